/*
 * Turns errors that nothing else caught into a text report and sends it to standard error,
 * crash.log and, when an application object and a box shower exist, a message box. exception_hook
 * drives the path: it formats the report, asks the repeat limiter whether to go on, writes, then
 * shows the box on the application's thread. Logging and showing sit in separate try blocks, so an
 * exception in the first doesn't stop the second. Shared state is the installed shower under its
 * mutex, an atomic flag for the open box, and one process-wide limiter.
 */
#include "core/crash_log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cxxabi.h>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "core/app_paths.h"
#include "core/atomic_file.h"
#include "core/log_file.h"
#include "core/platform/fatal_signals.h"

namespace orvex {

namespace {

std::mutex g_shower_mutex;
CrashBoxShower g_shower;
// A box is on screen: later errors go to the log and standard error only.
std::atomic<bool> g_box_open{false};

std::string demangle(const char* name) {
    int status = 0;
    // __cxa_demangle returns a malloc buffer, so it must be released with free, not delete. A name
    // it can't decode is returned as given.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

double monotonic_seconds() {
    // The static is set on the first call, before the second clock read, so that call yields about
    // 0. A steady clock keeps the repeat window unaffected by changes to the system time.
    static const auto t0 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

QString crash_log_path() { return join_path(get_user_dir(), {QStringLiteral("crash.log")}); }

// Shows the box unless one is on screen already.
void show_box_once(const CrashBoxShower& shower, const QString& text) {
    bool expected = false;
    if (!g_box_open.compare_exchange_strong(expected, true)) return;  // one box at a time
    // Declared only after the flag was won, so a refused call can't clear the flag of the box on
    // screen. The destructor also runs when the shower throws; otherwise no later box could open.
    struct Reset {
        ~Reset() { g_box_open = false; }
    } reset;
    shower(QStringLiteral("ORVEX Beklenmeyen Hata"), text);
}

// Appends a record within the log's cap. Every bot of a folder writes the
// one file: the move and the append hold its lock. A move takes the fault
// dump along to the new file.
void append_crash_record(const QByteArray& rec) {
    const QString path = crash_log_path();
    FileLock lock(path, 250);
    // Without the lock the record is dropped; exception_hook has already printed the report to
    // standard error by then.
    if (!lock.locked()) return;
    if (log_file::rotate_if_full(path, log_file::DEFAULT_CAP, rec.size()) && platform::fatal_dump_fd() >= 0)
        platform::install_fatal_signal_dump(path.toStdString());
    log_file::append(path, rec, log_file::DEFAULT_CAP);
}

}  // namespace

bool setup_crash_log() {
    try {
        return platform::install_fatal_signal_dump(crash_log_path().toStdString());
    } catch (...) {
        return false;
    }
}

ErrorInfo describe_exception(const std::exception& e) {
    return ErrorInfo{demangle(typeid(e).name()), e.what(), {}};
}

ErrorInfo describe_current_exception() {
    try {
        // Rethrows to recover the type of the exception; with none being handled this would end in
        // std::terminate.
        throw;
    } catch (const std::exception& e) {
        return describe_exception(e);
    } catch (...) {
        // A thrown value outside std::exception carries no text, so only its type is kept: throw 5
        // gives "int" with an empty message.
        const std::type_info* t = abi::__cxa_current_exception_type();
        return ErrorInfo{t ? demangle(t->name()) : std::string("unknown"), {}, {}};
    }
}

std::string format_error_report(const ErrorInfo& info) {
    std::string out;
    if (!info.trace.empty()) {
        out += info.trace;
        if (out.back() != '\n') out += '\n';
    }
    out += info.type_name;
    out += ": ";
    out += info.message;
    out += '\n';
    return out;
}

std::string format_crash_record(const std::string& report, const QString& when) {
    const std::string rule(70, '=');
    std::string body;
    // The record uses CR LF throughout, the report included.
    for (char c : report) {
        // Existing CRs are dropped and each LF writes its own pair, so "a\r\nb\n" and "a\nb\n"
        // both become "a\r\nb\r\n".
        if (c == '\n') body += "\r\n";
        else if (c != '\r') body += c;
    }
    return "\r\n" + rule + "\r\n[" + when.toStdString() + "] UNHANDLED EXCEPTION:\r\n" + body + "\r\n" + rule +
           "\r\n";
}

QString crash_box_text(const QString& message) {
    return QStringLiteral("Kritik bir hata meydana geldi:\n\n") + message +
           QStringLiteral("\n\nHata detayları crash.log kütüğüne kaydedildi.");
}

void set_crash_box_shower(CrashBoxShower shower) {
    std::lock_guard<std::mutex> lk(g_shower_mutex);
    g_shower = std::move(shower);
}

bool RepeatLimiter::admit(const std::string& report, double now, int* held_back) {
    std::lock_guard<std::mutex> lk(mutex_);
    for (auto it = seen_.begin(); it != seen_.end(); ++it) {
        if (it->report != report) continue;
        // A held-back repeat leaves written_at alone, so a constant error still gets through once
        // per window. With 60 s: written at 10, repeats at 20 and 69 are counted, and the one at
        // 70 is admitted with held_back 2 and starts a new window.
        if (now - it->written_at < window_s_) {
            ++it->held_back;
            return false;
        }
        if (held_back) *held_back = it->held_back;
        it->held_back = 0;
        it->written_at = now;
        return true;
    }
    // The front is the text first added; being written again doesn't move an entry back.
    if (seen_.size() >= max_reports_) seen_.erase(seen_.begin());
    seen_.push_back({report, now, 0});
    if (held_back) *held_back = 0;
    return true;
}

void RepeatLimiter::clear() {
    std::lock_guard<std::mutex> lk(mutex_);
    seen_.clear();
}

namespace {
RepeatLimiter& hook_limiter() {
    static RepeatLimiter limiter;
    return limiter;
}
}  // namespace

void _reset_exception_hook_repeats_for_tests() { hook_limiter().clear(); }

void exception_hook(const ErrorInfo& info) {
    // A failing step of a fast timer must not flood crash.log.
    RepeatLimiter& limiter = hook_limiter();
    std::string report = format_error_report(info);
    int held_back = 0;
    // The count is added to the text only after this test, since the limiter compares whole
    // reports and a changing number would make each one look new.
    if (!limiter.admit(report, monotonic_seconds(), &held_back)) return;
    if (held_back > 0)
        report += "(the same error occurred " + std::to_string(held_back) + " more times in the last minute)\n";
    std::fputs(report.c_str(), stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);

    try {
        const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        append_crash_record(QByteArray::fromStdString(format_crash_record(report, when)));
    } catch (...) {
    }

    try {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        CrashBoxShower shower;
        {
            // Copied under the lock and called outside it: the shower blocks until the user closes
            // the box, and holding the mutex that long would stall set_crash_box_shower and other
            // failing threads.
            std::lock_guard<std::mutex> lk(g_shower_mutex);
            shower = g_shower;
        }
        if (!shower) return;
        const QString text = crash_box_text(QString::fromStdString(info.message));
        if (QThread::currentThread() == app->thread()) {
            show_box_once(shower, text);
        } else {
            // Widgets live on the interface thread only: an error of a
            // worker thread shows its box there, and the worker goes on.
            QMetaObject::invokeMethod(
                app,
                [shower = std::move(shower), text] {
                    try {
                        show_box_once(shower, text);
                    } catch (...) {
                    }
                },
                Qt::QueuedConnection);
        }
    } catch (...) {
    }
}

}  // namespace orvex
