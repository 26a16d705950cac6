// The live layers drawn over the background on every frame: outlined
// text, the training area, the character's marker, the entities, the
// route with its teleport hop, and the landmarks, NPCs and teleport points.

#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

#include "core/nav/nav_tables.h"
#include "core/i18n/source_text.h"
#include "core/text.h"
#include "ui/map/map_paint.h"
#include "ui/map/tactical_map_widget.h"

namespace orvex {

using namespace map_paint;

namespace {

// Paints the live parts of one frame: a method projects its world points with world_to_screen and
// draws in widget pixels around the view centre cx, cy. Text, discs, icons and small training
// circles are rendered into pixmaps held by the widget and then blitted, unless
// options_.plain_drawing asks for direct painting. Pens, brushes and fonts are mostly left
// changed, so a method sets what it needs before it draws. The landmark pass also has a result
// beyond pixels: it recomputes hover_landmark from the pointer's last world position.
bool finite_point(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }


}  // namespace

// x is the middle of the text and y its baseline. With a null font the painter's current one is
// used; a given font stays set on the painter afterwards.
void TacticalMapWidget::_draw_outlined_text(QPainter& painter, double x, double y, const QString& text,
                                            const QColor& color, bool bg_pill, const QFont* font) {
    if (font) painter.setFont(*font);
    if (options_.plain_drawing) {
        _paint_outlined_text(painter, x, y, text, color, bg_pill);
        return;
    }
    // Laid out and drawn once per text, colour, font, pill and quarter
    // pixel of its position, then blitted at whole device pixels.
    double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Written as a negation so that NaN falls back to 1 as well as zero; the ratio is a divisor
    // further down.
    if (!(dpr > 0.0)) dpr = 1.0;
    const QFont& f = painter.font();
    // Positions are counted in quarter device pixels, then split into a whole pixel and a phase of
    // 0 to 3. At ratio 1, x = 10.3 gives 41, so pixel 10 and phase 1. floor keeps the phase
    // positive left of the origin: -0.25 gives -1, so pixel -1 and phase 3.
    const double qx = std::nearbyint(x * dpr * 4), qy = std::nearbyint(y * dpr * 4);
    // Must precede the casts to int below, which are undefined for NaN and infinity.
    if (!std::isfinite(qx) || !std::isfinite(qy)) return;
    const double bx = std::floor(qx / 4), by = std::floor(qy / 4);
    const int phase_x = int(qx - bx * 4), phase_y = int(qy - by * 4);
    // The key holds everything that alters the pixels. "Gate" at phases 1 and 0, in opaque #F8FAFC
    // with a pill at ratio 1, becomes "Gate", "10", the separator, "fff8fafc", "p", "1" and the
    // font's key. The p or t also ends the hexadecimal colour, as neither is a hex digit.
    QString key = text;
    key += QChar(u'0' + phase_x);
    key += QChar(u'0' + phase_y);
    key += u'\x1f';
    key += QString::number(color.rgba(), 16);
    key += bg_pill ? u'p' : u't';
    key += QString::number(dpr);
    key += f.key();
    auto it = _text_sprites.find(key);
    if (it == _text_sprites.end()) {
        // A text seen once (a zoom sweep, a pan) is drawn in place: only
        // one seen again is worth its pixmap.
        if (_text_seen.size() > 4096) _text_seen.clear();
        if (_text_seen.insert(key).second) {
            _paint_outlined_text(painter, x, y, text, color, bg_pill);
            return;
        }
        // Dropping all sprites is cheap to recover from: their keys normally remain in _text_seen,
        // so a text still on screen is rendered again at its next draw instead of waiting for a
        // second sighting.
        if (_text_sprites.size() > 2048) _text_sprites.clear();
        const QFontMetrics fm(f, painter.device());
        const int tw = fm.horizontalAdvance(text), th = fm.height();
        // Whole pixels around the pill, the glyphs and the shadow.
        const double left = std::floor(-tw * 0.5 - 6), right = std::ceil(tw * 0.5 + 7);
        // The pill starts 0.78 of the height above the baseline and is th + 2 tall, hence 0.22 *
        // th + 2 below it. The larger of pill and glyph extent is taken on both sides, with the
        // shadow's 1 px counted under the descent.
        const double top = std::floor(std::min(-th * 0.78, -double(fm.ascent()))) - 2;
        const double bottom = std::ceil(std::max(th * 0.22 + 2, double(fm.descent()) + 1)) + 2;
        // The size is in device pixels; setting the ratio afterwards lets the painter below work
        // in the same logical units as the widget.
        QPixmap pm(int(std::lround((right - left) * dpr)), int(std::lround((bottom - top) * dpr)));
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        {
            // This painter has to end before the pixmap is moved into the cache, hence the inner
            // block.
            QPainter q(&pm);
            q.setRenderHints(painter.renderHints());
            q.setFont(f);
            // The text's middle sits at -left and its baseline at -top, shifted by the phase
            // turned into logical units. At ratio 2, phase 3 is 3 / 8 = 0.375 logical, which is
            // three quarters of a device pixel.
            _paint_outlined_text(q, -left + phase_x / (4 * dpr), -top + phase_y / (4 * dpr), text, color, bg_pill);
        }
        it = _text_sprites.emplace(std::move(key), TextSprite{std::move(pm), left, top}).first;
    }
    const TextSprite& ts = it->second;
    painter.drawPixmap(QPointF(bx / dpr + ts.left, by / dpr + ts.top), ts.pixmap);
}

// Measures with the font already set on the painter, so the caller has to choose it first. The
// sprite margins in _draw_outlined_text are derived from the pill padding and shadow offset used
// here; a change to either must be made in both places or cached text gets clipped.
void TacticalMapWidget::_paint_outlined_text(QPainter& painter, double x, double y, const QString& text,
                                             const QColor& color, bool bg_pill) {
    const QFontMetrics fm = painter.fontMetrics();
    const int tw = fm.horizontalAdvance(text);
    const int th = fm.height();
    if (bg_pill) {
        painter.setPen(QPen(rgba(15, 23, 42, 210), 1.0));
        painter.setBrush(rgba(9, 13, 22, 185));
        painter.drawRoundedRect(QRectF(x - tw * 0.5 - 5, y - th * 0.78, tw + 10, th + 2), 4.0, 4.0);
    } else {
        painter.setPen(rgba(0, 0, 0, 220));
        painter.drawText(QPointF(x - tw * 0.5 + 1.0, y + 1.0), text);
    }
    painter.setPen(color);
    painter.drawText(QPointF(x - tw * 0.5, y), text);
}

void TacticalMapWidget::_draw_training_area(QPainter& painter, double cx, double cy) {
    if (!training_center) return;
    const QPointF s = world_to_screen(training_center->first, training_center->second, cx, cy);
    if (!finite_point(s)) return;
    // The radius is in world units and scales with the zoom, unlike the centre dot, whose size on
    // screen is fixed.
    const double r_px = training_radius * BASE_SCALE * zoom;
    double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (!(dpr > 0.0)) dpr = 1.0;
    // A circle of up to 128 px is drawn once per radius and quarter pixel
    // of its centre and blitted at whole device pixels; a larger one is
    // drawn in place (its copies would be megabytes each).
    if (options_.plain_drawing || r_px > 128.0) {
        _paint_training_area(painter, s, r_px);
        return;
    }
    const double qx = std::nearbyint(s.x() * dpr * 4), qy = std::nearbyint(s.y() * dpr * 4);
    const double bx = std::floor(qx / 4), by = std::floor(qy / 4);
    // Both phases are packed into one number from 0 to 15: x phase 1 and y phase 2 give 6.
    const int phase = int(qx - bx * 4) * 4 + int(qy - by * 4);
    const std::pair<double, double> key{text::round_to(r_px, 3), text::round_to(dpr, 2)};
    // One radius and ratio are kept at a time, so the cache holds at most sixteen pixmaps however
    // long a zoom lasts.
    if (key != _training_key) {
        _training_sprites.clear();
        _training_key = key;
    }
    // The 3 px leave room for half the rim's pen and the phase shift. A radius of 40.2 gives 44,
    // so a pixmap 88 px wide at ratio 1.
    const double half = std::ceil(r_px + 3);
    QPixmap& pm = _training_sprites[phase];
    // A phase not drawn yet comes out of the lookup as a null pixmap and is filled here. The
    // painter q ends with this block, before the pixmap is blitted.
    if (pm.isNull()) {
        pm = QPixmap(int(std::lround(2 * half * dpr)), int(std::lround(2 * half * dpr)));
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter q(&pm);
        q.setRenderHints(painter.renderHints());
        _paint_training_area(q, QPointF(half + int(qx - bx * 4) / (4 * dpr), half + int(qy - by * 4) / (4 * dpr)), r_px);
    }
    painter.drawPixmap(QPointF(bx / dpr - half, by / dpr - half), pm);
}

void TacticalMapWidget::_paint_training_area(QPainter& painter, const QPointF& s, double r_px) {
    // The lower bound keeps the gradient's radius positive when the area shrinks to less than a
    // pixel.
    QRadialGradient grad(s, std::max(1.0, r_px));
    grad.setColorAt(0.0, rgba(16, 185, 129, 15));
    grad.setColorAt(0.82, rgba(16, 185, 129, 38));
    grad.setColorAt(1.0, rgba(16, 185, 129, 95));
    painter.setBrush(grad);
    QPen rim(hex("#10B981"), 1.8);
    rim.setStyle(Qt::DashLine);
    painter.setPen(rim);
    painter.drawEllipse(s, r_px, r_px);
    painter.setPen(QPen(hex("#064E3B"), 1.5));
    painter.setBrush(hex("#34D399"));
    painter.drawEllipse(s, 4.0, 4.0);
}

void TacticalMapWidget::_draw_player_marker(QPainter& painter, double cx, double cy) {
    const QPointF ps = world_to_screen(player_x, player_z, cx, cy);
    if (!finite_point(ps)) return;
    painter.save();
    painter.translate(ps);
    // The arrow points up at angle 0 and positive degrees turn it clockwise. update_stats derives
    // the angle as atan2(dx, dz), so a move along +z gives 0 and points up, and one along +x gives
    // 90 degrees and points right.
    painter.rotate(player_angle * 180.0 / std::numbers::pi);
    painter.setPen(QPen(rgba(56, 189, 248, 120), 2.0));
    painter.setBrush(rgba(56, 189, 248, 40));
    painter.drawEllipse(QPointF(0, 0), 11.0, 11.0);
    painter.setPen(QPen(hex("#0F172A"), 1.6));
    painter.setBrush(hex("#38BDF8"));
    const QPointF arrow[4] = {{0, -10.5}, {6.5, 7.5}, {0, 3.8}, {-6.5, 7.5}};
    painter.drawPolygon(arrow, 4);
    painter.restore();
    // Drawn after restore(), or the name would turn with the arrow.
    if (!player_name.isEmpty()) {
        static const QFont name_font = bold_font("Segoe UI", 8);
        _draw_outlined_text(painter, ps.x(), ps.y() - 16, player_name, hex("#F8FAFC"), true, &name_font);
    }
}

// The first match wins, so rarity outranks type, and the order of the type tests matters: a type
// containing both "mob" and "gate" gets class 4, not 6. The class number is also the sprite
// cache's key, so two looks must not share one number.
TacticalMapWidget::EntityStyle TacticalMapWidget::entity_style(const Entity& e) {
    // Case-insensitive tests without a lower-case copy: this runs for every
    // entity of every frame.
    const QString& etype = e.entity_type;
    const QString& rarity = e.rarity;
    auto is = [](const QString& s, QStringView w) { return s.compare(w, Qt::CaseInsensitive) == 0; };
    auto has = [&](QStringView w) { return etype.contains(w, Qt::CaseInsensitive); };
    // The client's model keeps uniques, titans and bosses as type "unique".
    const bool unique = is(rarity, u"unique") || is(etype, u"unique");
    if (unique) return {1, "#D946EF", 6.0, true};
    if (is(rarity, u"giant") || is(rarity, u"elite")) return {2, "#F97316", 5.2, false};
    if (is(rarity, u"champion")) return {3, "#F59E0B", 4.8, false};
    if (has(u"monster") || has(u"mob")) return {4, "#EF4444", 3.8, false};
    if (has(u"npc")) return {5, "#38BDF8", 4.5, false};
    if (has(u"portal") || has(u"gate")) return {6, "#A855F7", 5.5, false};
    if (has(u"item") || has(u"drop")) return {7, "#FBBF24", 3.2, false};
    if (has(u"player")) return {8, "#06B6D4", 4.5, false};
    return {9, "#22C55E", 4.5, false};
}

const QPixmap& TacticalMapWidget::_entity_sprite(const EntityStyle& style, double dpr) {
    // The colour and radius are not in the key: the class stands for both. The ratio is kept in
    // hundredths, so 1.25 becomes 125 and tiny floating-point differences share an entry.
    const std::pair<int, int> key{style.cls, int(std::lround(dpr * 100))};
    auto it = _entity_sprites.find(key);
    if (it != _entity_sprites.end()) return it->second;
    // One disc per class and pixel ratio, drawn once the way the plain
    // drawing does it, then blitted.
    const double side = std::ceil(2 * style.radius + 4);
    QPixmap pm(int(std::ceil(side * dpr)), int(std::ceil(side * dpr)));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        _draw_disc(p, style, QPointF(side / 2, side / 2));
    }
    return _entity_sprites.emplace(key, std::move(pm)).first->second;
}

