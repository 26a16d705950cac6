// The defence where she stands: while another owner holds her at an NPC
// (a shop's stay, a storage or sale job there) the engine answers the
// monster that is hitting her from the spot, and nothing else: no walk, no
// other target, no answer once the hits stop or to an owner that walks her.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "core/client/steering_claim.h"
#include "core/game_data/game_data_manager.h"
#include "core/world/death_record.h"
#include "tests/bot/field_fixture.h"

namespace orvex::test {
namespace {

class StandingDefence : public FieldFixture {
protected:
    StandingDefence() {
        engine->start();
        engine->timer->stop();  // ticks by hand
        h.sent();
        take_lines();
    }
    // The server reported a hit on her from `id` `ago` seconds back.
    void hit_by(qint64 id, double ago = 0.0) {
        LastAttacker a;
        a.name = QStringLiteral("Mob");
        a.dmg = 40;
        a.ts = now() - ago;
        a.entity_id = id;
        ws()._last_attacker = a;
    }
    std::vector<SentFrame> tick() {
        engine->_do_bot_tick();
        return h.sent();
    }
};

TEST_F(StandingDefence, AMonsterHittingHerIsAnsweredFromTheSpotOnlyWhileSheStands) {
    struct Case {
        const char* name;
        SteeringKind owner;
        bool standing;
        double mob_at_m;    // from her, along x
        const char* type;   // the hitter's kind
        double hit_ago_s;   // the last hit's age; negative: no hit at all
        int attacks;        // "combat.attack" frames of one tick
    };
    const Case cases[] = {
        {"the stay at a shop's NPC, hit now, in reach", SteeringKind::ShopWalk, true, 1.5, "monster", 0.0, 1},
        {"a storage job at its NPC", SteeringKind::NpcWalk, true, 1.5, "monster", 1.0, 1},
        {"a unique hits her", SteeringKind::ShopWalk, true, 1.5, "unique", 0.0, 1},
        {"the hitter beyond her weapon's reach: she stays, sends nothing", SteeringKind::ShopWalk, true, 12.0,
         "monster", 0.0, 0},
        {"the hitter beyond the defence's reach", SteeringKind::ShopWalk, true, 25.0, "monster", 0.0, 0},
        {"the last hit too old", SteeringKind::ShopWalk, true, 1.5, "monster",
         BotEngine::DEFENCE_HIT_RECENT_S + 0.5, 0},
        {"no hit, a monster beside her", SteeringKind::ShopWalk, true, 1.5, "monster", -1.0, 0},
        {"a player hits her", SteeringKind::ShopWalk, true, 1.5, "player", 0.0, 0},
        {"the shop walk still walks her", SteeringKind::ShopWalk, false, 1.5, "monster", 0.0, 0},
        {"the NPC walk walks her", SteeringKind::NpcWalk, false, 1.5, "monster", 0.0, 0},
        {"follow keeps its own rule", SteeringKind::Follow, false, 1.5, "monster", 0.0, 0},
        {"a map walk", SteeringKind::MapWalk, false, 1.5, "monster", 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ws().entities.clear();
        ws()._last_attacker.reset();
        engine->current_target_id.reset();
        engine->defended_from_.reset();
        advance(5.0);  // past the attack pacing of the case before
        mob(7, c.mob_at_m, 0.0, "", c.type, "Tiger");
        // Another monster of the hunting ground, not hitting her.
        mob(8, 9.0, 4.0);
        if (c.hit_ago_s >= 0) hit_by(7, c.hit_ago_s);
        SteeringToken claim = ws().claim_steering(c.owner, QStringLiteral("Jangan Gift Shop"));
        ASSERT_TRUE(claim.held());
        claim.set_standing(c.standing);
        const std::vector<SentFrame> sent = tick();
        const std::vector<SentFrame> attacks = frames_of_type(sent, "combat.attack");
        EXPECT_EQ(int(attacks.size()), c.attacks);
        for (const SentFrame& f : attacks) EXPECT_EQ(f.data, js(R"({"id":7})")) << "the hitter alone";
        EXPECT_TRUE(frames_of_type(sent, "move.click").empty()) << "she never leaves the spot";
        EXPECT_TRUE(frames_of_type(sent, "skill.cast").empty());
        EXPECT_TRUE(claim.held()) << "the owner keeps her";
        if (c.attacks > 0) {
            EXPECT_EQ(engine->current_target_id, std::optional<qint64>(7));
            const std::vector<QString> lines = take_lines();
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [](const QString& l) { return l.startsWith(QStringLiteral("[🛡️ Savunma] Tiger")); }));
        } else {
            EXPECT_NE(engine->current_target_id, std::optional<qint64>(8)) << "no target of the hunt";
        }
        take_lines();
    }
}

// The fight goes on while the hits come, is told once, and ends with them:
// the target it set goes and nothing else is chosen or walked to, also
// when the hitter dies between two ticks.
TEST_F(StandingDefence, TheFightEndsWithTheHitsAndNoOtherTargetFollows) {
    mob(7, 1.5, 0.0, "", "monster", "Tiger");
    mob(8, 9.0, 4.0);
    SteeringToken stay = ws().claim_steering(SteeringKind::ShopWalk, QStringLiteral("Jangan Gift Shop"));
    stay.give_way();
    stay.set_standing(true);
    int attacks = 0;
    for (int i = 0; i < 4; ++i) {
        hit_by(7);
        const std::vector<SentFrame> sent = tick();
        attacks += int(frames_of_type(sent, "combat.attack").size());
        EXPECT_TRUE(frames_of_type(sent, "move.click").empty());
        advance(1.0);
    }
    EXPECT_GE(attacks, 3);
    int told = 0;
    for (const QString& l : take_lines()) told += l.startsWith(QStringLiteral("[🛡️ Savunma]")) ? 1 : 0;
    EXPECT_EQ(told, 1) << "one line for one fight";

    // It dies: the report picks no next target under the owner.
    engine->on_target_lost(7);
    ws().entities.erase(7);
    EXPECT_FALSE(engine->current_target_id);
    std::vector<SentFrame> sent = tick();
    EXPECT_TRUE(frames_of_type(sent, "combat.attack").empty());
    EXPECT_TRUE(frames_of_type(sent, "move.click").empty());
    EXPECT_FALSE(engine->current_target_id) << "the hunt's monster waits for the owner to let go";

    // Hits stopped (no death seen): after the span the target goes.
    mob(9, 1.5, 0.0, "", "monster", "Wolf");
    hit_by(9);
    tick();
    ASSERT_EQ(engine->current_target_id, std::optional<qint64>(9));
    advance(BotEngine::DEFENCE_HIT_RECENT_S + 0.5);
    sent = tick();
    EXPECT_TRUE(frames_of_type(sent, "combat.attack").empty());
    EXPECT_FALSE(engine->current_target_id);
    EXPECT_TRUE(stay.held());

    // The owner lets go: the hunt takes its own ground again.
    stay.release();
    sent = tick();
    EXPECT_TRUE(engine->current_target_id.has_value());
}

// The line says she answered only once an attack went out: while the
// client's cast lock holds her, a hitter in reach is not yet answered and
// nothing says so.
TEST_F(StandingDefence, NoAnsweredLineBeforeTheFirstAttackWentOut) {
    mob(7, 1.5, 0.0, "", "monster", "Tiger");
    SteeringToken stay = ws().claim_steering(SteeringKind::ShopWalk, QStringLiteral("Jangan Gift Shop"));
    stay.set_standing(true);
    ws().cast_lock_until = now() + 2.0;
    hit_by(7);
    std::vector<SentFrame> sent = tick();
    EXPECT_TRUE(frames_of_type(sent, "combat.attack").empty());
    for (const QString& l : take_lines()) EXPECT_FALSE(l.startsWith(QStringLiteral("[🛡️ Savunma]"))) << l.toStdString();
    advance(2.5);
    hit_by(7);
    sent = tick();
    EXPECT_EQ(frames_of_type(sent, "combat.attack").size(), 1u);
    const std::vector<QString> lines = take_lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const QString& l) { return l.startsWith(QStringLiteral("[🛡️ Savunma] Tiger")); }),
              1);
}

