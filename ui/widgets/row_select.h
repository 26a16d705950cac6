#pragma once

// Selects a whole row of a table from code, in either layout direction.
// QTableView::selectRow (Qt 6.4) picks the row's cell under the view's
// leading edge; right to left it reads that edge one pixel past the header
// and selects nothing, so an Arabic window lost every selection a page
// restores after a refill. Interface thread only.

class QTableView;

namespace orvex {

// Makes `row` the current row and the only one selected (as selectRow does
// in a single-selection table); a row outside the model changes nothing.
void select_row(QTableView* view, int row);

}  // namespace orvex