void TacticalMapWidget::_draw_disc(QPainter& painter, const EntityStyle& style, const QPointF& centre) {
    painter.setPen(QPen(hex("#0F172A"), 1.2));
    painter.setBrush(QColor(QString::fromLatin1(style.color)));
    painter.drawEllipse(centre, style.radius, style.radius);
}

void TacticalMapWidget::_draw_entities(QPainter& painter, double w, double h, double cx, double cy) {
    static const QFont pass_font = bold_font("Segoe UI", 8);
    // The labels below pass no font of their own, so they rely on this one being set.
    painter.setFont(pass_font);
    double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (!(dpr > 0.0)) dpr = 1.0;
    for (const auto& [eid, ent] : entities) {
        const QPointF s = world_to_screen(ent.position.x, ent.position.z, cx, cy);
        const double sx = s.x(), sy = s.y();
        // Written so that a point that is not finite fails the test too.
        if (!(sx >= -20 && sx <= w + 20 && sy >= -20 && sy <= h + 20)) continue;
        const EntityStyle st = entity_style(ent);
        const double radius = st.radius;
        if (eid == selected_target_id) {
            // The ring swings 1.5 px either way: for radius 4.5 it runs from 8 to 11. The cross
            // lines start 1 px outside the disc and end 3 px beyond the ring, so they leave the
            // disc itself uncovered.
            const double pulse_r = radius + 5.0 + std::sin(_pulse_phase * 2) * 1.5;
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(hex("#F43F5E"), 1.8));
            painter.drawEllipse(s, pulse_r, pulse_r);
            const double ret = pulse_r + 3.0;
            painter.setPen(QPen(hex("#FB7185"), 1.2));
            painter.drawLine(QPointF(sx - ret, sy), QPointF(sx - radius - 1, sy));
            painter.drawLine(QPointF(sx + radius + 1, sy), QPointF(sx + ret, sy));
            painter.drawLine(QPointF(sx, sy - ret), QPointF(sx, sy - radius - 1));
            painter.drawLine(QPointF(sx, sy + radius + 1), QPointF(sx, sy + ret));
        }
        if (st.unique) {
            const double u_pulse = radius + 3.0 + std::sin(_pulse_phase * 1.5) * 2.0;
            painter.setPen(QPen(rgba(217, 70, 239, 120), 1.5));
            painter.setBrush(rgba(217, 70, 239, 45));
            painter.drawEllipse(s, u_pulse, u_pulse);
        }
        if (options_.plain_drawing) {
            _draw_disc(painter, st, s);
        } else {
            const QPixmap& sprite = _entity_sprite(st, dpr);
            // The pixmap's width is in device pixels, so it is divided by the ratio. The corner is
            // then rounded to a device pixel: at ratio 2, sx = 100.3 with half = 8 gives 184.6,
            // rounded to 185, drawn at 92.5.
            const double half = sprite.width() / dpr * 0.5;
            painter.drawPixmap(
                QPointF(std::nearbyint((sx - half) * dpr) / dpr, std::nearbyint((sy - half) * dpr) / dpr), sprite);
        }
        if (eid == hover_entity_id || eid == selected_target_id || st.unique) {
            QString lbl = ent.name;
            if (ent.max_hp > 0) {
                // The cast drops the fraction, so 299 of 300 shows 99% and a nearly dead entity
                // can show 0%. Without a positive max_hp the name stands alone.
                const qint64 pct = qint64(double(ent.hp) / double(std::max<qint64>(1, ent.max_hp)) * 100.0);
                lbl += QStringLiteral(" (") + QString::number(pct) + QStringLiteral("%)");
            }
            _draw_outlined_text(painter, sx, sy - radius - 6, lbl, hex(st.unique ? "#F472B6" : "#F8FAFC"), true);
        }
    }
}

