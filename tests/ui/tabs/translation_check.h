#pragma once

// The translation checks every tab's tests run, and the page walk with
// them: which of a widget tree's texts no dictionary entry carries into the
// other four languages, and which kept texts do not show their render.
//
// The texts are the Turkish sources the window translator keeps (labels,
// buttons, group and menu titles, actions, tab titles, placeholders,
// spin-box prefixes and suffixes, combo items, table, tree and list headers
// and cells, progress-bar formats, dialog titles, plain tool tips), both
// the construction texts it captures and the templates a page kept through
// set_source_text after its events, with their translated arguments. Texts
// without a word of two letters (figures, units, symbols, emoji) need no
// entry; `allowed` names the texts every language writes alike, such as
// item and place names.
//
// Interface thread, like the widgets they read.

#include <QString>
#include <QStringList>
#include <vector>

#include "core/i18n/source_text.h"

class QWidget;

namespace orvex::test {

// One text the path keeps below a root: where it is ("object path [role]"),
// its source, what the widget shows now (in its dark form for a label the
// light look converted) and whether the widget doubles ampersands.
struct KeptText {
    QString where;
    SourceText source;
    QString shown;
    bool escaped = false;
};

// Every kept text of `root` and below, in object order.
std::vector<KeptText> kept_texts(QWidget* root);

// The kept texts that do not show their render in `lang` (current when
// empty): "where: shown ≠ render".
QStringList stale_texts(QWidget* root, const QString& lang = {});

// The distinct Turkish templates of `root` and everything below it (those
// of translated arguments too), in the order the translator meets them.
// Captures what a first pass would; leaves the tree showing Turkish and the
// current language as it was.
QStringList translatable_sources(QWidget* root);

// The sources of `root` that some language (en, ar, vi, es) leaves as they
// are, each once, with the languages that miss it: "text [en, es]".
QStringList untranslated_sources(QWidget* root, const QStringList& allowed = {});

// A word of two letters or more: a lone unit letter ("45 m") is no word.
bool has_word(const QString& text);

// Unit symbols and the game's currency, which every language writes alike.
bool written_alike(const QString& text);

}  // namespace orvex::test
