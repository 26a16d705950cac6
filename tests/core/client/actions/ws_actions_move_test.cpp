/*
 * Checks how positions advance along timed segments and how movement and combat calls become
 * frames. With a connection a click sends a target, and the motion waits for the server's report;
 * a client that has had no session lays the segment itself. `tick_motions` then places the player
 * and the objects by the clock, clears finished motions and returns two flags, player first and
 * objects second, for what has to be reported. The tests set `t0` relative to `h.clock` and move
 * that clock by hand, so the expected points can be worked out exactly.
 */
#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/action_harness.h"

#include <cmath>
#include <limits>

namespace orvex {
namespace {

namespace bj = boost::json;
using test::js;

// The stored point and the segment are given separately, so a test can put an object off its line
// and see whether a tick rewrites it. Without a motion the object stands still.
Entity moving(qint64 id, double x, double z, std::optional<Motion> m) {
    Entity e;
    e.entity_id = id;
    e.position = Vector3{x, 0.0, z};
    e.motion = m;
    return e;
}

TEST(TickMotions, NothingMovingReportsNothing) {
    test::ActionHarness h(false);
    h.ws->entities.insert_or_assign(moving(1, 5, 5, std::nullopt));
    EXPECT_EQ(h.ws->tick_motions(), std::make_pair(false, false));
    EXPECT_EQ(h.ws->entities.find(1)->position, (Vector3{5, 0, 5}));
}

TEST(TickMotions, PlayerAlongItsSegment) {
    test::ActionHarness h(false);
    auto& s = h.ws->stats;
    s.motion = Motion{.fx = 0, .fz = 0, .tx = 10, .tz = 0, .speed = 5, .t0 = h.clock - 1};
    // One second at speed 5 covers 5 of the 10 units, so the player is put at x = 5 and keeps the
    // motion.
    EXPECT_EQ(h.ws->tick_motions(), std::make_pair(true, false));
    EXPECT_DOUBLE_EQ(s.position.x, 5.0);
    EXPECT_TRUE(s.motion.has_value());
    // Finished while already within 0.01 of the target: not rewritten, but cleared and reported.
    s.position = Vector3{9.995, 3.0, 0.0};
    // Six seconds at speed 5 would cover 30 units of a segment of 10, so it is over.
    h.clock += 5;
    EXPECT_EQ(h.ws->tick_motions(), std::make_pair(true, false));
    EXPECT_DOUBLE_EQ(s.position.x, 9.995);
    EXPECT_DOUBLE_EQ(s.position.y, 3.0);
    EXPECT_FALSE(s.motion.has_value());
    // Degenerate segments end at once on the target.
    for (const Motion m : {Motion{.fx = 1, .fz = 1, .tx = 1.0005, .tz = 1, .speed = 5, .t0 = h.clock},
                           Motion{.fx = 1, .fz = 1, .tx = 4, .tz = 4, .speed = 0, .t0 = h.clock}}) {
        // A length of 0.0005 or a speed of 0 gives no usable travel time to divide by. The tick
        // therefore jumps to the target, although `t0` is now and no time has passed.
        s.motion = m;
        EXPECT_EQ(h.ws->tick_motions(), std::make_pair(true, false));
        EXPECT_DOUBLE_EQ(s.position.x, m.tx);
        EXPECT_FALSE(s.motion.has_value());
    }
}

TEST(TickMotions, EntitiesUseTheirOwnThreshold) {
    test::ActionHarness h(false);
    const double t = h.clock;
    // Under way, 0.015 from its stored point: not written.
    h.ws->entities.insert_or_assign(moving(1, 0.985, 0.015, Motion{.fx = 0, .fz = 0, .tx = 2, .tz = 0, .speed = 1, .t0 = t - 1}));
    // Finished within 0.02 of its target: motion cleared, nothing reported.
    h.ws->entities.insert_or_assign(moving(2, 4.99, 0, Motion{.fx = 0, .fz = 0, .tx = 5, .tz = 0, .speed = 10, .t0 = t - 5}));
    // By the clock object 1 is at (1, 0), 0.015 off on each axis, and object 2 is 0.01 short of
    // its end. The player's limit of 0.01 would have had object 1 written; objects tolerate more,
    // which spares reports of moves too small to matter.
    EXPECT_EQ(h.ws->tick_motions(), std::make_pair(false, false));
    EXPECT_TRUE(h.ws->entities.find(1)->motion.has_value());
    EXPECT_FALSE(h.ws->entities.find(2)->motion.has_value());
    // One under way and one finished, both far from their stored points.
    h.ws->entities.insert_or_assign(moving(3, 0, 0, Motion{.fx = 0, .fz = 0, .tx = 10, .tz = 0, .speed = 2, .t0 = t - 1}));
    h.ws->entities.insert_or_assign(moving(4, 0, 0, Motion{.fx = 0, .fz = 0, .tx = 0, .tz = 3, .speed = 2, .t0 = t - 9}));
    // Object 3 has gone 1 s at speed 2, so it stands at x = 2 and keeps its motion. Object 4 has
    // had 9 s for 3 units, so it is put on its end and cleared. One flag covers both.
    EXPECT_EQ(h.ws->tick_motions(), std::make_pair(false, true));
    EXPECT_DOUBLE_EQ(h.ws->entities.find(3)->position.x, 2.0);
    EXPECT_TRUE(h.ws->entities.find(3)->motion.has_value());
    EXPECT_DOUBLE_EQ(h.ws->entities.find(4)->position.z, 3.0);
    EXPECT_FALSE(h.ws->entities.find(4)->motion.has_value());
}

}  // namespace
}  // namespace orvex

