#pragma once

// Small helpers shared by the character actions (core/client/actions/ws_actions_*.cpp).

#include <QLatin1String>
#include <cmath>

#include "core/text.h"

#include "core/world/entity.h"

namespace orvex::actions {

// The one rounding of click targets and route points (core/text.h).
using text::round2;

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
