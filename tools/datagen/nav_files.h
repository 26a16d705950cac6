#pragma once

// Writers of a zone's navigation files, exactly in the layouts the
// program reads: "heights.bin" (height grid), "move.json" (water areas)
// and "nav_p8.bin" / "nav.bin" (blocker records and walkable surface
// meshes). Every field can be set, also to damaged values, so the demo
// data, the tests' small zones and the fuzz seeds are all made here. All
// numbers little-endian. Data-side code: it shares nothing with the loader.

#include <QByteArray>
#include <array>
#include <boost/json/array.hpp>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvex::datagen {

struct HeightGrid {
    std::array<char, 4> magic{'M', 'M', 'H', 'F'};
    std::uint16_t ver = 1;
    std::uint16_t pad = 0;
    std::int32_t ox = 0;
    std::int32_t oz = 0;
    std::uint32_t cell = 3;
    std::uint32_t cols = 0;
    std::uint32_t rows = 0;
    // Row-major along z, cols + 1 per row, in hundredths of a metre.
    // Fewer (or more) samples than the header says are written as given.
    std::vector<std::int32_t> samples;
};
QByteArray heights_bin(const HeightGrid& g);
// A grid of (cols + 1) x (rows + 1) samples from a height function in metres.
template <class F>
HeightGrid make_height_grid(std::int32_t ox, std::int32_t oz, std::uint32_t cell, std::uint32_t cols,
                            std::uint32_t rows, F&& height_m);

struct WaterArea {
    double x0 = 0.0;
    double z0 = 0.0;
    double x1 = 0.0;
    double z1 = 0.0;
    double water_y = 0.0;
};
QByteArray move_json(const std::vector<WaterArea>& water);
// The "water" list as given (any element shapes and value kinds).
QByteArray move_json(const boost::json::array& water);

struct BlockerRecord {
    float x = 0.0f;
    float z = 0.0f;
    float rot = 0.0f;
    std::uint8_t kind = 0;  // 1 circle, otherwise box
    std::uint8_t flag = 0;  // bit 0: min_y valid, bit 1: max_y valid
    std::uint16_t upper = 0;
    float hx = 0.0f;
    float hz = 0.0f;
    float u1 = 0.0f;
    float u2 = 0.0f;
    float min_y = 0.0f;
    float max_y = 0.0f;
    // The whole word as written, in place of kind / flag / upper.
    std::optional<std::int32_t> word;
};

struct SurfaceMesh {
    std::vector<std::array<float, 3>> verts;  // x, y (height), z
    std::vector<std::array<std::int32_t, 3>> tris;
    // Counts as written, in place of the list sizes (damaged files).
    std::optional<std::uint32_t> vc;
    std::optional<std::uint32_t> tc;
};

struct NavFile {
    std::array<char, 4> magic{'M', 'M', 'N', 'V'};
    std::uint16_t ver = 1;
    std::uint16_t drv_flag = 0;
    std::vector<BlockerRecord> blockers;
    std::vector<SurfaceMesh> surfaces;
    // Header counts as written, in place of the list sizes.
    std::optional<std::uint32_t> nb;
    std::optional<std::uint32_t> ns;
};
QByteArray nav_bin(const NavFile& f);

// Shorthands for the common records.
BlockerRecord box(float x, float z, float hx, float hz, float rot = 0.0f);
BlockerRecord circle(float x, float z, float r);
// A flat quad of two triangles at height y.
SurfaceMesh flat_quad(float x0, float z0, float x1, float z1, float y);

// One input of the navigation fuzz target: a choice byte (0: the rest is
// "nav_p8.bin"; 1: "nav.bin"; 2: an empty "nav_p8.bin" beside "nav.bin"),
// then heights.bin and move.json each behind a 16-bit length (0xFFFF: no
// such file), then the navigation file to the end.
QByteArray frame_nav_fuzz_input(std::uint8_t choice, const std::optional<QByteArray>& heights,
                                const std::optional<QByteArray>& move, const QByteArray& nav);

template <class F>
HeightGrid make_height_grid(std::int32_t ox, std::int32_t oz, std::uint32_t cell, std::uint32_t cols,
                            std::uint32_t rows, F&& height_m) {
    HeightGrid g;
    g.ox = ox;
    g.oz = oz;
    g.cell = cell;
    g.cols = cols;
    g.rows = rows;
    g.samples.reserve(std::size_t(cols + 1) * (rows + 1));
    for (std::uint32_t r = 0; r <= rows; ++r)
        for (std::uint32_t c = 0; c <= cols; ++c) {
            const double h = height_m(double(ox) + double(c) * cell, double(oz) + double(r) * cell);
            g.samples.push_back(std::int32_t(h * 100.0 + (h < 0 ? -0.5 : 0.5)));
        }
    return g;
}

}  // namespace orvex::datagen
