/*
 * Keeps an exception thrown in an event handler from leaving the event loop: notify catches it,
 * and report_error turns it into a line for standard error and then for one process-wide sink.
 */
#include "manager/manager_application.h"

#include <cstdio>
#include <exception>

#include "core/errors.h"

namespace orvex {

namespace {
std::function<void(const ManagerLine&)>& sink() {
    static std::function<void(const ManagerLine&)> s;
    return s;
}
}  // namespace

ManagerApplication::ManagerApplication(int& argc, char** argv) : QApplication(argc, argv) {}
// The sink may hold pointers to objects such as the window, so it does not outlive the application
// object.
ManagerApplication::~ManagerApplication() { sink() = {}; }

void ManagerApplication::set_error_sink(std::function<void(const ManagerLine&)> s) { sink() = std::move(s); }

void ManagerApplication::report_error(const std::exception_ptr& error) {
    // Stays in place for a null error too, since nothing is rethrown then.
    ManagerLine what(QStringLiteral("why_unknown"));
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = ManagerLine::of(error_text(e));
    } catch (...) {
    }
    // Written and flushed before the sink runs, so the text is out even if the sink throws.
    const QByteArray line = (QStringLiteral("[ORVEX Manager] İç hata: ") + what.turkish() + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    if (sink()) {
        // A sink that fails itself must not bring the error back here.
        try {
            sink()(what);
        } catch (...) {
        }
    }
}

bool ManagerApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        report_error(std::current_exception());
    }
    return false;
}

}  // namespace orvex
