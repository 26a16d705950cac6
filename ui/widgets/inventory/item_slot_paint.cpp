// ItemSlotWidget::paintEvent: draws what item_slot_rules.h decides, on top
// of the style sheet's frame. Colours are fixed, the same in both themes.
// Every setOpacity sets an absolute value: the rare edge (0.92) and the
// ghost silhouette keep their own opacity in a dimmed cell.

#include <QConicalGradient>
#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

#include "core/game_data/game_data_manager.h"
#include "ui/widgets/inventory/item_slot_widget.h"

namespace orvex {

namespace bj = boost::json;
using namespace inventory;

namespace {

QColor colour(const Rgba& c) { return QColor(c.r, c.g, c.b, c.a); }
QColor with_alpha(const Rgba& c, int a) { return QColor(c.r, c.g, c.b, a); }

QFont slot_font(int point_size, QFont::Weight weight) {
    QFont f(QStringLiteral("Segoe UI"));
    f.setPointSize(point_size);
    f.setWeight(weight);
    return f;
}

void draw_centred(QPainter& p, const QPixmap& pix, int width, int height) {
    p.drawPixmap((width - pix.width()) / 2, (height - pix.height()) / 2, pix);
}

void draw_seal_aura(QPainter& p, const SealColours& sc, double w, double h) {
    QRadialGradient g(w / 2.0, h / 2.0, 0.58 * std::max(w, h));
    g.setColorAt(0.0, colour(sc.core));
    g.setColorAt(0.65, colour(sc.edge));
    g.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(2.0, 2.0, w - 4.0, h - 4.0), g);
}

void draw_sealed_overlay(QPainter& p, const SealColours& sc, double phase, int slot_size, int width, int height) {
    const double w = width, h = height;
    const QPixmap edge = GAME_DATA().get_item_icon("icon_edge_rare_hd2x", slot_size);
    if (!edge.isNull()) {
        p.save();
        p.setOpacity(0.92);
        p.drawPixmap(QRect(0, 0, width, height), edge);
        p.restore();
    }

    const Band band = shimmer_band(phase, w);
    QLinearGradient lg(band.x0, 0.0, band.x1, h);
    lg.setColorAt(0.0, QColor(255, 255, 255, 0));
    lg.setColorAt(0.5, with_alpha(sc.highlight, 95));
    lg.setColorAt(1.0, QColor(255, 255, 255, 0));
    QPainterPath clip;
    clip.addRoundedRect(QRectF(2.0, 2.0, w - 4.0, h - 4.0), 5.0, 5.0);
    p.save();
    p.setClipPath(clip);
    p.fillRect(QRectF(0, 0, w, h), lg);
    p.restore();

    QConicalGradient cg(w / 2.0, h / 2.0, ring_start_angle(phase));
    cg.setColorAt(0.0, colour(sc.highlight));
    cg.setColorAt(0.18, colour(sc.main));
    cg.setColorAt(0.5, with_alpha(sc.main, 60));
    cg.setColorAt(0.82, colour(sc.main));
    cg.setColorAt(1.0, colour(sc.highlight));
    p.setPen(QPen(QBrush(cg), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.2, 1.2, w - 2.4, h - 2.4), 5.5, 5.5);

    const QFont f = slot_font(6, QFont::Black);
    p.setFont(f);
    const QString text = QLatin1String(sc.badge);
    const QRectF badge(2.0, h - 11.0 - 2.0, QFontMetrics(f).horizontalAdvance(text) + 5, 11.0);
    p.setPen(QPen(colour(sc.main), 0.8));
    p.setBrush(colour(sc.badge_bg));
    p.drawRoundedRect(badge, 3.0, 3.0);
    p.setPen(colour(sc.highlight));
    p.drawText(badge, Qt::AlignCenter, text);
}

}  // namespace

void ItemSlotWidget::paintEvent(QPaintEvent* ev) {
    QFrame::paintEvent(ev);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (dimmed_) p.setOpacity(0.25);
    const int width = this->width(), height = this->height();
    const PaintLayers layers = paint_layers(item_.has_value(), seal_tier_, !ghost_key_.isEmpty(), passive_locked_);

    if (layers.item) {
        const bj::object& item = *item_;
        const std::string id = slot_item_id(item);
        const std::optional<bj::object> def_opt = id.empty() ? std::nullopt : GAME_DATA().get_item(std::string_view(id));
        const bj::object* def = def_opt ? &*def_opt : nullptr;
        const SealColours& sc = seal_colours(seal_tier_);
        if (layers.seal) draw_seal_aura(p, sc, width, height);

        const QPixmap icon = id.empty() ? QPixmap() : GAME_DATA().get_item_icon(std::string_view(id), icon_size_for(slot_size_));
        if (!icon.isNull()) {
            draw_centred(p, icon, width, height);
        } else {
            p.setFont(slot_font(8, QFont::Bold));
            p.setPen(QColor(QStringLiteral("#38BDF8")));
            p.drawText(rect(), Qt::AlignCenter, name_fallback(item, def));
        }

        if (layers.seal) draw_sealed_overlay(p, sc, seal_phase(), slot_size_, width, height);

        const TopLeftBadge badge = top_left_badge(item, def);
        if (badge.kind == TopLeftBadge::Kind::Plus) {
            p.setFont(slot_font(8, QFont::Bold));
            p.setPen(QColor(0, 0, 0));
            p.drawText(4, 12, badge.text);
            p.setPen(QColor(QStringLiteral("#FACC15")));
            p.drawText(3, 11, badge.text);
        } else if (badge.kind == TopLeftBadge::Kind::Degree) {
            p.setFont(slot_font(7, QFont::Black));
            p.setPen(QColor(0, 0, 0));
            p.drawText(4, 11, badge.text);
            p.drawText(2, 11, badge.text);
            p.drawText(3, 12, badge.text);
            p.setPen(QColor(QStringLiteral("#FEF08A")));
            p.drawText(3, 10, badge.text);
        }

        if (const std::optional<CountBadge> count = count_badge(item)) {
            const QFont f = slot_font(count->point_size, QFont::Bold);
            p.setFont(f);
            const int tx = count_text_x(width, QFontMetrics(f).horizontalAdvance(count->text));
            p.setPen(QColor(0, 0, 0));
            p.drawText(tx + 1, height - 3, count->text);
            p.setPen(QColor(QStringLiteral("#F8FAFC")));
            p.drawText(tx, height - 4, count->text);
        }
        return;
    }

    if (layers.ghost) {
        const QByteArray key = ghost_key_.toUtf8();
        const QPixmap ghost = GAME_DATA().get_slot_ghost_icon(std::string_view(key.constData(), std::size_t(key.size())),
                                                              ghost_size_for(slot_size_));
        if (!ghost.isNull()) {
            p.setOpacity(layers.ghost_opacity);
            draw_centred(p, ghost, width, height);
            p.setOpacity(1.0);
        }
        if (layers.lock_stroke) {
            p.setPen(QPen(QColor(100, 116, 139, 75), 1.4));
            p.drawLine(QPointF(8, height - 8), QPointF(width - 8, 8));
        }
    }
}

}  // namespace orvex
