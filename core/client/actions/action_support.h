#pragma once

// Small helpers shared by the character actions (core/client/actions/ws_actions_*.cpp).

#include <QLatin1String>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/world/entity.h"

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

// Whether a live object may be one of `kind` ("player", "npc"): of that
// kind, or of a kind the server did not tell. An object of another known
// kind never is (a monster named like a player, a player named like a
// merchant).
inline bool of_kind_or_unknown(const Entity& e, QLatin1String kind) {
    const QString type = e.entity_type.toLower();
    return type.isEmpty() || type == kind || type == QLatin1String("unknown");
}

}  // namespace orvex::actions
