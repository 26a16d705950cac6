#pragma once

// A plain-text label laid out in its own layout direction (the window's,
// which follows the language), not in the direction its first letter gives.
// A QLabel lays a plain text out right to left only when the text's first
// strong letter is written right to left, so in Arabic a text of blanks, a
// "│" and a Latin word ("   │   ⚔️ Farm") was laid out left to right: its
// blanks and "│" stood at its far end, away from the tile before it. The
// status bar's tiles, whose blanks and separators lead them, use it.
// Interface thread only.

#include <QLabel>

namespace orvex {

class DirectedLabel : public QLabel {
    Q_OBJECT
public:
    explicit DirectedLabel(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvex
