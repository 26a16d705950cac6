// Waypoints from a search (reconstruction, smoothing, subdivision) and
// path finding: straight routes by length, ends inside blockers, the
// clearance at 800 m, ground without data, and the two attempts with their
// escapes; teleport presets and the smart-route decision table.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "core/nav/nav_view.h"
#include "core/text.h"
#include "tests/core/nav/nav_store_fixture.h"

namespace orvex {
namespace {

using datagen::box;
using test::StoreFixture;

const double NaN = std::numeric_limits<double>::quiet_NaN();

using Store = test::OwnedStore;
// Zones of blockers only (flat ground), the first current.
Store zones(const std::vector<std::pair<QString, std::vector<datagen::BlockerRecord>>>& z) {
    std::vector<test::ZoneSpec> specs;
    for (const auto& [key, blockers] : z) specs.push_back({key, blockers});
    return test::store_of(specs);
}
Store hotan(std::vector<datagen::BlockerRecord> b) { return test::hotan_store(std::move(b)); }

// A closed rectangular yard of walls 0.5 m thick around [x0, x1] x [z0, z1].
std::vector<datagen::BlockerRecord> yard(double x0, double z0, double x1, double z1) {
    const float cx = float((x0 + x1) / 2), cz = float((z0 + z1) / 2);
    const float hx = float((x1 - x0) / 2 + 0.5), hz = float((z1 - z0) / 2 + 0.5);
    return {box(cx, float(z1 + 0.25), hx, 0.25f), box(cx, float(z0 - 0.25), hx, 0.25f),
            box(float(x0 - 0.25), cz, 0.25f, hz), box(float(x1 + 0.25), cz, 0.25f, hz)};
}
std::vector<datagen::BlockerRecord> operator+(std::vector<datagen::BlockerRecord> a,
                                              const std::vector<datagen::BlockerRecord>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

NavPoint rounded(NavPoint p) { return {text::round2(p.first), text::round2(p.second)}; }

// ---- Reconstruction, smoothing, subdivision --------------------------------------------------

TEST(NavWaypoints, WorkedOutputs) {
    StoreFixture none;
    const auto open = none.store();
    // 100 m in the open: one sight line, then 42 m pieces.
    EXPECT_EQ(open->_run_astar({0, 0}, {100, 0}, 100, 0.7).path, (NavRoute{{33.33, 0.0}, {66.67, 0.0}, {100.0, 0.0}}));
    NavView v = open->pin();
    // A single raw point (the start, no exact end): nothing.
    EXPECT_TRUE(v.reconstruct_and_smooth({0, 0, 0, 0.7, {}}, std::nullopt).empty());
    EXPECT_EQ(v.reconstruct_and_smooth({0, 0, 0, 0.7, {}}, NavPoint{0.004, 0.125}), (NavRoute{{0.0, 0.12}}));
    // A straight corridor of 200 raw points: anchors at raw points 85, 170, 199.
    AstarChain chain{0, 0, 0, 0.7, {}};
    for (int i = 1; i < 200; ++i) chain.nodes.push_back({1.8 * i, 0.0});
    NavRoute expected = ZuvNavMesh::_subdivide_path({{0, 0}, chain.nodes[84], chain.nodes[169], chain.nodes[198]}, 42.0);
    expected.erase(expected.begin());
    EXPECT_EQ(v.reconstruct_and_smooth(chain, std::nullopt), expected);
    // No sight line beyond the next raw point: every raw point is a waypoint.
    const Store s = hotan({datagen::circle(2, 0, 0.2f), datagen::circle(4, 2, 0.2f), datagen::circle(6, 0, 0.2f)});
    NavView w = s->pin();
    const AstarChain zigzag{0, 0, 0, 0.7, {{2, 2}, {4, 0}, {6, 2}, {8, 0}}};
    EXPECT_EQ(w.reconstruct_and_smooth(zigzag, std::nullopt), (NavRoute{{2, 2}, {4, 0}, {6, 2}, {8, 0}}));
}

TEST(NavWaypoints, Subdivision) {
    const struct {
        NavRoute in;
        double max_seg;
        NavRoute out;
    } cases[] = {
        {{}, 18, {}},
        {{{1.234, 5.678}}, 18, {{1.234, 5.678}}},  // the first point as given
        {{{0, 0}, {40, 0}}, 18, {{0, 0}, {13.33, 0}, {26.67, 0}, {40, 0}}},
        {{{0, 0}, {18, 0}}, 18, {{0, 0}, {18, 0}}},  // exactly max_seg: not split
        {{{0.005, 0}, {10.125, 0}}, 18, {{0.005, 0}, {10.12, 0}}},  // halves to even
        // Interpolation starts from the rounded previous point.
        {{{0, 0}, {10.126, 0}, {50, 0}}, 18, {{0, 0}, {10.13, 0}, {23.42, 0}, {36.71, 0}, {50, 0}}},
        {{{0, 0}, {100, 0}}, 42, {{0, 0}, {33.33, 0}, {66.67, 0}, {100, 0}}},
    };
    for (const auto& c : cases) EXPECT_EQ(ZuvNavMesh::_subdivide_path(c.in, c.max_seg), c.out) << test::route_text(c.in);
    EXPECT_THROW(ZuvNavMesh::_subdivide_path({{0, 0}, {1, 0}}, 0.0), std::invalid_argument);
    EXPECT_THROW(ZuvNavMesh::_subdivide_path({{0, 0}, {1e300, 0}}, 1e-10), std::invalid_argument);
    // A point that is not finite is not cut (and stays as it is).
    EXPECT_EQ(ZuvNavMesh::_subdivide_path({{0, 0}, {NaN, 0}}, 18).size(), 2u);
}

// ---- Path finding ----------------------------------------------------------------------------------

TEST(NavFindPath, StraightRoutesByLength) {
    // Under 1 m: the end alone, even inside a blocker.
    const Store s = hotan({box(0.4f, 0.3f, 0.2f, 0.2f)});
    EXPECT_EQ(s->find_path({0, 0}, {0.4, 0.3}), (NavRoute{{0.4, 0.3}}));
    EXPECT_EQ(s->find_path({0, 0}, {0.999, 0.001}), (NavRoute{{1.0, 0.0}}));
    StoreFixture none;
    const auto open = none.store();
    const struct {
        NavPoint end;
        NavRoute route;
    } cases[] = {
        {{-6, -8}, {{-6, -8}}},  // 10 m
        {{50, 0}, {{16.67, 0}, {33.33, 0}, {50, 0}}},
        {{0, -18}, {{0, -18}}},  // exactly 18 m: no intermediate point
        {{0, -36}, {{0, -18}, {0, -36}}},
    };
    for (const auto& c : cases) EXPECT_EQ(open->find_path({0, 0}, c.end), c.route) << c.end.first << "," << c.end.second;
}

TEST(NavFindPath, AnEndInsideABlockerMovesToTheNearestFreePoint) {
    const Store s = hotan({box(30, 0, 2, 2)});
    ASSERT_TRUE(s->is_blocked(30, 0));
    const NavRoute r = s->find_path({0, 0}, {30, 0});
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back(), rounded(s->find_nearest_free(30, 0, 0.0, 0.7)));
    EXPECT_NE(r.back(), (NavPoint{30.0, 0.0}));
}

TEST(NavFindPath, TheClearanceWidensUpTo800Metres) {
    // A wall across the way with a gap 1.2 m wide: the search passes it with
    // 0.55 m of clearance, not with 0.7 m (sight lines keep 0.7 m in both).
    const Store s = hotan({box(400, 50.6f, 0.5f, 50), box(400, -50.6f, 0.5f, 50)});
    const NavRoute near = s->find_path({0, 0}, {800, 0});
    ASSERT_FALSE(near.empty());
    EXPECT_TRUE(std::any_of(near.begin(), near.end(), [](const NavPoint& p) { return std::abs(p.second) > 50; }));
    const NavRoute far = s->find_path({0, 0}, {800.01, 0});
    ASSERT_FALSE(far.empty());
    EXPECT_TRUE(std::all_of(far.begin(), far.end(), [](const NavPoint& p) { return std::abs(p.second) < 1.0; }))
        << test::route_text(far);
    EXPECT_EQ(far.back(), (NavPoint{800.01, 0.0}));
}

TEST(NavFindPath, GroundWithoutDataAndRefusedPoints) {
    StoreFixture none;
    const auto s = none.store();
    const NavRoute r = s->find_path({0, 0}, {100, 100});
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r.back(), (NavPoint{100.0, 100.0}));
    for (std::size_t i = 1; i < r.size(); ++i)
        EXPECT_LE(std::hypot(r[i].first - r[i - 1].first, r[i].second - r[i - 1].second), 18.0 + 0.01);
    EXPECT_TRUE(s->find_path({NaN, 0}, {10, 10}).empty());
    EXPECT_TRUE(s->find_path({0, 0}, {0, std::numeric_limits<double>::infinity()}).empty());
    EXPECT_TRUE(s->find_path({0, 0}, {1e6 + 1, 0}).empty());
    EXPECT_EQ(s->find_path({0, 0}, {1e6, 0}).back(), (NavPoint{1e6, 0.0}));
}

// A yard 30 m along x, 6 m wide, whose inside points are open (runs along
// it) but closed in by walls.
std::vector<datagen::BlockerRecord> long_yard(double z0) { return yard(0, z0, 30, z0 + 6); }
// A square arena that bounds the searches.
std::vector<datagen::BlockerRecord> arena(double x0, double z0, double x1, double z1) { return yard(x0, z0, x1, z1); }

TEST(NavFindPath, TwoAttempts) {
    NavSearchStats st;
    // Few nodes closed: the start is shut in; it moves out (facing the end,
    // 0.6 m clearance) and the second attempt walks straight from there.
    Store s = hotan(long_yard(0));
    EXPECT_EQ(s->find_path({5, 3}, {5, 40}, std::nullopt, &st), (NavRoute{{5.0, 24.5}, {5.0, 40.0}}));
    EXPECT_EQ(st.searches, 1);
    EXPECT_LT(st.closed, 350);
    // Many nodes closed and no partial route (the end is near): the end
    // moves out, facing the start.
    s = hotan(long_yard(0) + arena(-20, -30, 50, 20));
    st = {};
    EXPECT_EQ(s->find_path({5, -10}, {5, 3}, std::nullopt, &st), (NavRoute{{5.0, -3.0}}));
    EXPECT_EQ(st.searches, 1);
    EXPECT_GE(st.closed, 350);
    // Many nodes closed with a partial route: that route, no second attempt.
    s = hotan(long_yard(0) + arena(-20, -70, 50, 20));
    st = {};
    const NavRoute partial = s->find_path({5, -60}, {5, 3}, std::nullopt, &st);
    EXPECT_EQ(st.searches, 1);
    EXPECT_GE(st.closed, 350);
    ASSERT_FALSE(partial.empty());
    EXPECT_LT(partial.back().second, -0.7);  // short of the yard's south wall
    EXPECT_GT(partial.back().second, -20.0);
    // Both attempts fail without partial routes: nothing.
    s = hotan(long_yard(0) + long_yard(15) + arena(-20, -20, 50, 40));
    st = {};
    EXPECT_TRUE(s->find_path({5, 3}, {5, 18}, std::nullopt, &st).empty());
    EXPECT_EQ(st.searches, 2);
}

// ---- Teleport presets and smart routes -----------------------------------------------------------

const nav::TeleportPreset& preset(std::string_view id) { return *nav::find_teleport_preset(id); }

TEST(NavPresets, NearestPreset) {
    StoreFixture none;
    const auto s = none.store();
    const auto near_of = [&](double x, double z, const char* filter) {
        return s->find_nearest_teleport_preset(x, z, QString::fromUtf8(filter))->id;
    };
    EXPECT_EQ(near_of(9700, 1600, ""), "jangan");
    EXPECT_EQ(near_of(10100, 900, ""), "southern_plains");
    EXPECT_EQ(near_of(10100, 900, "khotan"), "grassland_road");    // an alias of the filter
    EXPECT_EQ(near_of(-1800, 3400, ""), "niya_ruins");
    EXPECT_EQ(near_of(9700, 1600, "zealot_hideout"), "jangan");    // no preset there: the nearest of all
    EXPECT_EQ(near_of(0, 0, "Samarkand"), "huns_garrison");
    EXPECT_FALSE(s->find_nearest_teleport_preset(NaN, 0).has_value());
}

TEST(NavSmartRoute, DecisionTable) {
    const auto& sp = preset("southern_plains");
    const auto& jg = preset("jangan");
    const auto& ht = preset("hotan");
    // The start of "no walking route": the centre of a closed yard in Jangan.
    const NavPoint shut{9300, 1200};
    const Store s = zones({{QStringLiteral("jangan"), yard(shut.first - 15, shut.second - 15, shut.first + 15, shut.second + 15)},
                           {QStringLiteral("hotan"), yard(ht.x - 15, ht.z - 15, ht.x + 15, ht.z + 15)}});
    const struct {
        const char* what;
        NavPoint start, end;
        bool allow;
        bool teleport;
        const char* preset;
        bool has_path;  // a path that ends at the target
    } cases[] = {
        {"another zone", {jg.x + 10, jg.z}, {500, 500}, true, true, "hotan", true},
        {"500 m, same zone", {jg.x, jg.z + 30}, {jg.x + 500, jg.z + 30}, true, false, "", true},
        {"1000 m, preset 100 m from the target and 900 m from the start", {sp.x - 900, sp.z}, {sp.x + 100, sp.z},
         true, true, "southern_plains", true},
        {"1000 m, preset 150 m from the start", {sp.x + 150, sp.z}, {sp.x + 150, sp.z - 1000}, true, false, "", true},
        {"1000 m, preset 700 m from the target", {jg.x + 1700, jg.z}, {jg.x + 700, jg.z}, true, false, "", true},
        {"no walking route", shut, {shut.first + 1000, shut.second}, true, true, "southern_plains", true},
        {"no walking route, no teleports", shut, {shut.first + 1000, shut.second}, false, false, "", false},
        {"another zone, not allowed", {jg.x + 10, jg.z}, {500, 500}, false, false, "", true},
    };
    for (const auto& c : cases) {
        const SmartRoute r = s->plan_smart_route(c.start, c.end, std::nullopt, c.allow);
        EXPECT_EQ(r.use_teleport, c.teleport) << c.what;
        EXPECT_EQ(r.preset.has_value(), c.teleport) << c.what;
        if (r.preset) {
            EXPECT_EQ(r.preset->id, c.preset) << c.what;
            EXPECT_EQ(r.walk_start, (NavPoint{r.preset->x, r.preset->z})) << c.what;
        } else {
            EXPECT_EQ(r.walk_start, c.start) << c.what;
        }
        if (c.has_path) {
            ASSERT_FALSE(r.path.empty()) << c.what;
            EXPECT_EQ(r.path.back(), rounded(c.end)) << c.what;
        } else {
            EXPECT_TRUE(r.path.empty()) << c.what;
        }
    }
}

TEST(NavSmartRoute, ArrivalNearThePresetAndNoRouteFromIt) {
    const auto& ht = preset("hotan");
    // A blocker between the preset and a target 5 m (and exactly 6 m) away:
    // the target alone, no search.
    Store s = hotan({box(float(ht.x + 3), float(ht.z), 0.5f, 3)});
    for (const double d : {5.0, 6.0}) {
        const SmartRoute r = s->plan_smart_route({9653.25, 1609.8}, {ht.x + d, ht.z});
        ASSERT_TRUE(r.use_teleport);
        EXPECT_EQ(r.path, (NavRoute{rounded({ht.x + d, ht.z})})) << d;
    }
    EXPECT_GT(s->plan_smart_route({9653.25, 1609.8}, {ht.x + 6.01, ht.z}).path.size(), 1u);  // searched around
    // The preset shut in a yard: no route from it, the target alone.
    s = hotan(yard(ht.x - 15, ht.z - 15, ht.x + 15, ht.z + 15));
    const SmartRoute r = s->plan_smart_route({9653.25, 1609.8}, {ht.x + 60, ht.z});
    ASSERT_TRUE(r.use_teleport);
    EXPECT_EQ(r.preset->id, "hotan");
    EXPECT_EQ(r.path, (NavRoute{rounded({ht.x + 60, ht.z})}));
    // Refused points: no teleport, no path.
    const SmartRoute bad = s->plan_smart_route({NaN, 0}, {ht.x, ht.z});
    EXPECT_FALSE(bad.use_teleport);
    EXPECT_FALSE(bad.preset);
    EXPECT_TRUE(bad.path.empty());
}

}  // namespace
}  // namespace orvex
