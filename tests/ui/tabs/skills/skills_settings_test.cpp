// The skills section: the key table, the switches' merge, keys the page
// does not own carried byte for byte, one bad value costing only itself.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <boost/json.hpp>

#include "tests/ui/tabs/skills/skills_tab_fixture.h"
#include "ui/tabs/skills/skill_detail_panel.h"
#include "ui/tabs/skills/skills_settings.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

// A skills page with its settings section attached and no client behind it. The page's messages
// land in lines and its edit notices in changes, so a test can tell a restored value, a reported
// bad value and a real edit apart. Both callbacks capture this, so a bench has to stay where it
// was built.
struct SettingsBench : SkillsTabBench {
    // False leaves the base bench without its action harness, so the tab is built on a null client
    // and these tests exercise the record alone.
    SettingsBench() : SkillsTabBench(false) {
        // The section name is also the prefix in the messages: a bad key is reported as
        // skills.mastery_auto_raise, for example.
        tab->attach_settings("skills", [this](const QString& l) { lines << l; }, [this] { ++changes; });
    }
    QStringList lines;
    int changes = 0;
};

// A stored record with the 36 keys in their order and one this version does not know.
const char* kFullRecord = R"({"rotation": [{"gid": "alpha", "name": "Alpha"}], "buffs": [], "switch_buffs": [],
 "debuffs": ["x"], "debuff_enabled": true, "debuff_no_attack": false, "debuff_switch_mob": false, "debuff_count": 3,
 "buff_during_attack": true, "auto_rebuff": true, "range_dash": false, "emergency_skills": [],
 "mob_rotations": {"Normal": []}, "buff_rotations": {"Normal": []}, "imbue_enabled": true, "imbue_skill": "Yok",
 "imbue_data": "none", "emergency_enabled": false, "emergency_hp": "50%", "lure_enabled": false, "lure_skill": "",
 "lure_script": "BIND_SKILL x", "auto_ress_enabled": false, "ress_skill": "", "ress_priority": false,
 "mastery_auto_raise": {"bicheon": true, "fire": false}, "per_skill_auto_raise": {"alpha": true},
 "monster_pref": {"types": {"normal": "Yok", "champion": "Yoksay", "giant": "Yok", "party_normal": "Yok",
   "party_champion": "Yok", "party_giant": "Yok", "elite": "Tercih Et", "strong": "Yok", "unique": "Uzak Dur",
   "event": "Yok", "job_thief": "Yok"}, "priority_mode": "lowest_hp", "preferred_mobs": {"mob_tiger_20": "Tiger - Lv.20"},
   "ignored_mobs": {"tiger girl": "Tiger Girl"}, "note": "kept"}, "berserk": {}, "devil": {}, "party_buff_assignments": {}, "party_buff_custom_gids": [],
 "party_buff_no_attack": false, "party_buff_range": 45, "party_buff_walk_to_target": true,
 "party_buff_auto_weapon_switch": true, "future_key": {"kept": [1, 2.5, "ü"]}})";

