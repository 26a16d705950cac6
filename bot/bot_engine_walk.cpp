// Walking along a navigation path and the training area. Interface thread.

#include <cmath>
#include <exception>
#include <numbers>
#include <optional>

#include "bot/bot_engine.h"
#include "core/errors.h"
#include "core/i18n/units.h"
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

        // A click of the engine's own ends the map's route, which would
        // otherwise go on sending its own points; the side step keeps the
        // destination on the map.
        const auto own_click = [&](bool keep_destination) {
            handed_destination_.reset();
            if (!page_radar || (page_radar->waypoints().empty() && !page_radar->destination_point())) return;
            page_radar->clear_waypoints();
            if (keep_destination) page_radar->set_destination_point({target_x, target_z});
            page_radar->update();
        };

        std::optional<GroundPoint> escape;
        if (_walk_stuck_count >= STUCK_CALLS) {
            // Only a free point the character walks to in a straight line
            // frees it: one behind the wall it stands at would stop the
            // walk again where it is.
            const GroundPoint free =
                NAV_MESH().find_nearest_free_in_line(cur_x, cur_z, cur_y, FREE_POINT_PAD_M);
            if (ground_distance(free.first, free.second, cur_x, cur_z) < SIDE_STEP_BELOW_M) {
                // Successive escapes alternate between the left and the right.
                const double turn = _walk_stuck_count % 2 == 0 ? std::numbers::pi / 2.0 : -std::numbers::pi / 2.0;
                const double a = std::atan2(target_z - cur_z, target_x - cur_x) + turn;
                out.kind = WalkStep::Kind::SideStep;
                own_click(true);
                out.click_out = ws.move_to(cur_x + SIDE_STEP_M * std::cos(a), cur_z + SIDE_STEP_M * std::sin(a));
                return out;
            }
            escape = GroundPoint{text::round2(free.first), text::round2(free.second)};
        } else if (straight) {
            // A clear sight line: straight at the point. Such clicks count
            // as stuck calls too, so a wall the navigation data lacks
            // still meets the escape.
            out.kind = WalkStep::Kind::Straight;
            own_click(false);
            out.click_out = ws.move_to(target_x, target_z);
            return out;
        }

        const GroundPoint start = escape.value_or(GroundPoint{cur_x, cur_z});
        const NavRoute path = NAV_MESH().find_path(start, {target_x, target_z}, cur_y);
        if (path.empty()) {
            // No way found: straight at the target (the client cuts a long
            // move), or out to the free point first.
            out.kind = WalkStep::Kind::NoRoute;
            own_click(false);
            out.click_out = escape ? ws.move_to(escape->first, escape->second) : ws.move_to(target_x, target_z);
            return out;
        }
        out.kind = WalkStep::Kind::Route;
        out.route_end = path.back();
        // The route still to walk: from the free point when escaping (the
        // path starts after it), else without a first point the character
        // already stands at.
        NavRoute rest;
        if (escape) {
            rest.reserve(path.size() + 1);
            rest.push_back(*escape);
            rest.insert(rest.end(), path.begin(), path.end());
        } else {
            const std::size_t next =
                path.size() >= 2 && ground_distance(path[0].first, path[0].second, cur_x, cur_z) < WAYPOINT_SKIP_M ? 1
                                                                                                                    : 0;
            rest.assign(path.begin() + std::ptrdiff_t(next), path.end());
        }
        out.click_out = ws.move_to(rest.front().first, rest.front().second);
        if (page_radar) {
            page_radar->set_waypoints(rest);
            page_radar->set_destination_point({target_x, target_z});
            page_radar->update();
            handed_destination_ = GroundPoint{target_x, target_z};
        }
    } catch (const std::exception& e) {
        Q_EMIT log_signal(SourceText(QStringLiteral("[-] Gezinme hatası: {1}"), {error_text(e)}));
    } catch (...) {
        Q_EMIT log_signal(QStringLiteral("[-] Gezinme hatası: bilinmeyen hata"));
    }
    return out;
}

TrainingBounds BotEngine::_get_training_bounds() const {
    if (lure_fight_area_) return *lure_fight_area_;
    if (page_training) return {page_training->spn_x(), page_training->spn_z(), double(page_training->spn_range())};
    return FALLBACK_AREA;
}

}  // namespace orvex
