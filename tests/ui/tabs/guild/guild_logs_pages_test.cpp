// The guild panel's applications, log and ranking sub-pages offscreen over
// a client connected to a recording loopback peer: the layouts at start,
// the applications table with its selection, answers and recruit settings
// by the own rights, the log's paging by the counts, the ranking's filter,
// medals and own guild (the search kept over a new list), and the texts.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <boost/json.hpp>
#include <functional>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/text.h"
#include "core/theme/theme_colors.h"
#include "core/row_cap.h"
#include "tests/action_harness.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/tabs/guild/guild_rules.h"
#include "ui/tabs/guild/guild_tab.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

QString seconds_text(qint64 secs) {
    const bj::value v(secs);
    return guild::format_timestamp(&v);
}

class GuildLogsPagesTest : public ::testing::Test {
protected:
    GuildLogsPagesTest() {
        set_language_code("tr");
        GuildTab::Hooks hooks;
        hooks.selected_char_id = [] { return QStringLiteral("c-ayla"); };
        hooks.confirm = [](const QString&, const QString&) { return false; };
        hooks.warn = [](const QString&, const QString&) {};
        tab = std::make_unique<GuildTab>(h.ws.get(), std::move(hooks));
        tab->resize(1000, 700);
        h.ws->stats.name = QStringLiteral("Ayla");
    }
    ~GuildLogsPagesTest() override { set_language_code("tr"); }

    // A guild state of Ejderha with Ayla holding `perms` (master: Cem).
    void in_guild(qint64 perms, const char* applications = "[]", const char* guild_name = "Ejderha") {
        bj::object g{{"id", 3001}, {"name", guild_name}, {"masterId", "c-cem"}, {"level", 3}};
        bj::array members{bj::object{{"charId", "c-cem"}, {"name", "Cem"}, {"rank", "master"}},
                          bj::object{{"charId", "c-ayla"}, {"name", "Ayla"}, {"rank", "officer"}}};
        tab->update_guild_state(bj::object{
            {"guild", g}, {"members", members}, {"myPerms", perms}, {"applications", js(applications)}});
    }
    std::vector<SentFrame> sent_of(const char* type) {
        std::vector<SentFrame> out;
        for (SentFrame& f : h.sent())
            if (f.type == QLatin1String(type)) out.push_back(std::move(f));
        return out;
    }
    void select_row(QTableWidget* t, int row) {
        t->clearSelection();
        t->selectRow(row);
    }
    QString cell(QTableWidget* t, int r, int c) const {
        const QTableWidgetItem* it = t->item(r, c);
        return it ? it->text() : QStringLiteral("<none>");
    }
    QLineEdit* search() const { return tab->_ranking_search_edits.front(); }
    QLabel* ranking_status() const { return tab->_ranking_status_labels.front(); }
    QTableWidget* ranking_table() const { return tab->_ranking_tables.front(); }
    QStringList ranking_names() const {
        QStringList out;
        for (int r = 0; r < ranking_table()->rowCount(); ++r) out << cell(ranking_table(), r, 1);
        return out;
    }

    ActionHarness h;
    std::unique_ptr<GuildTab> tab;
};

// ---- Layouts at start ------------------------------------------------------------------------

