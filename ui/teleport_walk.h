#pragma once

// The two walks the window holds back: the rest of a walk after a
// requested teleport hop, and a walk planned after the hop that waits for
// the pre-walk buffs. Times are on the automation clock (`ws.now()`).
//
// The walk planned after a teleport may start once the character stands
// within 80 m (on the ground plane) of the teleport point; a pending walk
// whose teleport has not happened 60 s after the request is given up.

#include <QString>
#include <vector>

#include "bot/engine_inputs.h"

namespace orvex {

inline constexpr double TELEPORT_WALK_REACH_M = 80.0;
inline constexpr double TELEPORT_WALK_GIVE_UP_S = 60.0;
// After the hop a target this close counts as reached.
inline constexpr double TELEPORT_TARGET_REACHED_M = 5.0;
// The longest wait for the pre-walk buffs.
inline constexpr double DEFERRED_WALK_MAX_WAIT_S = 15.0;

struct PendingTeleportWalk {
    double target_x = 0.0;
    double target_z = 0.0;
    QString preset_label;
    double px = 0.0;  // the teleport point
    double pz = 0.0;
    double at = 0.0;  // when the teleport was requested
};

struct DeferredWalk {
    double target_x = 0.0;
    double target_z = 0.0;
    std::vector<GroundPoint> path;  // from the arrival point, never empty
    QString plabel;
    double started_at = 0.0;
};

inline bool teleport_walk_in_reach(double x, double z, const PendingTeleportWalk& walk) {
    const double dx = x - walk.px;
    const double dz = z - walk.pz;
    return dx * dx + dz * dz <= TELEPORT_WALK_REACH_M * TELEPORT_WALK_REACH_M;
}

inline bool teleport_walk_expired(const PendingTeleportWalk& walk, double now) {
    return now - walk.at > TELEPORT_WALK_GIVE_UP_S;
}

}  // namespace orvex
