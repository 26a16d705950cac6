#pragma once

// Cells that share their table's width: a cell text wider than its column
// is drawn elided, and hovering it shows the whole text in a tool tip
// (unless the cell has a tool tip of its own). So a table's columns can
// take the table's width between them instead of scrolling it sideways.
// A server's text in a cell, a row, a combo entry, a label or a button
// shows cut to a bound of characters, its whole in the tip. Interface
// thread only.

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include "core/i18n/source_text.h"
#include "core/text.h"

class QAbstractItemView;
class QComboBox;
class QListWidgetItem;
class QObject;
class QPoint;
class QTableWidgetItem;
class QTreeWidgetItem;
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
// when that cell shows it elided or cut (WHOLE_TEXT_ROLE) and has no tool
// tip of its own; else empty.
QString elided_cell_text(const QAbstractItemView* view, const QPoint& pos);

// Where a cell that shows a server's text cut keeps the whole of it (one
// plain line, at most a tip's bound): its tip shows that.
inline constexpr int WHOLE_TEXT_ROLE = 0x0100 + 0x0E10;  // Qt::UserRole + 0x0E10

// A server's text (a name, a message) in a cell, a tree row's column, a
// list row or a combo entry, through the text path: one plain line of at
// most `cap` characters (text::shown_line, "…" for the rest), so no text
// widens its column, its view or the page however they are sized; where
// that cuts it, the whole is kept for the tip (WHOLE_TEXT_ROLE). A name
// takes a name's bound, a longer text (an introduction, a message) a
// text's.
void set_outside_text(QTableWidgetItem* item, const QString& text, qsizetype cap = text::SHOWN_NAME_CHARS);
void set_outside_text(QTreeWidgetItem* item, int column, const QString& text, qsizetype cap = text::SHOWN_NAME_CHARS);
void set_outside_text(QListWidgetItem* item, const QString& text, qsizetype cap = text::SHOWN_NAME_CHARS);
void add_outside_item(QComboBox* combo, const QString& text, const QVariant& data, qsizetype cap = text::SHOWN_NAME_CHARS);

// A server's text in a label, a button (a chip), a menu's entry, a group's
// or a window's title or a status line, alone (as_given) or among our words: `text`
// through the text path with each of its outside words (plain arguments,
// nested ones too) one plain line of at most `cap` characters, drawn as
// text (a label reads no markup in them). Where that cuts one, the
// widget's tool tip holds the whole text, each outside word one plain
// line of a tip's bound; a tip it set so goes once nothing is cut. The
// template's own words follow the language as any kept text.
void set_outside_line(QObject* target, const SourceText& text, qsizetype cap = text::SHOWN_NAME_CHARS);

// The bound of a server's name on a chip or button that stands in a row
// with others (the character page's own-guild chip): the row keeps the
// window's width with the name at its bound in the widest letters.
inline constexpr qsizetype CHIP_NAME_CHARS = 24;

// What a cell keeps for its tip of a server's text it shows cut to `cap`:
// the whole as one plain line of a tip's bound; nothing when it shows
// whole. For cells whose text holds the cut name among words of ours.
// Widget-free (the record readers built without widgets use it too).
inline QVariant whole_for_tip(const QString& text, qsizetype cap = text::SHOWN_NAME_CHARS) {
    if (!text::cut_when_shown(text, cap)) return {};
    return text::shown_line(text, text::SHOWN_TIP_CHARS);
}

}  // namespace orvex
