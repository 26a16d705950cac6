/*
 * Passes exceptions that escape event handlers to exception_hook and supplies the message box that
 * shows a crash.
 */
#include "ui/orvex_application.h"

#include "core/crash_log.h"
#include "ui/message_box.h"

namespace orvex {

OrvexApplication::OrvexApplication(int& argc, char** argv) : QApplication(argc, argv) {}

OrvexApplication::~OrvexApplication() = default;

bool OrvexApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Called inside the catch block, while the exception is still the current one to describe.
        exception_hook(describe_current_exception());
        return false;
    }
}

void install_crash_box() {
    set_crash_box_shower([](const QString& title, const QString& text) {
        MsgBox::critical(nullptr, title, text, QMessageBox::Ok);
    });
}

}  // namespace orvex
