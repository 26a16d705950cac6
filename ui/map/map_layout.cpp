/*
 * Works out where the map's panels, buttons and labels go from sizes, counts and text widths, and
 * paints nothing. The party panel yields one rectangle per member, and the bar layout takes such a
 * row together with the panel's bar height. LabelPlacer remembers what it has accepted, so the
 * order in which labels are offered decides which ones get a place.
 */
#include "ui/map/map_layout.h"

#include <algorithm>
#include <cmath>

namespace orvex {

PartyPanelLayout layout_party_panel(int cnt, int party_max, double w, double h) {
    constexpr double hud_w = 198.0, hdr_h = 20.0, pad = 6.0, gap = 4.0, hy = 40.0;
    PartyPanelLayout out;
    out.cnt = cnt;
    // A limit of zero or less counts as 8, and the result is never below the members present.
    out.max_m = std::max(cnt, party_max > 0 ? party_max : 8);
    auto height_of = [&](double row_h) {
        return hdr_h + pad + cnt * row_h + std::max(0, cnt - 1) * gap + pad;
    };
    double row_h = 31.0;
    double hud_h = height_of(row_h);
    const double max_avail_h = std::max(60.0, h - 156.0);
    if (hud_h > max_avail_h) {
        // Solves height_of for the row height. With h 340 and five members the limit is 184, so
        // rows shrink from 31 to 27.2. The floor of 24 wins over the limit.
        row_h = std::max(24.0, (max_avail_h - hdr_h - 2 * pad - std::max(0, cnt - 1) * gap) / std::max(1, cnt));
        hud_h = height_of(row_h);
    }
    const double hx = w - hud_w - 10.0;
    out.row_h = row_h;
    out.bar_h = std::max(9.0, row_h - 19.0);
    out.box = QRectF(hx, hy, hud_w, hud_h);
    out.title_rect = QRectF(hx + 8, hy + 2, hud_w - 16, hdr_h);
    out.separator_y = hy + hdr_h + 1;
    double ry = hy + hdr_h + pad;
    for (int i = 0; i < cnt; ++i) {
        out.rows.emplace_back(hx + pad, ry, hud_w - 2 * pad, row_h);
        ry += row_h + gap;
    }
    return out;
}

PartyBarLayout layout_party_bar(const QRectF& row, double bar_h, const PartyHudRow& m) {
    PartyBarLayout out;
    out.track = QRectF(row.left() + 5, row.bottom() - bar_h - 3, row.width() - 10, bar_h);
    double pct = 0.0;
    // A missing, NaN or infinite value counts as 0, which also keeps the int conversion defined.
    // Fractions are cut: 0.9 gives 0 and no fill.
    if (m.hp_pct && std::isfinite(*m.hp_pct)) pct = std::clamp(std::trunc(*m.hp_pct), 0.0, 100.0);
    out.pct = int(pct);
    if (!m.is_dead && out.pct > 0) {
        // On a 176-pixel track 1 percent would be 1.76 wide; it is raised to 2 to stay visible.
        const double fill_w = std::max(2.0, out.track.width() * out.pct / 100.0);
        out.fill = QRectF(out.track.left(), out.track.top(), fill_w, out.track.height());
    }
    return out;
}

std::vector<HudButton> layout_toggle_row(const std::vector<HudToggle>& toggles, double w, double pill_right,
                                         const MapTextMetrics& metrics) {
    std::vector<HudButton> out;
    double rx = w - 10.0;
    for (auto it = toggles.rbegin(); it != toggles.rend(); ++it) {
        const double bw = metrics.advance(it->label) + 14.0;
        rx -= bw;
        // Placed from the right edge leftwards, so the list's first toggles are the ones dropped
        // when space runs out.
        if (rx < pill_right + 10.0) break;
        out.push_back({QRectF(rx, 10.0, bw, 24.0), it->bid, it->label});
        rx -= 6.0;
    }
    return out;
}

QRectF zoom_in_rect(double w, double h) { return QRectF(w - 38, h - 102, 28, 28); }
QRectF zoom_out_rect(double w, double h) { return QRectF(w - 38, h - 68, 28, 28); }

QRectF teleport_label_rect(double sx, double sy, double tw) { return QRectF(sx - tw / 2 - 5, sy + 9, tw + 10, 16); }
QRectF town_label_rect(double sx, double sy, double tw) { return QRectF(sx - tw / 2 - 4, sy - 8, tw + 8, 16); }
QRectF world_label_rect(double sx, double sy, double tw) { return QRectF(sx - tw / 2 - 4, sy - 9, tw + 8, 18); }

bool LabelPlacer::take(const QRectF& r) {
    // Rectangles that merely share an edge do not intersect. A refused one is not recorded and
    // blocks nothing later.
    for (const QRectF& t : taken_)
        if (t.intersects(r)) return false;
    taken_.push_back(r);
    return true;
}

}  // namespace orvex
