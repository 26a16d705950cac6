#pragma once

// Reads and presses the drawn buttons of a table's action column the way
// a user does: a mouse click on the button's drawn rectangle, or a key on
// the current cell.

#include <QTableWidget>
#include <QTest>

#include "ui/widgets/row_action_delegate.h"

namespace orvex::test {

inline RowActionDelegate* row_actions(const QAbstractItemView* view, int column) {
    return qobject_cast<RowActionDelegate*>(view->itemDelegateForColumn(column));
}

inline bool row_action_enabled(const QTableWidget* t, int row, int column, int button = 0) {
    const RowActionDelegate* d = row_actions(t, column);
    return d && d->button_enabled(t->model()->index(row, column), button);
}

inline QString row_action_text(const QTableWidget* t, int row, int column, int button = 0) {
    const RowActionDelegate* d = row_actions(t, column);
    return d ? d->caption(t->model()->index(row, column), button) : QString();
}

inline QString row_action_look(const QTableWidget* t, int row, int column) {
    return t->model()->index(row, column).data(RowActionDelegate::LOOK_ROLE).toString();
}

// A left click in the middle of the drawn button.
inline void click_row_action(QTableWidget* t, int row, int column, int button = 0) {
    const RowActionDelegate* d = row_actions(t, column);
    if (!d) return;
    const QModelIndex index = t->model()->index(row, column);
    t->scrollTo(index);
    const QRect r = d->button_rect(t->visualRect(index), index, button);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
}

// `key` on the cell made current, after moving the cell's focus to `button`.
inline void key_row_action(QTableWidget* t, int row, int column, int button = 0, Qt::Key key = Qt::Key_Space) {
    t->setCurrentCell(row, column);
    for (int b = 0; b < button; ++b) QTest::keyClick(t, t->isRightToLeft() ? Qt::Key_Left : Qt::Key_Right);
    QTest::keyClick(t, key);
}

}  // namespace orvex::test
