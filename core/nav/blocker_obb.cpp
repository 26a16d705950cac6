/*
 * The constructor derives the sine, cosine, bounding rectangle and corners once; contains_point
 * uses all but the corners, rejecting far points by the rectangle before it tests the exact shape.
 */
#include "core/nav/blocker_obb.h"

#include <cmath>

namespace orvex {

BlockerOBB::BlockerOBB(double x_, double z_, double rot_, double hx_, double hz_, double min_y_, double max_y_,
                       int kind_)
    : x(x_),
      z(z_),
      rot(rot_),
      cos_r(std::cos(rot_)),
      sin_r(std::sin(rot_)),
      hx(hx_),
      hz(hz_),
      min_y(min_y_),
      max_y(max_y_),
      kind(kind_) {
    if (kind == 1) {
        aabb_hx = aabb_hz = hx;
        corners = {{{x - hx, z - hx}, {x + hx, z - hx}, {x + hx, z + hx}, {x - hx, z + hx}}};
        return;
    }
    // Half extents of the turned box: hx 2 and hz 1 at a quarter turn give 1 and 2.
    aabb_hx = std::abs(hx * cos_r) + std::abs(hz * sin_r);
    aabb_hz = std::abs(hx * sin_r) + std::abs(hz * cos_r);
    const double hc_x = hx * cos_r, hs_x = hx * sin_r, hc_z = hz * cos_r, hs_z = hz * sin_r;
    corners = {{{x - hc_x - hs_z, z + hs_x - hc_z},
                {x + hc_x - hs_z, z - hs_x - hc_z},
                {x + hc_x + hs_z, z - hs_x + hc_z},
                {x - hc_x + hs_z, z + hs_x + hc_z}}};
}

bool BlockerOBB::contains_point(double px, double pz, double pad) const {
    const double dx = px - x;
    if (std::abs(dx) > aabb_hx + pad) return false;
    const double dz = pz - z;
    if (std::abs(dz) > aabb_hz + pad) return false;
    if (kind == 1) {
        // Not negative here: the rectangle test has already returned when hx + pad is below zero.
        const double r = hx + pad;
        return dx * dx + dz * dz < r * r;
    }
    // The inverse of the turn that places the corners; the signs of both must stay matched.
    const double lx = dx * cos_r - dz * sin_r;
    const double lz = dx * sin_r + dz * cos_r;
    // Measures to the nearest box point, zero from inside: with hx 2, hz 1, pad 0.5, local (2.4,
    // 1.4) gives 0.32 against 0.25, so it is outside.
    if (pad > 0.0) {
        // Clamp by hand: std::clamp requires lo <= hi, which a damaged
        // negative half size would break.
        const double qx = lx < -hx ? -hx : (lx > hx ? hx : lx);
        const double qz = lz < -hz ? -hz : (lz > hz ? hz : lz);
        const double ex = lx - qx, ez = lz - qz;
        return ex * ex + ez * ez < pad * pad;
    }
    return std::abs(lx) <= hx && std::abs(lz) <= hz;
}

}  // namespace orvex
