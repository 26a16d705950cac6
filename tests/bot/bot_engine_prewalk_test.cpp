// Pending self buffs and the pre-walk buff step, with the combat gate of
// the self-buff stage, and the tick's hold while buffs are pending.

#include <gtest/gtest.h>

#include "tests/bot/buff_fixture.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

class Pending : public BuffFixture {
protected:
    bool pending(double at = 0.0) { return engine->has_pending_self_buffs(at); }
};

TEST_F(Pending, ASwapUnderWayIsPendingEvenWithBothListsEmpty) {
    EXPECT_FALSE(pending());
    engine->_sb_saved_primary_weapon = QStringLiteral("sword_01");
    EXPECT_TRUE(pending());
}

TEST_F(Pending, RowsThatNeverCount) {
    skills.values.list_active_buffs = {{QString(), QString()}, {QStringLiteral("B_Guard_30"), QString()}};
    ws()._unknown_skills.insert(QStringLiteral("b_guard_30"));
    EXPECT_FALSE(pending());
    // The row text stands in for missing data; switch buffs count too.
    skills.values.list_active_buffs = {{QString(), QStringLiteral("b_haste_3")}};
    EXPECT_TRUE(pending());
    skills.values.list_active_buffs.clear();
    skills.values.list_switch_buffs = rows({"b_haste_3"});
    EXPECT_TRUE(pending());
}

TEST_F(Pending, CooldownsOfBothMapsCountUntilTheLaterOne) {
    skills.values.list_active_buffs = rows({"b_guard_30"});
    const double t = now();
    engine->_skill_cooldowns.insert(QStringLiteral("b_guard_30"), t + 2.0);
    ws().skill_cooldowns.set(QStringLiteral("b_guard_30"), t + 5.0, t);
    EXPECT_FALSE(pending(t + 4.9));
    EXPECT_TRUE(pending(t + 5.0));
    // Zero means the current time.
    h.clock = t + 4.0;
    EXPECT_FALSE(pending(0.0));
    h.clock = t + 5.0;
    EXPECT_TRUE(pending(0.0));
}

TEST_F(Pending, KindsAndNeeds) {
    struct Case {
        const char* name;
        const char* gid;
        qint64 hp, max_hp;
        bool known;
        bool status;
        bool pending;
    };
    const Case cases[] = {
        {"cure_no_status", "b_cure", 100, 100, true, false, false},
        {"cure_status", "b_cure", 100, 100, true, true, true},
        {"heal_749", "b_heal", 749, 1000, true, false, true},
        {"heal_750", "b_heal", 750, 1000, true, false, false},
        {"heal_unknown_max", "b_heal", 0, 1, false, false, false},
        {"heal_with_duration", "b_heal_dur", 1000, 1000, true, false, true},
        {"kind_in_caps", "b_caps_kind", 1000, 1000, true, false, true},
        {"no_record", "b_not_in_the_data", 1000, 1000, true, false, true},
    };
    for (const auto& c : cases) {
        skills.values.list_active_buffs = rows({c.gid});
        ws().stats = CharacterStats{};
        if (c.known) vitals(c.hp, c.max_hp);
        ws().stats.active_statuses = c.status ? bj::array{"poison"} : bj::array{};
        EXPECT_EQ(pending(), c.pending) << c.name;
    }
}

TEST_F(Pending, AnActiveBuffIsNotPending) {
    skills.values.list_active_buffs = rows({"b_guard_30"});
    ws().active_buffs = bj::array{bj::object{{"groupId", "b_guard_30"}, {"expiresAt", (now() + 60.0) * 1000.0}}};
    EXPECT_FALSE(pending());
}

TEST_F(Pending, NothingIsPendingWhileTheCombatGateRefuses) {
    skills.values.list_active_buffs = rows({"b_guard_30"});
    skills.values.chk_buff_during_attack = false;
    Entity& mob = add_entity(50, 3.0, 3.0);
    engine->current_target_id = 50;
    EXPECT_FALSE(pending());
    mob.hp = 0;
    EXPECT_TRUE(pending());
    mob.hp = -1;
    skills.values.chk_buff_during_attack = true;
    EXPECT_TRUE(pending());
}

// ---- The pre-walk buff step ----------------------------------------------------------

using PreWalk = BuffFixture;

