#pragma once

#include <QString>

class QObject;
class QTabWidget;
class QWidget;

namespace orvex {

// Whole-window translation.
//
// apply_language re-texts `root_widget` and everything below it into `lang`
// in one pass: actions, menu titles, labels, push buttons, check and radio
// boxes, group-box titles, tab titles, line-edit placeholders, combo items,
// table and tree headers, the cells of tables of at most 40 rows, and tool
// tips. The Turkish source of each text is kept on its object the first
// time a pass visits it (dynamic properties "_orvex_i18n_*", table cells
// under item role Qt::UserRole + 77), and every later pass works from that
// source, so switching back and forth never drifts.
//
// Each pass also installs the message-box translation and makes `lang`
// current (set_language_code). A null root only does that. The first pass
// with Turkish changes nothing.
//
// Opt-outs set by the code that builds a widget:
//  - "_orvex_no_i18n" true: the widget keeps its own texts and tool tip;
//    its children are still translated;
//  - "_orvex_no_i18n_cells" true on a QTableWidget: its cells are kept.
//
// Code that changes a translated text later stores the new Turkish text
// under "_orvex_i18n_text" (see set_source_text) and shows its tr form;
// otherwise the next pass puts the old text back.
//
// The layout direction is left as it is for every language.
void apply_language(QWidget* root_widget, const QString& lang = QStringLiteral("tr"));

// Stores `source` (Turkish) as the widget's or action's text source and
// shows it in the current language: for QLabel, QAbstractButton and
// QAction. Other objects are left alone.
void set_source_text(QObject* object, const QString& source);

// The same for the title of page `index` of a tab widget (a title that
// changes, such as a count): kept where the translator looks for it.
void set_tab_source(QTabWidget* tabs, int index, const QString& source);

// Property names and the cell role, for code that keeps them in step.
inline constexpr const char* I18N_TEXT_PROP = "_orvex_i18n_text";
inline constexpr const char* NO_I18N_PROP = "_orvex_no_i18n";
inline constexpr const char* NO_I18N_CELLS_PROP = "_orvex_no_i18n_cells";
inline constexpr int I18N_CELL_ROLE = 0x0100 + 77;  // Qt::UserRole + 77

}  // namespace orvex
