#pragma once

// Every line view and every label of both programs lays its text in the
// window's direction (the application's, which follows the language) and
// stands at the window's leading edge: in Arabic the right, whatever letter
// a line or a label starts with. Qt by itself takes a plain label's and a
// log line's direction, and with it its edge, from the text's first strong
// letter, so in Arabic a status line beginning with a Latin name ("✖ Demo1:
// …") was laid left to right with its words out of order, a value of Latin
// letters stood left beside Arabic ones standing right, and a log's lines
// each stood at their own edge.
//
// One application-wide filter does it, for every widget, at a fresh start
// and at a language switch alike:
//  - a read-only QPlainTextEdit or QTextEdit (a log, a chat, a history, a
//    read-only rich view): its document's default direction and leading
//    alignment are set when it is polished and again on each change of
//    direction or read-only state (an editor the user types into keeps
//    the direction of what is typed);
//  - a plain-text QLabel whose text's own direction differs from the
//    window's is drawn by draw_label_text: at the window's leading edge,
//    and in the window's direction when it holds a letter written that
//    way (an Arabic line starting with a Latin name); a text wholly of the
//    other direction's letters (a Latin name alone, "[GM]Hero") keeps its
//    own order there. Every other label draws as Qt does, which is the
//    same. A subclass that paints itself calls draw_label_text in its own
//    paintEvent.
// Item views need nothing: their cells take the view's direction.
// Interface thread only.

#include <QString>
#include <Qt>

class QLabel;
class QPainter;
class QWidget;

namespace orvex {

// Installs the filter on the application once and applies it to the
// widgets that exist already. Both programs call it wherever they follow
// the language's direction.
void follow_window_direction();

// The direction a label's `text` is laid in, in a window of `window`'s:
// the window's when the text holds a letter written that way, else the
// text's own (its first strong letter's; left to right without one).
Qt::LayoutDirection label_text_direction(const QString& text, Qt::LayoutDirection window);

// Marks `label` as laid in the window's direction whatever letters its
// text holds: a text the program composes of blanks, separators and a
// value ("   │   ⚔️ Farm", the status bar's tiles), whose "│" must lead it.
void lay_in_window_direction(QLabel* label);

// Draws `text` as `label` draws its plain text (margin, indent, alignment,
// word wrap, mnemonic), aligned to the label's layout direction and laid
// in label_text_direction (the window's, for a label marked by
// lay_in_window_direction). The frame is the caller's.
void draw_label_text(QLabel& label, QPainter& painter, const QString& text);
// The same aligned by `alignment` in place of the label's own.
void draw_label_text(QLabel& label, QPainter& painter, const QString& text, Qt::Alignment alignment);

// Whether `w`, a read-only line view, lays its lines in its layout
// direction at the leading edge (for the checks).
bool lines_follow_window(const QWidget* w);

}  // namespace orvex
