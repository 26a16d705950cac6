#pragma once

// Cells that share their table's width: a cell text wider than its column
// is drawn elided, and hovering it shows the whole text in a tool tip
// (unless the cell has a tool tip of its own). So a table's columns can
// take the table's width between them instead of scrolling it sideways.
// Interface thread only.

class QAbstractItemView;
class QPoint;
class QString;
class QWidget;

namespace orvex {

// From now on, an elided cell of `view` shows its whole text as its tool
// tip (once per view; a second call does nothing).
void tip_elided_cells(QAbstractItemView* view);

// tip_elided_cells on every item view below `root` (root included).
void tip_all_elided_cells(QWidget* root);

// The most average characters of its font a column that holds one
// outside name a row (a leader, a buff) takes.
inline constexpr int NAME_COLUMN_CHARS = 24;

// Column `column` of `view` (a table or a tree) takes the width its cells
// ask for, at least its title's and at most `most_chars` average
// characters of the view's font: a wider cell (one long server name) is
// drawn elided, its whole text in the cell's tip (tip_elided_cells), and
// never widens the column, the table or the page. The column follows its
// rows and the font, one turn after they change; the user may still drag
// it.
void fit_column_within(QAbstractItemView* view, int column, int most_chars = NAME_COLUMN_CHARS);

// The whole text of the cell at `pos` (viewport coordinates) of `view`
// when that cell shows it elided and has no tool tip of its own; else
// empty.
QString elided_cell_text(const QAbstractItemView* view, const QPoint& pos);

}  // namespace orvex
