// The window against servers that misbehave, end to end over the real
// socket: a login reply that drips, a world entry that never completes, a
// server that drops every connection soon after the entry, and a lock file
// that a killed process left beside the settings.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <atomic>
#include <memory>

#include "tests/ui/window_fixture.h"
#include "core/app_paths.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/ui/login_window_fixture.h"
#include "tests/timed_figure.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/login_page.h"

using namespace orvex;
using namespace orvex::test;

namespace {

// A window of fake pages logging in to its own simulator, with short
// deadlines, short reconnect waits and the client's clock in the test's
// hand. The login page enters "Ayla" by itself and reconnects after a drop.
struct PeerWindow {
    explicit PeerWindow(sim::SimConfig cfg = {}, net::WsSessionOptions ws = {}, net::ApiLimits limits = {})
        : sim(std::move(cfg)) {
        EXPECT_TRUE(sim.listen());
        MainWindowOptions o = fake_window_options();
        ws.monotonic_now = [c = clock] { return c->load() + monotonic_seconds(); };
        o.ws_options = ws;
        w = std::make_unique<OrvexMainWindow>(std::move(o));
        w->api = std::make_shared<net::VavUvoApiClient>(sim.endpoints(), limits);
        w->reconnect_timings.delays_ms = {40, 80, 150, 300};
        w->select_dialog_factory = [](OrvexMainWindow&, const boost::json::array& chars) {
            return CharSelectOutcome{false, chars, std::nullopt};
        };
        page = qobject_cast<LoginPage*>(w->page_login);
        EXPECT_NE(page, nullptr);
        page->txt_username->setText("demo");
        page->txt_password->setText("demo");
        page->chk_auto_char->setChecked(true);
        page->txt_auto_char->setText("Ayla");
        page->chk_reconnect->setChecked(true);
    }
    ~PeerWindow() { w->close(); }

    static double monotonic_seconds() {
        static const QElapsedTimer t = [] {
            QElapsedTimer e;
            e.start();
            return e;
        }();
        return double(t.nsecsElapsed()) / 1e9;
    }
    QString console() const { return w->log_console ? orvex::test::kept_console_text(*w) : QString(); }
    bool in_world() const { return w->ws->state.load() == BotState::IDLE; }
    int attempt_lines(int n) const { return int(console().count(QString("(Deneme #%1)...").arg(n))); }

    ScopedUserDir home;
    // Added to the real monotonic time: a test moves the client's clock on.
    std::shared_ptr<std::atomic<double>> clock = std::make_shared<std::atomic<double>>(0.0);
    sim::GameSimulator sim;
    std::unique_ptr<OrvexMainWindow> w;
    LoginPage* page = nullptr;
};

// Sets a file's modification time `seconds` into the past.
void age_file(const QString& path, int seconds) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
}

}  // namespace

// A login reply that drips a byte at a time: the login ends at its deadline
// with the time-out line and the busy cursor gone, and the next press logs in.
TEST(HostilePeer, ADrippingLoginEndsAtItsDeadlineAndTheNextPressLogsIn) {
    net::ApiLimits limits;
    limits.login_timeout_ms = 800;
    PeerWindow f({}, {}, limits);
    f.page->chk_auto_char->setChecked(false);
    f.sim.set_drip(sim::GameSimulator::route_login(), 150);
    QElapsedTimer t;
    t.start();
    f.page->btn_clientless_login->click();
    ASSERT_TRUE(f.w->_login_in_flight);
    ASSERT_TRUE(wait_until([&] { drain(); return !f.w->_login_in_flight; }, 6000)) << f.console().toStdString();
    EXPECT_LT(timed_figure("press to the time-out", t.elapsed()), 4000);
    EXPECT_TRUE(f.console().contains("zaman aşımı, 0.8 sn")) << f.console().toStdString();
    ASSERT_TRUE(wait_until([&] { drain(); return f.w->session_workers_running() == 0; }, 3000));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    f.sim.set_drip(sim::GameSimulator::route_login(), 0);
    f.page->btn_clientless_login->click();
    ASSERT_TRUE(wait_until([&] { drain(); return f.page->cmb_characters->count() == 2 && !f.w->_login_in_flight; }, 8000));
    EXPECT_EQ(f.sim.requests(sim::GameSimulator::route_login()).size(), 2u);
}

// A reconnect whose login drips: the attempt ends at the login's deadline
// and the cycle goes on to the next, which enters once the server mends.
TEST(HostilePeer, AReconnectWhoseLoginDripsGoesOnToTheNextAttempt) {
    sim::SimConfig cfg;
    cfg.unsaved_exit_busy_ms = 0;
    net::ApiLimits limits;
    limits.login_timeout_ms = 800;
    PeerWindow f(cfg, {}, limits);
    f.page->btn_clientless_login->click();
    ASSERT_TRUE(wait_until([&] { drain(); return f.in_world(); }, 10000)) << f.console().toStdString();
    f.sim.set_drip(sim::GameSimulator::route_login(), 150);
    f.sim.drop_all();
    ASSERT_TRUE(wait_until([&] { drain(); return f.attempt_lines(2) == 1; }, 6000)) << f.console().toStdString();
    EXPECT_TRUE(f.console().contains("zaman aşımı, 0.8 sn")) << f.console().toStdString();
    f.sim.set_drip(sim::GameSimulator::route_login(), 0);
    ASSERT_TRUE(wait_until([&] { drain(); return f.in_world(); }, 10000)) << f.console().toStdString();
    EXPECT_GE(f.sim.requests(sim::GameSimulator::route_login()).size(), 3u);
}

