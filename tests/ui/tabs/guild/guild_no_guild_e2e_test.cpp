// The guild panel's no-guild page in the real window over the real socket:
// the character page hosting the panel its registry row builds, in the
// simulator's demo town, on an accelerated clock (the server's points in
// time, penalty and application ends, are wall-clock times, as the panel
// reads them). Finding a guild in the directory and applying to it, the own
// application until the master accepts; leaving with the penalty that
// holds founding, then founding a guild.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <optional>

#include "core/i18n/i18n.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/tabs/guild/guild_tab.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double K = 4.0;

class GuildNoGuildFlows : public AcceleratedWorldTest {
protected:
    GuildNoGuildFlows() : AcceleratedWorldTest(K) {}
    void SetUp() override {
        set_language_code("tr");
        ASSERT_TRUE(start_sim(sim::SimWorld::demo()));
        MainWindowOptions o = accelerated_options();
        o.page_factories.erase("page_char");  // the real character page
        w.emplace(std::move(o));
        ch = dynamic_cast<CharacterTab*>(w->page_char);
        ASSERT_NE(ch, nullptr);
        // The panel the registry's hosted row builds.
        guild = dynamic_cast<GuildTab*>(ch->hosted_page(1));
        ASSERT_NE(guild, nullptr);
        EXPECT_EQ(dynamic_cast<GuildTab*>(ch->guild_tab()), guild);
        guild->_tick_timer->setInterval(std::max(1, int(std::lround(1000.0 / K))));
        accelerate_and_show(*w, K, ch);
        ASSERT_TRUE(enter_ayla_through_window(*sim_, *w));
        sim_->clear_records();
    }
    std::vector<bj::value> manage(const char* op) const {
        std::vector<bj::value> out;
        for (const bj::value& d : sent_data(*sim_, "guild.manage"))
            if (qtext_of(json::get(d, "op")) == QLatin1String(op)) out.push_back(d);
        return out;
    }
    static QString cell(QTableWidget* t, int row, int col) {
        const QTableWidgetItem* it = t->item(row, col);
        return it ? it->text() : QString();
    }
    static QString src(QWidget* b) { return b->property(I18N_TEXT_PROP).toString(); }
    void open_guild_page() {
        ch->btn_sub_guild->click();
        ASSERT_EQ(ch->char_sub_stack->currentWidget(), guild);
    }
    bool in_guild(const QString& name) {
        return guild->stack->currentIndex() == 1 && guild->lbl_guild_name->text() == QStringLiteral("🛡️ ") + name &&
               src(ch->btn_sub_guild) == QStringLiteral("🛡️ Guild • ") + name;
    }
    // Joins the demo guild by an application its master accepts.
    void join_ejderha() {
        ASSERT_TRUE(w->ws->guild_apply(bj::value(3001), QString()));
        ASSERT_TRUE(settle([&] { return in_guild(QStringLiteral("Ejderha")); }));
    }

    CharacterTab* ch = nullptr;
    GuildTab* guild = nullptr;
};

}  // namespace

