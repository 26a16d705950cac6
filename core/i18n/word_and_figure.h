#pragma once

// A word and its figure ("Lv.38", "1 DG", "Lck:0", "Silk: 5", "0/9") as
// one unit: inside right-to-left text one left-to-right isolate, and no
// line wraps inside it nor between an icon and the value it marks. An
// isolate round the figure alone reads "(38.Lv)", "DG1", "(DG 1)" right to
// left: the isolate counts as a neutral between the word and the text
// around it. The text path applies it to every template that glues a word
// to a figure (render, right to left), and to the figures a template
// writes itself (a fixed text's "(+1 → +10)", "3–16", a Qt format's
// "+%v"); code that builds a unit itself calls ltr_unit or unbroken. No
// widgets; any thread.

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

// The separator of a pair or a range at `i` in `s` ("/", ",", "-", "–",
// with as many blanks before it as after; a comma with a blank after it at
// least, "1,5" being a figure's own): its length with its blanks, else 0.
qsizetype pair_separator_at(QStringView s, qsizetype i);

// A figure the template writes itself, at `at` in `tmpl` (its sign, not
// one after a letter, a digit or a place, or its first character): a
// number with the marks inside it ("1,250", "1.5", "12:30"), a Qt
// format's place ("%v", "%m", "%p"), each with a sign before it ("+1",
// "-15", "±10"), and the figures it pairs with ("3–16", "0 / 5",
// "11-13"). `end` is where it ends with the word glued after it
// ("150 m", "+1 STR", "5%"); `unit` whether right to left it needs one
// isolate: a sign, a pair or range with blanks or a dash between its
// halves ("0 / 5", "3–16"; "0/9" and "11-13" keep their order), or a
// Latin word after a blank ("5M" keeps its order). A bare number ("48
// ساعة", "SHA-256") reads right as it is, and so does any figure a Latin
// word leads ("Lv. 11-13", "Astral +4": the caller's word_before_figure).
// `end == at` where no figure starts or one runs into a place ("3–{1}":
// the place's rule holds it).
struct LiteralFigure {
    qsizetype end;
    bool unit;
};
LiteralFigure literal_figure(QStringView tmpl, qsizetype at);
// Whether a figure ends just before `at` in `out`, blanks aside: a digit,
// a percent after one, or a left-to-right isolate holding a digit.
bool figure_before(QStringView out, qsizetype at);
// Whether a figure starts at `at` in `s`, a sign before it aside: a digit
// or a Qt format's place. A template's place ("{1}") is the caller's.
bool figure_starts(QStringView s, qsizetype at);
// Right to left, an arrow between two figures points the reader's way:
// "(+1 → +10)" reads "(+1 ← +10)", its first figure standing right.
inline constexpr QChar ARROW_FORWARD(0x2192);
inline constexpr QChar ARROW_BACK(0x2190);

// Values that are a list, each under its own word of the caption beside
// it ("Kills / Deaths": "0 / 3"), in the reader's order: right to left
// one right-to-left isolate holds them, so the first stands rightmost,
// under the caption's first word, whatever the direction of the label
// that shows them; left to right as written. For figures (a count, a
// grouped number, "—"); a pair that is one value ("970 / 1,200") is one
// left-to-right isolate instead.
QString in_reading_order(QStringView values, bool rtl);

}  // namespace orvex::text
