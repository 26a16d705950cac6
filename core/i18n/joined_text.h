#pragma once

// Parts shown one after another with a separator between them ("A · B"),
// each rendered alike in its place: a template of places only, so it needs
// no row. Values; no widgets, any thread.

#include <QString>
#include <vector>

#include "core/i18n/source_text.h"

namespace orvex {

// At most nine parts (the rest dropped); none gives an empty text.
SourceText joined(std::vector<SourceText::Arg> parts, const QString& separator);

// Parts one after another, any number of them: nested by nines (markup
// around kept words, a card of many lines).
SourceText concat(std::vector<SourceText::Arg> parts);

}  // namespace orvex
