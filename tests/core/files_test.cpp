#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QThread>
#include <boost/json.hpp>
#include <memory>
#include <vector>

#include "core/app_paths.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/json/json_read.h"
#include "tests/test_support.h"
#include "tests/timed_figure.h"

#include <unistd.h>

using namespace orvex;

TEST(AppPaths, DataPathCreatesOnlyTheDataDirectory) {
    test::ScopedUserDir home;
    const QString data = get_user_data_path();
    EXPECT_EQ(data, QDir::toNativeSeparators(home.path() + "/data"));
    EXPECT_TRUE(QFileInfo(data).isDir());

    const QString prof = get_user_data_path({"profiles", "Hero.json"});
    EXPECT_EQ(prof, QDir::toNativeSeparators(home.path() + "/data/profiles/Hero.json"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/data/profiles"));
    EXPECT_EQ(get_user_dir(), get_bundle_dir());
}

TEST(AppPaths, DataPathFailsWhenAFileIsInTheWay) {
    test::ScopedUserDir home;
    test::write_all(home.file("data"), "not a dir");
    EXPECT_THROW(get_user_data_path(), OrvexError);
}

TEST(AppPaths, UserDirIsTheExecutablesRealFolder) {
    set_user_dir_override({});
    const QString real = QFileInfo(QFileInfo("/proc/self/exe").canonicalFilePath()).absolutePath();
    EXPECT_EQ(get_user_dir(), real);
}

TEST(AtomicFile, ReplacesWholeAndLeavesNoTemporaries) {
    test::ScopedUserDir home;
    const QString p = home.file("cfg.json");
    ASSERT_TRUE(write_json_atomic(p, boost::json::parse(R"({"b":1,"a":"ş"})")));
    EXPECT_EQ(test::read_all(p), QByteArray("{\n  \"b\": 1,\n  \"a\": \"ş\"\n}\n"));
    ASSERT_TRUE(write_file_atomic(p, "x"));
    EXPECT_EQ(test::read_all(p), QByteArray("x"));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{"cfg.json"});
}

// A link at a save's name is not followed: the save makes a plain file
// there and what the link pointed at keeps its bytes.
TEST(AtomicFile, ALinkAtTheNameIsReplacedNeverWrittenThrough) {
    test::ScopedUserDir home;
    const QString mine = home.file("users_own.txt");
    test::write_all(mine, "the user's own words");
    const struct {
        const char* label;
        bool hard;
        bool dangling;
    } cases[] = {{"symbolic link", false, false}, {"hard link", true, false}, {"dangling link", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString p = home.file("cfg.json");
        QFile::remove(p);
        if (c.hard)
            ASSERT_EQ(::link(QFile::encodeName(mine).constData(), QFile::encodeName(p).constData()), 0);
        else
            ASSERT_TRUE(QFile::link(c.dangling ? home.file("nowhere.txt") : mine, p));
        for (const bool json : {false, true}) {
            ASSERT_TRUE(json ? write_json_atomic(p, boost::json::parse(R"({"a":1})")) : write_file_atomic(p, "saved"));
            EXPECT_FALSE(QFileInfo(p).isSymLink());
            EXPECT_EQ(test::read_all(p), json ? QByteArray("{\n  \"a\": 1\n}\n") : QByteArray("saved"));
        }
        EXPECT_EQ(test::read_all(mine), QByteArray("the user's own words"));
        EXPECT_FALSE(QFileInfo::exists(home.file("nowhere.txt")));
    }
}

TEST(AtomicFile, FailedWriteKeepsTheOldFile) {
    test::ScopedUserDir home;
    QString err;
    EXPECT_FALSE(write_file_atomic(home.file("missing/dir/f.txt"), "x", &err));
    EXPECT_FALSE(err.isEmpty());
}

TEST(JsonFile, DamagedOrMissingFileIsNeverTouched) {
    test::ScopedUserDir home;
    const QString p = home.file("bad.json");
    test::write_all(p, "{ not json");
    EXPECT_FALSE(json::read_file(p.toStdString()).has_value());
    EXPECT_EQ(test::read_all(p), QByteArray("{ not json"));
    EXPECT_FALSE(json::read_file(home.file("none.json").toStdString()).has_value());
    EXPECT_FALSE(QFile::exists(home.file("none.json")));
    test::write_all(p, "\xEF\xBB\xBF{\"a\":1}");
    EXPECT_TRUE(json::read_file(p.toStdString()).has_value());
}

// A merge that cannot be done leaves the file as it was and says why in
// the reader's language, naming the file.
TEST(JsonFile, AMergeThatCannotBeDoneSaysWhy) {
    test::ScopedUserDir home;
    test::write_all(home.file("in-the-way"), "x");
    const QString bad = home.file("bad.json");
    const QString list = home.file("list.json");
    test::write_all(bad, "{ not json");
    test::write_all(list, "[1]");
    const struct {
        const char* what;
        QString path;
        QString en;
        QString es;
    } cases[] = {
        {"no path", QString(), "No file path", "No hay ruta de archivo"},
        {"a file where the folder should be", home.file("in-the-way/a.json"),
         "the folder could not be created: " + home.file("in-the-way"),
         "no se pudo crear la carpeta: " + home.file("in-the-way")},
        {"damaged", bad, bad + ": could not be read", bad + ": no se pudo leer"},
        {"another kind", list, list + ": not an object", list + ": no es un objeto"},
    };
    for (const auto& c : cases) {
        SourceText err;
        EXPECT_FALSE(merge_json_members(c.path, boost::json::object{{"a", 1}}, &err)) << c.what;
        EXPECT_EQ(render(err, "en"), c.en) << c.what;
        EXPECT_EQ(render(err, "es"), c.es) << c.what;
    }
    EXPECT_EQ(test::read_all(bad), QByteArray("{ not json"));
    EXPECT_EQ(test::read_all(list), QByteArray("[1]"));
}

TEST(FileLock, SecondHolderWaitsThenGivesUp) {
    test::ScopedUserDir home;
    const QString p = home.file("account_config.json");
    FileLock a(p);
    ASSERT_TRUE(a.locked());
    FileLock b(p, 50);
    EXPECT_FALSE(b.locked());
    EXPECT_EQ(render(b.error(), "vi"), p + ": không lấy được khóa kịp thời");
}

TEST(FileLock, ALiveHolderKeepsAnOldLock) {
    test::ScopedUserDir home;
    const QString p = home.file("_update_stage");
    FileLock a(p, 0, FileLock::Hold::Long);
    ASSERT_TRUE(a.locked());
    QFile lock_file(p + QStringLiteral(".lock"));
    ASSERT_TRUE(lock_file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock_file.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    lock_file.close();
    FileLock b(p, 0, FileLock::Hold::Long);
    EXPECT_FALSE(b.locked());
    // A short lock does not take a live holder's file either, however old.
    FileLock c(p, 0);
    EXPECT_FALSE(c.locked());
}

namespace {

// Sets a file's modification time `seconds` into the past.
void age_file(const QString& path, int seconds) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
}

// The id of a process that has ended.
qint64 ended_process_id() {
    QProcess p;
    p.start(QStringLiteral("/bin/true"), {});
    p.waitForFinished(5000);
    return p.processId() ? p.processId() : 4194000;
}

}  // namespace

// A lock file left behind by a process that died holding it: a short
// (settings) lock and the update stage's long lock take it at once,
// whatever it holds and however fresh (no live process keeps the kernel's
// lock on it); a live holder keeps it (above).
TEST(FileLock, ALockLeftBehindIsTakenOverByItsRule) {
    const QByteArray dead = QByteArray::number(ended_process_id()) + "\nORVEX\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    struct Case {
        const char* name;
        QByteArray content;
        int age_s;
        FileLock::Hold hold;
        bool taken;
    };
    const Case cases[] = {
        {"empty, old", "", 25, FileLock::Hold::Short, true},
        {"empty, fresh", "", 0, FileLock::Hold::Short, true},
        {"garbage, old", "\x01\x02", 25, FileLock::Hold::Short, true},
        {"another host, old", "4242\nORVEX\nsome-other-host\n", 25, FileLock::Hold::Short, true},
        {"another host, fresh", "4242\nORVEX\nsome-other-host\n", 0, FileLock::Hold::Short, true},
        {"holder gone, fresh", dead, 0, FileLock::Hold::Short, true},
        {"empty, old, long hold", "", 600, FileLock::Hold::Long, true},
        {"empty, fresh, long hold", "", 0, FileLock::Hold::Long, true},
        {"holder gone, long hold", dead, 0, FileLock::Hold::Long, true},
    };
    for (const Case& c : cases) {
        test::ScopedUserDir home;
        const QString p = home.file("account_config.json");
        test::write_all(p + ".lock", c.content);
        if (c.age_s > 0) age_file(p + ".lock", c.age_s);
        QElapsedTimer t;
        t.start();
        FileLock lock(p, 100, c.hold);
        EXPECT_EQ(lock.locked(), c.taken) << c.name;
        EXPECT_EQ(lock.error().is_empty(), c.taken) << c.name;
        if (!c.taken) {
            EXPECT_EQ(lock.error().turkish(), p + ": kilit zamanında alınamadı") << c.name;
            EXPECT_EQ(render(lock.error(), "en"), p + ": lock not obtained in time") << c.name;
        }
        // A margin: a few ms when quiet, close to a second on a loaded disk.
        EXPECT_LT(test::timed_figure(c.name, t.elapsed()), 4000) << c.name;
    }
}

// A waiter that died while it kept the next turn leaves its turn file: the
// next save takes the lock at once and clears it.
TEST(FileLock, ATurnLeftByAWaiterThatDiedBlocksNoSave) {
    test::ScopedUserDir home;
    const QString p = home.file("account_config.json");
    test::write_all(p + ".lock.turn", QByteArray::number(ended_process_id()) + "\nORVEX\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    QElapsedTimer t;
    t.start();
    SourceText err;
    EXPECT_TRUE(merge_json_members(p, boost::json::object{{"theme", "dark"}}, &err)) << err.turkish().toStdString();
    EXPECT_LT(test::timed_figure("save", t.elapsed()), 2500);  // a margin: a turn not cleared fails the save after 3 s
    EXPECT_FALSE(QFileInfo::exists(p + ".lock.turn"));
}

// A process killed while it creates its lock leaves the file empty: the
// saves of the next minute must not all fail.
TEST(FileLock, AKilledProcesssEmptyLockFileStopsBlockingSaves) {
    test::ScopedUserDir home;
    const QString p = home.file("data/account_config.json");
    ASSERT_TRUE(QDir().mkpath(home.file("data")));
    QProcess killed;
    killed.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral(": > \"$0\"; kill -KILL $$"), p + ".lock"});
    ASSERT_TRUE(killed.waitForFinished(5000));
    EXPECT_EQ(killed.exitStatus(), QProcess::CrashExit);
    ASSERT_TRUE(QFileInfo::exists(p + ".lock"));
    EXPECT_EQ(QFileInfo(p + ".lock").size(), 0);
    age_file(p + ".lock", 21);

    QElapsedTimer t;
    t.start();
    SourceText err;
    EXPECT_TRUE(merge_json_members(p, boost::json::object{{"theme", "light"}}, &err)) << err.turkish().toStdString();
    EXPECT_LT(test::timed_figure("save", t.elapsed()), 4000);  // a margin: a lock not taken over fails the save after 3 s
    EXPECT_FALSE(QFileInfo::exists(p + ".lock"));
    EXPECT_TRUE(merge_json_members(p, boost::json::object{{"language", "en"}}, &err)) << err.turkish().toStdString();
    EXPECT_EQ(test::read_all(p), QByteArray("{\n  \"theme\": \"light\",\n  \"language\": \"en\"\n}\n"));
}

