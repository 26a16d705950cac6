// The live status receivers of the window (state, statistics, entities,
// zone) and the connection reactions that follow them: the automatic start
// and the automatic reconnect, driven by scripted state reports with short
// waits.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/nav/nav_mesh.h"
#include "core/world/bot_state.h"
#include "tests/ui/window_fixture.h"
#include "ui/login_page.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;

namespace {

const QString IDLE = bot_state_text(BotState::IDLE);
const QString DISCONNECTED = bot_state_text(BotState::DISCONNECTED);
const QString CONNECTING = bot_state_text(BotState::CONNECTING);

// A window with the login page, short waits and a login stand-in that only
// counts: the login itself belongs to the session flow.
struct LiveWindow {
    LiveWindow() {
        MainWindowOptions o = fake_window_options();
        // The client's clock in the test's hand (monotonic seconds).
        net::WsSessionOptions ws;
        ws.monotonic_now = [c = clock] { return c->load(); };
        o.ws_options = ws;
        o.page_factories["page_login"] = [](OrvexMainWindow& w) { return new LoginPage(&w); };
        w = std::make_unique<OrvexMainWindow>(std::move(o));
        login = dynamic_cast<LoginPage*>(w->page_login);
        w->reconnect_timings.delays_ms = {40, 80, 150, 300};
        w->reconnect_timings.auto_start_ms = 30;
        login->txt_username->setText("user");
        login->txt_password->setText("pw");
    }
    QString console() const { return w->log_console ? orvex::test::kept_console_text(*w) : QString(); }
    void report(const QString& s) { w->_update_state_label(s); }
    std::shared_ptr<std::atomic<double>> clock = std::make_shared<std::atomic<double>>(1000.0);
    ScopedUserDir home;
    std::unique_ptr<OrvexMainWindow> w;
    LoginPage* login = nullptr;
};

}  // namespace

TEST(MainWindowLiveStatus, StateLabelsCarryTextSourceAndColour) {
    LiveWindow f;
    struct Case {
        QString state;
        const char* colour;
    };
    for (const Case& c : {Case{IDLE, "#22C55E"}, Case{DISCONNECTED, "#EF4444"}, Case{CONNECTING, "#F59E0B"},
                          Case{"Bağlantı Kesildi ", "#F59E0B"}, Case{"<b>x</b>", "#F59E0B"}}) {
        f.w->ws->_manual_stop = true;  // no reconnect in this test
        f.report(c.state);
        EXPECT_EQ(f.w->lbl_st_state->property(I18N_TEXT_PROP).toString(), "   Durum: " + c.state);
        EXPECT_EQ(f.w->lbl_st_state->text(), "   " + orvex::tr("Durum:") + " " + orvex::tr(c.state));
        EXPECT_EQ(f.w->lbl_st_state->styleSheet(), QString("color: %1; font-weight: bold;").arg(c.colour));
        EXPECT_EQ(f.w->lbl_st_state->textFormat(), Qt::PlainText);
        QLabel* tile = f.login->lbl_login_state;
        EXPECT_EQ(tile->text(), orvex::tr(c.state));
        EXPECT_EQ(tile->property(I18N_TEXT_PROP).toString(), c.state);
        EXPECT_TRUE(tile->styleSheet().startsWith(QString("color: %1;").arg(c.colour))) << c.state.toStdString();
    }
}

// After a language switch the labels show the state that holds now.
TEST(MainWindowLiveStatus, StateLabelsRetranslateToTheCurrentState) {
    LiveWindow f;
    f.w->ws->_manual_stop = true;
    f.report(CONNECTING);
    f.report(IDLE);
    // Without the sources the pass would bring back the tile's first text.
    f.w->_apply_language_mode("es", false);
    EXPECT_EQ(f.login->lbl_login_state->text(), orvex::tr(IDLE, "es"));
    EXPECT_NE(orvex::tr(IDLE, "es"), orvex::tr(DISCONNECTED, "es"));
    // The caption and the state, each in the new language (the whole
    // Turkish source read as one text left the state untranslated).
    EXPECT_EQ(f.w->lbl_st_state->text(), "   " + orvex::tr("Durum:", "es") + " " + orvex::tr(IDLE, "es"));
    f.w->_apply_language_mode("en", false);
    EXPECT_EQ(f.login->lbl_login_state->text(), orvex::tr(IDLE, "en"));
    EXPECT_EQ(f.w->lbl_st_state->text(), "   Status: Connected");
    EXPECT_EQ(f.w->lbl_st_state->property(I18N_TEXT_PROP).toString(), "   Durum: " + IDLE);
}

