#pragma once

// The readers of a typed amount, over the program's number boxes
// (ui/widgets/number_box.h) of either kind: the line refusing a text a box
// could not take, and the one check an action makes over the boxes it
// reads before it sends anything. Interface thread only.

#include <QString>
#include <initializer_list>
#include <optional>

#include "core/i18n/source_text.h"

class QAbstractSpinBox;
class QDoubleSpinBox;
class QMenu;
class QSpinBox;
class QWidget;

namespace orvex {

// The text (without prefix or suffix) `box` shows in place of its number
// in force because it could not take it; nothing when it shows a number.
std::optional<QString> refused_typing(const QAbstractSpinBox* box);

// The line that refuses `typed` in `box`: the text (one left-to-right
// isolate in a right-to-left language, so "-3" never reads "3-") and the
// box's range, its figures as the box writes them.
SourceText refused_typing_line(const QAbstractSpinBox* box, const QString& typed);

// `why` as a preview beside its box shows it in place of a figure: in the
// colour of a refusal (the look converts it).
SourceText refusal_beside(const SourceText& why);

// For an action over `boxes`: the typing in each ends as Enter ends it (a
// whole number still being typed in a box that keeps the focus is taken),
// then the line refusing the first that shows a text it could not take;
// nothing when every one holds its number, which the action then reads.
std::optional<SourceText> refused_typing_line(std::initializer_list<QAbstractSpinBox*> boxes);

// Ends the typing in `box` as Enter ends it, for an action whose press left
// the focus there (a shortcut, a button that takes no focus, a window not
// active): a whole number still being typed is taken, any other text is
// kept as refused. Then `refused_typing` answers for it.
void finish_typing(QAbstractSpinBox* box);

// Sets `box` to `value`: what was typed before is forgotten, also when the
// value is the one in force. Every value the program sets goes this way (a
// quick amount, a preset, a reset, a record loaded), so the box shows the
// number the program set.
void take_value(QSpinBox* box, int value);
void take_value(QDoubleSpinBox* box, double value);

// Every number box below `root` (and `root` itself) shows its number in
// force again, what was typed forgotten: the page's values were set anew
// (a character's settings loaded).
void forget_typing_below(QWidget* root);

// A pop-up over number boxes closed any way but by what it applies (Escape,
// a click outside) keeps the values from before: what was typed in its
// boxes is forgotten as it closes, before the close could take it. What
// applies (its Apply, Enter, a quick amount) applies before it closes the
// pop-up. A dialog does the same through `NumberDialog`.
void forget_typing_on_close(QMenu* popup);

}  // namespace orvex
