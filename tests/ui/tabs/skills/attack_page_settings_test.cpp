// The attack page's keys of the skills section: a record made by one page
// restores a fresh one (lists, stores, the shown keys, options, imbue), the
// conversions key by key, the shown type and mode carried by the record,
// the quiet imbue restore and the rows' current levels after a load.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <functional>

#include "tests/ui/tabs/skills/attack_page_fixture.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

QString line_for(const char* key) {
    return QStringLiteral("[!] Ayar okunamadı, önceki değer kalıyor: skills.") + QLatin1String(key);
}

void add(SkillsTab& t, skills::SkillListModel& l, const char* gid) {
    t._insert_into_list_widget(l, t._build_skill_meta(QLatin1String(gid)));
    t._save_current_mob_rotation();
    t._save_current_buff_mode_list();
}

TEST(AttackPageSettings, ARecordMadeByOnePageRestoresAFreshOne) {
    AttackBench a;
    SkillsTab& t = *a.tab;
    add(t, t.rotation, "sword_slash");
    t.atk.cmb_atk_mob_type->setCurrentIndex(3);  // "Unique (Boss)"
    t.rotation.clear();
    add(t, t.rotation, "sword_nuke");
    add(t, t.buffs, "sword_guard");
    t.atk.cmb_buff_mode->setCurrentIndex(1);  // "Parti Modu", a copy of Normal's
    add(t, t.buffs, "sword_blade");
    add(t, t.switch_buffs, "sword_song");
    add(t, t.debuffs, "sword_curse");
    add(t, t.emergency, "sword_selfheal");
    t.atk.chk_debuff_enable->setChecked(true);
    t.atk.chk_debuff_no_attack->setChecked(true);
    t.atk.chk_debuff_switch_mob->setChecked(true);
    t.atk.spn_debuff_count->setValue(4);
    t.atk.chk_buff_during_attack->setChecked(false);
    t.atk.chk_auto_rebuff->setChecked(false);
    t.atk.chk_range_dash->setChecked(false);
    t.atk.chk_emergency_buff->setChecked(false);
    t.atk.cmb_emergency_hp->setCurrentText(QStringLiteral("30%"));
    t._action_set_as_imbue(QStringLiteral("Flame Imbue"));
    t.imbue_enabled_ = false;
    const bj::value rec = t.get_settings();

    AttackBench b;
    SkillsTab& f = *b.tab;
    f.apply_settings(rec);
    EXPECT_EQ(f.mob_rotations.active_key(), QStringLiteral("Unique (Boss)"));
    EXPECT_EQ(f.atk.cmb_atk_mob_type->currentIndex(), 3);
    EXPECT_EQ(f.buff_rotations.active_key(), QStringLiteral("Parti Modu"));
    EXPECT_EQ(f.atk.cmb_buff_mode->currentIndex(), 1);
    EXPECT_EQ(AttackBench::gids(f.rotation), QStringList{"sword_nuke"});
    EXPECT_EQ(AttackBench::gids(f.buffs), (QStringList{"sword_guard", "sword_blade"}));
    EXPECT_EQ(AttackBench::gids(f.switch_buffs), QStringList{"sword_song"});
    EXPECT_EQ(AttackBench::gids(f.debuffs), QStringList{"sword_curse"});
    EXPECT_EQ(AttackBench::gids(f.emergency), QStringList{"sword_selfheal"});
    EXPECT_EQ(AttackBench::stored(f.mob_rotations, QStringLiteral("Normal")), QStringList{"sword_slash"});
    EXPECT_EQ(AttackBench::stored(f.buff_rotations, QStringLiteral("Normal")), QStringList{"sword_guard"});
    EXPECT_TRUE(f.chk_debuff_enable() && f.chk_debuff_no_attack() && f.chk_debuff_switch_mob());
    EXPECT_EQ(f.spn_debuff_count(), 4);
    EXPECT_FALSE(f.chk_buff_during_attack() || f.chk_auto_rebuff() || f.chk_range_dash() || f.chk_emergency_buff());
    EXPECT_EQ(f.cmb_emergency_hp(), QStringLiteral("30%"));
    EXPECT_EQ(f.cmb_imbue(), (ComboState{QStringLiteral("fire_flame_imbue"), 1, QStringLiteral("Flame Imbue")}));
    EXPECT_FALSE(f.chk_imbue_enable());  // the record's switch wins over the found imbue
    EXPECT_EQ(bj::serialize(f.get_settings()), bj::serialize(rec));
    // Restoring is silent and no edit.
    EXPECT_TRUE(f.last_feedback().isEmpty());
    EXPECT_EQ(b.changes, 0);
    EXPECT_TRUE(b.lines.isEmpty());
    // Switching back on the restored page shows the other key's list.
    f.atk.cmb_atk_mob_type->setCurrentIndex(0);
    EXPECT_EQ(AttackBench::gids(f.rotation), QStringList{"sword_slash"});
}