TEST_F(GuildLogsPagesTest, SubPagesAtStart) {
    ASSERT_EQ(tab->inner_tabs->count(), 5);
    EXPECT_EQ(tab->inner_tabs->tabText(2), "📥 Başvurular (0)");
    EXPECT_EQ(tab->inner_tabs->tabText(3), "📜 Lonca Geçmişi");
    EXPECT_EQ(tab->inner_tabs->tabText(4), "🏆 Lonca Sıralaması");

    // Applications: nothing yet, no answer, the introduction bounded.
    EXPECT_EQ(tab->lbl_inc_status->text(), "Henüz gelen başvuru yok.");
    EXPECT_FALSE(tab->btn_inc_accept->isEnabled());
    EXPECT_FALSE(tab->btn_inc_reject->isEnabled());
    EXPECT_TRUE(tab->btn_save_recruit->isEnabled());
    EXPECT_FALSE(tab->chk_apps_open->isChecked());
    tab->txt_guild_intro->setText(QString(130, u'a'));
    EXPECT_EQ(tab->txt_guild_intro->text().size(), 120);

    // Log: page 1 of nothing, every button enabled.
    EXPECT_EQ(tab->lbl_log_page->text(), "Sayfa 1 / 1 (0 kayıt)");
    EXPECT_EQ(tab->tbl_log->rowCount(), 0);
    EXPECT_TRUE(tab->btn_log_prev->isEnabled() && tab->btn_log_next->isEnabled() && tab->btn_log_refresh->isEnabled());

    // Rankings: one block, waiting for the server.
    ASSERT_EQ(tab->_ranking_search_edits.size(), 1u);
    ASSERT_EQ(tab->_ranking_status_labels.size(), 1u);
    ASSERT_EQ(tab->_ranking_tables.size(), 1u);
    EXPECT_EQ(ranking_status()->text(), "Sunucudan lonca listesi bekleniyor...");
    EXPECT_EQ(search()->placeholderText(), "🔍 Lonca ara...");
    EXPECT_EQ(ranking_table()->rowCount(), 0);

    // Read-only tables of whole rows; only the name or message column
    // stretches, and a column of the server's names or words keeps within a
    // name column's bound (sized by the page, never by its longest text).
    using M = QHeaderView::ResizeMode;
    struct TableCase {
        QTableWidget* t;
        M modes[4];
    } tables[] = {{tab->tbl_inc_apps, {M::Interactive, M::ResizeToContents, M::Interactive, M::Stretch}},
                  {tab->tbl_log, {M::Interactive, M::Interactive, M::Interactive, M::Stretch}},
                  {ranking_table(), {M::ResizeToContents, M::Stretch, M::ResizeToContents, M::ResizeToContents}}};
    for (const TableCase& c : tables) {
        SCOPED_TRACE(c.t->objectName().toStdString());
        EXPECT_EQ(c.t->columnCount(), 4);
        EXPECT_EQ(c.t->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(c.t->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_FALSE(c.t->verticalHeader()->isVisible());
        for (int col = 0; col < 4; ++col) EXPECT_EQ(c.t->horizontalHeader()->sectionResizeMode(col), c.modes[col]) << col;
    }
    EXPECT_EQ(tab->tbl_inc_apps->selectionMode(), QAbstractItemView::SingleSelection);
}

// ---- Incoming applications ---------------------------------------------------------------------

TEST_F(GuildLogsPagesTest, ApplicationsTableSelectionAndAnswers) {
    in_guild(guild::PERM_INVITE, R"([{"charId":"c-bora","name":"Bora","level":45,"className":"Warrior","message":"selam"},
        7, {"charId":null,"id":99,"charName":"Deniz","level":0}, {"name":"Hayalet"}])");
    // The value that is no record is skipped, told in one line.
    EXPECT_EQ(h.take_logs(), std::vector<QString>{"[!] guild.state: kayıt olmayan 1 satır atlandı."});
    EXPECT_EQ(tab->inner_tabs->tabText(2), "📥 Başvurular (3)");
    EXPECT_EQ(tab->lbl_inc_status->text(), "3 bekleyen başvuru.");
    ASSERT_EQ(tab->tbl_inc_apps->rowCount(), 3);
    EXPECT_EQ(cell(tab->tbl_inc_apps, 0, 0), "Bora");
    EXPECT_EQ(cell(tab->tbl_inc_apps, 0, 1), "Lv. 45");
    EXPECT_EQ(tab->tbl_inc_apps->item(0, 1)->textAlignment(), int(Qt::AlignCenter));
    EXPECT_EQ(cell(tab->tbl_inc_apps, 0, 2), "Warrior");
    EXPECT_EQ(cell(tab->tbl_inc_apps, 0, 3), "selam");
    EXPECT_EQ(cell(tab->tbl_inc_apps, 1, 1), "Lv. 1");
    EXPECT_EQ(cell(tab->tbl_inc_apps, 1, 3), "Mesaj yok");
    h.sent();

    // No selection answers nothing; a record's row enables both answers.
    EXPECT_FALSE(tab->btn_inc_accept->isEnabled());
    EXPECT_FALSE(tab->_selected_inc_app.has_value());
    select_row(tab->tbl_inc_apps, 0);
    ASSERT_TRUE(tab->btn_inc_accept->isEnabled() && tab->btn_inc_reject->isEnabled());

    // One answer per click, nothing changed on the page until the server's
    // next state.
    QTest::mouseClick(tab->btn_inc_accept, Qt::LeftButton);
    std::vector<SentFrame> sent = sent_of("guild.manage");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, js(R"({"op":"applyRespond","targetId":"c-bora","accept":true})"));
    EXPECT_EQ(tab->tbl_inc_apps->rowCount(), 3);
    EXPECT_TRUE(tab->btn_inc_accept->isEnabled());

    // A null "charId" answers with the "id"; a record with neither sends nothing.
    select_row(tab->tbl_inc_apps, 1);
    QTest::mouseClick(tab->btn_inc_reject, Qt::LeftButton);
    select_row(tab->tbl_inc_apps, 2);
    QTest::mouseClick(tab->btn_inc_accept, Qt::LeftButton);
    sent = sent_of("guild.manage");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, js(R"({"op":"applyRespond","targetId":99,"accept":false})"));

    // A refill keeps the selected row and selects the record now shown in it.
    select_row(tab->tbl_inc_apps, 0);
    in_guild(guild::PERM_INVITE, R"([{"charId":"c-eda","name":"Eda"},{"charId":"c-bora","name":"Bora"}])");
    ASSERT_TRUE(tab->_selected_inc_app.has_value());
    EXPECT_EQ(bj::value(*tab->_selected_inc_app), js(R"({"charId":"c-eda","name":"Eda"})"));
    EXPECT_EQ(tab->inner_tabs->tabText(2), "📥 Başvurular (2)");

    // An empty list again.
    in_guild(guild::PERM_INVITE);
    EXPECT_EQ(tab->lbl_inc_status->text(), "Henüz gelen başvuru yok.");
    EXPECT_EQ(tab->tbl_inc_apps->rowCount(), 0);
    EXPECT_FALSE(tab->btn_inc_accept->isEnabled());
}

