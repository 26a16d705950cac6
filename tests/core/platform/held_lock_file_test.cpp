// A held lock file lives exactly as long as its holder: a program the
// holder started (a restart script, a bot) keeps nothing of it once the
// holder has ended.

#include "core/platform/held_lock_file.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <functional>
#include <iterator>
#include <unistd.h>

#include "core/i18n/source_text.h"
#include "tests/lock_holder_child.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

// The holder of the test below: this test program run again, holding the
// given lock file, with a program it started that outlives it (its pid
// written beside the lock).
TEST(HeldLockFileChild, HoldsAndStartsAProgram) {
    const QString path = qEnvironmentVariable("ORVEX_HELD_LOCK_CHILD_FILE");
    if (path.isEmpty()) GTEST_SKIP() << "started by HeldLockFile.AProgramItsHolderStartedKeepsNoLock";
    HeldLockFile lock;
    ASSERT_EQ(lock.take(path), HeldLockFile::Outcome::Taken);
    qint64 started = 0;
    ASSERT_TRUE(QProcess::startDetached(QStringLiteral("sleep"), {QStringLiteral("60")}, {}, &started));
    test::write_all(path + ".started", QByteArray::number(started));
    test::hold_until_input_closes();
}

TEST(HeldLockFile, AProgramItsHolderStartedKeepsNoLock) {
    test::ScopedUserDir home;
    const QString path = home.file("x.lock");
    QProcessEnvironment env;
    env.insert("ORVEX_HELD_LOCK_CHILD_FILE", path);
    test::LockHolderChild child("HeldLockFileChild.HoldsAndStartsAProgram", env);
    ASSERT_TRUE(child.started()) << child.output().toStdString();
    const qint64 started = test::read_all(path + ".started").toLongLong();
    ASSERT_GT(started, 0);
    struct KillStarted {
        qint64 pid;
        ~KillStarted() { ::kill(pid_t(pid), SIGKILL); }
    } kill_started{started};

    HeldLockFile lock;
    EXPECT_EQ(lock.take(path), HeldLockFile::Outcome::Held);
    EXPECT_EQ(HeldLockFile::holder_of(path).pid, child.pid());
    child.kill();
    ASSERT_EQ(::kill(pid_t(started), 0), 0);  // what it started lives on
    EXPECT_EQ(lock.take(path), HeldLockFile::Outcome::Taken);
    EXPECT_TRUE(lock.still_on_disk());
    lock.release();
    EXPECT_FALSE(lock.locked());
}

// What stands at a lock's path and is no lock file of ours is never
// written through: a link's target keeps its text, the lock file is made
// anew, and a folder holding something refuses the lock with its line. A
// held file whose first line is 3 GiB costs its reader 512 bytes.
TEST(HeldLockFile, WhatElseStandsAtItsPathIsNeverWrittenThrough) {
    test::ScopedUserDir home;
    test::OddLocks odd(home.path());
    const QByteArray ours = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    for (size_t i = 0; i < odd.cases().size(); ++i) {
        const test::OddLock& c = odd.cases()[i];
        SCOPED_TRACE(c.what);
        const QString path = home.file(QStringLiteral("odd%1.lock").arg(i));
        c.make(path);
        HeldLockFile lock;
        EXPECT_EQ(lock.take(path), c.taken ? HeldLockFile::Outcome::Taken : HeldLockFile::Outcome::Blocked);
        EXPECT_TRUE(odd.untouched());
        if (c.taken) {
            EXPECT_TRUE(test::a_lock_file(path));
            EXPECT_TRUE(test::read_all(path).startsWith(ours));
            lock.release();
            EXPECT_FALSE(QFileInfo::exists(path));
        } else {
            EXPECT_FALSE(lock.locked());
            EXPECT_TRUE(QFileInfo(path).isDir());
            EXPECT_EQ(render(HeldLockFile::blocked_line(path), "en"),
                      path + ": a folder stands where the lock file belongs; the lock was not taken");
        }
    }

    const QString path = home.file("huge.lock");
    HeldLockFile held;
    ASSERT_EQ(held.take(path), HeldLockFile::Outcome::Taken);
    ASSERT_TRUE(test::make_huge(path));
    const long before = test::peak_rss_mib();
    HeldLockFile other;
    EXPECT_EQ(other.take(path), HeldLockFile::Outcome::Held);
    EXPECT_EQ(HeldLockFile::holder_of(path).pid, 0);
    EXPECT_LT(test::peak_rss_mib() - before, 64);
    EXPECT_EQ(QFileInfo(path).size(), test::SPARSE_BYTES);
}

