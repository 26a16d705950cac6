#pragma once

// The language a test found (its code and the application's layout
// direction), back at the end of its scope, whatever the test switched to
// and however it ended. Both are process-wide: a window switched to Arabic
// leaves the whole application right to left, and every widget the tests
// after it build is mirrored (QTableView::selectRow, for one, then selects
// nothing).

#include <QGuiApplication>
#include <QString>

#include "core/i18n/i18n.h"

namespace orvex::test {

class ScopedLanguage {
public:
    ScopedLanguage() : code_(get_language()), direction_(QGuiApplication::layoutDirection()) {}
    ~ScopedLanguage() {
        set_language_code(code_);
        if (QGuiApplication::layoutDirection() != direction_) QGuiApplication::setLayoutDirection(direction_);
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    QString code_;
    Qt::LayoutDirection direction_;
};

}  // namespace orvex::test
