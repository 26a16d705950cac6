#pragma once

// One straight move on the ground plane as the server reported it: from
// (fx, fz) to (tx, tz) at `speed` metres per second, starting at `t0`
// (wall-clock seconds since the epoch). Build it by name:
//   Motion{.fx = 0, .fz = 0, .tx = 10, .tz = 0, .speed = 5, .t0 = now}

namespace orvex {

struct Motion {
    double fx = 0.0;
    double fz = 0.0;
    double tx = 0.0;
    double tz = 0.0;
    double speed = 0.0;
    double t0 = 0.0;

    struct PosAt {
        double x;
        double z;
        bool done;
    };

    // The interpolated ground position at `now` and whether the move is over.
    // A clock that stepped back before `t0` gives the start point, never a
    // point behind it; a move with a non-finite field counts as done.
    PosAt pos_at(double now) const;

    // Direction of the move in degrees from +x toward +z, in (-180, 180];
    // 0.0 for a move of zero length.
    double heading_deg() const;

    bool operator==(const Motion&) const = default;
};

}  // namespace orvex
