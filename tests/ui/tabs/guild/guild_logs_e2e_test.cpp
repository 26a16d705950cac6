// The guild panel's chat, log and ranking pages in the real window over the
// real socket, in the simulator's demo world on an accelerated clock: Ayla
// joins Ejderha through its master's invitation; a guild line goes out and
// shows once in the panel and once on the chat page, as do the members'
// lines; the guild's history is read page by page ("Loncaya katıldı" with
// its date) and the ranking of the town's guilds shows medals, the own
// guild in sky blue and a search.

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <optional>

#include "core/i18n/i18n.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/tabs/chat/chat_tab.h"
#include "ui/tabs/guild/guild_tab.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double K = 4.0;

class GuildLogsFlows : public AcceleratedWorldTest {
protected:
    GuildLogsFlows() : AcceleratedWorldTest(K) {}
    void SetUp() override {
        set_language_code("tr");
        sim::SimWorld world = sim::SimWorld::demo();
        world.add_character_page_demo();
        ASSERT_TRUE(start_sim(std::move(world)));
        MainWindowOptions o = accelerated_options();
        o.page_factories.erase("page_char");  // the real character page and its guild panel
        o.page_factories.erase("page_chat");  // and the real chat page
        w.emplace(std::move(o));
        ch = dynamic_cast<CharacterTab*>(w->page_char);
        chat = dynamic_cast<ChatTab*>(w->page_chat);
        ASSERT_TRUE(ch && chat);
        guild = dynamic_cast<GuildTab*>(ch->hosted_page(1));
        ASSERT_TRUE(guild);
        accelerate_and_show(*w, K, ch);
        ASSERT_TRUE(enter_demo_world(*sim_, *w));
        ch->_switch_char_subtab(1);
        sim_->clear_records();
    }
    QString cell(QTableWidget* t, int r, int c) const {
        const QTableWidgetItem* it = t->item(r, c);
        return it ? it->text() : QString();
    }
    // Ayla accepts the invitation of Ejderha's master and is in the guild.
    bool join_ejderha() {
        sim_->invite_to_guild();
        if (!settle([&] { return guild->invite_banner->isVisible(); })) return false;
        QTest::mouseClick(guild->btn_inv_accept, Qt::LeftButton);
        return settle([&] { return guild->has_guild() && guild->stack->currentIndex() == 1; });
    }

    CharacterTab* ch = nullptr;
    ChatTab* chat = nullptr;
    GuildTab* guild = nullptr;
};

}  // namespace

TEST_F(GuildLogsFlows, GuildChatInThePanelAndOnTheChatPage) {
    ASSERT_TRUE(join_ejderha());
    chat->_tab_buttons.value(QStringLiteral("guild"))->click();
    const auto panel_count = [&](const QString& s) { return guild->txt_guild_chat->toPlainText().count(s); };
    const auto page_count = [&](const QString& s) { return chat->txt_chat_log->toPlainText().count(s); };

    // A line typed in the panel goes out once and, with the server's echo,
    // shows once in the panel and once on the chat page's guild tab.
    guild->txt_guild_msg->setText(QStringLiteral("akşam baskın var"));
    QTest::keyClick(guild->txt_guild_msg, Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return sent("chat.send").size() == 1u; }));
    EXPECT_EQ(sent("chat.send")[0], bj::value({{"ch", "guild"}, {"text", "akşam baskın var"}}));
    ASSERT_TRUE(settle([&] { return panel_count("akşam baskın var") == 1 && page_count("akşam baskın var") == 1; }));
    EXPECT_TRUE(guild->txt_guild_msg->text().isEmpty());

    // A member's line shows in both.
    sim_->say(QStringLiteral("Cem"), QStringLiteral("guild"), QStringLiteral("toplanın"));
    ASSERT_TRUE(settle([&] { return panel_count("Cem: toplanın") == 1 && page_count("toplanın") == 1; }));
    settle([] { return false; }, 300);
    EXPECT_EQ(panel_count("akşam baskın var"), 1);
    EXPECT_EQ(page_count("akşam baskın var"), 1);
}

