/*
 * Builds the named starting inputs of the navigation fuzz target. The demo zones come first,
 * shrunk by lowering the tree count until the whole set fits the size limit, followed by small
 * handmade files that each put one edge of the format to the reader. Nearly all of these are valid
 * structures from the writers in nav_files, then bent by clearing lists, overriding counts or
 * cutting bytes, and framed with a choice byte that says how to read the navigation part.
 */
#include "tools/datagen/nav_seeds.h"

#include <boost/json.hpp>

#include "tools/datagen/nav_files.h"
#include "tools/datagen/zone_gen.h"

namespace orvex::datagen {

namespace {

// Compared with the framed size, so the choice byte and the length fields count as well.
constexpr qsizetype MAX_SEED = 16 * 1024;

namespace bj = boost::json;

// Every sample has the same height. There are (cols + 1) * (rows + 1) of them, so a 2 x 2 grid
// holds nine.
HeightGrid flat(std::int32_t ox, std::int32_t oz, std::uint32_t cell, std::uint32_t cols, std::uint32_t rows,
                double h = 0.0) {
    return make_height_grid(ox, oz, cell, cols, rows, [h](double, double) { return h; });
}

SurfaceMesh tri(std::array<float, 3> a, std::array<float, 3> b, std::array<float, 3> c) {
    SurfaceMesh m;
    m.verts = {a, b, c};
    m.tris = {{0, 1, 2}};
    return m;
}

// The flag is taken as given and not derived from lo and hi, so a record can carry a limit that
// its flag doesn't declare.
BlockerRecord banded(float x, float z, std::uint8_t flag, float lo, float hi) {
    BlockerRecord b = box(x, z, 1.0f, 1.0f);
    b.flag = flag;
    b.min_y = lo;
    b.max_y = hi;
    return b;
}

}  // namespace

std::vector<std::pair<QString, QByteArray>> nav_fuzz_seeds() {
    std::vector<std::pair<QString, QByteArray>> out;
    // Each demo zone, as small as it must be to fit.
    for (int trees : {60, 30, 12, 0}) {
        // The zones are accepted or dropped as a set: one that is too big sends them all to the
        // next lower tree count. The list at 0 trees ends the search whatever its size.
        bool fits = true;
        std::vector<std::pair<QString, QByteArray>> zones;
        for (const ZoneFiles& z : demo_zones({24.0, trees})) {
            // Choice 3 stands for a zone without a navigation file, whose last part is then empty.
            const std::uint8_t choice = !z.nav ? 3 : (z.nav_name == QLatin1String("nav.bin") ? 1 : 0);
            const QByteArray in = frame_nav_fuzz_input(choice, z.heights, z.move, z.nav.value_or(QByteArray()));
            fits = fits && in.size() <= MAX_SEED;
            zones.emplace_back(QStringLiteral("demo_") + z.key, in);
        }
        if (fits || trees == 0) {
            out.insert(out.end(), zones.begin(), zones.end());
            break;
        }
    }

    // Shared flat ground from -64 to 64 m on both axes: 33 * 33 samples and the header make 4388
    // bytes, well under the limit.
    const QByteArray h = heights_bin(flat(-64, -64, 4, 32, 32));
    const auto nav_seed = [&](const char* name, const NavFile& f, std::uint8_t choice = 0) {
        out.emplace_back(QString::fromLatin1(name), frame_nav_fuzz_input(choice, h, std::nullopt, nav_bin(f)));
    };
    // The loader's edge files.
    out.emplace_back(QStringLiteral("no_files"), frame_nav_fuzz_input(3, std::nullopt, std::nullopt, {}));
    HeightGrid header = flat(-10, 20, 4, 2, 2);
    // Leaves a bare 32-byte header that still announces a 2 x 2 grid.
    header.samples.clear();
    out.emplace_back(QStringLiteral("heights_32_bytes"), frame_nav_fuzz_input(3, heights_bin(header), std::nullopt, {}));
    out.emplace_back(QStringLiteral("heights_cell_0"), frame_nav_fuzz_input(3, heights_bin(flat(0, 0, 0, 2, 2, 1.0)), std::nullopt, {}));
    out.emplace_back(QStringLiteral("heights_cols_0"), frame_nav_fuzz_input(3, heights_bin(flat(0, 0, 4, 0, 2, 1.0)), std::nullopt, {}));
    HeightGrid cut = flat(0, 0, 10, 2, 2, 1.0);
    // Keeps five of the nine samples the header calls for.
    cut.samples.resize(5);
    out.emplace_back(QStringLiteral("heights_short"), frame_nav_fuzz_input(3, heights_bin(cut), std::nullopt, {}));
    // One well-formed entry, the last, sits behind a list that is too short, a plain string, a
    // six-element list with text in it and a five-element list with text as its second value.
    const bj::array water{bj::array{1, 2, 3}, "abcde", bj::array{0, 0, "5", 4, 5, "x"}, bj::array{1, "x", 3, 4, 5},
                          bj::array{6, 7, 8, 9, 10}};
    out.emplace_back(QStringLiteral("move_variants"), frame_nav_fuzz_input(3, h, move_json(water), {}));
    out.emplace_back(QStringLiteral("move_deep_water"),
                     frame_nav_fuzz_input(0, heights_bin(make_height_grid(-40, -40, 4, 30, 20, [](double x, double) {
                                              // Samples are 4 m apart, so the ground is at -6 m up
                                              // to x = 20 and at -1.5 m from x = 24. With the
                                              // water level at 0 the same area has a deep part and
                                              // a shallow one.
                                              return x < 22 ? -6.0 : -1.5;
                                          })),
                                          move_json(std::vector<WaterArea>{{0, 0, 40, 20, 0.0}}), nav_bin({})));

    NavFile two;
    two.blockers = {box(5, 5, 1, 1), box(9, 9, 1, 1)};
    out.emplace_back(QStringLiteral("empty_p8_beside_nav"), frame_nav_fuzz_input(2, h, std::nullopt, nav_bin(two)));
    NavFile size;
    // The half sizes sit at and just past two values: 0.005 and 0.01 at the small end, 2500 and
    // 2500.01 at the large end.
    size.blockers = {box(0, 0, 0.005f, 3), box(1, 1, 0.01f, 0.01f), box(2, 2, 2500, 1), box(3, 3, 2500.01f, 1)};
    nav_seed("size_filter", size);
    NavFile shapes;
    shapes.blockers = {circle(100, 100, 2), box(15.9f, 8, 0.2f, 0.2f), circle(-0.5f, 8, 0.25f),
                       box(40, 40, 2, 1, 1.5707964f)};
    // circle() sets both half sizes to the radius, 2 here. Making hz differ shows whether a reader
    // takes the radius from hx or hz.
    shapes.blockers[0].hz = 7;
    nav_seed("circle_extents_and_column_minus_one", shapes, 1);
    NavFile flags;
    // Covers the four combinations of the two flag bits. The first box has limits of 500 and 600
    // with neither bit set, and the third has both set.
    flags.blockers = {banded(0, 0, 0, 500, 600), banded(4, 0, 1, 2.3f, 0), banded(8, 0, 3, -1, 5), banded(12, 0, 2, 0, -0.6f)};
    BlockerRecord negative = box(16, 0, 1, 1);
    // As a signed value this is -64767. Its bytes mean kind 1 and flag 3 with upper 0xFFFF, so the
    // record is a circle although box() made it.
    negative.word = std::int32_t(0xFFFF0301u);
    flags.blockers.push_back(negative);
    nav_seed("flags_and_negative_word", flags);
    NavFile renumber;
    // The tiny box comes first on purpose: if a reader drops it, the two behind it move from
    // positions 1 and 2 to 0 and 1.
    renumber.blockers = {box(0, 0, 0.001f, 0.001f), box(30, 30, 1, 1), box(60, 60, 1, 1)};
    nav_seed("index_renumbering", renumber);
    NavFile keys;
    // Covers all four sign combinations of x and z, plus a second box 16 m further along x, so a
    // mistake in cell keys for negative coordinates shows.
    keys.blockers = {box(8, 8, 1, 1), box(24, 8, 1, 1), box(8, -8, 1, 1), box(-8, 8, 1, 1), box(-8, -8, 1, 1)};
    nav_seed("cell_keys", keys);
    NavFile three;
    three.blockers = {box(1, 1, 1, 1), box(2, 2, 1, 1), box(3, 3, 1, 1)};
    const QByteArray whole = nav_bin(three);
    // There are no surfaces, so the blocker table ends the file and the cut removes max_y of the
    // third box while the header still counts three.
    out.emplace_back(QStringLiteral("truncated_table"), frame_nav_fuzz_input(0, h, std::nullopt, whole.left(whole.size() - 4)));

    // The surface section's edge files.
    NavFile worked;
    worked.surfaces = {tri({0, 1, 0}, {4, 1, 0}, {0, 1, 4}), tri({0, 0, 0}, {2, 2, 0}, {0, 0, 2})};
    nav_seed("surface_worked_triangles", worked);
    NavFile one;
    one.surfaces = {tri({0, 1, 0}, {4, 1, 0}, {0, 1, 4})};
    const QByteArray exact = nav_bin(one);
    out.emplace_back(QStringLiteral("surface_exact_end"), frame_nav_fuzz_input(0, h, std::nullopt, exact));
    // Same file as the seed above, but the last triangle index has only three of its four bytes.
    out.emplace_back(QStringLiteral("surface_one_short"), frame_nav_fuzz_input(0, h, std::nullopt, exact.left(exact.size() - 1)));
    NavFile zero;
    SurfaceMesh no_tris = tri({50, 1, 50}, {54, 1, 50}, {50, 1, 54});
    no_tris.tris.clear();
    SurfaceMesh no_verts;
    // The triangle names vertices 0 to 2 although the record has none.
    no_verts.tris = {{0, 1, 2}};
    zero.surfaces = {no_tris, no_verts, tri({20, 1, 20}, {21, 1, 20}, {20, 1, 21})};
    // Nine surfaces are announced and three written, so the data ends while a reader still expects
    // more.
    zero.ns = 9;
    nav_seed("surface_zero_counts", zero);
    NavFile bounds;
    SurfaceMesh step = tri({0, 0, 0}, {10, 0, 0}, {0, 0, 10});
    // Adds vertices 3 to 5 to the flat triangle, at heights 3.5, 3.5 and 7. The two triangles
    // pushed next climb from vertex 1 at height 0 to 3.5 and on to 7, all within one record.
    step.verts.insert(step.verts.end(), {{20, 3.5f, 0}, {20, 3.5f, 10}, {30, 7.0f, 5}});
    step.tris.push_back({1, 3, 4});
    step.tris.push_back({3, 5, 4});
    // The second triangle rises 1.98 m over 1 m, about 63 degrees. The third has z = 0 at each
    // corner, so it stands upright and covers no area seen from above.
    bounds.surfaces = {tri({0, 2.8f, 0}, {4, 2.8f, 0}, {0, 2.8f, 4}), tri({0, 0, 0}, {1, 0, 0}, {0, 1.98f, 1}),
                       tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), step};
    nav_seed("surface_bounds", bounds);
    NavFile joined;
    // The two records meet at x = 4 in plan, but one lies at height 0 and the other at 3.
    joined.surfaces = {tri({0, 0, 0}, {4, 0, 0}, {0, 0, 4}), tri({4, 3.0f, 0}, {8, 3.0f, 0}, {4, 3.0f, 4})};
    nav_seed("surface_records_never_joined", joined);
    NavFile bad;
    SurfaceMesh m = tri({-0.5f, 1, 0}, {1, 1, 0}, {-0.5f, 1, 1});
    // With three vertices the valid indexes are 0 to 2, so 3 is one past the end and -1 is below
    // it. The first triangle stays valid, so the record mixes good and bad ones.
    m.tris.push_back({0, 1, 3});
    m.tris.push_back({0, -1, 2});
    bad.surfaces = {m};
    nav_seed("surface_bad_indexes_minus_half", bad);
    return out;
}

}  // namespace orvex::datagen
