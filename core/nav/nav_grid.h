#pragma once

// The world grid of navigation, defined once for the zones, the zone store
// and the tactical map: 288 m map sectors (offset 135, 92), 16 m blocker
// cells and 2 m surface cells, with their packed keys, and the west-to-east
// rule that names the region of a ground position. Pure functions; any
// thread.

#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvex::nav {

inline constexpr double CELL_SIZE = 16.0;     // blocker cell edge
inline constexpr double SECTOR_U = 288.0;     // map sector edge
inline constexpr int SEC_X = 135;             // sector column of x = 0
inline constexpr int SEC_Z = 92;              // sector row of z = 0
inline constexpr double SURF_CELL_SIZE = 2.0; // surface cell edge

// No zone reaches this far from the origin. Queries clamp coordinates to
// it before any conversion to an integer; the loader refuses records
// beyond it. Every index derived from such a coordinate fits 32 bits.
inline constexpr double COORD_LIMIT = 1e7;

// The world bound: no real position lies farther than this from the
// origin. A coordinate beyond it, or one that is not finite, is no
// position at all; the navigation store, the world model and the engine
// all read it as unknown.
inline constexpr double WORLD_BOUND = 1'000'000.0;
inline bool within_world(double v) { return std::abs(v) <= WORLD_BOUND; }  // false for NaN
inline bool within_world(double x, double z) { return within_world(x) && within_world(z); }

// (std::max and std::min keep a NaN as the comparisons below would, and
// compile to two instructions without a jump.)
inline double clamp_coord(double v) { return std::min(std::max(v, -COORD_LIMIT), COORD_LIMIT); }

// floor(q) as an integer. `q` must be finite and well inside the 64-bit
// range (the callers bound it through COORD_LIMIT). Written out: without
// SSE4.1 std::floor is a library call, and this sits in every query.
inline std::int64_t floor_index(double q) {
    const auto i = static_cast<std::int64_t>(q);  // towards zero
    return i - std::int64_t(q < static_cast<double>(i));
}

struct SectorKey {
    int gx = 0;
    int gz = 0;
    friend bool operator==(const SectorKey&, const SectorKey&) = default;
};

struct SectorKeyHash {
    std::size_t operator()(const SectorKey& k) const noexcept {
        return std::size_t((std::uint64_t(std::uint32_t(k.gx)) << 32 | std::uint32_t(k.gz)) * 0x9E3779B97F4A7C15ull >> 7);
    }
};

// Sector of a ground position (clamped; the caller makes sure it is finite).
inline SectorKey sector_of(double x, double z) {
    return {int(floor_index(clamp_coord(x) / SECTOR_U)) + SEC_X, int(floor_index(clamp_coord(z) / SECTOR_U)) + SEC_Z};
}
// A sector key as one 64-bit number (the sector index's key).
inline std::int64_t pack_sector(SectorKey k) {
    return std::int64_t(std::uint64_t(std::uint32_t(k.gx)) << 32 | std::uint32_t(k.gz));
}
inline SectorKey unpack_sector(std::int64_t key) {
    return {int(std::int32_t(std::uint32_t(std::uint64_t(key) >> 32))), int(std::int32_t(std::uint32_t(key)))};
}
// Centre of a sector in world units.
inline double sector_centre(int g, int offset) { return (g - offset + 0.5) * SECTOR_U; }

// The 16 m cell key: cx * 2^20 + the low 20 bits of cz (two's complement),
// in signed 64-bit. (0, -1) gives 1048575, (-1, 0) gives -1048576.
inline std::int64_t cell_key(std::int64_t cx, std::int64_t cz) { return cx * 1048576 + (cz & 0xFFFFF); }
// The (cx, cz) a cell key stands for, with cz as the signed 20-bit value
// the key keeps: one pair per key, so a bitmap of pairs is a bitmap of keys.
inline void unpack_cell_key(std::int64_t key, std::int64_t& cx, std::int64_t& cz) {
    const std::int64_t low = key & 0xFFFFF;
    cz = (low ^ 0x80000) - 0x80000;
    cx = (key - low) >> 20;
}
// (Multiplying by 1/16 is exact: the same quotient as dividing by 16.)
inline std::int64_t cell_key_of(double x, double z) {
    static_assert(CELL_SIZE == 16.0);
    return cell_key(floor_index(clamp_coord(x) * 0.0625), floor_index(clamp_coord(z) * 0.0625));
}

// The 2 m surface cell key: gx in the upper, gz in the lower 32 bits.
inline std::int64_t surf_key(std::int64_t gx, std::int64_t gz) {
    return std::int64_t(std::uint64_t(std::uint32_t(gx)) << 32 | std::uint32_t(gz));
}

// The region of a ground position by x alone (the regions run west to
// east): its index in REGION_KEYS. A NaN falls to the last. -4320 and
// -13536 are sector edges, 6800 and 2160 are not.
inline constexpr std::array<std::string_view, 5> REGION_KEYS = {"jangan", "donwhang", "hotan", "samarkand", "europe"};
inline constexpr std::array<double, 4> REGION_WEST_EDGES = {6800.0, 2160.0, -4320.0, -13536.0};
inline int region_by_x(double x) {
    for (int i = 0; i < int(REGION_WEST_EDGES.size()); ++i)
        if (x >= REGION_WEST_EDGES[std::size_t(i)]) return i;
    return int(REGION_WEST_EDGES.size());
}
// The same as a zone key; the client's fallback when no zone store answers.
inline QString zone_by_x(double x) {
    const std::string_view k = REGION_KEYS[std::size_t(region_by_x(x))];
    return QString::fromLatin1(k.data(), qsizetype(k.size()));
}

}  // namespace orvex::nav
