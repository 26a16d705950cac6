#include "core/settings/death_log.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "core/atomic_file.h"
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

// Reading the counts alone: the count file where it reads, else the list's
// own counts; the list itself is not held, and a save keeps none of it.
TEST_F(DeathLogTest, LoadCountsHoldsNoListAndCountsFromTheFileOrTheList) {
    const QByteArray list = R"([{"char_name": "Ayla"}, {"char_name": "Kaan"}, {"char_name": "Ayla"}])";
    const struct {
        const char* label;
        QByteArray counts;  // empty: no file
        std::size_t ayla, kaan, total;
    } cases[] = {
        {"count file", R"({"Ayla": 7, "Kaan": 1})", 7, 1, 8},
        {"no count file", "", 2, 1, 3},
        {"damaged count file", "{broken", 2, 1, 3},
        {"cleared", "{}", 2, 1, 3},
    };
    for (const auto& c : cases) {
        write("death_logs.json", list);
        QFile::remove(data("death_counts.json"));
        if (!c.counts.isEmpty()) write("death_counts.json", c.counts);
        DeathLog log(sink());
        log.load_counts();
        EXPECT_FALSE(log.holds_list()) << c.label;
        EXPECT_TRUE(log.records().empty()) << c.label;
        EXPECT_EQ(log.count_of("Ayla"), c.ayla) << c.label;
        EXPECT_EQ(log.count_of("Kaan"), c.kaan) << c.label;
        EXPECT_EQ(log.total(), c.total) << c.label;

        DeathRecord r;
        r.char_name = QStringLiteral("Kaan");
        ASSERT_TRUE(log.record(r.to_json())) << c.label;
        EXPECT_TRUE(log.records().empty()) << c.label;
        EXPECT_EQ(log.count_of("Kaan"), c.kaan + 1) << c.label;
        EXPECT_EQ(log.total(), 4u) << c.label;
        EXPECT_EQ(json("death_logs.json").as_array().size(), 4u) << c.label;
        log.load();
        EXPECT_TRUE(log.holds_list()) << c.label;
        EXPECT_EQ(log.records().size(), 4u) << c.label;
    }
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

// One character's deaths among the folder's: stored and new records alike,
// the name compared exactly, a hand-edited name of another kind not counted.
TEST_F(DeathLogTest, CountsTheDeathsOfOneCharacter) {
    write("death_logs.json", R"([{"char_name": "Ayla"}, {"char_name": "Kaan"}, {"char_name": "ayla"},
        {"char_name": 5}, {"killer": "x"}, {"char_name": "Ayla", "killer": "Ork"}])");
    DeathLog log(sink());
    log.load();
    DeathRecord mine;
    mine.char_name = QStringLiteral("Ayla");
    ASSERT_TRUE(log.record(mine.to_json()));
    DeathRecord named;
    named.char_name = QStringLiteral("Çağla");
    ASSERT_TRUE(log.record(named.to_json()));
    const struct {
        const char* name;
        std::size_t want;
    } cases[] = {{"Ayla", 3}, {"Kaan", 1}, {"ayla", 1}, {"Çağla", 1}, {"5", 0}, {"", 0}, {"-", 0}, {"Nobody", 0}};
    for (const auto& c : cases) EXPECT_EQ(log.count_of(QString::fromUtf8(c.name)), c.want) << c.name;
    EXPECT_EQ(log.records().size(), 8u);
}

// The list keeps the folder's newest 500; a character's count outlives its
// records pushed out by other characters' deaths, also for a new process,
// and never goes down but by a clear.
TEST_F(DeathLogTest, ACharactersCountOutlivesTheListsCap) {
    auto named = [](const char* name, int n) {
        bj::value v = death(n);
        v.as_object()["char_name"] = name;
        return v;
    };
    DeathLog ayla(sink()), kaan(sink());
    ayla.load();
    kaan.load();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ayla.record(named("Ayla", i)));
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(kaan.record(named("Kaan", 1000 + i)));
    ayla.load();
    EXPECT_EQ(ayla.records().size(), 500u);
    EXPECT_EQ(ayla.count_of("Ayla"), 3u);
    EXPECT_EQ(ayla.count_of("Kaan"), 500u);
    ASSERT_TRUE(kaan.record(named("Kaan", 2000)));
    EXPECT_EQ(kaan.count_of("Kaan"), 501u);
    ASSERT_TRUE(ayla.record(named("Ayla", 3)));
    EXPECT_EQ(ayla.count_of("Ayla"), 4u);
    DeathLog later(sink());
    later.load();
    EXPECT_EQ(later.count_of("Ayla"), 4u);
    EXPECT_EQ(later.count_of("Kaan"), 501u);
    EXPECT_EQ(later.count_of(""), 0u);

    // A count file that is missing, damaged or holds nonsense: the list's
    // own counts stand, never less.
    const struct {
        const char* what;
        QByteArray bytes;  // empty: no file
        std::size_t ayla;
    } files[] = {
        {"missing", "", 1},
        {"damaged", "{", 1},
        {"a list", "[]", 1},
        {"fewer than the list", R"({"Ayla": 0})", 1},
        {"not a number", R"({"Ayla": "9"})", 1},
        {"more than the list", R"({"Ayla": 7})", 7},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        write("death_logs.json", R"([{"char_name": "Ayla"}, {"char_name": "Kaan"}])");
        QFile::remove(data("death_counts.json"));
        if (!f.bytes.isEmpty()) write("death_counts.json", f.bytes);
        DeathLog log(sink());
        log.load();
        EXPECT_EQ(log.count_of("Ayla"), f.ayla);
        ASSERT_TRUE(log.record(named("Ayla", 7)));
        EXPECT_EQ(log.count_of("Ayla"), f.ayla + 1);
    }
    // A clear is the user's own: the counts go with the list.
    ASSERT_TRUE(later.clear());
    EXPECT_EQ(later.count_of("Ayla"), 0u);
    DeathLog after(sink());
    after.load();
    EXPECT_EQ(after.count_of("Kaan"), 0u);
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

