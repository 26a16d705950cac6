#pragma once

// A table item ordered by a number (`_sort_val`) against its own kind, and
// by the two texts read as numbers against any other item (the standard
// text order when either is no number).

#include <QTableWidgetItem>

namespace orvex {

class NumericTableWidgetItem : public QTableWidgetItem {
public:
    explicit NumericTableWidgetItem(const QString& text, double sort_val = 0.0)
        : QTableWidgetItem(text), _sort_val(sort_val) {}

    bool operator<(const QTableWidgetItem& other) const override {
        if (const auto* n = dynamic_cast<const NumericTableWidgetItem*>(&other)) return _sort_val < n->_sort_val;
        bool a_ok = false;
        bool b_ok = false;
        const double a = text().toDouble(&a_ok);
        const double b = other.text().toDouble(&b_ok);
        if (a_ok && b_ok) return a < b;
        return QTableWidgetItem::operator<(other);
    }

    double _sort_val;
};

}  // namespace orvex