TEST(MainWindowLiveStatus, StatisticsReachTheStatusBar) {
    LiveWindow f;
    CharacterStats st;
    st.current_hp = 90;
    st.max_hp = 100;
    st.current_mp = 5;
    st.max_mp = 50;
    st.position.x = -12;
    st.position.z = 3.25;
    const QString title = f.w->windowTitle();
    f.w->_update_stats_ui(st);
    EXPECT_EQ(f.w->lbl_st_hp_mp->text(), "HP: 90/100   MP: 5/50");
    EXPECT_EQ(f.w->lbl_st_pos->property(I18N_TEXT_PROP).toString(), "   Konum: (-12.0, 3.2)");
    EXPECT_EQ(f.w->lbl_st_pos->text(), "   " + orvex::tr("Konum:") + " (-12.0, 3.2)");
    EXPECT_EQ(f.w->windowTitle(), title);  // no name: the title stays
    // The title reads the client's live record, which the bridge hands in.
    f.w->ws->stats.name = "Hero";
    f.w->_update_stats_ui(f.w->ws->stats);
    EXPECT_TRUE(f.w->windowTitle().endsWith("Hero"));
}

TEST(MainWindowLiveStatus, AZoneReportSetsTheLabelAtOnce) {
    LiveWindow f;
    f.w->_on_zone_changed("<i>Somewhere</i>");
    EXPECT_EQ(f.w->lbl_st_zone->property(I18N_TEXT_PROP).toString(), "   Bölge: <i>Somewhere</i>");
    EXPECT_EQ(f.w->lbl_st_zone->textFormat(), Qt::PlainText);
    // An unknown name falls back to the first zone; once it is current, the
    // next statistics report names its key.
    ASSERT_TRUE(QTest::qWaitFor([] { return NAV_MESH().current_zone() == "jangan"; }, 5000));
    EXPECT_EQ(f.w->task_scope().active_count(), 0);
    f.w->_update_stats_ui(f.w->ws->stats);
    EXPECT_EQ(f.w->lbl_st_zone->property(I18N_TEXT_PROP).toString(), "   Bölge: Jangan");
    NAV_MESH().clear();
}

