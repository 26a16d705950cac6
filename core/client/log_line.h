#pragma once

// One line of the program's log as it is kept: the time it was logged and
// its text as a SourceText, so the console can show it again in another
// language. The helpers make a line fit to show: secrets masked and long
// texts cut, in every plain argument and again in the rendered line (a
// template cannot be trusted to stay short once filled). Files on disk
// (crash log, tick errors, the death log) write their own Turkish lines
// and do not use this.
//
// Values; any thread (shown_log_text reads the current language, which the
// interface thread owns).

#include <QString>

#include "core/i18n/source_text.h"

namespace orvex {

struct LogLine {
    QString stamp;  // "[HH:mm:ss] " as shown before the text (may be empty)
    SourceText text;
};

// A line longer than this many characters (server texts can be of any
// size) is cut there, ending in "…".
inline constexpr qsizetype MAX_LOG_LINE = 4000;

// `text` with secrets masked and each plain argument (and the template)
// cut at MAX_LOG_LINE; nested texts alike.
SourceText safe_log_text(const SourceText& text);

// `s` cut at MAX_LOG_LINE characters, never inside a surrogate pair.
QString capped_log_text(QString s);

// What the console shows for `line` in `lang` (current when empty): stamp
// plus the rendered text, masked and cut again.
QString shown_log_line(const LogLine& line, const QString& lang = {});

}  // namespace orvex
