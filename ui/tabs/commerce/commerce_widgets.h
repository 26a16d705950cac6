#pragma once

// The tables of the commerce pages: no row numbers, not editable, their
// cells left to the renders (not re-texted by the language switch);
// `stretch` takes the free width, the other columns start at `widths` (0:
// Qt's default) and are fixed when `fixed`. Cells are written through
// `keep_cell`, which keeps each one's text for the language switch.

#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>
#include <vector>

#include "core/i18n/source_text.h"
#include "ui/window_translator.h"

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

// One cell of a kept row: made once, its text written through the setter
// (only when its render differs from what the cell shows).
inline QTableWidgetItem* keep_cell(QTableWidget* t, int r, int c, const SourceText& text) {
    QTableWidgetItem* it = t->item(r, c);
    if (!it) {
        it = new QTableWidgetItem();
        t->setItem(r, c, it);
    }
    set_source_text(it, text);
    return it;
}

}  // namespace orvex::commerce
