#pragma once

// The item tile of the alchemy grids: a 56 x 56 tool button with the icon
// (or "?"), a Roman degree badge at the top left, the plus at the top
// right, the quantity at the bottom right, the border of its kind and the
// selected look. The badges let clicks through. A tile never changes after
// it is built: every rebuild makes new ones.

#include <QPixmap>
#include <QString>
#include <QToolButton>

namespace orvex {

class _AlchemySlotButton : public QToolButton {
    Q_OBJECT
public:
    static const char* const ROMAN[14];  // index 1..13

    _AlchemySlotButton(const QPixmap& pix, int plus, int qty, const QString& border_col, bool selected,
                       const QString& tooltip, QWidget* parent = nullptr, int stone_degree = 0);

    // The badge texts in creation order (degree, plus, quantity).
    QStringList badge_texts() const;

private:
    QWidget* badge(const QString& text, const char* sheet);
};

// A text shown as typed in a tool tip (tool tips take markup on their own).
QString plain_tooltip(const QString& text);

}  // namespace orvex