// A report that changes nothing builds no text, yet a label another writer
// changed since (a tick, a zone report, a language switch, a title set
// elsewhere) is written from the report again.
TEST(MainWindowLiveStatus, AnUnchangedReportMendsWhatOthersWrote) {
    LiveWindow f;
    CharacterStats& st = f.w->ws->stats;
    st.name = "Hero";
    st.current_hp = 90;
    st.max_hp = 100;
    st.position.x = 4;
    st.position.z = 5;
    f.w->_on_zone_changed("x");  // an unknown name: the first zone becomes current
    ASSERT_TRUE(QTest::qWaitFor([] { return NAV_MESH().current_zone() == "jangan"; }, 5000));
    f.w->_update_stats_ui(st);
    const QString hp = f.w->lbl_st_hp_mp->text();
    const QString pos = f.w->lbl_st_pos->text();
    const QString zone = f.w->lbl_st_zone->text();
    const QString title = f.w->windowTitle();
    ASSERT_TRUE(title.endsWith("Hero"));

    f.w->lbl_st_hp_mp->setText("HP: 1/1");
    f.w->lbl_st_pos->setText("   Konum: (0.0, 0.0)");
    f.w->_on_zone_changed("Sunucunun Adı");
    f.w->setWindowTitle("other");
    f.w->_update_stats_ui(st);
    EXPECT_EQ(f.w->lbl_st_hp_mp->text(), hp);
    EXPECT_EQ(f.w->lbl_st_pos->text(), pos);
    EXPECT_EQ(f.w->lbl_st_zone->text(), zone);
    EXPECT_EQ(f.w->lbl_st_zone->property(I18N_TEXT_PROP).toString(), "   Bölge: Jangan");
    EXPECT_EQ(f.w->windowTitle(), title);

    // Another language, then a move: the new position in that language.
    const QString language = get_language();
    f.w->_apply_language_mode("es", false);
    f.w->_update_stats_ui(st);
    EXPECT_EQ(f.w->lbl_st_pos->text(), "   " + orvex::tr("Konum:", "es") + " (4.0, 5.0)");
    st.position.z = 6;
    f.w->_update_stats_ui(st);
    EXPECT_EQ(f.w->lbl_st_pos->text(), "   " + orvex::tr("Konum:", "es") + " (4.0, 6.0)");
    EXPECT_EQ(f.w->lbl_st_pos->property(I18N_TEXT_PROP).toString(), "   Konum: (4.0, 6.0)");
    // In Arabic the pair is a left-to-right run inside its brackets, so x
    // stays before z and the closing bracket by its pair.
    f.w->_apply_language_mode("ar", false);
    st.position.x = 1445;
    st.position.z = 9651;
    f.w->_update_stats_ui(st);
    EXPECT_TRUE(f.w->lbl_st_pos->text().endsWith(" (\u2066" "1445.0, 9651.0\u2069)")) << f.w->lbl_st_pos->text().toStdString();
    f.w->ws->stats.position = st.position;
    f.w->_tick_status_bar();
    EXPECT_TRUE(f.w->lbl_st_pos->text().endsWith(" (\u2066" "1445.0, 9651.0\u2069)")) << f.w->lbl_st_pos->text().toStdString();
    f.w->_apply_language_mode("es", false);
    st.current_hp = 80;
    f.w->_update_stats_ui(st);
    EXPECT_EQ(f.w->lbl_st_hp_mp->text(), "HP: 80/100   MP: 0/1");
    f.w->_apply_language_mode(language, false);
    NAV_MESH().clear();
}

// ---- the automatic start ----

TEST(MainWindowReconnect, TheAutomaticStartComesOncePerConnection) {
    LiveWindow f;
    f.login->chk_auto_start_bot->setChecked(true);
    f.report(IDLE);
    EXPECT_TRUE(f.w->_auto_started_bot_once);
    EXPECT_EQ(f.console().count("[⚡ Oto Başlat]"), 1);
    f.report(IDLE);  // same connection: nothing more
    EXPECT_EQ(f.console().count("[⚡ Oto Başlat]"), 1);
    ASSERT_TRUE(f.w->auto_start_timer()->isActive());
    // The connection ends before the wait is over: the start is dropped.
    f.w->ws->_manual_stop = true;
    f.report(DISCONNECTED);
    EXPECT_FALSE(f.w->auto_start_timer()->isActive());
    EXPECT_FALSE(f.w->_auto_started_bot_once);
    QTest::qWait(80);
    EXPECT_FALSE(f.w->is_bot_running);
    // The next connection gets its own start.
    f.report(IDLE);
    EXPECT_EQ(f.console().count("[⚡ Oto Başlat]"), 2);
}

TEST(MainWindowReconnect, TheAutomaticStartNeedsARunningClientWhenItFires) {
    LiveWindow f;
    f.login->chk_auto_start_bot->setChecked(true);
    f.w->is_bot_running = true;
    f.report(IDLE);  // already running: nothing, the mark stays clear
    EXPECT_FALSE(f.w->_auto_started_bot_once);
    f.w->is_bot_running = false;
    f.report(IDLE);
    QTest::qWait(80);
    EXPECT_FALSE(f.w->is_bot_running);  // the client does not run
}

