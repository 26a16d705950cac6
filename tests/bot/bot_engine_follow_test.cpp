// Follow mode's hooks: the mob-type table, the circle around the character
// with the lock margin, the lock's life, and the holds of the attack and
// buff hooks.

#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "tests/bot/field_fixture.h"

namespace orvex::test {
namespace {

// Drives the engine's follow hooks directly, with no bot tick, against monsters placed at exact
// distances. The query `has_active_follow_target` tells whether there is something to fight,
// `run_follow_attack` picks or keeps the target and acts on it, and `_follow_target_id` carries
// the lock from one call to the next. The cases therefore depend on the order of their calls: each
// starts from the lock the one before left behind.
class Follow : public FieldFixture {
protected:
    Follow() : FieldFixture(45) {}
    Entity monster(const char* type, const char* rarity) {
        Entity e;
        e.entity_type = QString::fromLatin1(type);
        e.rarity = QString::fromLatin1(rarity);
        return e;
    }
    // Walk clicks count too, since the answer to a distant target may be a step toward it instead
    // of a hit. One fetch of the sent frames serves all three counts.
    int attacks() {
        const auto sent = h.sent();
        return int(frames_of_type(sent, "combat.attack").size() + frames_of_type(sent, "skill.cast").size() +
                   frames_of_type(sent, "move.click").size());
    }
};

TEST_F(Follow, MobTypeTable) {
    // Rows worth noting: " ALL " matches despite its blanks and capitals, an unknown word filters
    // nothing, and "champion_giant" answers to both of its parts. An empty rarity is normal for a
    // monster but not for a unique.
    struct Case {
        const char* type;
        const char* rarity;
        const char* mob_type;
        bool match;
    } cases[] = {
        {"monster", "elite", "", true},          {"monster", "elite", " ALL ", true},
        {"monster", "elite", "whatever", true},  {"unique", "", "normal", false},
        {"monster", "elite", "normal", false},   {"monster", "", "normal", true},
        {"monster", "Normal", "normal", true},   {"monster", "champion_giant", "champion", true},
        {"monster", "champion_giant", "giant", true}, {"monster", "champ", "champion", true},
        {"monster", "strong", "elite", true},    {"monster", "party", "party", true},
        {"unique", "", "unique", true},          {"monster", "unique_boss", "unique", true},
        {"monster", "giant", "unique", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BotEngine::_matches_follow_mob_type(monster(c.type, c.rarity), QString::fromLatin1(c.mob_type)),
                  c.match)
            << c.type << "/" << c.rarity << "/" << c.mob_type;
}

TEST_F(Follow, CircleAroundTheCharacterAndTheLockMargin) {
    place(200.0, 0.0);  // far from the training centre: the circle moves along
    // At 46 m it lies outside the 45 m bound, and with no lock yet the margin does not help it.
    mob(1, 200.0 + 46.0);
    EXPECT_FALSE(engine->has_active_follow_target());
    EXPECT_FALSE(engine->run_follow_attack());
    // This one and the npc are within range, so only HP and entity type rule them out.
    mob(2, 200.0 + 40.0).hp = 0;  // dead: no candidate
    mob(3, 200.0 + 44.0, 0.0, "", "npc");
    EXPECT_FALSE(engine->has_active_follow_target());
    mob(4, 200.0 + 45.0);  // on the bound
    EXPECT_TRUE(engine->has_active_follow_target());
    EXPECT_TRUE(engine->run_follow_attack());
    EXPECT_EQ(engine->_follow_target_id, 4);
    EXPECT_EQ(engine->current_target_id, 4);
    EXPECT_GT(attacks(), 0);
    // Locked: kept up to 51 m even with a nearer monster about.
    mob(5, 200.0 + 10.0);
    ws().entities.find(4)->position.x = CX + 200.0 + 51.0;
    EXPECT_TRUE(engine->has_active_follow_target());
    EXPECT_TRUE(engine->run_follow_attack());
    EXPECT_EQ(engine->_follow_target_id, 4);
    // 51.1 m is past the bound of 45 m plus 6 m, so the same call drops 4 and takes 5 at 10 m.
    ws().entities.find(4)->position.x = CX + 200.0 + 51.1;
    EXPECT_TRUE(engine->run_follow_attack());
    EXPECT_EQ(engine->_follow_target_id, 5);
}

TEST_F(Follow, LockAgainstANewMobTypeAndTies) {
    mob(1, 10.0, 0.0, "elite");
    mob(2, -10.0, 0.0, "");  // as near, later
    EXPECT_TRUE(engine->run_follow_attack());
    EXPECT_EQ(engine->_follow_target_id, 1);
    // The lock check of the query tests no type.
    EXPECT_TRUE(engine->has_active_follow_target(QStringLiteral("normal")));
    EXPECT_EQ(engine->_follow_target_id, 1);
    // Unlike the query, the attack tests the type of the locked monster: elite 1 is dropped for 2,
    // whose empty rarity counts as normal.
    EXPECT_TRUE(engine->run_follow_attack(QStringLiteral("normal")));
    EXPECT_EQ(engine->_follow_target_id, 2);
    // No giant is about, so the refusal also empties the lock.
    EXPECT_FALSE(engine->run_follow_attack(QStringLiteral("giant")));
    EXPECT_FALSE(engine->_follow_target_id);
    // Set by hand, or the clear below would have nothing to remove.
    engine->_follow_target_id = 2;
    engine->clear_follow_target();
    EXPECT_FALSE(engine->_follow_target_id);
}

TEST_F(Follow, HoldsOfTheAttackAndBuffHooks) {
    mob(1, 5.0);
    engine->_follow_target_id = 1;
    engine->_sb_saved_primary_weapon = QStringLiteral("sword_01");
    EXPECT_FALSE(engine->run_follow_attack());
    // A pending weapon swap only pauses the attack; the lock outlives it.
    EXPECT_EQ(engine->_follow_target_id, 1);
    engine->_sb_saved_primary_weapon.clear();
    vitals(0, 1000);
    EXPECT_FALSE(engine->run_follow_attack());
    // Covers both refusals above, the saved weapon and the death.
    EXPECT_EQ(attacks(), 0);
    vitals(1000, 1000);
    // During a return cast the buff hook does nothing.
    skills.values.list_active_buffs = {{QStringLiteral("sword_blade_dance"), QStringLiteral("x")}};
    ws()._return_channel_until = now() + 3.0;
    // An unchanged evaluation time shows that the hook left before looking at the buff list.
    const double eval = engine->_last_buff_eval_time;
    engine->run_follow_buffs();
    EXPECT_EQ(engine->_last_buff_eval_time, eval);
    // Without a session the hooks say no.
    ws().stop();
    EXPECT_FALSE(engine->run_follow_attack());
    EXPECT_FALSE(engine->has_active_follow_target());
    EXPECT_FALSE(engine->run_follow_resurrect());
}

}  // namespace
}  // namespace orvex::test
