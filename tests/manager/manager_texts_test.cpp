#include "manager/manager_texts.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "manager/card_values.h"
#include "tests/drawn_text.h"
#include "tests/test_support.h"
#include "ui/widgets/window_direction.h"

namespace orvex {
namespace {

TEST(ManagerTexts, EveryLanguageHoldsTheSameKeysPlaceholdersAndSigns) {
    const ManagerTexts& t = MSTR();
    // The 55 keys of the table, the list's count and the card's unresponsive
    // line, and the four texts of failures the window tells; then the status
    // lines of the window, the store and the supervisor (18), the
    // statistics labels (8) and the statistics dialog's OK; the refusal of
    // a start on an account in use, the dialog's note on a shared account
    // and the failed update check with its seven reasons; the five reasons
    // the profile store gives for a file it cannot read or write; the box
    // of a failed start, the store's set-aside line and its failed copy;
    // the supervisor's reason for a process that would not start; the
    // statistics dialog's level and money rows with their words (2); the
    // line of a bot refused its profile, its card's state and the profile
    // dialog's warning; the statistics reset's question; the folder's lock
    // taken by another manager, and back (2); the data folder's files
    // written back, a file written back, a write-back that failed and the
    // reason of a language not stored (4).
    ASSERT_EQ(t.keys.size(), 121u);
    const QString signs[] = {QStringLiteral("▶"), QStringLiteral("⏹"), QStringLiteral("🚀"), QStringLiteral("🔄"),
                             QStringLiteral("✏️"), QStringLiteral("👁"), QStringLiteral("🗑️")};
    const auto& tr = t.tables.at(QStringLiteral("tr"));
    for (const char* code : MANAGER_LANGS) {
        const auto& table = t.tables.at(QString::fromLatin1(code));
        ASSERT_EQ(table.size(), t.keys.size()) << code;
        for (const QString& key : t.keys) {
            ASSERT_TRUE(table.count(key)) << code << " " << key.toStdString();
            const QString& text = table.at(key);
            EXPECT_FALSE(text.isEmpty()) << code << " " << key.toStdString();
            EXPECT_EQ(placeholders_of(text), placeholders_of(tr.at(key))) << code << " " << key.toStdString();
            for (const QString& sign : signs)
                EXPECT_EQ(text.startsWith(sign), tr.at(key).startsWith(sign)) << code << " " << key.toStdString();
        }
        EXPECT_EQ(table.at(QStringLiteral("win_title")), QStringLiteral("ORVEX Manager"));
    }
    for (const char* key : {"slots", "not_responding", "save_failed", "status_internal_error", "status_lang_failed",
                            "already_running"})
        EXPECT_TRUE(tr.count(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(tr.count(QStringLiteral("f_group")));
}

TEST(ManagerTexts, LookupFallsBackToTurkishThenToTheKey) {
    EXPECT_EQ(manager_text(QStringLiteral("vi"), QStringLiteral("ctx_edit")), QStringLiteral("✏️ Sửa"));
    for (const char* code : {"de", "EN", ""})
        EXPECT_EQ(manager_text(QString::fromLatin1(code), QStringLiteral("ctx_edit")), QStringLiteral("✏️ Düzenle"));
    EXPECT_EQ(manager_text(QStringLiteral("en"), QStringLiteral("no_such_key")), QStringLiteral("no_such_key"));
    EXPECT_EQ(manager_text(QStringLiteral("en"), QStringLiteral("confirm_exit")),
              QStringLiteral("{n} bot(s) are running. Stop all and exit Manager?"));
    EXPECT_EQ(manager_lang(QStringLiteral("EN")), QStringLiteral("tr"));
    EXPECT_EQ(manager_lang(QStringLiteral("es")), QStringLiteral("es"));
}

TEST(ManagerTexts, PlaceholdersAreFilledByNameAndOnce) {
    EXPECT_EQ(fill_placeholders(QStringLiteral("EXP: {e}% · Kills: {k}"), {{"e", "45.5"}, {"k", "12"}}),
              QStringLiteral("EXP: 45.5% · Kills: 12"));
    // A value that looks like a placeholder stays as it is.
    EXPECT_EQ(fill_placeholders(QStringLiteral("'{name}' {v}"), {{"name", "{v}"}, {"v", "x"}}),
              QStringLiteral("'{v}' x"));
    // An unknown name and a lone brace stay.
    EXPECT_EQ(fill_placeholders(QStringLiteral("{z} {n"), {{"n", "3"}}), QStringLiteral("{z} {n"));
    EXPECT_EQ(cut_shown(QString(250, QLatin1Char('a'))).size(), 200);
}

TEST(ManagerTexts, ALineHoldsTheProgramsOwnTextInItsLanguage) {
    // An error's own text inside a status line: the template through the
    // program's tables in the line's language, its outside words as given.
    const SourceText own(QStringLiteral("Veri klasörü oluşturulamadı: {1}"), {plain(QStringLiteral("/x/{e}\nd"))});
    const ManagerLine line = ManagerLine(QStringLiteral("st_start_failed"), {{"name", "Ali"}}).with("e", ManagerLine::of(own));
    EXPECT_EQ(line.turkish(), QStringLiteral("! Başlatma hatası (Ali): Veri klasörü oluşturulamadı: /x/{e} d"));
    EXPECT_EQ(line.text(QStringLiteral("en")), QStringLiteral("! Start failed (Ali): Could not create the data folder: /x/{e} d"));
    EXPECT_EQ(line.text(QStringLiteral("es")),
              QStringLiteral("! Error al iniciar (Ali): No se pudo crear la carpeta de datos: /x/{e} d"));
    // Outside words alone show as given in every language.
    EXPECT_EQ(ManagerLine::of(as_given(QStringLiteral("disk on fire"))).text(QStringLiteral("vi")),
              QStringLiteral("disk on fire"));
    EXPECT_EQ(ManagerLine::of(as_given(QString(250, QLatin1Char('a')))).text(QStringLiteral("en")).size(), SHOWN_TEXT_MAX);

    EXPECT_TRUE(ManagerLine::of(SourceText()).is_empty());
    EXPECT_FALSE(ManagerLine::of(own).is_empty());
    EXPECT_EQ(ManagerLine::of(own), ManagerLine::of(own));
    EXPECT_NE(ManagerLine::of(own), ManagerLine::of(as_given(own.turkish())));
}

// Written right to left, each value of a line keeps its own order: a path
// or a process id is one left-to-right isolate inside the Arabic text
// (bare, "/work/data" read "work/data/"); other languages show it bare,
// and a value's own direction marks never pass.
TEST(ManagerTexts, ALineWrittenRightToLeftKeepsEachValueInItsOrder) {
    const QChar lri(0x2066), pdi(0x2069);
    const ManagerLine line(QStringLiteral("st_data_folder_written_back"), {{"dir", QStringLiteral("/work/da\u202Eta")}});
    const QString ar = line.text(QStringLiteral("ar"));
    EXPECT_TRUE(ar.contains(lri + QStringLiteral("/work/da ta") + pdi)) << ar.toStdString();
    EXPECT_EQ(ar.count(lri), 1);
    for (const char* lang : {"tr", "en", "vi", "es"}) {
        const QString shown = line.text(QString::fromLatin1(lang));
        EXPECT_TRUE(shown.contains(QStringLiteral("/work/da ta"))) << lang;
        EXPECT_FALSE(shown.contains(lri) || shown.contains(QChar(0x202E))) << lang;
    }
    // A nested line's values are isolated once, in the nested line.
    const ManagerLine failed = ManagerLine(QStringLiteral("st_write_back_failed"), {{"files", "/a.dat"}, {"n", "4"}})
                                   .with("e", ManagerLine(QStringLiteral("why_no_folder"), {{"dir", "/b"}}));
    const QString shown = failed.text(QStringLiteral("ar"));
    EXPECT_EQ(shown.count(lri), 3) << shown.toStdString();
    EXPECT_TRUE(shown.contains(lri + QStringLiteral("/b") + pdi));
}

// Right to left every line of the manager reads each figure with its word
// and its figures in the reader's order, as the bot's lines do: the start
// line's "(PID 7503)", never "(7503 PID)"; the statistics' "12 SP"; the
// kills and deaths under their words of "القتلى / الوفيات", the kills right.
TEST(ManagerTexts, RightToLeftEachFigureReadsWithItsWordInTheReadersOrder) {
    const auto stat = [](const char* key, const char* record, const QString& lang) {
        const ProfileNames names{QStringLiteral("Demo 1"), QStringLiteral("demo1"), QStringLiteral("Ayla")};
        for (const auto& [k, v] : stats_rows(names, boost::json::parse(record).as_object(), lang))
            if (k == QLatin1String(key)) return v;
        return QString();
    };
    const ManagerLine started(QStringLiteral("st_started"), {{"name", "Demo 1"}, {"pid", "7503"}});
    const char* const record = R"({"kills": 0, "deaths": 3, "gold": 1200, "silk": 5, "sp": 12})";
    const struct {
        const char* where;
        QString shown;
        std::vector<QString> units;
        QString drawn;
    } cases[] = {
        {"the start line", started.text(QStringLiteral("ar")), {QStringLiteral("PID 7503")}, {}},
        {"the statistics' money", stat("stat_money", record, QStringLiteral("ar")), {QStringLiteral("12 SP")}, {}},
        {"the statistics' kills and deaths", stat("stat_kills", record, QStringLiteral("ar")), {}, QStringLiteral("3 / 0")},
    };
    // Each drawn as the dialog's label lays it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        test::expect_read_right_to_left(c.shown, c.units, c.drawn, label_text_direction(c.shown, Qt::RightToLeft));
    }
    // Left to right as written, no mark added.
    EXPECT_EQ(started.text(QStringLiteral("en")), QStringLiteral("▶ Demo 1 started (PID 7503)."));
    EXPECT_EQ(stat("stat_kills", record, QStringLiteral("en")), QStringLiteral("0  /  3"));
    EXPECT_EQ(stat("stat_money", record, QStringLiteral("es")), QStringLiteral("1,200 Oro  •  5 Seda  •  12 SP"));
}

}  // namespace
}  // namespace orvex