// A peer that answers pings but never greets: the world entry's deadline
// ends the connection as a drop, and the reconnect logs in and tries again.
TEST(HostilePeer, AStalledHandshakeEndsAsADropAndTheWindowReconnects) {
    sim::SimConfig cfg;
    cfg.send_hello = false;
    cfg.unsaved_exit_busy_ms = 0;
    net::WsSessionOptions ws;
    ws.world_entry_timeout_ms = 600;
    ws.ping_interval_ms = 100;
    PeerWindow f(cfg, ws);
    f.page->btn_clientless_login->click();
    ASSERT_TRUE(wait_until([&] { drain(); return f.w->ws->state.load() == BotState::HANDSHAKE; }, 8000))
        << f.console().toStdString();
    ASSERT_TRUE(wait_until([&] { drain(); return f.sim.connections_accepted() >= 2; }, 10000))
        << f.console().toStdString();
    EXPECT_GE(f.sim.frames("ping").size(), 1u);  // it kept answering
    EXPECT_TRUE(f.console().contains("[-] WebSocket Bağlantı Hatası: Sunucu dünyaya girişi zamanında tamamlamadı."))
        << f.console().toStdString();
    EXPECT_TRUE(f.console().contains("[🔄 Oto Bağlan] Beklenmedik kopma (Kod 1006) — 0 saniye içinde otomatik yeniden "
                                     "bağlanılıyor (Deneme #1)..."))
        << f.console().toStdString();
    EXPECT_GE(f.sim.requests(sim::GameSimulator::route_login()).size(), 2u);
}

// A server that drops every connection half a second after the entry: each
// reconnect waits longer than the last; a connection that held a minute
// starts the count afresh.
TEST(HostilePeer, AServerThatDropsEachEntryMeetsGrowingWaits) {
    sim::SimConfig cfg;
    cfg.unsaved_exit_busy_ms = 0;
    PeerWindow f(cfg);
    f.page->btn_clientless_login->click();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(wait_until([&] { drain(); return f.in_world(); }, 10000)) << attempt << f.console().toStdString();
        wait_until([] { return false; }, 500);
        f.sim.drop_all();
        ASSERT_TRUE(wait_until([&] { drain(); return f.attempt_lines(attempt) == 1; }, 5000))
            << attempt << f.console().toStdString();
    }
    EXPECT_EQ(f.attempt_lines(1), 1) << f.console().toStdString();
    // A connection that holds a minute on the client's clock (from the
    // window's own in-world report, which comes queued after the state).
    ASSERT_TRUE(wait_until([&] { drain(); return f.in_world() && f.w->_in_world_since.has_value(); }, 10000))
        << f.console().toStdString();
    *f.clock = f.clock->load() + 61.0;
    f.sim.drop_all();
    ASSERT_TRUE(wait_until([&] { drain(); return f.attempt_lines(1) == 2; }, 5000)) << f.console().toStdString();
    EXPECT_EQ(f.attempt_lines(4), 0);
    ASSERT_TRUE(wait_until([&] { drain(); return f.in_world(); }, 10000)) << f.console().toStdString();
}

// A process killed while it created the settings' lock left the lock file
// empty: once it is old, the login's save goes through at once.
TEST(HostilePeer, AKilledProcesssLockFileDoesNotBlockTheLoginsSave) {
    PeerWindow f;
    f.page->chk_auto_char->setChecked(false);
    f.page->chk_reconnect->setChecked(false);
    f.page->chk_remember->setChecked(true);
    const QString config = get_user_data_path("account_config.json");
    QProcess killed;
    killed.start("/bin/sh", {"-c", ": > \"$0\"; kill -KILL $$", config + ".lock"});
    ASSERT_TRUE(killed.waitForFinished(5000));
    ASSERT_EQ(QFileInfo(config + ".lock").size(), 0);
    age_file(config + ".lock", 21);

    QElapsedTimer t;
    t.start();
    f.page->btn_clientless_login->click();
    EXPECT_LT(timed_figure("press", t.elapsed()), 1500);  // the save runs before the request, on this thread
    ASSERT_TRUE(wait_until([&] { drain(); return f.page->cmb_characters->count() == 2 && !f.w->_login_in_flight; }, 8000));
    EXPECT_FALSE(f.console().contains("[-] Ayarlar kaydedilirken hata") || f.console().contains("[-] Error while saving the settings")) << f.console().toStdString();
    EXPECT_EQ(read_json_object(config).at("username").as_string(), "demo");
    EXPECT_FALSE(QFileInfo::exists(config + ".lock"));
}