// One steers the character at a time: the automatic start leaves the
// engine off during a caravan run, and a start by hand ends the run first
// as a user stop.
TEST(MainWindowReconnect, TheBotAndTheCaravanDoNotSteerTogether) {
    LiveWindow f;
    auto* job = dynamic_cast<FakeJobPage*>(f.w->page_job);
    ASSERT_NE(job, nullptr);
    f.login->chk_auto_start_bot->setChecked(true);
    job->caravan = true;
    f.w->ws->is_running = true;
    f.w->_try_auto_start_bot_on_login();
    EXPECT_FALSE(f.w->is_bot_running);
    EXPECT_EQ(f.console().count("[⚡ Oto Başlat] Oto kervan çalışırken bot otomatik başlatılmadı."), 1);
    EXPECT_TRUE(job->caravan);
    page_calls().clear();
    f.w->_action_start_bot();
    EXPECT_FALSE(job->caravan);
    EXPECT_TRUE(job->user_stopped_caravan);
    EXPECT_EQ(page_calls(), QStringList{"job._stop_auto_caravan(Bot başlatıldığı için oto kervan durduruldu.)"});
    f.w->ws->is_running = false;
}

// ---- the reconnect cycle (A/P/R/S) ----

TEST(MainWindowReconnect, WaitsGrowAndCountAttempts) {
    LiveWindow f;
    f.w->ws->last_close_code = 1006;
    f.report(DISCONNECTED);
    EXPECT_TRUE(f.w->_reconnect_pending);
    EXPECT_TRUE(f.w->_in_auto_reconnect);
    EXPECT_EQ(f.w->_reconnect_attempt, 1);
    EXPECT_TRUE(f.console().contains(
        "[🔄 Oto Bağlan] Beklenmedik kopma (Kod 1006) — 0 saniye içinde otomatik yeniden bağlanılıyor (Deneme #1)..."))
        << f.console().toStdString();
    // Shown in the window's language, the reason included.
    EXPECT_TRUE(f.w->log_console->toPlainText().contains(
        "[🔄 Auto Reconnect] Unexpected disconnection (Code 1006) — reconnecting automatically in 0 seconds (attempt #1)..."))
        << f.w->log_console->toPlainText().toStdString();
    EXPECT_EQ(f.w->reconnect_timer()->interval(), 40);
    // Failed logins report back; each schedules the next wait.
    const int waits[] = {80, 150, 300, 300};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.w->_reconnect_pending; }, 2000));
        EXPECT_TRUE(f.w->_in_auto_reconnect);
        f.w->_schedule_auto_reconnect("Giriş başarısız");
        EXPECT_EQ(f.w->reconnect_timer()->interval(), waits[i]);
        EXPECT_EQ(f.w->_reconnect_attempt, i + 2);
        EXPECT_TRUE(f.console().contains(QString("(Deneme #%1)...").arg(i + 2)));
    }
    EXPECT_EQ(f.console().count("Oturum yenileniyor ve dünyaya tekrar giriliyor"), 4);
    // In the world: the cycle ends; its count stays until the connection
    // has held a minute.
    f.report(IDLE);
    EXPECT_EQ(f.w->_reconnect_attempt, 5);
    EXPECT_FALSE(f.w->_reconnect_pending);
    EXPECT_FALSE(f.w->_in_auto_reconnect);
    *f.clock = *f.clock + 60.0;
    f.report(IDLE);
    EXPECT_EQ(f.w->_reconnect_attempt, 0);
}

// A server that drops every connection soon after the entry: each drop
// waits longer than the one before; a connection that held a minute
// starts the count afresh.
TEST(MainWindowReconnect, AnEntryDroppedSoonKeepsTheWaitsGrowing) {
    LiveWindow f;
    EXPECT_EQ(ReconnectTimings{}.count_reset_in_world_s, 60.0);
    f.w->ws->last_close_code = 1006;
    // Each attempt's login enters again (the next in-world report ends its
    // wait), and the server drops the connection half a second later.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        f.report(IDLE);
        *f.clock = *f.clock + 0.5;
        f.report(DISCONNECTED);
        EXPECT_EQ(f.w->_reconnect_attempt, attempt);
        EXPECT_TRUE(f.console().contains(QString("(Deneme #%1)...").arg(attempt))) << attempt;
    }
    // The wait is the third's (150 ms here; 15 s for real), not the first's.
    EXPECT_EQ(f.w->reconnect_timer()->interval(), 150);
    // In the world for 59 s, then the drop: still counted on.
    f.report(IDLE);
    *f.clock = *f.clock + 59.0;
    f.report(DISCONNECTED);
    EXPECT_EQ(f.w->_reconnect_attempt, 4);
    // A minute in the world (read when the drop comes): afresh.
    f.report(IDLE);
    *f.clock = *f.clock + 60.0;
    f.report(DISCONNECTED);
    EXPECT_EQ(f.w->_reconnect_attempt, 1);
    EXPECT_EQ(f.w->reconnect_timer()->interval(), 40);
}

