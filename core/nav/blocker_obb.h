#pragma once

// One obstacle of a zone as a whole shape: an oriented box or (kind 1) a
// circle of radius hx, with its height band, derived extents and corners.
// A plain copyable value, built on demand for drawing and listing; it
// holds no reference to the zone it came from. Any thread.

#include <array>
#include <utility>

namespace orvex {

class BlockerOBB {
public:
    BlockerOBB(double x, double z, double rot, double hx, double hz, double min_y, double max_y, int kind = 0);

    // Whether (px, pz) lies in the shape grown by `pad` (rounded corners
    // for a box; a pad of 0 or less tests the bare box, edges included,
    // inside the axis-aligned rectangle narrowed by a negative pad). The
    // height band is not tested.
    bool contains_point(double px, double pz, double pad = 0.45) const;

    double x;
    double z;
    double rot;
    double cos_r;
    double sin_r;
    double hx;
    double hz;
    double min_y;
    double max_y;
    int kind;
    double aabb_hx;
    double aabb_hz;
    // The local corners (-hx,-hz), (+hx,-hz), (+hx,+hz), (-hx,+hz) in world
    // units; for a circle its bounding square in the same order.
    std::array<std::pair<double, double>, 4> corners;
};

}  // namespace orvex
