// The rankings page offscreen with its requests recorded: the fresh page,
// the buttons and what they ask for, answers filed and drawn, the waiting
// state, the own row and guild, medals, the search, the headers and the
// colours of both looks.

#include "ui/tabs/rankings/rankings_tab.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <boost/json.hpp>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/row_cap.h"
#include "core/theme/theme_colors.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/kept_text_check.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/window_translator.h"

namespace orvex {
namespace {

namespace bj = boost::json;

struct RankingsFixture {
    bool running = true;
    QStringList asked;
    VavUvoWsClient ws;
    std::unique_ptr<RankingsTab> tab;

    RankingsFixture() {
        set_language_code("tr");
        _set_current_theme(false);
        RankingsTab::Hooks h;
        h.running = [this] { return running; };
        h.request_rankings = [this](const QString& t, const QString& j) { asked << t + (j.isEmpty() ? "" : "/" + j); };
        tab = std::make_unique<RankingsTab>(&ws, std::move(h));
        ws.stats.name = QStringLiteral("Ayla");
    }
    ~RankingsFixture() { _set_current_theme(false); }
    void answer(const char* json) { tab->update_rankings(bj::parse(json).as_object()); }
    QString cell(int r, int c) const {
        const QTableWidgetItem* it = tab->table->item(r, c);
        return it ? it->text() : QStringLiteral("<none>");
    }
    QStringList column(int c) const {
        QStringList out;
        for (int r = 0; r < tab->table->rowCount(); ++r) out << cell(r, c);
        return out;
    }
    QStringList headers() const {
        QStringList out;
        for (int c = 0; c < 4; ++c) out << tab->table->horizontalHeaderItem(c)->text();
        return out;
    }
};

constexpr const char* PLAYERS = R"({"type": "player", "updatedAt": 1700000000000, "self": {"rank": 2, "level": 42},
    "rows": [{"rank": 1, "name": "Cem", "level": 60, "race": "Chinese", "guildName": "Ejderha"},
             {"rank": 2, "name": " ayla ", "level": 42, "points": 900},
             {"rank": 3, "name": "Bora", "level": 30},
             "not a row",
             {"name": "Boran", "level": 20, "wins": 12}]})";

TEST(RankingsTab, AFreshPageShowsThePlayerBoardWaitingAndAsksForNothing) {
    RankingsFixture f;
    EXPECT_EQ(f.tab->_current_key(), "player");
    EXPECT_TRUE(f.tab->_main_btns["player"]->isChecked());
    EXPECT_TRUE(f.tab->_job_btns["thief"]->isChecked());
    EXPECT_TRUE(f.tab->job_bar_frame->isHidden());
    EXPECT_EQ(f.tab->lbl_self_rank->text(), "⭐ Senin Sıran: —");
    EXPECT_EQ(f.tab->lbl_updated->text(), "Son güncelleme: —");
    EXPECT_TRUE(f.tab->lbl_empty->isHidden());
    EXPECT_EQ(f.tab->table->rowCount(), 0);
    EXPECT_EQ(f.headers(), (QStringList{"Sıra", "Karakter / Lonca", "Detay", "Puan"}));
    EXPECT_TRUE(f.asked.isEmpty());
    QStringList labels;
    for (const auto& t : rankings::MAIN_TABS) labels << f.tab->_main_btns[t.key]->text();
    EXPECT_EQ(labels, (QStringList{"👤 Player", "👑 Unique", "⚔️ Job", "🏰 Guild", "💰 Rich", "🏟️ Arena"}));
    EXPECT_EQ(f.tab->_job_btns["hunter"]->text(), QString::fromUtf8("🛡\uFE0F Hunter"));
    // The waiting state once drawn.
    f.tab->_render_current();
    EXPECT_EQ(f.tab->lbl_self_rank->text(), "⭐ Senin Sıran: —");
    EXPECT_EQ(f.tab->lbl_updated->text(), "Son güncelleme: Yenile'ye tıklayın");
    EXPECT_FALSE(f.tab->lbl_empty->isHidden());
    EXPECT_EQ(f.tab->lbl_empty->text(), "Henüz sıralamaya giren karakter yok.");
    EXPECT_EQ(f.headers(), (QStringList{"Sıra", "Karakter Adı", "Detay", "Seviye / Puan"}));
}

