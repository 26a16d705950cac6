#include "core/settings/death_log.h"

#include <QDir>
#include <QFileInfo>

#include "core/world/death_record.h"
#include "tests/core/settings/settings_fixture.h"

namespace orvex::settings::test {
namespace {

using DeathLogTest = SettingsTest;

bj::value death(int n) {
    DeathRecord r;
    r.ts = QStringLiteral("2026-01-01 00:00:%1").arg(n % 60, 2, 10, QChar('0'));
    r.killer = QStringLiteral("K%1").arg(n);
    return r.to_json();
}

bj::array deaths(int from, int to) {
    bj::array a;
    for (int i = from; i < to; ++i) a.push_back(death(i));
    return a;
}

TEST_F(DeathLogTest, LoadTable) {
    bj::array big = deaths(0, 600);
    const struct {
        const char* label;
        QByteArray bytes;  // empty: no file
        std::size_t want;
        bool line;
    } cases[] = {
        {"missing", "", 0, false},
        {"object", R"({"a": 1})", 0, true},
        {"broken", "[{", 0, true},
        {"bom", "\xEF\xBB\xBF[]", 0, true},
        {"mixed", R"([1, {"killer": "x"}, "t", {"dmg": "abc"}, null])", 2, false},
        {"600", QByteArray::fromStdString(bj::serialize(big)), 500, false},
    };
    for (const auto& c : cases) {
        QFile::remove(data("death_logs.json"));
        lines.clear();
        if (!c.bytes.isEmpty()) write("death_logs.json", c.bytes);
        DeathLog log(sink());
        log.load();
        EXPECT_EQ(log.records().size(), c.want) << c.label;
        EXPECT_EQ(lines.size(), c.line ? 1 : 0) << c.label;
    }
    DeathLog log(sink());
    log.load();
    EXPECT_EQ(log.records().front(), big[100]);  // the newest 500
    EXPECT_EQ(log.records().back(), big[599]);
}

TEST_F(DeathLogTest, RecordKeepsStoredRecordsAsReadAndCapsAt500) {
    bj::array stored = deaths(0, 500);
    stored[3] = bj::parse(R"({"killer": "hand edited", "x": "12,5"})");
    write_json("death_logs.json", stored);
    DeathLog log(sink());
    log.load();
    EXPECT_FALSE(log.record(bj::value("not a record")));
    EXPECT_TRUE(log.record(death(900)));
    ASSERT_EQ(log.records().size(), 500u);
    EXPECT_EQ(log.records().back(), death(900));
    EXPECT_EQ(log.records().front(), stored[1]);
    EXPECT_EQ(log.records()[2], stored[3]);
    const bj::value file = json("death_logs.json");
    EXPECT_EQ(file.as_array(), log.records());
    EXPECT_TRUE(bytes("death_logs.json").contains("\"x\": \"12,5\""));
}

TEST_F(DeathLogTest, TwoProcessesKeepEveryDeath) {
    DeathLog a(sink()), b(sink());
    a.load();
    b.load();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(a.record(death(10 + i)));
        ASSERT_TRUE(b.record(death(20 + i)));
    }
    EXPECT_EQ(json("death_logs.json").as_array().size(), 6u);
    EXPECT_EQ(b.records().size(), 6u);
    EXPECT_EQ(a.records().size(), 5u);  // a has not seen b's last one yet
    ASSERT_TRUE(a.clear());
    EXPECT_EQ(bytes("death_logs.json"), "[]\n");
    ASSERT_TRUE(b.record(death(30)));
    EXPECT_EQ(json("death_logs.json").as_array(), bj::array{death(30)});
}

TEST_F(DeathLogTest, FailedWriteKeepsTheRecordPendingAndLogsOnce) {
    DeathLog log(sink());
    log.load();
    QDir().mkpath(data("death_logs.json"));  // the file cannot be written
    EXPECT_TRUE(log.record(death(1)));
    EXPECT_TRUE(log.record(death(2)));
    EXPECT_EQ(log.pending(), 2u);
    EXPECT_EQ(log.records().size(), 2u);
    EXPECT_EQ(count_lines("[!] Ölüm kaydı yazılamadı: "), 1);
    QDir(data("death_logs.json")).removeRecursively();
    EXPECT_TRUE(log.save());
    EXPECT_EQ(log.pending(), 0u);
    EXPECT_EQ(json("death_logs.json").as_array(), (bj::array{death(1), death(2)}));
}

TEST_F(DeathLogTest, DamagedFileIsSetAsideAtTheNextSave) {
    write("death_logs.json", "{broken");
    DeathLog log(sink());
    log.load();
    EXPECT_TRUE(log.records().empty());
    EXPECT_TRUE(log.record(death(1)));
    const QStringList copies = bad_copies("death_logs.json");
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(bytes(copies[0]), "{broken");
    EXPECT_EQ(json("death_logs.json").as_array(), bj::array{death(1)});
}

}  // namespace
}  // namespace orvex::settings::test
