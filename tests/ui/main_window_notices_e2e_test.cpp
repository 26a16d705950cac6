// The window's notices against the simulator: a login elsewhere, a server
// outage with its reconnects (the simulator stopped, then started again on
// its port) and a data folder deleted while the window runs each raise one
// non-modal notice in the status bar and, while the window is hidden, one
// tray message in the language shown; no box opens from a server event.
// After such an outage a bot that ran at the drop runs again, however it
// was started, and a stopped one stays stopped.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <boost/json.hpp>
#include <functional>
#include <memory>

#include "bot/bot_engine.h"
#include "core/app_paths.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/bot/sim_engine_session.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/login_page.h"
#include "ui/window_translator.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

class WindowNotices : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(start_sim());
        page = qobject_cast<LoginPage*>(w.page_login);
        ASSERT_NE(page, nullptr);
        w.select_dialog_factory = [](OrvexMainWindow&, const bj::array& chars) {
            return CharSelectOutcome{false, chars, std::nullopt};
        };
        w.reconnect_timings.delays_ms = {40, 80, 150, 300};
        page->txt_username->setText("demo");
        page->txt_password->setText("demo");
        page->chk_reconnect->setChecked(true);
    }
    void TearDown() override { w.close(); }

    bool start_sim(quint16 port = 0) {
        sim = std::make_unique<sim::GameSimulator>();
        if (!sim->listen(port)) return false;
        w.api = std::make_shared<net::VavUvoApiClient>(sim->endpoints());
        return true;
    }
    bool in_world() const { return w.ws->state.load() == BotState::IDLE; }
    bool settled() { return workers_settled(w); }
    void enter_ayla() {
        ASSERT_NO_THROW(w.api->login("demo", "demo"));
        w._enter_character_world(bj::object{{"id", 11}, {"name", "Ayla"}, {"level", 42}});
        ASSERT_TRUE(wait_until([&] { return settled() && in_world(); }, 10000));
    }
    int raised(const QString& kind) const {
        int n = 0;
        for (const auto& r : w.notices_raised()) n += r.kind == kind ? 1 : 0;
        return n;
    }
    QString notice() const { return kept_source(w.lbl_st_notice).turkish(); }
    // The simulator goes away until the window has tried twice, then comes
    // back on its port; true once the window is in the world again.
    bool outage(const std::function<void()>& meanwhile) {
        const quint16 port = sim->port();
        sim.reset();
        if (!wait_until([&] { return settled() && w._reconnect_attempt >= 2; }, 15000)) return false;
        meanwhile();
        if (!start_sim(port)) return false;
        return wait_until([&] { return settled() && in_world() && w._in_world_since.has_value(); }, 15000);
    }
    QString log_text() const { return kept_console_text(w); }

    static MainWindowOptions recording_tray(QStringList& out) {
        MainWindowOptions o = fake_window_options();
        o.tray_message = [&out](const QString& title, const QString& text) { out << title + u'|' + text; };
        return o;
    }

    ScopedUserDir home;
    std::unique_ptr<sim::GameSimulator> sim;
    QStringList tray;  // "title|text" of each tray message
    OrvexMainWindow w{recording_tray(tray)};
    LoginPage* page = nullptr;
    BoxCloser boxes;
};

}  // namespace

// The same character entered from another client: one notice, no
// reconnect, no box; the window is hidden, so the tray is asked.
TEST_F(WindowNotices, ALoginElsewhereShowsOneNoticeAndDoesNotReconnect) {
    enter_ayla();
    apply_language(&w, QStringLiteral("en"));
    const sim::ScaledClock clock{1.0};
    std::unique_ptr<VavUvoWsClient> other = sim_client(*sim, clock);
    ASSERT_TRUE(enter_demo_world(*sim, *other));
    ASSERT_TRUE(wait_until([&] { return settled() && w.notice_kind() == "kick"; }, 10000)) << notice().toStdString();
    EXPECT_EQ(notice(), "   ⚠️ Hesaba başka bir yerden giriş yapıldı; bu bağlantı kapatıldı ve yeniden bağlanılmayacak.");
    EXPECT_TRUE(w.lbl_st_notice->isVisibleTo(&w));
    wait_until([] { return false; }, 300);
    EXPECT_EQ(raised("kick"), 1);
    EXPECT_FALSE(w._reconnect_pending);
    ASSERT_EQ(w.notices_raised().size(), 1u);
    EXPECT_TRUE(w.notices_raised()[0].to_tray);
    EXPECT_EQ(tray, QStringList{"ORVEX|The account was logged in elsewhere; this connection was closed and will not "
                                "reconnect."});
    EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.join('\n').toStdString();
    other->stop();
}

// The simulator stopped: the drop and every failed login that follows
// keep one outage notice, rewritten with the next attempt; the simulator
// back on its port, the reconnect enters and the notice goes.
TEST_F(WindowNotices, AnOutageKeepsOneNoticeWithTheNextAttemptUntilTheReconnect) {
    w.show();
    enter_ayla();
    const quint16 port = sim->port();
    sim.reset();
    ASSERT_TRUE(wait_until([&] { return settled() && w._reconnect_attempt >= 3; }, 15000));
    EXPECT_EQ(w.notice_kind(), "outage");
    EXPECT_EQ(raised("outage"), 1);
    EXPECT_TRUE(notice().startsWith("   ⚠️ Sunucuya ulaşılamıyor; ")) << notice().toStdString();
    EXPECT_TRUE(notice().contains(QString("(Deneme #%1).").arg(w._reconnect_attempt))) << notice().toStdString();
    // In the language shown, with its unit.
    apply_language(&w, QStringLiteral("en"));
    EXPECT_TRUE(w.lbl_st_notice->text().startsWith("   ⚠️ The server cannot be reached; next attempt in "))
        << w.lbl_st_notice->text().toStdString();
    apply_language(&w, QStringLiteral("tr"));
    // Shown window: no tray message.
    ASSERT_EQ(w.notices_raised().size(), 1u);
    EXPECT_FALSE(w.notices_raised()[0].to_tray);
    EXPECT_TRUE(tray.isEmpty()) << tray.join('\n').toStdString();

    ASSERT_TRUE(start_sim(port));
    // In the world by the client's state, and the window has taken the
    // report in (the state turns on the socket's thread first).
    ASSERT_TRUE(wait_until([&] { return settled() && in_world() && w._in_world_since.has_value(); }, 15000));
    EXPECT_TRUE(w.notice_kind().isEmpty());
    EXPECT_FALSE(w.lbl_st_notice->isVisibleTo(&w));
    EXPECT_EQ(raised("outage"), 1);
    EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.join('\n').toStdString();
}