TEST(MainWindowReconnect, TheRealWaitsAreFourEightFifteenThirty) {
    ReconnectTimings t;
    EXPECT_EQ(t.delay_ms(0), 4000);
    EXPECT_EQ(t.delay_ms(1), 8000);
    EXPECT_EQ(t.delay_ms(2), 15000);
    EXPECT_EQ(t.delay_ms(3), 30000);
    EXPECT_EQ(t.delay_ms(4), 30000);
    EXPECT_EQ(t.auto_start_ms, 1200);
}

TEST(MainWindowReconnect, NothingIsScheduledForTheseEnds) {
    struct Case {
        const char* name;
        int code;
        bool manual;
        bool permanent;
        bool box;
    };
    for (const Case& c : {Case{"manual stop", 1006, true, false, true}, Case{"normal close", 1000, false, false, true},
                          Case{"login elsewhere", 4009, false, false, true},
                          Case{"permanent end", 1006, false, true, true}, Case{"option off", 1006, false, false, false}}) {
        LiveWindow f;
        f.login->chk_reconnect->setChecked(c.box);
        f.w->ws->last_close_code = c.code;
        f.w->ws->_manual_stop = c.manual;
        f.w->ws->last_end_permanent = c.permanent;
        f.w->ws->last_end_permanent_reason = as_given(QStringLiteral("eski sürüm"));
        f.report(DISCONNECTED);
        f.report(DISCONNECTED);
        EXPECT_FALSE(f.w->_reconnect_pending) << c.name;
        EXPECT_FALSE(f.w->_in_auto_reconnect) << c.name;
        EXPECT_EQ(f.w->_reconnect_attempt, 0) << c.name;
        EXPECT_FALSE(f.console().contains("[🔄 Oto Bağlan]")) << c.name;
        EXPECT_EQ(f.console().count("kalıcı olarak reddedildi (eski sürüm); otomatik yeniden bağlanma yapılmayacak."),
                  c.permanent ? 1 : 0)
            << c.name;
    }
}

TEST(MainWindowReconnect, TwoReportsMakeOneTimerAndAKickIsDecidedAtItsEnd) {
    LiveWindow f;
    // The kick's first report: the socket still open.
    f.w->ws->is_running = true;
    f.report(DISCONNECTED);
    EXPECT_FALSE(f.w->_reconnect_pending);
    // Its end: not running, no close code.
    f.w->ws->is_running = false;
    f.report(DISCONNECTED);
    f.report(DISCONNECTED);
    EXPECT_EQ(f.w->_reconnect_attempt, 1);
    EXPECT_EQ(f.console().count("[🔄 Oto Bağlan] Beklenmedik kopma — "), 1) << f.console().toStdString();
}

TEST(MainWindowReconnect, UntickingWhileWaitingEndsTheCycleSilently) {
    LiveWindow f;
    f.report(DISCONNECTED);
    ASSERT_TRUE(f.w->_reconnect_pending);
    f.login->chk_reconnect->setChecked(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.w->_reconnect_pending; }, 2000));
    EXPECT_FALSE(f.w->_in_auto_reconnect);
    EXPECT_FALSE(f.console().contains("Oturum yenileniyor"));
}

TEST(MainWindowReconnect, ADisconnectionStopsTheBotAndTheCaravan) {
    LiveWindow f;
    // Running as after a start in the world (this window has no session).
    f.w->is_bot_running = true;
    f.w->bot_engine->start();
    f.w->ws->_manual_stop = true;
    f.report(DISCONNECTED);
    EXPECT_FALSE(f.w->is_bot_running);
    EXPECT_TRUE(f.console().contains("[!] Sunucu bağlantısı koptuğu için bot motoru güvenle durduruldu."));
    f.report(DISCONNECTED);  // a second report finds nothing more to stop
    EXPECT_EQ(f.console().count("bot motoru güvenle durduruldu"), 1);
}

