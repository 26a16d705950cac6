// Route following on the fake clock: reaching points, repeats, the stuck
// tests and the recovery, with the tail planned on the store's workers.

#include <cmath>

#include "core/text.h"

#include "tests/ui/map/map_fixture.h"

namespace orvex::test {
namespace {

struct RouteMap : MapUnderTest {
    std::vector<GroundPoint> moves;
    RouteMap() {
        map->on_waypoint_reached = [this](double x, double z) { moves.emplace_back(x, z); };
        map->player_x = 100.0;
        map->player_z = 100.0;
    }
    void tick_at(double t) {
        nav->clock = t;
        map->_on_anim_tick();
    }
};

TEST(TacticalMapRoute, ReachRadii) {
    struct Case {
        std::vector<GroundPoint> route;
        double dist;
        bool reached;
    } cases[] = {
        {{{101.8, 100.0}}, 1.8, true},
        {{{101.81, 100.0}}, 1.81, false},
        {{{103.0, 100.0}, {120.0, 100.0}}, 3.0, true},
        {{{103.01, 100.0}, {120.0, 100.0}}, 3.01, false},
    };
    for (const Case& c : cases) {
        RouteMap m;
        m->set_destination_point({120.0, 100.0});
        m->set_waypoints(c.route);
        m.tick_at(1000.01);
        EXPECT_EQ(m->waypoints().size() < c.route.size(), c.reached) << c.dist;
        if (c.reached && c.route.size() == 1) {
            EXPECT_FALSE(m->destination_point());
            EXPECT_TRUE(m.moves.empty());
        }
        if (c.reached && c.route.size() == 2) { EXPECT_EQ(m.moves, (std::vector<GroundPoint>{{120.0, 100.0}})); }
    }
}

// A point before a corner: the next point lies behind a wall for a
// straight walk from where the character stands. Within 3 m the map holds
// on to the corner until the character is nearly on it; where the walk to
// the next point is clear, 3 m still do.
TEST(TacticalMapRoute, APointBeforeACornerIsLeftOnlyWhenTheWalkOnIsClear) {
    const GroundPoint corner{103.0, 100.0}, beyond{103.0, 80.0};
    struct Case {
        double player_x;
        bool line_clear;
        bool left;
    } cases[] = {
        {100.5, false, false},  // 2.5 m off, the wall in the way
        {102.25, false, true},  // 0.75 m: on the corner
        {102.1, false, false},  // 0.9 m
        {100.5, true, true},    // 2.5 m off with a clear walk on
        {100.0, true, true},    // 3 m
    };
    for (const Case& c : cases) {
        RouteMap m;
        m.nav->line_clear = [&](NavPoint a, NavPoint b) {
            EXPECT_EQ(a, (NavPoint{c.player_x, 100.0}));
            EXPECT_EQ(b, beyond);
            return c.line_clear;
        };
        m->player_x = c.player_x;
        m->set_waypoints({corner, beyond});
        m.tick_at(1000.01);
        EXPECT_EQ(m->waypoints().size() == 1, c.left) << c.player_x << " " << c.line_clear;
        EXPECT_EQ(m.moves, c.left ? std::vector<GroundPoint>{beyond} : std::vector<GroundPoint>{})
            << c.player_x << " " << c.line_clear;
    }
}

TEST(TacticalMapRoute, RepeatsSkipsAndStepsAsideWhileStuck) {
    RouteMap m;
    m->set_waypoints({{150.0, 100.0}, {200.0, 100.0}, {250.0, 100.0}});
    m.tick_at(1001.19);
    EXPECT_TRUE(m.moves.empty());
    m.tick_at(1001.201);
    EXPECT_EQ(m.moves, (std::vector<GroundPoint>{{150.0, 100.0}}));
    m.tick_at(1001.601);  // first stuck test
    EXPECT_EQ(m->_stuck_ticks, 1);
    m.tick_at(1002.402);
    EXPECT_EQ(m.moves.size(), 2u);
    m.tick_at(1003.202);  // second stuck test: the first point is dropped
    EXPECT_EQ(m->waypoints().size(), 2u);
    EXPECT_EQ(m.moves.back(), (GroundPoint{200.0, 100.0}));
    EXPECT_EQ(m.moves.size(), 3u);  // no second move in that tick
    m.tick_at(1004.803);
    m.nav->blocked_probes.clear();
    m.tick_at(1006.404);  // the second recovery steps aside
    ASSERT_FALSE(m.nav->blocked_probes.empty());
    const double base = 0.0;  // the target lies along +x
    EXPECT_NEAR(m.nav->blocked_probes[0].first, 100.0 + std::cos(base + 1.57) * 5.5, 1e-9);
    EXPECT_NEAR(m.nav->blocked_probes[0].second, 100.0 + std::sin(base + 1.57) * 5.5, 1e-9);
    const GroundPoint side{text::round_to(100.0 + std::cos(1.57) * 5.5, 2), text::round_to(100.0 + std::sin(1.57) * 5.5, 2)};
    EXPECT_EQ(m.moves.back(), side);
    EXPECT_EQ(m->waypoints().front(), side);
}

TEST(TacticalMapRoute, AOnePointRouteStepsAsideAtOnceFromTheLastOffset) {
    RouteMap m;
    m->set_destination_point({100.5, 100.3});  // the target within 1 m: base 0
    m->set_waypoints({{110.0, 100.0}});
    m.tick_at(1001.601);
    m.tick_at(1003.202);
    ASSERT_FALSE(m.nav->blocked_probes.empty());
    EXPECT_NEAR(m.nav->blocked_probes[0].first, 100.0 + std::cos(-2.75) * 5.5, 1e-9);
    EXPECT_NEAR(m.nav->blocked_probes[0].second, 100.0 + std::sin(-2.75) * 5.5, 1e-9);
}

TEST(TacticalMapRoute, ProgressResetsTheStuckCount) {
    for (auto [step, stuck] : {std::pair{0.35, 0}, std::pair{0.34, 1}}) {
        RouteMap m;
        m->player_x = 0.0;
        m->player_z = 0.0;
        m->set_waypoints({{50.0, 0.0}, {100.0, 0.0}});
        m->_stuck_recovery_stage = 2;
        m->player_x = step;
        m.tick_at(1001.601);
        EXPECT_EQ(m->_stuck_ticks, stuck) << step;
        EXPECT_EQ(m->_stuck_recovery_stage, stuck ? 2 : 0) << step;
    }
}

TEST(TacticalMapRoute, NothingIsSentWhileAHopIsPresentAndHiddenMapsStillFollow) {
    RouteMap m;
    m->set_waypoints({{150.0, 100.0}}, TeleportHop{QStringLiteral("x"), QStringLiteral("X"), 0.0, 0.0});
    m.tick_at(1010.0);
    EXPECT_TRUE(m.moves.empty());
    EXPECT_EQ(m->waypoints().size(), 1u);
    m->set_waypoints({{150.0, 100.0}, {200.0, 100.0}});
    EXPECT_FALSE(m->isVisible());
    m->player_x = 149.0;
    m.tick_at(1010.1);
    EXPECT_EQ(m.moves, (std::vector<GroundPoint>{{200.0, 100.0}}));
}

TEST(TacticalMapRoute, TheDestinationWatchClearsWithin3_8Metres) {
    RouteMap m;
    m->set_destination_point({103.9, 100.0});
    m.tick_at(1000.1);
    EXPECT_TRUE(m->destination_point());
    m->set_destination_point({103.8, 100.0});
    m.tick_at(1000.2);
    EXPECT_FALSE(m->destination_point());
}

// The stuck recovery never searches inside the tick: the side step goes
// out at once and the tail arrives later, only for its own route.
TEST(TacticalMapRoute, TheRecoveryTailIsPlannedOffTheTick) {
    RouteMap m;
    m->set_waypoints({{200.0, 100.0}});
    m->set_destination_point({200.0, 100.0});
    m.nav->path_result = {{110.0, 110.0}, {200.0, 100.0}};
    m.tick_at(1001.601);
    m.tick_at(1003.202);  // recovery: side step sent
    ASSERT_EQ(m.nav->path_requests.size(), 1u);
    ASSERT_EQ(m->waypoints().size(), 2u);
    EXPECT_EQ(m->waypoints()[1], (GroundPoint{200.0, 100.0}));  // the provisional tail
    const GroundPoint side = m->waypoints().front();
    EXPECT_EQ(m.moves.back(), side);
    m.nav->paths_released = true;
    ASSERT_TRUE(wait_until([&] { return m->waypoints().size() == 3; }, 3000));
    EXPECT_EQ(m->waypoints(), (std::vector<GroundPoint>{side, {110.0, 110.0}, {200.0, 100.0}}));

    // A tail for a route that was replaced meanwhile is dropped.
    RouteMap n;
    n->set_waypoints({{200.0, 100.0}});
    n.nav->path_result = {{1.0, 1.0}};
    n.tick_at(1001.601);
    n.tick_at(1003.202);
    ASSERT_EQ(n.nav->path_requests.size(), 1u);
    n->set_waypoints({{300.0, 300.0}});
    n.nav->paths_released = true;
    QTest::qWait(60);
    EXPECT_EQ(n->waypoints(), (std::vector<GroundPoint>{{300.0, 300.0}}));
}

}  // namespace
}  // namespace orvex::test
