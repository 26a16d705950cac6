/*
 * Lends tests process-wide settings of their own (the user folder, XDG_DATA_HOME, the C number
 * format) through objects that set them when built and clear or restore them when destroyed,
 * beside helpers for files, waiting and child processes. The waits run Qt events, so timers and
 * process signals keep arriving while a test is blocked. The setting objects change state the
 * whole process shares, so their effect reaches code that never sees them.
 */
#include "tests/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <clocale>
#include <csignal>
#include <sys/types.h>

#include "core/app_paths.h"
#include "core/crash_log.h"
#include "tests/timed_figure.h"

namespace orvex::test {

ScopedUserDir::ScopedUserDir() {
    set_user_dir_override(dir_.path());
    // A fresh crash.log starts without held-back repeats.
    _reset_exception_hook_repeats_for_tests();
}
// Clears the override instead of restoring an earlier one, so these objects are not to be nested.
ScopedUserDir::~ScopedUserDir() { set_user_dir_override({}); }

// The old value and whether it was set are read before use() overwrites them; an unset variable
// has to end unset, not empty.
ScopedDataHome::ScopedDataHome() : previous_(qgetenv("XDG_DATA_HOME")), had_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
    use(QStringLiteral("me"));
}

ScopedDataHome::~ScopedDataHome() {
    if (had_)
        qputenv("XDG_DATA_HOME", previous_);
    else
        qunsetenv("XDG_DATA_HOME");
}

// Only names the folder, without creating it.
void ScopedDataHome::use(const QString& name) { qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath(name))); }

std::vector<std::string> keys_of(const boost::json::object& o) {
    std::vector<std::string> out;
    for (const auto& kv : o) out.emplace_back(kv.key());
    return out;
}

// A file that cannot be opened reads like an empty one; check for existence separately where that
// matters.
QByteArray read_all(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString source_dir() {
    const QByteArray env = qgetenv("ORVEX_SOURCE_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QString::fromUtf8(ORVEX_TEST_SOURCE_ROOT);
}

void write_all(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(data);
}

// The condition is tested before the deadline, so one that already holds succeeds even with a
// time-out of 0, and one met in the last round still counts.
bool wait_until(const std::function<bool()>& pred, int timeout_ms) {
    QDeadlineTimer dl(timeout_ms);
    while (!pred()) {
        if (dl.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    // A wait that held but used more than a quarter of its time-out has less
    // than the margin a loaded machine needs: noted when figures are asked for.
    const qint64 used = timeout_ms - dl.remainingTime();
    // With 5000 ms, a wait of 1250 ms is not noted and one of 1251 ms is.
    if (used * 4 > timeout_ms) note_figure("wait_until", used, timeout_ms);
    return true;
}

bool terminate_once_said(QProcess& child, const QByteArray& sign, QByteArray& out, int sign_ms, int end_ms) {
    wait_until(
        [&] {
            out += child.readAll();
            return out.contains(sign) || child.state() == QProcess::NotRunning;
        },
        sign_ms);
    // Tells apart the reasons the wait stopped. An ended child must not get past here: its
    // processId() is 0, and kill() with 0 signals the caller's whole process group.
    if (!out.contains(sign) || child.state() == QProcess::NotRunning) return false;
    ::kill(pid_t(child.processId()), SIGTERM);
    const bool ended = child.waitForFinished(end_ms);
    // Collects what the child wrote while shutting down.
    out += child.readAll();
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    return ended;
}

namespace {

// A locale holding only a number format with a decimal comma, compiled once
// per process into a private folder that LOCPATH points at.
bool comma_locale_available() {
    static const bool ok = [] {
        static QTemporaryDir dir;
        if (!dir.isValid()) return false;
        const QString src = dir.filePath(QStringLiteral("comma.def"));
        write_all(src, "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n");
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("localedef"), {QStringLiteral("-c"), QStringLiteral("-i"), src,
                                              dir.filePath(QStringLiteral("xx_COMMA"))});
        if (!p.waitForFinished(60000)) return false;
        // localedef reports the categories it was not given; the number
        // format is all that is needed.
        if (!QFileInfo::exists(dir.filePath(QStringLiteral("xx_COMMA/LC_NUMERIC")))) return false;
        // Set before the first setlocale() for xx_COMMA, which finds the locale through it. The
        // folder is static, so the path stays valid for later objects too.
        qputenv("LOCPATH", QFile::encodeName(dir.path()));
        return true;
    }();
    return ok;
}

}  // namespace

ScopedCommaNumericLocale::ScopedCommaNumericLocale() {
    // Copied, because a later setlocale() may overwrite the string it returned.
    if (const char* cur = std::setlocale(LC_NUMERIC, nullptr)) previous_ = cur;
    if (!comma_locale_available()) return;
    active_ = std::setlocale(LC_NUMERIC, "xx_COMMA") != nullptr;
}

ScopedCommaNumericLocale::~ScopedCommaNumericLocale() {
    if (active_) std::setlocale(LC_NUMERIC, previous_.isEmpty() ? "C" : previous_.constData());
}

}  // namespace orvex::test