TEST_F(GuildLogsPagesTest, ApplicationsNeedTheInviteRight) {
    // Without the invite bit (and not the master) the page is hidden and a
    // selected row never enables an answer.
    in_guild(guild::PERM_KICK | guild::PERM_NOTICE, R"([{"charId":"c-bora","name":"Bora"}])");
    EXPECT_FALSE(tab->inner_tabs->isTabVisible(2));
    select_row(tab->tbl_inc_apps, 0);
    EXPECT_FALSE(tab->btn_inc_accept->isEnabled());
    EXPECT_FALSE(tab->btn_inc_reject->isEnabled());
    EXPECT_FALSE(tab->_selected_inc_app.has_value());
    EXPECT_FALSE(tab->btn_save_recruit->isEnabled());
    EXPECT_FALSE(tab->chk_apps_open->isEnabled());

    // The master holds every right whatever the mask says.
    h.ws->stats.char_id.clear();
    GuildTab::Hooks hooks;
    hooks.selected_char_id = [] { return QStringLiteral("c-cem"); };
    tab = std::make_unique<GuildTab>(h.ws.get(), std::move(hooks));
    in_guild(0, R"([{"charId":"c-bora","name":"Bora"}])");
    EXPECT_TRUE(tab->inner_tabs->isTabVisible(2));
    select_row(tab->tbl_inc_apps, 0);
    EXPECT_TRUE(tab->btn_inc_accept->isEnabled());
}

TEST_F(GuildLogsPagesTest, RecruitSettingsGoOutTrimmed) {
    in_guild(guild::PERM_INVITE);
    h.sent();
    tab->chk_apps_open->setChecked(true);
    tab->txt_guild_intro->setText(QStringLiteral("   Ejderha'ya hoş geldiniz  "));
    QTest::mouseClick(tab->btn_save_recruit, Qt::LeftButton);
    tab->chk_apps_open->setChecked(false);
    tab->txt_guild_intro->clear();
    QTest::mouseClick(tab->btn_save_recruit, Qt::LeftButton);
    const std::vector<SentFrame> sent = sent_of("guild.manage");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].data, js(R"({"op":"recruit","applicationsOpen":true,"intro":"Ejderha'ya hoş geldiniz"})"));
    EXPECT_EQ(sent[1].data, js(R"({"op":"recruit","applicationsOpen":false,"intro":""})"));
}

// ---- Guild log ---------------------------------------------------------------------------------

