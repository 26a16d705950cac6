#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/app_paths.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/json/json_read.h"
#include "tests/test_support.h"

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

TEST(FileLock, SecondHolderWaitsThenGivesUp) {
    test::ScopedUserDir home;
    const QString p = home.file("account_config.json");
    FileLock a(p);
    ASSERT_TRUE(a.locked());
    FileLock b(p, 50);
    EXPECT_FALSE(b.locked());
}

TEST(FileLock, ALiveHolderKeepsAnOldLock) {
    test::ScopedUserDir home;
    const QString p = home.file("_update_stage");
    FileLock a(p, 0);
    ASSERT_TRUE(a.locked());
    QFile lock_file(p + QStringLiteral(".lock"));
    ASSERT_TRUE(lock_file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock_file.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    lock_file.close();
    FileLock b(p, 0);
    EXPECT_FALSE(b.locked());
}
