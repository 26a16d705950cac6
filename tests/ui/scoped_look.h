#pragma once

// The look a test found (dark or light, with the application's sheet and
// palette), back at the end of its scope, whatever the test switched to and
// however it ended. The look is process-wide: a test that leaves the light
// look on changes the colours and texts of every widget the tests after it
// build.

#include <QApplication>
#include <QPalette>
#include <QString>

#include "ui/theme.h"

namespace orvex::test {

class ScopedLook {
public:
    ScopedLook() : light_(is_light_theme()), sheet_(qApp->styleSheet()), palette_(QApplication::palette()) {}
    ~ScopedLook() {
        apply_app_theme(nullptr, nullptr, light_ ? QStringLiteral("light") : QStringLiteral("dark"));
        QCoreApplication::processEvents();  // pending restyles see the look restored
        if (qApp->styleSheet() != sheet_) qApp->setStyleSheet(sheet_);
        QApplication::setPalette(palette_);
    }
    ScopedLook(const ScopedLook&) = delete;
    ScopedLook& operator=(const ScopedLook&) = delete;

private:
    bool light_;
    QString sheet_;
    QPalette palette_;
};

}  // namespace orvex::test
