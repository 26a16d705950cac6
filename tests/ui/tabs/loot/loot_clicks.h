#pragma once

// Clicks on the item table's check cells, where the delegate draws the box.

#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include "ui/tabs/loot/loot_item_table_model.h"

namespace orvex::test {

// The listed row of an item id; -1 when it is not listed.
inline int loot_row_of(const LootItemTableModel& m, const char* id) {
    const LootRows& r = m.get_filtered();
    for (std::size_t i = 0; i < r.size(); ++i)
        if (r[i]->id == QLatin1String(id)) return int(i);
    return -1;
}

inline void click_loot_check(QTableView* v, const LootItemTableModel& m, const char* id, int col) {
    const QModelIndex idx = m.index(loot_row_of(m, id), col);
    v->scrollTo(idx);
    QStyleOptionViewItem opt;
    opt.initFrom(v->viewport());
    opt.rect = v->visualRect(idx);
    opt.features = QStyleOptionViewItem::HasCheckIndicator;
    opt.displayAlignment = Qt::AlignCenter;
    const QRect check = v->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, v);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, check.center());
}

}  // namespace orvex::test
