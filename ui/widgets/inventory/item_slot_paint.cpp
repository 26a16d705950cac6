// ItemSlotWidget::paintEvent: draws what item_slot_rules.h decides, on top
// of the style sheet's frame. Colours are fixed, the same in both themes.
// Every setOpacity sets an absolute value: the rare edge (0.92) and the
// ghost silhouette keep their own opacity in a dimmed cell.

#include <QConicalGradient>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

#include "core/assets/asset_pack.h"
#include "core/game_data/game_data_manager.h"
#include "ui/widgets/inventory/item_slot_widget.h"

namespace orvex {

namespace bj = boost::json;
using namespace inventory;

namespace {

// Built on the first call and shared by every cell. An empty function in it means that picture
// comes from the game data manager.
ItemSlotWidget::Pictures& picture_source() {
    static ItemSlotWidget::Pictures p;
    return p;
}
// Goes up with every set_pictures call. Sealed cells note the value their layers were drawn under,
// so a new source makes them redraw on their next paint.
unsigned g_picture_source = 0;

QPixmap item_icon(std::string_view key, int size) {
    const auto& f = picture_source().item_icon;
    return f ? f(key, size) : GAME_DATA().get_item_icon(key, size);
}

QPixmap ghost_icon(std::string_view key, int size) {
    const auto& f = picture_source().ghost_icon;
    return f ? f(key, size) : GAME_DATA().get_slot_ghost_icon(key, size);
}

QColor colour(const Rgba& c) { return QColor(c.r, c.g, c.b, c.a); }
QColor with_alpha(const Rgba& c, int a) { return QColor(c.r, c.g, c.b, a); }

QFont slot_font(int point_size, QFont::Weight weight) {
    QFont f(QStringLiteral("Segoe UI"));
    f.setPointSize(point_size);
    f.setWeight(weight);
    return f;
}

// A 42 wide picture in a 48 wide cell starts at x 3. A picture larger than the cell gets a
// negative offset and hangs over both sides about equally.
void draw_centred(QPainter& p, const QPixmap& pix, int width, int height) {
    p.drawPixmap((width - pix.width()) / 2, (height - pix.height()) / 2, pix);
}

// The radius follows the longer side: in a 48 x 48 cell it is 27.84, past the edge middles (24
// away) but short of the corners, which stay clear. The fill keeps 2 units off the border.
void draw_seal_aura(QPainter& p, const SealColours& sc, double w, double h) {
    QRadialGradient g(w / 2.0, h / 2.0, 0.58 * std::max(w, h));
    g.setColorAt(0.0, colour(sc.core));
    g.setColorAt(0.65, colour(sc.edge));
    g.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(2.0, 2.0, w - 4.0, h - 4.0), g);
}

// A rounded outline of a cell of `w` x `h`, made once per size: the
// shimmer's clip and the ring (the band a 2.2 pen would stroke).
struct SealPaths {
    QPainterPath clip, ring;
};
// Width fills the upper 32 bits of the key and height the lower, so 48 x 40 and 40 x 48 are
// separate entries. Use the returned reference before the next call: an insert may move the
// entries.
const SealPaths& seal_paths(int w, int h) {
    static QHash<quint64, SealPaths> cache;
    const quint64 key = (quint64(quint32(w)) << 32) | quint32(h);
    auto it = cache.find(key);
    if (it == cache.end()) {
        SealPaths sp;
        sp.clip.addRoundedRect(QRectF(2.0, 2.0, w - 4.0, h - 4.0), 5.0, 5.0);
        // With the odd-even rule the area inside both outlines counts as outside, so only the band
        // between them is filled. It is 2.3 - 0.1 = 2.2 wide, and the radii differ by the same 2.2
        // to keep it even round the corners.
        sp.ring.setFillRule(Qt::OddEvenFill);
        sp.ring.addRoundedRect(QRectF(0.1, 0.1, w - 0.2, h - 0.2), 6.6, 6.6);
        sp.ring.addRoundedRect(QRectF(2.3, 2.3, w - 4.6, h - 4.6), 4.4, 4.4);
        it = cache.insert(key, std::move(sp));
    }
    return *it;
}

// The still parts of the seal over the icon: the rare edge.
void draw_seal_edge(QPainter& p, int slot_size, int width, int height) {
    const QPixmap edge = item_icon("icon_edge_rare_hd2x", slot_size);
    // Without the edge picture the seal is drawn with its other parts only.
    if (edge.isNull()) return;
    p.save();
    p.setOpacity(0.92);
    p.drawPixmap(QRect(0, 0, width, height), edge);
    p.restore();
}

// What moves with the seal clock: the shimmer band and the turning ring.
void draw_seal_motion(QPainter& p, const SealColours& sc, double phase, int width, int height) {
    const double w = width, h = height;
    const SealPaths& paths = seal_paths(width, height);
    // At phase 0.5 the sweep is 0.5 and the gradient runs from 0.15w at the top to 0.85w at the
    // bottom, so its bright middle crosses the centre of the cell. Beyond both ends the colour is
    // fully transparent, so the fill leaves the rest of the cell as it was.
    const Band band = shimmer_band(phase, w);
    QLinearGradient lg(band.x0, 0.0, band.x1, h);
    lg.setColorAt(0.0, QColor(255, 255, 255, 0));
    lg.setColorAt(0.5, with_alpha(sc.highlight, 95));
    lg.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillPath(paths.clip, lg);

    // The first and last stops share one colour, so no seam shows where the circle closes. Phase
    // 0.25 gives -90 degrees, and the wrap from 1 to 0 is a whole turn, so the ring does not jump.
    QConicalGradient cg(w / 2.0, h / 2.0, ring_start_angle(phase));
    cg.setColorAt(0.0, colour(sc.highlight));
    cg.setColorAt(0.18, colour(sc.main));
    cg.setColorAt(0.5, with_alpha(sc.main, 60));
    cg.setColorAt(0.82, colour(sc.main));
    cg.setColorAt(1.0, colour(sc.highlight));
    p.fillPath(paths.ring, cg);
}

// The seal's tier badge in the lower left corner.
void draw_seal_badge(QPainter& p, const SealColours& sc, int height) {
    const double h = height;
    const QFont f = slot_font(6, QFont::Black);
    p.setFont(f);
    const QString text = QLatin1String(sc.badge);
    // The box is measured with the font that draws the text, plus 5 for padding. In a cell 48 high
    // it spans y 35 to 46.
    const QRectF badge(2.0, h - 11.0 - 2.0, QFontMetrics(f).horizontalAdvance(text) + 5, 11.0);
    p.setPen(QPen(colour(sc.main), 0.8));
    p.setBrush(colour(sc.badge_bg));
    p.drawRoundedRect(badge, 3.0, 3.0);
    p.setPen(colour(sc.highlight));
    p.drawText(badge, Qt::AlignCenter, text);
}

// The plus or degree badge and the stack count.
void draw_item_badges(QPainter& p, const bj::object& item, const bj::object* def, int width, int height) {
    const TopLeftBadge badge = top_left_badge(item, def);
    if (badge.kind == TopLeftBadge::Kind::Plus) {
        p.setFont(slot_font(8, QFont::Bold));
        // The black copy goes down first, one unit right and below, so the coloured text on top
        // keeps a shadow and stays readable over the icon.
        p.setPen(QColor(0, 0, 0));
        p.drawText(4, 12, badge.text);
        p.setPen(QColor(QStringLiteral("#FACC15")));
        p.drawText(3, 11, badge.text);
    } else if (badge.kind == TopLeftBadge::Kind::Degree) {
        p.setFont(slot_font(7, QFont::Black));
        // Three black copies, to both sides and below, give the small numeral an outline; the
        // coloured one must come last.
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
        // The text is right-aligned from its measured width: 10 wide in a 48 wide cell starts at x
        // 36. Measure with the font set on the painter, or the count drifts from the edge.
        const int tx = count_text_x(width, QFontMetrics(f).horizontalAdvance(count->text));
        p.setPen(QColor(0, 0, 0));
        p.drawText(tx + 1, height - 3, count->text);
        p.setPen(QColor(QStringLiteral("#F8FAFC")));
        p.drawText(tx, height - 4, count->text);
    }
}

// The aura (when sealed) and the icon, or the name when there is none.
void draw_item_body(QPainter& p, const bj::object& item, const bj::object* def, const std::string& id,
                    SealTier tier, bool sealed, int slot_size, const QRect& rect) {
    const int width = rect.width(), height = rect.height();
    // The aura has to be painted before the icon, since it fills nearly the whole cell.
    if (sealed) draw_seal_aura(p, seal_colours(tier), width, height);
    // An item without an id skips the picture look-up and goes straight to the name letters, as
    // does one whose picture is null.
    const QPixmap icon = id.empty() ? QPixmap() : item_icon(id, icon_size_for(slot_size));
    if (!icon.isNull()) {
        draw_centred(p, icon, width, height);
    } else {
        p.setFont(slot_font(8, QFont::Bold));
        p.setPen(QColor(QStringLiteral("#38BDF8")));
        p.drawText(rect, Qt::AlignCenter, name_fallback(item, def));
    }
}

// A transparent layer of the cell's size for the screen it is on.
QPixmap blank_layer(const QSize& size, qreal dpr) {
    // The pixmap holds real screen pixels: a 48 x 48 cell at ratio 1.5 gets 72 x 72. With the
    // ratio set on it, painters still work in cell coordinates. The fill is needed because a new
    // pixmap has undefined content.
    QPixmap pm((QSizeF(size) * dpr).toSize());
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    return pm;
}

}  // namespace