void TacticalMapWidget::_draw_navigation_route(QPainter& painter, double cx, double cy) {
    QPointF origin(player_x, player_z);
    if (teleport_hop) {
        // With a hop, the walking route starts where the teleport lands; the stretch from the
        // character to that point gets its own dotted line.
        origin = QPointF(teleport_hop->x, teleport_hop->z);
        const QPointF ps = world_to_screen(player_x, player_z, cx, cy);
        const QPointF ts = world_to_screen(teleport_hop->x, teleport_hop->z, cx, cy);
        QPen glow(rgba(168, 85, 247, 85), 5.5, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(glow);
        painter.drawLine(ps, ts);
        QPen core(hex("#C084FC"), 2.2);
        core.setStyle(Qt::DotLine);
        painter.setPen(core);
        painter.drawLine(ps, ts);
        const double pulse_tp = 9.0 + 2.5 * std::sin(1.5 * _pulse_phase);
        painter.setBrush(rgba(168, 85, 247, 70));
        painter.setPen(QPen(hex("#E879F9"), 2.0));
        painter.drawEllipse(ts, pulse_tp, pulse_tp);
        static const QFont hop_font = bold_font("Segoe UI", 8);
        const QString caption = orvex::render(SourceText(QStringLiteral("⚡ IŞINLAN: {1}"), {plain(teleport_hop->label)}));
        _painted_texts.push_back(caption);
        _draw_outlined_text(painter, ts.x(), ts.y() - 14, caption, hex("#F5D0FE"), true, &hop_font);
    }
    if (!waypoints_.empty()) {
        std::vector<QPointF> pts;
        pts.reserve(waypoints_.size() + 1);
        // Index 0 is the start and the waypoints follow from 1, so even a single waypoint yields
        // one segment.
        pts.push_back(world_to_screen(origin.x(), origin.y(), cx, cy));
        for (const auto& [x, z] : waypoints_) pts.push_back(world_to_screen(x, z, cx, cy));
        // The translucent glow without antialiasing (a tenth of the cost,
        // within a pixel of the smooth stroke); the dashed core smooth.
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(rgba(14, 165, 233, 95), 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) painter.drawLine(pts[i], pts[i + 1]);
        // Smoothing is switched on here rather than restored to its former state, and it stays on
        // for what is painted next.
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPen core(hex("#38BDF8"), 2.2);
        core.setStyle(Qt::DashLine);
        painter.setPen(core);
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) painter.drawLine(pts[i], pts[i + 1]);
        // Waypoint dots from one pre-rendered disc.
        double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        if (!(dpr > 0.0)) dpr = 1.0;
        // Class 10 lies outside the 1 to 9 of entity_style, so the dot gets its own entry in the
        // shared sprite cache.
        const EntityStyle dot_style{10, "#7DD3FC", 3.0, false};
        const QPixmap& dot = _entity_sprite(dot_style, dpr);
        const double half = dot.width() / dpr * 0.5;
        // The start and the last waypoint get no dot: three waypoints make four points, with dots
        // at 1 and 2.
        for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
            if (options_.plain_drawing)
                _draw_disc(painter, dot_style, pts[i]);
            else
                painter.drawPixmap(QPointF(std::nearbyint((pts[i].x() - half) * dpr) / dpr,
                                           std::nearbyint((pts[i].y() - half) * dpr) / dpr),
                                   dot);
        }
    }
    // Independent of the waypoints: a click on the ground sets the destination at once, so the
    // ring can show with no route drawn.
    if (destination_point_) {
        const QPointF d = world_to_screen(destination_point_->first, destination_point_->second, cx, cy);
        const double pulse_r = 7.0 + 2.5 * std::sin(_pulse_phase);
        const QPen ring(rgba(56, 189, 248, 200), 1.8);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(ring);
        painter.drawEllipse(d, pulse_r, pulse_r);
        painter.setBrush(hex("#38BDF8"));
        painter.drawEllipse(d, 3.5, 3.5);
    }
}

