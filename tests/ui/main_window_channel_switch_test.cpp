// The channel switch of the window against the in-process simulator: the
// logout, the ticket for the target, the new connection and the success
// line only once it is in the world; the refusals, one switch at a time, a
// world entry that supersedes a switch, and the failures with the bot's
// flag and the reconnect hand-over.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <atomic>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/login_page.h"
#include "ui/map/tactical_map_widget.h"

using namespace orvex;
using namespace orvex::test;
using namespace std::chrono_literals;
namespace bj = boost::json;

namespace {

// The demo world, its account also holding a character in job mode.
sim::SimWorld switch_world() {
    sim::SimWorld w = sim::SimWorld::demo();
    w.find_account(QStringLiteral("demo"))
        ->characters.push_back(bj::object{{"id", 13}, {"name", "Isci"}, {"level", 30}, {"jobActive", true}});
    return w;
}

class ChannelSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.listen());
        w.api = std::make_shared<net::VavUvoApiClient>(sim.endpoints());
        w.cmb_map_channel = new QComboBox(&w);
        w.api->login(QStringLiteral("demo"), QStringLiteral("demo"));
        const bj::object t = w.api->enter_character(QStringLiteral("11"), 1);
        w.ws->start(QString::fromStdString(json::text_of(json::get(t, "ticket"))),
                    QString::fromStdString(json::text_of(json::get(t, "wsUrl"))), w.api->build_version());
        ASSERT_TRUE(wait_until([&] { return w.ws->state.load() == BotState::IDLE; }, 5000));
        w.selected_char_id = QStringLiteral("11");
        w._populate_channels(w.api->get_channels());
        w.switch_entry_timeout = 1500ms;
        w.switch_restart_delay = 100ms;
        drain();
        sim.clear_records();
    }
    QString log() const { return w.log_console ? orvex::test::kept_console_text(w) : QString(); }
    bool wait_log(const QString& line, int ms = 8000) {
        return wait_until([&] { return log().contains(line); }, ms);
    }
    bool wait_switch_end(int ms = 10000) {
        return wait_until([&] { return !w._channel_switch_active; }, ms);
    }
    // The reconnect a failed switch scheduled is dropped, and worlds are
    // entered again, for the next case.
    void next_case() {
        w.reconnect_timer()->stop();
        w._reconnect_pending = false;
        w._reconnect_attempt = 0;
        w._switch_reconnect_handover = false;
        sim.set_auto_world(true);
    }
    // After a failed switch: back in the world on channel 1 for the next
    // case (nothing to do while the client still runs).
    bool back_in_the_world() {
        if (w.ws->is_running.load()) return true;
        w.api->set_current_channel(1);
        const bj::object t = w.api->enter_character(QStringLiteral("11"), 1);
        w.ws->start(QString::fromStdString(json::text_of(json::get(t, "ticket"))),
                    QString::fromStdString(json::text_of(json::get(t, "wsUrl"))), w.api->build_version());
        const bool in = wait_until([&] { return w.ws->state.load() == BotState::IDLE; }, 5000);
        drain();
        return in;
    }
    void tick_reconnect() {
        // The fake pages hold no login page; the reconnect reads its boxes.
        if (!w.page_login) w.page_login = new LoginPage(&w);
        auto* login = dynamic_cast<LoginPage*>(w.page_login);
        ASSERT_NE(login, nullptr);
        login->chk_reconnect->setChecked(true);
        login->txt_username->setText(QStringLiteral("demo"));
        login->txt_password->setText(QStringLiteral("demo"));
    }

    ScopedUserDir home;
    sim::GameSimulator sim{sim::SimConfig{}, switch_world()};
    OrvexMainWindow w{fake_window_options()};
};

}  // namespace

