// The window against the in-process simulator through the real socket:
// frames pushed by the server reach the pages, bot stop sends "move.stop"
// only when connected, the status bar and the telemetry show what the
// server reports, and closing logs out within its bound.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/i18n/text_direction.h"
#include "core/text.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/ui/scoped_language.h"
#include "tests/ui/window_fixture.h"
#include "tests/timed_figure.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/login_page.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// Enters the world with the window's own client, as the session flow will.
bool enter_world(OrvexMainWindow& w, sim::GameSimulator& sim) {
    net::VavUvoApiClient api(sim.endpoints());
    api.login(QStringLiteral("demo"), QStringLiteral("demo"));
    const bj::object t = api.enter_character(QStringLiteral("11"), 1);
    w.ws->start(QString::fromStdString(json::text_of(json::get(t, "ticket"))),
                QString::fromStdString(json::text_of(json::get(t, "wsUrl"))), api.build_version());
    return wait_until([&] { return w.ws->state.load() == BotState::IDLE; }, 5000);
}

// A window of fake pages in the simulator's world.
class MainWindowInWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.listen());
        ASSERT_TRUE(enter_world(w, sim));
        drain();
        page_calls().clear();
    }
    QString log_text() const { return w.log_console ? orvex::test::kept_console_text(w) : QString(); }
    // A test may switch the window's language; the next test finds the one before.
    ScopedLanguage language;
    ScopedUserDir home;
    sim::GameSimulator sim;
    OrvexMainWindow w{fake_window_options()};
};

}  // namespace

TEST_F(MainWindowInWorld, ServerFramesReachThePagesInOrderAndTheStatusShowsTheServer) {
    ScopedUserDir home;
    sim::GameSimulator sim;
    ASSERT_TRUE(sim.listen());
    OrvexMainWindow w(fake_window_options());
    ASSERT_TRUE(enter_world(w, sim));
    drain();
    page_calls().clear();
    for (const char* ch : {"guild", "Guild", "local", "guild "})
        sim.push(bj::object{{"t", "chat.recv"}, {"d", {{"channel", ch}, {"from", "Ali"}, {"msg", "selam"}}}});
    ASSERT_TRUE(wait_until([&] { return page_calls().filter("chat.append_chat").size() == 4; }, 3000));
    drain();
    // The dispatcher hands the channel on trimmed and in lower case, so of
    // these only "local" is no guild line.
    EXPECT_EQ(page_calls().filter("append_guild_chat").size(), 3);
    EXPECT_EQ(page_calls().filter("chat.append_chat(local,Ali,selam)").size(), 1);
    EXPECT_LT(page_calls().indexOf("chat.append_chat(guild,Ali,selam)"),
              page_calls().indexOf("guild.append_guild_chat(Ali,selam)"));

    page_calls().clear();
    sim.push(bj::object{{"t", "vitals.update"}, {"d", {{"hp", 150}, {"mp", 90}}}});
    ASSERT_TRUE(wait_until([&] { return w.ws->stats.current_hp == 150; }, 3000));
    drain();
    w._tick_status_bar();
    EXPECT_TRUE(w.lbl_st_hp_mp->text().startsWith("HP: 150/" + QString::number(w.ws->stats.max_hp) + "   MP: 90/"))
        << w.lbl_st_hp_mp->text().toStdString();
    EXPECT_FALSE(w.lbl_st_activity->text().contains("Çevrimdışı"));
    EXPECT_FALSE(w.lbl_st_activity->text().contains("Ölü"));
}

