#pragma once

// Tool tips that hold outside words (a server's names and texts) whole
// where the label, item or dialog that shows them cut them. Interface
// thread only.

#include <QString>

namespace orvex {

// `line` as a tool tip shows it as given: never read as markup (a name
// "<b>x</b>" shows its brackets), wrapped at the tip's width.
QString plain_tip(const QString& line);

}  // namespace orvex