namespace orvex {
namespace {

using test::js;

// ---- Movement and combat requests ---------------------------------------------------------

// The owner's motion ticker runs from `on_motion_started` until
// `anything_moving()` is false: every motion set calls it (the local
// model's walk; a click that leaves does not, the server's report of the
// move will), and the tick that ends the last one clears it.
TEST(TickMotions, AnythingMovingUntilTheTickThatEndsTheLast) {
    test::ActionHarness h(false);
    int started = 0;
    h.ws->on_motion_started = [&] { ++started; };
    EXPECT_FALSE(h.ws->anything_moving());
    h.ws->stats.position = Vector3{0, 0, 0};
    // There is no connection, so the call itself sets the motion and has to start the ticker.
    ASSERT_TRUE(h.ws->move_to(10, 0));
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(h.ws->anything_moving());
    h.ws->move_to(0.001, 0);  // too short to walk: no motion set, none started
    EXPECT_EQ(started, 1);
    h.ws->entities.insert_or_assign(moving(7, 0, 0, Motion{.fx = 0, .fz = 0, .tx = 0, .tz = 30, .speed = 10, .t0 = h.clock}));
    h.clock += 2.0;  // her walk of 10 m at 7.5 m/s is over, the object's is not
    h.ws->tick_motions();
    EXPECT_FALSE(h.ws->stats.motion.has_value());
    EXPECT_TRUE(h.ws->anything_moving());
    // After 4 s at speed 10 the object has had time for 40 of its 30 units, so this tick puts it
    // on the end and clears the last motion.
    h.clock += 2.0;
    h.ws->tick_motions();
    EXPECT_FALSE(h.ws->anything_moving());
    EXPECT_DOUBLE_EQ(h.ws->entities.find(7)->position.z, 30.0);

    test::ActionHarness online;
    int online_started = 0;
    online.ws->on_motion_started = [&] { ++online_started; };
    // True means the click was accepted, not that a motion exists. Starting the ticker here would
    // leave it with nothing to move.
    EXPECT_TRUE(online.ws->move_to(20, 0));
    EXPECT_EQ(online_started, 0);
    EXPECT_FALSE(online.ws->anything_moving());
}

TEST(MoveRequests, ClickIsCutAndHeadingTurned) {
    test::ActionHarness h;
    auto& s = h.ws->stats;
    s.position = Vector3{100.0, 0.0, 200.0};
    // The target is 30 away and the click is cut to 18 along the same line: x = 100 + 18 = 118.
    EXPECT_TRUE(h.ws->move_to(130, 200));
    auto f = h.sent();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].type, QStringLiteral("move.click"));
    EXPECT_EQ(f[0].data, js(R"({"x": 118.0, "z": 200.0})"));
    // Headings are in degrees, 0 along +x and 90 along +z. They turn with the click and do not
    // wait for the server's answer.
    EXPECT_DOUBLE_EQ(s.heading_deg, 0.0);
    EXPECT_FALSE(s.motion.has_value());  // the server's report makes the motion
    // The position is still (100, 200), since a click does not move it, so this one points
    // straight along +z. At about 10 units it is not cut, and rounding drops the .004.
    h.ws->move_to(100, 210.004);
    f = h.sent();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].data, js(R"({"x": 100.0, "z": 210.0})"));
    EXPECT_DOUBLE_EQ(s.heading_deg, 90.0);
    // A step of 0.03: sent, heading unchanged.
    s.heading_deg = 45.0;
    // So short a step gives no dependable direction, so the old heading stays. Sending and turning
    // are decided separately.
    h.ws->move_to(100.03, 200);
    EXPECT_EQ(h.sent().size(), 1u);
    EXPECT_DOUBLE_EQ(s.heading_deg, 45.0);
}

