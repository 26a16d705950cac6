// Walking along a navigation path and the training area. Interface thread.

#include <cmath>
#include <exception>
#include <numbers>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/nav/nav_mesh.h"
#include "core/text.h"
#include "core/world/vector3.h"

namespace orvex {

namespace {

// A call that finds the character less than this from the previous call's
// position counts as stuck; from the second such call on it escapes.
constexpr double STUCK_DIST_M = 0.6;
constexpr int STUCK_CALLS = 2;
constexpr double FREE_POINT_PAD_M = 1.2;
// A free point closer than this is the character's own spot: side-step.
constexpr double SIDE_STEP_BELOW_M = 0.8;
constexpr double SIDE_STEP_M = 4.5;
// A first waypoint this close is skipped when there is a second.
constexpr double WAYPOINT_SKIP_M = 1.2;

// The fixed training area while no training tab is bound.
constexpr TrainingBounds FALLBACK_AREA{9651.0, 1445.0, 45.0};

}  // namespace

void BotEngine::_walk_to(double target_x, double target_z) { (void)walk_step(target_x, target_z, false); }

WalkStep BotEngine::walk_step(double target_x, double target_z, bool straight) {
    WalkStep out;
    try {
        const CharacterStats& st = ws.stats;
        if (!own_position_known(st)) return out;
        const double cur_x = st.position.x;
        const double cur_z = st.position.z;
        const double cur_y = st.position.y;
        if (_last_walk_pos &&
            ground_distance(_last_walk_pos->first, _last_walk_pos->second, cur_x, cur_z) < STUCK_DIST_M)
            ++_walk_stuck_count;
        else
            _walk_stuck_count = 0;
        _last_walk_pos = GroundPoint{cur_x, cur_z};

        GroundPoint start{cur_x, cur_z};
        if (_walk_stuck_count >= STUCK_CALLS) {
            start = NAV_MESH().find_nearest_free(cur_x, cur_z, cur_y, FREE_POINT_PAD_M);
            if (ground_distance(start.first, start.second, cur_x, cur_z) < SIDE_STEP_BELOW_M) {
                // Successive escapes alternate between the left and the right.
                const double turn = _walk_stuck_count % 2 == 0 ? std::numbers::pi / 2.0 : -std::numbers::pi / 2.0;
                const double a = std::atan2(target_z - cur_z, target_x - cur_x) + turn;
                out.kind = WalkStep::Kind::SideStep;
                out.click_out = ws.move_to(cur_x + SIDE_STEP_M * std::cos(a), cur_z + SIDE_STEP_M * std::sin(a));
                return out;
            }
        } else if (straight) {
            // A clear sight line: straight at the point. Such clicks count
            // as stuck calls too, so a wall the navigation data lacks
            // still meets the escape.
            out.kind = WalkStep::Kind::Straight;
            out.click_out = ws.move_to(target_x, target_z);
            return out;
        }

        const NavRoute path = NAV_MESH().find_path(start, {target_x, target_z}, cur_y);
        if (path.empty()) {
            // No way found: straight at the target (the client cuts a long move).
            out.kind = WalkStep::Kind::NoRoute;
            out.click_out = ws.move_to(target_x, target_z);
            return out;
        }
        const std::size_t next =
            path.size() >= 2 && ground_distance(path[0].first, path[0].second, cur_x, cur_z) < WAYPOINT_SKIP_M ? 1 : 0;
        out.kind = WalkStep::Kind::Route;
        out.route_end = path.back();
        out.click_out = ws.move_to(path[next].first, path[next].second);
        if (page_radar) {
            page_radar->set_waypoints(path);
            page_radar->set_destination_point({target_x, target_z});
            page_radar->update();
        }
    } catch (const std::exception& e) {
        Q_EMIT log_signal(QStringLiteral("[-] Gezinme hatası: ") + text::plain_line(QString::fromUtf8(e.what())));
    } catch (...) {
        Q_EMIT log_signal(QStringLiteral("[-] Gezinme hatası: bilinmeyen hata"));
    }
    return out;
}

TrainingBounds BotEngine::_get_training_bounds() const {
    if (page_training) return {page_training->spn_x(), page_training->spn_z(), double(page_training->spn_range())};
    return FALLBACK_AREA;
}

}  // namespace orvex
