// The store's sector drawing data and forwarded point queries, and the
// obstacle queries: open points, the order of the nearest-free search,
// sight-line sampling and height steps, the order of escapes, and the
// blocker outlines of a rectangle.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "core/nav/nav_view.h"
#include "tests/core/nav/nav_store_fixture.h"

namespace orvex {
namespace {

using datagen::box;
using datagen::circle;
using test::captured;
using test::StoreFixture;

constexpr double PI = std::numbers::pi;
const double NaN = std::numeric_limits<double>::quiet_NaN();

datagen::NavFile nav_of(std::vector<datagen::BlockerRecord> b) {
    datagen::NavFile f;
    f.blockers = std::move(b);
    return f;
}

test::OwnedStore hotan_with(std::vector<datagen::BlockerRecord> b) { return test::hotan_store(std::move(b)); }

// ---- Sector data and forwarded queries -------------------------------------------------------

// A pond (deep water over ground 5 m down) gives a zone shore lines.
StoreFixture& pond_zone(StoreFixture& f, const QString& key, double x0, double z0,
                        std::vector<datagen::BlockerRecord> b) {
    const auto ground = [=](double x, double z) {
        return x >= x0 + 40 && x <= x0 + 90 && z >= z0 + 40 && z <= z0 + 90 ? -5.0 : 0.0;
    };
    return f.zone(key, datagen::make_height_grid(std::int32_t(x0), std::int32_t(z0), 4, 72, 72, ground),
                  nav_of(std::move(b)), {{x0 + 40, z0 + 40, x0 + 90, z0 + 90, 0.0}});
}

TEST(NavSectorData, OwnZoneNeighbourAndNone) {
    // Sector (155, 95) lies in the ranges of both "jangan" and "donwhang".
    const nav::SectorKey sk{155, 95};
    const double x0 = (sk.gx - 135) * 288.0, z0 = (sk.gz - 92) * 288.0;
    StoreFixture f;
    pond_zone(f, QStringLiteral("donwhang"), x0, z0, {box(float(x0 + 400), float(z0 + 50), 2, 2)});  // next sector
    f.zone(QStringLiteral("jangan"), std::nullopt, nav_of({box(float(x0 + 150), float(z0 + 150), 3, 1)}));
    const auto s = f.store();
    captured([&] { s->load_zone(QStringLiteral("donwhang")); });
    const auto own = s->ensure_zone(QStringLiteral("donwhang"));
    ASSERT_FALSE(own->_sector_shores.at(sk).empty());
    // jangan is not loaded: donwhang's lists (no blockers, its shores), and
    // jangan stays unloaded.
    std::string out = captured([&] {
        const SectorDrawData d = s->get_sector_data(sk.gx, sk.gz);
        EXPECT_TRUE(d.blockers.empty());
        EXPECT_EQ(d.shores, own->_sector_shores.at(sk));
        EXPECT_TRUE(d.water_cells.empty());
    });
    EXPECT_EQ(out, "");
    // With jangan loaded, all three lists come from jangan.
    captured([&] { s->ensure_zone(QStringLiteral("jangan")); });
    const SectorDrawData d = s->get_sector_data(sk.gx, sk.gz);
    ASSERT_EQ(d.blockers.size(), 1u);
    EXPECT_DOUBLE_EQ(d.blockers[0].x, x0 + 150);
    EXPECT_EQ(d.blockers[0].min_y, -1e9);
    EXPECT_EQ(d.blockers[0].max_y, 1e9);
    EXPECT_TRUE(d.shores.empty());  // the own zone's shores are dropped
    // A sector where the own zone has blockers: its own lists.
    const SectorDrawData next = s->get_sector_data(sk.gx + 1, sk.gz);
    ASSERT_EQ(next.blockers.size(), 1u);
    EXPECT_DOUBLE_EQ(next.blockers[0].x, x0 + 400);
    // A sector of a zone without a folder: nothing.
    const SectorDrawData none = s->get_sector_data(100, 100);
    EXPECT_TRUE(none.blockers.empty() && none.shores.empty() && none.water_cells.empty());
}

TEST(NavSectorData, OwnBlockersWinOverANeighboursAndBlockersNeverLoad) {
    const double x0 = 20 * 288.0, z0 = 3 * 288.0;  // sector (155, 95)
    StoreFixture f;
    f.zone(QStringLiteral("donwhang"), std::nullopt, nav_of({box(float(x0 + 10), float(z0 + 10), 1, 1)}));
    f.zone(QStringLiteral("jangan"), std::nullopt,
           nav_of({box(float(x0 + 20), float(z0 + 20), 1, 1), box(float(x0 + 30), float(z0 + 30), 1, 1)}));
    const auto s = f.store();
    // Not loaded: no blockers, and asking loads nothing.
    EXPECT_EQ(captured([&] { EXPECT_TRUE(s->blockers().empty()); }), "");
    captured([&] {
        s->load_zone(QStringLiteral("donwhang"));
        s->ensure_zone(QStringLiteral("jangan"));
    });
    const SectorDrawData d = s->get_sector_data(155, 95);
    ASSERT_EQ(d.blockers.size(), 1u);
    EXPECT_DOUBLE_EQ(d.blockers[0].x, x0 + 10);
    // Every blocker of the current zone, in index order.
    captured([&] { s->load_zone(QStringLiteral("jangan")); });
    const auto all = s->blockers();
    const auto z = s->ensure_zone(QStringLiteral("jangan"));
    ASSERT_EQ(all.size(), 2u);
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].corners, z->get_blocker_obb(std::int64_t(i)).corners);
}

