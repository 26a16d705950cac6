#pragma once

// The badge at the start of a tree row: the series' icon, or its roman
// numeral without one, with the series' title and description as tool tip.

#include <QFrame>

class QLabel;

namespace orvex {

class SeriesBadgeWidget : public QFrame {
    Q_OBJECT
public:
    SeriesBadgeWidget(int row_num, const QString& icon_name = {}, const QString& series_title = {},
                      const QString& series_desc = {}, QWidget* parent = nullptr);
    // Another row (the tree's next rendering reuses its badges).
    void set(int row_num, const QString& icon_name, const QString& series_title, const QString& series_desc);
    QLabel* label = nullptr;
};

}  // namespace orvex
