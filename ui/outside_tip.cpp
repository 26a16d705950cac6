#include "ui/outside_tip.h"

namespace orvex {

// Written as rich text of its own (a paragraph of the escaped line): a tip
// is read as markup when it merely looks like it, and only a paragraph
// wraps.
QString plain_tip(const QString& line) { return QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>"); }

}  // namespace orvex
