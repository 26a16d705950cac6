#pragma once

// The line a dialog shows where it refuses what was typed in it (an amount
// its box does not take, more than is held): hidden until it has something
// to say, then drawn in the looks' colour for errors (ERROR_TEXT), wrapped
// at the dialog's width, and the dialog grows to hold it, so the line shows
// whole and no row above or below it gives up height. The next edit of the
// box it refuses hides it again. Every dialog of both programs that refuses
// a typed amount shows it this way. Interface thread only.

#include <QString>

class QLabel;
class QSpinBox;
class QWidget;

namespace orvex {

class SourceText;

// A hidden refusing line named `name`, child of `parent`, for the caller to
// put in its layout; an edit of `box` (a key, a paste, a step, a quick
// amount) hides it. From now on `parent`'s window grows to hold whatever
// its wrapped lines take (this one, a preview beside it).
QLabel* new_refusal_line(QWidget* parent, const QString& name, QSpinBox* box);

// Shows `why` on `line` in the window's language (the one text path), and
// fits the dialog to it.
void show_refusal(QLabel* line, const SourceText& why);
// The same with a line the caller has rendered (the manager renders its
// texts in its own language).
void show_refusal(QLabel* line, const QString& shown);

// Grows the shown window `window` to the height its layout needs at its
// width, rows at their full height and every wrapped line whole; never
// shrinks it (nothing for a window not shown: it fits itself when shown).
void grow_to_hold(QWidget* window);

}  // namespace orvex