TEST_F(ChannelSwitch, ASwitchLogsOutEntersTheTargetAndReportsSuccessOnlyInTheWorld) {
    w._action_start_bot();
    ASSERT_TRUE(w.bot_engine->is_active());
    EXPECT_TRUE(w.switch_to_channel(3));
    EXPECT_TRUE(w._channel_switch_active);
    ASSERT_TRUE(wait_log(QStringLiteral("[+] Başarıyla Kanal 3'e geçildi!")));
    ASSERT_TRUE(wait_switch_end());
    drain();

    const QString text = log();
    const QStringList order{QStringLiteral("[*] Kanal 3'e geçiş başlatılıyor..."),
                            QStringLiteral("[*] Eski kanaldan (CH 1) nazikçe çıkılıyor (world.logout)..."),
                            QStringLiteral("[*] Kanal 3 için oturum açılıyor ve bilet alınıyor..."),
                            QStringLiteral("[+] Kanal 3 bileti alındı. Yeni kanala bağlanılıyor: "),
                            QStringLiteral("[+] Başarıyla Kanal 3'e geçildi!")};
    qsizetype at = -1;
    for (const QString& line : order) {
        const qsizetype next = text.indexOf(line);
        ASSERT_GT(next, at) << line.toStdString();
        at = next;
    }
    EXPECT_EQ(sim.frames(QStringLiteral("world.logout")).size(), 1u);
    // The ticket is asked for the target, and the new connection names it.
    const auto enters = sim.requests(sim::GameSimulator::route_enter());
    ASSERT_EQ(enters.size(), 1u);
    EXPECT_EQ(enters[0].channel, 3);
    EXPECT_TRUE(w.ws->ws_url.contains(QStringLiteral("ch=3"))) << w.ws->ws_url.toStdString();
    EXPECT_EQ(w.ws->state.load() == BotState::DISCONNECTED, false);
    EXPECT_EQ(w.api->current_channel(), 3);
    EXPECT_TRUE(w.lbl_st_channel->text().contains(QStringLiteral("CH 3")));
    // The ticket never reaches the log.
    EXPECT_FALSE(text.contains(QStringLiteral("ticket=")));
    // The flag held through the switch, and the engine runs again.
    EXPECT_TRUE(w.is_bot_running);
    EXPECT_FALSE(text.contains(QStringLiteral("bot motoru güvenle durduruldu")));
    EXPECT_TRUE(wait_until([&] { return w.bot_engine->is_active(); }, 3000));
    // The list is fetched again after the switch and shows the character
    // moved from channel 1 to channel 3.
    const auto population = [&](qint64 id) {
        for (const bj::value& v : w.channels_data)
            if (json::to_int(json::get(v, "id"), 0) == id) return json::to_int(json::get(v, "population"), -1);
        return std::int64_t(-1);
    };
    EXPECT_TRUE(wait_until([&] { return !sim.requests(sim::GameSimulator::route_channels()).empty(); }, 3000));
    ASSERT_TRUE(wait_until([&] { return population(3) == 121; }, 3000)) << population(3);
    EXPECT_EQ(population(1), 12);

    // Not a channel: nothing happens.
    EXPECT_FALSE(w.switch_to_channel(0));
    EXPECT_FALSE(w.switch_to_channel(-2));

    // Now on channel 3 and connected: nothing to do, nothing sent.
    sim.clear_records();
    EXPECT_FALSE(w.switch_to_channel(3));
    w._action_change_channel();
    EXPECT_TRUE(log().contains(QStringLiteral("[*] Zaten Kanal 3'desiniz.")));
    drain();
    EXPECT_TRUE(sim.requests().empty());
}

TEST_F(ChannelSwitch, ASecondRequestWhileOneRunsIsRefused) {
    sim.set_latency(sim::GameSimulator::route_enter(), 600);
    w.switch_to_channel(3);
    w.switch_to_channel(9);
    EXPECT_TRUE(log().contains(QStringLiteral("[!] Kanal geçişi zaten sürüyor, lütfen bekleyin.")));
    // The channel the list did not name got an item of its own (until the
    // list that follows the switch).
    EXPECT_EQ(w.cmb_map_channel->itemText(w.cmb_map_channel->count() - 1), QStringLiteral("CH 9"));
    ASSERT_TRUE(wait_switch_end());
    drain();
    EXPECT_FALSE(log().contains(QStringLiteral("Kanal 9'e geçiş başlatılıyor")));
    EXPECT_TRUE(log().contains(QStringLiteral("[+] Başarıyla Kanal 3'e geçildi!")));
    EXPECT_EQ(sim.connections_accepted(), 2);
}

TEST_F(ChannelSwitch, ALaterWorldEntrySupersedesTheSwitch) {
    sim.set_latency(sim::GameSimulator::route_enter(), 600);
    w.switch_to_channel(3);
    ASSERT_TRUE(wait_until([&] { return !sim.requests(sim::GameSimulator::route_enter()).empty(); }, 5000));
    ++*w._enter_seq;
    ASSERT_TRUE(wait_switch_end());
    QTest::qWait(300);
    drain();
    // No further step: the ticket is dropped, no connection is opened.
    EXPECT_FALSE(log().contains(QStringLiteral("bileti alındı")));
    EXPECT_FALSE(w.ws->is_running.load());
}

