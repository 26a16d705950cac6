#pragma once

// The follow mode's distances and steps, widget-free: the combat leash,
// the keep-distance walk step and the catch-up step, and the spacings
// between follow requests (seconds of the automation clock `ws.now()`).

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvex::follow {

inline constexpr double MOVE_SPACING_S = 0.85;     // any follow move
inline constexpr double TELEPORT_SPACING_S = 12.0;  // follow teleports
inline constexpr double CHANNEL_SPACING_S = 20.0;   // started channel switches
inline constexpr double MAX_STEP_M = 18.0;          // the server's safe click length
inline constexpr double FAR_SAME_ZONE_M = 260.0;    // beyond it a teleport may help
inline constexpr double TELEPORT_NEAR_M = 90.0;     // a point this near is walked instead

// Whether `spacing` has passed since `last` (exactly `spacing` counts).
inline bool spaced(double now, double last, double spacing) { return now - last >= spacing; }

// How far the visible player may be before the character breaks off and
// walks back to it. `radius`: the engine's training radius (none without
// an engine; 0 takes 30 m; a radius that is not finite keeps the default).
inline double combat_leash(double keep_dist, std::optional<double> radius) {
    double leash = std::max(keep_dist + 18.0, 28.0);
    if (radius && std::isfinite(*radius)) {
        const double r = *radius > 0.0 ? *radius : 30.0;
        leash = std::max(keep_dist + 15.0, std::min(40.0, 0.85 * r));
    }
    return leash;
}

struct StepTarget {
    double x = 0.0, z = 0.0;
};

// Walking that gets the character nowhere (a wall between it and the
// player: following walks straight): a step taken less than
// NO_PROGRESS_M from where the previous one was taken counts, any other
// starts the count again; this many in a row end the following (about 13 s
// of steps at the 0.85 s spacing). The shortest step is 0.5 m.
inline constexpr double NO_PROGRESS_M = 0.25;
inline constexpr int MAX_STEPS_WITHOUT_PROGRESS = 15;

// A point `step` metres from (x, z) towards (tx, tz), `dist` apart (> 0).
inline StepTarget step_towards(double x, double z, double tx, double tz, double dist, double step) {
    return {x + (tx - x) / dist * step, z + (tz - z) / dist * step};
}

// The keep-distance and leash walk: to 0.7 x `keep` short of the player,
// between 0.5 and 18 m long.
inline double walk_step_length(double dist, double keep) {
    return std::min(MAX_STEP_M, std::max(0.5, dist - 0.7 * keep));
}

// The catch-up walk: 2 m short of the reported position, 0.5 to 18 m.
inline double catchup_step_length(double dist) { return std::min(MAX_STEP_M, std::max(0.5, dist - 2.0)); }

}  // namespace orvex::follow
