// Movement and combat requests and the motion interpolation between
// server reports.

#include <cmath>

#include "core/net/vavuvo_ws_client.h"

namespace orvex {

std::pair<bool, bool> VavUvoWsClient::tick_motions() {
    const double now = options_.wall();
    bool self_moved = false;
    bool ents_moved = false;
    if (stats.motion) {
        const auto p = stats.motion->pos_at(now);
        if (std::abs(p.x - stats.position.x) > 0.01 || std::abs(p.z - stats.position.z) > 0.01) {
            stats.position.x = p.x;
            stats.position.z = p.z;
            self_moved = true;
        }
        if (p.done) {
            stats.motion.reset();
            self_moved = true;
        }
    }
    // The table is only changed on this thread, so it is walked in place.
    for (auto& [id, e] : entities) {
        if (!e.motion) continue;
        const auto p = e.motion->pos_at(now);
        if (std::abs(p.x - e.position.x) > 0.02 || std::abs(p.z - e.position.z) > 0.02) {
            e.position.x = p.x;
            e.position.z = p.z;
            ents_moved = true;
        }
        if (p.done) e.motion.reset();
    }
    return {self_moved, ents_moved};
}

}  // namespace orvex
