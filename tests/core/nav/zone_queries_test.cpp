// The zone queries: terrain interpolation, clamping and short data; the
// floor with its bridge-gap fill; deep-water edges; the blocked test's
// circle and box bounds, its cell rule and negative cells; clear boxes;
// the deep-water rejections and a grid of several megabytes.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/core/nav/nav_fixture.h"

namespace orvex {
namespace {

using datagen::SurfaceMesh;

// 2 x 2 cells of 10 m from (0, 0): samples (c, r) as hundredths.
datagen::HeightGrid small_grid() {
    datagen::HeightGrid g;
    g.cell = 10;
    g.cols = 2;
    g.rows = 2;
    g.samples = {100, 200, 300,   // row 0
                 400, 500, 600,   // row 1
                 700, 800, 1000};  // row 2
    return g;
}

TEST(ZoneQueries, TerrainInterpolation) {
    auto z = test::ZoneFixture{}.heights(small_grid()).load();
    struct Case {
        double x, z, h;
    } cases[] = {
        {0, 0, 1.0},      {10, 10, 5.0},   {20, 20, 10.0},  // on sample points
        {5, 5, 3.0},                                    // on the diagonal: the h00 triangle
        {7, 7, 3.8},                                    // the h11 triangle: 5 - 0.3 * 1 - 0.3 * 3
        {-50, 10, 4.0},                                 // left of the grid: column 0
        {99, 0, 3.0},                                   // beyond the last column: tx = 1
        {15, 15, 7.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(z->terrain_at(c.x, c.z), c.h, 1e-9) << c.x << "," << c.z;
    // Both triangle formulas meet on the diagonal.
    EXPECT_NEAR(z->terrain_at(4.0, 6.0), z->terrain_at(4.0 + 1e-12, 6.0 + 1e-12), 1e-9);
}

TEST(ZoneQueries, ShortHeightDataGivesZero) {
    datagen::HeightGrid g = small_grid();
    g.samples.resize(4);  // row 1 stops after its first sample
    auto z = test::ZoneFixture{}.heights(g).load();
    EXPECT_NEAR(z->terrain_at(0, 0), 0.0, 1e-12);    // needs sample 4 (row 1, column 1): beyond
    EXPECT_NEAR(z->terrain_at(15, 15), 0.0, 1e-12);  // needs row 2
    g.samples.resize(5);
    EXPECT_NEAR(test::ZoneFixture{}.heights(g).load()->terrain_at(1, 1), 1.4, 1e-9);
    EXPECT_DOUBLE_EQ(test::ZoneFixture{}.load()->terrain_at(3, 3), 0.0);  // no heights
}

// A surface value over the single 2 m cell (gx, gz) at height y.
SurfaceMesh cell_surface(int gx, int gz, float y) {
    SurfaceMesh m;
    const float x = 2.0f * float(gx), zz = 2.0f * float(gz);
    m.verts = {{x + 0.2f, y, zz + 0.2f}, {x + 1.8f, y, zz + 0.2f}, {x + 0.2f, y, zz + 1.8f}};
    m.tris = {{0, 1, 2}};
    return m;
}

std::unique_ptr<ZoneNavData> floor_zone(std::vector<SurfaceMesh> s, double ground) {
    datagen::NavFile f;
    f.surfaces = std::move(s);
    test::ZoneFixture z;
    z.heights(test::flat_grid(-64, -64, 4, 32, 32, ground)).nav(f);
    return z.load();
}

TEST(ZoneQueries, FloorCases) {
    // A surface under the ground: the ground wins.
    EXPECT_DOUBLE_EQ(floor_zone({cell_surface(5, 5, 0.0f)}, 1.0)->sample_floor_y(11, 11), 1.0);
    // x = -0.5 looks up column -1.
    auto neg = floor_zone({cell_surface(-1, 0, 2.0f)}, 0.0);
    EXPECT_DOUBLE_EQ(neg->sample_floor_y(-0.5, 1.0), 2.0);
    EXPECT_DOUBLE_EQ(neg->sample_floor_y(0.5, 1.0), 0.0);
    // The bridge-gap fill: the caller 3 m above the ground, no surface in its
    // cell (10, 10), surfaces 2 cells left and 4 cells right.
    auto gap = floor_zone({cell_surface(8, 10, 2.0f), cell_surface(14, 10, 2.6f)}, 0.0);
    EXPECT_NEAR(gap->sample_floor_y(21, 21, 3.0), 2.3, 1e-6);
    EXPECT_DOUBLE_EQ(gap->sample_floor_y(21, 21, 2.5), 0.0);  // not more than 2.5 above
    EXPECT_DOUBLE_EQ(gap->sample_floor_y(21, 21), 0.0);       // no reference height
    EXPECT_DOUBLE_EQ(gap->sample_floor_y(21, 21, 9.0), 0.0);  // both beyond 4.5 of the caller
    // Only one side along x, both along z: the z pair's mean.
    auto zpair = floor_zone({cell_surface(8, 10, 2.0f), cell_surface(10, 7, 2.4f), cell_surface(10, 12, 2.8f)}, 0.0);
    EXPECT_NEAR(zpair->sample_floor_y(21, 21, 3.0), 2.6, 1e-6);
    // The nearest acceptable value on each side: a far-off value nearer is passed over.
    auto passed = floor_zone({cell_surface(9, 10, -2.5f), cell_surface(7, 10, 2.0f), cell_surface(11, 10, 2.0f)}, 0.0);
    EXPECT_NEAR(passed->sample_floor_y(21, 21, 3.0), 2.0, 1e-6);
}

TEST(ZoneQueries, DeepWaterEdges) {
    // Ground -6 for x < 20, -1.5 beyond x 24; water level 0 over 0..40.
    test::ZoneFixture f;
    f.heights(datagen::make_height_grid(-40, -40, 4, 30, 20, [](double x, double) { return x < 22 ? -6.0 : -1.5; }))
        .water({{0, 0, 40, 20, 0.0}})
        .nav({});
    auto z = f.load();
    ASSERT_EQ(z->_deep_water_rects.size(), 1u);
    EXPECT_TRUE(z->is_deep_water(10, 10));
    EXPECT_TRUE(z->is_deep_water(0, 10));     // on the edge x = x0
    EXPECT_FALSE(z->is_deep_water(-0.1, 10));
    EXPECT_FALSE(z->is_deep_water(36, 10));   // floor exactly 1.5 below: not deep
    EXPECT_FALSE(z->is_deep_water(40, 10));
    EXPECT_TRUE(z->is_blocked(10, 10));
}

// The answer for a point outside every deep rectangle comes from the box
// round them and its 32 m tiles: the box's edges, a tile between two
// rectangles that neither touches, points that are no position at all, and
// zones whose water is nowhere deep or that have none.
TEST(ZoneQueries, DeepWaterRejections) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    // Ground -6 where x < 22 or x > 190, else -1.5; water level 0 over two
    // rectangles far apart, so the box round them has tiles neither touches.
    test::ZoneFixture f;
    f.heights(datagen::make_height_grid(-40, -40, 4, 80, 80,
                                        [](double x, double) { return x < 22 || x > 190 ? -6.0 : -1.5; }))
        .water({{0, 0, 40, 20, 0.0}, {200, 200, 240, 220, 0.0}})
        .nav({});
    const auto two = f.load();
    ASSERT_EQ(two->_deep_water_rects.size(), 2u);
    struct Case {
        const char* name;
        double x, z;
        bool deep;
    } cases[] = {
        {"inside the first", 10, 10, true},
        {"the first's corner x0 z0", 0, 0, true},
        {"the first's edge z1", 10, 20, true},
        {"just past z1", 10, 20.01, false},
        {"the second's far corner, the box's maximum", 240, 220, true},
        {"just past the box in x", 240.01, 210, false},
        {"just past the box in z", 230, 220.01, false},
        {"below the box", 10, -0.01, false},
        {"in the box, on a tile neither touches", 120, 110, false},
        {"on the first's tile, past its edge", 42, 10, false},
        {"NaN x", nan, 10, false},
        {"NaN z", 10, nan, false},
        {"both NaN", nan, nan, false},
        {"+inf x", inf, 10, false},
        {"-inf x", -inf, 10, false},
        {"+inf z", 10, inf, false},
        {"-inf z", 10, -inf, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(two->is_deep_water(c.x, c.z), c.deep);
        EXPECT_EQ(two->is_deep_water(c.x, c.z, 3.0), c.deep);  // the height changes nothing
        EXPECT_EQ(two->is_blocked(c.x, c.z), c.deep);  // a point that is no position: not blocked
    }
    // Water that is nowhere deep, and no water: never deep, the box's
    // former inside included.
    test::ZoneFixture shallow;
    shallow.heights(test::flat_grid(-40, -40, 4, 80, 80, -1.0)).water({{0, 0, 40, 20, 0.0}}).nav({});
    test::ZoneFixture dry;
    dry.heights(test::flat_grid(-40, -40, 4, 80, 80, -6.0)).nav({});
    for (const auto& z : {shallow.load(), dry.load()}) {
        EXPECT_TRUE(z->_deep_water_rects.empty());
        for (const auto& [x, zz] : {std::pair{10.0, 10.0}, {0.0, 0.0}, {-1.0, -1.0}, {nan, nan}, {inf, -inf}})
            EXPECT_FALSE(z->is_deep_water(x, zz)) << x << "," << zz;
    }
}

// A grid of several megabytes (its whole 2 MiB pages may be backed by
// large pages): every part of it reads as written, first and last rows
// included.
TEST(ZoneQueries, TerrainOverALargeGrid) {
    constexpr std::uint32_t N = 1200;  // (N + 1)^2 samples of 4 bytes: about 5.8 MB
    const auto h = [](double x, double z) { return double((std::int64_t(x) * 37 + std::int64_t(z) * 11) % 1000) * 0.01; };
    const auto z = test::ZoneFixture{}.heights(datagen::make_height_grid(0, 0, 1, N, N, h)).load();
    ASSERT_EQ(z->_h_raw.size(), std::size_t(N + 1) * (N + 1) * 4);
    for (std::uint32_t r = 0; r < N; r += 97)
        for (std::uint32_t c = 0; c < N; c += 89) {
            const double x = c, zz = r;
            EXPECT_NEAR(z->terrain_at(x, zz), h(x, zz), 1e-9) << c << "," << r;
            // The middle of the cell's lower triangle: the mean of its corners.
            const double mid = (h(x, zz) + h(x + 1, zz) + h(x, zz + 1)) / 3.0;
            EXPECT_NEAR(z->terrain_at(x + 1.0 / 3, zz + 1.0 / 3), mid, 1e-9) << c << "," << r;
        }
    EXPECT_NEAR(z->terrain_at(N - 1, N - 1), h(N - 1, N - 1), 1e-9);
}

datagen::NavFile one(const datagen::BlockerRecord& b) {
    datagen::NavFile f;
    f.blockers = {b};
    return f;
}

TEST(ZoneQueries, BlockedBounds) {
    auto circle = test::flat_zone(one(datagen::circle(100, 100, 2))).load();
    auto square = test::flat_zone(one(datagen::box(100, 100, 1, 1))).load();
    struct Case {
        const ZoneNavData* z;
        double x, zz, pad;
        bool blocked;
    } cases[] = {
        {circle.get(), 102.5, 100, 0.5, false}, {circle.get(), 102.25, 100, 0.5, true},
        {square.get(), 101.0, 100, 0.0, true},  {square.get(), 101.5, 100, 0.5, false},
        {square.get(), 101.25, 100, 0.5, true}, {square.get(), 101.01, 100, 0.0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.z->is_blocked(c.x, c.zz, std::nullopt, c.pad), c.blocked) << c.x << " pad " << c.pad;
        for (double y : {-100.0, 0.0, 55.0}) EXPECT_EQ(c.z->is_blocked(c.x, c.zz, y, c.pad), c.blocked);
    }
    EXPECT_TRUE(square->is_blocked(101.5, 100));  // default pad 0.55
}

// Points far from every blocker are answered from a bitmap of clear 2 m
// squares before any blocker is looked at: on a dense lattice round a
// rotated box, a circle and the 2 m square edges between them, every answer
// for a clearance up to the bitmap's own (and one above it) is the shape's.
TEST(ZoneQueries, ClearSquaresKeepEveryBlockedAnswer) {
    datagen::NavFile f;
    f.blockers = {datagen::box(10.3f, -4.1f, 3.0f, 0.6f, 0.7f), datagen::circle(-6.0f, 5.0f, 1.5f),
                  datagen::box(0.0f, 0.0f, 0.25f, 0.25f)};
    const auto z = test::flat_zone(f).load();
    std::vector<BlockerOBB> shapes;
    for (std::int64_t i = 0; i < z->blocker_count; ++i) shapes.push_back(z->get_blocker_obb(i));
    int blocked = 0, open = 0;
    for (const double pad : {0.0, 0.55, 0.7, 0.9})
        for (double x = -20.0; x <= 20.0; x += 0.173)
            for (double zz = -20.0; zz <= 20.0; zz += 0.191) {
                bool inside = false, near_edge = false;
                for (const BlockerOBB& b : shapes) {
                    inside = inside || b.contains_point(x, zz, pad);
                    near_edge = near_edge || b.contains_point(x, zz, pad + 1e-4) != b.contains_point(x, zz, pad - 1e-4);
                }
                if (near_edge) continue;  // the zone's 32-bit columns may round either way
                ASSERT_EQ(z->is_blocked(x, zz, std::nullopt, pad), inside) << x << ", " << zz << " pad " << pad;
                ++(inside ? blocked : open);
            }
    EXPECT_GT(blocked, 1000);
    EXPECT_GT(open, 100000);
}

// A box the clear squares call open has no blocked point for any
// clearance up to theirs; boxes of every size and place are tried (the
// grid's rows of 65 squares cross the bitmap's words), and the answer is
// not empty either way.
TEST(ZoneQueries, ClearBoxesHoldNoBlockedPoint) {
    datagen::NavFile f;
    f.blockers = {datagen::box(10.3f, -4.1f, 3.0f, 0.6f, 0.7f), datagen::circle(-6.0f, 5.0f, 1.5f),
                  datagen::box(30.0f, 30.0f, 0.25f, 0.25f)};
    const auto z = test::flat_zone(f).load();
    std::uint64_t s = 12345;
    const auto next = [&](double lo, double hi) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * double(s >> 11) * (1.0 / 9007199254740992.0);
    };
    int clear = 0, not_clear = 0;
    for (int i = 0; i < 4000; ++i) {
        const double x0 = next(-70, 66), z0 = next(-70, 66), w = next(0, i % 2 ? 4 : 12), h = next(0, i % 3 ? 4 : 12);
        if (!z->_clear_box(x0, z0, x0 + w, z0 + h, 0.7)) {
            ++not_clear;
            continue;
        }
        ++clear;
        EXPECT_FALSE(z->_clear_box(x0, z0, x0 + w, z0 + h, 0.71));  // beyond the squares' own clearance
        for (int a = 0; a <= 8; ++a)
            for (int b = 0; b <= 8; ++b)
                for (const double pad : {0.0, 0.55, 0.7})
                    ASSERT_FALSE(z->is_blocked(x0 + w * a / 8, z0 + h * b / 8, std::nullopt, pad))
                        << "box (" << x0 << ", " << z0 << ") + (" << w << ", " << h << ")";
    }
    EXPECT_GT(clear, 1000);
    EXPECT_GT(not_clear, 500);
    // Past the grid, or wider than 64 squares: not known.
    EXPECT_TRUE(z->_clear_box(-40, -40, -30, -30, 0.7));
    EXPECT_FALSE(z->_clear_box(-70, -40, -60, -30, 0.7));
    EXPECT_TRUE(z->_clear_box(-63, 40, 63, 41, 0.7));   // 64 squares a row
    EXPECT_FALSE(z->_clear_box(-64, 40, 64, 41, 0.7));  // 65
}

// A header of 4 km cells (the samples cut to one) spans 64 million clear
// squares, and three blockers of 5 km would mark nearly 19 million of
// them: past the marking budget the zone keeps no clear squares, and its
// blocker answers stay the same.
TEST(ZoneQueries, ClearSquaresGiveUpPastTheirMarkingBudget) {
    datagen::HeightGrid g = test::flat_grid(-8000, -8000, 4000, 4, 4);
    g.samples.resize(1);
    datagen::NavFile f;
    f.blockers = {datagen::box(-5000, -5000, 2500, 2500), datagen::box(-5000, 0, 2500, 2500),
                  datagen::box(0, -5000, 2500, 2500)};
    const auto z = test::ZoneFixture{}.heights(g).nav(f).load();
    EXPECT_EQ(z->blocker_count, 3);
    EXPECT_FALSE(z->_clear_box(6000, 6000, 6010, 6010, 0.7));
    EXPECT_FALSE(z->is_blocked(6000, 6000));
    EXPECT_TRUE(z->is_blocked(-5000, 2000));
}

TEST(ZoneQueries, OnlyThePointsOwnCellIsSearched) {
    // The box spans 128.2 .. 133.2 (cell 8); the point 0.3 m left of it is in cell 7.
    auto z = test::flat_zone(one(datagen::box(130.7f, 100, 2.5f, 1))).load();
    EXPECT_FALSE(z->is_blocked(127.9, 100));
    EXPECT_TRUE(z->is_blocked(128.0, 100));
    // Negative cells find what the loader filed under the same key.
    auto neg = test::flat_zone(one(datagen::box(-1, -1, 0.5f, 0.5f))).load();
    EXPECT_TRUE(neg->is_blocked(-1, -1, std::nullopt, 0.0));
    EXPECT_FALSE(neg->is_blocked(-3, -1, std::nullopt, 0.0));
}

// Flat ground (floors that are the bare terrain, nowhere steeper than the
// flat slope) on a 400 m grid of 4 m cells: level, then a ramp rising
// 1.3 m per metre from x = 0 to 16, then a cliff of 8 m in one cell at
// x = 100, and a raised surface at x = -100. Blocks within reach of the
// cliff or the surface, and those near the grid's edge, are not flat.
TEST(ZoneQueries, FlatGround) {
    const auto ground = [](double x, double) {
        double h = x <= 0 ? 0.0 : (x < 16 ? 1.3 * x : 20.8);
        if (x >= 100) h += 8.0;
        return h;
    };
    datagen::NavFile f;
    f.surfaces.push_back(SurfaceMesh{{{-100, 1, -100}, {-96, 1, -100}, {-100, 1, -96}}, {{0, 1, 2}}, {}, {}});
    auto z = test::ZoneFixture{}.heights(datagen::make_height_grid(-200, -200, 4, 100, 100, ground)).nav(f).load();
    struct Case {
        const char* name;
        double x, z;
        bool flat;
    } cases[] = {
        {"level ground", -40, 0, true},
        {"the ramp, gentler than the flat slope", 8, 0, true},
        {"beyond the ramp", 50, 30, true},
        {"within reach of the cliff", 90, 0, false},
        {"on the cliff", 101, 0, false},
        {"beyond the cliff", 150, 0, true},
        {"next to the raised surface", -110, -100, false},
        {"near the grid's edge", -195, 0, false},
        {"outside the grid", 300, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(z->is_flat_ground(c.x, c.z), c.flat);
        if (!c.flat) continue;
        const double ty = z->terrain_at(c.x, c.z);
        EXPECT_DOUBLE_EQ(z->sample_floor_y(c.x, c.z, ty + 6.0), ty);
        for (const double d : {0.25, 1.8, 3.6})
            EXPECT_LE(std::abs(z->sample_floor_y(c.x + d, c.z, ty) - ty), ZoneNavData::FLAT_SLOPE * d + 1e-9);
    }
}

}  // namespace
}  // namespace orvex
