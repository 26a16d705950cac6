// The 33 ms tick: the pulse, the collection of finished images, the route
// following with its repeats and stuck recovery, and the memory release.

#include <array>
#include <cmath>
#include <numbers>

#include "core/text.h"
#include "ui/map/tactical_map_widget.h"
#include "ui/page_sight.h"

namespace orvex {

namespace {

// A route point counts as reached this close, the last one closer; one
// before a corner (no straight walk from the character to the point after
// it) only once the character is nearly on it, or the walk to the next
// point would cut through the corner's wall.
constexpr double ROUTE_REACH_M = 3.0;
constexpr double LAST_REACH_M = 1.8;
constexpr double CORNER_REACH_M = 0.8;
// The clearance of that straight walk: about the character's own width.
constexpr double CORNER_LINE_PAD_M = 0.5;
constexpr std::array<double, 8> SIDE_STEP_ANGLES = {1.57, -1.57, 0.95, -0.95, 2.2, -2.2, 2.75, -2.75};
constexpr std::array<double, 3> SIDE_STEP_DISTANCES = {5.5, 8.0, 3.8};

double route_distance(double ax, double az, double bx, double bz) { return std::hypot(ax - bx, az - bz); }

}  // namespace

void TacticalMapWidget::_send_move(double x, double z) {
    if (on_waypoint_reached) on_waypoint_reached(x, z);
}

void TacticalMapWidget::_on_anim_tick() {
    _pulse_phase = std::fmod(_pulse_phase + 0.18, 2.0 * std::numbers::pi);
    bool needs_repaint = _poll_async_jobs();
    const double t = now();
    if (!waypoints_.empty() && !teleport_hop) {
        _follow_route(t);
        needs_repaint = true;
    } else if (destination_point_ && !teleport_hop) {
        if (route_distance(player_x, player_z, destination_point_->first, destination_point_->second) <= 3.8)
            destination_point_.reset();
        needs_repaint = true;
    } else if (teleport_hop) {
        needs_repaint = true;
    }
    // Images are held only while the map is looked at.
    if (_last_paint_ts && t - *_last_paint_ts >= options_.release_delay_s) _release_images();
    if ((needs_repaint || selected_target_id != 0) && isVisible() && in_sight(this)) _repaint();
    _pace_anim_timer();
}

void TacticalMapWidget::_pace_anim_timer() {
    // A timer stopped by anyone else (the teardown, a caller stepping the
    // frames itself) stays stopped.
    if (!_anim_timer || _anim_ended || (!_anim_timer->isActive() && !_anim_idle)) return;
    constexpr int FRAME_MS = 33;
    // Out of sight the held images still go after their delay; a second
    // late is nothing against a delay of a minute.
    constexpr int RELEASE_CHECK_MS = 1000;
    const bool walking = !waypoints_.empty() || destination_point_ || teleport_hop;
    int interval = FRAME_MS;
    if (!walking && !(isVisible() && in_sight(this))) {
        if (!_last_paint_ts) {
            _anim_timer->stop();
            _anim_idle = true;
            return;
        }
        interval = RELEASE_CHECK_MS;
    }
    if (_anim_timer->interval() != interval) _anim_timer->setInterval(interval);
    _anim_idle = false;
    if (!_anim_timer->isActive()) _anim_timer->start();
}

void TacticalMapWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _pace_anim_timer();
}

void TacticalMapWidget::_follow_route(double t) {
    const auto [tx, tz] = waypoints_.front();
    const double dist = route_distance(player_x, player_z, tx, tz);
    const bool last = waypoints_.size() == 1;
    bool reached = dist <= (last ? LAST_REACH_M : ROUTE_REACH_M);
    if (reached && !last && dist > CORNER_REACH_M)
        reached = options_.nav.walk_line_clear({player_x, player_z}, waypoints_[1], player_y, CORNER_LINE_PAD_M);
    if (reached) {
        waypoints_.erase(waypoints_.begin());
        _last_wp_reissue = t;
        _stuck_ticks = 0;
        _last_check_pos = {player_x, player_z};
        if (!waypoints_.empty())
            _send_move(waypoints_.front().first, waypoints_.front().second);
        else
            destination_point_.reset();
        return;
    }
    if (t - _last_stuck_check >= 1.6) {
        _last_stuck_check = t;
        const double moved = route_distance(_last_check_pos.first, _last_check_pos.second, player_x, player_z);
        _last_check_pos = {player_x, player_z};
        if (moved < 0.35) {
            if (++_stuck_ticks >= 2) _run_recovery(t, tx, tz);
        } else {
            _stuck_ticks = 0;
            _stuck_recovery_stage = 0;
        }
    }
    if (waypoints_.empty()) return;
    const double gap = _player_moving ? 3.5 : 1.2;
    if (t - _last_wp_reissue >= gap) {
        _last_wp_reissue = t;
        _send_move(tx, tz);
    }
}

void TacticalMapWidget::_run_recovery(double t, double tx, double tz) {
    _stuck_ticks = 0;
    const int stage = _stuck_recovery_stage;
    _stuck_recovery_stage = stage + 1;
    const GroundPoint target = destination_point_.value_or(GroundPoint{tx, tz});
    auto skip_point = [&] {
        waypoints_.erase(waypoints_.begin());
        _last_wp_reissue = t;
        _send_move(waypoints_.front().first, waypoints_.front().second);
    };
    if (stage == 0 && waypoints_.size() > 1) {
        skip_point();
        return;
    }
    const double dxg = target.first - player_x;
    const double dzg = target.second - player_z;
    const double base = dxg * dxg + dzg * dzg > 1.0 ? std::atan2(dzg, dxg) : 0.0;
    const int start = ((stage - 1) % 8 + 8) % 8;
    std::optional<GroundPoint> side;
    for (int k = 0; k < 8 && !side; ++k) {
        const double angle = base + SIDE_STEP_ANGLES[std::size_t((start + k) % 8)];
        for (double r : SIDE_STEP_DISTANCES) {
            const double x = player_x + std::cos(angle) * r;
            const double z = player_z + std::sin(angle) * r;
            if (!options_.nav.is_blocked(x, z, player_y, 0.65)) {
                side = GroundPoint{text::round_to(x, 2), text::round_to(z, 2)};
                break;
            }
        }
    }
    if (side) {
        // The side step goes out at once with the target as a provisional
        // tail; the tail is planned on the store's workers and replaces the
        // provisional one when it arrives, unless the route changed since.
        waypoints_ = {*side, target};
        const quint64 generation = ++_route_generation;
        _last_wp_reissue = t;
        _send_move(side->first, side->second);
        tasks_.spawn(_plan_tail_task(*side, target, player_y, generation), QStringLiteral("map stuck tail"));
        return;
    }
    if (waypoints_.size() > 1) skip_point();
}

Task<> TacticalMapWidget::_plan_tail_task(GroundPoint side, GroundPoint target, double py, quint64 generation) {
    NavRoute tail;
    try {
        tail = co_await options_.nav.find_path_async(side, target, py);
    } catch (...) {
        co_return;  // the target alone stays the tail
    }
    if (generation != _route_generation || tail.empty() || waypoints_.empty()) co_return;
    if (waypoints_.front() == side) {
        waypoints_.resize(1);
        waypoints_.insert(waypoints_.end(), tail.begin(), tail.end());
    } else {
        // The side step was reached meanwhile: only the tail is left.
        waypoints_.assign(tail.begin(), tail.end());
    }
}

}  // namespace orvex
