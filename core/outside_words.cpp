#include "core/outside_words.h"

#include "core/text.h"

namespace orvex {

QString dialog_line(const QString& outside) { return text::shown_line(outside, text::SHOWN_TEXT_CHARS); }

QString tip_line(const QString& outside) { return text::shown_line(outside, text::SHOWN_TIP_CHARS); }

}  // namespace orvex