TEST(SkillsSettingsTable, ThirtySixKeysThenTheAddedOnes) {
    // 50 is the 36 keys of kFullRecord plus 14 appended after them.
    ASSERT_EQ(skills::SKILLS_SETTINGS_KEYS.size(), 50u);
    const bj::object rec = bj::parse(kFullRecord).as_object();
    int i = 0;
    // Boost.JSON objects iterate in insertion order, so this walk compares the table's order with
    // the text of the record and not just the set of names. The stop at 36 leaves out future_key,
    // the 37th entry, which has no row in the table.
    for (const auto& kv : rec) {
        if (i == 36) break;
        EXPECT_EQ(kv.key(), skills::SKILLS_SETTINGS_KEYS[i].name) << i;
        // Numbers count from one while the index counts from zero: rotation sits at index 0 and
        // has number 1.
        EXPECT_EQ(skills::SKILLS_SETTINGS_KEYS[i].number, i + 1);
        ++i;
    }
    // Indexes 36 and 49 are the two ends of the appended block, so a key inserted among the first
    // 36 or added at the end shows up here.
    EXPECT_EQ(skills::SKILLS_SETTINGS_KEYS[36].name, "active_mob_type");
    EXPECT_EQ(skills::SKILLS_SETTINGS_KEYS[49].name, "lure_required_members");
    // The attack page's lists, stores, options and shown keys, and the tree's
    // switches, and the monster page, and the berserk and devil's spirit panels.
    QList<int> owned;
    for (const auto& k : skills::SKILLS_SETTINGS_KEYS)
        if (k.owned) owned << k.number;
    // With the party-buff, lure and resurrection pages every key is the page's own.
    QList<int> all;
    for (int i = 1; i <= 50; ++i) all << i;
    // The lists are compared in order, so this also fixes the numbers 37 to 50, which the loop
    // above never reaches.
    EXPECT_EQ(owned, all);
}

// The berserk and devil's spirit record of a fresh panel.
const char* kFreshPanel =
    R"({"enabled":false,"attackers_enabled":false,"attackers_min":3,"full_enabled":false,"even_no_attackers":false,)"
    R"("mob_champion":false,"mob_giant":false,"mob_party_normal":false,"mob_party_champion":false,)"
    R"("mob_party_giant":false,"mob_elite":false,"mob_strong":false,"mob_event":false,"mob_unique":false})";