TEST_F(ChannelSwitch, RefusedWithoutAChannelOrACharacter) {
    BoxCloser boxes;
    w.cmb_map_channel->clear();
    w._action_change_channel();
    w.selected_char_id = QStringLiteral("None");
    w.ws->stats.char_id.clear();
    w.characters_data.clear();
    w._populate_channels(w.api->get_channels());
    w.cmb_map_channel->setCurrentIndex(2);
    w._action_change_channel();
    ASSERT_TRUE(wait_until([&] { return boxes.seen.size() == 2; }, 3000));
    EXPECT_TRUE(boxes.seen[0].startsWith(QStringLiteral("Uyarı|Lütfen bir kanal seçin.")));
    EXPECT_TRUE(boxes.seen[1].startsWith(QStringLiteral("Uyarı|Karakter henüz oyunda değil")));
    EXPECT_FALSE(w._channel_switch_active);
    EXPECT_EQ(w.ws->state.load(), BotState::IDLE);
}

// Each failure: its line, the bot stopped through its own stop (flag and
// engine agree), and with the reconnect ticked a hand-over whose wait is
// scheduled although the switch's logout was a stop by hand.
struct FailureCase {
    const char* name;
    std::function<void(sim::GameSimulator&)> script;
    const char* line;
    const char* absent;  // a secret that must not be logged
};

TEST_F(ChannelSwitch, EveryFailureStopsTheBotAndHandsOverToTheReconnect) {
    const std::vector<FailureCase> cases{
        {"rest error",
         [](sim::GameSimulator& s) {
             s.script_enter(3, sim::SimHttpReply::of(500, R"({"error":"boom","token":"tok-SECRET"})"));
         },
         "[-] Kanal geçiş hatası: ", "tok-SECRET"},
        {"missing ticket",
         [](sim::GameSimulator& s) {
             s.script_enter(3, sim::SimHttpReply::of(200, R"({"sessionToken":"tok-SECRET","note":"x"})"));
         },
         "[-] Kanal bileti alınamadı: ", "tok-SECRET"},
        {"time-out", [](sim::GameSimulator& s) { s.set_auto_world(false); },
         "[-] Kanal geçiş hatası: Yeni kanalda dünyaya giriş zaman aşımına uğradı.", nullptr},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        tick_reconnect();
        w.reconnect_timings.delays_ms = {60000};
        w.log_console->clear();
        ASSERT_TRUE(back_in_the_world());
        if (!w.is_bot_running) w._action_start_bot();
        c.script(sim);
        w.switch_to_channel(3);
        ASSERT_TRUE(wait_switch_end());
        drain();
        EXPECT_TRUE(log().contains(QString::fromUtf8(c.line))) << log().toStdString();
        if (c.absent) {
            EXPECT_FALSE(log().contains(QString::fromUtf8(c.absent)));
        }
        EXPECT_FALSE(log().contains(QStringLiteral("Başarıyla")));
        EXPECT_FALSE(w.is_bot_running);
        EXPECT_FALSE(w.bot_engine->is_active());
        EXPECT_FALSE(w.ws->is_running.load());
        EXPECT_TRUE(w._reconnect_pending);
        EXPECT_TRUE(log().contains(QStringLiteral("Kanal geçişi başarısız")));
        next_case();
    }
}

TEST_F(ChannelSwitch, ALoginByHandEndsTheHandOverAndTheReconnectsOwnLoginKeepsIt) {
    tick_reconnect();
    w.reconnect_timings.delays_ms = {60000};
    sim.set_auto_world(false);
    w.switch_to_channel(3);
    ASSERT_TRUE(wait_switch_end());
    drain();
    ASSERT_TRUE(w._switch_reconnect_handover);
    ASSERT_TRUE(w._reconnect_pending);
    if (QTimer* t = w.reconnect_timer()) t->stop();
    sim.set_auto_world(true);
    // The reconnect's own login is still part of the hand-over...
    w._in_auto_reconnect = true;
    w._action_login();
    EXPECT_TRUE(w._switch_reconnect_handover);
    // ...a login the user starts is not: their own stops count again.
    w._in_auto_reconnect = false;
    w._action_login();
    EXPECT_FALSE(w._switch_reconnect_handover);
    // The login in flight ends inside the case: its success would open the
    // character choice, a modal box nobody answers here.
    w.select_dialog_factory = [](OrvexMainWindow&, const bj::array&) { return CharSelectOutcome{}; };
    EXPECT_TRUE(wait_until([&] { return !w._login_in_flight; }, 20000));
    drain();
}

