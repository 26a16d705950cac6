// Reachable surfaces: the worked triangles, where the section is cut, the
// seed, step and slope bounds, records that are never joined, bad indexes
// and cells left of zero.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/errors.h"
#include "tests/core/nav/nav_fixture.h"

namespace orvex {
namespace {

using datagen::SurfaceMesh;
using Cells = std::map<std::pair<std::int64_t, std::int64_t>, double>;

SurfaceMesh tri(std::array<float, 3> a, std::array<float, 3> b, std::array<float, 3> c) {
    SurfaceMesh m;
    m.verts = {a, b, c};
    m.tris = {{0, 1, 2}};
    return m;
}

// Loads the surfaces over flat ground at `ground` metres.
std::unique_ptr<ZoneNavData> with_surfaces(std::vector<SurfaceMesh> s, double ground = 0.0,
                                           std::optional<std::uint32_t> ns = {}) {
    datagen::NavFile f;
    f.surfaces = std::move(s);
    f.ns = ns;
    test::ZoneFixture z;
    z.heights(test::flat_grid(-64, -64, 4, 32, 32, ground)).nav(f);
    return z.load();
}

Cells cells_of(const ZoneNavData& z) {
    Cells out;
    z._surf_grid.for_each([&](std::int64_t key, double v) {
        out[{std::int32_t(std::uint64_t(key) >> 32), std::int32_t(std::uint32_t(key))}] = v;
    });
    return out;
}

TEST(ZoneSurfaces, WorkedTriangles) {
    Cells flat;
    for (int gx = 0; gx <= 2; ++gx)
        for (int gz = 0; gz <= 2; ++gz) flat[{gx, gz}] = 1.0;  // (2, 2) too, outside the triangle
    EXPECT_EQ(cells_of(*with_surfaces({tri({0, 1, 0}, {4, 1, 0}, {0, 1, 4})})), flat);
    // The plane y = x, clamped to the triangle's highest corner.
    const Cells slope{{{0, 0}, 1.0}, {{0, 1}, 1.0}, {{1, 0}, 2.0}, {{1, 1}, 2.0}};
    EXPECT_EQ(cells_of(*with_surfaces({tri({0, 0, 0}, {2, 2, 0}, {0, 0, 2})})), slope);
}

TEST(ZoneSurfaces, WhereTheSectionEnds) {
    datagen::NavFile f;
    f.surfaces = {tri({0, 1, 0}, {4, 1, 0}, {0, 1, 4})};
    const QByteArray whole = datagen::nav_bin(f);
    const auto load = [](const QByteArray& bytes) {
        test::ZoneFixture z;
        z.heights(test::flat_grid(-64, -64, 4, 32, 32)).file("nav_p8.bin", bytes);
        return z.load();
    };
    EXPECT_EQ(load(whole)->_surf_grid.size(), 9u);  // ends exactly at the end
    EXPECT_TRUE(load(whole.left(whole.size() - 1))->_surf_grid.empty());
    // More records declared than present: those present are filed.
    EXPECT_EQ(with_surfaces({tri({0, 1, 0}, {4, 1, 0}, {0, 1, 4})}, 0.0, 5)->_surf_grid.size(), 9u);
    // Zero counts are stepped over and the next record is read in its place.
    SurfaceMesh no_tris = tri({50, 1, 50}, {54, 1, 50}, {50, 1, 54});
    no_tris.tris.clear();
    SurfaceMesh no_verts;
    no_verts.tris = {{0, 1, 2}};  // 12 bytes of triangles, no vertices
    const auto z = with_surfaces({no_tris, no_verts, tri({20, 1, 20}, {21, 1, 20}, {20, 1, 21})});
    EXPECT_EQ(cells_of(*z), (Cells{{{10, 10}, 1.0}}));
    // Declared blockers that the surface bytes would have to fill: the
    // table then ends inside a record.
    datagen::NavFile g = f;
    g.nb = 3;
    EXPECT_THROW(load(datagen::nav_bin(g)), DataError);
}

TEST(ZoneSurfaces, SeedStepAndSlopeBounds) {
    struct Case {
        const char* name;
        SurfaceMesh mesh;
        bool filed;
    };
    SurfaceMesh step = tri({0, 0, 0}, {10, 0, 0}, {0, 0, 10});  // seeds
    step.verts.push_back({20, 3.5f, 0});
    step.verts.push_back({20, 3.5f, 10});
    step.verts.push_back({30, 7.0f, 5});
    step.tris.push_back({1, 3, 4});  // a step of exactly 3.5 m from vertex 1
    step.tris.push_back({3, 5, 4});  // and again to 7.0
    step.verts.push_back({40, 11, 0});
    step.verts.push_back({40, 11, 10});
    step.tris.push_back({5, 6, 7});  // filed only when vertex 5 is reached
    SurfaceMesh tall = step;
    tall.verts[5] = {30, 7.01f, 5};
    const Case cases[] = {
        {"seed at 2.8", tri({0, 2.8f, 0}, {4, 2.8f, 0}, {0, 2.8f, 4}), true},
        {"no seed at 2.81", tri({0, 2.81f, 0}, {4, 2.81f, 0}, {0, 2.81f, 4}), false},
        {"slope 0.4505 walkable", tri({0, 0, 0}, {1, 0, 0}, {0, 1.98f, 1}), true},
        {"slope 0.4488 not", tri({0, 0, 0}, {1, 0, 0}, {0, 1.99f, 1}), false},
        {"vertical", tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), false},
        {"degenerate", tri({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(!with_surfaces({c.mesh})->_surf_grid.empty(), c.filed) << c.name;
    // Steps of exactly 3.5 m are taken; 3.51 m is too much.
    EXPECT_TRUE(cells_of(*with_surfaces({step})).count({18, 2}));
    EXPECT_FALSE(cells_of(*with_surfaces({tall})).count({18, 2}));
}

TEST(ZoneSurfaces, ReachIsPerRecordAndPerCorner) {
    // A record with no seed adds nothing, even touching a reachable one.
    const SurfaceMesh ground = tri({0, 0, 0}, {4, 0, 0}, {0, 0, 4});
    const SurfaceMesh high = tri({4, 3.0f, 0}, {8, 3.0f, 0}, {4, 3.0f, 4});
    EXPECT_EQ(cells_of(*with_surfaces({ground, high})).count({3, 0}), 0u);
    // One reachable corner is enough for the whole filing range; a triangle
    // with no reachable corner in a reachable record is not filed.
    SurfaceMesh m = tri({0, 0, 0}, {40, 4.0f, 0}, {0, 4.0f, 40});  // corners 1, 2 out of reach
    m.verts.push_back({50, 10, 50});
    m.verts.push_back({54, 10, 50});
    m.verts.push_back({50, 10, 54});
    m.tris.push_back({3, 4, 5});
    const Cells c = cells_of(*with_surfaces({m}));
    EXPECT_EQ(c.size(), 21u * 21u);
    EXPECT_FALSE(c.count({25, 25}));
}

TEST(ZoneSurfaces, BadIndexesAndNegativeCells) {
    SurfaceMesh m = tri({-0.5f, 1, 0}, {1, 1, 0}, {-0.5f, 1, 1});
    m.tris.push_back({0, 1, 3});   // index == vc
    m.tris.push_back({0, -1, 2});  // negative
    const Cells c = cells_of(*with_surfaces({m}));
    EXPECT_EQ(c, (Cells{{{-1, 0}, 1.0}, {{0, 0}, 1.0}}));  // x = -0.5 is cell -1
}

TEST(ZoneSurfaces, HighestSurfaceWinsWhateverTheOrder) {
    const SurfaceMesh low = tri({10, 0.5f, 10}, {11, 0.5f, 10}, {10, 0.5f, 11});
    const SurfaceMesh top = tri({10, 2.0f, 10}, {11, 2.0f, 10}, {10, 2.0f, 11});
    EXPECT_EQ(cells_of(*with_surfaces({low, top})), (Cells{{{5, 5}, 2.0}}));
    EXPECT_EQ(cells_of(*with_surfaces({top, low})), (Cells{{{5, 5}, 2.0}}));
}

}  // namespace
}  // namespace orvex