TEST(NavForwardedQueries, AnswersOfTheZoneOfThePoint) {
    StoreFixture f;
    f.zone(QStringLiteral("hotan"),
           datagen::make_height_grid(-64, -64, 4, 32, 32, [](double x, double z) { return 0.05 * x + 0.02 * z; }),
           nav_of({box(10, 10, 2, 2)}));
    const auto s = f.store();
    captured([&] { s->ensure_zone(QStringLiteral("hotan")); });
    const auto z = s->ensure_zone(QStringLiteral("hotan"));
    for (const auto& [x, zz] : {std::pair{3.3, -7.1}, {40.0, 12.5}, {-63.0, 63.9}}) {
        EXPECT_EQ(s->terrain_at(x, zz), z->terrain_at(x, zz));
        EXPECT_EQ(s->sample_floor_y(x, zz, 9.0), z->sample_floor_y(x, zz, 9.0));
    }
    // Defaults: no height, a clearance of 0.55; the height has no effect.
    EXPECT_TRUE(s->is_blocked(12.5, 10));
    EXPECT_FALSE(s->is_blocked(12.5, 10, std::nullopt, 0.45));
    EXPECT_TRUE(s->is_blocked(12.5, 10, 100.0));
    // Refused points answer as without data.
    EXPECT_FALSE(s->is_blocked(NaN, 10));
    EXPECT_EQ(s->sample_floor_y(10, NaN, 1.0), 0.0);
    EXPECT_EQ(s->terrain_at(std::numeric_limits<double>::infinity(), 0), 0.0);
    EXPECT_TRUE(s->_is_point_open(NaN, NaN, std::nullopt, 0.55));
}

// ---- Open points and the nearest free point ---------------------------------------------------

TEST(NavObstacles, OpenPoint) {
    // Blocked 4 m away on +x, but 8 m free on -x: open.
    auto s = hotan_with({box(24.5, 20, 0.5, 0.5)});
    EXPECT_TRUE(s->_is_point_open(20, 20, std::nullopt, 0.55));
    // A blocked probe within 8 m in each axis direction, diagonals clear.
    s = hotan_with({box(24.5, 20, 0.5, 0.5), box(15.5, 20, 0.5, 0.5), box(20, 24.5, 0.5, 0.5), box(20, 15.5, 0.5, 0.5)});
    EXPECT_FALSE(s->_is_point_open(20, 20, std::nullopt, 0.55));
    EXPECT_FALSE(s->is_blocked(20 + 6, 20 + 6));
    // At most 17 tests: the point and 4 x 4 probes.
    NavView v = s->pin();
    v.is_point_open(20, 20, std::nullopt, 0.55);
    EXPECT_EQ(v.probes, 1 + 4 * 2);  // each direction stops at its probe at 4 m
}

TEST(NavObstacles, NearestFreeOrder) {
    // An open point is its own answer.
    auto s = hotan_with({});
    EXPECT_EQ(s->find_nearest_free(20.123, 20.456), (NavPoint{20.123, 20.456}));
    // The only open spot near a blocked point 1 m to its +x side: the first
    // candidate of the first ring.
    s = hotan_with({box(15.4f, 20, 5, 10)});
    ASSERT_TRUE(s->is_blocked(20, 20));
    EXPECT_EQ(s->find_nearest_free(20, 20), (NavPoint{21.0, 20.0}));
    // Of the open candidates of ring 1 the smallest angle from +x toward +z
    // wins: here the one at 90 degrees.
    s = hotan_with({box(20, 20, 0.3f, 0.3f), box(35.6f, 5.45f, 15, 15.45f)});
    ASSERT_TRUE(s->is_blocked(20, 20));
    const double a = 2.0 * PI * 2 / 8;
    EXPECT_EQ(s->find_nearest_free(20, 20), (NavPoint{20 + std::cos(a), 20 + std::sin(a)}));
    EXPECT_TRUE(s->_is_point_open(20 - 1, 20, std::nullopt, 0.55));  // 180 degrees was open too
    // A search radius below 1 m tests only the point.
    EXPECT_EQ(s->find_nearest_free(20, 20, std::nullopt, 0.55, 0.5), (NavPoint{20.0, 20.0}));
    // Nothing open within 36 m: the point itself, after all 4,168 candidates.
    s = hotan_with({box(0, 0, 60, 60)});
    NavView v = s->pin();
    EXPECT_EQ(v.nearest_free(3, 4, std::nullopt, 0.55, 36.0), (NavPoint{3.0, 4.0}));
    EXPECT_EQ(v.probes, 1 + 4168);  // every candidate fails at itself
}