TEST_F(GuildLogsPagesTest, LogPagingFollowsTheCounts) {
    const auto requested = [&] {
        std::vector<qint64> pages;
        for (const SentFrame& f : sent_of("guild.query")) pages.push_back(f.data.at("page").as_int64());
        return pages;
    };
    // Before the first reply "Sonraki ▶" asks for the second page and
    // "◀ Önceki" never for a negative one.
    h.sent();
    QTest::mouseClick(tab->btn_log_next, Qt::LeftButton);
    QTest::mouseClick(tab->btn_log_prev, Qt::LeftButton);
    QTest::mouseClick(tab->btn_log_refresh, Qt::LeftButton);
    EXPECT_EQ(requested(), (std::vector<qint64>{1, 0, 0}));

    struct Case {
        const char* page;
        const char* label;
        bool prev, next;
    } cases[] = {
        {R"({"entries":[],"page":0,"total":0})", "Sayfa 1 / 1 (0 kayıt)", false, false},
        {R"({"entries":[{"action":"join"}],"page":2,"total":45})", "Sayfa 3 / 3 (45 kayıt)", true, false},
        {R"({"entries":[{"action":"join"}],"page":1,"total":45})", "Sayfa 2 / 3 (45 kayıt)", true, true},
        // A total short of the entries the reply holds counts them.
        {R"({"entries":[{"action":"join"},{"action":"leave"}],"page":0,"total":0})", "Sayfa 1 / 1 (2 kayıt)", false,
         false},
        {R"({"entries":[{"action":"join"},{"action":"leave"}],"page":0,"total":-9})", "Sayfa 1 / 1 (2 kayıt)", false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const bj::object data = js(c.page).as_object();
        tab->update_guild_log(data);
        EXPECT_EQ(tab->lbl_log_page->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(tab->btn_log_prev->isEnabled(), c.prev);
        EXPECT_EQ(tab->btn_log_next->isEnabled(), c.next);
        EXPECT_TRUE(tab->btn_log_refresh->isEnabled());
        EXPECT_EQ(tab->tbl_log->rowCount(), int(data.at("entries").as_array().size()));
    }

    // The buttons ask from the page last received (index 1 of 3 here).
    tab->update_guild_log(js(R"({"entries":[],"page":1,"total":45})").as_object());
    h.sent();
    QTest::mouseClick(tab->btn_log_prev, Qt::LeftButton);
    QTest::mouseClick(tab->btn_log_next, Qt::LeftButton);
    QTest::mouseClick(tab->btn_log_refresh, Qt::LeftButton);
    EXPECT_EQ(requested(), (std::vector<qint64>{0, 2, 1}));
    EXPECT_EQ(tab->_log_page, 1);  // a request changes nothing until the reply

    // A page of 25 entries raises the page size for good: 50 entries are two
    // pages, and a later short page does not lower it.
    bj::array many;
    for (int i = 0; i < 25; ++i) many.push_back(bj::object{{"action", "join"}});
    tab->update_guild_log(bj::object{{"entries", many}, {"page", 0}, {"total", 50}});
    EXPECT_EQ(tab->lbl_log_page->text(), "Sayfa 1 / 2 (50 kayıt)");
    tab->update_guild_log(js(R"({"entries":[{"action":"join"}],"page":1,"total":50})").as_object());
    EXPECT_EQ(tab->lbl_log_page->text(), "Sayfa 2 / 2 (50 kayıt)");
    EXPECT_FALSE(tab->btn_log_next->isEnabled());
}

TEST_F(GuildLogsPagesTest, LogRowsInTheOrderSent) {
    tab->update_guild_log(js(R"({"entries":[
        {"at":1700000000000,"action":"JOIN","actorName":"Ayla"},
        "bozuk",
        {"action":"deposit_gold","name":"Cem","gold":2500,"text":"<b>haftalık</b>"}],"page":0,"total":3})")
                              .as_object());
    EXPECT_EQ(h.take_logs(), std::vector<QString>{"[!] guild.log: kayıt olmayan 1 satır atlandı."});
    ASSERT_EQ(tab->tbl_log->rowCount(), 2);
    EXPECT_EQ(cell(tab->tbl_log, 0, 0), seconds_text(1700000000));
    EXPECT_EQ(cell(tab->tbl_log, 0, 1), "Ayla");
    EXPECT_EQ(cell(tab->tbl_log, 0, 2), "Loncaya katıldı");
    EXPECT_EQ(cell(tab->tbl_log, 0, 3), "—");
    EXPECT_EQ(cell(tab->tbl_log, 1, 1), "Cem");
    EXPECT_EQ(cell(tab->tbl_log, 1, 3), "2,500 Gold · <b>haftalık</b>");
    // A later page replaces the whole table.
    tab->update_guild_log(js(R"({"entries":[{"action":"leave"}],"page":1,"total":3})").as_object());
    ASSERT_EQ(tab->tbl_log->rowCount(), 1);
    EXPECT_EQ(cell(tab->tbl_log, 0, 2), "Loncadan ayrıldı");
    EXPECT_EQ(cell(tab->tbl_log, 0, 1), "Sistem");
}