TEST_F(ChannelSwitch, AFailureWithoutTheReconnectTickedStaysStopped) {
    // The login page's reconnect box starts ticked; this case has it off.
    if (auto* login = dynamic_cast<LoginPage*>(w.page_login)) login->chk_reconnect->setChecked(false);
    sim.set_auto_world(false);
    w.switch_to_channel(3);
    ASSERT_TRUE(wait_switch_end());
    drain();
    EXPECT_TRUE(log().contains(QStringLiteral("zaman aşımına uğradı")));
    EXPECT_FALSE(w._reconnect_pending);
    EXPECT_FALSE(w._switch_reconnect_handover);
}

TEST_F(ChannelSwitch, ANewConnectionThatEndsBeforeTheWorldIsAFailureWithItsCode) {
    tick_reconnect();
    w.reconnect_timings.delays_ms = {60000};
    w.switch_entry_timeout = 8000ms;
    sim.set_auto_world(false);
    w._action_start_bot();
    w.switch_to_channel(3);
    ASSERT_TRUE(wait_log(QStringLiteral("[+] Kanal 3 bileti alındı."))) << log().toStdString();
    ASSERT_TRUE(wait_until([&] { return sim.open_connections() == 1; }, 5000));
    sim.drop_all();
    ASSERT_TRUE(wait_switch_end());
    drain();
    EXPECT_TRUE(log().contains(QStringLiteral("[-] Kanal geçiş hatası: Yeni kanala bağlanılamadı (Kod ")))
        << log().toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("Başarıyla")));
    EXPECT_FALSE(w.is_bot_running);
    // One wait, from the hand-over; the drop's own reaction decided nothing.
    EXPECT_TRUE(w._reconnect_pending);
    EXPECT_EQ(log().count(QStringLiteral("otomatik yeniden bağlanılıyor")), 1);
    EXPECT_TRUE(log().contains(QStringLiteral("Kanal geçişi başarısız")));
}