// The files removed from under the processes that share them (the data
// folder deleted): each writes back what it holds, in any order: the one
// that shows the list its records, the one that keeps the counts alone
// (a bot of the manager) every count it knows; a death recorded meanwhile
// is counted once. Nothing of either is lost, nothing counted twice.
TEST_F(DeathLogTest, TheFilesGoneAreWrittenBackFromWhatEachProcessHolds) {
    auto named = [](const char* name, int n) {
        bj::value v = death(n);
        v.as_object()["char_name"] = name;
        return v;
    };
    for (const bool list_first : {true, false}) {
        SCOPED_TRACE(list_first ? "the list's holder first" : "the counts' holder first");
        QFile::remove(data("death_logs.json"));
        QFile::remove(data("death_counts.json"));
        DeathLog window(sink()), bot(sink());
        window.load();
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(window.record(named("Ayla", 10 + i)));
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(window.record(named("Kaan", 20 + i)));
        // The bot keeps the counts alone, as the manager's bots do; Kaan
        // died once more there.
        bot.load_counts();
        ASSERT_TRUE(bot.record(named("Kaan", 30)));
        window.load();
        const bj::array list = window.records();
        ASSERT_EQ(list.size(), 6u);

        ASSERT_TRUE(QDir(data("")).removeRecursively());
        // A death while the files are gone: saved into a fresh file at once.
        ASSERT_TRUE(bot.record(named("Kaan", 31)));
        if (list_first) {
            ASSERT_TRUE(window.write_back());
            ASSERT_TRUE(bot.write_back());
        } else {
            ASSERT_TRUE(bot.write_back());
            ASSERT_TRUE(window.write_back());
        }
        bj::array expected = list;
        expected.push_back(named("Kaan", 31));
        EXPECT_EQ(json("death_logs.json").as_array(), expected);
        EXPECT_EQ(json("death_counts.json").as_object(), (bj::object{{"Ayla", 3}, {"Kaan", 4}}));
        DeathLog later(sink());
        later.load();
        EXPECT_EQ(later.count_of("Ayla"), 3u);
        EXPECT_EQ(later.count_of("Kaan"), 4u);
    }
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
    // The folder reads as a damaged file that cannot be copied aside: the
    // line gives that reason in the reader's language.
    const QString head = QStringLiteral("[!] The death log could not be written: ") + data("death_logs.json") + " (" +
                         data("death_logs.json.bad-");
    const QStringList english = shown("en");
    EXPECT_EQ(std::count_if(english.begin(), english.end(),
                            [&](const QString& l) {
                                return l.startsWith(head) && l.endsWith(QStringLiteral(": the copy could not be made)"));
                            }),
              1)
        << english.join('\n').toStdString();
    const QStringList spanish = shown("es");
    EXPECT_TRUE(std::any_of(spanish.begin(), spanish.end(), [](const QString& l) {
        return l.startsWith(QStringLiteral("[!] No se pudo escribir el registro de muertes: ")) &&
               l.endsWith(QStringLiteral(": no se pudo crear la copia)"));
    })) << spanish.join('\n').toStdString();
    QDir(data("death_logs.json")).removeRecursively();
    EXPECT_TRUE(log.save());
    EXPECT_EQ(log.pending(), 0u);
    EXPECT_EQ(json("death_logs.json").as_array(), (bj::array{death(1), death(2)}));
}

// Another process holding the file: the line names the lock in the
// reader's language and the record waits for the next save.
TEST_F(DeathLogTest, AHeldLockIsToldInTheReadersLanguage) {
    DeathLog log(sink());
    log.load();
    const QString file = data("death_logs.json");
    {
        FileLock other(file);
        ASSERT_TRUE(other.locked());
        EXPECT_TRUE(log.record(death(1)));
    }
    EXPECT_EQ(log.pending(), 1u);
    EXPECT_EQ(shown("en"), QStringList{"[!] The death log could not be written: " + file + " (" + file +
                                       ": lock not obtained in time)"});
    EXPECT_EQ(lines, QStringList{"[!] Ölüm kaydı yazılamadı: " + file + " (" + file + ": kilit zamanında alınamadı)"});
    EXPECT_TRUE(log.save());
    EXPECT_EQ(log.pending(), 0u);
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