// Schedules no repaint itself: cells ask the new source the next time they paint.
void ItemSlotWidget::set_pictures(Pictures pictures) {
    picture_source() = std::move(pictures);
    ++g_picture_source;
}

// An unsealed item is drawn afresh on every paint. A sealed one is repainted on each tick, so its
// still parts come from two cached layers, with the motion drawn between them. An empty cell gets
// at most the silhouette and the lock stroke.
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
        // Kept as a function so that the definition is looked up only when something is really
        // redrawn; a tick that finds its layers valid skips it.
        const auto definition = [&id] {
            return id.empty() ? std::nullopt : GAME_DATA().get_item(std::string_view(id));
        };
        if (!layers.seal) {
            const std::optional<bj::object> def_opt = definition();
            const bj::object* def = def_opt ? &*def_opt : nullptr;
            draw_item_body(p, item, def, id, seal_tier_, false, slot_size_, rect());
            draw_item_badges(p, item, def, width, height);
            return;
        }
        // Sealed: the still layers once per look, the motion on every tick.
        const SealColours& sc = seal_colours(seal_tier_);
        const qreal dpr = devicePixelRatioF();
        // These checks cover what can change without a setter of the cell being called: size,
        // screen ratio, asset pack and picture source. Changes of item, dimming or lock drop the
        // layers in the setters, so a new setter that alters the look must do that too.
        if (!seal_layers_ || seal_layers_->size != size() || seal_layers_->dpr != dpr ||
            seal_layers_->assets != &ASSETS() || seal_layers_->pictures != g_picture_source) {
            const std::optional<bj::object> def_opt = definition();
            const bj::object* def = def_opt ? &*def_opt : nullptr;
            SealLayers l{blank_layer(size(), dpr), blank_layer(size(), dpr), size(), dpr, &ASSETS(), g_picture_source};
            {
                // Each painter lives in its own block so that it has ended before its pixmap is
                // moved into the cache and drawn.
                QPainter b(&l.below);
                b.setRenderHint(QPainter::Antialiasing);
                if (dimmed_) b.setOpacity(0.25);
                draw_item_body(b, item, def, id, seal_tier_, true, slot_size_, rect());
                draw_seal_edge(b, slot_size_, width, height);
            }
            {
                QPainter a(&l.above);
                a.setRenderHint(QPainter::Antialiasing);
                if (dimmed_) a.setOpacity(0.25);
                draw_seal_badge(a, sc, height);
                draw_item_badges(a, item, def, width, height);
            }
            seal_layers_ = std::move(l);
        }
        // Dimming is already in the layers. Drawing them at 0.25 again would leave 0.0625, so they
        // go down at full opacity and only the motion is dimmed here.
        p.setOpacity(1.0);
        p.drawPixmap(0, 0, seal_layers_->below);
        if (dimmed_) p.setOpacity(0.25);
        // Drawn after the icon and the edge but before the upper layer, so that shimmer and ring
        // never cover the badges or the count.
        draw_seal_motion(p, sc, seal_phase(), width, height);
        p.setOpacity(1.0);
        p.drawPixmap(0, 0, seal_layers_->above);
        return;
    }

    if (layers.ghost) {
        // The bytes need a named variable: the view passed on the next line points into them.
        const QByteArray key = ghost_key_.toUtf8();
        const QPixmap ghost = ghost_icon(std::string_view(key.constData(), std::size_t(key.size())), ghost_size_for(slot_size_));
        if (!ghost.isNull()) {
            p.setOpacity(layers.ghost_opacity);
            draw_centred(p, ghost, width, height);
            p.setOpacity(1.0);
        }
        // Drawn even when the silhouette picture is missing. In a 48 x 48 cell it runs from (8,
        // 40) up to (40, 8).
        if (layers.lock_stroke) {
            p.setPen(QPen(QColor(100, 116, 139, 75), 1.4));
            p.drawLine(QPointF(8, height - 8), QPointF(width - 8, 8));
        }
    }
}

}  // namespace orvex