TEST_F(MainWindowInWorld, StartAndStopSetTheFlagStylesAndLines) {
    w._action_start_bot();
    w._action_start_bot();  // a second start repeats every step
    EXPECT_TRUE(w.is_bot_running);
    EXPECT_TRUE(w.bot_engine->is_active());
    EXPECT_EQ(w.btn_bot_start->styleSheet(), "background-color: #166534;");
    EXPECT_EQ(w.btn_bot_stop->styleSheet(), "background-color: #9F1239; color: white;");
    EXPECT_EQ(log_text().count("[+] Bot başlatıldı! Otomatik avlanma, koruma ve rotasyon devrede."), 2);
    w._pending_teleport_walk = PendingTeleportWalk{};
    w._action_stop_bot();
    EXPECT_FALSE(w.is_bot_running);
    EXPECT_FALSE(w.bot_engine->is_active());
    EXPECT_FALSE(w._pending_teleport_walk.has_value());
    EXPECT_TRUE(w.btn_bot_start->styleSheet().isEmpty());
    EXPECT_TRUE(w.btn_bot_stop->styleSheet().isEmpty());
    EXPECT_TRUE(log_text().contains("[-] Bot durduruldu."));
}

// The window's running state follows the engine: a stop the engine makes
// itself (the town trip's arrival, a lost session) clears the flag and the
// running colours, and its own start sets them again.
TEST_F(MainWindowInWorld, TheRunningStateFollowsTheEngineWhenItStopsAndStartsItself) {
    w._action_start_bot();
    ASSERT_TRUE(w.is_bot_running);
    w.bot_engine->stop();  // as the town trip does on arrival
    EXPECT_FALSE(w.is_bot_running);
    EXPECT_TRUE(w.btn_bot_start->styleSheet().isEmpty());
    EXPECT_TRUE(w.btn_bot_stop->styleSheet().isEmpty());
    EXPECT_TRUE(log_text().contains("[-] Bot Motoru Durduruldu."));
    EXPECT_FALSE(log_text().contains("koptuğu için bot motoru"));
    w.bot_engine->start();  // as the town loop does once it is done
    EXPECT_TRUE(w.is_bot_running);
    EXPECT_EQ(w.btn_bot_start->styleSheet(), "background-color: #166534;");
    w._tick_status_bar();
    EXPECT_TRUE(w.lbl_st_activity->text().contains("Farm")) << w.lbl_st_activity->text().toStdString();

    // The session ends under the running engine: its tick stops it, and the
    // window no longer reads "Farm".
    w.ws->stop(1.0);
    ASSERT_TRUE(wait_until([&] { drain(); return !w.bot_engine->is_active(); }, 5000));
    drain();
    EXPECT_FALSE(w.is_bot_running);
    EXPECT_TRUE(w.btn_bot_start->styleSheet().isEmpty());
    EXPECT_EQ(log_text().count("[!] Sunucu bağlantısı koptuğu için bot motoru güvenle durduruldu."), 1);
    w._tick_status_bar();
    EXPECT_FALSE(w.lbl_st_activity->text().contains("Farm")) << w.lbl_st_activity->text().toStdString();
}

// A language switch builds the state and activity labels again from what
// they show: the status bar's state is not left in the language before,
// and the login page's activity tile does not fall back to its first text.
TEST_F(MainWindowInWorld, ALanguageSwitchShowsTheCurrentStateAndActivity) {
    w._apply_language_mode(QStringLiteral("en"), false);
    ASSERT_TRUE(wait_until([&] { drain(); return w.lbl_st_state->text() == "   Status: Connected"; }, 3000))
        << w.lbl_st_state->text().toStdString();
    w._action_start_bot();
    w._tick_status_bar();
    const QString farming = w.lbl_login_activity->text();
    ASSERT_TRUE(farming.contains("Farm")) << farming.toStdString();
    for (const char* lang : {"tr", "ar", "en"}) {
        w._apply_language_mode(QString::fromLatin1(lang), false);
        EXPECT_TRUE(w.lbl_login_activity->text().contains("Farm")) << lang << " " << w.lbl_login_activity->text().toStdString();
        // Right to left, the status bar holds a Latin activity in its own
        // order between two left-to-right marks.
        const QString activity = w.lbl_login_activity->text();
        EXPECT_EQ(w.lbl_st_activity->text(),
                  "   │   " + (QLatin1String(lang) == QLatin1String("ar") ? held_left_to_right(activity) : activity))
            << lang;
    }
    EXPECT_EQ(w.lbl_st_state->text(), "   Status: Connected");
    EXPECT_EQ(w.lbl_login_activity->text(), farming);
    w._apply_language_mode(QStringLiteral("es"), false);
    EXPECT_EQ(w.lbl_st_state->text(), "   Estado: Conectado");
    auto* login = qobject_cast<LoginPage*>(w.page_login);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->lbl_login_state->text(), "Conectado");
    // The position tiles keep x before z in right-to-left text: the pair in
    // one isolate, its brackets outside it (inside, the closing one is
    // drawn at the far end of the line).
    w._apply_language_mode(QStringLiteral("ar"), false);
    const QString inner = text::coordinate_pair(w.ws->stats.position.x, w.ws->stats.position.z);
    const QString pair = "(" + text::ltr_isolate(inner.mid(1, inner.size() - 2)) + ")";
    EXPECT_EQ(w.lbl_login_pos->text(), pair);
    EXPECT_TRUE(w.lbl_st_pos->text().endsWith(" " + pair)) << w.lbl_st_pos->text().toStdString();
}

