#pragma once

// An amount typed into a spin box. A box watched here:
// - opens selected: when it is shown, given the focus by the program (not a
//   click) or set by the program while it has no focus, its whole text is
//   selected, so the first key typed replaces the default in place of
//   going in front of it;
// - keeps every key and paste: what the box cannot take (a minus, a
//   separator the box's locale does not group with, a number past its
//   greatest value, twenty digits pasted) stays in the box as typed,
//   where Qt would drop the key and leave a number nobody typed;
// - keeps showing it: Qt puts the box's previous value back when the box
//   loses the focus or takes Enter; the typed text is put back in its
//   place, so the box and what an action checks stay one value until the
//   next edit, step or value set through `take_value`.
// The action that reads the box refuses such a text with a line
// (`refused_typing_line`) instead of acting on the box's previous value.
// Interface thread only.

#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

#include "core/i18n/source_text.h"

class QApplication;
class QObject;
class QSpinBox;

namespace orvex {

// Watches every spin box of `app` as `keep_refused_typing` does, those that
// exist already and those made later; a box not watched by its page (a
// setting taken as it changes) shows the refusing line as a tip at the box
// when it keeps a refused text, and its setting keeps the value in force.
// One filter on the application object, which both programs' start-ups
// install before their first window; a later call returns the one there,
// deleting it takes it off (the boxes watched stay watched).
QObject* install_typed_amounts(QApplication* app);

// Starts watching `box` as above (once per box). `on_refused`, when given,
// is told the refusing line as soon as the box keeps such a text (the box
// left or Enter pressed in it): for a box whose value is taken as it
// changes, with no action of its own to refuse it.
void keep_refused_typing(QSpinBox* box, std::function<void(const SourceText&)> on_refused = {});

// The text (without prefix or suffix) in `box` that the box does not take;
// nothing when the box holds a value it takes.
std::optional<QString> refused_typing(const QSpinBox* box);

// The line that refuses `typed` in `box`: the text (one left-to-right
// isolate in a right-to-left language, so "-3" never reads "3-") and the
// box's range.
SourceText refused_typing_line(const QSpinBox* box, const QString& typed);

// The line that refuses the first of `boxes` holding what it does not
// take; nothing when every one holds a value.
std::optional<SourceText> refused_typing_line(std::initializer_list<const QSpinBox*> boxes);

// Sets `box` to `value` as a click on a quick amount does: what was typed
// before is forgotten.
void take_value(QSpinBox* box, int value);

}  // namespace orvex