TEST_F(GuildNoGuildFlows, FindAGuildApplyAndBeAccepted) {
    open_guild_page();
    EXPECT_EQ(guild->stack->currentIndex(), 0);
    // The demo town's 25 guilds on two pages, each with its status.
    ASSERT_TRUE(settle([&] { return guild->lbl_dir_page->text() == QStringLiteral("Sayfa 1 / 2 (25 lonca)"); }))
        << guild->lbl_dir_page->text().toStdString();
    EXPECT_EQ(guild->tbl_directory->rowCount(), 20);
    EXPECT_FALSE(guild->btn_dir_prev->isEnabled());
    QSet<QString> statuses;
    const auto take_statuses = [&] {
        for (int r = 0; r < guild->tbl_directory->rowCount(); ++r) statuses << cell(guild->tbl_directory, r, 5);
    };
    take_statuses();
    guild->btn_dir_next->click();
    ASSERT_TRUE(settle([&] { return guild->lbl_dir_page->text() == QStringLiteral("Sayfa 2 / 2 (25 lonca)"); }));
    EXPECT_EQ(guild->tbl_directory->rowCount(), 5);
    EXPECT_TRUE(guild->btn_dir_prev->isEnabled());
    EXPECT_FALSE(guild->btn_dir_next->isEnabled());
    take_statuses();
    EXPECT_TRUE(statuses.contains(QStringLiteral("✅ Açık")) && statuses.contains(QStringLiteral("Dolu")) &&
                statuses.contains(QStringLiteral("Kapalı")))
        << QStringList(statuses.begin(), statuses.end()).join(", ").toStdString();

    // The search goes out trimmed and shows the one guild it matches.
    guild->txt_dir_search->setText(QStringLiteral(" ejd "));
    QTest::keyClick(guild->txt_dir_search, Qt::Key_Return);
    ASSERT_TRUE(settle([&] {
        return guild->tbl_directory->rowCount() == 1 && cell(guild->tbl_directory, 0, 0) == QStringLiteral("Ejderha");
    }));
    EXPECT_EQ(cell(guild->tbl_directory, 0, 5), "✅ Açık");
    EXPECT_EQ(guild->lbl_dir_page->text(), "Sayfa 1 / 1 (1 lonca)");
    const auto queries = sent_data(*sim_, "guild.query");
    ASSERT_FALSE(queries.empty());
    EXPECT_EQ(qtext_of(json::get(queries.back(), "search")), "ejd");

    // The master decides only after a while, so the application shows first.
    sim_->change_town([](sim::SimTown& t) { t.answer_delay = 40.0; });
    guild->tbl_directory->selectRow(0);
    EXPECT_EQ(guild->lbl_dir_sel->text(), "Seçili: Ejderha");
    ASSERT_TRUE(guild->btn_send_apply->isEnabled());
    guild->txt_apply_msg->setText(QStringLiteral("Aktif oyuncuyum"));
    guild->btn_send_apply->click();
    ASSERT_TRUE(settle([&] { return !manage("apply").empty(); }));
    EXPECT_EQ(manage("apply")[0], (bj::value{{"op", "apply"}, {"guildId", 3001}, {"message", "Aktif oyuncuyum"}}));
    EXPECT_TRUE(guild->txt_apply_msg->text().isEmpty());

    // The own applications can be asked for without a guild: the list shows
    // it with its time left.
    guild->noguild_tabs->setCurrentIndex(1);
    ASSERT_TRUE(settle([&] { return guild->tbl_my_apps->rowCount() == 1; }));
    EXPECT_EQ(cell(guild->tbl_my_apps, 0, 0), "Ejderha");
    EXPECT_EQ(cell(guild->tbl_my_apps, 0, 1), "Aktif oyuncuyum");
    EXPECT_EQ(cell(guild->tbl_my_apps, 0, 2), "Lider onayı bekleniyor • 1 g 23 sa");
    EXPECT_EQ(guild->noguild_tabs->tabText(1), "📨 Başvurularım (1)");

    // Accepted: the in-guild page, the own rank and the character page's button.
    ASSERT_TRUE(settle([&] { return in_guild(QStringLiteral("Ejderha")); }, 20000));
    EXPECT_EQ(guild->_meta_labels.at(QStringLiteral("my_rank"))->text(), "🌱 Acemi (Recruit)");
    EXPECT_TRUE(guild->has_guild());
    EXPECT_FALSE(guild->_is_master());
}

TEST_F(GuildNoGuildFlows, LeaveWaitOutThePenaltyAndFoundAGuild) {
    open_guild_page();
    join_ejderha();

    // Leaving (the leave button's request): the no-guild page with the
    // penalty banner, the create button held, Enter in the name box quiet.
    ASSERT_TRUE(w->ws->guild_leave());
    ASSERT_TRUE(settle([&] {
        return guild->stack->currentIndex() == 0 && !guild->penalty_banner->isHidden() &&
               guild->lbl_penalty->text().contains(QStringLiteral("süre: 59 dk"));
    })) << guild->lbl_penalty->text().toStdString();
    EXPECT_FALSE(guild->btn_create_guild->isEnabled());
    EXPECT_EQ(src(ch->btn_sub_guild), "🛡️ Guild (Lonca Yok)");
    guild->noguild_tabs->setCurrentIndex(2);
    guild->txt_create_name->setText(QStringLiteral("Kartal"));
    QTest::keyClick(guild->txt_create_name, Qt::Key_Return);
    for (int i = 0; i < 10; ++i) drain();
    EXPECT_TRUE(sent_data(*sim_, "guild.create").empty());
    EXPECT_EQ(guild->txt_create_name->text(), "Kartal");

    // The penalty ends: founding goes out and Ayla masters the new guild.
    sim_->end_guild_penalty();
    ASSERT_TRUE(settle([&] { return guild->penalty_banner->isHidden() && guild->btn_create_guild->isEnabled(); }));
    QTest::keyClick(guild->txt_create_name, Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return in_guild(QStringLiteral("Kartal")); }));
    EXPECT_EQ(sent_data(*sim_, "guild.create"), (std::vector<bj::value>{bj::object{{"name", "Kartal"}}}));
    EXPECT_TRUE(guild->txt_create_name->text().isEmpty());
    EXPECT_TRUE(guild->_is_master());
    EXPECT_TRUE(guild->btn_disband_guild->isVisibleTo(guild));
    EXPECT_FALSE(guild->btn_leave_guild->isVisibleTo(guild));
}