// One bad value costs only its own key, with one line per key and run.
TEST(AttackPageSettings, EachKeyConvertsOnItsOwn) {
    struct Case {
        const char* record;
        std::function<void(SkillsTab&)> check;
        QStringList lines;
    };
    using L = QStringList;
    const Case cases[] = {
        {R"j({"debuff_count": 0})j", [](SkillsTab& t) { EXPECT_EQ(t.spn_debuff_count(), 1); }, {}},
        {R"j({"debuff_count": 25})j", [](SkillsTab& t) { EXPECT_EQ(t.spn_debuff_count(), 10); }, {}},
        {R"j({"debuff_count": "4"})j", [](SkillsTab& t) { EXPECT_EQ(t.spn_debuff_count(), 4); }, {}},
        {R"j({"debuff_count": 3.9})j", [](SkillsTab& t) { EXPECT_EQ(t.spn_debuff_count(), 3); }, {}},
        {R"j({"debuff_count": true})j", [](SkillsTab& t) { EXPECT_EQ(t.spn_debuff_count(), 1); }, {}},
        {R"j({"debuff_count": "x", "range_dash": false})j",
         [](SkillsTab& t) {
             EXPECT_EQ(t.spn_debuff_count(), 2);
             EXPECT_FALSE(t.chk_range_dash());
         },
         L{line_for("debuff_count")}},
        // 0 is off; "yes", [] and a record are no switch values: the boxes keep
        // their values, one line each.
        {R"j({"debuff_enabled": "yes", "auto_rebuff": 0, "emergency_enabled": [], "debuff_no_attack": {"a": 1}})j",
         [](SkillsTab& t) {
             EXPECT_FALSE(t.chk_debuff_enable());
             EXPECT_FALSE(t.chk_auto_rebuff());
             EXPECT_TRUE(t.chk_emergency_buff());
             EXPECT_FALSE(t.chk_debuff_no_attack());
         },
         L{line_for("debuff_enabled"), line_for("debuff_no_attack"), line_for("emergency_enabled")}},
        {R"j({"debuff_enabled": "True", "emergency_enabled": "FALSE", "debuff_no_attack": 1})j",
         [](SkillsTab& t) {
             EXPECT_TRUE(t.chk_debuff_enable());
             EXPECT_FALSE(t.chk_emergency_buff());
             EXPECT_TRUE(t.chk_debuff_no_attack());
         },
         {}},
        {R"j({"emergency_hp": "70%"})j", [](SkillsTab& t) { EXPECT_EQ(t.cmb_emergency_hp(), QStringLiteral("70%")); }, {}},
        {R"j({"emergency_hp": "75%"})j", [](SkillsTab& t) { EXPECT_EQ(t.cmb_emergency_hp(), QStringLiteral("50%")); },
         L{line_for("emergency_hp")}},
        // A list key that is not a list keeps its rows; the next key applies.
        {R"j({"rotation": 5, "debuffs": {"gid": "sword_curse"}, "emergency_skills": ["sword_selfheal"]})j",
         [](SkillsTab& t) {
             EXPECT_EQ(AttackBench::gids(t.rotation), QStringList{"sword_slash"});
             EXPECT_EQ(t.debuffs.rowCount(), 0);
             EXPECT_EQ(AttackBench::gids(t.emergency), QStringList{"sword_selfheal"});
         },
         L{line_for("rotation"), line_for("debuffs")}},
        // Entries: a group id, a record by "id", one without a skill (dropped),
        // another kind (skipped), a field of the wrong kind (the built value
        // stays) and a second record of the first skill (its place, the later
        // record).
        {R"j({"switch_buffs": ["sword_song", {"id": "sword_wall"}, {"icon": "x"}, 7,
             {"gid": "sword_guard", "cur_lv": "abc"}, {"gid": "sword_song", "name": "Song II"}]})j",
         [](SkillsTab& t) {
             EXPECT_EQ(AttackBench::gids(t.switch_buffs), (QStringList{"sword_song", "sword_wall", "sword_guard"}));
             EXPECT_EQ(t.switch_buffs.meta(2).cur_lv, 1);
             // The rows show the current records after the load.
             EXPECT_EQ(t.switch_buffs.meta(0).name, QStringLiteral("Harp Song"));
         },
         L{line_for("switch_buffs")}},
        // A store that is not an object is ignored; a store key whose value
        // is not a list is skipped; other keys are kept and never shown.
        {R"j({"mob_rotations": 5, "buff_rotations": {"Normal": 3, "Parti Modu": ["sword_blade"], "Elsewhere": ["sword_song"]}})j",
         [](SkillsTab& t) {
             EXPECT_EQ(AttackBench::stored(t.mob_rotations, QStringLiteral("Normal")), QStringList{"sword_slash"});
             EXPECT_EQ(AttackBench::stored(t.buff_rotations, QStringLiteral("Parti Modu")), QStringList{"sword_blade"});
             EXPECT_EQ(AttackBench::stored(t.buff_rotations, QStringLiteral("Elsewhere")), QStringList{"sword_song"});
             EXPECT_EQ(t.atk.cmb_buff_mode->count(), 3);
         },
         L{line_for("mob_rotations"), line_for("buff_rotations")}},
        {R"j({"active_mob_type": "Elite", "active_buff_mode": 3})j",
         [](SkillsTab& t) {
             EXPECT_EQ(t.mob_rotations.active_key(), QStringLiteral("Normal"));
             EXPECT_EQ(t.buff_rotations.active_key(), QStringLiteral("Normal"));
         },
         L{line_for("active_mob_type"), line_for("active_buff_mode")}},
        // The imbue in its text form, data before text.
        {R"j({"imbue_data": "", "imbue_skill": "Gigong"})j",
         [](SkillsTab& t) { EXPECT_EQ(t.cmb_imbue().data, QStringLiteral("fire_gigongta")); }, {}},
        {R"j({"imbue_data": 77})j", [](SkillsTab& t) { EXPECT_EQ(t.cmb_imbue().data, QStringLiteral("77")); }, {}},
    };
    for (const Case& c : cases) {
        AttackBench b;
        add(*b.tab, b.tab->rotation, "sword_slash");
        b.tab->apply_settings(bj::parse(c.record));
        b.tab->apply_settings(bj::parse(c.record));  // a second time: no second line
        c.check(*b.tab);
        EXPECT_EQ(b.lines, c.lines) << c.record;
        EXPECT_TRUE(b.tab->last_feedback().isEmpty()) << c.record;
    }
}

