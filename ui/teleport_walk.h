#pragma once

// When the walk planned after a teleport may start: once the character stands
// within 80 m (on the ground plane) of the point the teleport aimed at. The
// pending walk keeps that point as "px"/"pz"; a missing or non-numeric one
// reads 0.

#include <boost/json/object.hpp>

namespace orvex {

inline constexpr double TELEPORT_WALK_REACH_M = 80.0;

inline bool teleport_walk_in_reach(double x, double z, const boost::json::object& walk) {
    const auto num = [&](const char* k) {
        const auto* v = walk.if_contains(k);
        return v && v->is_number() ? v->to_number<double>() : 0.0;
    };
    const double dx = x - num("px");
    const double dz = z - num("pz");
    return dx * dx + dz * dz <= TELEPORT_WALK_REACH_M * TELEPORT_WALK_REACH_M;
}

}  // namespace orvex
