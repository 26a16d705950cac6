#pragma once

// Small helpers shared by the character actions (core/client/actions/ws_actions_*.cpp).

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orvex::actions {

// `v` rounded to 2 decimals the way the game's own client does it: from the
// exact binary value, an exact half going to the even neighbour.
inline double round2(double v) {
    if (!std::isfinite(v)) return v;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return std::strtod(buf, nullptr);
}

// Both coordinates are finite numbers.
inline bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

}  // namespace orvex::actions
