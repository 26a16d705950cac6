#pragma once

// The tables of the commerce pages: no row numbers, not editable, their
// cells left to the renders (not re-texted by the language switch);
// `stretch` takes the free width, the other columns start at `widths` (0:
// Qt's default) and are fixed when `fixed`.

#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>
#include <vector>

namespace orvex::commerce {

struct TableLook {
    bool fixed = false;
    bool whole_rows = true;
    bool alternate = false;
};

inline QTableWidget* make_table(QWidget* parent, const QStringList& headers, int stretch, const std::vector<int>& widths,
                                TableLook look = {}) {
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setHorizontalHeaderLabels(headers);
    t->setAlternatingRowColors(look.alternate);
    t->verticalHeader()->setVisible(false);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (look.whole_rows) t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setProperty("_orvex_no_i18n_cells", true);
    for (int c = 0; c < int(headers.size()); ++c) {
        if (c == stretch) {
            t->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
            continue;
        }
        if (look.fixed) t->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
        if (c < int(widths.size()) && widths[std::size_t(c)] > 0) t->setColumnWidth(c, widths[std::size_t(c)]);
    }
    return t;
}

}  // namespace orvex::commerce