// The caravan is stopped with its line unless it is moving to the trader
// channel: then it keeps running and the drop it caused is no reason to
// reconnect. Either way the job page may resume once on the next connection,
// but a run the user stopped is not started again by a reconnect.
TEST(MainWindowReconnect, TheCaravanStopsUnlessItMovesToTheTraderChannel) {
    for (const bool switching : {false, true}) {
        SCOPED_TRACE(switching ? "trader-channel switch" : "caravan running");
        LiveWindow f;
        auto* job = dynamic_cast<FakeJobPage*>(f.w->page_job);
        ASSERT_NE(job, nullptr);
        job->caravan = true;
        job->switching_to_trade_ch = switching;
        job->auto_resumed_this_conn = true;
        job->user_stopped_caravan = true;
        page_calls().clear();
        f.w->ws->last_close_code = 1006;
        f.report(DISCONNECTED);
        EXPECT_FALSE(job->auto_resumed_this_conn);
        EXPECT_TRUE(job->user_stopped_caravan);
        EXPECT_EQ(job->caravan, switching);
        EXPECT_EQ(page_calls(),
                  switching ? QStringList{}
                            : QStringList{"job._stop_auto_caravan(Sunucu bağlantısı koptuğu için oto kervan güvenle "
                                          "durduruldu.)"});
        EXPECT_EQ(f.w->_reconnect_pending, !switching);
        EXPECT_EQ(f.w->_reconnect_attempt, switching ? 0 : 1);
        EXPECT_EQ(f.console().contains("[🔄 Oto Bağlan]"), !switching);
    }
}

TEST(MainWindowReconnect, EmptyLoginFieldsScheduleNothing) {
    LiveWindow f;
    f.login->txt_password->setText("  ");
    f.report(DISCONNECTED);
    EXPECT_FALSE(f.w->_reconnect_pending);
    EXPECT_EQ(f.w->_reconnect_attempt, 0);
}

// Only the exact state values react: a text that merely resembles one shows
// as itself and neither reconnects nor starts the engine.
TEST(MainWindowLiveStatus, TextsThatAreNotStatesTriggerNothing) {
    LiveWindow f;
    f.login->chk_auto_start_bot->setChecked(true);
    f.w->ws->last_close_code = 1006;
    for (const QString& s : {DISCONNECTED + " ", " " + IDLE, QString("bağlantı kesildi")}) {
        f.report(s);
        EXPECT_EQ(f.login->lbl_login_state->property(I18N_TEXT_PROP).toString(), s);
        EXPECT_TRUE(f.login->lbl_login_state->styleSheet().startsWith("color: #F59E0B;")) << s.toStdString();
    }
    QTest::qWait(80);  // longer than both short waits
    EXPECT_FALSE(f.w->_reconnect_pending);
    EXPECT_EQ(f.w->_reconnect_attempt, 0);
    EXPECT_FALSE(f.w->_auto_started_bot_once);
    EXPECT_FALSE(f.console().contains("[🔄 Oto Bağlan]"));
    EXPECT_FALSE(f.console().contains("[⚡ Oto Başlat]"));
}

// A zone name without a key loads nothing; while no zone is current the
// statistics leave the zone label as the zone report set it.
TEST(MainWindowLiveStatus, WithoutACurrentZoneTheZoneReportsLabelStays) {
    LiveWindow f;
    NAV_MESH().clear();
    f.w->_on_zone_changed("");
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.w->task_scope().active_count() == 0; }, 5000));
    EXPECT_TRUE(NAV_MESH().current_zone().isEmpty());
    const QString zone = f.w->lbl_st_zone->property(I18N_TEXT_PROP).toString();
    EXPECT_EQ(zone, "   Bölge: ");
    f.w->ws->stats.position.x = 7;
    f.w->_update_stats_ui(f.w->ws->stats);
    EXPECT_EQ(f.w->lbl_st_zone->property(I18N_TEXT_PROP).toString(), zone);
    EXPECT_TRUE(NAV_MESH().current_zone().isEmpty());
}