// A character against the south face of a thin wall (z 20.4 to 20.8): the
// nearest free point lies across the wall, the nearest one a straight walk
// reaches on its own side; inside the wall any free point does.
TEST(NavObstacles, NearestFreeInLineStaysOnTheWalkersSide) {
    const auto s = hotan_with({box(20, 20.6f, 10, 0.2f)});
    const NavPoint at{20, 20.35};
    const auto ring1 = [&](int eighth) {
        const double a = 2.0 * PI * eighth / 8;
        return NavPoint{at.first + std::cos(a), at.second + std::sin(a)};
    };
    EXPECT_EQ(s->find_nearest_free(at.first, at.second, std::nullopt, 0.5), ring1(2));  // across
    EXPECT_FALSE(s->walk_line_clear(at, ring1(2)));
    const NavPoint near = s->find_nearest_free_in_line(at.first, at.second, std::nullopt, 0.5);
    EXPECT_EQ(near, ring1(5));
    EXPECT_TRUE(s->walk_line_clear(at, near));
    // An open spot is its own answer; inside the wall the plain rule holds.
    EXPECT_EQ(s->find_nearest_free_in_line(20, 25, std::nullopt, 0.5), (NavPoint{20, 25}));
    EXPECT_EQ(s->find_nearest_free_in_line(20, 20.6, std::nullopt, 0.5), s->find_nearest_free(20, 20.6, std::nullopt, 0.5));
    // Nothing in reach of a straight walk: the spot itself.
    const auto boxed = hotan_with({box(20, 20.6f, 10, 0.2f), box(20, 19.3f, 10, 0.2f)});
    EXPECT_EQ(boxed->find_nearest_free_in_line(20, 20, std::nullopt, 0.5, 3.0), (NavPoint{20, 20}));
}

// ---- Line of sight ------------------------------------------------------------------------------

TEST(NavObstacles, SightLineSampling) {
    auto s = hotan_with({box(5, 0, 2, 2)});
    // Shorter than 0.3 m: clear without a test, even inside a blocker.
    NavView v = s->pin();
    EXPECT_TRUE(v.line_of_sight({5, 0}, {5.29, 0}, std::nullopt, 0.7));
    EXPECT_EQ(v.probes, 0);
    // 0.5 m: 3 samples; 10 m: 40 samples (each a floor and a blocking test).
    StoreFixture none;
    const auto open = none.store();
    NavView w = open->pin();
    EXPECT_TRUE(w.line_of_sight({0, 0}, {0.5, 0}, std::nullopt, 0.7));
    EXPECT_EQ(w.probes, 1 + 3 * 2);
    w.probes = 0;
    EXPECT_TRUE(w.line_of_sight({0, 0}, {6, 8}, std::nullopt, 0.7));
    EXPECT_EQ(w.probes, 1 + 40 * 2);
    // The clearance is at least 0.7 m: a box face 0.6 m from the line.
    s = hotan_with({box(5, 1.6f, 1, 1)});
    EXPECT_FALSE(s->is_blocked(5, 0, std::nullopt, 0.45));
    EXPECT_FALSE(s->_has_line_of_sight({0, 0}, {10, 0}, std::nullopt, 0.45));
    EXPECT_TRUE(s->_has_line_of_sight({0, -0.15}, {10, -0.15}, std::nullopt, 0.45));
    // A walk line takes the clearance as given: along the face and 0.05 m
    // off it, it gets through; into the box it does not.
    EXPECT_TRUE(s->walk_line_clear({0, 0.55}, {10, 0.55}));
    EXPECT_FALSE(s->walk_line_clear({0, 0.55}, {10, 0.55}, std::nullopt, 0.1));
    EXPECT_FALSE(s->walk_line_clear({5, 0}, {5, 2}));
}

