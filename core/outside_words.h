#pragma once

// Outside words (the system's, a library's, a server's) inside a text of
// the program, made fit to show while the program's words stay a template
// for the site that renders them. Any thread.

#include "core/errors.h"

namespace orvex {

// `text` with every plain argument, at any depth, passed through `mend`
// (one line; net::redacted_line where secrets may show).
SourceText mended(const SourceText& text, OutsideMend mend = &one_line);

// What a dialog shows of one outside value: one plain line of at most
// text::SHOWN_TEXT_CHARS characters (text::shown_line).
QString dialog_line(const QString& outside);
// The same of at most text::SHOWN_TIP_CHARS, for the tool tip that holds a
// value its dialog or label cut.
QString tip_line(const QString& outside);

}  // namespace orvex
