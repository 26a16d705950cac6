// Debuff settings read live from the skills tab, and the per-monster record
// with its pruning look-up and the once-a-minute sweep.

#include <gtest/gtest.h>

#include "tests/bot/engine_fixture.h"

namespace orvex::test {
namespace {

class Debuffs : public EngineFixture {};

TEST_F(Debuffs, SettingsFollowTheBoxesWithDebuffsAsTheMasterSwitch) {
    struct Case {
        bool enable, no_attack, switch_mob;
        std::vector<SkillRow> rows;
        bool only_mode, switching;
    };
    const std::vector<SkillRow> one{{"d1", "D1"}};
    const Case cases[] = {
        {false, true, true, one, false, false},  // debuffs off: both off whatever their boxes say
        {true, true, false, one, true, false},
        {true, true, false, {}, false, false},   // no-attack box, but nothing to cast
        {true, true, false, {{"", ""}}, false, false},
        {true, false, true, one, false, true},
    };
    for (const auto& c : cases) {
        skills.values.chk_debuff_enable = c.enable;
        skills.values.chk_debuff_no_attack = c.no_attack;
        skills.values.chk_debuff_switch_mob = c.switch_mob;
        skills.values.list_debuff_skills = c.rows;
        EXPECT_EQ(engine->_is_debuff_enabled(), c.enable);
        EXPECT_EQ(engine->_is_debuff_only_mode(), c.only_mode) << c.enable << c.no_attack << c.rows.size();
        EXPECT_EQ(engine->_is_debuff_switch_enabled(), c.switching);
    }
}

TEST_F(Debuffs, CountAndListRows) {
    for (const auto& [spin, count] : std::vector<std::pair<int, int>>{{1, 1}, {10, 10}, {0, 1}, {-3, 1}}) {
        skills.values.spn_debuff_count = spin;
        EXPECT_EQ(engine->_get_debuff_switch_count(), count) << spin;
    }
    // Role 100, else the text; a row with neither contributes nothing; ids
    // keep their capitals and blanks.
    skills.values.list_debuff_skills = {{"", "abc"}, {"", ""}, {"Curse_A", "Curse"}, {" x ", "X"}};
    EXPECT_EQ(engine->_get_debuff_skills(), (QStringList{"abc", "Curse_A", " x "}));
}

TEST_F(Debuffs, WithoutASkillsPageEverythingIsOff) {
    engine->attach_ui({});
    EXPECT_FALSE(engine->_is_debuff_enabled());
    EXPECT_FALSE(engine->_is_debuff_only_mode());
    EXPECT_FALSE(engine->_is_debuff_switch_enabled());
    EXPECT_EQ(engine->_get_debuff_switch_count(), 2);
    EXPECT_TRUE(engine->_get_debuff_skills().isEmpty());
    EXPECT_TRUE(engine->_get_attack_rotation().isEmpty());
}

TEST_F(Debuffs, LookUpPrunesExpiredEntriesAndForgetsEmptyMonsters) {
    const double t = now();
    EXPECT_TRUE(engine->_get_active_mob_debuff_map(7, t).isEmpty());  // before any cast
    EXPECT_EQ(engine->_count_active_mob_debuffs(7, t), 0);
    engine->_mob_debuffs_applied[7] = {{"d1", t - 1.0}, {"d2", t + 5.0}, {"d3", t}};
    const auto live = engine->_get_active_mob_debuff_map(7, t);
    EXPECT_EQ(live.keys(), QList<QString>{"d2"});  // one expiring exactly now has run out
    EXPECT_EQ(engine->_mob_debuffs_applied.value(7).keys(), QList<QString>{"d2"});
    EXPECT_EQ(engine->_count_active_mob_debuffs(7, t + 5.0), 0);
    EXPECT_FALSE(engine->_mob_debuffs_applied.contains(7));
}

TEST_F(Debuffs, TheSweepDropsFullyExpiredMonstersOnceAMinute) {
    const double t = now();
    engine->_mob_debuffs_applied[1] = {{"d1", t + 1.0}};
    engine->_mob_debuffs_applied[2] = {{"d1", t + 100.0}, {"d2", t + 1.0}};
    engine->_sweep_mob_debuffs(t);  // nothing has run out yet
    EXPECT_EQ(engine->_mob_debuffs_applied.size(), 2);
    engine->_sweep_mob_debuffs(t + 30.0);  // within the minute: no sweep
    EXPECT_EQ(engine->_mob_debuffs_applied.size(), 2);
    engine->_sweep_mob_debuffs(t + 60.0);
    EXPECT_EQ(engine->_mob_debuffs_applied.keys(), QList<qint64>{2});
    // The surviving monster keeps its entries as they were: the look-up
    // alone prunes within a monster.
    EXPECT_EQ(engine->_mob_debuffs_applied.value(2).size(), 2);
}

}  // namespace
}  // namespace orvex::test