void TacticalMapWidget::_draw_icon(QPainter& painter, const QPixmap& icon, const QPointF& centre, double side) {
    // The icon scaled once to its on-screen size and blitted at whole
    // device pixels (within a pixel of the scaled drawing).
    double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (!(dpr > 0.0)) dpr = 1.0;
    if (options_.plain_drawing) {
        painter.drawPixmap(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), icon, QRectF(icon.rect()));
        return;
    }
    // Rounded to whole device pixels, and never 0, which would scale to an empty pixmap. A side of
    // 18 at ratio 1.25 is 22.5, so 23.
    const int px = std::max(1, int(std::lround(side * dpr)));
    const std::pair<qint64, int> key{icon.cacheKey(), px};
    auto it = _icon_scaled.find(key);
    if (it == _icon_scaled.end()) {
        // NPC icons change size with the zoom, so a zoom sweep keeps adding sizes; the limit stops
        // the cache from growing without end.
        if (_icon_scaled.size() > 256) _icon_scaled.clear();
        QPixmap scaled = icon.scaled(px, px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        it = _icon_scaled.emplace(key, std::move(scaled)).first;
    }
    // Taken from the rounded size rather than from side, so that the icon is centred as it is
    // really drawn.
    const double half = px / dpr * 0.5;
    painter.drawPixmap(QPointF(std::nearbyint((centre.x() - half) * dpr) / dpr, std::nearbyint((centre.y() - half) * dpr) / dpr),
                       it->second);
}

