#pragma once

// One run of the zone loader on an input of the navigation fuzz target: the
// input is cut into heights.bin, move.json and the navigation file (see
// frame_nav_fuzz_input in tools/datagen/nav_files.h), a zone is built from
// them in memory, and when it loads a fixed set of queries runs over it.
// Shared by the fuzz target and the test that replays the corpus.

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "core/errors.h"
#include "core/nav/zone_nav_data.h"

namespace orvex::fuzz {

struct NavFiles {
    int choice = 0;  // 0 nav_p8.bin, 1 nav.bin, 2 empty nav_p8.bin + nav.bin, 3 no navigation file
    std::optional<QByteArray> heights;
    std::optional<QByteArray> move;
    QByteArray nav;
};

inline NavFiles split_nav_input(std::string_view in) {
    NavFiles f;
    std::size_t at = 0;
    if (in.empty()) {
        f.choice = 3;
        return f;
    }
    f.choice = static_cast<unsigned char>(in[0]) % 4;
    at = 1;
    for (auto* part : {&f.heights, &f.move}) {
        if (at + 2 > in.size()) return f;
        const auto n = std::uint16_t(static_cast<unsigned char>(in[at]) | static_cast<unsigned char>(in[at + 1]) << 8);
        at += 2;
        if (n == 0xFFFF) continue;
        const std::size_t take = std::min<std::size_t>(n, in.size() - at);
        *part = QByteArray(in.data() + at, qsizetype(take));
        at += take;
    }
    f.nav = QByteArray(in.data() + at, qsizetype(in.size() - at));
    return f;
}

inline std::unique_ptr<ZoneNavData> load_nav_files(const NavFiles& f) {
    MemoryZoneSource src;
    const QString key = QStringLiteral("fz");
    if (f.heights) src.put(key, QStringLiteral("heights.bin"), *f.heights);
    if (f.move) src.put(key, QStringLiteral("move.json"), *f.move);
    if (f.choice == 0) src.put(key, QStringLiteral("nav_p8.bin"), f.nav);
    if (f.choice == 1 || f.choice == 2) src.put(key, QStringLiteral("nav.bin"), f.nav);
    if (f.choice == 2) src.put(key, QStringLiteral("nav_p8.bin"), QByteArray());
    try {
        return std::make_unique<ZoneNavData>(key, QString(), src);
    } catch (const DataError&) {
        return nullptr;
    }
}

// The fixed queries over a loaded zone; returns a value derived from every
// answer, so nothing is optimised away.
inline double query_zone(const ZoneNavData& z) {
    double sink = 0.0;
    const auto probe = [&](double x, double zz) {
        sink += z.terrain_at(x, zz) + z.sample_floor_y(x, zz) + z.sample_floor_y(x, zz, 3.0);
        sink += z.is_deep_water(x, zz) + z.is_blocked(x, zz) + z.is_blocked(x, zz, 1.0, 0.0) + z.is_blocked(x, zz, {}, -1.0);
    };
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    for (double v : {1e9, -1e9, inf, -inf, nan, 0.0}) {
        probe(v, 0.0);
        probe(0.0, v);
        probe(v, v);
    }
    const std::int64_t n = std::min<std::int64_t>(z.blocker_count, 3000);
    for (std::int64_t i = 0; i < n; ++i) {
        const BlockerOBB b = z.get_blocker_obb(i);
        const double r = std::max(b.aabb_hx, b.aabb_hz) + 0.6;
        for (const auto& [dx, dz] : {std::pair{0.0, 0.0}, {r, 0.0}, {-r, 0.0}, {0.0, r}, {0.0, -r}}) {
            probe(b.x + dx, b.z + dz);
            for (double pad : {0.45, 0.0, -1.0}) sink += b.contains_point(b.x + dx, b.z + dz, pad);
        }
    }
    try {
        (void)z.get_blocker_obb(z.blocker_count);
        sink += 1e9;  // never: out of range
    } catch (const std::out_of_range&) {
    }
    int sectors = 0;
    z._sector_blockers.for_each([&](std::int64_t key, std::span<const std::uint32_t>) {
        if (++sectors > 500) return;
        for (const BlockerOBB& b : z.get_sector_blockers(nav::unpack_sector(key))) sink += b.corners[2].first;
    });
    int cells = 0;
    z._surf_grid.for_each([&](std::int64_t key, double v) {
        if (++cells > 3000) return;
        const double x = (double(std::int32_t(std::uint32_t(std::uint64_t(key) >> 32))) + 0.5) * 2.0;
        const double zz = (double(std::int32_t(std::uint32_t(key))) + 0.5) * 2.0;
        probe(x, zz);
        sink += z.sample_floor_y(x + 2.0, zz, v) + z.sample_floor_y(x, zz + 2.0, v + 3.0);
    });
    for (const WaterRect& w : z._water_rects) {
        probe(w.x0, w.z0);
        probe(w.x1, w.z1);
        probe((w.x0 + w.x1) * 0.5, (w.z0 + w.z1) * 0.5);
    }
    if (z._h_cols > 0) {
        for (int i = 0; i <= 8; ++i)
            probe(z._h_ox + z._h_cell * double(z._h_cols) * i / 8.0, z._h_oz + z._h_cell * double(z._h_rows) * i / 8.0);
    }
    return sink;
}

inline double run_nav_input(std::string_view in) {
    const auto z = load_nav_files(split_nav_input(in));
    return z ? query_zone(*z) : 0.0;
}

}  // namespace orvex::fuzz
