#pragma once

// The window operations a tab may need, handed to its constructor with the
// client (never the window itself), so a tab's widget test builds it
// without a window. A tab keeps the ones it uses, or declares its own
// `Hooks` from these; the registry row's factory fills them from the window
// (`OrvexMainWindow::tab_hooks`). Every member may be empty.

#include <QString>
#include <functional>

#include "core/i18n/source_text.h"

namespace orvex {

struct TabHooks {
    std::function<void(const SourceText&)> log;  // one line into the log console
    std::function<bool()> save_account;          // the account save, at once
    std::function<QString()> active_name;        // the character in play, or empty
};

}  // namespace orvex
