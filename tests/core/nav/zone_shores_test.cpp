// Water shores: cell counts with halves to even, the bare-ground skip, a
// bridge over the water, border probes, shared edges, the order of the four
// segments and the sector of a segment.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/core/nav/nav_fixture.h"

namespace orvex {
namespace {

using Ground = std::function<double(double, double)>;

// Heights every metre over [x0, x1] x [z0, z1], water, an optional
// bridge, and a navigation file so the shore step runs.
std::unique_ptr<ZoneNavData> water_zone(int x0, int z0, int x1, int z1, const Ground& g,
                                        std::vector<datagen::WaterArea> water,
                                        std::vector<datagen::SurfaceMesh> surfaces = {}) {
    datagen::NavFile f;
    f.surfaces = std::move(surfaces);
    test::ZoneFixture z;
    z.heights(datagen::make_height_grid(x0, z0, 1, std::uint32_t(x1 - x0), std::uint32_t(z1 - z0), g))
        .water(water)
        .nav(f);
    return z.load();
}

// Ground -6 inside the box, 0 outside.
Ground pit(double x0, double z0, double x1, double z1) {
    return [=](double x, double z) { return x >= x0 && x <= x1 && z >= z0 && z <= z1 ? -6.0 : 0.0; };
}

std::vector<ShoreSegment> all_segments(const ZoneNavData& z) {
    std::vector<ShoreSegment> out;
    for (const auto& [k, list] : z._sector_shores) out.insert(out.end(), list.begin(), list.end());
    return out;
}

TEST(ZoneShores, CellCountsRoundHalvesToEven) {
    struct Case {
        double w, h;
        double dx, dz;  // cell size seen in the bottom-left cell's segments
        std::size_t segments;
    } cases[] = {
        {30, 12, 6.0, 6.0, 2 * 5 + 2 * 2},   // 5 x 2 cells
        {15, 6, 7.5, 6.0, 2 * 2 + 2 * 1},    // 2.5 -> 2
        {21, 6, 5.25, 6.0, 2 * 4 + 2 * 1},   // 3.5 -> 4
        {2, 6, 2.0, 6.0, 2 * 1 + 2 * 1},     // 1 cell of 2 m
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        auto z = water_zone(-20, -20, 60, 40, pit(0, 0, c.w, c.h), {{0, 0, c.w, c.h, 0.0}});
        ASSERT_EQ(z->_deep_water_rects.size(), 1u);
        const auto segs = all_segments(*z);
        EXPECT_EQ(segs.size(), c.segments);
        // The first cell's left and bottom edges.
        ASSERT_FALSE(segs.empty());
        EXPECT_EQ(segs[0], (ShoreSegment{0, 0, 0, c.dz}));
        EXPECT_NE(std::find(segs.begin(), segs.end(), ShoreSegment{0, 0, c.dx, 0}), segs.end());
    }
}

TEST(ZoneShores, RectanglesThatHoldNoDeepWater) {
    // Bare ground never below level - 4.5, though 2 m under water.
    auto shallow = water_zone(-20, -20, 60, 40, [](double, double) { return -3.0; }, {{0, 0, 30, 12, 0.0}});
    EXPECT_TRUE(shallow->_deep_water_rects.empty());
    EXPECT_TRUE(shallow->_sector_shores.empty());
    EXPECT_FALSE(shallow->is_deep_water(10, 6));
    // A bridge at level - 1.5 over every cell.
    auto deck = datagen::flat_quad(-10, -10, 40, 22, -1.5f);
    // The deck's corners stand on the ground beyond the pit (seeds).
    auto bridged = water_zone(-20, -20, 60, 40, pit(0, 0, 30, 12), {{0, 0, 30, 12, 0.0}}, {deck});
    EXPECT_TRUE(bridged->_deep_water_rects.empty());
}

TEST(ZoneShores, BorderProbesAndSharedEdges) {
    // One row of three deep cells (18 x 6); ground left of the rectangle is
    // walkable 3 m out only when `dry_left`.
    for (bool dry_left : {true, false}) {
        SCOPED_TRACE(dry_left);
        const Ground g = [dry_left](double x, double z) {
            if (x >= 0 && x <= 18 && z >= 0 && z <= 6) return -6.0;
            return x < 0 && !dry_left ? -4.0 : 0.0;
        };
        auto z = water_zone(-20, -20, 60, 40, g, {{0, 0, 18, 6, 0.0}});
        const auto segs = all_segments(*z);
        const bool has_left = !segs.empty() && segs[0] == ShoreSegment{0, 0, 0, 6};
        EXPECT_EQ(has_left, dry_left);
        for (const auto& s : segs) {
            EXPECT_FALSE(s.xa == 6 && s.xb == 6) << "shared edge";
            EXPECT_FALSE(s.xa == 12 && s.xb == 12) << "shared edge";
        }
        EXPECT_EQ(segs.size(), (dry_left ? 1u : 0u) + 1u + 3u + 3u);
    }
}

TEST(ZoneShores, LoneDeepCellGetsFourSegmentsInOrder) {
    // A 3 x 3 rectangle of 6 m cells from (1, 1); only the middle one is
    // deep (the pit reaches a little into the cell left of it).
    auto z = water_zone(-20, -20, 60, 40, pit(5, 7, 11, 11), {{1, 1, 19, 19, 0.0}});
    const auto segs = all_segments(*z);
    ASSERT_EQ(segs.size(), 4u);
    EXPECT_EQ(segs[0], (ShoreSegment{7, 7, 7, 13}));    // left
    EXPECT_EQ(segs[1], (ShoreSegment{13, 7, 13, 13}));  // right
    EXPECT_EQ(segs[2], (ShoreSegment{7, 7, 13, 7}));    // bottom
    EXPECT_EQ(segs[3], (ShoreSegment{7, 13, 13, 13}));  // top
    // The rectangle, not the cell grid, is what the deep test reads: a point
    // of a shallow cell with deep floor of its own is deep.
    EXPECT_TRUE(z->is_deep_water(9, 9));
    EXPECT_TRUE(z->is_deep_water(6, 9));
    EXPECT_FALSE(z->is_deep_water(3, 3));
}

TEST(ZoneShores, SegmentsGoToTheSectorOfTheirCellsCentre) {
    // Single cells whose centres lie at x = 287.9 and x = -0.1.
    const Ground g = [](double x, double z) {
        const bool in = z >= 0 && z <= 6 && ((x >= 284.9 && x <= 290.9) || (x >= -3.1 && x <= 2.9));
        return in ? -6.0 : 0.0;
    };
    auto z = water_zone(-40, -20, 320, 20, g, {{284.9, 0, 290.9, 6, 0.0}, {-3.1, 0, 2.9, 6, 0.0}});
    EXPECT_TRUE(z->_sector_shores.count({135, 92}));
    EXPECT_TRUE(z->_sector_shores.count({134, 92}));
    EXPECT_FALSE(z->_sector_shores.count({136, 92}));
    EXPECT_TRUE(z->_sector_water_cells.empty());  // never filled
}

}  // namespace
}  // namespace orvex
