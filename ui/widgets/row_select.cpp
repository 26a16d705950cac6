/*
 * Selects a table row through the selection model, by index rather than by screen position.
 */
#include "ui/widgets/row_select.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTableView>

namespace orvex {

void select_row(QTableView* view, int row) {
    QAbstractItemModel* model = view ? view->model() : nullptr;
    QItemSelectionModel* selection = view ? view->selectionModel() : nullptr;
    if (!model || !selection || row < 0 || row >= model->rowCount(view->rootIndex())) return;
    // Moving the current index also selects: the flags drop the old selection and widen column 0
    // to the row.
    selection->setCurrentIndex(model->index(row, 0, view->rootIndex()),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace orvex