TEST(RankingsTab, TheButtonsSelectDrawAndAskForTheShownBoard) {
    RankingsFixture f;
    f.tab->_main_btns["job"]->click();
    EXPECT_FALSE(f.tab->job_bar_frame->isHidden());
    f.tab->_job_btns["hunter"]->click();
    f.tab->_main_btns["guild"]->click();
    EXPECT_TRUE(f.tab->job_bar_frame->isHidden());
    EXPECT_EQ(f.headers()[1], "Lonca Adı");
    f.tab->_main_btns["guild"]->click();  // the checked one asks again
    EXPECT_TRUE(f.tab->_main_btns["guild"]->isChecked());
    f.tab->_main_btns["unique"]->click();
    f.tab->btn_refresh->click();
    EXPECT_EQ(f.headers()[1], "Karakter Adı");
    EXPECT_EQ(f.asked, (QStringList{"job_thief/thief", "job_hunter/hunter", "guild", "guild", "unique", "unique"}));
    EXPECT_EQ(f.tab->_active_job, "hunter");  // kept while another category is shown
    f.tab->_main_btns["job"]->click();
    EXPECT_EQ(f.tab->_current_key(), "job_hunter");
    EXPECT_TRUE(f.tab->_job_btns["hunter"]->isChecked());
    // Not running: nothing asked, nothing cleared.
    f.running = false;
    f.asked.clear();
    f.tab->refresh_current();
    f.tab->_main_btns["rich"]->click();
    EXPECT_TRUE(f.asked.isEmpty());
    // Without a client.
    f.tab->set_ws_client(nullptr);
    f.running = true;
    f.tab->refresh_current();
    f.answer(PLAYERS);
    EXPECT_TRUE(f.asked.isEmpty());
}

TEST(RankingsTab, AnAnswerIsDrawnWithMedalsTheOwnRowAndItsDetails) {
    RankingsFixture f;
    f.answer(PLAYERS);
    EXPECT_EQ(f.column(0), (QStringList{"🥇 1", "🥈 2", "🥉 3", "#5"}));  // the skipped entry still counts
    EXPECT_EQ(f.column(1), (QStringList{"Cem", "★  ayla  (Sen)", "Bora", "Boran"}));
    // The race in the reader's words, never the server's key.
    EXPECT_EQ(f.column(2), (QStringList{"Çin · [Ejderha]", "—", "—", "12W/0L"}));
    EXPECT_EQ(f.column(3), (QStringList{"Lv.60", "Lv.42 (900)", "Lv.30", "Lv.20"}));
    EXPECT_EQ(f.tab->lbl_self_rank->text(), "⭐ Senin Sıran: #2  ·  Lv.42");
    const QString clock = QDateTime::fromSecsSinceEpoch(1'700'000'000).toString("HH:mm:ss");
    EXPECT_EQ(f.tab->lbl_updated->text(), "Son güncelleme: " + clock + " (5 kayıt)");
    EXPECT_TRUE(f.tab->lbl_empty->isHidden());
    const char* colours[] = {"#FDE047", "#FACC15", "#E2E8F0", "#CBD5E1"};
    const bool bold[] = {true, true, true, false};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(f.tab->table->item(r, c)->foreground().color(), QColor(colours[r])) << r << c;
            EXPECT_EQ(f.tab->table->item(r, c)->font().bold(), bold[r]) << r << c;
        }
    EXPECT_EQ(f.tab->table->item(0, 3)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(f.tab->table->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    EXPECT_EQ(f.tab->table->editTriggers(), QAbstractItemView::NoEditTriggers);
    // A name change shows at the next redraw: no row is own then.
    f.ws.stats.name.clear();
    f.tab->_render_current();
    EXPECT_EQ(f.cell(1, 1), " ayla ");
    EXPECT_EQ(f.tab->table->item(1, 0)->foreground().color(), QColor("#E2E8F0"));
}

// The views hear of a redraw's cells in one change over all of them, not
// one a cell; a board that shrinks to nothing announces no cell.
TEST(RankingsTab, TheViewsHearOfARedrawsCellsOnce) {
    RankingsFixture f;
    QSignalSpy changed(f.tab->table->model(), &QAbstractItemModel::dataChanged);
    f.answer(PLAYERS);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), f.tab->table->model()->index(0, 0));
    EXPECT_EQ(changed[0][1].toModelIndex(), f.tab->table->model()->index(3, 3));
    changed.clear();
    f.tab->txt_search->setText("nobody");
    EXPECT_EQ(f.tab->table->rowCount(), 0);
    EXPECT_EQ(changed.count(), 0);
    f.tab->txt_search->setText("bor");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][1].toModelIndex(), f.tab->table->model()->index(1, 3));
    EXPECT_EQ(f.column(1), (QStringList{"Bora", "Boran"}));
}

