#pragma once

// An amount typed into a spin box that the box does not take (below its
// least value, above its greatest, no number at all). Qt puts the box's
// previous value back when the box loses the focus or takes Enter, so an
// action that then read value() would act on a number nobody typed. A box
// watched here keeps what was typed until the next edit, step or value set
// through `take_value`, and the action refuses it with a line instead.
// Interface thread only.

#include <QString>
#include <optional>

#include "core/i18n/source_text.h"

class QSpinBox;

namespace orvex {

// Starts keeping what is typed into `box` and not taken (once per box).
void keep_refused_typing(QSpinBox* box);

// The text (without prefix or suffix) last typed into `box` and not
// taken, while no edit, step or `take_value` has come since; nothing when
// the box holds what was typed.
std::optional<QString> refused_typing(const QSpinBox* box);

// The line that refuses `typed` in `box`: the text and the box's range.
SourceText refused_typing_line(const QSpinBox* box, const QString& typed);

// Sets `box` to `value` as a click on a quick amount does: what was typed
// before is forgotten.
void take_value(QSpinBox* box, int value);

}  // namespace orvex
