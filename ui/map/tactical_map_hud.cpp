// The HUD, the last layer of every frame: the information pill, the
// toggle row, the party panel, the zoom buttons and the bottom bar. Its
// texts are rendered at paint time in the interface's language; a cached
// piece is keyed by the words it shows, so a language switch redraws it.
// Every pass rebuilds the list of clickable buttons.

#include <QPainter>
#include <cmath>

#include "core/i18n/source_text.h"
#include "core/i18n/units.h"
#include "core/text.h"
#include "ui/map/map_paint.h"
#include "ui/map/tactical_map_widget.h"

namespace orvex {

using namespace map_paint;

namespace {


// The painter's font metrics behind the layouts' interface.
class PainterMetrics : public MapTextMetrics {
public:
    // Copies the metrics, so the layouts go on measuring with the font that was set when this
    // object was built, even if the painter's font changes afterwards.
    explicit PainterMetrics(const QFontMetrics& fm) : fm_(fm) {}
    int advance(const QString& text) const override { return fm_.horizontalAdvance(text); }
    int height() const override { return fm_.height(); }
    QString elide_right(const QString& text, int width) const override {
        return fm_.elidedText(text, Qt::ElideRight, width);
    }

private:
    QFontMetrics fm_;
};

// A null string counts as empty too. The fallback bytes are read as UTF-8.
QString or_fallback(const QString& s, const char* fallback) { return s.isEmpty() ? QString::fromUtf8(fallback) : s; }

}  // namespace

// Walks the whole table on each call, and the status text calls it once per pass. The match is a
// case-insensitive substring test, so "Monster_A" counts, and a type holding both words still
// counts once.
int TacticalMapWidget::monster_count(const EntityTable& ents) {
    int n = 0;
    for (const auto& [id, e] : ents) {
        if (e.entity_type.contains(u"monster", Qt::CaseInsensitive) ||
            e.entity_type.contains(u"unique", Qt::CaseInsensitive))
            ++n;
    }
    return n;
}

void TacticalMapWidget::_draw_hud_overlays(QPainter& painter, double w, double h, double, double) {
    // Must come before anything is drawn: the toggles, the party rows and the zoom buttons are
    // appended below in that order, and _draw_party_hud adds to this same list without clearing
    // it.
    _hud_buttons.clear();

    // Information pill.
    const QString zone_key = options_.nav.zone_for_coords(view_center_x(), view_center_z());
    // The floor has to come before the cast to int. A quarter of a sector left of zero gives
    // floor(-0.25) = -1 and so column SEC_X - 1, where a bare cast would give 0 and merge the
    // sectors on both sides of zero.
    const int col = int(std::floor(nav::clamp_coord(player_x) / SECTOR_U)) + SEC_X;
    const int row = int(std::floor(nav::clamp_coord(player_z) / SECTOR_U)) + SEC_Z;
    // The zone is looked up at the centre of the view, while the coordinates and the sector are
    // the player's, so on a panned map the two can describe different places.
    QString info = QStringLiteral("📍 ") + zone_key.toUpper() + QStringLiteral("  |  ") +
                   // Right to left the pair is one isolate inside its brackets.
                   orvex::render(SourceText(QStringLiteral("Karakter: ({1}, {2})"),
                                     {plain(text::fixed(player_x, 1)), plain(text::fixed(player_z, 1))})) +
                   QStringLiteral("  [S:") + QString::number(col) + u'x' + QString::number(row) + u']';
    // Appended before the text is measured, so the pill grows with it and the toggle row receives
    // the wider right edge as its limit.
    if (teleport_hop)
        info += QStringLiteral("  |  ") +
                orvex::render(SourceText(QStringLiteral("⚡ Işınlanma: {1}"), {plain(teleport_hop->label)}));
    // Texts are recorded here in the pass itself, not in the drawing callbacks, because a callback
    // does not run when its piece comes from the cache.
    _painted_texts.push_back(info);
    static const QFont pill_font = bold_font("Consolas", 8);
    painter.setFont(pill_font);
    // The 18 is 9 pixels of padding on each side, which is why the text starts at x = 19 in a pill
    // that starts at 10. A text 200 wide gives a pill 218 wide with its right edge at 228.
    const double pw = painter.fontMetrics().horizontalAdvance(info) + 18.0;
    const QRectF pos_pill(10, 10, pw, 24);
    painter.setPen(QPen(rgba(51, 65, 85, 185), 1.0));
    painter.setBrush(rgba(11, 17, 30, 215));
    painter.drawRoundedRect(pos_pill, 5.0, 5.0);
    painter.setPen(hex("#38BDF8"));
    painter.drawText(QPointF(19, 26), info);

    // Toggle row, placed from the right: the party toggle first.
    static const QFont toggle_font = bold_font("Segoe UI", 8);
    // Set before the layout call below, which measures the labels through this painter's metrics.
    // The callback sets the same font again, since it may paint with another painter.
    painter.setFont(toggle_font);
    const std::vector<HudToggle> toggles = {
        {QStringLiteral("toggle_obs"), orvex::render(SourceText(QStringLiteral("🧱 Engeller / Sınırlar"))), show_obstacles},
        {QStringLiteral("toggle_lbl"), orvex::render(SourceText(QStringLiteral("🏷️ İsimler"))), show_labels_npcs},
        {QStringLiteral("toggle_party_hud"), orvex::render(SourceText(QStringLiteral("👥 Parti"))), show_party_hud},
    };
    const std::vector<HudButton> row_buttons =
        layout_toggle_row(toggles, w, pos_pill.right(), PainterMetrics(painter.fontMetrics()));
    QRectF row_area;
    // The key has to carry whatever the callback reads: the hovered id, each button's id, position
    // and label, and the on/off flags. A state left out would keep showing the old picture.
    QString row_key = QStringLiteral("toggles|") + _hover_hud_id;
    for (const HudButton& b : row_buttons) {
        _hud_buttons.push_back(b);
        row_area = row_area.united(b.brect);
        row_key += u'|' + b.bid + QString::number(b.brect.left()) + u'|' + b.blabel;
        _painted_texts.push_back(b.blabel);
    }
    for (const HudToggle& t : toggles) row_key += t.active ? u'1' : u'0';
    // With no buttons the area is still a null rectangle, so there is nothing to cache or draw.
    // The callback captures by reference, which holds because _draw_hud_piece runs it before
    // returning.
    if (!row_buttons.empty())
        _draw_hud_piece(painter, row_key, row_area, [&](QPainter& q) {
            q.setFont(toggle_font);
            for (const HudButton& b : row_buttons) {
                bool active = false;
                // Matched by id and not by index, so the colours do not depend on the layout
                // returning the buttons in the order of the toggles.
                for (const HudToggle& t : toggles)
                    if (t.bid == b.bid) active = t.active;
                const bool hovered = b.bid == _hover_hud_id;
                QColor border, fill, text;
                // Active is tested first, so a toggle that is on looks the same whether or not it
                // is hovered.
                if (active) {
                    border = hex("#38BDF8"), fill = rgba(14, 116, 144, 230), text = hex("#F8FAFC");
                } else if (hovered) {
                    border = hex("#94A3B8"), fill = rgba(51, 65, 85, 240), text = hex("#FFFFFF");
                } else {
                    border = hex("#475569"), fill = rgba(30, 41, 59, 215), text = hex("#CBD5E1");
                }
                q.setPen(QPen(border, 1.0));
                q.setBrush(fill);
                q.drawRoundedRect(b.brect, 5.0, 5.0);
                q.setPen(text);
                q.drawText(b.brect, Qt::AlignCenter, b.blabel);
            }
        });

    if (show_party_hud && !_party_hud_members.empty()) _draw_party_hud(painter, w, h);

    // Zoom buttons.
    const QRectF z_in = zoom_in_rect(w, h), z_out = zoom_out_rect(w, h);
    // The clickable rectangles stay in widget coordinates; only the painted copies below are
    // shifted by the widget's size.
    _hud_buttons.push_back({z_in, QStringLiteral("zoom_in"), QStringLiteral("+")});
    _hud_buttons.push_back({z_out, QStringLiteral("zoom_out"), QStringLiteral("-")});
    static const QFont zoom_font = bold_font("Consolas", 12);
    // Reduced to the two zoom ids, so hovering any other button leaves this key unchanged and the
    // idle piece is reused.
    const QString zoom_hover = _hover_hud_id == u"zoom_in" || _hover_hud_id == u"zoom_out" ? _hover_hud_id : QString();
    // Drawn relative to the bottom right corner and put back by the offset (w, h). A button at x =
    // w - 40 becomes -40 at any width, so a resize need not make a new piece.
    _draw_hud_piece(painter, QStringLiteral("zoom|") + zoom_hover, z_in.united(z_out).translated(-w, -h),
                    [&](QPainter& q) {
                        q.setFont(zoom_font);
                        for (const auto& [rect, id, symbol] : {std::tuple{z_in.translated(-w, -h), "zoom_in", "+"},
                                                               std::tuple{z_out.translated(-w, -h), "zoom_out", "−"}}) {
                            const bool hovered = zoom_hover == QLatin1String(id);
                            q.setPen(QPen(hex(hovered ? "#38BDF8" : "#475569"), 1.2));
                            q.setBrush(rgba(15, 23, 42, 235));
                            q.drawRoundedRect(rect, 5.0, 5.0);
                            q.setPen(hex("#F8FAFC"));
                            q.drawText(rect, Qt::AlignCenter, QString::fromUtf8(symbol));
                        }
                    },
                    QPointF(w, h));

    // Bottom bar.
    static const QFont bar_font = bold_font("Consolas", 8);
    const QString bar_hint = orvex::render(SourceText(
        QStringLiteral("Sol Tık: Güvenli Rota İle Yürü   |   Sağ Tık Sürükle: Haritayı Kaydır   |   "
                       "Tekerlek: Yakınlaştır")));
    _painted_texts.push_back(bar_hint);
    const QRectF bar(8, h - 32, w - 16, 24);
    // On a narrow map the hint runs past the bar: the piece holds it whole.
    // Measured once per language.
    static std::pair<QString, QRectF> hint_extent;
    if (hint_extent.first != bar_hint) {
        const QFontMetricsF fm(bar_font);
        // The text's box around its baseline at y = -16, measured from the bottom edge. With an
        // ascent of 10 and a height of 13 it spans -26 to -13.
        hint_extent = {bar_hint, QRectF(16, -16 - fm.ascent(), fm.horizontalAdvance(bar_hint), fm.height())};
    }
    // The width is in the key because the bar stretches with it. The height is not: relative to
    // the bottom edge the bar's top is -32 at any height, and the offset (0, h) moves it into
    // place.
    _draw_hud_piece(painter, QStringLiteral("bar|") + QString::number(w) + u'|' + bar_hint,
                    bar.translated(0, -h).united(hint_extent.second),
                    [&](QPainter& q) {
                        q.setPen(QPen(rgba(51, 65, 85, 180), 1.0));
                        q.setBrush(rgba(11, 17, 30, 225));
                        q.drawRoundedRect(bar.translated(0, -h), 5.0, 5.0);
                        q.setFont(bar_font);
                        q.setPen(hex("#94A3B8"));
                        q.drawText(QPointF(16, -16), bar_hint);
                    },
                    QPointF(0, h));
    // Painted directly, not as a cached piece, because the frame time and zoom in it would keep
    // making new keys. The font must be set here, as the pieces do not leave theirs on this
    // painter.
    painter.setFont(bar_font);
    painter.setPen(hex("#94A3B8"));
    const QString status =
        orvex::render(SourceText(QStringLiteral("Zoom: {1}x   |   Canavar: {2}   |   {3} ms"),
                          {plain(text::fixed(zoom, 2)), plain(QString::number(monster_count(entities))),
                           plain(text::fixed(_last_frame_ms, 1))}));
    _painted_texts.push_back(status);
    // Right-aligned by its measured width. On a map 800 wide, a text of 250 starts at 532 and ends
    // at 782, 10 pixels inside the bar's right edge.
    painter.drawText(QPointF(w - painter.fontMetrics().horizontalAdvance(status) - 18, h - 16), status);
}

// Paints a piece from its cached pixmap, calling draw only on a miss. The callback works in the
// coordinates of area, and offset moves the result into the widget. Area must cover all that is
// drawn, as the pixmap cuts off the rest, and key must settle everything that affects the look or
// size; only the top left corner and the pixel ratio are added here.
void TacticalMapWidget::_draw_hud_piece(QPainter& painter, const QString& key, const QRectF& area,
                                        const std::function<void(QPainter&)>& draw, QPointF offset) {
    // Without the cache the callback draws straight onto the widget's painter, so save and restore
    // keep its pen, brush, font and translation from reaching later drawing.
    if (options_.plain_drawing) {
        painter.save();
        painter.translate(offset);
        draw(painter);
        painter.restore();
        return;
    }
    double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Written as a negation so that NaN also falls back to 1, as well as zero and negative ratios.
    if (!(dpr > 0.0)) dpr = 1.0;
    // Whole pixels around the area, one spare on each side for the
    // antialiased edges.
    const double left = std::floor(area.left()) - 1, top = std::floor(area.top()) - 1;
    // An area from 10.5 to 50.2 becomes 9 to 52, 43 units wide. At a pixel ratio of 1.5 that is
    // 64.5, rounded to 65 device pixels.
    const double right = std::ceil(area.right()) + 1, bottom = std::ceil(area.bottom()) + 1;
    const QString full_key = key + u'|' + QString::number(left) + u',' + QString::number(top) + u'|' +
                             QString::number(dpr);
    auto it = _hud_pieces.find(full_key);
    if (it == _hud_pieces.end()) {
        // Drops the whole cache when a miss finds more than 48 pieces, so it holds 49 at the most.
        // This comes before the insertion, so the iterator taken below stays valid; dropped pieces
        // are redrawn when next needed.
        if (_hud_pieces.size() > 48) _hud_pieces.clear();
        QPixmap pm(int(std::lround((right - left) * dpr)), int(std::lround((bottom - top) * dpr)));
        pm.setDevicePixelRatio(dpr);
        // A new pixmap's contents are undefined, so it is cleared before the rounded shapes are
        // drawn over it.
        pm.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the pixmap is moved into the cache; a
            // pixmap must not be moved while it is being painted on.
            QPainter q(&pm);
            q.setRenderHints(painter.renderHints());
            q.translate(-left, -top);
            draw(q);
        }
        it = _hud_pieces.emplace(full_key, std::move(pm)).first;
    }
    // For the bottom bar at h = 600 with an area top of -32, top is -33 and the pixmap lands at y
    // = 567, which puts the bar itself at 568, that is h - 32.
    painter.drawPixmap(QPointF(left + offset.x(), top + offset.y()), it->second);
}