// A board drawn while the window paints nothing (minimised; a page switch)
// is painted once the window's painting comes back; a table that had its
// own off keeps it off.
TEST(RankingsTab, ABoardDrawnWhileTheWindowPaintsNothingIsPaintedAfter) {
    for (const bool own_off : {false, true}) {
        SCOPED_TRACE(own_off ? "the table's own off" : "the window's only");
        RankingsFixture f;
        QWidget window;
        f.tab->setParent(&window);
        window.show();
        if (own_off) f.tab->table->setUpdatesEnabled(false);
        window.setUpdatesEnabled(false);
        f.answer(PLAYERS);
        ASSERT_EQ(f.tab->table->rowCount(), 4);
        window.setUpdatesEnabled(true);
        EXPECT_EQ(f.tab->table->updatesEnabled(), !own_off);
        EXPECT_TRUE(f.tab->updatesEnabled());
        f.tab->setParent(nullptr);
    }
}

// Once the server has reported the character, the own row and the own
// line show its level, and a new level redraws the shown board without a
// request; the other rows stay the server's.
TEST(RankingsTab, TheOwnLevelFollowsTheCharacter) {
    RankingsFixture f;
    f.answer(PLAYERS);
    f.ws.stats.level = 43;
    f.tab->update_stats(f.ws.stats);  // not reported yet: the board's
    EXPECT_EQ(f.column(3), (QStringList{"Lv.60", "Lv.42 (900)", "Lv.30", "Lv.20"}));
    f.ws.stats.report_hp(100);
    struct Step {
        int level;
        const char* row;
        const char* line;
    };
    for (const Step& s : {Step{43, "Lv.43 (900)", "⭐ Senin Sıran: #2  ·  Lv.43"},
                          Step{44, "Lv.44 (900)", "⭐ Senin Sıran: #2  ·  Lv.44"},
                          Step{44, "Lv.44 (900)", "⭐ Senin Sıran: #2  ·  Lv.44"}}) {
        f.ws.stats.level = s.level;
        f.tab->update_stats(f.ws.stats);
        EXPECT_EQ(f.column(3), (QStringList{"Lv.60", QString::fromUtf8(s.row), "Lv.30", "Lv.20"})) << s.level;
        EXPECT_EQ(f.tab->lbl_self_rank->text(), QString::fromUtf8(s.line));
    }
    EXPECT_TRUE(f.asked.isEmpty());
}

TEST(RankingsTab, AnswersAreFiledUnderTheirKindAndDrawnOnlyWhenShown) {
    RankingsFixture f;
    f.answer(R"({"type": "guild", "rows": [{"name": "Ejderha", "level": 4, "memberCount": 12, "points": 5000},
                                           {"name": "Kartal", "guildName": "Kartal"}],
                "self": {"rank": 1, "points": 5000}})");
    EXPECT_EQ(f.tab->table->rowCount(), 0);  // filed, not shown
    f.answer(R"({"rows": [{"name": "X"}]})");  // no kind: the shown board
    EXPECT_EQ(f.column(1), QStringList{"X"});
    f.ws.guild_state["guild"] = bj::object{{"name", " EJDERHA "}};
    f.tab->_main_btns["guild"]->click();  // shown at once from the cache
    EXPECT_EQ(f.column(1), (QStringList{"★ Ejderha (Loncam)", "Kartal"}));
    EXPECT_EQ(f.column(2), (QStringList{"Lv.4 · 12 üye", "—"}));
    EXPECT_EQ(f.tab->lbl_self_rank->text(), "🏰 Loncam: #1  ·  5,000");
    EXPECT_EQ(f.tab->lbl_updated->text(), "Toplam: 2 kayıt");
    EXPECT_EQ(f.headers(), (QStringList{"Sıra", "Lonca Adı", "Detay", "Lonca Puanı"}));
    // The unique board (the dispatcher's "unique"), with "board" rows.
    f.answer(R"({"type": "unique", "rows": [], "board": [{"name": "Cem", "uniquePoints": 7}]})");
    f.tab->_main_btns["unique"]->click();
    EXPECT_EQ(f.column(3), QStringList{"7 Puan"});
    // A board without rows shows its empty message.
    f.answer(R"({"type": "unique", "rows": "none"})");
    EXPECT_EQ(f.tab->table->rowCount(), 0);
    EXPECT_FALSE(f.tab->lbl_empty->isHidden());
    EXPECT_EQ(f.tab->lbl_empty->text(), "Henüz Unique puanı kazanan yok.");
    EXPECT_EQ(f.tab->lbl_self_rank->text(), "⭐ Senin Sıran: Listede yok");
}

