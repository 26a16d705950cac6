// Deep water and its shores: each water rectangle is measured on a grid of
// about 6 m cells against the floor (terrain or a bridge above it); the
// rectangles that hold deep cells are kept, and every edge of a deep cell
// with walkable ground across it becomes a shore segment of the sector of
// the cell's centre.

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/nav/zone_nav_data.h"

namespace orvex {

namespace {

constexpr double STEP = 6.0;            // target edge of a depth cell
constexpr double GROUND_DEPTH = 4.5;    // bare ground this far below the level: worth measuring
constexpr double WADE_DEPTH = 1.5;      // a floor this far below the level is deep
constexpr double PROBE = STEP * 0.5;    // how far beyond the border the floor is probed

}  // namespace

void ZoneNavData::_build_water_shores() {
    std::uint64_t work = 0;  // lattice points and cells so far, against MAX_WATER_WORK
    std::vector<char> deep;
    for (const WaterRect& r : _water_rects) {
        const double far = std::max({std::abs(r.x0), std::abs(r.z0), std::abs(r.x1), std::abs(r.z1)});
        // The integer nearest to the quotient, halves to even.
        const double nxd = std::max(1.0, std::nearbyint((r.x1 - r.x0) / STEP));
        const double nzd = std::max(1.0, std::nearbyint((r.z1 - r.z0) / STEP));
        const double cost = (nxd + 1.0) * (nzd + 1.0) + nxd * nzd;
        if (far > nav::COORD_LIMIT || nxd * nzd > MAX_WATER_CELLS || double(work) + cost > double(MAX_WATER_WORK)) {
            ++skipped_water;
            continue;
        }
        work += std::uint64_t(cost);
        const std::int64_t nx = std::int64_t(nxd), nz = std::int64_t(nzd);
        const double dx = (r.x1 - r.x0) / double(nx), dz = (r.z1 - r.z0) / double(nz);
        const double deep_thresh = r.water_y - GROUND_DEPTH;
        const double esik = r.water_y - WADE_DEPTH;

        bool worth = false;
        for (std::int64_t ix = 0; ix <= nx && !worth; ++ix)
            for (std::int64_t iz = 0; iz <= nz; ++iz)
                if (terrain_at(r.x0 + double(ix) * dx, r.z0 + double(iz) * dz) < deep_thresh) {
                    worth = true;
                    break;
                }
        if (!worth) continue;

        deep.assign(std::size_t(nx * nz), 0);
        bool any = false;
        for (std::int64_t ix = 0; ix < nx; ++ix)
            for (std::int64_t iz = 0; iz < nz; ++iz)
                if (sample_floor_y(r.x0 + (double(ix) + 0.5) * dx, r.z0 + (double(iz) + 0.5) * dz) < esik) {
                    deep[std::size_t(ix * nz + iz)] = 1;
                    any = true;
                }
        if (!any) continue;
        _deep_water_rects.push_back(r);

        const auto is_deep = [&](std::int64_t ix, std::int64_t iz) { return deep[std::size_t(ix * nz + iz)] != 0; };
        const auto walkable = [&](double x, double z) { return sample_floor_y(x, z) >= esik; };
        for (std::int64_t ix = 0; ix < nx; ++ix)
            for (std::int64_t iz = 0; iz < nz; ++iz) {
                if (!is_deep(ix, iz)) continue;
                const double xa = r.x0 + double(ix) * dx, xb = xa + dx;
                const double za = r.z0 + double(iz) * dz, zb = za + dz;
                const double xm = (xa + xb) * 0.5, zm = (za + zb) * 0.5;
                const bool left = ix == 0 ? walkable(xa - PROBE, zm) : !is_deep(ix - 1, iz);
                const bool right = ix == nx - 1 ? walkable(xb + PROBE, zm) : !is_deep(ix + 1, iz);
                const bool bottom = iz == 0 ? walkable(xm, za - PROBE) : !is_deep(ix, iz - 1);
                const bool top = iz == nz - 1 ? walkable(xm, zb + PROBE) : !is_deep(ix, iz + 1);
                if (!left && !right && !bottom && !top) continue;
                auto& list = _sector_shores[nav::sector_of(xm, zm)];
                if (left) list.push_back({xa, za, xa, zb});
                if (right) list.push_back({xb, za, xb, zb});
                if (bottom) list.push_back({xa, za, xb, za});
                if (top) list.push_back({xa, zb, xb, zb});
            }
    }
    for (const WaterRect& r : _deep_water_rects) {
        const bool first = _deep_max_x < _deep_min_x;
        _deep_min_x = first ? r.x0 : std::min(_deep_min_x, r.x0);
        _deep_max_x = first ? r.x1 : std::max(_deep_max_x, r.x1);
        _deep_min_z = first ? r.z0 : std::min(_deep_min_z, r.z0);
        _deep_max_z = first ? r.z1 : std::max(_deep_max_z, r.z1);
    }
    if (_deep_water_rects.empty() || !(_deep_max_x >= _deep_min_x) || !(_deep_max_z >= _deep_min_z)) return;
    // Tiles of 32 m times a power of two, at most 1024 along each side of
    // the box (a power of two, so the query's multiply by the inverse is the
    // exact quotient).
    const double extent = std::max(_deep_max_x - _deep_min_x, _deep_max_z - _deep_min_z);
    _deep_tile = 32.0;
    while (extent / _deep_tile > 1024.0) _deep_tile *= 2.0;
    _deep_inv_tile = 1.0 / _deep_tile;
    _deep_tiles_x = std::int64_t((_deep_max_x - _deep_min_x) / _deep_tile) + 1;
    _deep_tiles_z = std::int64_t((_deep_max_z - _deep_min_z) / _deep_tile) + 1;
    _deep_tiles.assign(std::size_t((_deep_tiles_x * _deep_tiles_z + 63) / 64), 0);
    for (const WaterRect& r : _deep_water_rects) {
        if (!(r.x1 >= r.x0) || !(r.z1 >= r.z0)) continue;  // holds no point
        const auto tx0 = std::int64_t((r.x0 - _deep_min_x) / _deep_tile), tx1 = std::int64_t((r.x1 - _deep_min_x) / _deep_tile);
        const auto tz0 = std::int64_t((r.z0 - _deep_min_z) / _deep_tile), tz1 = std::int64_t((r.z1 - _deep_min_z) / _deep_tile);
        for (std::int64_t tx = tx0; tx <= tx1; ++tx)
            for (std::int64_t tz = tz0; tz <= tz1; ++tz) {
                const auto bit = std::size_t(tx * _deep_tiles_z + tz);
                _deep_tiles[bit / 64] |= std::uint64_t(1) << (bit % 64);
            }
    }
}

}  // namespace orvex