TEST_F(PreWalk, OffMeansNoWaitAndNoCast) {
    skills.values.list_active_buffs = rows({"b_guard_30"});
    EXPECT_FALSE(engine->_is_buff_before_walk_enabled());
    EXPECT_FALSE(engine->run_pre_walk_buff_step());
    EXPECT_TRUE(casts().empty());
    EngineInputs in = inputs();
    in.page_protect = nullptr;
    engine->attach_ui(in);
    protect.values.chk_buff_before_walk = true;
    EXPECT_FALSE(engine->_is_buff_before_walk_enabled());
}

TEST_F(PreWalk, CastsWhatIsMissingAndWaitsWhileACastRuns) {
    protect.values.chk_buff_before_walk = true;
    skills.values.list_active_buffs = rows({"b_guard_30"});
    // A teleport flag set by the caller wipes the record first.
    engine->_active_buff_expires.insert(QStringLiteral("b_guard_30"), now() + 60.0);
    ws()._teleported_flag = true;
    EXPECT_TRUE(engine->run_pre_walk_buff_step());  // the cast runs
    EXPECT_EQ(casts(), (std::vector<SentCast>{{QStringLiteral("b_guard_30"), std::nullopt}}));
    // Every buff on: waiting only while the cast lock runs.
    ws()._cast_confirmed_queue.emplace_back(QStringLiteral("b_guard_30"), now());
    ws().cast_lock_until = now() + 0.3;
    EXPECT_TRUE(engine->run_pre_walk_buff_step());
    advance(0.3);
    EXPECT_FALSE(engine->run_pre_walk_buff_step());
    EXPECT_TRUE(casts().empty());
}

// A cast the server has not confirmed yet holds the walk, though its
// provisional mark keeps the buff from counting as missing; the
// confirmation ends the wait, and a late one no longer holds anything.
TEST_F(PreWalk, AnUnconfirmedCastKeepsTheWalkWaitingUntilItsConfirmation) {
    protect.values.chk_buff_before_walk = true;
    skills.values.list_active_buffs = rows({"b_guard_30"});
    EXPECT_TRUE(engine->run_pre_walk_buff_step());
    ASSERT_EQ(casts().size(), 1u);
    ws().cast_lock_until = 0.0;
    advance(1.0);
    EXPECT_TRUE(engine->run_pre_walk_buff_step());
    EXPECT_TRUE(casts().empty());
    ws()._cast_confirmed_queue.emplace_back(QStringLiteral("b_guard_30"), now());
    EXPECT_FALSE(engine->run_pre_walk_buff_step());
    // A party buff's confirmation awaited is not the walk's to wait for.
    engine->_pending_buff_confirms.insert(QStringLiteral("b_pb_reach"),
                                          PendingBuffConfirm{QStringLiteral("b_pb_reach"), now() + 60.0, now() + 4.0});
    EXPECT_FALSE(engine->run_pre_walk_buff_step());
}

// ---- The tick's hold -----------------------------------------------------------------

class PreWalkTick : public BuffFixture {
protected:
    PreWalkTick() {
        protect.values.chk_buff_before_walk = true;
        engine->steps._check_combat_and_targeting = [this](double, const CharacterStats&) { ++combat_steps; };
        engine->start();
        engine->timer->stop();  // the test drives the ticks
    }
    int combat_steps = 0;
};

TEST_F(PreWalkTick, ADueBuffHoldsTheTickAndStopsAWalk) {
    skills.values.list_active_buffs = rows({"b_guard_30"});
    ws().stats.motion = Motion{0.0, 0.0, 10.0, 10.0, 7.5, now()};
    ws().cast_lock_until = now() + 5.0;  // the buff cannot go out yet
    engine->_do_bot_tick();
    EXPECT_EQ(combat_steps, 0);
    EXPECT_FALSE(ws().stats.motion.has_value());
    // Cast (and marked as on) in the buff step: the same tick goes on.
    ws().cast_lock_until = 0.0;
    advance(0.2);
    engine->_do_bot_tick();
    EXPECT_EQ(casts().size(), 1u);
    EXPECT_EQ(combat_steps, 1);
}

TEST_F(PreWalkTick, InCombatWithBuffsDuringAttacksOffTheTickIsNotHeld) {
    skills.values.list_active_buffs = rows({"b_guard_30"});
    skills.values.chk_buff_during_attack = false;
    add_entity(50, 3.0, 3.0).hp = 300;
    engine->current_target_id = 50;
    engine->_do_bot_tick();
    EXPECT_EQ(combat_steps, 1);
    EXPECT_TRUE(casts().empty());
}

}  // namespace
}  // namespace orvex::test