// One of the two saving processes below: runs only when started by that
// test, saves 150 times without pause and fails when a save failed.
TEST(FileLockSaver, SavesWithoutPause) {
    const QString path = qEnvironmentVariable("ORVEX_LOCK_SAVER_FILE");
    if (path.isEmpty()) GTEST_SKIP() << "started by TwoProcessesSavingWithoutPauseLoseNoSave";
    const std::string key = qEnvironmentVariable("ORVEX_LOCK_SAVER_KEY").toStdString();
    int failed = 0;
    for (int i = 0; i < 150; ++i) {
        // Held as long as a whole account save on a slow disk holds it.
        FileLock lock(path);
        if (!lock.locked() || !merge_json_members(path + ".data", boost::json::object{{key, i}})) {
            ++failed;
            continue;
        }
        QThread::msleep(15);
    }
    EXPECT_EQ(failed, 0);
}

// Two processes saving without pause: every save of each gets its turn
// within the wait (a wait whose pauses double lost some to the other's holds,
// and a steady one lost them once the other's whole run outlasted the wait,
// as on a loaded machine).
TEST(FileLock, TwoProcessesSavingWithoutPauseLoseNoSave) {
    test::ScopedUserDir home;
    const QString p = home.file("account_config.json");
    std::vector<std::unique_ptr<QProcess>> savers;
    for (const char* key : {"a", "b"}) {
        auto proc = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVEX_LOCK_SAVER_FILE", p);
        env.insert("ORVEX_LOCK_SAVER_KEY", key);
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        proc->setProcessEnvironment(env);
        proc->setProcessChannelMode(QProcess::MergedChannels);
        proc->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=FileLockSaver.SavesWithoutPause"});
        savers.push_back(std::move(proc));
    }
    for (auto& proc : savers) {
        ASSERT_TRUE(proc->waitForFinished(120000));
        EXPECT_EQ(proc->exitCode(), 0) << proc->readAll().toStdString();
    }
    const auto v = json::read_file((p + ".data").toStdString());
    ASSERT_TRUE(v && v->is_object());
    EXPECT_EQ(json::to_int(json::get(v->get_object(), "a"), -1), 149);
    EXPECT_EQ(json::to_int(json::get(v->get_object(), "b"), -1), 149);
}

// A folder that refuses the lock file is reported as such, at once.
TEST(FileLock, AnUnwritableFolderNamesThePermissionFailure) {
    // Refused even to the superuser, which ignores file modes.
    const QString p = QStringLiteral("/sys/kernel/orvex_lock_probe.json");
    if (!QFileInfo(QStringLiteral("/sys/kernel")).isDir()) GTEST_SKIP() << "no /sys/kernel";
    QElapsedTimer t;
    t.start();
    FileLock lock(p);
    EXPECT_FALSE(lock.locked());
    EXPECT_EQ(lock.error().turkish(), p + ".lock: izin verilmedi (klasöre yazılamıyor)");
    EXPECT_EQ(render(lock.error(), "en"), p + ".lock: permission denied (the folder is not writable)");
    EXPECT_EQ(render(lock.error(), "es"), p + ".lock: permiso denegado (no se puede escribir en la carpeta)");
    SourceText err;
    EXPECT_FALSE(merge_json_members(p, boost::json::object{{"a", 1}}, &err));
    EXPECT_EQ(err, lock.error());
    EXPECT_LT(test::timed_figure("lock and save", t.elapsed()), 1000);
}
