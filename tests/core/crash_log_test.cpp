/*
 * Drives error reports along their whole path: an error becomes text, is framed as a record,
 * appended to crash.log in the user folder, and handed to a box callback that the tests replace.
 * That callback outlives a single test, so a test that sets one clears it with an empty function
 * before the captured locals go away. The hook also remembers reports between calls, so a text
 * reused from another test could be missing from the log.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "core/crash_log.h"
#include "core/platform/fatal_signals.h"
#include "tests/test_support.h"

using namespace orvex;

namespace {

// The installed callback holds a raw `this`, so the spy must stay where it was built and must not
// be copied; the destructor unhooks it before the fields die.
struct ShowerSpy {
    int calls = 0;
    QString title, text;
    ShowerSpy() {
        set_crash_box_shower([this](const QString& t, const QString& x) {
            ++calls;
            title = t;
            text = x;
        });
    }
    ~ShowerSpy() { set_crash_box_shower({}); }
};

// Round brackets matter: with braces, 70 would be read as the character 'F' and the string would
// be "F=".
const std::string kRule(70, '=');

}  // namespace

TEST(CrashLog, RecordLayoutIsExact) {
    // Each bare \n of the input comes out as \r\n, and one blank line separates the text from the
    // closing rule.
    const std::string rec = format_crash_record("Trace line\nValueError: bad\n", "2026-12-21 10:05:09");
    EXPECT_EQ(rec, "\r\n" + kRule + "\r\n[2026-12-21 10:05:09] UNHANDLED EXCEPTION:\r\nTrace line\r\nValueError: bad\r\n\r\n" +
                       kRule + "\r\n");
    EXPECT_EQ(format_error_report({"std::runtime_error", "", ""}), "std::runtime_error: \n");
    // The trace goes first and gains the line break it lacks, so the summary starts on its own
    // line.
    EXPECT_EQ(format_error_report({"E", "m", "a\nb"}), "a\nb\nE: m\n");
}

TEST(CrashLog, BoxTextWithEmptyMessageHasFourBreaks) {
    // Two breaks precede the message and two follow it, so an empty message leaves four in a row.
    EXPECT_EQ(crash_box_text({}),
              QString::fromUtf8("Kritik bir hata meydana geldi:\n\n\n\nHata detayları crash.log kütüğüne kaydedildi."));
}

TEST(CrashLog, HookAppendsRecordsInOrderAndShowsTheBox) {
    test::ScopedUserDir home;
    ShowerSpy spy;
    try {
        throw std::runtime_error("first");
    } catch (...) {
        // Must be called inside the handler: once the catch block ends there is no current
        // exception to describe.
        exception_hook(describe_current_exception());
    }
    try {
        // An int has no what(), so the report carries the type name and an empty message, "int: ".
        throw 42;
    } catch (...) {
        exception_hook(describe_current_exception());
    }
    const QString log = QString::fromUtf8(test::read_all(home.file("crash.log")));
    const auto first = log.indexOf("std::runtime_error: first");
    const auto second = log.indexOf("int: ");
    ASSERT_GE(first, 0);
    ASSERT_GT(second, first);
    // Two records with an opening and a closing rule each. QString::count counts overlapping
    // matches, so a rule of 71 signs would count twice.
    EXPECT_EQ(log.count(QString::fromStdString(kRule)), 4);
    EXPECT_EQ(log.count("] UNHANDLED EXCEPTION:\r\n"), 2);
    EXPECT_EQ(spy.calls, 2);
    EXPECT_EQ(spy.title, "ORVEX Beklenmeyen Hata");
    EXPECT_TRUE(spy.text.startsWith("Kritik bir hata meydana geldi:\n\n"));
}

TEST(CrashLog, NoNestedBoxesAndUnwritableLogStillShowsTheBox) {
    test::ScopedUserDir home;
    test::write_all(home.file("crash.log/x"), "");  // a folder named crash.log: the write fails
    int calls = 0;
    set_crash_box_shower([&](const QString&, const QString&) {
        ++calls;
        // An error while the box is open must not open a second box.
        exception_hook({"Inner", "while open", {}});
    });
    exception_hook({"Outer", "boom", {}});
    set_crash_box_shower({});
    // Zero would mean the failed write swallowed the box; two or more, that the inner report
    // opened its own.
    EXPECT_EQ(calls, 1);
}

// Widgets belong to the interface thread: an error reported on a worker
// thread shows its box there, later, and the worker is not held up.
TEST(CrashLog, ErrorOfAWorkerThreadShowsTheBoxOnTheInterfaceThread) {
    test::ScopedUserDir home;
    std::atomic<int> calls{0};
    std::atomic<bool> on_interface_thread{false};
    QThread* const ui_thread = QThread::currentThread();
    set_crash_box_shower([&](const QString&, const QString& text) {
        // Set before the counter goes up, so whoever sees calls == 1 also sees this result.
        on_interface_thread = QThread::currentThread() == ui_thread && text.contains("worker failed");
        ++calls;
    });
    std::thread worker([] { run_guarded([] { throw std::runtime_error("worker failed"); }); });
    // join() runs no Qt events, so a box queued for this thread is still pending afterwards, and a
    // worker that waited for its box would hang here.
    worker.join();
    EXPECT_EQ(calls.load(), 0);  // not shown on the worker
    EXPECT_TRUE(test::wait_until([&] { return calls.load() == 1; }));
    EXPECT_TRUE(on_interface_thread.load());
    set_crash_box_shower({});
    EXPECT_TRUE(test::read_all(home.file("crash.log")).contains("std::runtime_error: worker failed"));
}

TEST(CrashLog, RunGuardedReportsAndContinues) {
    test::ScopedUserDir home;
    ShowerSpy spy;
    bool after = false;
    run_guarded([] { throw std::logic_error("slot failed"); });
    after = true;
    EXPECT_TRUE(after);
    EXPECT_TRUE(test::read_all(home.file("crash.log")).contains("std::logic_error: slot failed"));
}

TEST(CrashLogDeathTest, FatalSignalDumpsIntoTheLog) {
    // The fast style forks in place and inherits `path`; the threadsafe style would start the
    // binary again and run the lines above EXPECT_EXIT anew.
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must see this test's folder
    test::ScopedUserDir home;
    const std::string path = home.file("crash.log").toStdString();
    // The handler is installed in the child only. After the dump the process must still die of
    // SIGSEGV itself; a handler that exited normally would fail this. The empty pattern accepts
    // any stderr output.
    EXPECT_EXIT(
        {
            platform::install_fatal_signal_dump(path);
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const QByteArray log = test::read_all(home.file("crash.log"));
    EXPECT_TRUE(log.contains("Fatal error: Segmentation fault")) << log.constData();
    EXPECT_TRUE(log.contains("most recent call first"));
    EXPECT_TRUE(QRegularExpression("Threads of the process:( [0-9]+)+\r\n").match(QString::fromUtf8(log)).hasMatch())
        << log.constData();
}

// A failing step of a 50 ms timer must not write crash.log 20 times a
// second: identical reports within a minute are counted and go with the
// next one written.
TEST(CrashLog, RepeatLimiterHoldsBackIdenticalReportsForAMinute) {
    RepeatLimiter lim(60.0, 2);
    int held = -1;
    EXPECT_TRUE(lim.admit("A", 0.0, &held));
    EXPECT_EQ(held, 0);
    // Twenty attempts from 0.05 s to 1.0 s, all inside the window opened at 0.0.
    for (int i = 1; i <= 20; ++i) EXPECT_FALSE(lim.admit("A", i * 0.05, &held));
    EXPECT_TRUE(lim.admit("B", 1.0, &held));  // another report is written at once
    // Exactly 60 s after the written report counts as over. Held attempts do not extend the
    // window: the last was at 1.0 s, only 59 s ago.
    EXPECT_TRUE(lim.admit("A", 60.0, &held));
    EXPECT_EQ(held, 20);
    EXPECT_FALSE(lim.admit("A", 61.0, &held));
    // Bounded: a third text forgets the oldest.
    EXPECT_TRUE(lim.admit("C", 62.0, &held));
    EXPECT_TRUE(lim.admit("B", 62.5, &held));
}

TEST(CrashLog, HookWritesARepeatedErrorOnceAMinute) {
    test::ScopedUserDir home;
    // The first call is written and the other 29 fall within its minute.
    for (int i = 0; i < 30; ++i) exception_hook({"Loop", "tick failed", {}});
    const QString log = QString::fromUtf8(test::read_all(home.file("crash.log")));
    EXPECT_EQ(log.count("Loop: tick failed"), 1);
}
