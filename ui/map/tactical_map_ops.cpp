// What the rest of the program feeds the map (position, zone, entities,
// route, training area, party rows) and the camera with its transforms.

#include <cmath>

#include "core/nav/nav_grid.h"
#include "ui/map/tactical_map_widget.h"

namespace orvex {

namespace {

bool finite_all(std::initializer_list<double> vs) {
    for (double v : vs)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

// ---- Zones

void TacticalMapWidget::_clear_boundary_caches() { _executor->drop(MapJobKind::obs); }

void TacticalMapWidget::_switch_view_zone(const QString& zone) {
    zone_name = zone;
    _obs_tile_cache.clear();
    _clear_boundary_caches();
    _last_bg_key.reset();
}

void TacticalMapWidget::set_zone(const QString& zone) {
    // The window has made the zone current already: the store is not
    // touched here.
    if (zone.isEmpty() || zone == zone_name) return;
    _switch_view_zone(zone);
    _repaint();
}

void TacticalMapWidget::_enter_character_zone(const QString& zone) {
    if (zone.isEmpty()) return;
    if (options_.zone_entry) {
        options_.zone_entry(zone);
        return;
    }
    const quint64 generation = ++zone_generation_;
    tasks_.spawn(_enter_zone_task(zone, generation), QStringLiteral("map zone entry"));
}

Task<> TacticalMapWidget::_enter_zone_task(QString zone, quint64 generation) {
    try {
        co_await options_.nav.prepare_zone(zone);
    } catch (...) {
        // load_zone below records a zone that cannot be built.
    }
    if (generation != zone_generation_) co_return;  // a newer request wins
    try {
        options_.nav.load_zone(zone);
    } catch (...) {
    }
}

// ---- Route

void TacticalMapWidget::set_waypoints(const std::vector<GroundPoint>& path, std::optional<TeleportHop> hop) {
    waypoints_ = path;
    teleport_hop = std::move(hop);
    const double t = now();
    _last_wp_reissue = t;
    _last_stuck_check = t;
    _last_check_pos = {player_x, player_z};
    _stuck_ticks = 0;
    _stuck_recovery_stage = 0;
    ++_route_generation;
    _repaint();
    _pace_anim_timer();
}

void TacticalMapWidget::clear_waypoints() {
    waypoints_.clear();
    destination_point_.reset();
    teleport_hop.reset();
    _stuck_ticks = 0;
    _stuck_recovery_stage = 0;
    ++_route_generation;
    _repaint();
}

void TacticalMapWidget::set_destination_point(GroundPoint p) {
    destination_point_ = p;
    _pace_anim_timer();
}

void TacticalMapWidget::clear_destination_point() { destination_point_.reset(); }

// ---- Party rows, position, entities, training area

void TacticalMapWidget::set_party_hud_members(const std::vector<PartyHudRow>& members, int max_members) {
    _party_hud_members.assign(members.begin(), members.begin() + std::min<std::size_t>(members.size(), 8));
    _party_hud_max = max_members > 0 ? max_members : 8;
    ++_party_version;
    if (isVisible() && show_party_hud) _repaint();
}

void TacticalMapWidget::update_stats(const CharacterStats& st) {
    const double x = st.position.x;
    const double z = st.position.z;
    // A report that is no position (not finite, beyond the world) changes
    // nothing: the view would become NaN until the next one.
    if (!nav::within_world(x, z)) return;
    const double dx = x - player_x;
    const double dz = z - player_z;
    const double d2 = dx * dx + dz * dz;
    const bool moved = d2 > 0.01;
    if (moved) player_angle = std::atan2(dx, dz);
    if (_has_received_pos && d2 > 90000.0) {
        camera_offset_x = 0.0;
        camera_offset_z = 0.0;
        const QString zone = options_.nav.zone_for_coords(x, z);
        if (!zone.isEmpty() && zone != zone_name) {
            _switch_view_zone(zone);
            _enter_character_zone(zone);
            _repaint();
        }
    } else if (!_has_received_pos && (std::abs(x) > 0.1 || std::abs(z) > 0.1)) {
        _has_received_pos = true;
        camera_offset_x = 0.0;
        camera_offset_z = 0.0;
        _enter_character_zone(options_.nav.zone_for_coords(x, z));
    }
    player_x = x;
    player_z = z;
    if (std::isfinite(st.position.y)) player_y = st.position.y;
    player_name = st.name;
    _player_moving = st.motion.has_value();
    if (moved) _repaint();
}

void TacticalMapWidget::update_entities(const EntityTable& ents) {
    entities = ents;
    _repaint();
}

void TacticalMapWidget::set_training_area(double x, double z, double radius) {
    if (!finite_all({x, z, radius})) return;
    training_center = GroundPoint{x, z};
    training_radius = radius;
    _repaint();
}

// ---- Camera

QPointF TacticalMapWidget::world_to_screen(double wx, double wz, double cx, double cy) const {
    const double s = BASE_SCALE * zoom;
    return {cx + (wx - view_center_x()) * s, cy - (wz - view_center_z()) * s};
}

QPointF TacticalMapWidget::screen_to_world(double sx, double sy, double cx, double cy) const {
    const double s = BASE_SCALE * zoom;
    return {view_center_x() + (sx - cx) / s, view_center_z() - (sy - cy) / s};
}

void TacticalMapWidget::center_on_player() {
    camera_offset_x = 0.0;
    camera_offset_z = 0.0;
    _repaint();
}

void TacticalMapWidget::focus_world_pos(const QString& zone_key, double wx, double wz, std::optional<double> z) {
    if (!finite_all({wx, wz}) || (z && !std::isfinite(*z))) return;
    if (!zone_key.isEmpty() && zone_key != zone_name) {
        // A view, not a move: the map shows that zone and its data is
        // built, but the character's zone stays the store's current one.
        _switch_view_zone(zone_key);
        tasks_.spawn(_prepare_zone_task(zone_key), QStringLiteral("map zone prepare"));
    }
    camera_offset_x = wx - player_x;
    camera_offset_z = wz - player_z;
    if (z) zoom = std::max(ZOOM_MIN, std::min(ZOOM_MAX, *z));
    _repaint();
}

}  // namespace orvex
