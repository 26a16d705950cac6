#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/i18n/source_text.h"

class QComboBox;
class QLineEdit;
class QListWidgetItem;
class QObject;
class QTabWidget;
class QTableWidgetItem;
class QTreeWidgetItem;
class QWidget;

namespace orvex {

// The one text path of the window.
//
// Every text a widget shows is kept on it as a SourceText (Turkish template
// and arguments) and shown as its render() in the current language. After
// construction a page writes text only through set_source_text; the
// whole-window pass (apply_language) then re-renders every kept text in
// the new language.
//
// The pass, for every text it meets (actions, menu titles, labels, push,
// tool, check and radio buttons, group-box titles, tab titles, line-edit
// placeholders, spin-box prefixes and suffixes, combo items, table, tree
// and list headers and cells, progress-bar formats, window titles of
// dialogs, plain tool tips):
//  - a text kept by the setter is rendered in the new language;
//  - a text it has not met before is taken as its own Turkish source (the
//    construction text), on first visit only;
//  - a widget that now shows something neither the setter nor the pass
//    wrote (code wrote past the setter) is left alone and named by
//    untracked_texts(): an old source is never written over a newer text.
// Table cells the pass captures itself are those of tables of at most 40
// rows; cells kept by the setter re-render at any row count.
//
// Each pass also installs the message-box translation and makes `lang`
// current (set_language_code). A null root only does that. The first pass
// with Turkish changes nothing.
//
// Opt-outs set by the code that builds a widget:
//  - "_orvex_no_i18n" true: the widget shows only outside text (a server
//    name); the pass and the checks skip its own texts, its children are
//    still translated;
//  - "_orvex_no_i18n_cells" true on a QTableWidget: its cells are kept.
//
// Rich text goes to the light look's conversion while the light theme is
// on (its dark form recorded, as the theme engine does); a theme switch
// never changes a word. Interface thread only.
void apply_language(QWidget* root_widget, const QString& lang = QStringLiteral("tr"));

// The role of a widget's text the setter writes.
enum class TextRole { Text, ToolTip, Placeholder, Prefix, Suffix };

// Keeps `text` on `target` for `role` and shows its render in the current
// language, writing only what differs. A label drawn as rich text shows
// every outside word (plain argument) escaped; one built to read its
// text's form (Qt::AutoText) is set to rich text for a markup text and to
// plain text for other texts holding outside words. A tool tip is kept
// in its tip_form. Text serves QLabel, every
// QAbstractButton, QAction, QGroupBox and QMenu titles, QProgressBar's
// format, and the window title of any other top-level widget (dialogs);
// ToolTip any widget or action; Placeholder QLineEdit, QTextEdit,
// QPlainTextEdit and QComboBox (its line edit's when editable); Prefix and
// Suffix spin boxes.
void set_source_text(QObject* target, const SourceText& text, TextRole role = TextRole::Text);

// Items: combo item `index`; a table item, tree item column `column`, list
// item (Text or ToolTip).
void set_source_text(QComboBox* combo, int index, const SourceText& text);
void set_source_text(QTableWidgetItem* item, const SourceText& text, TextRole role = TextRole::Text);
void set_source_text(QTreeWidgetItem* item, int column, const SourceText& text, TextRole role = TextRole::Text);
void set_source_text(QListWidgetItem* item, const SourceText& text, TextRole role = TextRole::Text);

// A tool tip's text as the setter keeps it: each outside word (plain
// argument) one plain line of at most SHOWN_TIP_CHARS, the tip's own lines
// kept. Qt reads a tip as markup when it merely looks like it, so a tip of
// plain words of its own whose outside words look like markup is made
// markup of its own, each outside word escaped (see SourceText).
// For code that sets a tip past the setter (a model's tip role).
SourceText tip_form(const SourceText& text);

// Adds a combo item with a kept text (and user data).
void add_source_item(QComboBox* combo, const SourceText& text, const QVariant& data = {});

// The title of tab `index` of `tabs`.
void set_tab_source_text(QTabWidget* tabs, int index, const SourceText& text);

// A line edit's default content, ours (an advert, a greeting the user may
// send as it is): while the field holds the default as any language
// renders it, it shows the render in the current language, every pass
// included; once the user writes something else it is the user's. What
// is sent or stored is what the field holds.
void set_default_text(QLineEdit* edit, const SourceText& text);
// Puts `value` (a stored one) into a field set_default_text gave a
// default: the default as any language renders it shows in the current
// language, anything else as given.
void set_field_text(QLineEdit* edit, const QString& value);
// Whether `value` is the default `text` as one of the five languages
// renders it.
bool is_default_render(const SourceText& text, const QString& value);

// Passes once, in the current language, over a dialog, menu or pop-up
// built at run time: call it before it shows.
void translate_new(QWidget* widget);

// The SourceText kept on `target` for `role` (empty when none). A tab's
// title is kept on its page widget: kept_source(tabs->widget(i)).
SourceText kept_source(const QObject* target, TextRole role = TextRole::Text);

// The texts of `root` and below that the last pass left alone because
// something other than the setter or the pass wrote them: "object path
// [role]: text". The checks require it empty.
QStringList untracked_texts(QWidget* root);

// The object path the checks name: class and object names from the
// window down ("QMainWindow#main/QTabWidget#tabs/QLabel#lbl_sp").
QString object_path(const QObject* object);

// Property names and the cell role, for code that keeps them in step.
inline constexpr const char* I18N_TEXT_PROP = "_orvex_i18n_text";
inline constexpr const char* NO_I18N_PROP = "_orvex_no_i18n";
inline constexpr const char* NO_I18N_CELLS_PROP = "_orvex_no_i18n_cells";
inline constexpr int I18N_CELL_ROLE = 0x0100 + 77;  // Qt::UserRole + 77: the cell's source
inline constexpr int I18N_CELL_SHOWN_ROLE = 0x0100 + 78;  // what the path last wrote there
inline constexpr int I18N_CELL_TIP_ROLE = 0x0100 + 79;  // the cell tool tip's source

}  // namespace orvex