TEST_F(GuildLogsFlows, LogPagesAndTheGuildRanking) {
    ASSERT_TRUE(join_ejderha());
    EXPECT_EQ(guild->lbl_guild_name->text(), "🛡️ Ejderha");

    // The log: opening the Guild sub-page in a guild asks for its first
    // page; the join is in it with its date.
    ch->_switch_char_subtab(0);
    ch->_switch_char_subtab(1);
    guild->inner_tabs->setCurrentIndex(3);
    ASSERT_TRUE(settle([&] {
        for (int r = 0; r < guild->tbl_log->rowCount(); ++r)
            if (cell(guild->tbl_log, r, 2) == "Loncaya katıldı" && cell(guild->tbl_log, r, 1) == "Ayla") return true;
        return false;
    }));
    int join_row = -1;
    for (int r = 0; r < guild->tbl_log->rowCount() && join_row < 0; ++r)
        if (cell(guild->tbl_log, r, 1) == "Ayla") join_row = r;
    ASSERT_GE(join_row, 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$"))
                    .match(cell(guild->tbl_log, join_row, 0))
                    .hasMatch())
        << cell(guild->tbl_log, join_row, 0).toStdString();
    EXPECT_TRUE(guild->lbl_log_page->text().startsWith("Sayfa 1 / ")) << guild->lbl_log_page->text().toStdString();
    EXPECT_FALSE(guild->btn_log_prev->isEnabled());

    // Paging asks the server and shows what it answers.
    sim_->clear_records();
    QTest::mouseClick(guild->btn_log_refresh, Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return !sent("guild.query").empty(); }));
    EXPECT_EQ(sent("guild.query").back(), bj::value({{"op", "log"}, {"page", 0}}));

    // The ranking: the town's 25 guilds, medals for the first three, the own
    // guild in sky blue.
    guild->inner_tabs->setCurrentIndex(4);
    QTest::mouseClick(guild->findChild<QPushButton*>(QStringLiteral("btn_ref")), Qt::LeftButton);
    QTableWidget* t = guild->_ranking_tables.front();
    ASSERT_TRUE(settle([&] { return t->rowCount() == 25; }));
    EXPECT_TRUE(guild->_ranking_status_labels.front()->text().startsWith("Toplam 25 lonca • Güncelleme: "))
        << guild->_ranking_status_labels.front()->text().toStdString();
    EXPECT_EQ(cell(t, 0, 0), "🥇 #1");
    EXPECT_EQ(cell(t, 1, 0), "🥈 #2");
    EXPECT_EQ(cell(t, 2, 0), "🥉 #3");
    EXPECT_EQ(cell(t, 3, 0), "#4");
    int own = -1;
    for (int r = 0; r < t->rowCount(); ++r)
        if (cell(t, r, 1) == "Ejderha") own = r;
    ASSERT_GE(own, 0);
    EXPECT_EQ(t->item(own, 1)->foreground().color(), QColor("#38BDF8"));

    // The search filters as the user types.
    QLineEdit* search = guild->_ranking_search_edits.front();
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("ejd"));
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(cell(t, 0, 1), "Ejderha");
    EXPECT_EQ(guild->_ranking_status_labels.front()->text().left(16), "Toplam 25 lonca ");
    // A new list keeps the search in sight.
    const std::size_t asked = sent("rank.list").size();
    QTest::mouseClick(guild->findChild<QPushButton*>(QStringLiteral("btn_ref")), Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return sent("rank.list").size() == asked + 1; }));
    settle([] { return false; }, 400);  // the answer's turn
    EXPECT_EQ(t->rowCount(), 1);
    search->clear();
    EXPECT_EQ(t->rowCount(), 25);
}