TEST(RankingsTab, TheSearchNarrowsTheRowsByNameOnly) {
    RankingsFixture f;
    f.answer(R"({"type": "player", "rows": [{"name": "Ali"}, {"name": "Bora", "race": "ali"},
                                            {"name": "Kalinka"}, {"name": "ALIYE"}]})");
    f.tab->txt_search->setText("  ALI ");
    EXPECT_EQ(f.column(1), (QStringList{"Ali", "Kalinka", "ALIYE"}));
    EXPECT_EQ(f.column(0), (QStringList{"🥇 1", "🥉 3", "#4"}));
    EXPECT_EQ(f.tab->lbl_updated->text(), "Toplam: 4 kayıt");
    f.tab->txt_search->setText("(.*)");  // a text, never a pattern
    EXPECT_EQ(f.tab->table->rowCount(), 0);
    EXPECT_EQ(f.tab->lbl_empty->text(), "Henüz sıralamaya giren karakter yok.");
    EXPECT_FALSE(f.tab->lbl_empty->isHidden());
    f.tab->txt_search->clear();
    EXPECT_EQ(f.tab->table->rowCount(), 4);
}

TEST(RankingsTab, TheLightLookRedrawsTheColours) {
    RankingsFixture f;
    f.answer(PLAYERS);
    _set_current_theme(true);
    f.tab->on_theme_changed(true);
    EXPECT_EQ(f.tab->table->item(1, 1)->foreground().color(), adapt_qcolor("#FACC15", u"text"));
    EXPECT_NE(f.tab->table->item(1, 1)->foreground().color(), QColor("#FACC15"));
    EXPECT_EQ(f.tab->table->item(3, 1)->foreground().color(), adapt_qcolor("#CBD5E1", u"text"));
    // A board not drawn yet: the look changes no word of the fresh page.
    RankingsFixture fresh;
    const QString updated = fresh.tab->lbl_updated->text();
    const QStringList headers = fresh.headers();
    fresh.tab->on_theme_changed(true);
    EXPECT_EQ(fresh.tab->lbl_updated->text(), updated);
    EXPECT_EQ(fresh.headers(), headers);
    EXPECT_TRUE(fresh.tab->lbl_empty->isHidden());
}

TEST(RankingsTab, EveryFixedTextIsTranslated) {
    RankingsFixture f;
    QStringList allowed;
    for (const auto& t : rankings::MAIN_TABS) allowed << QString::fromUtf8(t.label);
    for (const auto& t : rankings::JOB_SUBTABS) allowed << QString::fromUtf8(t.label);
    EXPECT_EQ(test::untranslated_sources(f.tab.get(), allowed), QStringList{});
    f.tab->_render_current();
    EXPECT_EQ(test::untranslated_sources(f.tab.get(), allowed), QStringList{});
}

