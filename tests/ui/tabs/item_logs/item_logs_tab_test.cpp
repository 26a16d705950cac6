/*
 * Drives the item drop page offscreen and compares the texts, cells, colours and alerts it
 * produces with fixed expectations. LogsFixture builds the page on a clock the tests set by hand
 * and a recorder in place of real alerts, so rates over hours need no waiting. Kills, drops and
 * statistics records go in through the page's own methods; where time matters, a test moves the
 * clock and then calls update_tick before it reads the labels. The rate arithmetic and the seal
 * rule are also checked without a page, through RunCounters and a static call. Expected texts are
 * Turkish unless a test switches the language.
 */
#include "ui/tabs/item_logs/item_logs_tab.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <boost/json.hpp>
#include <memory>
#include <vector>

#include "tests/test_support.h"
#include "tests/ui/tabs/skills/skills_tab_fixture.h"
#include "tests/ui/tabs/kept_text_check.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/window_translator.h"
#include "ui/tabs/item_logs/run_counters.h"
#include "ui/tabs/item_logs/seal_rule.h"

namespace orvex {
namespace {

namespace bj = boost::json;

// A page on a fake clock whose alerts are recorded, not raised.
struct LogsFixture {
    // Members are constructed in this order, so the Turkish setting is in place before the page is
    // built.
    test::TurkishTexts turkish_texts;
    double clock = 5000.0;
    std::vector<DesktopAlert> alerts;
    std::vector<QWidget*> alert_windows;
    QWidget window;
    // Declared last so that it is destroyed first: the page's hooks point at the clock, the alert
    // lists and the window above, which must outlive it.
    std::unique_ptr<ItemLogsTab> tab;