// A monster hitting her from just beyond her weapon's reach (it hits from
// a little farther than she does) is answered after a short step toward
// it: no line before the first attack went out, the owner keeps her, and
// once the hits stop she steps back to where she stood. One farther than
// the step's bound is left as it is.
TEST_F(StandingDefence, AHitterJustBeyondHerReachIsAnsweredAfterAShortStepAndSheStepsBack) {
    const double beyond = GAME_DATA().get_weapon_range("") + 0.1;
    mob(7, beyond, 0.0, "", "monster", "Mangyang");
    mob(8, 9.0, 4.0);
    const double sx = CX, sz = CZ;
    SteeringToken stay = ws().claim_steering(SteeringKind::ShopWalk, QStringLiteral("Jangan Gift Shop"));
    stay.give_way();
    stay.set_standing(true);
    const auto told = [&](const std::vector<QString>& lines) {
        return int(std::count_if(lines.begin(), lines.end(),
                                 [](const QString& l) { return l.startsWith(QStringLiteral("[🛡️ Savunma] Mangyang")); }));
    };

    hit_by(7);
    std::vector<SentFrame> sent = tick();
    EXPECT_TRUE(frames_of_type(sent, "combat.attack").empty()) << "out of her reach from the spot";
    const std::vector<SentFrame> steps = frames_of_type(sent, "move.click");
    ASSERT_EQ(steps.size(), 1u) << "a step toward the hitter";
    const double px = steps[0].data.as_object().at("x").to_number<double>(), pz = steps[0].data.as_object().at("z").to_number<double>();
    EXPECT_LE(std::hypot(px - sx, pz - sz), BotEngine::DEFENCE_STEP_M) << "a short step";
    EXPECT_LT(std::hypot(px - (CX + beyond), pz - CZ), GAME_DATA().get_weapon_range("")) << "into her reach";
    EXPECT_EQ(told(take_lines()), 0) << "nothing answered yet";

    // She got there: the attack goes out, and only now the line.
    ws().stats.position = {px, 0.0, pz};
    advance(0.5);
    hit_by(7);
    sent = tick();
    const std::vector<SentFrame> attacks = frames_of_type(sent, "combat.attack");
    ASSERT_EQ(attacks.size(), 1u);
    EXPECT_EQ(attacks[0].data, js(R"({"id":7})"));
    EXPECT_EQ(told(take_lines()), 1);
    for (int i = 0; i < 3; ++i) {
        advance(1.0);
        hit_by(7);
        sent = tick();
        EXPECT_TRUE(frames_of_type(sent, "move.click").empty()) << "no step while in reach";
    }
    EXPECT_EQ(told(take_lines()), 0) << "one line for one fight";
    EXPECT_TRUE(stay.held()) << "the owner keeps her";

    // The hits stop: back to the spot, then nothing more.
    advance(BotEngine::DEFENCE_HIT_RECENT_S + 0.5);
    sent = tick();
    const std::vector<SentFrame> back = frames_of_type(sent, "move.click");
    ASSERT_EQ(back.size(), 1u) << "the step back";
    EXPECT_NEAR(back[0].data.as_object().at("x").to_number<double>(), sx, 0.01);
    EXPECT_NEAR(back[0].data.as_object().at("z").to_number<double>(), sz, 0.01);
    EXPECT_FALSE(engine->current_target_id);
    place(0, 0);
    advance(1.0);
    sent = tick();
    EXPECT_TRUE(frames_of_type(sent, "move.click").empty());
    EXPECT_TRUE(frames_of_type(sent, "combat.attack").empty());
    EXPECT_TRUE(stay.held());

    // A hitter beyond the step's bound: she stays where she is.
    mob(9, BotEngine::DEFENCE_STEP_M + GAME_DATA().get_weapon_range("") + 1.0, 0.0, "", "monster", "Tiger");
    hit_by(9);
    advance(1.0);
    sent = tick();
    EXPECT_TRUE(frames_of_type(sent, "move.click").empty());
    EXPECT_TRUE(frames_of_type(sent, "combat.attack").empty());
    EXPECT_EQ(told(take_lines()), 0);
}

}  // namespace
}  // namespace orvex::test
