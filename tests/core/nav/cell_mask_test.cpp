// The coarse cell bitmaps that let zone queries skip their table look-ups:
// a present cell is never answered "no", cells beyond the bitmap are, and
// a spread too wide for the bit budget makes the blocks coarser, never the
// answer wrong. Also the cell-key unpacking the blocker bitmap relies on.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/nav/cell_mask.h"
#include "core/nav/nav_grid.h"

namespace orvex::nav {
namespace {

using Cells = std::vector<std::pair<std::int64_t, std::int64_t>>;

CellMask mask_of(const Cells& cells, unsigned shift) {
    return CellMask::build(
        [&](auto&& f) {
            for (const auto& [x, z] : cells) f(x, z);
        },
        shift);
}

TEST(CellMask, PresentCellsAreNeverRefused) {
    struct Case {
        const char* name;
        Cells cells;
        unsigned shift;
        Cells absent;  // cells the mask must refuse
        unsigned shift_at_least;
    } cases[] = {
        {"one negative cell", {{-1, -1}}, 0, {{0, 0}, {-2, -1}, {-1, 0}}, 0},
        {"cells on both sides of a block edge", {{7, 0}, {8, 0}, {-8, 3}}, 3, {{16, 0}, {-9, 3}, {0, 8}}, 3},
        {"a wide rectangle with a hole", {{0, 0}, {100, 0}, {0, 100}, {100, 100}}, 0, {{50, 50}, {101, 0}, {-1, 0}}, 0},
        // Cells a million apart on both axes: 2^40 bits at shift 0, so the
        // blocks grow until the bitmap fits; the cells stay "maybe".
        {"a spread beyond the bit budget", {{-500000, -500000}, {500000, 500000}, {3, -7}}, 0, {{5000000, 0}}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CellMask m = mask_of(c.cells, c.shift);
        EXPECT_GE(m.shift(), c.shift_at_least);
        EXPECT_LE(m.memory_bytes() * 8, CellMask::MAX_BITS + 64);
        for (const auto& [x, z] : c.cells) EXPECT_TRUE(m.may_hold(x, z)) << x << ", " << z;
        for (const auto& [x, z] : c.absent) EXPECT_FALSE(m.may_hold(x, z)) << x << ", " << z;
    }
}

TEST(CellMask, EmptyAndUnbuiltMasks) {
    const CellMask empty = mask_of({}, 0);
    EXPECT_FALSE(empty.may_hold(0, 0));
    EXPECT_FALSE(empty.may_hold(-3, 12));
    // A mask never built (a zone part that has none) refuses nothing.
    const CellMask unbuilt;
    EXPECT_TRUE(unbuilt.may_hold(0, 0));
    EXPECT_TRUE(unbuilt.may_hold(-123456, 654321));
}

TEST(CellMask, CellKeysUnpackToTheirCells) {
    struct Case {
        std::int64_t cx, cz;
    } cases[] = {{0, 0}, {0, -1}, {-1, 0}, {-1, -1}, {625, -54}, {-625000, 524287}, {624999, -524288}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cx) + ", " + std::to_string(c.cz));
        std::int64_t cx = 99, cz = 99;
        unpack_cell_key(cell_key(c.cx, c.cz), cx, cz);
        EXPECT_EQ(cx, c.cx);
        EXPECT_EQ(cz, c.cz);
    }
    // A row beyond 20 bits shares its key with the row 2^20 away (the key's
    // own rule): both unpack to the same cell, so one bit serves both.
    std::int64_t ax = 0, az = 0, bx = 0, bz = 0;
    unpack_cell_key(cell_key(3, 600000), ax, az);
    unpack_cell_key(cell_key(3, 600000 - 1048576), bx, bz);
    EXPECT_EQ(std::make_pair(ax, az), std::make_pair(bx, bz));
}

}  // namespace
}  // namespace orvex::nav