// The same outage while the window is hidden, in English: one tray message
// naming the next attempt's time, however many attempts follow.
TEST_F(WindowNotices, AnOutageWhileHiddenGivesOneTrayMessageWithTheNextAttempt) {
    enter_ayla();
    apply_language(&w, QStringLiteral("en"));
    sim.reset();
    ASSERT_TRUE(wait_until([&] { return settled() && w._reconnect_attempt >= 3; }, 15000));
    EXPECT_EQ(raised("outage"), 1);
    ASSERT_EQ(tray.size(), 1) << tray.join('\n').toStdString();
    EXPECT_TRUE(tray[0].startsWith("ORVEX|The server cannot be reached; next attempt in ")) << tray[0].toStdString();
    EXPECT_TRUE(tray[0].endsWith("(attempt #1).")) << tray[0].toStdString();
    EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.join('\n').toStdString();
}

// The data folder deleted while the window runs: one notice naming it at
// the next status tick, not again while it stays gone; made again and
// deleted once more, a second one.
TEST_F(WindowNotices, ADeletedDataFolderShowsOneNoticePerLoss) {
    const QString data = join_path(get_user_dir(), {QStringLiteral("data")});
    (void)get_user_data_path();
    w._tick_status_bar();
    EXPECT_TRUE(w.notices_raised().empty());
    for (int loss = 1; loss <= 2; ++loss) {
        ASSERT_TRUE(QDir(data).removeRecursively());
        w._tick_status_bar();
        w._tick_status_bar();
        EXPECT_EQ(raised("data_folder"), loss);
        EXPECT_EQ(notice(), "   ⚠️ Veri klasörü silindi: " + QDir::toNativeSeparators(data) +
                                " — ayarlar ve kayıtlar bir sonraki kayıtta yeniden oluşturulacak.");
        // The window is hidden: one tray message per loss, in the language shown.
        ASSERT_EQ(tray.size(), loss);
        EXPECT_EQ(tray.back(), "ORVEX|The data folder was deleted: " + QDir::toNativeSeparators(data) +
                                   " — settings and logs will be created again at the next save.");
        (void)get_user_data_path();
        w._tick_status_bar();
        EXPECT_EQ(raised("data_folder"), loss);
    }
    EXPECT_TRUE(boxes.seen.isEmpty());
}

// The bot after the outage: one that ran when the connection dropped runs
// again once the automatic reconnect is back in the world (the automatic
// start off as well as on); one stopped before the drop, or by hand during
// the outage, stays stopped.
TEST_F(WindowNotices, ABotRunningAtTheDropRunsAgainAfterTheReconnectAndAStoppedOneStaysStopped) {
    const QString resumed = QStringLiteral(
        "[🔄 Oto Bağlan] Bağlantı koptuğunda çalışan bot 1.2 saniye içinde yeniden başlatılıyor...");
    w.reconnect_timings.auto_start_ms = 50;
    const struct {
        const char* name;
        bool auto_start;      // the login page's automatic start
        bool run_before;      // the bot runs when the server goes away
        bool stop_in_outage;  // "Botu Durdur" pressed while it is away
        bool runs_after;
    } cases[] = {
        {"started by hand, running", false, true, false, true},
        {"started by hand, stopped by hand in the outage", false, true, true, false},
        {"never started", false, false, false, false},
        {"started automatically, running", true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page->chk_auto_start_bot->setChecked(c.auto_start);
        enter_ayla();
        if (HasFatalFailure()) return;
        if (c.run_before) {
            if (!w.is_bot_running) w._action_start_bot();
            ASSERT_TRUE(w.is_bot_running);
        } else if (w.is_bot_running) {
            w._action_stop_bot();
        }
        const qsizetype resumed_before = log_text().count(resumed);
        ASSERT_TRUE(outage([&] {
            EXPECT_FALSE(w.is_bot_running) << "stopped with the connection";
            if (c.stop_in_outage) w._action_stop_bot();
        }));
        // The start waits its 50 ms after the entry; the margin is four
        // times the slowest wait for an answer that comes at once.
        const bool ran = wait_until([&] { return w.is_bot_running && w.bot_engine->is_active(); },
                                    c.runs_after ? 16000 : 1000);
        EXPECT_EQ(ran, c.runs_after) << log_text().toStdString();
        // One line says why it runs again (the automatic start has its own).
        EXPECT_EQ(log_text().count(resumed) - resumed_before, c.runs_after && !c.auto_start ? 1 : 0);
        if (w.is_bot_running) w._action_stop_bot();
        w.ws->stop(1.0);
        ASSERT_TRUE(wait_until([&] { return settled() && !w.ws->is_running.load(); }, 10000));
    }
}

}  // namespace orvex::test