void TacticalMapWidget::_draw_map_landmarks_and_npcs(QPainter& painter, double w, double h, double cx, double cy) {
    hover_landmark.clear();
    // The hover is kept as a world point and projected with the current camera, so after the
    // camera moves under a resting pointer it follows the ground rather than the cursor.
    const std::optional<QPointF> hover =
        hover_world_pos ? std::optional(world_to_screen(hover_world_pos->x(), hover_world_pos->y(), cx, cy))
                        : std::nullopt;
    // One placer serves all three label groups, so drawing order is priority: teleport points
    // claim room before towns, and towns before world labels. A label whose rectangle is refused
    // is left out.
    LabelPlacer placer;
    auto inside = [&](const QPointF& s, double mx, double my) {
        return s.x() >= mx && s.x() <= w - mx && s.y() >= my && s.y() <= h - my;  // false for NaN
    };

    // Teleport points.
    std::optional<QPixmap> tp_icon = _get_icon_pixmap(QStringLiteral("map_icon_tel01@2x.png"));
    if (!tp_icon) tp_icon = _get_icon_pixmap(QStringLiteral("gate@2x.png"));
    painter.setFont(_f_tp);
    const QFontMetrics tp_fm = painter.fontMetrics();
    const double tp_side = zoom >= 0.7 ? 22.0 : 18.0;
    for (const nav::TeleportPreset& tp : nav::TELEPORT_PRESETS) {
        const QPointF s = world_to_screen(tp.x, tp.z, cx, cy);
        if (!inside(s, 12, 38)) continue;
        const QString label = QString::fromUtf8(tp.label.data(), qsizetype(tp.label.size()));
        if (tp_icon) {
            _draw_icon(painter, *tp_icon, s, tp_side);
        } else {
            painter.setPen(QPen(hex("#C084FC"), 1.6));
            painter.setBrush(rgba(147, 51, 234, 180));
            painter.drawEllipse(s, 5.5, 5.5);
        }
        // Tested before the label is placed, so the icon reacts even when its text finds no room.
        // A later match replaces an earlier one, and a gate label further down can replace both.
        if (hover && std::hypot(hover->x() - s.x(), hover->y() - s.y()) <= tp_side / 2) hover_landmark = label;
        const QString text = QStringLiteral("⚡ ") + label;
        const int tw = tp_fm.horizontalAdvance(text);
        if (!placer.take(teleport_label_rect(s.x(), s.y(), tw))) continue;
        _draw_outlined_text(painter, s.x(), s.y() + 20, text, hex("#E9D5FF"), true, &_f_tp);
    }

    // NPC icons.
    if (zoom >= 0.75) {
        // Grows with the square root of the zoom between two limits: up to zoom 1 it stays at 14,
        // at 2.25 it is 21, and from about 2.94 it stays at 24.
        const double side = std::max(14.0, std::min(24.0, 14.0 * std::sqrt(zoom)));
        // The icons bypass the placer, so they reserve no room and labels may be drawn over them.
        for (const NpcPin& pin : _flat_npcs) {
            const QPointF s = world_to_screen(pin.x, pin.z, cx, cy);
            if (!inside(s, 10, 35)) continue;
            if (std::optional<QPixmap> icon = _get_icon_pixmap(pin.icon)) {
                _draw_icon(painter, *icon, s, side);
            } else {
                painter.setPen(QPen(hex("#0F172A"), 1.2));
                painter.setBrush(hex("#FACC15"));
                painter.drawEllipse(s, 4.5, 4.5);
            }
        }
    }

    // Town labels.
    if (zoom >= 0.65) {
        // The same font measures the label and draws it; were they to differ, the reserved
        // rectangle would not fit the text.
        const QFont& font = zoom < 1.6 ? _f_town_sm : _f_town_lg;
        painter.setFont(font);
        const QFontMetrics fm = painter.fontMetrics();
        for (const TownLabel& lb : _flat_town_labels) {
            const QPointF s = world_to_screen(lb.x, lb.z, cx, cy);
            if (!inside(s, 20, 40)) continue;
            const QRectF r = town_label_rect(s.x(), s.y(), fm.horizontalAdvance(lb.name));
            // Gates are hovered by their label's rectangle, even if that label is then refused.
            if (lb.is_gate && hover && r.contains(*hover)) hover_landmark = lb.name;
            if (!placer.take(r)) continue;
            const char* col = lb.is_gate ? "#38BDF8" : lb.is_shop ? "#FDE047" : "#E2E8F0";
            _draw_outlined_text(painter, s.x(), s.y() + 4, lb.name, hex(col), lb.is_gate, &font);
        }
    }

    // World labels.
    painter.setFont(_f_world);
    const QFontMetrics wfm = painter.fontMetrics();
    for (const WorldLabel& lb : _flat_world_labels) {
        // Tier 1 appears from zoom 0.35 and tier 2 from 0.75; other tiers have no limit. At zoom
        // 0.5, tiers 0 and 1 are shown and tier 2 is not.
        if (lb.tier == 1 && zoom < 0.35) continue;
        if (lb.tier == 2 && zoom < 0.75) continue;
        const QPointF s = world_to_screen(lb.x, lb.z, cx, cy);
        if (!inside(s, 20, 40)) continue;
        if (!placer.take(world_label_rect(s.x(), s.y(), wfm.horizontalAdvance(lb.name)))) continue;
        const char* col = lb.tier <= 0 ? "#F59E0B" : lb.tier == 1 ? "#A7F3D0" : "#CBD5E1";
        _draw_outlined_text(painter, s.x(), s.y() + 4, lb.name, hex(col), lb.tier <= 0, &_f_world);
    }
}

}  // namespace orvex