TEST_F(ChannelSwitch, ANewSessionRefusedForGoodIsNotHandedOverToTheReconnect) {
    tick_reconnect();
    w.reconnect_timings.delays_ms = {200};
    w._action_start_bot();
    // A plain ws:// address off loopback: the connection refuses it before
    // it starts, an end that no retry can mend.
    sim.script_enter(3, sim::SimHttpReply::of(200, R"({"ticket": "t-1", "wsUrl": "ws://game.example/ws?ch=3"})"));
    w.switch_to_channel(3);
    ASSERT_TRUE(wait_switch_end());
    drain();
    QTest::qWait(400);  // longer than a reconnect wait would be
    drain();

    const QString text = log();
    const QString failed = QStringLiteral("[-] Kanal geçiş hatası: Yeni kanala bağlanılamadı (Kod ");
    const QString permanent = QStringLiteral(
        "[-] Sunucu bağlantısı kalıcı olarak reddedildi (Güvensiz WebSocket adresi reddedildi (wss:// gerekli): "
        "ws://game.example/ws");
    ASSERT_TRUE(text.contains(failed)) << text.toStdString();
    EXPECT_EQ(text.count(permanent), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("); otomatik yeniden bağlanma yapılmayacak.")));
    EXPECT_FALSE(text.contains(QStringLiteral("Başarıyla")));
    // The switch ends as a failure: the bot's flag and engine agree, and
    // nothing reconnects, neither through the hand-over nor the reaction.
    EXPECT_FALSE(w.is_bot_running);
    EXPECT_FALSE(w.bot_engine->is_active());
    EXPECT_FALSE(w.ws->is_running.load());
    EXPECT_TRUE(w.ws->last_end_permanent.load());
    EXPECT_FALSE(w._reconnect_pending);
    EXPECT_FALSE(w._switch_reconnect_handover);
    EXPECT_FALSE(text.contains(QStringLiteral("Kanal geçişi başarısız")));
    EXPECT_FALSE(text.contains(QStringLiteral("otomatik yeniden bağlanılıyor")));
    EXPECT_FALSE(text.contains(QStringLiteral("Oturum yenileniyor")));
    EXPECT_FALSE(text.contains(QStringLiteral("bot motoru güvenle durduruldu")));
    EXPECT_EQ(sim.connections_accepted(), 1);  // only the first session ever reached the server
}

// A character in job mode stands only on the trader channel, a rule of the
// world: refused at once elsewhere, let in there. Busy answers are waited
// out and the switch then succeeds.
TEST_F(ChannelSwitch, AJobCharacterIsRefusedOutsideTheTraderChannelAndBusyAnswersAreWaitedOut) {
    std::atomic<int> waits{0};
    w.api->set_sleeper([&waits](double) { ++waits; });
    w.selected_char_id = QStringLiteral("13");
    w.switch_to_channel(3);
    ASSERT_TRUE(wait_switch_end());
    drain();
    EXPECT_TRUE(log().contains(QStringLiteral("[-] Kanal geçiş hatası: 409 ERR_TRADE_MODE: "))) << log().toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("Başarıyla")));
    EXPECT_EQ(sim.requests(sim::GameSimulator::route_enter()).size(), 1u);
    EXPECT_EQ(waits.load(), 0);
    w.switch_to_channel(2);
    ASSERT_TRUE(wait_log(QStringLiteral("[+] Başarıyla Kanal 2'e geçildi!"))) << log().toStdString();
    ASSERT_TRUE(wait_switch_end());
    drain();

    sim.clear_records();
    w.selected_char_id = QStringLiteral("11");
    sim.script_enter(3, sim::SimHttpReply::of(409, R"({"code": "ERR_BUSY", "retryMs": 50})"), 2);
    w.switch_to_channel(3);
    ASSERT_TRUE(wait_log(QStringLiteral("[+] Başarıyla Kanal 3'e geçildi!"))) << log().toStdString();
    ASSERT_TRUE(wait_switch_end());
    EXPECT_EQ(sim.requests(sim::GameSimulator::route_enter()).size(), 3u);
    EXPECT_EQ(waits.load(), 2);
    EXPECT_EQ(w.api->current_channel(), 3);
}

// With the client stopped (after a failed switch, say) a request for the
// channel already entered is a reconnection to it: no logout and no logout
// line, straight to the ticket. With the bot stopped the engine is neither
// stopped nor started.
TEST_F(ChannelSwitch, WithTheClientStoppedTheSameChannelIsEnteredAgainWithoutALogout) {
    w.ws->stop();
    drain();
    ASSERT_FALSE(w.ws->is_running.load());
    ASSERT_EQ(w.api->current_channel(), 1);
    w.log_console->clear();
    sim.clear_records();
    EXPECT_TRUE(w.switch_to_channel(1));
    ASSERT_TRUE(wait_log(QStringLiteral("[+] Başarıyla Kanal 1'e geçildi!"))) << log().toStdString();
    ASSERT_TRUE(wait_switch_end());
    QTest::qWait(300);  // past the engine's restart delay
    drain();
    EXPECT_FALSE(log().contains(QStringLiteral("nazikçe çıkılıyor"))) << log().toStdString();
    EXPECT_TRUE(sim.frames(QStringLiteral("world.logout")).empty());
    EXPECT_TRUE(log().contains(QStringLiteral("[*] Kanal 1 için oturum açılıyor ve bilet alınıyor...")));
    const auto enters = sim.requests(sim::GameSimulator::route_enter());
    ASSERT_EQ(enters.size(), 1u);
    EXPECT_EQ(enters[0].channel, 1);
    EXPECT_EQ(w.ws->state.load(), BotState::IDLE);
    EXPECT_FALSE(w.is_bot_running);
    EXPECT_FALSE(w.bot_engine->is_active());
}