// The record names the type and mode on display, so no key's list lands
// under another: a record made while "Unique (Boss)" was shown leaves the
// stored "Normal" rotation as it was.
TEST(AttackPageSettings, TheShownTypeAndModeComeBackWithTheirLists) {
    AttackBench b;
    SkillsTab& t = *b.tab;
    t.apply_settings(bj::parse(R"j({"rotation": ["sword_nuke"], "buffs": ["sword_guard"],
        "mob_rotations": {"Normal": ["sword_slash"], "Unique (Boss)": ["sword_nuke"]},
        "buff_rotations": {"Normal": ["sword_blade"], "Unique / Boss": ["sword_guard"]},
        "active_mob_type": "Unique (Boss)", "active_buff_mode": "Unique / Boss"})j"));
    EXPECT_EQ(AttackBench::gids(t.rotation), QStringList{"sword_nuke"});
    EXPECT_EQ(AttackBench::stored(t.mob_rotations, QStringLiteral("Normal")), QStringList{"sword_slash"});
    EXPECT_EQ(AttackBench::gids(t.buffs), QStringList{"sword_guard"});
    EXPECT_EQ(AttackBench::stored(t.buff_rotations, QStringLiteral("Normal")), QStringList{"sword_blade"});
    EXPECT_EQ(t.atk.cmb_atk_mob_type->currentText(), QStringLiteral("Unique (Boss)"));
    // An older record, without stores or shown keys: its lists go to the
    // keys on display.
    AttackBench old;
    old.tab->apply_settings(bj::parse(R"j({"rotation": ["sword_nuke"], "buffs": ["sword_guard"]})j"));
    EXPECT_EQ(AttackBench::gids(old.tab->rotation), QStringList{"sword_nuke"});
    EXPECT_EQ(AttackBench::stored(old.tab->mob_rotations, QStringLiteral("Normal")), QStringList{"sword_nuke"});
    EXPECT_EQ(AttackBench::stored(old.tab->buff_rotations, QStringLiteral("Normal")), QStringList{"sword_guard"});
    // Stores that lack the shown key: "rotation" fills it.
    AttackBench lack;
    lack.tab->apply_settings(bj::parse(R"j({"rotation": ["sword_nuke"], "mob_rotations": {"Normal": ["sword_slash"]},
        "active_mob_type": "Unique (Boss)"})j"));
    EXPECT_EQ(AttackBench::gids(lack.tab->rotation), QStringList{"sword_nuke"});
    EXPECT_EQ(AttackBench::stored(lack.tab->mob_rotations, QStringLiteral("Normal")), QStringList{"sword_slash"});
    EXPECT_EQ(AttackBench::stored(lack.tab->mob_rotations, QStringLiteral("Unique (Boss)")), QStringList{"sword_nuke"});
}

