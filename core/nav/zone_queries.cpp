// The queries of a loaded zone (terrain, floor, deep water, blocked) and
// its two blocker views. Pure reads of fixed data: any thread, no lock.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/nav/zone_nav_data.h"

namespace orvex {

namespace {

constexpr double STAND_SLACK = 2.5;  // a caller this close to the ground stands on it
constexpr double GAP_REACH = 4.5;    // a bridge-gap neighbour within this of the caller counts
constexpr int GAP_CELLS = 5;         // how far the bridge-gap fill looks on each side
constexpr double DEEP = 1.5;         // floor this far below the water level: deep
constexpr double BAND_OPEN = 1000000000.0;

bool finite2(double x, double z) { return std::isfinite(x) && std::isfinite(z); }

}  // namespace

double ZoneNavData::sample_floor_y(double x, double z, std::optional<double> ref_y) const noexcept {
    if (!finite2(x, z)) return 0.0;
    const double ty = _terrain_finite(x, z);
    if (_surf_grid.empty()) return ty;
    static_assert(SURF_CELL_SIZE == 2.0);  // * 0.5 is the exact quotient
    const std::int64_t gx = nav::floor_index(nav::clamp_coord(x) * 0.5);
    const std::int64_t gz = nav::floor_index(nav::clamp_coord(z) * 0.5);
    if (const double* sy = _surface_at(gx, gz)) return std::max(ty, *sy);
    if (!ref_y || std::abs(ty - *ref_y) <= STAND_SLACK) return ty;
    const double ry = *ref_y;
    // The nearest acceptable surface value on each side, x pair first.
    const auto pair_fill = [&](std::int64_t sx, std::int64_t sz, double& out) {
        const double* lo = nullptr;
        const double* hi = nullptr;
        for (int d = 1; d <= GAP_CELLS; ++d) {
            if (!lo)
                if (const double* v = _surface_at(gx - sx * d, gz - sz * d); v && std::abs(*v - ry) <= GAP_REACH)
                    lo = v;
            if (!hi)
                if (const double* v = _surface_at(gx + sx * d, gz + sz * d); v && std::abs(*v - ry) <= GAP_REACH)
                    hi = v;
            if (lo && hi) {
                out = std::max(ty, (*lo + *hi) * 0.5);
                return true;
            }
        }
        return false;
    };
    double filled = ty;
    if (pair_fill(1, 0, filled) || pair_fill(0, 1, filled)) return filled;
    return ty;
}

bool ZoneNavData::_deep_water_in_rects(double x, double z) const noexcept {
    // The rectangles first: the floor is sampled only for a point inside one.
    bool have_fy = false;
    double fy = 0.0;
    for (const WaterRect& r : _deep_water_rects) {
        if (!(r.x0 <= x && x <= r.x1 && r.z0 <= z && z <= r.z1)) continue;
        if (!have_fy) {
            fy = sample_floor_y(x, z);
            have_fy = true;
        }
        if (fy < r.water_y - DEEP) return true;
    }
    return false;
}

bool ZoneNavData::_blocked_near(double x, double z, std::optional<double> y, double pad) const noexcept {
    if (!finite2(x, z)) return false;
    if (is_deep_water(x, z, y)) return true;
    if (_grid.empty()) return false;
    const std::int64_t key = nav::cell_key_of(x, z);
    std::int64_t cx = 0, cz = 0;
    nav::unpack_cell_key(key, cx, cz);
    if (!_grid_mask.may_hold(cx, cz)) return false;
    const auto list = _grid.find(key);
    if (list.empty()) return false;
    const double pad2 = pad * pad;
    for (const std::uint32_t i : list) {
        const QueryBlocker& b = _bq[i];
        const double dx = x - double(b.x), dz = z - double(b.z);
        const double rx = double(b.ahx) + pad, rz = double(b.ahz) + pad;
        // One branch for the four rejections (bitwise or: most points
        // miss most boxes, and unpredictable branches cost more than the
        // comparisons).
        if ((dx > rx) | (dx < -rx) | (dz > rz) | (dz < -rz)) continue;
        if (b.hz < 0.0f) {  // a circle
            const double r = double(b.hx) + pad;
            if (dx * dx + dz * dz < r * r) return true;
            continue;
        }
        const double c = b.c, s = b.s;
        const double lx = dx * c - dz * s, lz = dx * s + dz * c;
        const double hx = b.hx, hz = b.hz;
        if (pad > 0.0) {
            const double qx = lx < -hx ? -hx : (lx > hx ? hx : lx);
            const double qz = lz < -hz ? -hz : (lz > hz ? hz : lz);
            const double ex = lx - qx, ez = lz - qz;
            if (ex * ex + ez * ez < pad2) return true;
        } else if (-hx <= lx && lx <= hx && -hz <= lz && lz <= hz) {
            return true;
        }
    }
    return false;
}

BlockerOBB ZoneNavData::get_blocker_obb(std::int64_t idx) const {
    if (idx < 0 || idx >= blocker_count)
        throw std::out_of_range("blocker index " + std::to_string(idx) + " out of range (" +
                                std::to_string(blocker_count) + " blockers)");
    const auto i = std::size_t(idx);
    return BlockerOBB(_bx[i], _bz[i], _brot[i], _bhx[i], _bhz[i], -BAND_OPEN, BAND_OPEN, _bkind[i]);
}

std::vector<BlockerOBB> ZoneNavData::get_sector_blockers(nav::SectorKey sk) const {
    std::vector<BlockerOBB> out;
    const auto list = _sector_blockers.find(nav::pack_sector(sk));
    out.reserve(list.size());
    for (const std::uint32_t i : list)
        out.emplace_back(_bx[i], _bz[i], _brot[i], _bhx[i], _bhz[i], -BAND_OPEN, BAND_OPEN, _bkind[i]);
    return out;
}

}  // namespace orvex
