#pragma once

// Tool tips and desktop notifications that hold outside words (a server's names and texts) whole
// where the label, item or dialog that shows them cut them. Interface
// thread only.

#include <QString>

#include "core/i18n/source_text.h"

namespace orvex {

// `line` as a tool tip shows it as given: never read as markup (a name
// "<b>x</b>" shows its brackets), wrapped at the tip's width.
QString plain_tip(const QString& line);

// The same tip kept through the text path (set_source_text's ToolTip
// role): our paragraph around `line`, a plain argument shown escaped.
SourceText plain_tip_text(const QString& line);

// `text` (outside words already one plain line each, capped) as a desktop
// notification shows it: some notification servers read a message as
// markup, so "<", ">" and "&" are written as their entities there.
QString notification_text(const QString& text);

}  // namespace orvex