    LogsFixture() {
        ItemLogsTab::Hooks h;
        h.window = &window;
        // Reads the field through the captured fixture on each call, so a test moves the page's
        // time just by adding to clock.
        h.now = [this] { return clock; };
        // Keeps the alert and the window it was raised for at the same index of two lists, and
        // returns empty steps; the tray argument is ignored here.
        h.raise_alert = [this](const DesktopAlert& a, QSystemTrayIcon*, QWidget* w) {
            alerts.push_back(a);
            alert_windows.push_back(w);
            return DesktopAlertSteps{};
        };
        // The hooks go in at construction because the run's start is taken from the clock: built
        // at 5000, the page must show two hours once the clock reaches 12200.
        tab = std::make_unique<ItemLogsTab>(nullptr, std::move(h));
    }
    QString cell(int row, int col) const {
        const QTableWidgetItem* it = tab->table_drops->item(row, col);
        // A missing cell gives a marker text, so a check for an empty cell fails if the page made
        // no item at all.
        return it ? it->text() : QString("<none>");
    }
    bool row_is_gold(int row) const {
        // A row counts as gold only if all five cells are bold and in the seal colour; a missing
        // cell or a single plain one makes it false.
        for (int c = 0; c < 5; ++c) {
            const QTableWidgetItem* it = tab->table_drops->item(row, c);
            if (!it || !it->font().bold() || it->foreground().color() != QColor("#FACC15")) return false;
        }
        return true;
    }
};

TEST(ItemLogsTab, StartsWithItsInitialTextsAndAnEmptyTable) {
    LogsFixture f;
    // A run that has just started already shows one second, because elapsed time has a floor of
    // one.
    EXPECT_EQ(f.tab->lbl_runtime->text(), "Çalışma Süresi: <b>00:01</b>");
    EXPECT_EQ(f.tab->lbl_exp_h->text(), "EXP / Saat: <b style='color:#38BDF8;'>0/sa</b>");
    EXPECT_EQ(f.tab->lbl_gold_h->text(), "Gold / Saat: <b style='color:#F59E0B;'>0/sa</b>");
    EXPECT_EQ(f.tab->lbl_kills_h->text(), "Kesilen Canavar: <b style='color:#22C55E;'>0 (0/sa)</b>");
    EXPECT_TRUE(f.tab->chk_sos_notify->isChecked());
    EXPECT_EQ(f.tab->table_drops->rowCount(), 0);
    EXPECT_EQ(f.tab->table_drops->columnCount(), 5);
    EXPECT_EQ(f.tab->table_drops->horizontalHeaderItem(4)->text(), "Durum / Toplayan");
    EXPECT_EQ(f.tab->total_kills(), 0);
}

TEST(ItemLogsTab, TheCountersFollowTheClockAndTheTotals) {
    struct Case {
        const char* what;
        // Seconds since the run's start. The text fields below hold only the changing part of each
        // label; the loop adds the caption and colour around it.
        double elapsed;
        qint64 kills, exp, gold;
        const char* runtime;
        const char* exp_h;
        const char* gold_h;
        const char* kills_h;
    };
    // Rates are total * 3600 / elapsed, cut down and not rounded. One kill after 0.2 s counts as
    // one in a full second, so 3,600 per hour. After 360,061.7 s, 999 experience gives 9.99 and
    // shows 9, and the runtime runs on to 100 hours instead of starting a day. A clock 50 s behind
    // the start gets the same one-second floor, so no negative time or rate appears.
    const Case cases[] = {
        {"first second floored to one", 0.2, 1, 0, 0, "00:01", "0/sa", "0/sa", "1 (3,600/sa)"},
        {"two kills in two hours", 7200.0, 2, 0, 0, "2:00:00", "0/sa", "0/sa", "2 (1/sa)"},
        {"grouped rates", 3600.0, 1500, 1234567, 9999, "1:00:00", "1,234,567/sa", "9,999/sa", "1,500 (1,500/sa)"},
        {"no day part", 100 * 3600.0 + 61.7, 0, 999, 1000, "100:01:01", "9/sa", "9/sa", "0 (0/sa)"},
        {"clock behind the start", -50.0, 0, 0, 0, "00:01", "0/sa", "0/sa", "0 (0/sa)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A start other than zero shows that elapsed time is the difference from the start and not
        // the clock's raw value.
        item_logs::RunCounters run(100.0);
        run.total_kills = c.kills;
        run.total_exp_gained = c.exp;
        run.total_gold_gained = c.gold;
        const auto t = run.texts(100.0 + c.elapsed);
        // Takes the Turkish source text directly, so these cases do not depend on the language
        // currently set.
        EXPECT_EQ(t.runtime.turkish(), QString("Çalışma Süresi: <b>") + c.runtime + "</b>");
        EXPECT_EQ(t.exp_h.turkish(), QString("EXP / Saat: <b style='color:#38BDF8;'>") + c.exp_h + "</b>");
        EXPECT_EQ(t.gold_h.turkish(), QString("Gold / Saat: <b style='color:#F59E0B;'>") + c.gold_h + "</b>");
        EXPECT_EQ(t.kills_h.turkish(), QString("Kesilen Canavar: <b style='color:#22C55E;'>") + c.kills_h + "</b>");
    }
    // The rates are per hour in every language, never "/s".
    item_logs::RunCounters run(0.0);
    run.total_kills = 7;
    run.total_gold_gained = 12000;
    const auto t = run.texts(3600.0);
    struct Lang {
        const char* code;
        const char* kills;
    } langs[] = {{"en", "Monsters Killed: <b style='color:#22C55E;'>7 (7/h)</b>"},
                 {"es", "Monstruos Abatidos: <b style='color:#22C55E;'>7 (7/h)</b>"},
                 {"ar", "الوحوش المقتولة: <b style='color:#22C55E;'>\u20667\u2069 (\u20667\u2069/س)</b>"}};
    // Renders by explicit language code, without switching the program's language. The Arabic text
    // wraps each number in the Unicode isolate marks U+2066 and U+2069, which keep it left to
    // right inside right-to-left text.
    for (const Lang& l : langs) EXPECT_EQ(render(t.kills_h, l.code), QString::fromUtf8(l.kills)) << l.code;
}

TEST(ItemLogsTab, TickAndResetOnThePagesClock) {
    LogsFixture f;
    f.tab->set_total_kills(f.tab->total_kills() + 1);
    // No time has passed since construction, so the one kill is divided by the one-second floor
    // and reads 3,600 per hour.
    f.tab->update_tick();
    EXPECT_EQ(f.tab->lbl_runtime->text(), "Çalışma Süresi: <b>00:01</b>");
    EXPECT_EQ(f.tab->lbl_kills_h->text(), "Kesilen Canavar: <b style='color:#22C55E;'>1 (3,600/sa)</b>");
    f.tab->add_drop("Blade", "Silah", "Normal", "Karakter");
    f.clock += 7200;
    f.tab->update_tick();
    EXPECT_EQ(f.tab->lbl_runtime->text(), "Çalışma Süresi: <b>2:00:00</b>");
    // The reset takes the current clock as the new start and rewrites the labels itself: no tick
    // follows, yet the runtime is back at 00:01.
    f.tab->btn_reset->click();
    EXPECT_EQ(f.tab->table_drops->rowCount(), 0);
    EXPECT_EQ(f.tab->total_kills(), 0);
    EXPECT_EQ(f.tab->lbl_runtime->text(), "Çalışma Süresi: <b>00:01</b>");
    EXPECT_EQ(f.tab->lbl_kills_h->text(), "Kesilen Canavar: <b style='color:#22C55E;'>0 (0/sa)</b>");
}

TEST(ItemLogsTab, NewestRowFirstAndTheTableKeepsFiveHundred) {
    LogsFixture f;
    // One drop over the limit: the new row goes in at the top and the oldest, Item 1, falls off
    // the bottom, which leaves Item 2 in row 499.
    for (int i = 1; i <= 501; ++i) f.tab->add_drop(QString("Item %1").arg(i), "Tür", "Normal", "Karakter");
    EXPECT_EQ(f.tab->table_drops->rowCount(), 500);
    EXPECT_EQ(f.cell(0, 1), "Item 501");
    EXPECT_EQ(f.cell(499, 1), "Item 2");
    EXPECT_EQ(f.cell(0, 2), "Tür");
    EXPECT_EQ(f.cell(0, 4), "Karakter");
    EXPECT_EQ(f.cell(0, 0).size(), 8);  // HH:MM:SS
    EXPECT_FALSE(f.row_is_gold(0));
    // Outside text stays plain, empty texts included.
    f.tab->add_drop("<b>x</b>", "", "", "");
    EXPECT_EQ(f.cell(0, 1), "<b>x</b>");
    EXPECT_EQ(f.cell(0, 3), "");
    EXPECT_TRUE(f.alerts.empty());
}

TEST(ItemLogsTab, SealTestOverRarityAndName) {
    struct Case {
        const char* rarity;
        const char* name;
        bool seal;
    };
    // A match in either the rarity or the name is enough, and case is ignored. The name Gold Ring
    // shows that gold alone does not count, while Gold Seal Sword does.
    const Case cases[] = {
        {"Seal of Star (SOS)", "Blade", true},
        {"Seal of Moon (SOM)", "", true},
        {"Seal of Sun (SUN)", "", true},
        {"seal of sun", "", true},
        {"Normal", "Silver Spear", true},
        {"Normal", "bronze ring", true},
        {"Normal", "Gold Seal Sword", true},
        {"Normal", "Sunset Bow", true},  // no word boundaries
        {"Simya", "Elixir", false},
        {"Normal", "Gold Ring", false},
        {"", "", false},
        {"Normal", "Blade", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rarity) + " / " + c.name);
        EXPECT_EQ(ItemLogsTab::_is_seal_rarity(c.rarity, c.name), c.seal);
    }
}

TEST(ItemLogsTab, ASealDropIsGoldAndAlertsWhileTheBoxIsTicked) {
    LogsFixture f;
    f.tab->add_drop("Star Blade", "Silah (8 DG)", "Seal of Star (SOS)", "Yere Düştü");
    // The rarity is Normal, so this row turns gold and alerts on its name alone.
    f.tab->add_drop("Silver Spear", "Mızrak", "Normal", "Karakter");
    ASSERT_EQ(f.alerts.size(), 2u);
    EXPECT_TRUE(f.row_is_gold(0));
    EXPECT_TRUE(f.row_is_gold(1));
    EXPECT_EQ(f.alerts[0].title, "✨ Seal of Star (SOS) Eşya Düştü!");
    EXPECT_EQ(f.alerts[0].message, "Star Blade (Silah (8 DG))\nDurum: Yere Düştü");
    EXPECT_EQ(f.alerts[0].sound, AlertSoundKind::asterisk);
    EXPECT_EQ(f.alert_windows[0], &f.window);
    // Offscreen there is no tray: no icon is made and the alert goes on.
    EXPECT_EQ(f.tab->_ensure_tray_icon(), nullptr);

    // The box silences only the alert; the row colour still follows the seal rule.
    f.tab->chk_sos_notify->setChecked(false);
    f.tab->add_drop("Moon Blade", "Silah", "Seal of Moon (SOM)", "Yere Düştü");
    EXPECT_TRUE(f.row_is_gold(0));
    EXPECT_EQ(f.alerts.size(), 2u);
    // The test button ignores the box and adds no row.
    f.tab->btn_test_notify->click();
    // The Moon Blade drop raised nothing, so the button's alert is the third and sits at index 2.
    ASSERT_EQ(f.alerts.size(), 3u);
    EXPECT_EQ(f.alerts[2].title, "✨ Seal of Star (SOS) Eşya Düştü!");
    EXPECT_EQ(f.alerts[2].message, "Test Seal of Star Blade (Silah (8 DG))\nDurum: Test Bildirimi");
    EXPECT_EQ(f.tab->table_drops->rowCount(), 3);
}

TEST(ItemLogsTab, SettingsRecordReadsOnlyARecordWithTheKey) {
    LogsFixture f;
    EXPECT_EQ(bj::value(f.tab->get_settings()), bj::parse(R"({"sos_notify":true})"));
    // A value that is not an object, or an object without the key, leaves the box as it was.
    f.tab->apply_settings(bj::parse("[1]"));
    f.tab->apply_settings(bj::parse(R"({"other":0})"));
    EXPECT_TRUE(f.tab->chk_sos_notify->isChecked());
    // The value need not be a boolean: the number 0 unticks the box, and the non-empty string
    // below ticks it again.
    f.tab->apply_settings(bj::parse(R"({"sos_notify":0})"));
    EXPECT_FALSE(f.tab->chk_sos_notify->isChecked());
    f.tab->apply_settings(bj::parse(R"({"sos_notify":"x"})"));
    EXPECT_TRUE(f.tab->chk_sos_notify->isChecked());
}

// Builds a record with only the fields the counters need; the rest keep their defaults. req is the
// experience the whole level takes, not what is still missing.
CharacterStats stats(const char* name, int level, qint64 exp, qint64 req, qint64 gold) {
    CharacterStats s;
    s.name = name;
    s.level = level;
    s.exp = exp;
    s.exp_to_next = req;
    s.gold = gold;
    return s;
}

// The run's experience and gold come from the statistics: rises count,
// falls do not, and the first record of a run or character is a baseline.
TEST(ItemLogsTab, ExperienceAndGoldFollowTheStatistics) {
    LogsFixture f;
    f.tab->update_stats(stats("Ayla", 10, 500, 1000, 2000));  // baseline
    EXPECT_EQ(f.tab->counters().total_exp_gained, 0);
    f.tab->update_stats(stats("Ayla", 10, 700, 1000, 2300));
    // The gain is the difference from the previous record: 700 - 500 experience and 2300 - 2000
    // gold.
    EXPECT_EQ(f.tab->counters().total_exp_gained, 200);
    EXPECT_EQ(f.tab->counters().total_gold_gained, 300);
    // Level-up: the rest of level 10 (300) and level 11's 50.
    f.tab->update_stats(stats("Ayla", 11, 50, 1500, 2300));
    // The 200 from before, plus 1000 - 700 to finish level 10, plus 50 into level 11.
    EXPECT_EQ(f.tab->counters().total_exp_gained, 550);
    // Spending and a death's penalty add nothing.
    f.tab->update_stats(stats("Ayla", 11, 20, 1500, 100));
    EXPECT_EQ(f.tab->counters().total_exp_gained, 550);
    EXPECT_EQ(f.tab->counters().total_gold_gained, 300);
    // Gains count from the lowered values of the last record, not from the earlier peak: 40 - 20
    // adds 20 experience and 150 - 100 adds 50 gold.
    f.tab->update_stats(stats("Ayla", 11, 40, 1500, 150));
    EXPECT_EQ(f.tab->counters().total_exp_gained, 570);
    EXPECT_EQ(f.tab->counters().total_gold_gained, 350);
    // Another character only sets a new baseline.
    f.tab->update_stats(stats("Bora", 30, 9000, 20000, 90000));
    // The totals of the run are kept when the character changes; only the comparison point moves.
    EXPECT_EQ(f.tab->counters().total_exp_gained, 570);
    // Exactly one hour, so each rate equals its total.
    f.clock += 3600;
    f.tab->update_tick();
    EXPECT_EQ(f.tab->lbl_exp_h->text(), "EXP / Saat: <b style='color:#38BDF8;'>570/sa</b>");
    EXPECT_EQ(f.tab->lbl_gold_h->text(), "Gold / Saat: <b style='color:#F59E0B;'>350/sa</b>");
    // After a reset the next record is a baseline again.
    f.tab->_reset_stats();
    // Had the reset kept the old baseline of 9000, this record would count 500.
    f.tab->update_stats(stats("Bora", 30, 9500, 20000, 90000));
    EXPECT_EQ(f.tab->counters().total_exp_gained, 0);
}

TEST(ItemLogsTab, EveryFixedTextIsTranslated) {
    LogsFixture f;
    // Checks the page as built, before any drop or count; the next test repeats it on a filled
    // page.
    EXPECT_EQ(test::untranslated_sources(f.tab.get()), QStringList{});
}

// After kills, drops and ticks every counter and cell follows a language
// switch; the server's names stay as given.
TEST(ItemLogsTab, CountersAndDropsFollowALanguageSwitch) {
    LogsFixture f;
    f.tab->update_stats(stats("Ayla", 10, 500, 1000, 2000));
    f.tab->update_stats(stats("Ayla", 10, 900, 1000, 2600));
    f.tab->set_total_kills(3);
    // The name holds a Turkish word and must still stay as it is, while the type and the status
    // are the page's own words and get translated.
    f.tab->add_drop("Aktif Blade", "Yere Düşen", as_given("Seal of Star (SOS)"), "Karakter");
    // An hour and a half: the 600 gold gained (2600 - 2000) becomes 400 per hour.
    f.clock += 5400;
    f.tab->update_tick();
    EXPECT_EQ(test::untranslated_sources(f.tab.get()), QStringList{});
    EXPECT_EQ(test::texts_after_switches(f.tab.get(), {"en", "es", "en"}), QStringList{});
    set_language_code("en");
    apply_language(f.tab.get(), "en");
    EXPECT_EQ(f.tab->lbl_gold_h->text(), "Gold / Hour: <b style='color:#F59E0B;'>400/h</b>");
    EXPECT_EQ(f.cell(0, 1), "Aktif Blade");
    EXPECT_EQ(f.cell(0, 2), "Ground Drop");
    EXPECT_EQ(f.cell(0, 4), "Character");
}

// A drop as the client reports it: our words (an unnamed item, the rarity
// "Simya", the status) follow the language; the data's type word and the
// seal tier's name show as given.
TEST(ItemLogsTab, ReportedDropsRenderTheirOwnWords) {
    LogsFixture f;
    // An empty name is shown as the page's own word for an item. The type is a template whose two
    // arguments are marked plain, so Silah stays untranslated even in English.
    f.tab->add_drop(QString(), SourceText(QStringLiteral("{1} ({2} DG)"), {plain("Silah"), plain("8")}),
                    SourceText(QStringLiteral("Simya")), SourceText(QStringLiteral("Yere Düştü")));
    // This drop goes in on top, so the unnamed one above is read from row 1 below.
    f.tab->add_drop("Moon Blade", as_given("Aktif"), as_given("Seal of Moon (SOM)"), SourceText(QStringLiteral("Karakter")));
    EXPECT_EQ(test::texts_after_switches(f.tab.get(), {"en", "ar", "es"}), QStringList{});
    set_language_code("en");
    apply_language(f.tab.get(), "en");
    EXPECT_EQ(f.cell(1, 1), "Item");
    EXPECT_EQ(f.cell(1, 2), "Silah (8 DG)");
    EXPECT_EQ(f.cell(1, 3), "Alchemy");
    EXPECT_EQ(f.cell(1, 4), "Dropped on the Ground");
    EXPECT_EQ(f.cell(0, 2), "Aktif");
    EXPECT_EQ(f.cell(0, 3), "Seal of Moon (SOM)");
    // The gold marking must survive the language switches, which rewrite the cell texts.
    EXPECT_TRUE(f.row_is_gold(0));
    EXPECT_FALSE(f.row_is_gold(1));
}

}  // namespace
}  // namespace orvex
