// Selecting a row from code: the whole row, alone and current, in either
// layout direction and selection mode, shown or not; a row outside the
// table changes nothing.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QTableWidget>

#include "tests/ui/scoped_language.h"
#include "ui/widgets/row_select.h"

using namespace orvex;
using namespace orvex::test;

namespace {

// Qt's selectedRows() lists a row only when all its columns are selected, so a row with just one
// selected cell is missing here and the comparisons below fail on it.
std::vector<int> selected_rows(const QTableWidget& t) {
    std::vector<int> rows;
    for (const QModelIndex& i : t.selectionModel()->selectedRows()) rows.push_back(i.row());
    return rows;
}

TEST(RowSelect, TheWholeRowAloneInEitherDirection) {
    struct Case {
        Qt::LayoutDirection direction;
        QAbstractItemView::SelectionMode mode;
        bool shown;
    };
    ScopedLanguage language;
    // ExtendedSelection lets several rows stay selected, so in those cases the check after the
    // second call shows that row 1 was really dropped.
    for (const Case c : {Case{Qt::LeftToRight, QAbstractItemView::SingleSelection, false},
                         Case{Qt::RightToLeft, QAbstractItemView::SingleSelection, false},
                         Case{Qt::RightToLeft, QAbstractItemView::SingleSelection, true},
                         Case{Qt::RightToLeft, QAbstractItemView::ExtendedSelection, false},
                         Case{Qt::LeftToRight, QAbstractItemView::ExtendedSelection, true}}) {
        SCOPED_TRACE(testing::Message() << "rtl " << (c.direction == Qt::RightToLeft) << " mode " << c.mode
                                        << " shown " << c.shown);
        // Set before the table is built: a widget with no direction of its own takes the
        // application's, which the assertion below confirms.
        QGuiApplication::setLayoutDirection(c.direction);
        QTableWidget t(4, 3);
        t.setSelectionBehavior(QAbstractItemView::SelectRows);
        t.setSelectionMode(c.mode);
        // selectedItems() counts only cells that hold an item, so each cell gets one; a whole row
        // then gives 3.
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 3; ++col) t.setItem(r, col, new QTableWidgetItem(QString::number(r)));
        if (c.shown) t.show();
        ASSERT_EQ(t.layoutDirection(), c.direction);

        select_row(&t, 1);
        EXPECT_EQ(selected_rows(t), std::vector<int>{1});
        EXPECT_EQ(t.selectedItems().size(), 3);
        EXPECT_EQ(t.currentRow(), 1);
        select_row(&t, 3);  // the row before is let go
        EXPECT_EQ(selected_rows(t), std::vector<int>{3});
        EXPECT_EQ(t.currentRow(), 3);
        // The nearest rows outside the valid 0 to 3; row 3, selected just above, must survive both
        // calls.
        for (int outside : {-1, 4}) {
            select_row(&t, outside);
            EXPECT_EQ(selected_rows(t), std::vector<int>{3}) << outside;
        }
    }
    // A null table has no state to check: returning without a crash is the test.
    select_row(nullptr, 0);
}

}  // namespace