void TacticalMapWidget::_draw_party_hud(QPainter& painter, double w, double h) {
    if (_party_hud_members.empty()) return;
    // The layout must give at least one row per member, since the rows are indexed by member here
    // and in _paint_party_panel.
    const PartyPanelLayout lay = layout_party_panel(int(_party_hud_members.size()), _party_hud_max, w, h);
    QString hovered;
    for (std::size_t idx = 0; idx < _party_hud_members.size(); ++idx) {
        // The id is built from the index, and _paint_party_panel builds the same string to find
        // the hovered row, so the two must change together.
        const QString bid = QStringLiteral("party_member_") + QString::number(idx);
        _hud_buttons.push_back({lay.rows[idx], bid, _party_hud_members[idx].name});
        // Stays empty when the hover is on another button or on a row that no longer exists, such
        // as party_member_5 in a party of three.
        if (_hover_hud_id == bid) hovered = bid;
    }
    const PartyPanelTexts texts = _party_panel_texts(lay);
    for (const QString& t : texts.all) _painted_texts.push_back(t);
    // Keyed by the words it shows too: a language switch redraws it.
    const QString key = QStringLiteral("party|") + QString::number(_party_version) + u'|' + hovered + u'|' +
                        QString::number(lay.box.height()) + u'|' + QString::number(lay.max_m) + u'|' +
                        QStringList(texts.all.begin(), texts.all.end()).join(u'|');
    // The area is taken relative to the right edge: a panel at x = w - 200 is cached at -200, and
    // the offset brings it back. Names, colours and bar levels are not among the key's words, so
    // _party_version must change whenever they do.
    _draw_hud_piece(painter, key, lay.box.translated(-w, 0), [&](QPainter& q) {
        q.translate(-w, 0);  // the panel is drawn in widget coordinates
        _paint_party_panel(q, lay, hovered, texts);
    }, QPointF(w, 0));
}

