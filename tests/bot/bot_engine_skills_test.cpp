// Skill look-ups: durations (with the tooltip phrase and numbers that do not
// convert), level-free ids, the active-buff test over the client's list and
// the engine's record, weapon and shield needs, imbue groups.

#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "tests/bot/engine_fixture.h"
#include "tests/bot/engine_game_data.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

bj::object rec(const char* json_text) { return json::parse(json_text).as_object(); }

class SkillLookups : public EngineFixture {
protected:
    static void SetUpTestSuite() { use_engine_game_data(); }
};

TEST_F(SkillLookups, DurationFromTheRecordFields) {
    struct Case {
        const char* id;
        const char* record;
        double seconds;
    };
    const Case cases[] = {
        {"a_ms", R"({"durationMs": 30000})", 30.0},
        {"a_du", R"({"du": 30})", 30.0},
        {"a_thousand", R"({"duration": 1000})", 1000.0},  // 1000 itself is seconds
        {"a_just_ms", R"({"durationMs": 1001})", 1.001},
        {"a_zero_then_du", R"({"durationMs": 0, "du": 8000})", 8.0},
        {"a_du_s", R"({"durationMs": 0, "du": "", "du_s": 12})", 12.0},
        {"a_text", R"({"du": "45"})", 45.0},
        {"a_nothing", R"({})", 0.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(engine->_get_skill_duration_s(c.id, rec(c.record)), c.seconds) << c.id;
}

TEST_F(SkillLookups, DurationFromTheTooltipPhraseAtTheRecordsLevel) {
    // The record's level picks the tooltip ("display" when it has no "lines").
    EXPECT_DOUBLE_EQ(engine->_get_skill_duration_s("t_tip_buff", rec(R"({"lv": 2})")), 10.0);
    // Any letter case, any blanks (line breaks too); without "lv" level 1.
    engine->_skill_dur_cache.clear();
    EXPECT_DOUBLE_EQ(engine->_get_skill_duration_s("t_tip_buff", rec("{}")), 45.5);
    engine->_skill_dur_cache.clear();
    EXPECT_DOUBLE_EQ(engine->_get_skill_duration_s("t_tip_buff", rec(R"({"lv": 0})")), 45.5);
    // The demo tooltips have no duration phrase: an instant effect, 0.0.
    EXPECT_DOUBLE_EQ(engine->_get_skill_duration_s("sword_slash", rec(R"({"lv": 2})")), 0.0);
    // An id without a tooltip at all.
    EXPECT_DOUBLE_EQ(engine->_get_skill_duration_s("no_such_tooltip", rec("{}")), 0.0);
}

TEST_F(SkillLookups, DurationIsCachedPerCleanIdForTheEngineLife) {
    EXPECT_DOUBLE_EQ(engine->_get_skill_duration_s("Cached_Buff", rec(R"({"du": 20})")), 20.0);
    EXPECT_DOUBLE_EQ(engine->_get_skill_duration_s("  cached_buff ", rec(R"({"du": 99})")), 20.0);
    engine->start();
    EXPECT_DOUBLE_EQ(engine->_get_skill_duration_s("CACHED_BUFF", rec(R"({"du": 5})")), 20.0);
}

TEST_F(SkillLookups, NumbersThatDoNotConvertCountAsAbsentAndAreReportedOnce) {
    h.take_logs();
    // "durationMs" unreadable: the next source ("du") applies.
    EXPECT_DOUBLE_EQ(engine->_get_skill_duration_s("bad_dur", rec(R"({"durationMs": "long", "du": 7})")), 7.0);
    EXPECT_DOUBLE_EQ(engine->_get_skill_duration_s("bad_all", rec(R"({"du": [1], "du_s": "x", "lv": "x"})")), 0.0);
    EXPECT_EQ(engine->_skill_number("bad_dur", rec(R"({"durationMs": "long"})"), "durationMs"), std::nullopt);
    EXPECT_EQ(engine->_skill_number("bad_dur", rec(R"({"durationMs": "1e999"})"), "durationMs"), std::nullopt);
    EXPECT_EQ(engine->_skill_number("ok", rec(R"({"cd": "1500"})"), "cd"), 1500.0);
    const auto logs = h.take_logs();
    std::vector<QString> faults;
    for (const auto& l : logs)
        if (l.startsWith(QLatin1String("[!] "))) faults.push_back(l);
    // One line per skill and field: bad_dur/durationMs, bad_all/du, du_s, lv.
    ASSERT_EQ(faults.size(), 4u) << faults.size();
    EXPECT_TRUE(faults[0].contains(QLatin1String("bad_dur")) && faults[0].contains(QLatin1String("durationMs")));
}

TEST_F(SkillLookups, LevelFreeIds) {
    const std::pair<QString, QString> cases[] = {
        {"fire_shield_a", "fire_shield_a"},  {"fire_shield_a_6", "fire_shield_a"}, {"skill_3_12", "skill_3"},
        {"trailing_", "trailing_"},          {"", ""},                             {"  FIRE_Shield_2 ", "fire_shield"},
        {"plain", "plain"},                  {"x_1a", "x_1a"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(BotEngine::_norm_buff_gid(in), out) << in.toStdString();
}

TEST_F(SkillLookups, ActiveBuffFromTheServerListThenTheEngineRecord) {
    const double t = now();
    ws().active_buffs_at = t - 2.0;  // the list arrived two seconds ago
    ws().active_buffs = json::parse(R"([
        {"groupId": "fire_shield_a_3", "expiresAt": )" + std::to_string(std::int64_t((t + 60) * 1000)) + R"(},
        {"skillId": "past_ms", "expiresAt": )" + std::to_string(std::int64_t((t - 1) * 1000)) + R"(},
        {"id": "epoch_s", "endsAt": 100000000000},
        {"groupId": "relative", "expiresAt": 5000},
        {"groupId": "exact_1e8", "expiresAt": 100000000},
        {"groupId": "negative", "expiresAt": -1},
        {"groupId": "no_end"},
        {"groupId": "unreadable_end", "expiresAt": "soon"},
        " Text_Buff ",
        42
    ])").as_array();
    struct Case {
        const char* id;
        bool active;
    };
    const Case cases[] = {
        {"fire_shield_a", true},     // another level of the same skill
        {"FIRE_SHIELD_A_1", true},
        {"fire_shield_b", false},    // another skill of the series
        {"past_ms", false},
        {"epoch_s", true},           // exactly 1e11: seconds since the epoch (as ms it would be 1973)
        {"relative", true},          // 5 s from the list's arrival: 3 s left
        {"exact_1e8", true},         // milliseconds still to run (1e5 s)
        {"negative", false},
        {"no_end", true},
        {"unreadable_end", true},    // no end time
        {"text_buff", true},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(engine->_is_buff_active(c.id, t), c.active) << c.id;

    // A relative end runs out: counted from the arrival, not from each call.
    EXPECT_FALSE(engine->_is_buff_active("relative", t + 3.0));
    EXPECT_TRUE(engine->_is_buff_active("relative", t + 2.9));

    // Skipped as expired in the list, but the engine's own record is later.
    engine->_active_buff_expires.insert("past_ms", t + 10.0);
    EXPECT_TRUE(engine->_is_buff_active("past_ms", t));
    // The record is looked up with the level suffix kept.
    engine->_active_buff_expires.insert("own_buff_2", t + 10.0);
    EXPECT_TRUE(engine->_is_buff_active("OWN_BUFF_2", t));
    EXPECT_FALSE(engine->_is_buff_active("own_buff", t));
    EXPECT_FALSE(engine->_is_buff_active("own_buff_2", t + 10.0));
}

TEST_F(SkillLookups, ShieldNeeds) {
    struct Case {
        const char* id;
        const char* record;
        bool shield;
    };
    const Case cases[] = {
        {"fire_shield_c", R"({"requireShield": false})", true},
        {" Fire_Shield_x", "{}", true},
        {"sword_guard", R"({"requireShield": true})", true},
        {"sword_guard", R"({"weaponType": " SHIELD "})", true},
        {"sword_guard", R"({"weaponType": "", "weapon": "shield"})", true},
        {"sword_guard", R"({"requireShield": 0})", false},
        {"sword_guard", "{}", false},
    };
    for (const auto& c : cases) EXPECT_EQ(BotEngine::_skill_requires_shield(c.id, rec(c.record)), c.shield) << c.record;
}

TEST_F(SkillLookups, WeaponNeeds) {
    struct Case {
        const char* id;
        const char* record;
        const char* weapon;
    };
    const Case cases[] = {
        {"cleric_heal", R"({"weaponType": " EU_Harp "})", "eu_harp"},  // the record wins over the id
        {"cleric_heal", "{}", "eu_staff"},
        {"bard_song", "{}", "eu_harp"},
        {"wizard_bolt", "{}", "eu_tstaff"},
        {"warlock_curse", "{}", "eu_darkstaff"},
        {"rogue_dagger_cut", "{}", "eu_dagger"},
        {"rog_crossbow_shot", "{}", "eu_crossbow"},
        {"rog_bow_shot", "{}", "eu_crossbow"},
        {"rogue_stealth", "{}", ""},
        {"heuksal_sweep", "{}", "spear|glavie"},
        {"SPEAR_Pierce", "{}", "spear|glavie"},
        {"bicheon_cut", "{}", "sword|blade"},
        {"pacheon_arrow", "{}", "bow"},
        {" sword_slash", "{}", ""},  // a leading blank defeats the prefixes
        {"cold_nova", "{}", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BotEngine::_infer_skill_weapon_type(c.id, rec(c.record)), QString::fromUtf8(c.weapon)) << c.id;
}

TEST_F(SkillLookups, ImbueGroups) {
    struct Case {
        const char* text;
        std::optional<const char*> group;
    };
    const Case cases[] = {
        {"Ateş Gücü", "fire_gigongta_a"},
        {"Fire and Cold", "fire_gigongta_a"},  // the first row decides
        {"Buz", "cold_gigongta_a"},
        {"Yıldırım Gücü", "lightning_gigongta_a"},
        {"YILDIRIM", std::nullopt},  // Unicode lower-casing gives a dotted i
        {"Zehirli Bıçak", "rog_poisona_blade_a"},
        {"Yok", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto g = BotEngine::_resolve_imbue_group(QString::fromUtf8(c.text));
        if (c.group) EXPECT_EQ(g, QString::fromUtf8(*c.group)) << c.text;
        else EXPECT_EQ(g, std::nullopt) << c.text;
    }
}

}  // namespace
}  // namespace orvex::test