TEST(MainWindowSimFlows, BotStopSendsMoveStopOnlyWhenConnected) {
    ScopedUserDir home;
    sim::GameSimulator sim;
    ASSERT_TRUE(sim.listen());
    OrvexMainWindow w(fake_window_options());
    w._action_start_bot();
    w._action_stop_bot();  // never connected: nothing to send
    ASSERT_TRUE(enter_world(w, sim));
    w._action_start_bot();
    w._action_stop_bot();
    EXPECT_TRUE(wait_until([&] { return !sim.frames("move.stop").empty(); }, 3000));
}

TEST(MainWindowSimFlows, CloseLogsOutStopsTheEngineAndStaysBoundedWhenTheLogoutIsIgnored) {
    for (bool close_on_logout : {true, false}) {
        ScopedUserDir home;
        sim::SimConfig cfg;
        cfg.close_on_logout = close_on_logout;
        sim::GameSimulator sim(cfg);
        ASSERT_TRUE(sim.listen());
        OrvexMainWindow w(fake_window_options());
        ASSERT_TRUE(enter_world(w, sim));
        w._action_start_bot();
        w.show();
        QElapsedTimer t;
        t.start();
        w.close();
        const qint64 ms = orvex::test::timed_figure(close_on_logout ? "close" : "close, logout ignored", t.elapsed());
        EXPECT_LT(ms, 2500) << "close_on_logout " << close_on_logout;
        EXPECT_FALSE(w.bot_engine->is_active());
        EXPECT_FALSE(w.ws->is_running.load());
        EXPECT_TRUE(wait_until([&] { return !sim.frames("world.logout").empty(); }, 2000));
    }
}

TEST_F(MainWindowInWorld, BagPartyAndDeathsFromTheServerReachTheirHandlersAndCountOneKillPerMonster) {
    auto* logs = qobject_cast<FakeItemLogsPage*>(w.page_item_logs);
    sim.push(bj::object{{"t", "inv.update"}, {"d", {{"bag", bj::object{}}, {"gold", 5}}}});
    ASSERT_TRUE(wait_until([&] { return page_calls().contains("commerce.refresh_bag_tables"); }, 3000));
    EXPECT_EQ(page_calls().mid(page_calls().indexOf("inv.update_inventory"), 6),
              (QStringList{"inv.update_inventory", "skills.on_inventory_updated", "char.on_inventory_updated",
                           "protect.update_inventory", "alchemy.on_inventory_update", "commerce.refresh_bag_tables"}));

    const int before = logs->kills;
    sim.push(bj::object{{"t", "combat.death"}, {"d", {{"id", 9001}}}});
    sim.push(bj::object{{"t", "combat.death"}, {"d", {{"targetId", 9001}}}});
    ASSERT_TRUE(wait_until([&] { return logs->kills == before + 1; }, 3000));
    const qint64 me = w.ws->stats.entity_id;
    ASSERT_NE(me, 0);
    sim.push(bj::object{{"t", "combat.death"}, {"d", {{"id", me}}}});
    wait_until([] { return false; }, 300);
    EXPECT_EQ(logs->kills, before + 1);  // the player's own death is no kill
}
