#include "tests/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "core/app_paths.h"

namespace orvex::test {

ScopedUserDir::ScopedUserDir() { set_user_dir_override(dir_.path()); }
ScopedUserDir::~ScopedUserDir() { set_user_dir_override({}); }

QByteArray read_all(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void write_all(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(data);
}

bool wait_until(const std::function<bool()>& pred, int timeout_ms) {
    QDeadlineTimer dl(timeout_ms);
    while (!pred()) {
        if (dl.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

}  // namespace orvex::test