// ---- Guild rankings ------------------------------------------------------------------------------

TEST_F(GuildLogsPagesTest, RankingsMedalsOwnGuildAndFilter) {
    in_guild(guild::PERM_INVITE);
    tab->update_guild_rankings(js(R"({"type":"guild","rows":[
        {"name":"Abyss","points":1234567,"level":5,"memberCount":12,"memberCap":15},
        {"name":"  EJDERHA ","rank":"2","points":900},
        {"name":"Lonca","points":"abc"},
        9,
        {"guildName":"Kabal","points":12.9}]})")
                                      .as_object());
    // The value that is no record is skipped and told; the places count the records.
    EXPECT_EQ(h.take_logs(), std::vector<QString>{"[!] rank.list: kayıt olmayan 1 satır atlandı."});
    EXPECT_EQ(ranking_status()->text(), "Toplam 4 lonca");
    ASSERT_EQ(ranking_names(), QStringList({"Abyss", "  EJDERHA ", "Lonca", "Kabal"}));
    QTableWidget* t = ranking_table();
    EXPECT_EQ(cell(t, 0, 0), "🥇 #1");
    EXPECT_EQ(cell(t, 1, 0), "🥈 #2");
    EXPECT_EQ(cell(t, 2, 0), "🥉 #3");
    EXPECT_EQ(cell(t, 3, 0), "#4");
    EXPECT_EQ(cell(t, 0, 2), "Lv. 5 · 12/15");
    EXPECT_EQ(cell(t, 0, 3), "1,234,567");
    EXPECT_EQ(cell(t, 2, 3), "abc");
    EXPECT_EQ(cell(t, 3, 3), "12");
    EXPECT_EQ(t->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    EXPECT_EQ(t->item(0, 3)->textAlignment(), (Qt::AlignRight | Qt::AlignVCenter).toInt());
    EXPECT_EQ(t->item(0, 3)->foreground().color(), QColor("#FBBF24"));
    // The own guild in sky blue, whatever its case and blanks.
    EXPECT_EQ(t->item(1, 1)->foreground().color(), QColor("#38BDF8"));
    EXPECT_NE(t->item(0, 1)->foreground().color(), QColor("#38BDF8"));

    // The search filters by name at every change, ignoring case and blanks
    // around it; the places keep their numbers, the status its total.
    search()->setText(QStringLiteral("  AB "));
    EXPECT_EQ(ranking_names(), QStringList({"Abyss", "Kabal"}));
    EXPECT_EQ(cell(t, 1, 0), "#4");
    EXPECT_EQ(ranking_status()->text(), "Toplam 4 lonca");
    search()->setText(QStringLiteral("zz"));
    EXPECT_EQ(t->rowCount(), 0);
    search()->setText(QStringLiteral("[a-z]+"));  // a plain text, never a pattern
    EXPECT_EQ(t->rowCount(), 0);

    // A new list keeps the search in sight.
    search()->setText(QStringLiteral("ab"));
    tab->update_guild_rankings(js(R"({"guilds":[{"name":"Kabal"},{"name":"Lonca"},{"name":"Abla"}],"updatedAt":0})")
                                   .as_object());
    EXPECT_EQ(search()->text(), "ab");
    EXPECT_EQ(ranking_names(), QStringList({"Kabal", "Abla"}));
    EXPECT_EQ(ranking_status()->text(), "Toplam 3 lonca");

    // An empty list, even with its time.
    tab->update_guild_rankings(js(R"({"rows":[],"updatedAt":1700000000})").as_object());
    EXPECT_EQ(ranking_status()->text(), "Henüz sıralanan lonca yok.");
    EXPECT_EQ(t->rowCount(), 0);
}