// A switch accepted while the login flow's world entry still waits for its
// ticket: that entry gives up and the switch's ticket wins.
TEST_F(ChannelSwitch, ASwitchMakesARunningWorldEntryGiveUp) {
    sim.set_latency(sim::GameSimulator::route_enter(), 500);
    w._enter_character_world(bj::object{{"id", 11}, {"name", "Ayla"}, {"level", 42}});
    ASSERT_TRUE(wait_until([&] { return !sim.requests(sim::GameSimulator::route_enter()).empty(); }, 5000));
    w.switch_to_channel(5);
    ASSERT_TRUE(wait_log(QStringLiteral("[+] Başarıyla Kanal 5'e geçildi!"))) << log().toStdString();
    ASSERT_TRUE(wait_switch_end());
    ASSERT_TRUE(wait_until([&] { drain(); return w.session_workers_running() == 0; }, 5000));
    QTest::qWait(200);
    drain();
    EXPECT_FALSE(log().contains(QStringLiteral("[+] Dünya bileti alındı"))) << log().toStdString();
    EXPECT_EQ(w.api->current_channel(), 5);
    EXPECT_EQ(w.ws->state.load(), BotState::IDLE);
    EXPECT_TRUE(w.ws->ws_url.contains(QStringLiteral("ch=5"))) << w.ws->ws_url.toStdString();
    // The first session, then the switch's: the entry opened none.
    EXPECT_EQ(sim.connections_accepted(), 2);
}

// The switch empties the map's objects with the client's table and the
// route: the map draws nothing of the old channel while the new one is
// entered.
TEST_F(ChannelSwitch, TheSwitchEmptiesTheMapsRouteAndObjects) {
    auto* map = w.map_widget();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(wait_until([&] { return !map->entities.empty(); }, 5000));
    map->set_waypoints({{9660.0, 1630.0}});
    std::optional<std::size_t> objects_then;
    std::optional<std::size_t> route_then;
    QObject::connect(w.log_console, &QPlainTextEdit::textChanged, [&] {
        if (objects_then || !log().contains(QStringLiteral("[*] Kanal 3 için oturum açılıyor"))) return;
        objects_then = map->entities.size();
        route_then = map->waypoints().size();
    });
    EXPECT_TRUE(w.switch_to_channel(3));
    ASSERT_TRUE(wait_switch_end());
    ASSERT_TRUE(objects_then.has_value());
    EXPECT_EQ(*objects_then, 0u);
    EXPECT_EQ(*route_then, 0u);
}

// A caravan's switch to the trader channel that fails on the window's side
// ends the run with the channel in its reason and is reconnected like any
// failed switch (it used to be left out, leaving the character offline);
// a run that was not switching ends with the disconnection, as before. A
// switch the window refuses is no switch to wait for.
TEST_F(ChannelSwitch, ACaravansFailedSwitchEndsTheRunAndIsReconnected) {
    auto* job = dynamic_cast<FakeJobPage*>(w.page_job);
    ASSERT_NE(job, nullptr);
    for (const bool caravan_switch : {true, false}) {
        SCOPED_TRACE(caravan_switch ? "caravan switch" : "switch by hand during a run");
        tick_reconnect();
        w.reconnect_timings.delays_ms = {60000};
        ASSERT_TRUE(back_in_the_world());
        job->caravan = true;
        job->switching_to_trade_ch = caravan_switch;
        page_calls().clear();
        sim.set_auto_world(false);
        EXPECT_TRUE(w.switch_to_channel(3));
        ASSERT_TRUE(wait_switch_end());
        drain();
        EXPECT_TRUE(log().contains(QStringLiteral("zaman aşımına uğradı")));
        const QStringList job_calls = page_calls().filter(QRegularExpression(QStringLiteral("^job\\.")));
        // A run that is not switching channel ends with the disconnection
        // the switch causes, as before.
        EXPECT_EQ(job_calls, QStringList{caravan_switch
                                             ? "job._stop_auto_caravan(İptal: Kervan Kanalına (CH 3 - Trader) geçilemedi.)"
                                             : "job._stop_auto_caravan(Sunucu bağlantısı koptuğu için oto kervan güvenle "
                                               "durduruldu.)"});
        EXPECT_FALSE(job->caravan);
        EXPECT_TRUE(w._reconnect_pending);
        EXPECT_TRUE(w._switch_reconnect_handover);
        EXPECT_TRUE(log().contains(QStringLiteral("Kanal geçişi başarısız")));
        next_case();
    }
    job->caravan = false;
    job->switching_to_trade_ch = false;

    // No character known: the window warns and starts nothing.
    BoxCloser boxes;
    w.selected_char_id.clear();
    w.ws->stats.char_id.clear();
    w.characters_data.clear();
    EXPECT_FALSE(w.switch_to_channel(5));
    EXPECT_FALSE(w._channel_switch_active);
}
