#include "core/telemetry/manager_telemetry_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/atomic_file.h"
#include "core/json/json_read.h"
#include "core/telemetry/manager_telemetry.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

namespace bj = boost::json;

class TelemetryReaderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("abc.json");
    QStringList lines;
    ManagerTelemetryReader reader{[this](qint64 bytes, const QString& path) { lines << QString::number(bytes) + u' ' + path; }};
};

TEST_F(TelemetryReaderTest, AnUnchangedStampIsNotReadAgainAndARenameIsSeen) {
    ManagerTelemetry rec;
    rec.name = QStringLiteral("Ayla");
    rec.pid = 4242;
    rec.level = 7;
    ASSERT_TRUE(write_file_atomic(path, manager_telemetry_bytes(rec)));
    const auto& first = reader.read(path);
    EXPECT_EQ(telemetry_value::text(first.values, "name"), QStringLiteral("Ayla"));
    EXPECT_EQ(telemetry_value::pid(first.values), 4242);
    const quint64 v1 = first.version;
    EXPECT_EQ(reader.files_read(), 1u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(reader.read(path).version, v1);
    EXPECT_EQ(reader.files_read(), 1u);

    // The bot's next write: the same size, maybe the same second, but a
    // new file put in place by rename.
    rec.level = 8;
    ASSERT_TRUE(write_file_atomic(path, manager_telemetry_bytes(rec)));
    const auto& second = reader.read(path);
    EXPECT_GT(second.version, v1);
    EXPECT_EQ(telemetry_value::whole(second.values, "level"), 8);
    EXPECT_EQ(reader.files_read(), 2u);
    const quint64 v_second = second.version;  // `second` is the reader's own

    // Gone: an empty record, a change too; back again: read.
    QFile::remove(path);
    const quint64 v2 = reader.read(path).version;
    EXPECT_TRUE(reader.read(path).values.empty());
    EXPECT_GT(v2, v_second);
    ASSERT_TRUE(write_file_atomic(path, manager_telemetry_bytes(rec)));
    EXPECT_EQ(telemetry_value::whole(reader.read(path).values, "level"), 8);
}

TEST_F(TelemetryReaderTest, EmptyRecordsForBadFiles) {
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray deep;
    for (int i = 0; i < 200; ++i) deep += "{\"a\":";
    deep += "1";
    for (int i = 0; i < 200; ++i) deep += "}";
    const Case cases[] = {
        {"empty", ""},
        {"not UTF-8", "{\"name\": \"\xff\"}"},
        {"not JSON", "{\"name\": "},
        {"byte-order mark", "\xEF\xBB\xBF{\"name\": \"x\"}"},
        {"nested too deep", deep},
        {"an array", "[1]"},
        {"a text", "\"x\""},
        {"a number", "1"},
        {"null", "null"},
        {"false", "false"},
        {"an empty object", "{}"},
    };
    for (const Case& c : cases) {
        // A fresh stamp every time: the file is replaced.
        ASSERT_TRUE(write_file_atomic(path, c.bytes));
        EXPECT_TRUE(reader.read(path).values.empty()) << c.what;
    }
    EXPECT_TRUE(lines.isEmpty());
    // A folder at the path, and nothing at all.
    QDir().mkpath(dir.filePath("folder.json"));
    EXPECT_TRUE(reader.read(dir.filePath("folder.json")).values.empty());
    EXPECT_TRUE(reader.read(dir.filePath("missing.json")).values.empty());
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(TelemetryReaderTest, OverSizeFilesGiveAnEmptyRecordWithOneLinePerStreak) {
    const QByteArray big = "{\"name\": \"" + QByteArray(ManagerTelemetryReader::MAX_BYTES, 'a') + "\"}";
    write_file_atomic(path, big);
    EXPECT_TRUE(reader.read(path).values.empty());
    write_file_atomic(path, big + " ");
    EXPECT_TRUE(reader.read(path).values.empty());
    EXPECT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.value(0).contains("abc.json"));
    EXPECT_EQ(reader.files_read(), 0u);  // never opened
    // Just at the bound it is read; a later over-size streak is told again.
    QByteArray fits = "{\"name\": \"x\"}";
    fits += QByteArray(ManagerTelemetryReader::MAX_BYTES - fits.size(), ' ');
    write_file_atomic(path, fits);
    EXPECT_EQ(telemetry_value::text(reader.read(path).values, "name"), QStringLiteral("x"));
    write_file_atomic(path, big);
    reader.read(path);
    EXPECT_EQ(lines.size(), 2);
}

TEST(TelemetryValueTest, ReadersByKind) {
    const bj::object rec = json::parse(R"({"big": 1e300, "neg": -4500, "half": 45.5, "whole": 100.0, "text": "12",
        "null": null, "yes": true, "list": [1], "huge": 18446744073709551615, "edge": -9223372036854775808,
        "tiny": -0.5, "obj": {}, "zero": 0})")
                              .as_object();
    struct Case {
        const char* key;
        std::optional<qint64> whole;
        std::optional<QString> plain;
        std::optional<QString> text;
        bool truth;
    };
    const Case cases[] = {
        {"big", std::nullopt, QStringLiteral("1e+300"), std::nullopt, true},
        {"neg", -4500, QStringLiteral("-4500"), std::nullopt, true},
        {"half", 45, QStringLiteral("45.5"), std::nullopt, true},
        {"whole", 100, QStringLiteral("100.0"), std::nullopt, true},
        {"text", std::nullopt, std::nullopt, QStringLiteral("12"), true},
        {"null", std::nullopt, std::nullopt, std::nullopt, false},
        {"yes", std::nullopt, std::nullopt, std::nullopt, true},
        {"list", std::nullopt, std::nullopt, std::nullopt, true},
        {"huge", std::nullopt, QStringLiteral("18446744073709551615"), std::nullopt, true},
        {"edge", std::numeric_limits<qint64>::min(), QStringLiteral("-9223372036854775808"), std::nullopt, true},
        {"tiny", 0, QStringLiteral("-0.5"), std::nullopt, true},
        {"obj", std::nullopt, std::nullopt, std::nullopt, false},
        {"zero", 0, QStringLiteral("0"), std::nullopt, false},
        {"absent", std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(telemetry_value::whole(rec, c.key), c.whole) << c.key;
        EXPECT_EQ(telemetry_value::plain_number(rec, c.key), c.plain) << c.key;
        EXPECT_EQ(telemetry_value::text(rec, c.key), c.text) << c.key;
        EXPECT_EQ(telemetry_value::truth(rec, c.key), c.truth) << c.key;
    }
}

TEST(TelemetryValueTest, TheWritersRecordReadsBackWhole) {
    ManagerTelemetry rec;
    rec.name = QStringLiteral("Çağla");
    rec.online = true;
    rec.exp_pct = 12.5;
    rec.gold = 1234567890123;
    rec.pid = 77;
    const QByteArray bytes = manager_telemetry_bytes(rec);
    const bj::object o = parse_telemetry_record(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    EXPECT_EQ(telemetry_value::text(o, "name"), rec.name);
    EXPECT_TRUE(telemetry_value::truth(o, "online"));
    EXPECT_EQ(telemetry_value::plain_number(o, "exp_pct"), QStringLiteral("12.5"));
    EXPECT_EQ(telemetry_value::whole(o, "gold"), 1234567890123);
    EXPECT_EQ(telemetry_value::text(o, "zone"), QStringLiteral("—"));
    EXPECT_EQ(telemetry_value::pid(o), 77);
}

}  // namespace
}  // namespace orvex
