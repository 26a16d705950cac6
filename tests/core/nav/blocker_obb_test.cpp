// The blocker record (corners, extents, the point test with rounded corners
// and with a negative pad) and the zone's two blocker views.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "core/nav/blocker_obb.h"
#include "tests/core/nav/nav_fixture.h"

namespace orvex {
namespace {

using Corners = std::array<std::pair<double, double>, 4>;

void expect_corners(const BlockerOBB& b, const Corners& want) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(b.corners[i].first, want[i].first, 1e-9) << "corner " << i;
        EXPECT_NEAR(b.corners[i].second, want[i].second, 1e-9) << "corner " << i;
    }
}

TEST(BlockerObb, CornersAndExtents) {
    const BlockerOBB flat(10, 20, 0, 2, 1, -1, 1);
    EXPECT_DOUBLE_EQ(flat.aabb_hx, 2.0);
    EXPECT_DOUBLE_EQ(flat.aabb_hz, 1.0);
    expect_corners(flat, {{{8, 19}, {12, 19}, {12, 21}, {8, 21}}});
    EXPECT_EQ(flat.kind, 0);

    const BlockerOBB turned(0, 0, std::numbers::pi / 2, 2, 1, -1, 1);
    EXPECT_NEAR(turned.aabb_hx, 1.0, 1e-9);
    EXPECT_NEAR(turned.aabb_hz, 2.0, 1e-9);
    expect_corners(turned, {{{-1, 2}, {-1, -2}, {1, -2}, {1, 2}}});

    const BlockerOBB round(0, 0, 0.7, 3, 9, -1, 1, 1);
    EXPECT_DOUBLE_EQ(round.aabb_hx, 3.0);
    EXPECT_DOUBLE_EQ(round.aabb_hz, 3.0);
    expect_corners(round, {{{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}});
    EXPECT_DOUBLE_EQ(round.cos_r, std::cos(0.7));
}

TEST(BlockerObb, PointTest) {
    const BlockerOBB turned(0, 0, std::numbers::pi / 2, 2, 1, -1, 1);
    const BlockerOBB flat(0, 0, 0, 1, 1, -1, 1);
    const BlockerOBB round(0, 0, 0, 3, 3, -1, 1, 1);
    const BlockerOBB diamond(0, 0, std::numbers::pi / 4, 2, 2, -1, 1);
    struct Case {
        const BlockerOBB* b;
        double px, pz, pad;
        bool inside;
    } cases[] = {
        {&turned, 0, 1.5, 0.0, true},
        {&turned, 0, 1.5, 0.45, true},
        {&turned, 0, 2.3, 0.45, true},   // 0.3 beyond the edge
        {&turned, 0, 2.3, 0.0, false},
        {&flat, 1.0, 0.0, 0.0, true},    // on the edge, pad 0
        {&round, 3.0, 0.0, 0.0, false},  // on the rim
        {&flat, 1.4, 1.4, 0.45, false},  // 0.566 from the corner: rounded
        {&flat, 1.3, 1.3, 0.45, true},   // 0.424 from the corner
        {&diamond, 2.5, 2.5, 0.0, false},  // in the rectangle around, outside the shape
        {&flat, 0.9, 0.0, -0.2, false},  // a negative pad narrows the rectangle
        {&flat, 0.7, 0.0, -0.2, true},
        {&flat, 1.2, 0.0, -0.2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.b->contains_point(c.px, c.pz, c.pad), c.inside) << c.px << "," << c.pz << " pad " << c.pad;
    EXPECT_TRUE(turned.contains_point(0, 2.3));  // default pad 0.45
}

TEST(BlockerViews, SectorListsInFiledOrderWithTheOpenBand) {
    datagen::NavFile f;
    // Blocker 0 spans sectors 134 and 135 on x; blocker 1 lies in 135 only.
    f.blockers = {datagen::box(0.0f, 10.0f, 2.0f, 1.0f), datagen::circle(50.0f, 10.0f, 1.5f)};
    f.blockers[0].kind = 7;  // any kind but 1 is a box
    auto z = test::flat_zone(f).load();
    ASSERT_EQ(z->blocker_count, 2);
    const auto s135 = z->get_sector_blockers({135, 92});
    ASSERT_EQ(s135.size(), 2u);
    EXPECT_DOUBLE_EQ(s135[0].x, 0.0);
    EXPECT_DOUBLE_EQ(s135[1].x, 50.0);
    EXPECT_EQ(s135[1].kind, 1);
    EXPECT_DOUBLE_EQ(s135[0].min_y, -1000000000.0);
    EXPECT_DOUBLE_EQ(s135[0].max_y, 1000000000.0);
    EXPECT_EQ(s135[0].kind, 7);
    EXPECT_DOUBLE_EQ(s135[0].aabb_hx, 2.0);
    EXPECT_EQ(z->get_sector_blockers({134, 92}).size(), 1u);
    EXPECT_TRUE(z->get_sector_blockers({10, 10}).empty());
    const BlockerOBB one = z->get_blocker_obb(1);
    EXPECT_DOUBLE_EQ(one.hx, 1.5);
    EXPECT_DOUBLE_EQ(one.min_y, -1000000000.0);
}

TEST(BlockerViews, ListedOrderIsKept) {
    // Sector lists run in increasing index order; a hand-made list [4, 2]
    // cannot come from the loader, so the view is checked on the filed order.
    datagen::NavFile f;
    for (int i = 0; i < 5; ++i) f.blockers.push_back(datagen::box(float(100 + i * 10), 100.0f, 1.0f, 1.0f));
    auto z = test::flat_zone(f).load();
    const auto list = z->_sector_blockers.find(nav::pack_sector({135, 92}));
    ASSERT_EQ(list.size(), 5u);
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], i);
    const auto recs = z->get_sector_blockers({135, 92});
    for (std::size_t i = 0; i < recs.size(); ++i) EXPECT_DOUBLE_EQ(recs[i].x, 100.0 + 10.0 * double(i));
}

TEST(BlockerViews, IndexOutsideTheZoneIsRefused) {
    datagen::NavFile f;
    f.blockers = {datagen::box(0.0f, 0.0f, 1.0f, 1.0f)};
    auto z = test::flat_zone(f).load();
    EXPECT_NO_THROW(z->get_blocker_obb(0));
    EXPECT_THROW(z->get_blocker_obb(1), std::out_of_range);
    EXPECT_THROW(z->get_blocker_obb(-1), std::out_of_range);
}

}  // namespace
}  // namespace orvex
