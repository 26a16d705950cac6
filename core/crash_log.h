#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace orvex {

// The two safety nets of the bot program.
//
// 1. setup_crash_log(): opens "crash.log" in the user directory for
//    appending, keeps it open, and routes fatal faults (SIGSEGV, SIGILL,
//    SIGFPE, SIGBUS, SIGABRT) into it with a backtrace. Failures are ignored.
//    The file keeps the logs' cap (core/log_file.h): moved to "crash.log.1"
//    at the start when a dump would take it past it, and by a record that
//    would.
// 2. exception_hook(): every error nothing else caught is written to
//    standard error, appended to crash.log as a dated record, and shown to
//    the user in a critical box (when a box shower is installed and an
//    application object exists). The box is shown on the interface thread:
//    an error of another thread posts it there. It never ends the process.

// Fault-dump set-up; true when the file was opened and the handlers are on.
bool setup_crash_log();

// What exception_hook reports about one error.
struct ErrorInfo {
    std::string type_name;  // e.g. "std::runtime_error"
    std::string message;    // the error's text (may be empty)
    std::string trace;      // the calls that led to it, oldest first ("" when unknown)
};

// Describes the exception currently being handled (call inside a catch).
ErrorInfo describe_current_exception();
ErrorInfo describe_exception(const std::exception& e);

// The error report: trace lines, then "TypeName: message"; every line ends
// with a line break.
std::string format_error_report(const ErrorInfo& info);

// The crash.log record for `report` at local time `when` ("%Y-%m-%d %H:%M:%S"),
// with CR LF line breaks.
std::string format_crash_record(const std::string& report, const QString& when);

// The box text for an error message.
QString crash_box_text(const QString& message);

// Shows the critical box; installed by the interface layer. Returns after
// the user closed it.
using CrashBoxShower = std::function<void(const QString& title, const QString& text)>;
void set_crash_box_shower(CrashBoxShower shower);

// Holds back identical reports: the first is written, repeats within
// `window_s` are only counted and their number goes with the next report
// written. Bounded to `max_reports` distinct texts (the oldest forgotten).
// Thread-safe.
class RepeatLimiter {
public:
    explicit RepeatLimiter(double window_s = 60.0, std::size_t max_reports = 64)
        : window_s_(window_s), max_reports_(max_reports) {}
    // Whether to write `report` at monotonic time `now`; when it is written,
    // `held_back` receives the number of repeats held back since the last.
    bool admit(const std::string& report, double now, int* held_back);
    void clear();

private:
    struct Seen {
        std::string report;
        double written_at;
        int held_back;
    };
    double window_s_;
    std::size_t max_reports_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
};

// Forgets the repeats exception_hook held back (tests).
void _reset_exception_hook_repeats_for_tests();

// The handler of unhandled errors.
void exception_hook(const ErrorInfo& info);

// Runs `fn`; an exception escaping it goes to exception_hook. For slot
// lambdas and other code called from the event loop.
template <class Fn>
void run_guarded(Fn&& fn) noexcept {
    try {
        fn();
    } catch (...) {
        exception_hook(describe_current_exception());
    }
}

}  // namespace orvex
