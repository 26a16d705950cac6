#pragma once

// The log console: a read-only text view on the settings page's "📋 Loglar"
// sub-tab, hidden until "chk_show_logs" is ticked. The window's
// `_append_log` is the one entry for lines. Interface thread only.

class QPlainTextEdit;
class QString;
class QWidget;

namespace orvex {

class OrvexMainWindow;

// Builds the settings page as far as it exists: the sub-tab widget with the
// log sub-tab. Sets the window's console widgets and moves the lines kept
// while no console existed into it.
QWidget* create_log_settings_page(OrvexMainWindow& w);

// Appends one line at the end of `console` (the document's maximum block
// count kept, oldest lines dropped) without laying out any line while the
// console is hidden; a visible console follows the end.
void append_console_line(QPlainTextEdit& console, const QString& line);

}  // namespace orvex
