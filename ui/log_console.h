#pragma once

// How a line goes into the log console (the read-only view on the
// settings page's "📋 Loglar" sub-tab); the window's `_append_log` is the
// one entry for lines. Interface thread only.

class QPlainTextEdit;
class QString;

namespace orvex {

// Appends one line at the end of `console` (the document's maximum block
// count kept, oldest lines dropped) without laying out any line while the
// console is hidden; a visible console follows the end.
void append_console_line(QPlainTextEdit& console, const QString& line);

}  // namespace orvex
