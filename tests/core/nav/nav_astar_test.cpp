// The grid search: its tiers with their cell sizes and height limits, the
// 3 x 3 goal block, half-even goal cells, the time budget under a fake
// clock, skipped pops as passes, the order of equal entries, the partial
// route's 20 m of progress, and corner cells judged per step; and the
// same routes and closed counts as a plain reference search.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <random>

#include "core/nav/nav_view.h"
#include "tests/core/nav/nav_reference_search.h"
#include "tests/core/nav/nav_store_fixture.h"

namespace orvex {
namespace {

using datagen::box;
using datagen::circle;
using test::captured;

using Store = test::OwnedStore;
using test::hotan_store;

// A flat quad at height y as one surface record.
datagen::SurfaceMesh quad(float x0, float z0, float x1, float z1, float y) { return datagen::flat_quad(x0, z0, x1, z1, y); }

// A corridor one node wide along +x from (2, 0): side walls with faces at
// z = +-1.2, closed at both ends; from x = 30 on its floor is a terrace at
// `h` (reached from the ground, as the terrain under its far end is that
// high too).
Store corridor(float h) {
    const auto ground = [h](double x, double) { return x >= 100.0 ? double(h) : 0.0; };
    return hotan_store({box(58, 1.7f, 60, 0.5f), box(58, -1.7f, 60, 0.5f), box(0.25f, 0, 0.75f, 2.5f), box(115.5f, 0, 0.5f, 2.5f)},
                 {quad(30, -1, 112, 1, h)}, datagen::make_height_grid(-64, -64, 4, 48, 32, ground));
}

TEST(NavAstar, TiersAndTheirHeightLimits) {
    const struct {
        double dist_total;
        float h;
        bool found;
        double stop_x;  // the last node before the terrace when refused
    } cases[] = {
        {500.0, 2.6f, true, 0},        {500.0, 2.62f, false, 29.0},    // 1.8 m cells, 2.61 m
        {500.01, 2.62f, true, 0},      {500.01, 3.49f, false, 28.4},   // 2.4 m cells, 3.48 m
        {1600.0, 3.47f, true, 0},      {1600.0, 3.49f, false, 28.4},
        {1600.01, 3.49f, true, 0},     {1600.01, 5.2f, true, 0},       // 3.6 m cells, 5.22 m
        {1600.01, 5.23f, false, 27.2},
    };
    for (const auto& c : cases) {
        const Store s = corridor(c.h);
        ASSERT_EQ(s->sample_floor_y(50, 0), double(c.h));
        const AstarResult r = s->_run_astar({2, 0}, {50, 0}, c.dist_total, 0.7);
        EXPECT_EQ(!r.path.empty(), c.found) << c.dist_total << " " << c.h;
        if (c.found) {
            EXPECT_EQ(r.path.back(), (NavPoint{50.0, 0.0}));
            EXPECT_TRUE(r.partial.empty());
        } else {
            // The partial route ends on the node nearest the goal: a whole
            // number of cells of the tier from the start.
            EXPECT_EQ(r.partial, (NavRoute{{c.stop_x, 0.0}})) << c.dist_total << " " << test::route_text(r.partial);
        }
    }
}

TEST(NavAstar, GoalBlockAndHalfEvenGoalCells) {
    test::StoreFixture none;
    const auto open = none.store();
    // The goal's cell next to the start: the first pop ends the search.
    AstarResult r = open->_run_astar({0, 0}, {1, -1}, 1.4, 0.7);
    EXPECT_EQ(r.path, (NavRoute{{1.0, -1.0}}));
    EXPECT_EQ(r.closed, 0);
    // Goal cells round halves to even: 2.5 cells -> 2, 3.5 -> 4, -2.5 -> -2,
    // seen in how many nodes close before a neighbour of the goal cell pops.
    const struct {
        double x;
        std::int64_t closed;
    } cells[] = {{4.5, 1}, {6.3, 3}, {-4.5, 1}, {4.6, 2}};
    ASSERT_EQ(4.5 / 1.8, 2.5);
    ASSERT_EQ(6.3 / 1.8, 3.5);
    for (const auto& c : cells)
        EXPECT_EQ(open->_run_astar({0, 0}, {c.x, 0}, std::abs(c.x), 0.7).closed, c.closed) << c.x;
    // A blocked goal: a node next to its cell ends the search; the route
    // still ends at the exact end.
    const Store s = hotan_store({circle(30, 0, 0.3f)});
    ASSERT_TRUE(s->is_blocked(30.6, 0, std::nullopt, 0.7));   // the goal's cell
    ASSERT_FALSE(s->is_blocked(28.8, 0, std::nullopt, 0.7));  // the one before it
    r = s->_run_astar({0, 0}, {30, 0}, 30, 0.7);
    ASSERT_FALSE(r.path.empty());
    EXPECT_EQ(r.path.back(), (NavPoint{30.0, 0.0}));
    EXPECT_EQ(r.path.size(), 2u);  // in sight of the node before it, not of the end
}

// A monotonic clock that moves 1 ms at every reading.
struct FakeClock {
    std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
    NavTuning tuning(double astar_budget) const {
        NavTuning t = NavTuning::unbounded();
        t.astar_budget_s = astar_budget;
        t.clock = [r = reads] { return 0.001 * double(++*r); };
        return t;
    }
};

TEST(NavAstar, TheBudgetIsReadEvery128Passes) {
    FakeClock clock;
    test::StoreFixture none;
    auto s = none.store(clock.tuning(0.0));
    NavSearchStats st;
    AstarResult r = s->_run_astar({0, 0}, {400, 0}, 400, 0.7, std::nullopt, &st);
    EXPECT_TRUE(r.path.empty());
    EXPECT_EQ(st.passes, 128);   // stopped at the first reading after the start
    EXPECT_EQ(r.closed, 127);
    EXPECT_EQ(*clock.reads, 2);
    ASSERT_FALSE(r.partial.empty());  // 228.6 m of progress
    EXPECT_EQ(r.partial.back(), (NavPoint{228.6, 0.0}));
    // Within 127 passes the clock is read at the start only.
    *clock.reads = 0;
    r = s->_run_astar({0, 0}, {100, 0}, 100, 0.7);
    EXPECT_FALSE(r.path.empty());
    EXPECT_EQ(*clock.reads, 1);
    // Without a budget the long trip ends at its goal; the clock is read
    // every 128 passes.
    s->set_tuning(clock.tuning(std::numeric_limits<double>::infinity()));
    *clock.reads = 0;
    st = {};
    r = s->_run_astar({0, 0}, {400, 0}, 400, 0.7, std::nullopt, &st);
    // Anchors 85 raw points apart (153 m and 306 m), then 42 m pieces.
    EXPECT_EQ(r.path, (NavRoute{{38.25, 0.0}, {76.5, 0.0}, {114.75, 0.0}, {153.0, 0.0}, {191.25, 0.0},
                                {229.5, 0.0}, {267.75, 0.0}, {306.0, 0.0}, {337.33, 0.0}, {368.67, 0.0},
                                {400.0, 0.0}}));
    EXPECT_EQ(*clock.reads, 1 + st.passes / 128);
    // A requested stop ends the search at the same readings.
    std::stop_source stop;
    stop.request_stop();
    NavView v = s->pin(stop.get_token());
    st = {};
    v.astar({0, 0}, {400, 0}, 400, 0.7, std::numeric_limits<double>::infinity(), &st);
    EXPECT_EQ(st.passes, 128);
}

// A concave trap in front of the start makes nodes improve after they were
// pushed, so stale entries pop (and count as passes).
Store trap() { return hotan_store({box(16, 0, 0.5f, 12), box(8, 12, 8, 0.5f), box(8, -12, 8, 0.5f)}); }

TEST(NavAstar, SkippedPopsCountAsPasses) {
    NavSearchStats full;
    ASSERT_FALSE(trap()->_run_astar({2, 0}, {80, 0}, 78, 0.7, std::nullopt, &full).path.empty());
    ASSERT_GT(full.skipped, 0);
    EXPECT_EQ(full.passes, full.closed + full.skipped + 1);  // and the pop that met the goal
    FakeClock clock;
    Store s = trap();
    s->set_tuning(clock.tuning(0.0));
    NavSearchStats cut;
    s->_run_astar({2, 0}, {80, 0}, 78, 0.7, std::nullopt, &cut);
    ASSERT_EQ(cut.passes, 128);
    EXPECT_GT(cut.skipped, 0);
    EXPECT_EQ(cut.closed + cut.skipped, 127);
}

TEST(NavAstar, EqualEntriesPopBySmallerGThenGxThenGz) {
    // A wall straight across the way, symmetric about the line: mirrored
    // nodes have equal f and g, the smaller gz (then gx) goes first, and the
    // route passes on that side.
    Store s = hotan_store({box(15, 0, 0.5f, 8)});
    AstarResult r = s->_run_astar({0, 0}, {30, 0}, 30, 0.7);
    ASSERT_GE(r.path.size(), 2u);
    EXPECT_LT(r.path.front().second, -7.0) << test::route_text(r.path);
    s = hotan_store({box(0, 15, 8, 0.5f)});
    r = s->_run_astar({0, 0}, {0, 30}, 30, 0.7);
    ASSERT_GE(r.path.size(), 2u);
    EXPECT_LT(r.path.front().first, -7.0) << test::route_text(r.path);
}

// A dead-end corridor of nodes (0..12, 0) from the origin.
Store dead_end() {
    return hotan_store({box(10.85f, 1.7f, 12.85f, 0.5f), box(10.85f, -1.7f, 12.85f, 0.5f), box(-1.5f, 0, 0.5f, 2.5f),
                  box(23.2f, 0, 0.5f, 2.5f)});
}

TEST(NavAstar, APartialRouteNeedsTwentyMetresOfProgress) {
    const Store s = dead_end();
    // Goal cells (35, 12) and (36, 12): node 12 brings 19.90 m and 20.006 m.
    AstarResult r = s->_run_astar({0, 0}, {35 * 1.8, 12 * 1.8}, 100, 0.7);
    EXPECT_TRUE(r.path.empty());
    EXPECT_TRUE(r.partial.empty());
    EXPECT_EQ(r.closed, 13);
    r = s->_run_astar({0, 0}, {36 * 1.8, 12 * 1.8}, 100, 0.7);
    EXPECT_TRUE(r.path.empty());
    EXPECT_EQ(r.partial, (NavRoute{{21.6, 0.0}}));
}

// Ramp, walkway, an L corner and a platform 6 m above the ground, one
// mesh: the walkway's corner cell lies diagonally between two ground nodes
// that the search expands first.
struct TerraceMesh {
    datagen::SurfaceMesh m;
    std::map<std::array<float, 3>, int> ids;
    int v(float x, float y, float z) {
        const std::array<float, 3> k{x, y, z};
        auto [it, fresh] = ids.try_emplace(k, int(m.verts.size()));
        if (fresh) m.verts.push_back(k);
        return it->second;
    }
    void quad(float x0, float z0, float x1, float z1, float y0, float y1) {
        const int a = v(x0, y0, z0), b = v(x1, y1, z0), c = v(x1, y1, z1), d = v(x0, y0, z1);
        m.tris.push_back({a, b, c});
        m.tris.push_back({a, c, d});
    }
};

Store l_walkway() {
    TerraceMesh t;
    for (int i = 0; i < 5; ++i)  // the ramp, 1.2 m up per 4 m
        t.quad(4.0f * float(i), 8.2f, 4.0f * float(i + 1), 9.8f, float(1.2 * i), float(1.2 * (i + 1)));
    t.quad(20, 8.2f, 27.8f, 9.8f, 6, 6);      // walkway east
    t.quad(26.2f, 9.8f, 27.8f, 20.2f, 6, 6);  // walkway north, from the corner
    t.quad(20.2f, 20.2f, 26.2f, 35.8f, 6, 6);  // platform
    t.quad(26.2f, 20.2f, 27.8f, 35.8f, 6, 6);
    t.quad(27.8f, 20.2f, 35.8f, 35.8f, 6, 6);
    return hotan_store({box(19, -12, 32, 0.5f), box(19, 50, 32, 0.5f), box(-12, 19, 0.5f, 32), box(50, 19, 0.5f, 32)}, {t.m});
}

TEST(NavAstar, ACornerOutOfReachIsRefusedOnlyForThatStep) {
    const Store s = l_walkway();
    ASSERT_EQ(s->sample_floor_y(27.0, 9.0), 6.0);   // the corner node (15, 5)
    ASSERT_EQ(s->sample_floor_y(28.8, 9.0), 0.0);   // ground east of it
    ASSERT_EQ(s->sample_floor_y(27.0, 7.2), 0.0);   // and south of it
    ASSERT_EQ(s->sample_floor_y(28.8, 28.8), 6.0);  // the goal on the platform
    const AstarResult r = s->_run_astar({0, 0}, {28.8, 28.8}, 40.7, 0.7);
    ASSERT_FALSE(r.path.empty());
    EXPECT_EQ(r.path.back(), (NavPoint{28.8, 28.8}));
    // Under the rule that caches the height refusal, the corner poisoned from
    // the ground stays refused from the walkway: no route.
    const AstarResult poisoned = test::ReferenceSearch(*s.store, true).run_astar({0, 0}, {28.8, 28.8}, 40.7, 0.7);
    EXPECT_TRUE(poisoned.path.empty());
    // The plain search with the rule as built agrees with the store.
    const AstarResult ref = test::ReferenceSearch(*s.store).run_astar({0, 0}, {28.8, 28.8}, 40.7, 0.7);
    EXPECT_EQ(ref.path, r.path);
    EXPECT_EQ(ref.closed, r.closed);
}

// ---- The store against the reference search ---------------------------------------------------

TEST(NavAstarReference, SameRoutesAndClosedCountsInTheDemoZones) {
    test::StoreFixture f;
    f.demo();
    const auto s = f.store();
    captured([&] {
        s->load_zone(QStringLiteral("jangan"));
        s->ensure_zone(QStringLiteral("donwhang"));
    });
    const test::ReferenceSearch ref(*s);
    std::mt19937_64 rng(1609);
    std::uniform_real_distribution<double> ux(9300, 10040), uz(1200, 1980);
    int trips = 0, searched = 0;
    for (int tries = 0; trips < 14 && tries < 400; ++tries) {
        const NavPoint a{ux(rng), uz(rng)}, b{ux(rng), uz(rng)};
        if (s->is_blocked(a.first, a.second) || s->is_blocked(b.first, b.second)) continue;
        const double d = std::hypot(b.first - a.first, b.second - a.second);
        if (d < 40 || d > 520) continue;
        ++trips;
        const double pad = d <= 800 ? 0.7 : 0.55;
        const AstarResult mine = s->_run_astar(a, b, d, pad);
        const AstarResult theirs = ref.run_astar(a, b, d, pad);
        EXPECT_EQ(mine.closed, theirs.closed) << trips;
        EXPECT_EQ(mine.path, theirs.path) << trips;
        EXPECT_EQ(mine.partial, theirs.partial) << trips;
        searched += mine.closed > 0;
        EXPECT_EQ(s->find_path(a, b), ref.find_path(a, b)) << trips;
    }
    EXPECT_EQ(trips, 14);
    EXPECT_GE(searched, 10);  // the trips go round walls, not only in sight
    // Across the town wall to the training field beyond the river.
    const NavPoint from{9653.25, 1628.0}, to{10015.0, 1610.0};
    EXPECT_EQ(s->find_path(from, to), ref.find_path(from, to));
}

}  // namespace
}  // namespace orvex
