#pragma once

// An amount typed whole and within its box's range can still be more than
// what it is taken from holds: more pieces than the chosen stack, more gold
// than the character carries. Such an amount is refused with a line that
// names what is held, never cut to it: the box's range is the same for
// every stack, so the box itself cannot refuse it (typed_amount.h refuses
// what the box cannot take). Interface thread only.

#include <cstdint>
#include <optional>

#include "core/i18n/source_text.h"

class QSpinBox;

namespace orvex {

// What an amount is taken from.
enum class TakenFrom {
    pieces,  // the stack in the chosen bag slot
    gold,    // the gold the character carries
};

// The line that refuses the amount in `box` when it is more than `held`
// (the box's minimum up to `held` is what it may hold); nothing when it is
// no more. The amount shows as the box shows it, one left-to-right unit.
std::optional<SourceText> past_held_line(const QSpinBox* box, std::int64_t held, TakenFrom what);

}  // namespace orvex
