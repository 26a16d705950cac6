// The chat page and the character page's friends and block-list pages in
// the real window over the real socket, in the simulator's demo world
// (Bora online, Cem away, Karga blocked), on an accelerated clock: town
// lines on their tabs, an own line out once and shown once, a whisper and
// its answer, a refused whisper, the friends' rows and buttons, the
// whisper hand-over, blocking and unblocking, a line typed offline, and the
// auto chat switched on and back after a restart of the window.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QPlainTextEdit>
#include <optional>

#include "core/i18n/i18n.h"
#include "tests/ui/row_action_cells.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/tabs/chat/chat_tab.h"
#include "ui/tabs/friends/block_list_tab.h"
#include "ui/tabs/friends/friends_tab.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double K = 4.0;

class ChatSocialFlows : public AcceleratedWorldTest {
protected:
    ChatSocialFlows() : AcceleratedWorldTest(K) {}
    void SetUp() override {
        sim::SimWorld world = sim::SimWorld::demo();
        world.add_character_page_demo();
        ASSERT_TRUE(start_sim(std::move(world)));
        MainWindowOptions o = accelerated_options();
        o.page_factories.erase("page_chat");  // the real pages
        o.page_factories.erase("page_char");
        w.emplace(std::move(o));
        chat = dynamic_cast<ChatTab*>(w->page_chat);
        ch = dynamic_cast<CharacterTab*>(w->page_char);
        ASSERT_TRUE(chat && ch);
        friends = dynamic_cast<FriendsTab*>(ch->hosted_page(2));
        blocks = dynamic_cast<BlockListTab*>(ch->hosted_page(3));
        ASSERT_TRUE(friends && blocks);
        accelerate_and_show(*w, K, chat);
        ASSERT_TRUE(enter_demo_world(*sim_, *w));
        sim_->clear_records();
    }
    QString view() const { return chat->txt_chat_log->toPlainText(); }
    QString badge(const char* key) const {
        return chat->_tab_buttons.value(QString::fromLatin1(key))->property("_orvex_i18n_text").toString();
    }
    void filter(const char* key) { chat->_tab_buttons.value(QString::fromLatin1(key))->click(); }
    void type_and_enter(const QString& text) {
        chat->txt_msg->setText(text);
        QTest::keyClick(chat->txt_msg, Qt::Key_Return);
    }
    int row_of(QTableWidget* t, const QString& name) const {
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 0) && t->item(r, 0)->text() == name) return r;
        return -1;
    }
    // Clicks button `button` of `name`'s row (the friends' row: PM 0, party 1, remove 2).
    void press(QTableWidget* t, const QString& name, int col, int button) const {
        const int r = row_of(t, name);
        ASSERT_GE(r, 0) << name.toStdString();
        click_row_action(t, r, col, button);
    }

    ChatTab* chat = nullptr;
    CharacterTab* ch = nullptr;
    FriendsTab* friends = nullptr;
    BlockListTab* blocks = nullptr;
};

}  // namespace

