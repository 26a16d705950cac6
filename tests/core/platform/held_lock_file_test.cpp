// A held lock file lives exactly as long as its holder: a program the
// holder started (a restart script, a bot) keeps nothing of it once the
// holder has ended.

#include "core/platform/held_lock_file.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <csignal>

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

}  // namespace
}  // namespace orvex
