#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace orvex::test {

// A scratch folder that is also the programs' user dir while it lives.
class ScopedUserDir {
public:
    ScopedUserDir();
    ~ScopedUserDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& rel) const { return dir_.filePath(rel); }

private:
    QTemporaryDir dir_;
};

QByteArray read_all(const QString& path);
void write_all(const QString& path, const QByteArray& data);

// Runs the Qt event loop until `pred` holds or `timeout_ms` passes.
bool wait_until(const std::function<bool()>& pred, int timeout_ms = 5000);

}  // namespace orvex::test

#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
