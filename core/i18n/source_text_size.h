#pragma once

// The size of a text's source-language form, counted without building it:
// for a cap checked on every log line, where most lines are within it.

#include <QString>

#include "core/i18n/source_text.h"

namespace orvex {

// `text.turkish().size()`, without the text.
qsizetype turkish_size(const SourceText& text);

}  // namespace orvex