TEST_F(ChatSocialFlows, TownLinesOwnLinesAndWhispers) {
    filter("party");
    sim_->say("Bora", "local", "Jangan kalabalık");
    sim_->say("Akbora", "global", "satılık kılıç", 2);
    sim_->say("Karga", "local", "bedava altın");  // blocked: never delivered
    sim_->say("", "notice", "bakım gecesi");
    ASSERT_TRUE(settle([&] { return badge("world") == "World (2)" && badge("system") == "Sistem (1)"; }));
    filter("world");
    // The window shows the tags in its language (English); the lines as sent.
    EXPECT_TRUE(view().contains("[LOCAL] Bora: Jangan kalabalık"));
    EXPECT_TRUE(view().contains("[GLOBAL] [CH 2] Akbora: satılık kılıç"));
    EXPECT_FALSE(view().contains("bedava"));

    // A guild line goes out once and, with the server's echo back, is shown once.
    filter("guild");
    chat->cmb_channel->setCurrentIndex(chat->cmb_channel->findData("guild"));
    type_and_enter("akşam toplantı");
    ASSERT_TRUE(settle([&] { return sent("chat.send").size() == 1u; }));
    EXPECT_EQ(sent("chat.send")[0], bj::value({{"ch", "guild"}, {"text", "akşam toplantı"}}));
    ASSERT_TRUE(settle([&] { return chat->echoes().size() == 0; }));  // the echo came and was absorbed
    EXPECT_EQ(view().count("akşam toplantı"), 1);

    // "/w Bora ..." whispers; Bora's answer lands on the whisper tab (the
    // page's own line counts there too, the server's echo of it does not).
    type_and_enter("/w Bora merhaba");
    ASSERT_TRUE(settle([&] { return sent("chat.whisper").size() == 1u && badge("whisper") == "Fısıltı (2)"; }));
    EXPECT_EQ(sent("chat.whisper")[0], bj::value({{"to", "Bora"}, {"text", "merhaba"}}));
    filter("whisper");
    EXPECT_EQ(view().count("→ Bora: merhaba"), 1);
    EXPECT_TRUE(view().contains("Bora: Selam Ayla!"));

    // A whisper to a name nobody has: the server's error on Sistem.
    type_and_enter("/w Zeynep selam");
    ASSERT_TRUE(settle([&] { return badge("system") == "Sistem (2)"; }));
}

TEST_F(ChatSocialFlows, OfflineALineIsKeptAndNotShownAsSent) {
    sim_.reset();  // the simulator stopped
    ASSERT_TRUE(settle([&] { return !w->ws->requests_reach_server(); }));
    type_and_enter("kimse duymaz");
    EXPECT_EQ(chat->txt_msg->text(), "kimse duymaz");
    EXPECT_FALSE(view().contains("Me: kimse duymaz"));
    EXPECT_EQ(badge("system"), "Sistem (1)");
}

TEST_F(ChatSocialFlows, FriendsAndBlocks) {
    w->stacked_pages->setCurrentWidget(ch);
    ch->btn_sub_friends->click();
    ASSERT_TRUE(settle([&] { return friends->table->rowCount() == 2; }));
    EXPECT_EQ(friends->table->item(0, 0)->text(), "Bora");  // online first
    EXPECT_EQ(friends->table->item(1, 0)->text(), "Cem");
    EXPECT_TRUE(friends->lbl_count->property("_orvex_i18n_text").toString().contains("1 / 2"));

    friends->edt_name->setText("Boran");
    QTest::keyClick(friends->edt_name, Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return row_of(friends->table, "Boran") >= 0; }));
    EXPECT_EQ(sent("friend.add").size(), 1u);
    press(friends->table, "Boran", 3, 2);
    ASSERT_TRUE(settle([&] { return row_of(friends->table, "Boran") < 0; }));
    EXPECT_EQ(sent("friend.remove")[0], bj::value({{"name", "Boran"}}));

    // A friend going away is shown after the server's update.
    sim_->set_friend_online("Bora", false);
    ASSERT_TRUE(settle([&] { return friends->table->item(0, 1)->text() == orvex::tr("⚪ Çevrimdışı"); }));
    sim_->set_friend_online("Bora", true);
    ASSERT_TRUE(settle([&] { return friends->table->item(0, 1)->text() == orvex::tr("🟢 Çevrimiçi"); }));

    // "💬 PM" opens a whisper to Bora on the chat page.
    press(friends->table, "Bora", 3, 0);
    EXPECT_EQ(w->stacked_pages->currentWidget(), chat);
    EXPECT_EQ(chat->cmb_channel->currentData().toString(), "whisper");
    EXPECT_EQ(chat->txt_target->text(), "Bora");

    // Blocking Akbora: the row appears and his lines stop; then unblocked.
    w->stacked_pages->setCurrentWidget(ch);
    ch->btn_sub_block->click();
    ASSERT_TRUE(settle([&] { return row_of(blocks->table, "Karga") >= 0; }));
    blocks->edt_name->setText(" Akbora ");
    QTest::keyClick(blocks->edt_name, Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return row_of(blocks->table, "Akbora") >= 0; }));
    EXPECT_EQ(sent("block.add")[0], bj::value({{"name", "Akbora"}}));
    sim_->say("Akbora", "local", "engellendim mi");
    for (int i = 0; i < 20; ++i) drain();
    EXPECT_FALSE(chat->log().select("world").join("\n").contains("engellendim"));
    press(blocks->table, "Akbora", 1, 0);
    ASSERT_TRUE(settle([&] { return row_of(blocks->table, "Akbora") < 0; }));
    EXPECT_EQ(sent("block.remove")[0], bj::value({{"name", "Akbora"}}));
}

