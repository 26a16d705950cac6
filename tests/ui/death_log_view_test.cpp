/*
 * Checks how stored death records become table cells, a summary line, clipboard text and a death
 * notification. Records go in as JSON, oldest first, and the view shows them newest first, so row
 * numbers and array indices run in opposite directions. Cell texts are language-neutral sources
 * rendered on demand, while the copied text and the notification read the global language; tests
 * that change that language set it back to Turkish at their end. Odd and incomplete records go
 * through the same calls to hold what stands in for missing or ill-typed values.
 */
#include "ui/death_log_view.h"
#include "ui/window_translator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTableWidget>
#include <boost/json.hpp>

#include "core/i18n/i18n.h"
#include "core/world/death_record.h"
#include "tests/test_support.h"
#include "ui/death_alert.h"

namespace orvex {
namespace {

namespace bj = boost::json;

// Builds a record whose killer name is derived from its type ("Dev" gives "K-Dev"), so a test can
// tell from the output which record it sees. The other fields keep the defaults of DeathRecord.
bj::value rec(const char* type) {
    DeathRecord r;
    r.killer_type = QString::fromUtf8(type);
    r.killer = QStringLiteral("K-%1").arg(QString::fromUtf8(type));
    return r.to_json();
}

class DeathLogViewTest : public ::testing::Test {
protected:
    QTableWidget table{0, 7};
    QLabel summary;
    // The view is given the addresses of the two widgets, so it is declared after them: members
    // are built in this order and destroyed in reverse.
    DeathLogView view{&table, &summary};
    void SetUp() override {
        set_language_code("tr");  // the view alone, in its source language
        DeathLogView::setup_table(&table);
    }
};

TEST_F(DeathLogViewTest, ColoursBoldAndCountsPerKillerKind) {
    view.render({});
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(kept_source(&summary).turkish(), "💀 Toplam Ölüm: 0   │   ⚔️ Oyuncu: 0   │   👾 Canavar: 0   │   👑 Unique: 0");

    // Six records in stored order; record i lands in row 5 - i, which is why the expected rows
    // below count down.
    const bj::array log{rec("Oyuncu"), rec("Unique"), rec("Dev"), rec("Canavar"), rec("Diğer"), rec("Bilinmiyor")};
    view.render(log);
    ASSERT_EQ(table.rowCount(), 6);
    // The kinds add up to 1 + 3 + 1 = 5 of 6, so one record counts in the total alone. "Dev" has
    // its own colour but no counter of its own.
    EXPECT_EQ(kept_source(&summary).turkish(), "💀 Toplam Ölüm: 6   │   ⚔️ Oyuncu: 1   │   👾 Canavar: 3   │   👑 Unique: 1");
    const struct {
        int row;
        const char* type;
        const char* colour;
        bool bold;
    } want[] = {
        {5, "Oyuncu", "#f87171", true},  {4, "Unique", "#facc15", true},  {3, "Dev", "#fb923c", false},
        {2, "Canavar", "#cbd5e1", false}, {1, "Diğer", "#cbd5e1", false}, {0, "Bilinmiyor", "#cbd5e1", false},
    };
    for (const auto& w : want) {
        EXPECT_EQ(table.item(w.row, 3)->text(), QString::fromUtf8(w.type));
        for (int c : {2, 3}) {
            // QColor::name() returns lower-case #rrggbb, so the expected colours must be written
            // in lower case too. Only the killer and its type, columns 2 and 3, are styled.
            EXPECT_EQ(table.item(w.row, c)->foreground().color().name(), w.colour) << w.type;
            EXPECT_EQ(table.item(w.row, c)->font().bold(), w.bold) << w.type;
        }
        // No brush at all, rather than a default colour, leaves these cells to the palette of the
        // table.
        for (int c : {0, 1, 4, 5, 6}) EXPECT_EQ(table.item(w.row, c)->foreground().style(), Qt::NoBrush) << w.type;
    }
    EXPECT_EQ(table.item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    EXPECT_EQ(table.item(0, 1)->textAlignment(), 0);
}

TEST_F(DeathLogViewTest, CellAndCopyTexts) {
    const bj::value full = bj::parse(R"({"ts": "2026-01-02 03:04:05", "char_name": "Kim", "char_level": 37,
        "killer": "Ork", "killer_type": "Canavar", "killer_level": 0, "dmg": 1234567, "skill": "Normal Saldırı",
        "zone": "hotan", "channel": "-", "x": 12.5, "z": -3.0})");
    using Cells = std::array<QString, 7>;
    // Takes the language as an argument and renders each cell in it, so these checks do not depend
    // on the global language that copy_text uses.
    const auto cells = [](const bj::value& record, const char* lang) {
        Cells out;
        const std::array<SourceText, 7> kept = DeathLogView::cell_texts(record);
        for (std::size_t c = 0; c < 7; ++c) out[c] = render(kept[c], QString::fromLatin1(lang));
        return out;
    };
    // A killer level of 0 means no level suffix, and a channel of "-" is left out of the cell.
    // Damage is grouped with commas in Turkish and in Spanish alike, so the grouping does not
    // follow the language.
    EXPECT_EQ(cells(full, "tr"), (Cells{"2026-01-02 03:04:05", "Kim (Lv. 37)", "Ork", "Canavar",
                                        "1,234,567 — Normal Saldırı", "hotan", "(12.5, -3.0)"}));
    // The client's own words in the record read in the reader's language;
    // names and places as stored, the pair one left-to-right value.
    EXPECT_EQ(cells(full, "es"), (Cells{"2026-01-02 03:04:05", "Kim (Nv. 37)", "Ork", "Monstruo",
                                        "1,234,567 — Ataque Normal", "hotan", "(12.5, -3.0)"}));
    // U+2066 and U+2069 open and close a left-to-right isolate; without them the comma and the
    // minus sign could be reordered inside right-to-left text.
    EXPECT_EQ(cells(full, "ar")[6], QString::fromUtf8("(\u2066" "12.5, -3.0\u2069)"));
    EXPECT_EQ(DeathLogView::copy_text(bj::array{full}),
              "[2026-01-02 03:04:05] Kim -> Öldüren: Ork (Canavar) | Hasar: 1234567 (Normal Saldırı) | hotan - (12.5, -3.0)");

    // A hand-edited record: defaults in the table, stored values in the copy.
    const bj::value odd = bj::parse(R"({"char_level": "abc", "killer_level": 2.9, "dmg": "x", "x": "far",
        "channel": "CH 2", "zone": "", "killer_type": 5})");
    // Each bad value falls back by itself and the record is still shown: the level "abc" is
    // dropped, 2.9 is cut to 2, the damage "x" becomes "-", the number 5 is printed as text, and
    // "far" and the absent z read as 0.0.
    EXPECT_EQ(cells(odd, "tr"), (Cells{"-", "-", "Bilinmeyen [Lv. 2]", "5", "-", "- (CH 2)", "(0.0, 0.0)"}));
    EXPECT_EQ(cells(odd, "en")[2], "Unknown [Lv. 2]");
    // A killer named like one of the client's words is a name.
    const bj::value named = bj::parse(R"({"killer": "Canavar", "killer_type": "Oyuncu"})");
    // The same word is handled by column: "Canavar" stays a name in the killer cell, while a type
    // such as "Oyuncu" is translated.
    EXPECT_EQ(cells(named, "en")[2], "Canavar");
    EXPECT_EQ(cells(named, "en")[3], "Player");
    // The word the client stores for a killer and a zone it did not know
    // is its own: read in the reader's language, in the table and the copy.
    const bj::value unknown = DeathRecord{}.to_json();
    EXPECT_EQ(cells(unknown, "en")[2], "Unknown");
    EXPECT_EQ(cells(unknown, "en")[3], "Unknown");
    EXPECT_EQ(cells(unknown, "en")[5], "Unknown");
    bj::value in_channel = unknown;
    in_channel.as_object()["channel"] = "CH 3";
    EXPECT_EQ(cells(in_channel, "es")[5], "Desconocido (CH 3)");
    set_language_code("en");
    EXPECT_TRUE(DeathLogView::copy_text(bj::array{unknown}).contains("-> Killer: Unknown (Unknown)"))
        << DeathLogView::copy_text(bj::array{unknown}).toStdString();
    EXPECT_TRUE(DeathLogView::copy_text(bj::array{unknown}).contains("| Unknown - ("))
        << DeathLogView::copy_text(bj::array{unknown}).toStdString();
    set_language_code("tr");
    // The copy keeps what the table replaces: "x" and "far" appear as stored, and the absent
    // killer is "?" here but "Bilinmeyen" in the table.
    EXPECT_EQ(DeathLogView::copy_text(bj::array{odd}),
              "[-] - -> Öldüren: ? (5) | Hasar: x (-) |  CH 2 (far, 0)");
    // The copy is newest first like the table: odd is last in the array, so its line comes first.
    EXPECT_EQ(DeathLogView::copy_text(bj::array{full, odd}).split('\n').first().left(4), "[-] ");
    EXPECT_EQ(DeathLogView::copy_text({}), "");
    // Copied in the language in force; the client's words in it too.
    set_language_code("en");
    EXPECT_EQ(DeathLogView::copy_text(bj::array{full}),
              "[2026-01-02 03:04:05] Kim -> Killer: Ork (Monster) | Damage: 1234567 (Normal Attack) | hotan - (12.5, -3.0)");
    set_language_code("tr");

