// Walking along a navigation path over the demo zones: the path step and
// the map's route, the stuck count with its side-steps and the escape from
// a blocked spot; the training area with and without the training tab.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string_view>

#include "core/json/json_read.h"
#include "core/nav/nav_mesh.h"
#include "core/world/vector3.h"
#include "tests/bot/engine_fakes.h"
#include "tests/bot/field_fixture.h"

namespace orvex::test {
namespace {

class Walking : public FieldFixture {
protected:
    static constexpr double FX = CX;
    static constexpr double FZ = CZ;
    Walking() {
        EngineInputs in = inputs();
        in.page_radar = &radar;
        engine->attach_ui(in);
    }
    void at(double x, double z) { ws().stats.position = {x, 0.0, z}; }
    // One walking step; the points of the moves it sent.
    std::vector<GroundPoint> walk(double tx, double tz) {
        engine->_walk_to(tx, tz);
        std::vector<GroundPoint> out;
        for (const auto& f : frames_of_type(h.sent(), "move.click"))
            out.emplace_back(json::to_float(json::get(f.data, "x"), 0), json::to_float(json::get(f.data, "z"), 0));
        return out;
    }
    FakeRadar radar;
};

TEST_F(Walking, OneMoveToTheFirstWaypointAndTheWholePathOnTheMap) {
    const auto moves = walk(FX + 30, FZ);
    EXPECT_EQ(engine->_walk_stuck_count, 0);
    EXPECT_EQ(engine->_last_walk_pos, GroundPoint(FX, FZ));
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_GE(radar.route.size(), 2u);  // segments of at most 18 m
    EXPECT_EQ(moves[0], radar.route[0]);
    EXPECT_EQ(radar.route.back(), GroundPoint(FX + 30, FZ));
    EXPECT_EQ(radar.destination, GroundPoint(FX + 30, FZ));
    EXPECT_EQ(radar.repaints, 1);
    // A target half a metre away: the path is that point alone.
    EXPECT_EQ(walk(FX + 0.5, FZ), (std::vector<GroundPoint>{{FX + 0.5, FZ}}));
}

// While another owner steers, the route the hunt handed the map goes (the
// map would go on sending its points); a route somebody set since stays.
TEST_F(Walking, AnotherOwnerEndsTheHuntsRouteOnTheMapButNoOtherRoute) {
    engine->start();
    engine->timer->stop();
    walk(FX + 30, FZ);
    ASSERT_FALSE(radar.route.empty());
    {
        SteeringToken follow = ws().claim_steering(SteeringKind::Follow);
        engine->_do_bot_tick();
        EXPECT_TRUE(radar.route.empty());
        EXPECT_EQ(radar.clears, 1);
        engine->_do_bot_tick();
        EXPECT_EQ(radar.clears, 1);
    }
    walk(FX + 30, FZ);
    // A shop walk's route over the hunt's.
    radar.set_waypoints({{FX, FZ + 20}});
    radar.set_destination_point({FX, FZ + 20});
    SteeringToken shop = ws().claim_steering(SteeringKind::ShopWalk);
    engine->_do_bot_tick();
    EXPECT_EQ(radar.route, (std::vector<GroundPoint>{{FX, FZ + 20}}));
    EXPECT_EQ(radar.clears, 1);
}

// The map asks before each point of the hunt's route: while another owner
// steers it sends none, even before the engine's next tick drops the route.
// The lure loop the hunt fights for holds nothing back, nor does a route
// somebody set since.
TEST_F(Walking, TheHuntsRouteWaitsAtOnceWhileAnotherOwnerSteers) {
    walk(FX + 30, FZ);
    EXPECT_FALSE(engine->own_route_on_hold()) << "nobody steers";
    const std::pair<SteeringKind, bool> owners[] = {
        {SteeringKind::NpcWalk, true},
        {SteeringKind::MapWalk, true},
        {SteeringKind::Follow, true},
        {SteeringKind::Lure, false},
    };
    for (const auto& [kind, held] : owners) {
        SteeringToken claim = ws().claim_steering(kind);
        ASSERT_TRUE(claim);
        EXPECT_EQ(engine->own_route_on_hold(), held) << int(kind);
    }
    radar.set_waypoints({{FX, FZ + 20}});
    radar.set_destination_point({FX, FZ + 20});
    SteeringToken shop = ws().claim_steering(SteeringKind::ShopWalk);
    EXPECT_FALSE(engine->own_route_on_hold()) << "the shop walk's own route";
}

// The hunt's route ends with the engine's stop and with a town return or
// trip taking the tick: a route another owner sets later to the same point
// (the town trip's walk back to the training centre the hunt walked to) is
// that owner's, never held as the hunt's.
TEST_F(Walking, TheHuntsRouteEndsWithTheStopSoAnotherOwnersRouteToTheSamePointRuns) {
    for (const char* how : {"the engine stops", "a town trip owns the tick"}) {
        SCOPED_TRACE(how);
        engine->start();
        engine->timer->stop();
        walk(FX + 30, FZ);
        ASSERT_FALSE(radar.route.empty());
        if (std::string_view(how) == "the engine stops") {
            engine->stop();
        } else {
            engine->steps._check_town_return_triggers = [](double, const CharacterStats&) { return true; };
            engine->_do_bot_tick();
            engine->steps._check_town_return_triggers = nullptr;
        }
        EXPECT_TRUE(radar.route.empty()) << "the hunt's route went";
        SteeringToken trip = ws().claim_steering(SteeringKind::TownTrip);
        radar.set_waypoints({{FX + 10, FZ}, {FX + 30, FZ}});
        radar.set_destination_point({FX + 30, FZ});
        EXPECT_FALSE(engine->own_route_on_hold()) << "the trip's route to the same centre runs";
        trip.release();
        radar.clear_waypoints();
        engine->stop();
    }
}

TEST_F(Walking, StuckCallsEscapeSidewaysAlternatingSides) {
    walk(FX + 30, FZ);
    at(FX + 0.5, FZ);  // moved 0.5 m: stuck once, still a path step
    walk(FX + 30, FZ);
    EXPECT_EQ(engine->_walk_stuck_count, 1);
    // Twice in a row: the free-point search gives the own spot, so a 4.5 m
    // side-step at +90 degrees from the way to the target (due +x: +z).
    EXPECT_EQ(walk(FX + 30, FZ), (std::vector<GroundPoint>{{FX + 0.5, FZ + 4.5}}));
    EXPECT_EQ(engine->_walk_stuck_count, 2);
    // No path planned; the map's route ends, its destination stays.
    EXPECT_TRUE(radar.route.empty());
    EXPECT_EQ(radar.destination, GroundPoint(FX + 30, FZ));
    EXPECT_EQ(walk(FX + 30, FZ), (std::vector<GroundPoint>{{FX + 0.5, FZ - 4.5}}));
    EXPECT_EQ(engine->_walk_stuck_count, 3);
    // A move of 0.6 m or more resets the count.
    at(FX + 1.1, FZ);
    walk(FX + 30, FZ);
    EXPECT_EQ(engine->_walk_stuck_count, 0);
}

TEST_F(Walking, StuckInsideAWallThePathStartsAtTheNearestFreePoint) {
    // In the demo town's keeper wall (z 1598.25 to 1599.75).
    at(9650.0, 1599.0);
    walk(9650.0, 1620.0);
    walk(9650.0, 1620.0);
    const auto moves = walk(9650.0, 1620.0);
    EXPECT_EQ(engine->_walk_stuck_count, 2);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_NE(moves[0], GroundPoint(9650.0 - 4.5, 1599.0));  // a path step, not a side-step
    EXPECT_NE(moves[0], GroundPoint(9650.0 + 4.5, 1599.0));
    EXPECT_EQ(radar.destination, GroundPoint(9650.0, 1620.0));
}

// The map follows the route by itself: it is handed the part still to
// walk, beginning at the point the step clicked, and a click of the
// engine's own (straight, side-step, no route) ends the route it had.
TEST_F(Walking, TheMapGetsTheRouteStillToWalkAndNoneBesideAnOwnClick) {
    // North of the keeper wall, a target south of it: a route around its
    // end, whose first point the map starts from.
    at(9660.0, 1601.0);
    const std::vector<GroundPoint> moves = walk(9660.0, 1585.0);
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_GE(radar.route.size(), 2u);
    EXPECT_EQ(radar.route.front(), moves[0]);

    struct Case {
        const char* what;
        int still_calls;  // calls before, standing on the spot
        std::function<void()> step;
        std::optional<GroundPoint> destination;
    } cases[] = {
        {"straight", 0, [&] { engine->walk_step(FX + 10, FZ, true); }, std::nullopt},
        {"no route", 0, [&] { engine->walk_step(nav::WORLD_BOUND * 2, FZ, false); }, std::nullopt},
        {"side-step", 2, [&] { engine->walk_step(FX + 30, FZ, false); }, GroundPoint{FX + 30, FZ}},
    };
    for (const Case& c : cases) {
        at(FX, FZ);
        engine->_last_walk_pos.reset();
        for (int i = 0; i < c.still_calls; ++i) engine->walk_step(FX + 30, FZ, true);
        radar.route = {{FX + 50, FZ}, {FX + 60, FZ}};
        radar.destination = GroundPoint{FX + 60, FZ};
        c.step();
        EXPECT_TRUE(radar.route.empty()) << c.what;
        EXPECT_EQ(radar.destination, c.destination) << c.what;
    }
}

// Pinned against the keeper wall's north face by its east end, where a
// walk that cut the corner stopped: the escape goes to a free point that a
// straight walk reaches, and the map's route starts there.
TEST_F(Walking, AnEscapeGoesToAFreePointInAStraightLine) {
    const GroundPoint pinned{9676.47, 1599.76};
    at(pinned.first, pinned.second);
    const GroundPoint target{9651.0, 1445.0};
    walk(target.first, target.second);
    walk(target.first, target.second);
    const std::vector<GroundPoint> moves = walk(target.first, target.second);
    ASSERT_EQ(engine->_walk_stuck_count, 2);
    ASSERT_EQ(moves.size(), 1u);
    const GroundPoint p = moves[0];
    EXPECT_GE(ground_distance(p.first, p.second, pinned.first, pinned.second), 0.8);
    EXPECT_TRUE(NAV_MESH().walk_line_clear(pinned, p)) << p.first << "," << p.second;
    ASSERT_FALSE(radar.route.empty());
    EXPECT_EQ(radar.route.front(), p);
    EXPECT_EQ(radar.destination, target);
}

TEST_F(Walking, WithoutAMapTheMoveStillGoesOut) {
    engine->attach_ui(inputs());
    EXPECT_EQ(walk(FX + 10, FZ).size(), 1u);
    EXPECT_TRUE(radar.route.empty());
    EXPECT_EQ(radar.repaints, 0);
}

TEST_F(Walking, TrainingBounds) {
    training.values = TrainingDefaults{};
    EXPECT_EQ(engine->_get_training_bounds(), (TrainingBounds{9651.0, 1445.0, 45.0}));  // the tab at its defaults
    training.values.spn_x = 100.5;
    training.values.spn_z = -20.0;
    training.values.spn_range = 120;
    EXPECT_EQ(engine->_get_training_bounds(), (TrainingBounds{100.5, -20.0, 120.0}));
    engine->attach_ui({});
    EXPECT_EQ(engine->_get_training_bounds(), (TrainingBounds{9651.0, 1445.0, 45.0}));
}

}  // namespace
}  // namespace orvex::test
