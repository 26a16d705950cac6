#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <boost/json/object.hpp>
#include <functional>
#include <string>
#include <vector>

class QProcess;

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
// The keys of a JSON object, in its order.
std::vector<std::string> keys_of(const boost::json::object& o);
void write_all(const QString& path, const QByteArray& data);

// The source tree's root (ORVEX_SOURCE_DIR, which CTest sets, else the
// tree the binary was configured from), for tests that read checked-in
// inputs.
QString source_dir();

// Runs the Qt event loop until `pred` holds or `timeout_ms` passes.
bool wait_until(const std::function<bool()>& pred, int timeout_ms = 5000);

// Reads the started `child`'s output into `out` until it holds `sign` (or
// the child ended, or `sign_ms` passed), then sends it SIGTERM and waits up
// to `end_ms` for its end, killing it past that. True when the sign came
// and the child ended by itself.
bool terminate_once_said(QProcess& child, const QByteArray& sign, QByteArray& out, int sign_ms, int end_ms);

// Switches the C library's number format to one that writes and reads a
// decimal comma (as a German desktop session does once Qt has applied the
// user's locale) and restores the previous one at the end of its life.
// `active()` is false when no such locale could be made here (the test
// then skips).
class ScopedCommaNumericLocale {
public:
    ScopedCommaNumericLocale();
    ~ScopedCommaNumericLocale();
    ScopedCommaNumericLocale(const ScopedCommaNumericLocale&) = delete;
    ScopedCommaNumericLocale& operator=(const ScopedCommaNumericLocale&) = delete;
    bool active() const { return active_; }

private:
    QByteArray previous_;
    bool active_ = false;
};

// Points the per-user data home (XDG_DATA_HOME, where the protected-storage
// key lives) at a scratch folder while it lives; `use(name)` switches to
// another user's folder below it.
class ScopedDataHome {
public:
    ScopedDataHome();
    ~ScopedDataHome();
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;
    bool valid() const { return dir_.isValid(); }
    void use(const QString& name);

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool had_ = false;
};

}  // namespace orvex::test

#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