TEST(NavObstacles, SightLineHeightSteps) {
    // Ground 0.1 m high and one raised 2 m cell (6..8, 0..2) on the line.
    const auto with_step = [](float y) {
        datagen::SurfaceMesh m;
        m.verts = {{6.2f, y, 0.2f}, {7.8f, y, 0.2f}, {6.2f, y, 1.8f}};
        m.tris = {{0, 1, 2}};
        datagen::NavFile f;
        f.surfaces = {m};
        StoreFixture sf;
        sf.zone(QStringLiteral("hotan"), test::flat_grid(-64, -64, 4, 32, 32, 0.1), f);
        auto s = sf.store();
        captured([&] { s->ensure_zone(QStringLiteral("hotan")); });
        return s;
    };
    auto s = with_step(2.5f);
    ASSERT_EQ(s->sample_floor_y(7, 1) - s->sample_floor_y(1, 1), 2.4);  // exactly the largest step
    EXPECT_TRUE(s->_has_line_of_sight({1, 1}, {11, 1}));               // up and down again
    s = with_step(2.5078125f);
    ASSERT_GT(s->sample_floor_y(7, 1) - s->sample_floor_y(1, 1), 2.4);
    EXPECT_FALSE(s->_has_line_of_sight({1, 1}, {11, 1}));
}

// ---- Escapes ------------------------------------------------------------------------------------

TEST(NavObstacles, EscapeOrder) {
    const NavPoint p{20, 20}, east{40, 20};
    const auto at = [&](double r, double deg) {
        const double a = std::atan2(0.0, 20.0) + deg * PI / 180.0;
        return NavPoint{p.first + std::cos(a) * r, p.second + std::sin(a) * r};
    };
    EXPECT_EQ(hotan_with({})->_escape_enclosure(p, east, std::nullopt, 0.6), at(6, 0));
    const auto p0 = at(6, 0), p20 = at(6, 20);
    auto s = hotan_with({circle(float(p0.first), float(p0.second), 0.5f)});
    EXPECT_EQ(s->_escape_enclosure(p, east, std::nullopt, 0.6), at(6, 20));
    s = hotan_with({circle(float(p0.first), float(p0.second), 0.5f), circle(float(p20.first), float(p20.second), 0.5f)});
    EXPECT_EQ(s->_escape_enclosure(p, east, std::nullopt, 0.6), at(6, -20));
    // A ring at 6 m: every direction at 6 m fails before 9 m is tried.
    std::vector<datagen::BlockerRecord> ring;
    for (int i = 0; i < 72; ++i)
        ring.push_back(circle(float(20 + 6 * std::cos(i * PI / 36)), float(20 + 6 * std::sin(i * PI / 36)), 0.6f));
    s = hotan_with(ring);
    NavView v = s->pin();
    EXPECT_EQ(v.escape_enclosure(p, east, std::nullopt, 0.6), at(9, 0));
    EXPECT_EQ(v.probes, 14 + 5);  // 14 blocked candidates, then the open one and its 8 m run on +x
    // Nothing open: the very pair given.
    s = hotan_with({box(20, 20, 40, 40)});
    const NavPoint q{20.125, 19.5};
    EXPECT_EQ(s->_escape_enclosure(q, east, std::nullopt, 0.6), q);
    // Coinciding points: the base direction is +x.
    EXPECT_EQ(hotan_with({})->_escape_enclosure(p, p, std::nullopt, 0.6), at(6, 0));
}

// ---- Visible obstacles -------------------------------------------------------------------------

TEST(NavObstacles, VisibleObstacles) {
    auto s = hotan_with({box(16, 16, 2, 2), box(40, 5, 1, 1), box(-30, -30, 1, 1), box(1500, 40, 1, 1)});
    const auto z = s->ensure_zone(QStringLiteral("hotan"));
    const auto corners = [&](int i) {
        const auto& c = z->get_blocker_obb(i).corners;
        return std::array<NavPoint, 4>{c[0], c[1], c[2], c[3]};
    };
    // Registered in four cells of the rectangle: listed once, in cell order.
    const auto got = s->get_visible_obstacles(0, 47, 0, 31);
    EXPECT_EQ(got, (std::vector<std::array<NavPoint, 4>>{corners(0), corners(1)}));
    EXPECT_EQ(s->get_visible_obstacles(0, 47, 0, 31, 500.0), got);  // no height filter
    EXPECT_TRUE(s->get_visible_obstacles(47, 0, 0, 31).empty());
    // A rectangle far larger than the zone's cells: the same column order.
    auto expected = s->get_visible_obstacles(-64, 64, -64, 64);
    EXPECT_EQ(expected.size(), 3u);
    expected.push_back(corners(3));
    EXPECT_EQ(s->get_visible_obstacles(-1e5, 1e5, -1e5, 1e5), expected);
    // The centre decides the zone: here "donwhang", which has no data.
    EXPECT_TRUE(s->get_visible_obstacles(1000, 4000, 0, 100).empty());
    EXPECT_TRUE(s->get_visible_obstacles(NaN, 10, 0, 10).empty());
}

}  // namespace
}  // namespace orvex
