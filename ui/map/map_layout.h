#pragma once

// The tactical map's HUD layout as pure functions of their inputs and a
// small font-metrics interface: the party panel's rows, the top-right
// toggle row, the zoom buttons, and the label rectangles with their
// overlap rule. Tests pass metrics with fixed advances. No widget header.

#include <QRectF>
#include <QString>
#include <vector>

#include "ui/map/map_records.h"

namespace orvex {

// The few font measurements the layouts need, in whole pixels.
class MapTextMetrics {
public:
    virtual ~MapTextMetrics() = default;
    virtual int advance(const QString& text) const = 0;
    virtual int height() const = 0;
    // `text` cut at its right end with an ellipsis to fit `width`.
    virtual QString elide_right(const QString& text, int width) const = 0;
};

// ---- The party panel ----------------------------------------------------------

struct PartyPanelLayout {
    QRectF box;                 // the panel
    double row_h = 31.0;
    double bar_h = 12.0;
    int cnt = 0;
    int max_m = 8;              // the capacity shown in the title
    std::vector<QRectF> rows;   // one per member, in order
    QRectF title_rect;
    double separator_y = 61.0;
};

// The panel for `cnt` rows of a party of `party_max` (0: 8) on a widget
// of w x h pixels.
PartyPanelLayout layout_party_panel(int cnt, int party_max, double w, double h);

// The HP bar of a row: the track and the fill (empty width: no fill).
struct PartyBarLayout {
    QRectF track;
    QRectF fill;  // null: none drawn
    int pct = 0;  // the whole percentage read from the row
};
PartyBarLayout layout_party_bar(const QRectF& row, double bar_h, const PartyHudRow& m);

// ---- The top-right toggle row -------------------------------------------------

struct HudToggle {
    QString bid;
    QString label;
    bool active = false;
};

// The toggles of `toggles` (in their listed order) placed from the right
// edge leftwards, the last listed first; a toggle that would come closer
// than 10 pixels to `pill_right` stops the row. The records come in
// placement order.
std::vector<HudButton> layout_toggle_row(const std::vector<HudToggle>& toggles, double w, double pill_right,
                                         const MapTextMetrics& metrics);

QRectF zoom_in_rect(double w, double h);
QRectF zoom_out_rect(double w, double h);

// ---- Labels -------------------------------------------------------------------

// The reserved rectangles of the three label kinds at screen point
// (sx, sy) for a text `tw` pixels wide.
QRectF teleport_label_rect(double sx, double sy, double tw);
QRectF town_label_rect(double sx, double sy, double tw);
QRectF world_label_rect(double sx, double sy, double tw);

// The rectangles taken by the labels of one frame: a label whose rectangle
// overlaps a taken one is not drawn (touching edges do not overlap).
class LabelPlacer {
public:
    // True (and the rectangle taken) when it overlaps none taken so far.
    bool take(const QRectF& r);
    const std::vector<QRectF>& taken() const { return taken_; }

private:
    std::vector<QRectF> taken_;
};

}  // namespace orvex
