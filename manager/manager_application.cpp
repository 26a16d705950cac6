#include "manager/manager_application.h"

#include <cstdio>
#include <exception>

namespace orvex {

namespace {
std::function<void(const QString&)>& sink() {
    static std::function<void(const QString&)> s;
    return s;
}
}  // namespace

ManagerApplication::ManagerApplication(int& argc, char** argv) : QApplication(argc, argv) {}
ManagerApplication::~ManagerApplication() { sink() = {}; }

void ManagerApplication::set_error_sink(std::function<void(const QString&)> s) { sink() = std::move(s); }

void ManagerApplication::report_error(const QString& what) {
    const QByteArray line = (QStringLiteral("[ORVEX Manager] İç hata: ") + what + QLatin1Char('\n')).toUtf8();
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
    } catch (const std::exception& e) {
        report_error(QString::fromUtf8(e.what()));
    } catch (...) {
        report_error(QStringLiteral("bilinmeyen hata"));
    }
    return false;
}

}  // namespace orvex
