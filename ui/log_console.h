#pragma once

// The log console (the read-only view on the settings page's "📋 Loglar"
// sub-tab) and the lines it shows. The window's `_append_log` is the one
// entry for lines; LogConsoleLines keeps the last lines as LogLines, so a
// language switch shows them all again in the new language in one edit.
// Interface thread only.

#include <QString>
#include <QStringList>
#include <deque>

#include "core/client/log_line.h"

class QPlainTextEdit;

namespace orvex {

// Appends one line at the end of `console` (the document's maximum block
// count kept, oldest lines dropped) without laying out any line while the
// console is hidden; a visible console follows the end.
void append_console_line(QPlainTextEdit& console, const QString& line);

// The console's lines as kept: the newest `max_lines`, whether a console
// exists yet or not (lines logged before it are shown when it is built).
class LogConsoleLines {
public:
    explicit LogConsoleLines(int max_lines) : max_lines_(max_lines) {}

    // Keeps `line` (the oldest dropped past the limit) and returns what the
    // console shows for it in the current language.
    QString keep(LogLine line);
    // Every kept line as shown in the current language, oldest first.
    QStringList shown_lines() const;
    // Replaces what `console` shows by the kept lines in the current
    // language, in one edit, keeping the end in view when it was.
    void show_again(QPlainTextEdit& console) const;
    void clear() { lines_.clear(); }
    int size() const { return int(lines_.size()); }
    const std::deque<LogLine>& lines() const { return lines_; }

private:
    int max_lines_;
    std::deque<LogLine> lines_;
};

}  // namespace orvex