TEST(SkillsSettings, AFullRecordComesBackByteForByte) {
    SettingsBench b;
    b.tab->apply_settings(bj::parse(kFullRecord));
    // Every key the page does not own comes back as it was, in its place;
    // the page's own keys in their written form.
    const bj::object back = b.tab->get_settings().as_object();
    const bj::object full = bj::parse(kFullRecord).as_object();
    // Key order is checked apart from the values. Stored keys keep their places, unknown ones
    // included, and table keys that the record lacked follow at the end in table order. So
    // future_key stays 37th and active_mob_type comes 38th.
    std::vector<std::string> order;
    for (const auto& kv : back) order.emplace_back(kv.key());
    std::vector<std::string> expected;
    for (const auto& kv : full) expected.emplace_back(kv.key());
    expected.insert(expected.end(), {"active_mob_type", "active_buff_mode", "lure_range", "lure_stop_mob_enabled",
                                     "lure_stop_mob_count", "lure_stop_giant_enabled", "lure_stop_giant_count",
                                     "lure_wait_center_enabled", "lure_wait_center_ms", "lure_step_wait_enabled",
                                     "lure_step_dist", "lure_step_wait_ms", "lure_stop_missing_pt",
                                     "lure_required_members"});
    EXPECT_EQ(order, expected);
    // Only keys that are not owned must match their stored text. An owned key may be rewritten in
    // full on the way out, as berserk is below, where {} returns with all its fields.
    for (const auto& k : skills::SKILLS_SETTINGS_KEYS)
        if (!k.owned && full.contains(k.name)) {
            EXPECT_EQ(bj::serialize(back.at(k.name)), bj::serialize(full.at(k.name))) << k.name;
        }
    EXPECT_EQ(bj::serialize(back.at("future_key")), bj::serialize(full.at("future_key")));
    // The panels' empty records come back as the panels hold them.
    EXPECT_EQ(bj::serialize(back.at("berserk")), kFreshPanel);
    EXPECT_EQ(bj::serialize(back.at("devil")), kFreshPanel);
    // Looks at the state itself; the two checks below show that applying also refreshed the
    // widgets without a click.
    EXPECT_TRUE(*b.tab->state.mastery_auto_raise.find(QStringLiteral("bicheon")));
    EXPECT_TRUE(b.tab->chk_auto_raise->isChecked());  // the shown mastery's switch
    EXPECT_TRUE(b.tab->_mastery_buttons.at(QStringLiteral("bicheon"))->text().contains(QStringLiteral("⚡")));
    // Each stored value had a readable shape, so nothing was reported.
    EXPECT_TRUE(b.lines.isEmpty());
    EXPECT_EQ(b.changes, 0);  // applying is no edit
    // A fresh page writes only its own keys, in the table's order.
    SettingsBench fresh;
    // Nothing is applied to this bench, so the text is purely the page's defaults, and changing a
    // default or the key order breaks it. The raw strings need the x delimiter because a name such
    // as "Şampiyon (Champion)" contains a parenthesis followed by a quote, which would end a plain
    // raw string early.
    EXPECT_EQ(bj::serialize(fresh.tab->get_settings()),
              R"x({"rotation":[],"buffs":[],"switch_buffs":[],"debuffs":[],"debuff_enabled":false,)x"
              R"x("debuff_no_attack":false,"debuff_switch_mob":false,"debuff_count":2,"buff_during_attack":true,)x"
              R"x("auto_rebuff":true,"range_dash":true,"emergency_skills":[],)x"
              R"x("mob_rotations":{"Normal":[],"Şampiyon (Champion)":[],"Dev / Parti (Giant)":[],"Unique (Boss)":[]},)x"
              R"x("buff_rotations":{"Normal":[],"Parti Modu":[],"Unique / Boss":[]},"imbue_enabled":true,)x"
              R"x("imbue_skill":"Yok","imbue_data":"none","emergency_enabled":true,"emergency_hp":"50%",)x"
              R"x("lure_enabled":false,"lure_skill":"","lure_script":"","auto_ress_enabled":false,"ress_skill":"Yok",)x"
              R"x("ress_priority":false,"mastery_auto_raise":{},"per_skill_auto_raise":{},"monster_pref":{"types":{"normal":"Yok","champion":"Yok","giant":"Yok","party_normal":"Yok","party_champion":"Yok","party_giant":"Yok","elite":"Yok","strong":"Yok","unique":"Yok","event":"Yok","job_thief":"Yok"},"priority_mode":"nearest","preferred_mobs":{},"ignored_mobs":{}},"berserk":)x" + std::string(kFreshPanel) +
                  R"x(,"devil":)x" + kFreshPanel +
                  R"x(,"party_buff_assignments":{},"party_buff_custom_gids":[],"party_buff_no_attack":false,)x"
                  R"x("party_buff_range":45,"party_buff_walk_to_target":true,"party_buff_auto_weapon_switch":true,)x"
                  R"x("active_mob_type":"Normal","active_buff_mode":"Normal","lure_range":45,"lure_stop_mob_enabled":true,)x"
                  R"x("lure_stop_mob_count":2,"lure_stop_giant_enabled":true,"lure_stop_giant_count":2,)x"
                  R"x("lure_wait_center_enabled":true,"lure_wait_center_ms":1000,"lure_step_wait_enabled":false,)x"
                  R"x("lure_step_dist":5,"lure_step_wait_ms":1000,"lure_stop_missing_pt":"Off","lure_required_members":""})x");
}

TEST(SkillsSettings, TheSwitchesMergeByTheTruthRule) {
    SettingsBench b;
    // Two switches are on beforehand so that the record can overwrite one and leave the other
    // unmentioned.
    b.tab->state.mastery_auto_raise[QStringLiteral("bicheon")] = true;
    b.tab->state.mastery_auto_raise[QStringLiteral("heuksal")] = true;
    // The merge goes entry by entry: bicheon is named and turns off, heuksal is not named and
    // stays on, cold is new and is added. Values need not be booleans: 0, an empty string, null
    // and an empty object count as off, while "x" and the non-empty array [1] count as on.
    b.tab->apply_settings(bj::parse(R"({"mastery_auto_raise": {"bicheon": false, "cold": [1]},
        "per_skill_auto_raise": {"a": 0, "b": "", "c": "x", "d": null, "e": {}}})"));
    const auto& m = b.tab->state.mastery_auto_raise;
    EXPECT_FALSE(*m.find(QStringLiteral("bicheon")));
    EXPECT_TRUE(*m.find(QStringLiteral("heuksal")));
    EXPECT_TRUE(*m.find(QStringLiteral("cold")));
    const auto& s = b.tab->state.per_skill_auto_raise;
    // Five entries for five names: an off value is stored as an entry holding false, not dropped.
    EXPECT_EQ(s.size(), 5u);
    for (const char* k : {"a", "b", "d", "e"}) EXPECT_FALSE(*s.find(QString::fromLatin1(k))) << k;
    EXPECT_TRUE(*s.find(QStringLiteral("c")));
    EXPECT_TRUE(b.tab->state.pending.empty());  // restoring raises nothing
}