TEST(MoveRequests, ReclickSuppressedWhileTheServerMoveHeadsThere) {
    test::ActionHarness h;
    auto& s = h.ws->stats;
    s.position = Vector3{100.0, 0.0, 200.0};
    h.ws->move_to(110, 200);
    EXPECT_EQ(h.sent().size(), 1u);
    // Without a motion nothing shows that the server took the first click, so holding this one
    // back could leave the player standing.
    h.ws->move_to(110, 200);  // no motion yet: sent again
    EXPECT_EQ(h.sent().size(), 1u);
    s.motion = Motion{.fx = 100, .fz = 200, .tx = 110, .tz = 200, .speed = 7.5, .t0 = h.clock};
    h.clock += 1.0;
    // The new target is 0.5 from the end of the current motion and the last click is 1 s old, so
    // the two count as the same move. The call still returns true, as the player is going there.
    EXPECT_TRUE(h.ws->move_to(110.5, 200)) << "on its way there";
    EXPECT_TRUE(h.sent().empty());
    h.clock += 1.5;  // 2.5 s after the last click
    // The suppression has to run out, or a lost move could not be asked for again. The 10 units at
    // 7.5 take about 1.33 s, so the walk should be over by now too.
    h.ws->move_to(110, 200);
    EXPECT_EQ(h.sent().size(), 1u);
}

TEST(MoveRequests, BadCoordinatesAreRefused) {
    test::ActionHarness h;
    h.ws->move_to(js(R"("abc")"), js("5"));
    // NaN has to be caught by a check of its own: comparisons with it are false, so a test on
    // distance would let it through.
    EXPECT_FALSE(h.ws->move_to(std::nan(""), 5.0));
    // A number in text is accepted, so of the three calls two are logged and one is sent.
    h.ws->move_to(js(R"("12.5")"), js("3"));
    const auto logs = h.take_logs();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_TRUE(logs[0].startsWith(QStringLiteral("[-] Hareket hatası: ")));
    EXPECT_TRUE(logs[1].startsWith(QStringLiteral("[-] Hareket hatası: ")));
    const auto f = h.sent();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].data, js(R"({"x": 12.5, "z": 3.0})"));
}

TEST(MoveRequests, OfflineModeWalksTheLocalModel) {
    test::ActionHarness h(false);
    auto& s = h.ws->stats;
    s.position = Vector3{0, 0, 0};
    h.ws->move_to(30, 40);  // not cut offline
    ASSERT_TRUE(s.motion.has_value());
    EXPECT_EQ(*s.motion, (Motion{.fx = 0, .fz = 0, .tx = 30, .tz = 40, .speed = 7.5, .t0 = h.clock}));
    // Too low a speed counts as unusable and falls back to 7.5, which keeps a walk from lasting
    // almost forever; 11.0 is taken as it is.
    s.move_speed = 0.05;
    h.ws->move_to(3, 0);
    EXPECT_DOUBLE_EQ(s.motion->speed, 7.5);
    s.move_speed = 11.0;
    h.ws->move_to(0, 3);
    EXPECT_DOUBLE_EQ(s.motion->speed, 11.0);
    // No tick has run, so the walk still starts at (0, 0) and (0, 3) lies along +z.
    EXPECT_DOUBLE_EQ(s.heading_deg, 90.0);
    // Just a click that is sent is recorded for the suppression of repeats; a local walk leaves no
    // trace there.
    EXPECT_FALSE(h.ws->_last_move_click.has_value());
    h.ws->stop_move();
    EXPECT_FALSE(s.motion.has_value());

    int stats_calls = 0;
    std::vector<std::string> order;
    h.ws->on_stats_update = [&](const CharacterStats&) { order.push_back("stats"); ++stats_calls; };
    h.ws->on_teleport_arrived = [&] { order.push_back("arrived"); };
    // Without coordinates there is no place to put the player, so no callback runs.
    h.ws->teleport_to_preset(QStringLiteral("samarkand"));
    EXPECT_TRUE(order.empty());
    // The teleport must clear this motion, or the next tick would pull the player back onto the
    // old segment.
    s.motion = Motion{.fx = 0, .fz = 0, .tx = 5, .tz = 5, .speed = 1, .t0 = h.clock};
    h.ws->teleport_to_preset(QStringLiteral("samarkand"), -7700.0, 4200.0);
    // The new position is published before the arrival, so a listener for the arrival finds the
    // stats up to date.
    EXPECT_EQ(order, (std::vector<std::string>{"stats", "arrived"}));
    EXPECT_FALSE(s.motion.has_value());
    EXPECT_DOUBLE_EQ(s.position.x, -7700.0);
    EXPECT_DOUBLE_EQ(s.position.z, 4200.0);
    EXPECT_TRUE(h.take_logs().empty());
}

