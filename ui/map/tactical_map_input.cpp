// The pointer: wheel zoom about the cursor, drag panning, hover tracking,
// left presses (HUD buttons, target pick, click-to-move), the right double
// click, the close handler and the HUD buttons' actions.

#include <QCloseEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

#include "core/text.h"
#include "ui/map/tactical_map_widget.h"

namespace orvex {

namespace {

// Turns pointer events into changes of the camera, the hover state, the selection and the HUD
// switches, then requests a repaint. A right or middle press opens a drag, moves shift the camera
// offsets, and the release of either button ends it. Outside a drag, a move records which entity
// lies under the cursor, and a later left press selects that recorded entity rather than searching
// again.
bool is_drag_button(Qt::MouseButton b) { return b == Qt::RightButton || b == Qt::MiddleButton; }

}  // namespace

void TacticalMapWidget::_wheel_step(bool zoom_in, const QPointF& p) {
    const double factor = zoom_in ? 1.18 : 1.0 / 1.18;
    const double new_zoom = std::max(ZOOM_MIN, std::min(ZOOM_MAX, zoom * factor));
    if (std::abs(new_zoom - zoom) < 0.0001) return;
    const double cx = width() * 0.5, cy = height() * 0.5;
    // The world point under the cursor is taken before and after the zoom, and the difference goes
    // into the offsets so that the point stays put. At 1 px per unit, a cursor 118 px right of
    // centre goes from 118 units to 100 at factor 1.18, so the x offset grows by 18.
    const QPointF before = screen_to_world(p.x(), p.y(), cx, cy);
    zoom = new_zoom;
    const QPointF after = screen_to_world(p.x(), p.y(), cx, cy);
    camera_offset_x += before.x() - after.x();
    camera_offset_z += before.y() - after.y();
    _repaint();
}

void TacticalMapWidget::wheelEvent(QWheelEvent* event) {
    // A horizontal swipe does nothing; small deltas of a fine-grained
    // device add up to whole steps of 120.
    const int dy = event->angleDelta().y();
    event->accept();
    if (dy == 0) return;
    _wheel_accum += dy;
    const QPointF p = event->position();
    // Three deltas of 50 make 150: one step, with 30 kept for the next event. A single delta of
    // 240 gives two steps.
    while (std::abs(_wheel_accum) >= 120.0) {
        const bool in = _wheel_accum > 0;
        _wheel_accum += in ? -120.0 : 120.0;
        _wheel_step(in, p);
    }
}

void TacticalMapWidget::mousePressEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    const Qt::MouseButton b = event->button();
    if (is_drag_button(b)) {
        _is_panning = true;
        _pan_start_pos = p;
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (b != Qt::LeftButton) return;
    // HUD buttons come first, so a press on one never reaches an entity or the ground beneath it.
    for (const HudButton& hb : _hud_buttons)
        if (hb.brect.contains(p)) {
            _handle_hud_click(hb.bid);
            return;
        }
    if (hover_entity_id != 0) {
        selected_target_id = hover_entity_id;
        if (on_select_target) on_select_target(selected_target_id);
        _repaint();
        return;
    }
    const QPointF w = screen_to_world(p.x(), p.y(), width() * 0.5, height() * 0.5);
    if (!std::isfinite(w.x()) || !std::isfinite(w.y())) return;
    const double x = text::round_to(w.x(), 1);
    const double z = text::round_to(w.y(), 1);
    destination_point_ = GroundPoint{x, z};
    if (on_click_move) on_click_move(x, z);
    _repaint();
}

void TacticalMapWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    if (_is_panning && _pan_start_pos) {
        const double eff = BASE_SCALE * zoom;
        // Pixels divided by the scale give world units; z takes the opposite sign because world z
        // grows upwards on screen. At scale 2, a drag of 10 px right and 10 px down changes x by
        // -5 and z by +5.
        camera_offset_x -= (p.x() - _pan_start_pos->x()) / eff;
        camera_offset_z += (p.y() - _pan_start_pos->y()) / eff;
        _pan_start_pos = p;
        _repaint();
        return;
    }
    const QString old_hud = _hover_hud_id;
    _hover_hud_id.clear();
    for (const HudButton& hb : _hud_buttons)
        if (hb.brect.contains(p)) {
            _hover_hud_id = hb.bid;
            break;
        }
    const double cx = width() * 0.5, cy = height() * 0.5;
    hover_world_pos = screen_to_world(p.x(), p.y(), cx, cy);
    qint64 best_id = 0;
    // An entity must be nearer than 11 px to count; the nearest wins, and id 0 stands for none.
    double best = 11.0;
    for (const auto& [id, ent] : entities) {
        const QPointF s = world_to_screen(ent.position.x, ent.position.z, cx, cy);
        const double d = std::hypot(s.x() - p.x(), s.y() - p.y());
        if (d < best) {  // false for a point that is not finite
            best = d;
            best_id = id;
        }
    }
    const bool changed = best_id != hover_entity_id || old_hud != _hover_hud_id;
    if (changed) hover_entity_id = best_id;
    const double t = now();
    // A changed hover repaints at once; otherwise repaints are spaced by 0.05 of now(), since the
    // cursor's world position may have moved even if nothing else has.
    if (changed || t - _last_hover_update_ts >= 0.05) {
        _last_hover_update_ts = t;
        _repaint();
    }
}

void TacticalMapWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!is_drag_button(event->button())) return;
    _is_panning = false;
    _pan_start_pos.reset();
    setCursor(Qt::ArrowCursor);
    _last_bg_key.reset();
    _repaint();
}

void TacticalMapWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base handler is not called: the second press of a fast double
    // click is no press.
    if (event->button() == Qt::RightButton) center_on_player();
}

void TacticalMapWidget::closeEvent(QCloseEvent* event) {
    try {
        // Whatever this throws is swallowed so that the base handler still runs.
        _stop_background();
    } catch (...) {
    }
    QWidget::closeEvent(event);
}

void TacticalMapWidget::_handle_hud_click(const QString& bid) {
    if (bid == u"toggle_obs") {
        show_obstacles = !show_obstacles;
    } else if (bid == u"toggle_lbl") {
        show_labels_npcs = !show_labels_npcs;
    } else if (bid == u"toggle_party_hud") {
        show_party_hud = !show_party_hud;
    } else if (bid == u"zoom_in") {
        zoom = std::min(ZOOM_MAX, zoom * 1.25);
    } else if (bid == u"zoom_out") {
        zoom = std::max(ZOOM_MIN, zoom / 1.25);
    } else if (bid.startsWith(u"party_member_")) {
        bool ok = false;
        const int idx = bid.mid(bid.lastIndexOf(u'_') + 1).toInt(&ok);
        // The rows can change after a button is laid out, so the index from its id
        // ("party_member_3" gives 3) is checked against the current list.
        if (!ok || idx < 0 || idx >= int(_party_hud_members.size())) return;
        const PartyHudRow row = _party_hud_members[std::size_t(idx)];
        if (row.is_self) {
            center_on_player();
        } else if (row.x && row.z && std::isfinite(*row.x) && std::isfinite(*row.z)) {
            try {
                focus_world_pos(options_.nav.zone_for_coords(*row.x, *row.z), *row.x, *row.z);
            } catch (...) {
            }
        }
        return;
    } else {
        return;
    }
    _repaint();
}

}  // namespace orvex
