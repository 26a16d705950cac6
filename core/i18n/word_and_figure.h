#pragma once

// A word and its figure ("Lv.38", "1 DG", "Lck:0", "Silk: 5", "0/9") as
// one unit: inside right-to-left text one left-to-right isolate, and no
// line wraps inside it nor between an icon and the value it marks. An
// isolate round the figure alone reads "(38.Lv)", "DG1", "(DG 1)" right to
// left: the isolate counts as a neutral between the word and the text
// around it. The text path applies it to every template that glues a word
// to a figure (render, right to left); code that builds a unit itself
// calls ltr_unit or unbroken. No widgets; any thread.

#include <QString>
#include <QStringView>

namespace orvex::text {

// The unit held together: each blank a no-break space, and a word joiner
// (U+2060) where a figure meets a letter or a sign that is not the
// figure's own (a sign before it, a decimal point or a pair's "/" between
// two digits) and after a "-" or "/" before a letter. "Imm:2" ->
// "Imm:\u20602", "1 DG" -> "1\u00A0DG".
QString unbroken(QStringView s);
// unbroken, as one left-to-right isolate (U+2066 ... U+2069).
QString ltr_unit(QStringView s);

// The template side of the rule, for the text path (right to left only).
// A figure is a value without a letter ("38", "?", "1,200", "0 / 9",
// "⁦48⁩٪"; not one in brackets, which keeps them outside its isolate) or
// one that starts with a digit (a build, "2026.10.29-p9"); its
// word is what the template glues to it: before it one or more Latin
// words, then a ".", ":" or "=" and a blank at most ("Lv.{1}", "Lv. {1}",
// "HP: {1}", "Entity ID: {1}", "x={1}"), or a sign ("+{1}"); after it
// letters, digits and the in-word signs between them ("{1}DG", "{1}x",
// "{1}/9", "{1}ms"), a "%" or "+", or a blank and one Latin word that
// labels nothing after it ("{1} DG)", "{1} SP", never the "MP" of "{1}
// MP: {2}"). Such words are the game's short names and units, Latin in
// every language.
bool is_figure(QStringView value);
// Where the word glued before a figure starts in `out`, the text written
// so far (not before `lo`, where the template's text since the last value
// starts); `out.size()` without one.
qsizetype word_before_figure(QStringView out, qsizetype lo);
// Where the word glued after a figure ends in `tmpl`, from `at` (just past
// the figure's place); `at` without one.
qsizetype word_after_figure(QStringView tmpl, qsizetype at);
// An icon goes with what follows it: the blank between an icon ("🍀 {5}",
// "💎 Silk: {2}") and the value starting at `at` in `out` becomes a
// no-break space (not before `lo`). Box-drawing separators ("│") are no
// icons.
void join_icon(QString& out, qsizetype lo, qsizetype at);

}  // namespace orvex::text
