// The profile lock decides by the lock the kernel holds for a living
// holder, never by the process id its file names: a file left behind, or
// one naming a pid handed out again (a thread of another bot, another
// program, a bot of another profile), is taken; one a live process holds
// is refused, naming it.

#include "core/settings/profile_lock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <vector>

#include "core/app_paths.h"
#include "core/i18n/source_text.h"
#include "tests/lock_holder_child.h"
#include "tests/test_support.h"

namespace orvex::settings {
namespace {

using test::read_all;
using test::write_all;

// The other bot of the table below: this test program run again, holding
// the profile "Held" of the given folder until its input closes.
TEST(ProfileLockChild, HoldsAProfileAndAThread) {
    const QString dir = qEnvironmentVariable("ORVEX_PROFILE_LOCK_CHILD_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "started by ProfileLock.ALockIsRefusedOnlyWhileALiveProcessHoldsIt";
    set_user_dir_override(dir);
    ProfileLock lock;
    ASSERT_FALSE(lock.take(QStringLiteral("Held")).has_value());
    test::hold_until_input_closes();
    set_user_dir_override({});
}

class ProfileLockTest : public ::testing::Test {
protected:
    QString lock_file(const char* name) const { return ProfileLock::path_of(QString::fromLatin1(name)); }
    test::ScopedUserDir home;
};

TEST_F(ProfileLockTest, ALockIsRefusedOnlyWhileALiveProcessHoldsIt) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(lock_file("x")).path()));
    QProcessEnvironment env;
    env.insert("ORVEX_PROFILE_LOCK_CHILD_DIR", home.path());
    test::LockHolderChild child("ProfileLockChild.HoldsAProfileAndAThread", env);
    ASSERT_TRUE(child.started()) << child.output().toStdString();
    ASSERT_NE(child.thread_id(), child.pid());
    const test::LeftLocks left(child);

    std::vector<test::LeftLock> cases = left.cases();
    cases.push_back({"Held", QByteArray()});  // the child's, nothing written
    for (size_t i = 0; i < cases.size(); ++i) {
        const test::LeftLock& c = cases[i];
        SCOPED_TRACE(c.what);
        const bool taken = !c.content.isNull();
        const QString profile = taken ? QStringLiteral("Left%1").arg(i) : QStringLiteral("Held");
        if (taken) write_all(ProfileLock::path_of(profile), c.content);
        ProfileLock lock;
        const auto holder = lock.take(profile);
        EXPECT_EQ(!holder.has_value(), taken);
        if (taken) {
            EXPECT_EQ(lock.held(), profile);
            // Its file now names this process.
            EXPECT_TRUE(read_all(ProfileLock::path_of(profile))
                            .startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
            lock.release();
            EXPECT_FALSE(QFileInfo::exists(ProfileLock::path_of(profile)));
        } else {
            ASSERT_TRUE(holder.has_value());
            EXPECT_EQ(holder->pid, child.pid());
            EXPECT_TRUE(lock.held().isEmpty());
        }
    }

    // What else stands at a profile's lock path is never written through:
    // nobody holds it, so the entry goes on, with the lock or told why not.
    test::OddLocks odd(home.path());
    for (size_t i = 0; i < odd.cases().size(); ++i) {
        const test::OddLock& c = odd.cases()[i];
        SCOPED_TRACE(c.what);
        const QString profile = QStringLiteral("Odd%1").arg(i);
        c.make(ProfileLock::path_of(profile));
        ProfileLock lock;
        EXPECT_FALSE(lock.take(profile).has_value());
        EXPECT_TRUE(odd.untouched());
        EXPECT_EQ(lock.held(), c.taken ? profile : QString());
        EXPECT_EQ(render(lock.unheld_why(), "en"),
                  c.taken ? QString()
                          : ProfileLock::path_of(profile) +
                                ": a folder stands where the lock file belongs; the lock was not taken");
        if (c.taken) {
            EXPECT_TRUE(test::a_lock_file(ProfileLock::path_of(profile)));
        }
    }
    {
        SCOPED_TRACE("held, its first line 3 GiB long");
        ASSERT_TRUE(test::make_huge(ProfileLock::path_of("Held")));
        const long before = test::peak_rss_mib();
        ProfileLock lock;
        const auto holder = lock.take(QStringLiteral("Held"));
        ASSERT_TRUE(holder.has_value());
        EXPECT_EQ(holder->pid, 0);
        EXPECT_LT(test::peak_rss_mib() - before, 64);
    }

    // Once the holder ends, however it ends, its profile is free.
    EXPECT_TRUE(child.end()) << child.output().toStdString();
    ProfileLock after;
    EXPECT_FALSE(after.take(QStringLiteral("Held")).has_value());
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

// Another profile held by another program: the one held so far stays held
// (its file too), so a refused switch keeps the holder's own profile; only
// a free one replaces it, once it is held.
TEST_F(ProfileLockTest, ASwitchToAHeldProfileKeepsTheOneHeld) {
    ProfileLock window;
    ProfileLock other;
    ProfileLock second;
    ASSERT_FALSE(window.take(QStringLiteral("Ayla")).has_value());
    ASSERT_FALSE(other.take(QStringLiteral("Kaan")).has_value());
    ASSERT_TRUE(window.take(QStringLiteral("Kaan")).has_value());
    EXPECT_EQ(window.held(), QStringLiteral("Ayla"));
    EXPECT_TRUE(QFileInfo::exists(lock_file("Ayla")));
    EXPECT_TRUE(second.take(QStringLiteral("Ayla")).has_value());
    ASSERT_FALSE(window.take(QStringLiteral("Mert")).has_value());
    EXPECT_EQ(window.held(), QStringLiteral("Mert"));
    EXPECT_FALSE(QFileInfo::exists(lock_file("Ayla")));
    EXPECT_FALSE(second.take(QStringLiteral("Ayla")).has_value());
}

// A profile's lock file removed or replaced under its holder, its folder
// still there (emptied by hand while the bots write on): taking the same
// profile again holds it at once, and a second holder is refused; one that
// took it in between refuses the first holder, whose own lock then goes.
TEST_F(ProfileLockTest, ALockFileRemovedOrReplacedUnderItsHolderIsTakenAgain) {
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced by another file" : "removed");
        ProfileLock lock;
        ASSERT_FALSE(lock.take(QStringLiteral("Ayla")).has_value());
        ASSERT_TRUE(QFile::remove(lock_file("Ayla")));
        if (replaced) write_all(lock_file("Ayla"), "someone else's\n");
        EXPECT_FALSE(lock.take(QStringLiteral("Ayla")).has_value());
        EXPECT_EQ(lock.held(), QStringLiteral("Ayla"));
        EXPECT_TRUE(read_all(lock_file("Ayla")).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
        ProfileLock second;
        EXPECT_TRUE(second.take(QStringLiteral("Ayla")).has_value());
    }
    ProfileLock lock;
    ASSERT_FALSE(lock.take(QStringLiteral("Ayla")).has_value());
    ASSERT_TRUE(QFile::remove(lock_file("Ayla")));
    ProfileLock between;
    ASSERT_FALSE(between.take(QStringLiteral("Ayla")).has_value());
    EXPECT_TRUE(lock.take(QStringLiteral("Ayla")).has_value());
    EXPECT_TRUE(lock.held().isEmpty());
    EXPECT_EQ(between.held(), QStringLiteral("Ayla"));
    EXPECT_TRUE(QFileInfo::exists(lock_file("Ayla")));
}

}  // namespace
}  // namespace orvex::settings