TEST_F(GuildLogsPagesTest, RankingsWithoutAGuildAndTheRefresh) {
    // A list that arrives on the no-guild page fills the hidden sub-page,
    // with no row coloured.
    tab->update_guild_state(js(R"({"guild":null,"members":[]})").as_object());
    tab->update_guild_rankings(js(R"({"rows":[{"name":"Ejderha"}],"updatedAt":1700000000000})").as_object());
    EXPECT_EQ(ranking_status()->text(),
              QStringLiteral("Toplam 1 lonca • Güncelleme: ") + seconds_text(1700000000));
    ASSERT_EQ(ranking_table()->rowCount(), 1);
    EXPECT_NE(ranking_table()->item(0, 1)->foreground().color(), QColor("#38BDF8"));

    // The refresh asks for the guild list; offline it sends nothing and the
    // page stays as it was.
    h.sent();
    tab->findChild<QPushButton*>(QStringLiteral("btn_ref"))->click();
    const std::vector<SentFrame> asked = sent_of("rank.list");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].data, js(R"({"type":"guild"})"));
    tab->set_ws(nullptr);
    tab->findChild<QPushButton*>(QStringLiteral("btn_ref"))->click();
    tab->btn_log_refresh->click();
    EXPECT_TRUE(sent_of("rank.list").empty());
    EXPECT_EQ(ranking_table()->rowCount(), 1);
}

// ---- Texts ---------------------------------------------------------------------------------------

TEST_F(GuildLogsPagesTest, FixedTextsHaveTheirTranslations) {
    in_guild(guild::PERM_INVITE, R"([{"name":"Bora"}])");
    tab->update_guild_log(js(R"({"entries":[{"action":"join"}],"page":1,"total":45})").as_object());
    tab->update_guild_rankings(js(R"({"rows":[{"name":"A","memberCount":3}],"updatedAt":1700000000})").as_object());
    for (int i = 2; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(untranslated_sources(tab->inner_tabs->widget(i)), QStringList());
    }
    // The tab title and the words the tables write in the current language.
    QStringList missing;
    const QString sources[] = {tab->inner_tabs->tabText(2), QStringLiteral("Mesaj yok"), QStringLiteral("Bilinmeyen"),
                               QStringLiteral("Sistem"), QStringLiteral("İşlem"), QStringLiteral("üye"),
                               QStringLiteral("3 bekleyen başvuru.")};
    for (const QString& s : sources)
        for (const char* lang : {"en", "ar", "vi", "es"})
            if (tr(s, QString::fromLatin1(lang)) == s) missing << s + QStringLiteral(" [") + lang + QLatin1Char(']');
    for (const auto& [key, text] : guild::LOG_ACTION_TR)
        for (const char* lang : {"en", "ar", "vi", "es"})
            if (tr(text, QString::fromLatin1(lang)) == text) missing << text + QStringLiteral(" [") + lang + QLatin1Char(']');
    EXPECT_EQ(missing, QStringList());
}

// ---- Row caps -------------------------------------------------------------------------------------