TacticalMapWidget::PartyPanelTexts TacticalMapWidget::_party_panel_texts(const PartyPanelLayout& lay) const {
    PartyPanelTexts t;
    // Right to left "2/8" is one isolate: the halves keep their order.
    t.title = orvex::render(SourceText(QStringLiteral("👥 Parti ({1}/{2})"),
                                {plain(QString::number(lay.cnt)), plain(QString::number(lay.max_m))}));
    // The list holds the title, then a distance and a health text per member, so three members
    // give seven entries. The dist and hp lists keep the members' order, and the painting code
    // relies on that when it indexes them.
    t.all.push_back(t.title);
    for (const PartyHudRow& m : _party_hud_members) {
        t.dist.push_back(m.dist_txt.is_empty() ? QStringLiteral("-") : orvex::render(m.dist_txt));
        t.hp.push_back(orvex::render(m.hp_txt));
        t.all.push_back(t.dist.back());
        t.all.push_back(t.hp.back());
    }
    return t;
}

void TacticalMapWidget::_paint_party_panel(QPainter& painter, const PartyPanelLayout& lay, const QString& hovered,
                                           const PartyPanelTexts& texts) {
    painter.setPen(QPen(rgba(56, 189, 248, 95), 1.0));
    painter.setBrush(rgba(10, 15, 28, 175));
    painter.drawRoundedRect(lay.box, 6, 6);
    static const QFont f_name = bold_font("Segoe UI", 8);
    static const QFont f_hp = bold_font("Consolas", 7);
    painter.setFont(f_name);
    painter.setPen(hex("#38BDF8"));
    painter.drawText(lay.title_rect, Qt::AlignLeft | Qt::AlignVCenter, texts.title);
    painter.setPen(QPen(rgba(51, 65, 85, 130), 1.0));
    painter.drawLine(QPointF(lay.box.left() + 6, lay.separator_y), QPointF(lay.box.right() - 6, lay.separator_y));
    for (std::size_t idx = 0; idx < _party_hud_members.size(); ++idx) {
        const PartyHudRow& m = _party_hud_members[idx];
        const QRectF& rrect = lay.rows[idx];
        const bool hov = hovered == QStringLiteral("party_member_") + QString::number(idx);
        painter.setPen(QPen(hov ? rgba(56, 189, 248, 190) : rgba(30, 41, 59, 135), 1.0));
        painter.setBrush(hov ? rgba(22, 34, 58, 195) : rgba(15, 23, 42, 145));
        painter.drawRoundedRect(rrect, 4, 4);
        // Set again for every row, because the previous row ended with the health font and the
        // metrics taken next must be those of the name font.
        painter.setFont(f_name);
        const QFontMetrics fm = painter.fontMetrics();
        const QString& dist_txt = texts.dist[idx];
        const int dist_w = fm.horizontalAdvance(dist_txt) + 4;
        // The 12 is a margin of 5 on each side and a gap of 2. In a row 180 wide with dist_w = 30,
        // the name gets 138 and ends at 143, and the distance starts at 145.
        const QRectF name_rect(rrect.left() + 5, rrect.top() + 1, rrect.width() - dist_w - 12, 14);
        const QString name = fm.elidedText(or_fallback(m.disp_name, "-"), Qt::ElideRight, int(name_rect.width()));
        painter.setPen(QColor(or_fallback(m.name_col, "#F8FAFC")));
        painter.drawText(name_rect, Qt::AlignLeft | Qt::AlignVCenter, name);
        const QRectF dist_rect(rrect.right() - dist_w - 5, rrect.top() + 1, dist_w, 14);
        painter.setPen(QColor(or_fallback(m.dist_col, "#94A3B8")));
        painter.drawText(dist_rect, Qt::AlignRight | Qt::AlignVCenter, dist_txt);
        const PartyBarLayout bar = layout_party_bar(rrect, lay.bar_h, m);
        painter.setPen(Qt::NoPen);
        painter.setBrush(rgba(30, 41, 59, 210));
        painter.drawRoundedRect(bar.track, 2.5, 2.5);
        // A null fill means there is no bar to show, so only the empty track remains.
        if (!bar.fill.isNull()) {
            // The limits belong to the higher band: 60 is green, 59 and 30 are amber, 29 is red.
            QColor c = hex(bar.pct >= 60 ? "#16A34A" : bar.pct >= 30 ? "#D97706" : "#DC2626");
            c.setAlpha(220);
            painter.setBrush(c);
            painter.drawRoundedRect(bar.fill, 2.5, 2.5);
        }
        painter.setFont(f_hp);
        painter.setPen(hex(m.is_dead ? "#FCA5A5" : "#FFFFFF"));
        // Drawn last so that it lies over the fill, and centred on the track so that it does not
        // shift as the fill shrinks.
        painter.drawText(bar.track, Qt::AlignCenter, texts.hp[idx]);
    }
}

}  // namespace orvex
