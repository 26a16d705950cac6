#pragma once

// Small helpers shared by the character actions (core/client/actions/ws_actions_*.cpp).

#include <cmath>

#include "core/text.h"

namespace orvex::actions {

// The one rounding of click targets and route points (core/text.h).
using text::round2;

// Both coordinates are finite numbers.
inline bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

}  // namespace orvex::actions
