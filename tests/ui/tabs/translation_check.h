#pragma once

// The translation check every tab's tests run: which of a widget tree's
// fixed texts no dictionary entry carries into the other four languages.
//
// The texts are the Turkish sources the window translator captures (labels,
// buttons, group titles, tab titles, placeholders, combo items, table and
// tree headers, the cells of small tables, plain tool tips), so the check
// sees exactly what a language switch re-texts. Texts without a word of
// two letters (figures, units, symbols, emoji) need no entry; `allowed`
// names the texts every language writes alike, such as item and place
// names.

#include <QString>
#include <QStringList>

class QWidget;

namespace orvex::test {

// The distinct Turkish sources of `root` and everything below it, in the
// order the translator meets them. Leaves the tree showing Turkish and the
// current language as it was.
QStringList translatable_sources(QWidget* root);

// The sources of `root` that some language (en, ar, vi, es) leaves as they
// are, each once, with the languages that miss it: "text [en, es]".
QStringList untranslated_sources(QWidget* root, const QStringList& allowed = {});

}  // namespace orvex::test
