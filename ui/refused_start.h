#pragma once

// A user's start refused, shown where the user looks after a press: the
// status bar of the window the page sits in, for a while, in the user's
// language. The page writes its own line and the log line itself. Nothing
// for a page outside a main window (a page's own widget test).

class QWidget;

namespace orvex {

class SourceText;

inline constexpr int REFUSED_START_SHOWN_MS = 10000;

void show_refused_start(QWidget* page, const SourceText& line);
// The next start of the page went: `line`, its earlier refusal, leaves the
// status bar if it still shows there (another message stays).
void clear_refused_start(QWidget* page, const SourceText& line);

}  // namespace orvex