// A lock file removed, or replaced by another file, under its living
// holder (a data folder emptied by hand) keeps nobody off until the holder
// takes it again at its path: `keep` does, and a second holder is refused
// from then on. Another holder that took the path in between keeps it; a
// path whose folder is gone is tried again once the folder is back.
TEST(HeldLockFile, ALockFileRemovedOrReplacedUnderItsHolderIsTakenAgain) {
    test::ScopedUserDir home;
    const QString mine = home.file("mine.txt");
    test::write_all(mine, "the user's own\n");
    const QByteArray ours = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    struct Case {
        const char* what;
        std::function<void(const QString& path)> change;
    };
    const Case cases[] = {
        {"left as it was", [](const QString&) {}},
        {"removed", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
        {"replaced by another file",
         [](const QString& path) {
             test::write_all(path + ".new", "someone else's\n");
             ASSERT_EQ(::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()), 0);
         }},
        {"replaced by a link to a file of the user's",
         [&](const QString& path) {
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_EQ(::symlink(QFile::encodeName(mine).constData(), QFile::encodeName(path).constData()), 0);
         }},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const QString path = home.file(QStringLiteral("kept%1.lock").arg(i));
        HeldLockFile lock;
        ASSERT_EQ(lock.take(path), HeldLockFile::Outcome::Taken);
        c.change(path);
        EXPECT_EQ(lock.keep(), HeldLockFile::Outcome::Taken);
        EXPECT_TRUE(lock.still_on_disk());
        EXPECT_TRUE(test::a_lock_file(path));
        EXPECT_TRUE(test::read_all(path).startsWith(ours));
        HeldLockFile second;
        EXPECT_EQ(second.take(path), HeldLockFile::Outcome::Held);
        EXPECT_EQ(test::read_all(mine), "the user's own\n");
        lock.release();
        EXPECT_FALSE(QFileInfo::exists(path));
    }

    {
        SCOPED_TRACE("taken by another holder in between");
        const QString path = home.file("between.lock");
        HeldLockFile lock;
        ASSERT_EQ(lock.take(path), HeldLockFile::Outcome::Taken);
        ASSERT_TRUE(QFile::remove(path));
        HeldLockFile other;
        ASSERT_EQ(other.take(path), HeldLockFile::Outcome::Taken);
        EXPECT_EQ(lock.keep(), HeldLockFile::Outcome::Held);
        EXPECT_FALSE(lock.locked());
        EXPECT_TRUE(other.still_on_disk());  // the other one's file stays
    }
    {
        SCOPED_TRACE("its folder gone, then made again");
        const QString path = home.file("gone/x.lock");
        ASSERT_TRUE(QDir().mkpath(home.file("gone")));
        HeldLockFile lock;
        ASSERT_EQ(lock.take(path), HeldLockFile::Outcome::Taken);
        ASSERT_TRUE(QDir(home.file("gone")).removeRecursively());
        EXPECT_EQ(lock.keep(), HeldLockFile::Outcome::NotMade);
        EXPECT_TRUE(lock.locked());  // tried again at the next keep
        ASSERT_TRUE(QDir().mkpath(home.file("gone")));
        EXPECT_EQ(lock.keep(), HeldLockFile::Outcome::Taken);
        HeldLockFile second;
        EXPECT_EQ(second.take(path), HeldLockFile::Outcome::Held);
    }
    HeldLockFile none;
    EXPECT_EQ(none.keep(), HeldLockFile::Outcome::NotMade);
}

}  // namespace
}  // namespace orvex
