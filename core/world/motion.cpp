/*
 * Works out where a straight move has got to at a given time, and its direction, from its stored
 * fields alone.
 */
#include "core/world/motion.h"

#include <cmath>
#include <numbers>

namespace orvex {

Motion::PosAt Motion::pos_at(double now) const {
    const double dx = tx - fx;
    const double dz = tz - fz;
    const double dist = std::sqrt(dx * dx + dz * dz);
    if (!std::isfinite(dist) || !std::isfinite(speed) || !std::isfinite(t0) || dist < 0.001 || speed <= 0.0)
        return {tx, tz, true};
    // The fraction of the way covered: 10 m at 5 m/s, one second after t0, gives 0.5.
    double t = (now - t0) * speed / dist;
    if (!(t < 1.0)) return {tx, tz, true};  // also a NaN from a non-finite `now`
    if (t < 0.0) t = 0.0;
    return {fx + dx * t, fz + dz * t, false};
}

double Motion::heading_deg() const {
    const double dx = tx - fx;
    const double dz = tz - fz;
    if (dx == 0.0 && dz == 0.0) return 0.0;
    return std::atan2(dz, dx) * 180.0 / std::numbers::pi;
}

}  // namespace orvex