TEST(SkillsSettings, OneBadValueCostsOnlyItself) {
    SettingsBench b;
    b.tab->state.mastery_auto_raise[QStringLiteral("bicheon")] = true;
    // A number stands where an object of switches is expected, followed by a key that is well
    // formed.
    const bj::value rec = bj::parse(R"({"mastery_auto_raise": 5, "per_skill_auto_raise": {"alpha": true}})");
    b.tab->apply_settings(rec);
    EXPECT_TRUE(*b.tab->state.mastery_auto_raise.find(QStringLiteral("bicheon")));  // kept
    EXPECT_TRUE(*b.tab->state.per_skill_auto_raise.find(QStringLiteral("alpha")));  // the key after it applies
    // Two more wrong shapes, an array and a string. With the record applied again below,
    // mastery_auto_raise is unreadable three times in all and per_skill_auto_raise once.
    b.tab->apply_settings(bj::parse(R"({"mastery_auto_raise": [], "per_skill_auto_raise": "x"})"));
    b.tab->apply_settings(rec);
    // One line for three failed reads: a key is reported the first time and not again on later
    // applies.
    EXPECT_EQ(b.lines.count(QStringLiteral("[!] Ayar okunamadı, önceki değer kalıyor: skills.mastery_auto_raise")), 1);
    EXPECT_EQ(b.lines.count(QStringLiteral("[!] Ayar okunamadı, önceki değer kalıyor: skills.per_skill_auto_raise")), 1);
    // The unreadable value is written back as it was read.
    EXPECT_EQ(bj::serialize(b.tab->get_settings().as_object().at("mastery_auto_raise")), R"({"bicheon":true})");
    // A section that is no object applies nothing, with one line.
    b.lines.clear();
    b.tab->apply_settings(bj::parse("[1, 2]"));
    EXPECT_EQ(b.lines.size(), 1);
    EXPECT_TRUE(*b.tab->state.mastery_auto_raise.find(QStringLiteral("bicheon")));
}

TEST(SkillsSettings, EveryToggleNotifiesTheSection) {
    SettingsBench b;
    // The first click turns bicheon's switch on and the second turns it off, and each one counts
    // as an edit.
    b.tab->chk_auto_raise->click();
    b.tab->chk_auto_raise->click();
    EXPECT_EQ(b.changes, 2);
    // Selecting beta points the detail panel's switch at that skill, so it has to come before the
    // click. The count goes from 2 to 3 over both steps, so the selection itself is no edit.
    b.tab->_on_slot_selected(*b.tab->trees().find(QStringLiteral("beta")).cell);
    b.tab->detail_panel->chk_auto_raise_skill->click();
    EXPECT_EQ(b.changes, 3);
    const bj::object rec = b.tab->get_settings().as_object();
    // Switched off again, bicheon is written as an explicit false. That matters to the merge,
    // where a missing name would leave an earlier true standing.
    EXPECT_EQ(bj::serialize(rec.at("mastery_auto_raise")), R"({"bicheon":false})");
    EXPECT_EQ(bj::serialize(rec.at("per_skill_auto_raise")), R"({"beta":true})");
}

}  // namespace
}  // namespace orvex::test