    view.render(bj::array{odd, full});
    // Positions are asked for by table row, so row 0 is the last record of the array. The unusable
    // "far" reads as 0 here too, and a row past the end yields no position instead of a default
    // one.
    EXPECT_EQ(view.position_at(0), QPointF(12.5, -3.0));
    EXPECT_EQ(view.position_at(1), QPointF(0.0, 0.0));
    EXPECT_FALSE(view.position_at(2));
}

TEST_F(DeathLogViewTest, CopyAndClear) {
    orvex::test::ScopedUserDir dir;
    QStringList lines;
    const settings::LogSink log = [&](const QString& l) { lines << l; };
    // Seeded so that the next call can be shown to leave the clipboard alone: an empty log returns
    // false, copies nothing and reports nothing.
    QApplication::clipboard()->setText("before");
    EXPECT_FALSE(view.copy_to_clipboard({}, log));
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    EXPECT_TRUE(lines.isEmpty());

    settings::DeathLog death_log(log);
    death_log.record(rec("Oyuncu"));
    death_log.record(rec("Dev"));
    view.render(death_log.records());
    EXPECT_TRUE(view.copy_to_clipboard(death_log.records(), log));
    EXPECT_EQ(QApplication::clipboard()->text(), DeathLogView::copy_text(death_log.records()));
    // "Dev" was recorded last and therefore leads the copied text.
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("[] - -> Öldüren: K-Dev"));
    view.clear(death_log, log);
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_TRUE(kept_source(&summary).turkish().startsWith("💀 Toplam Ölüm: 0 "));
    // Clearing also rewrites the file, as an empty array, and does not remove it.
    EXPECT_EQ(orvex::test::read_all(dir.file("data/death_logs.json")), "[]\n");
    // A second clear of an already empty log still reports, hence the repeated line below. The log
    // shares this sink, so the exact list also shows that storing the two records reported
    // nothing.
    view.clear(death_log, log);
    EXPECT_EQ(lines, (QStringList{"[+] Ölüm kayıtları panoya kopyalandı!", "[*] Ölüm kayıtları temizlendi.",
                                  "[*] Ölüm kayıtları temizlendi."}));
}

