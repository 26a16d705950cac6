#pragma once

// Outside words (the system's, a library's, a server's) inside a text of
// the program, made fit to show while the program's words stay a template
// for the site that renders them. Any thread.

#include "core/errors.h"

namespace orvex {

// `text` with every plain argument, at any depth, passed through `mend`
// (one line; net::redacted_line where secrets may show).
SourceText mended(const SourceText& text, OutsideMend mend = &one_line);

}  // namespace orvex
