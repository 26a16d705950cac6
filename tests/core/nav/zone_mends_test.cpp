// Damaged input: blocker records, surface triangles and water rectangles
// that are skipped and counted in one line, and queries that take any
// double.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/core/nav/nav_fixture.h"

namespace orvex {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

TEST(ZoneMends, DamagedBlockersAreSkippedAndTheNextKeepsTheNextIndex) {
    datagen::NavFile f;
    // Each of the first six fails on a different point: x, z, angle, a negative half extent, a NaN
    // one, and a position that is finite but too far out. They must go before cells are worked
    // out, as converting NaN to an integer is undefined.
    f.blockers = {
        datagen::box(NaN, 0, 1, 1),   datagen::box(0, Inf, 1, 1),  datagen::box(0, 0, 1, 1, NaN),
        datagen::box(10, 10, -1, 2),  datagen::box(10, 10, 1, NaN), datagen::box(2e7f, 0, 1, 1),
        datagen::box(40, 40, 1, 1),
    };
    std::string out;
    auto z = test::flat_zone(f).load(out);
    ASSERT_EQ(z->blocker_count, 1);
    EXPECT_FLOAT_EQ(z->_bx[0], 40.0f);
    EXPECT_EQ(z->skipped_blockers, 6);
    EXPECT_EQ(out, "[NAV_MESH] 't': bozuk kayıtlar atlandı (6 engel, 0 yüzey üçgeni, 0 su alanı).\n");
    // Index 0 has to lead to the good box in the lookup too, not just in the columns.
    EXPECT_TRUE(z->is_blocked(40, 40));
}

TEST(ZoneMends, RunawayTrianglesAndWaterAreSkipped) {
    datagen::SurfaceMesh m;
    m.verts = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}, {NaN, 0, 0}, {2100, 0, 0}, {0, 0, 2100}, {3e7f, 0, 0}};
    // The first is sound. The others use a NaN corner, span 2,100 m with finite corners, or reach
    // a corner at 3e7.
    m.tris = {{0, 1, 2}, {0, 1, 3}, {0, 4, 5}, {0, 1, 6}};
    datagen::NavFile f;
    f.surfaces = {m};
    test::ZoneFixture z;
    z.heights(datagen::make_height_grid(-64, -64, 4, 32, 32, [](double x, double) { return x < 0 ? -6.0 : 0.0; }))
        .water({{-13000, -13000, 13000, 13000, 0.0}, {-60, -60, -10, 60, 0.0}})
        .nav(f);
    std::string out;
    auto zone = z.load(out);
    EXPECT_EQ(zone->skipped_triangles, 3);
    // Surface cells are 2 m: corners from 0 to 4 touch columns and rows 0, 1 and 2, and 3 x 3
    // gives 9.
    EXPECT_EQ(zone->_surf_grid.size(), 9u);  // only the good triangle
    EXPECT_EQ(zone->skipped_water, 1);
    EXPECT_EQ(zone->_water_rects.size(), 2u);  // the skipped rectangle stays listed
    ASSERT_EQ(zone->_deep_water_rects.size(), 1u);
    EXPECT_DOUBLE_EQ(zone->_deep_water_rects[0].x0, -60.0);
    EXPECT_EQ(out, "[NAV_MESH] 't': bozuk kayıtlar atlandı (0 engel, 3 yüzey üçgeni, 1 su alanı).\n");
}

TEST(ZoneMends, QueriesTakeAnyDouble) {
    datagen::NavFile f;
    f.blockers = {datagen::box(0, 0, 1, 1)};
    f.surfaces = {datagen::flat_quad(10, 10, 20, 20, 1.0f)};
    test::ZoneFixture fx;
    fx.heights(test::flat_grid(-64, -64, 4, 32, 32, 2.0)).water({{-64, -64, -40, -40, 10.0}}).nav(f);
    auto z = fx.load();
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // The ground here is 2, so a terrain answer of 0 shows the point was turned away and not
    // clamped to the border.
    for (double bad : {nan, inf, -inf}) {
        EXPECT_DOUBLE_EQ(z->terrain_at(bad, 0), 0.0);
        EXPECT_DOUBLE_EQ(z->terrain_at(0, bad), 0.0);
        EXPECT_DOUBLE_EQ(z->sample_floor_y(bad, 0, 5.0), 0.0);
        EXPECT_FALSE(z->is_deep_water(bad, bad));
        EXPECT_FALSE(z->is_blocked(bad, 0));
        EXPECT_FALSE(z->is_blocked(0, bad, 0.0, bad));
        EXPECT_DOUBLE_EQ(z->sample_floor_y(15, 15, bad), 2.0);  // any reference height
    }
    // Far points get the answers of a point without data: the border
    // samples, no blocker, no water.
    for (double far : {1e9, -1e9, 1e300, -1e300}) {
        // 1e300 fits no standard integer type, so clamping has to come before the conversion to a
        // column.
        EXPECT_DOUBLE_EQ(z->terrain_at(far, far), 2.0);
        EXPECT_FALSE(z->is_blocked(far, far));
        EXPECT_FALSE(z->is_deep_water(far, -far));
    }
    // Known hits in the same zone, so the false answers above cannot come from missing data.
    EXPECT_TRUE(z->is_blocked(0, 0));
    EXPECT_TRUE(z->is_deep_water(-50, -50));
}

}  // namespace
}  // namespace orvex