TEST_F(DeathLogViewTest, AlertStepsWithoutATray) {
    QWidget window;
    QSystemTrayIcon* tray = nullptr;
    // The returned steps tell which signals were given, so the test needs no sound or balloon to
    // observe. The tray pointer goes in as null and is checked again afterwards.
    const auto steps = trigger_death_alert(&window, tray, test_death_record(""));
    EXPECT_FALSE(steps.system_sound);  // no system sound off Windows
    EXPECT_TRUE(steps.beeped);
    EXPECT_FALSE(steps.notified);  // offscreen: no tray
    EXPECT_EQ(tray, nullptr);
    EXPECT_EQ(steps.title, "💀 Karakter Öldü!");
    EXPECT_EQ(steps.message, "Öldüren: Test Saldırganı (Oyuncu)\nKonum: Hotan (CH 1)");
    const auto named = test_death_record("Kim");
    EXPECT_EQ(named.size(), 5u);
    EXPECT_EQ(named.at("char_name"), bj::value("Kim"));
    // Without a killer type the parentheses are left out, and a channel of "-" is dropped as in
    // the table.
    bj::object ch{{"zone", "hotan"}, {"channel", "-"}};
    // A zone's key reads as the zone's name.
    EXPECT_EQ(trigger_death_alert(&window, tray, ch).message, "Öldüren: Bilinmeyen\nKonum: Hotan");
}

// The notification reads in the language in force; the record's names as
// given, our words for what it lacks.
TEST_F(DeathLogViewTest, TheAlertReadsInTheCurrentLanguage) {
    QWidget window;
    QSystemTrayIcon* tray = nullptr;
    struct Case {
        const char* lang;
        // An absent name and a stored "-" differ: the first gives the word for "character" in the
        // title, the second is shown as it stands. A type that is not one of the client's words,
        // such as "monster", passes through unchanged.
        bj::object rec;
        const char* title;
        const char* message;
    } const cases[] = {
        {"en", bj::object{{"char_name", "Aktif"}, {"killer", "Tiger Girl"}, {"killer_type", "monster"}, {"zone", "Hotan"},
                          {"channel", "CH 2"}},
         "💀 Aktif Died!", "Killer: Tiger Girl (monster)\nPosition: Hotan (CH 2)"},
        {"es", bj::object{{"zone", "hotan"}}, "💀 ¡Personaje ha muerto!", "Asesino: Desconocido\nPosición: Hotan"},
        // A record of a death nobody saw the killer of, as the client
        // writes it: its words are the client's.
        {"en", DeathRecord{}.to_json(), "💀 - Died!", "Killer: Unknown (Unknown)\nPosition: Unknown"},
        {"en", bj::object{{"killer", "Bilinmeyen"}, {"killer_type", "Oyuncu"}, {"zone", "Bilinmeyen"}, {"channel", "CH 2"}},
         "💀 Character Died!", "Killer: Unknown (Player)\nPosition: Unknown (CH 2)"},
    };
    for (const Case& c : cases) {
        set_language_code(QString::fromLatin1(c.lang));
        const DeathAlertSteps steps = trigger_death_alert(&window, tray, c.rec);
        // Converting to std::string makes this a comparison of UTF-8 content with the literal.
        EXPECT_EQ(steps.title.toStdString(), c.title) << c.lang;
        EXPECT_EQ(steps.message.toStdString(), c.message) << c.lang;
    }
    // The language is global state, so it is put back for whatever runs next in this process.
    set_language_code("tr");
}

}  // namespace
}  // namespace orvex
