// The profile lock decides by the lock the kernel holds for a living
// holder, never by the process id its file names: a file left behind, or
// one naming a pid handed out again (a thread of another bot, another
// program, a bot of another profile), is taken; one a live process holds
// is refused, naming it.

#include "core/settings/profile_lock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "core/app_paths.h"
#include "tests/test_support.h"

namespace orvex::settings {
namespace {

using test::read_all;
using test::write_all;

// The other bot of the table below: this test program run again, holding
// the profile "Held" of the given folder and a second thread, until its
// input closes. It says "<pid> <thread id>" once both are there.
TEST(ProfileLockChild, HoldsAProfileAndAThread) {
    const QString dir = qEnvironmentVariable("ORVEX_PROFILE_LOCK_CHILD_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "started by ProfileLock.ALockIsRefusedOnlyWhileALiveProcessHoldsIt";
    set_user_dir_override(dir);
    ProfileLock lock;
    ASSERT_FALSE(lock.take(QStringLiteral("Held")).has_value());
    std::mutex m;
    std::condition_variable cv;
    long tid = 0;
    bool done = false;
    std::thread other([&] {
        std::unique_lock lk(m);
        tid = long(::syscall(SYS_gettid));
        cv.notify_all();
        cv.wait(lk, [&] { return done; });
    });
    {
        std::unique_lock lk(m);
        cv.wait(lk, [&] { return tid != 0; });
    }
    std::printf("%lld %ld\n", static_cast<long long>(QCoreApplication::applicationPid()), tid);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    {
        std::lock_guard lk(m);
        done = true;
    }
    cv.notify_all();
    other.join();
    set_user_dir_override({});
}

// A lock file as a holder (or the old lock of an earlier version) writes it.
QByteArray lock_text(qint64 pid, const QString& app) {
    return QByteArray::number(pid) + '\n' + app.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

class ProfileLockTest : public ::testing::Test {
protected:
    QString lock_file(const char* name) const { return ProfileLock::path_of(QString::fromLatin1(name)); }
    test::ScopedUserDir home;
};

TEST_F(ProfileLockTest, ALockIsRefusedOnlyWhileALiveProcessHoldsIt) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(lock_file("x")).path()));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORVEX_PROFILE_LOCK_CHILD_DIR", home.path());
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ProfileLockChild.HoldsAProfileAndAThread"});
    ASSERT_TRUE(child.waitForStarted(10000));
    qint64 child_pid = 0;
    qint64 child_tid = 0;
    ASSERT_TRUE(test::wait_until(
        [&] {
            while (child.canReadLine()) {
                const QList<QByteArray> ids = child.readLine().trimmed().split(' ');
                if (ids.size() == 2 && ids[0].toLongLong() == child.processId()) {
                    child_pid = ids[0].toLongLong();
                    child_tid = ids[1].toLongLong();
                }
            }
            return child_tid != 0;
        },
        60000))
        << child.readAllStandardError().toStdString();
    ASSERT_NE(child_tid, child_pid);

    QProcess unrelated;
    unrelated.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(unrelated.waitForStarted(10000));
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForFinished(10000));

    // Each name the program whose process the pid is, as a holder would.
    const QString us = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    struct Case {
        const char* profile;
        QByteArray left;  // the file found there; null: none written
        bool taken;
    };
    const Case cases[] = {
        {"Ended", lock_text(ended.processId(), us), true},
        {"ThreadOfALiveBot", lock_text(child_tid, us), true},
        {"UnrelatedLivePid", lock_text(unrelated.processId(), us), true},
        {"SleepOfItsOwnName", lock_text(unrelated.processId(), QStringLiteral("sleep")), true},
        {"BotOfAnotherProfile", lock_text(child_pid, us), true},
        {"Unreadable", QByteArray("\x01garbage"), true},
        {"Empty", QByteArray(""), true},
        {"Held", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        if (!c.left.isNull()) write_all(lock_file(c.profile), c.left);
        ProfileLock lock;
        const auto holder = lock.take(QString::fromLatin1(c.profile));
        EXPECT_EQ(!holder.has_value(), c.taken);
        if (c.taken) {
            EXPECT_EQ(lock.held(), QString::fromLatin1(c.profile));
            // Its file now names this process.
            EXPECT_TRUE(read_all(lock_file(c.profile)).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
            lock.release();
            EXPECT_FALSE(QFileInfo::exists(lock_file(c.profile)));
        } else {
            ASSERT_TRUE(holder.has_value());
            EXPECT_EQ(holder->pid, child_pid);
            EXPECT_TRUE(lock.held().isEmpty());
        }
    }

    // Once the holder ends, however it ends, its profile is free.
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    ProfileLock after;
    EXPECT_FALSE(after.take(QStringLiteral("Held")).has_value());
    unrelated.kill();
    unrelated.waitForFinished(10000);
}

// Two holders in one process (two windows) exclude each other too; the one
// held stays held when taken again, and another profile frees the first.
TEST_F(ProfileLockTest, OneHolderAtATimeAndAnotherProfileFreesTheFirst) {
    ProfileLock first;
    ProfileLock second;
    ASSERT_FALSE(first.take(QStringLiteral("Ayla")).has_value());
    const auto refused = second.take(QStringLiteral("Ayla"));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->pid, QCoreApplication::applicationPid());
    EXPECT_EQ(refused->app, QCoreApplication::applicationName());
    EXPECT_FALSE(first.take(QStringLiteral(" Ayla ")).has_value());
    EXPECT_TRUE(second.take(QStringLiteral("Ayla")).has_value());
    ASSERT_FALSE(first.take(QStringLiteral("Kaan")).has_value());
    EXPECT_FALSE(QFileInfo::exists(lock_file("Ayla")));
    EXPECT_FALSE(second.take(QStringLiteral("Ayla")).has_value());
    EXPECT_TRUE(first.take(QStringLiteral("Ayla")).has_value());
}

// A data folder deleted under a holder and made again: the next entry of
// the same character holds the new folder's lock, so a second program is
// still kept off it.
TEST_F(ProfileLockTest, AProfileIsTakenAgainWhenItsFolderWasMadeAnew) {
    ProfileLock lock;
    ASSERT_FALSE(lock.take(QStringLiteral("Ayla")).has_value());
    ASSERT_TRUE(QDir(home.file("data")).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(lock_file("Ayla")).path()));
    EXPECT_FALSE(lock.take(QStringLiteral("Ayla")).has_value());
    EXPECT_TRUE(QFileInfo::exists(lock_file("Ayla")));
    ProfileLock other;
    EXPECT_TRUE(other.take(QStringLiteral("Ayla")).has_value());
    // The release removes only its own file.
    lock.release();
    EXPECT_FALSE(QFileInfo::exists(lock_file("Ayla")));
}

}  // namespace
}  // namespace orvex::settings