TEST(MoveRequests, AfterASessionNoFakeArrival) {
    test::ActionHarness h;
    // Once a session has existed, losing it does not bring back the local model: the last position
    // came from the server, and a made-up walk or arrival would contradict it. Both calls are
    // refused with a log line.
    h.ws->stop(0.5);
    auto& s = h.ws->stats;
    bool arrived = false;
    h.ws->on_teleport_arrived = [&] { arrived = true; };
    EXPECT_FALSE(h.ws->move_to(50, 50));
    h.ws->teleport_to_preset(QStringLiteral("hotan"), 100.0, 100.0);
    EXPECT_FALSE(s.motion.has_value());
    EXPECT_FALSE(arrived);
    EXPECT_DOUBLE_EQ(s.position.x, 0.0);
    const auto logs = h.take_logs();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_TRUE(logs[0].startsWith(QStringLiteral("[-] ")));
    EXPECT_TRUE(logs[1].startsWith(QStringLiteral("[-] ")));
}

TEST(MoveRequests, StopTeleportAttackAndCast) {
    test::ActionHarness h;
    h.ws->stats.motion = Motion{.fx = 0, .fz = 0, .tx = 5, .tz = 5, .speed = 1, .t0 = h.clock};
    // Unlike a click, a stop takes effect locally at once and is sent as well.
    h.ws->stop_move();
    EXPECT_FALSE(h.ws->stats.motion.has_value());
    // With a connection the preset's name alone is sent; the coordinates 1.0 and 2.0 serve the
    // local model.
    h.ws->teleport_to_preset(QStringLiteral("samarkand"), 1.0, 2.0);
    h.ws->attack_target(42);
    h.ws->cast_skill(QStringLiteral("wizard_psychica_teleport_b"), 42);
    // 10.125 is exact in binary, so it is a true tie between 10.12 and 10.13 and goes to the even
    // digit, 10.12.
    h.ws->cast_skill(QStringLiteral("aoe"), std::nullopt, 10.125, 20.0);
    // A point needs both coordinates. With x alone the cast still goes out, but without a
    // position.
    h.ws->cast_skill(QStringLiteral("half"), std::nullopt, 10.0);
    const auto f = h.sent();
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(f[0].type, QStringLiteral("move.stop"));
    EXPECT_EQ(f[0].data, js("{}"));
    EXPECT_EQ(f[1].type, QStringLiteral("taction.teleport"));
    EXPECT_EQ(f[1].data, js(R"({"presetId": "samarkand"})"));
    EXPECT_EQ(f[2].data, js(R"({"id": 42})"));
    EXPECT_EQ(f[3].data, js(R"({"groupId": "wizard_psychica_teleport_b", "targetId": 42})"));
    EXPECT_EQ(f[4].data, js(R"({"groupId": "aoe", "x": 10.12, "z": 20.0})"));
    EXPECT_EQ(f[5].data, js(R"({"groupId": "half"})"));
    ASSERT_TRUE(h.ws->_last_cast_info.has_value());
    EXPECT_EQ(h.ws->_last_cast_info->group, QStringLiteral("half"));
    // The lock runs 0.65 s from the last cast. The three casts at the same clock were all sent, so
    // the lock does not hold back direct calls.
    EXPECT_DOUBLE_EQ(h.ws->cast_lock_until, h.clock + 0.65);
    // A longer lock already in place must survive a cast; cutting it to 0.65 s would release it
    // early.
    h.ws->cast_lock_until = h.clock + 10;
    h.ws->cast_skill(QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(h.ws->cast_lock_until, h.clock + 10);
    // An infinite coordinate refuses the cast before any state changes, so "x" stays the last cast
    // and its frame is the single one sent.
    h.ws->cast_skill(QStringLiteral("bad"), std::nullopt, std::numeric_limits<double>::infinity(), 1.0);
    EXPECT_EQ(h.ws->_last_cast_info->group, QStringLiteral("x"));
    EXPECT_EQ(h.sent().size(), 1u);
}

TEST(MoveRequests, CombatNeedsAConnection) {
    test::ActionHarness h(false);
    h.ws->attack_target(7);
    h.ws->cast_skill(QStringLiteral("g"), 7);
    // A cast that did not go out must leave neither a record nor a lock, or later code would wait
    // for an effect that cannot come.
    EXPECT_FALSE(h.ws->_last_cast_info.has_value());
    EXPECT_DOUBLE_EQ(h.ws->cast_lock_until, 0.0);
    EXPECT_TRUE(h.take_logs().empty());
}

}  // namespace
}  // namespace orvex