// A list message of 100,000 rows on each of the panel's tables: the first
// ROW_CAP rows in the server's order, the line under the table telling the
// rest; the next ordinary message shows its rows and hides the line.
TEST_F(GuildLogsPagesTest, AHundredThousandRowsHoldTheCapAndTheLine) {
    constexpr int FLOOD = 100'000;
    in_guild(guild::PERM_INVITE);
    const auto rows = [](int n, const char* key) {
        bj::array out;
        out.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i)
            out.push_back(bj::object{{key, "G" + std::to_string(i)}, {"charId", i}, {"id", i + 1}, {"action", "join"}});
        return out;
    };
    struct Case {
        const char* name;
        std::function<void(bj::array)> deliver;
        QTableWidget* table;
        QLabel* cut;
        int name_column;  // the column that shows the row's name
        std::function<std::size_t()> held;
    };
    GuildTab* t = tab.get();
    const Case cases[] = {
        {"directory", [t](bj::array r) { t->update_guild_directory(bj::object{{"guilds", std::move(r)}}); },
         t->tbl_directory, t->lbl_dir_cut, 0, [t] { return t->_dir_guilds.size(); }},
        {"own applications", [t](bj::array r) { t->update_my_applications(bj::object{{"mine", std::move(r)}}); },
         t->tbl_my_apps, t->lbl_my_apps_cut, 0, [t] { return t->_my_apps.size(); }},
        {"incoming applications",
         [this](bj::array r) {
             tab->update_guild_state(bj::object{{"guild", {{"id", 3001}, {"name", "Ejderha"}, {"masterId", "c-cem"}}},
                                                {"members", bj::array{}}, {"myPerms", guild::PERM_INVITE},
                                                {"applications", std::move(r)}});
         },
         t->tbl_inc_apps, t->lbl_inc_apps_cut, 0, [t] { return t->_incoming_apps.size(); }},
        {"log", [t](bj::array r) { t->update_guild_log(bj::object{{"entries", std::move(r)}, {"page", 0}}); },
         t->tbl_log, t->lbl_log_cut, 1, [] { return std::size_t(0); }},
        {"rankings", [t](bj::array r) { t->update_guild_rankings(bj::object{{"rows", std::move(r)}}); },
         ranking_table(), t->_ranking_cut_labels.front(), 1, [t] { return t->_ranking_rows.size(); }},
    };
    for (const Case& c : cases) {
        const char* key = c.table == tab->tbl_my_apps ? "guildName" : "name";
        c.deliver(rows(FLOOD, key));
        EXPECT_EQ(c.table->rowCount(), ROW_CAP) << c.name;
        EXPECT_EQ(cell(c.table, ROW_CAP - 1, c.name_column), QStringLiteral("G%1").arg(ROW_CAP - 1)) << c.name;
        if (c.held() > 0) { EXPECT_EQ(c.held(), std::size_t(ROW_CAP)) << c.name; }
        EXPECT_FALSE(c.cut->isHidden()) << c.name;
        EXPECT_EQ(c.cut->text(), QStringLiteral("… %1 tane daha gösterilmiyor").arg(text::grouped(FLOOD - ROW_CAP))) << c.name;
        c.deliver(rows(3, key));
        EXPECT_EQ(c.table->rowCount(), 3) << c.name;
        EXPECT_TRUE(c.cut->isHidden()) << c.name;
    }
    // The log's page size follows the rows held, never the rows sent.
    EXPECT_LE(tab->_log_page_size, ROW_CAP);
}

// Rows that are no list: an empty table and one reader line per message.
TEST_F(GuildLogsPagesTest, RowsThatAreNoListEmptyTheTableWithOneLine) {
    in_guild(guild::PERM_INVITE, R"([{"charId":"c-bora","name":"Bora"}])");
    tab->update_guild_log(js(R"({"entries":[{"action":"join"}]})").as_object());
    ASSERT_EQ(tab->tbl_log->rowCount(), 1);
    h.take_logs();
    tab->update_guild_log(js(R"({"entries":{"action":"join"}})").as_object());
    EXPECT_EQ(tab->tbl_log->rowCount(), 0);
    tab->update_guild_rankings(js(R"({"rows":"many"})").as_object());
    EXPECT_EQ(ranking_table()->rowCount(), 0);
    EXPECT_EQ(h.take_logs(), (std::vector<QString>{"[!] guild.log: satırlar liste değil, liste boş gösteriliyor.",
                                                   "[!] rank.list: satırlar liste değil, liste boş gösteriliyor."}));
}

// Page figures past int (or the cap) are bounded: the label, the buttons
// and the next request stay in range.
TEST_F(GuildLogsPagesTest, DirectoryPageFiguresBeyondIntStayBounded) {
    struct Case {
        const char* reply;
        const char* label;
        bool prev, next;
    };
    const Case cases[] = {
        {R"({"guilds":[{"name":"A"}],"page":99999999999999,"total":99999999999999})",
         "Sayfa 1000000001 / 1000000001 (1000000000 lonca)", true, false},
        // A negative total counts the rows the reply holds.
        {R"({"guilds":[{"name":"A"}],"page":-7,"total":-3})", "Sayfa 1 / 1 (1 lonca)", false, false},
        {R"({"guilds":[{"name":"A"}],"page":1e300,"total":41})", "Sayfa 1 / 3 (41 lonca)", false, true},
    };
    for (const Case& c : cases) {
        tab->update_guild_directory(js(c.reply).as_object());
        EXPECT_EQ(tab->lbl_dir_page->text(), QString::fromUtf8(c.label)) << c.reply;
        EXPECT_EQ(tab->btn_dir_prev->isEnabled(), c.prev) << c.reply;
        EXPECT_EQ(tab->btn_dir_next->isEnabled(), c.next) << c.reply;
    }
}

}  // namespace