TEST(AttackPageSettings, ARestoredImbueIsSelectedWithoutATip) {
    AttackBench b;
    SkillsTab& t = *b.tab;
    t.show_feedback(QString());
    t.apply_settings(bj::parse(R"j({"imbue_data": "fire_frost_imbue", "imbue_skill": "Frost Imbue"})j"));
    EXPECT_TRUE(t.last_feedback().isEmpty());
    EXPECT_EQ(t.cmb_imbue().data, QStringLiteral("fire_frost_imbue"));
    EXPECT_EQ(t._saved_imbue_target, QStringLiteral("fire_frost_imbue"));
    // "Yok" comes back as "Yok".
    t.apply_settings(bj::parse(R"j({"imbue_data": "none", "imbue_skill": "Yok"})j"));
    EXPECT_EQ(t.cmb_imbue(), (ComboState{QStringLiteral("none"), 0, QStringLiteral("Yok")}));
    EXPECT_TRUE(t.last_feedback().isEmpty());
}

// Stored fields stand until the rows are rebuilt; the load ends with that
// rebuild, so the rows show the levels the character has now.
TEST(AttackPageSettings, LoadedRowsShowTheCurrentLevels) {
    AttackBench b;
    SkillsTab& t = *b.tab;
    t.update_stats(b.character(4));
    t.apply_settings(bj::parse(R"j({"rotation": [{"gid": "sword_slash", "name": "Old Slash", "cur_lv": 9}]})j"));
    ASSERT_EQ(t.rotation.rowCount(), 1);
    EXPECT_EQ(t.rotation.meta(0).cur_lv, 4);
    EXPECT_EQ(t.rotation.meta(0).name, QStringLiteral("Slash"));
    EXPECT_EQ(t.list_active_rotation(), (std::vector<SkillRow>{{QStringLiteral("sword_slash"), QStringLiteral("Slash")}}));
}

}  // namespace
}  // namespace orvex::test
