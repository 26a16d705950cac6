#pragma once

// The widgets the friends and block-list pages share: the dark action bar,
// the name field, the coloured buttons and the table frame.

#include <QString>
#include <QStringList>

#include "core/i18n/source_text.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace orvex::social {

struct ActionBar {
    QFrame* frame;
    QHBoxLayout* row;
    QLabel* count;
    QLineEdit* name;
};
// The bar with the counter (rich text, `count_html`) and the name field.
ActionBar make_action_bar(QWidget* parent, const SourceText& count_html, const QString& placeholder);

// A bold bar button: `bg`, `border`, `hover` colours, `pad_x` px sides.
QPushButton* bar_button(QWidget* parent, const QString& text, const char* object_name, const char* bg,
                        const char* border, const char* hover, int pad_x);

// A table of whole-row selection, no editing, no row numbers; header text
// in `header_colour`.
QTableWidget* make_table(QWidget* parent, const QStringList& headers, const char* header_colour);

}  // namespace orvex::social