// The drawn board in every language: our words follow, the server's names
// stay as given (one named like our own words, one holding a place).
TEST(RankingsTab, TheBoardFollowsEachLanguageAndKeepsTheServersNames) {
    RankingsFixture f;
    f.answer(PLAYERS);
    const QStringList langs{"en", "es", "en"};
    EXPECT_EQ(test::texts_after_switches(f.tab.get(), langs), QStringList());
    apply_language(f.tab.get(), "en");
    EXPECT_EQ(f.column(1), (QStringList{"Cem", "★  ayla  (You)", "Bora", "Boran"}));
    EXPECT_EQ(f.tab->lbl_self_rank->text(), "⭐ Your Rank: #2  ·  Lv.42");
    apply_language(f.tab.get(), "tr");

    f.ws.guild_state = bj::parse(R"({"guild": {"name": "Sen"}})").as_object();
    f.tab->_main_btns["guild"]->click();
    f.answer(R"({"type": "guild", "self": {"rank": 1, "level": 3}, "rows": [
        {"rank": 1, "name": "Sen", "level": 3, "memberCount": 12},
        {"rank": 2, "name": "{1} Puan", "level": 2, "memberCount": 1}]})");
    EXPECT_EQ(test::texts_after_switches(f.tab.get(), langs), QStringList());
    apply_language(f.tab.get(), "en");
    EXPECT_EQ(f.column(1), (QStringList{"★ Sen (My Guild)", "{1} Puan"}));
    EXPECT_EQ(f.column(2), (QStringList{"Lv.3 · 12 members", "Lv.2 · 1 members"}));
    EXPECT_EQ(f.headers()[1], "Guild Name");
    apply_language(f.tab.get(), "tr");

    f.tab->_main_btns["unique"]->click();
    f.answer(R"({"type": "unique", "rows": [{"rank": 1, "name": "Aktif", "uniquePoints": 40}]})");
    apply_language(f.tab.get(), "es");
    EXPECT_EQ(f.column(3), (QStringList{"40 Puntos"}));
    EXPECT_EQ(f.tab->lbl_updated->text(), "Total: 1 registros");
    EXPECT_EQ(test::texts_after_switches(f.tab.get(), {"ar", "vi"}), QStringList());
}


// A board of 100,000 rows, of each ranking: the page keeps and draws the
// first ROW_CAP in the server's order, says how many more there were, and
// counts them all; a smaller answer hides the line again.
TEST(RankingsTab, EveryBoardOfAHundredThousandRowsKeepsTheCapWithItsLine) {
    RankingsFixture f;
    constexpr int ROWS = 100'000;
    const auto flood = [](const char* type) {
        bj::array rows;
        rows.reserve(ROWS);
        for (int i = 0; i < ROWS; ++i)
            rows.push_back(bj::object{{"rank", i + 1}, {"name", "P" + std::to_string(i)}, {"level", 50}, {"points", i}});
        return bj::object{{"type", type}, {"rows", std::move(rows)}};
    };
    struct Board {
        const char* main;
        const char* job;
        const char* type;
    };
    const Board boards[] = {{"player", "", "player"},        {"unique", "", "unique"},
                            {"job", "thief", "job_thief"},   {"job", "hunter", "hunter"},
                            {"job", "trader", "job_trader"}, {"guild", "", "guild"},
                            {"rich", "", "rich"},            {"arena", "", "arena"}};
    for (const Board& b : boards) {
        SCOPED_TRACE(b.type);
        f.tab->_select_main(b.main);
        if (b.job[0]) f.tab->_select_job(b.job);
        f.tab->update_rankings(flood(b.type));
        ASSERT_EQ(f.tab->table->rowCount(), ROW_CAP);
        EXPECT_EQ(f.cell(0, 1), "P0");
        EXPECT_EQ(f.cell(ROW_CAP - 1, 0), "#500");
        EXPECT_FALSE(f.tab->lbl_cut->isHidden());
        EXPECT_EQ(f.tab->lbl_cut->text(), "… 99,500 tane daha gösterilmiyor");
        EXPECT_EQ(f.tab->lbl_updated->text(), "Toplam: 100000 kayıt");
        // Only what is shown is kept.
        const bj::array* kept = rankings::payload_rows(*f.tab->cache().find(f.tab->_current_key()));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->size(), std::size_t(ROW_CAP));
    }
    f.answer(PLAYERS);  // the player board is not the one in sight
    f.tab->_select_main("player");
    EXPECT_TRUE(f.tab->lbl_cut->isHidden());
    EXPECT_EQ(f.tab->table->rowCount(), 4);
    // The search reads the kept rows.
    f.tab->update_rankings(flood("player"));
    f.tab->txt_search->setText("P49");
    EXPECT_EQ(f.tab->table->rowCount(), 11);  // P49, P490..P499
}

}  // namespace
}  // namespace orvex
