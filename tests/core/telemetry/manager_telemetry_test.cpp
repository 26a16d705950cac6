/*
 * Pins the exact JSON bytes of a status record and then the behaviour of the writer that puts such
 * records on disk. The writer tests go through one fixture helper that hands over two callbacks,
 * one building the record and one receiving the failure line, so a test can see how often each was
 * used. Time is a plain number passed in, which lets the tests step over the two-second limit
 * without sleeping. The order of the calls inside a test matters, because the writer carries its
 * last attempt and its failure streak from one call to the next.
 */
#include "core/telemetry/manager_telemetry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>

#include "core/i18n/i18n.h"
#include "core/nav/zone_title.h"
#include "tests/test_support.h"

using namespace orvex;

namespace {

// A file that cannot be opened reads as empty, the same as an empty file. The tests that compare
// with the old content therefore first assert that a write succeeded.
QByteArray read(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden files are listed too, so that a leftover temporary file with a leading dot would also be
// noticed.
QStringList files_in(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

}  // namespace

// Pins the key order, the spacing and the defaults. The zone starts as a dash, spelled here by its
// UTF-8 bytes E2 80 94, and exp_pct keeps its ".0" even when zero. Keys for an end reason or a
// holder do not appear while those fields are unset.
TEST(ManagerTelemetry, GoldenBytesForAFreshRecord) {
    ManagerTelemetry r;
    r.pid = 4242;
    r.updated_at = 1700000000;
    EXPECT_EQ(manager_telemetry_bytes(r),
              QByteArray("{\"name\": \"\", \"portrait_icon\": \"\", \"online\": false, \"bot_running\": false, "
                         "\"activity\": \"\", \"zone\": \"\xE2\x80\x94\", \"level\": 0, \"deaths\": 0, \"gold\": 0, "
                         "\"silk\": 0, \"gift_silk\": 0, \"sp\": 0, \"hp\": 0, \"max_hp\": 0, \"mp\": 0, "
                         "\"max_mp\": 0, \"exp_pct\": 0.0, \"kills\": 0, \"pid\": 4242, \"updated_at\": 1700000000}"));
}

// Before the world the figures are unknown and left out (a reader shows
// them as unknown, not as zeros), the death and kill counts with them (a
// manager keeps the death count it last read); the end reason stays.
TEST(ManagerTelemetry, GoldenBytesForARecordBeforeTheWorldLeaveTheFiguresOut) {
    ManagerTelemetry r;
    r.name = QStringLiteral("Ayla");
    r.figures_known = false;
    r.gold = 5;  // what an empty record holds: never written
    r.max_hp = 1;
    r.deaths = 3;
    r.kills = 4;
    r.pid = 4242;
    r.updated_at = 1700000000;
    // The end reason and the two holder fields come after updated_at, and they are written
    // although the figures are left out.
    r.end_reason = QString::fromLatin1(END_PROFILE_HELD);
    r.held_by_app = QStringLiteral("ORVEX");
    r.held_by_pid = 7;
    EXPECT_EQ(manager_telemetry_bytes(r),
              QByteArray("{\"name\": \"Ayla\", \"portrait_icon\": \"\", \"online\": false, \"bot_running\": false, "
                         "\"activity\": \"\", \"pid\": 4242, \"updated_at\": 1700000000, "
                         "\"end_reason\": \"profile_held\", \"held_by_app\": \"ORVEX\", \"held_by_pid\": 7}"));
}

TEST(ManagerTelemetry, GoldenBytesForANamedCharacterKeepTurkishLettersAndEscapeOnlyJson) {
    ManagerTelemetry r;
    r.name = QStringLiteral("Şövalye\"Ğ\\\n");
    r.portrait_icon = QStringLiteral("char_ch_m");
    r.online = true;
    r.bot_running = true;
    r.activity = QStringLiteral("⚔️ Farm (Kızıl Kurt)");
    r.zone = zone_title(QStringLiteral("jangan"));
    r.level = 12;
    r.deaths = 2;
    r.gold = 1234567;
    r.silk = 5;
    r.gift_silk = 6;
    r.sp = 7;
    r.hp = 150;
    r.max_hp = 210;
    r.mp = 90;
    r.max_mp = 200;
    // 1234 of 5000 is 24.68 percent, and the record prints it with those two decimals.
    r.exp_pct = telemetry_exp_pct(1234, 5000);
    r.kills = 33;
    r.pid = 1;
    r.updated_at = 2;
    const QByteArray want = QStringLiteral(
                                "{\"name\": \"Şövalye\\\"Ğ\\\\\\n\", \"portrait_icon\": \"char_ch_m\", \"online\": true, "
                                "\"bot_running\": true, \"activity\": \"⚔️ Farm (Kızıl Kurt)\", \"zone\": \"Jangan\", "
                                "\"level\": 12, \"deaths\": 2, \"gold\": 1234567, \"silk\": 5, \"gift_silk\": 6, "
                                "\"sp\": 7, \"hp\": 150, \"max_hp\": 210, \"mp\": 90, \"max_mp\": 200, "
                                "\"exp_pct\": 24.68, \"kills\": 33, \"pid\": 1, \"updated_at\": 2}")
                                .toUtf8();
    EXPECT_EQ(manager_telemetry_bytes(r), want);
}

// The result is 100 * exp / next, rounded to two decimals. 1 of 800 is exactly 0.125 and gives
// 0.12, while 3 of 800 is exactly 0.375 and gives 0.38. There is no cap at 100: 6000 of 5000 gives
// 120.
TEST(ManagerTelemetry, ExpPercentRules) {
    struct Case {
        qint64 exp, next;
        double want;
    } cases[] = {
        {1234, 5000, 24.68}, {1, 800, 0.12},  // an exact half goes to the even neighbour
        {3, 800, 0.38},      {0, 0, 0.0},     {5, 0, 500.0},   // a requirement below 1 counts as 1
        {6000, 5000, 120.0}, {1, 3, 33.33},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(telemetry_exp_pct(c.exp, c.next), c.want) << c.exp << "/" << c.next;
}

// GoogleTest builds a new fixture object for each test, so the folder, the rate limit, the failure
// streak and the counters start fresh every time.
class TelemetryWriterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ManagerTelemetryWriter writer;
    QStringList lines;  // in Turkish, as written
    std::vector<SourceText> texts;
    int builds = 0;
    ManagerTelemetry rec;

    // The build callback counts its runs, which shows whether a call got as far as asking for a
    // record. The log callback keeps each line twice: as Turkish text for direct comparison, and
    // as the unrendered source for rendering in another language.
    ManagerTelemetryWriter::Result write(const QString& path, double now) {
        return writer.write_if_due(
            path, now,
            [this] {
                ++builds;
                return rec;
            },
            [this](const SourceText& l) {
                lines << l.turkish();
                texts.push_back(l);
            });
    }
};

TEST_F(TelemetryWriterTest, RateLimitOnTheInjectedClockStartsAtOnceAndIsStrict) {
    using R = ManagerTelemetryWriter::Result;
    const QString path = dir.filePath("a/b/abc.json");  // folders are created
    EXPECT_EQ(write(path, 100.0), R::Written);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(write(path, 101.0), R::NotDue);
    EXPECT_EQ(write(path, 101.999), R::NotDue);
    EXPECT_EQ(write(path, 102.0), R::Written);  // exactly 2.0 s later writes
    // Four calls gave only two builds: a call that is not due returns before the record is asked
    // for.
    EXPECT_EQ(builds, 2);
    EXPECT_DOUBLE_EQ(writer.last_attempt(), 102.0);
    // No temporary file is left beside the target.
    EXPECT_EQ(files_in(dir.filePath("a/b")), QStringList{"abc.json"});
}

TEST_F(TelemetryWriterTest, NothingIsDoneWithoutAPathAndTheLimitIsNotArmed) {
    using R = ManagerTelemetryWriter::Result;
    EXPECT_EQ(write(QString(), 10.0), R::Disabled);
    EXPECT_EQ(builds, 0);
    // The disabled call at 10.0 left the last attempt untouched. That is why the next call, only
    // 0.5 s later, may write at once.
    EXPECT_DOUBLE_EQ(writer.last_attempt(), 0.0);
    EXPECT_EQ(write(dir.filePath("t.json"), 10.5), R::Written);
}

// A value of blanks counts as no path, just like an unset variable, and an empty path is what
// makes the writer answer Disabled. The variable belongs to the whole process, so it is removed
// again at the end.
TEST_F(TelemetryWriterTest, PathComesFromTheEnvironmentTrimmed) {
    qputenv("ORVEX_MANAGER_TELEMETRY_FILE", "   ");
    EXPECT_TRUE(telemetry_path_from_env().isEmpty());
    qputenv("ORVEX_MANAGER_TELEMETRY_FILE", " /x/y.json\t");
    EXPECT_EQ(telemetry_path_from_env(), "/x/y.json");
    qunsetenv("ORVEX_MANAGER_TELEMETRY_FILE");
    EXPECT_TRUE(telemetry_path_from_env().isEmpty());
}

// The record is the same both times, so the second write shows that unchanged content is not a
// reason to skip. The times are 2.0 s apart to satisfy the limit.
TEST_F(TelemetryWriterTest, ADeletedFileIsWrittenAgain) {
    const QString path = dir.filePath("t.json");
    write(path, 0.0);
    ASSERT_TRUE(QFile::remove(path));
    write(path, 2.0);
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(TelemetryWriterTest, FailuresKeepTheOldFileLeaveNoTemporaryAndAreLoggedOncePerStreak) {
    using R = ManagerTelemetryWriter::Result;
    const QString path = dir.filePath("t.json");
    rec.name = "old";
    ASSERT_EQ(write(path, 0.0), R::Written);
    const QByteArray old = read(path);

    // A folder where the file should go.
    const QString blocked = dir.filePath("dir.json");
    // A folder with something inside it occupies the target name, so no file can take its place.
    ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
    EXPECT_EQ(write(blocked, 2.0), R::Failed);
    EXPECT_EQ(write(blocked, 4.0), R::Failed);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[!] Yönetici durum dosyası yazılamadı: "))) << lines[0].toStdString();

    // A folder that cannot be created (a file in its way).
    EXPECT_EQ(write(path + "/sub/t.json", 6.0), R::Failed);
    EXPECT_EQ(lines.size(), 1);
    EXPECT_EQ(read(path), old);

    // A record that cannot be built fails like a write.
    rec.name = "new";
    // The exception from the build callback must not leave the writer; it is turned into Failed.
    // This attempt logs nothing either, which the final count of two lines confirms.
    EXPECT_EQ(writer.write_if_due(
                  path, 8.0, []() -> ManagerTelemetry { throw std::runtime_error("no record"); },
                  [this](const SourceText& l) {
                lines << l.turkish();
                texts.push_back(l);
            }),
              R::Failed);
    EXPECT_EQ(read(path), old);
    // A success ends the streak; the next failure is said again.
    EXPECT_EQ(write(path, 10.0), R::Written);
    EXPECT_NE(read(path), old);
    EXPECT_EQ(write(blocked, 12.0), R::Failed);
    EXPECT_EQ(lines.size(), 2);
    // Only files are listed, so the blocking folder dir.json does not show up. Once t.json is
    // taken out, anything left would be a forgotten temporary file.
    QStringList left = files_in(dir.path());
    left.removeAll("t.json");
    EXPECT_TRUE(left.isEmpty()) << left.join(",").toStdString();
}

// The failure line reads in the language in force, the folder as given.
TEST_F(TelemetryWriterTest, TheFailureLineReadsInTheCurrentLanguage) {
    const QString file = dir.filePath("plain");
    test::write_all(file, "x");
    // "plain" is a file, so the folder "plain/sub" cannot be created below it.
    EXPECT_EQ(write(file + "/sub/t.json", 0.0), ManagerTelemetryWriter::Result::Failed);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(render(texts[0], QStringLiteral("en")), "[!] The manager status file could not be written: the folder could not be created: " +
                            QFileInfo(file + "/sub").absoluteFilePath());
}

TEST_F(TelemetryWriterTest, ReadOnlyTargetKeepsThePreviousFile) {
    const QString sub = dir.filePath("ro");
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString path = sub + "/t.json";
    ASSERT_EQ(write(path, 0.0), ManagerTelemetryWriter::Result::Written);
    const QByteArray old = read(path);
    // The write right is taken from the folder, not from the file, because creating or renaming an
    // entry needs that right on the folder.
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner);
    rec.name = "changed";
    const auto r = write(path, 2.0);
    // The rights are given back before anything is checked, so that the temporary folder can be
    // removed even when an expectation fails.
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // An account such as root can write despite the mode bits. The failure then cannot be
    // provoked, and the test is skipped.
    if (r == ManagerTelemetryWriter::Result::Written) GTEST_SKIP() << "running with rights that ignore modes";
    EXPECT_EQ(read(path), old);
    EXPECT_EQ(lines.size(), 1);
    EXPECT_EQ(files_in(sub), QStringList{"t.json"});
}