namespace {

// The auto chat across two windows: Ayla enters through the window, so her
// stored profile applies to the second one.
class AutoChatRestart : public AcceleratedWorldTest {
protected:
    AutoChatRestart() : AcceleratedWorldTest(K) {}
    void SetUp() override {
        ASSERT_TRUE(start_sim(sim::SimWorld::demo()));
        open_window();
    }
    void open_window() {
        MainWindowOptions o = accelerated_options();
        o.page_factories.erase("page_chat");
        w.emplace(std::move(o));
        chat = dynamic_cast<ChatTab*>(w->page_chat);
        ASSERT_NE(chat, nullptr);
        w->_apply_language_mode("tr", false);
        accelerate_and_show(*w, K, chat);
        ASSERT_TRUE(enter_ayla_through_window(*sim_, *w));
    }
    void close_window() {
        if (!w) return;
        w->close();
        w.reset();
    }
    boost::json::object stored() const { return stored_ayla_section(home.file("data/account_config.json"), "chat"); }

    ChatTab* chat = nullptr;
};

}  // namespace

TEST_F(AutoChatRestart, SwitchedOnItSendsAtOnceAndItsSettingsComeBackAfterARestart) {
    if (HasFatalFailure()) return;
    sim_->clear_records();
    chat->cmb_auto_channel->setCurrentIndex(chat->cmb_auto_channel->findData("global"));
    chat->spn_auto_interval->setValue(12);
    chat->txt_auto_msg->setText("Satılık +7 kılıç");
    chat->chk_auto_chat->click();
    EXPECT_EQ(chat->lbl_auto_status->text(), "Aktif • Sonraki: 12:00");
    ASSERT_TRUE(wait_until(
        [&] {
            drain();
            return sent("chat.send").size() == 1u;
        },
        8000));
    EXPECT_EQ(sent("chat.send")[0], bj::value({{"ch", "global"}, {"text", "Satılık +7 kılıç"}}));
    timers.advance(1000);
    const bj::object saved = stored();
    EXPECT_EQ(saved, bj::value({{"auto_chat_enabled", true},
                                {"auto_chat_channel", "global"},
                                {"auto_chat_interval_min", 12},
                                {"auto_chat_message", "Satılık +7 kılıç"}}));

    close_window();
    sim_->clear_records();
    open_window();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(chat->chk_auto_chat->isChecked());
    EXPECT_EQ(chat->cmb_auto_channel->currentData().toString(), "global");
    EXPECT_EQ(chat->spn_auto_interval->value(), 12);
    EXPECT_EQ(chat->txt_auto_msg->text(), "Satılık +7 kılıç");
    EXPECT_TRUE(chat->lbl_auto_status->text().startsWith("Aktif • Sonraki: 1")) << chat->lbl_auto_status->text().toStdString();
    // Coming back does not count as a send: nothing goes out at once.
    for (int i = 0; i < 20; ++i) drain();
    EXPECT_TRUE(sent("chat.send").empty());
}
