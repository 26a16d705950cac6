// The caravan's run control on the job page, offscreen: the run button's
// start and stop (the bot or the walk stopped, never both; the user's stop;
// the counters kept across runs), the stop's walk pause, the status line,
// the arrival estimate and the banner from the run's state, the offline
// start and the suit and pet buttons without a connection, the job tick's
// resume once per connection and never after the user's stop, the machine
// acting through the window's hooks for the trader-channel switch, a
// failing step, and the button's two looks in both themes. A connected
// client is one of the loopback simulator; the window is a set of
// recording hooks.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/world/character_stats.h"
#include "tests/bot/sim_engine_session.h"
#include "tests/test_support.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/tabs/job/job_texts.h"
#include "ui/theme.h"
#include "ui/widgets/number_box.h"

namespace orvex::test {
namespace {

const QString RUNNING_TEXT = QStringLiteral("⏹️ Oto Kervanı Durdur");
const QString STOPPED_TEXT = QStringLiteral("▶️ Oto Kervan Başlat");

// The window as the tab sees it: every hook records its call; the channel
// hooks answer what the case sets.
struct RecordingWindow {
    QStringList calls;
    bool bot_running = false;
    std::optional<qint64> channel = 2;
    bool switch_answer = true;
    bool switch_active = false;

    JobTab::Hooks hooks() {
        JobTab::Hooks h;
        h.is_bot_running = [this] { return bot_running; };
        h._action_stop_bot = [this] {
            calls << QStringLiteral("stop_bot");
            bot_running = false;
        };
        h._action_nav_stop = [this] { calls << QStringLiteral("nav_stop"); };
        h._action_navigate_to = [this](double x, double z) {
            calls << QStringLiteral("navigate_to(%1,%2)").arg(x).arg(z);
        };
        h.current_channel = [this] { return channel; };
        h.switch_to_channel = [this](qint64 ch) {
            calls << QStringLiteral("switch_to_channel(%1)").arg(ch);
            return switch_answer;
        };
        h.channel_switch_active = [this] { return switch_active; };
        return h;
    }
};

QStringList walk_ops(const sim::GameSimulator& sim) {
    QStringList ops;
    for (const sim::SimFrameRecord& f : sim.frames(QStringLiteral("trade.walk")))
        ops << QString::fromStdString(json::text_of(json::get(json::get(f.message, "d"), "op")));
    return ops;
}

// The simulator, a client of it entered in the world with its lines kept,
// and the page over the client and the recording window; the page's own
// timers stopped (the cases tick it themselves).
struct ConnectedRig {
    ConnectedRig() { set_language_code("tr"); }
    ~ConnectedRig() {
        tab.reset();
        if (ws) ws->stop();
    }
    bool enter() {
        if (!sim.listen()) return false;
        ws = sim_client(sim, clock);
        ws->on_log = [this](const orvex::SourceText& logged) { const QString l = logged.turkish(); log << l; };
        tab = std::make_unique<JobTab>(ws.get(), window.hooks());
        tab->_job_timer->stop();
        tab->_cast_timer->stop();
        if (!enter_demo_world(sim, *ws)) return false;
        sim.clear_records();
        return true;
    }
    // A trader with the suit on, on the trader channel: the trade pet is
    // usable and the job tick may resume a run.
    void trader(CharacterStats& st) {
        st.job_type = QStringLiteral("trader");
        st.job_active = true;
        tab->update_stats(st);
    }

    sim::GameSimulator sim;
    const sim::ScaledClock clock{1.0};
    std::unique_ptr<VavUvoWsClient> ws;
    RecordingWindow window;
    std::unique_ptr<JobTab> tab;
    QStringList log;
};

// The page over a client that is not connected, on a clock the case moves
// (`mono`); the page's own timers stopped.
struct ClockedTab {
    ClockedTab() {
        set_language_code("tr");
        net::WsSessionOptions o;
        o.monotonic_now = [this] { return mono; };
        o.wall_now = [] { return 1.7e9; };
        ws = std::make_unique<VavUvoWsClient>(QString(), o);
        tab = std::make_unique<JobTab>(ws.get());
        tab->_job_timer->stop();
        tab->_cast_timer->stop();
    }
    double mono = 100.0;
    std::unique_ptr<VavUvoWsClient> ws;
    std::unique_ptr<JobTab> tab;
};

}  // namespace

// Started while the bot runs: the bot is stopped and the walk is not
// stopped besides; started with the bot idle: only the walk is stopped.
// The safe one-star box buys one whatever the spin box says. The user's
// stop shows the stopped look and the amber reason, logs it, stops the
// walk and blocks the resume; a later start keeps the first start's time
// and the trips done.
TEST(CaravanControl, StartAndStopByTheButton) {
    ConnectedRig r;
    ASSERT_TRUE(r.enter());
    JobTab& tab = *r.tab;
    struct Case {
        bool bot_running;
        bool safe_1star;
        const char* stop_call;
        const char* start_line;
    };
    const Case cases[] = {
        {true, false, "stop_bot", "[🐪 Oto Kervan] Başlatıldı! Rota: Donwhang → Hotan | Mal: trade_wc_01 x7"},
        {false, true, "nav_stop", "[🐪 Oto Kervan] Başlatıldı! Rota: Donwhang → Hotan | Mal: trade_wc_01 x1"},
    };
    double first_start = 0.0;
    int trips = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop_call);
        tab.spn_trade_qty->setValue(7);
        tab.chk_safe_1star->setChecked(c.safe_1star);
        r.window.bot_running = c.bot_running;
        r.window.calls.clear();
        r.log.clear();
        tab._user_stopped_caravan = true;
        tab._auto_resumed_this_conn = false;

        QTest::mouseClick(tab.btn_auto_caravan, Qt::LeftButton);
        ASSERT_TRUE(tab._auto_caravan_running());
        EXPECT_EQ(tab.caravan().phase(), CaravanPhase::PRE_FLIGHT);
        EXPECT_EQ(r.window.calls, QStringList{QString::fromUtf8(c.stop_call)});
        EXPECT_FALSE(tab._user_stopped_caravan);
        EXPECT_TRUE(tab._auto_resumed_this_conn);
        EXPECT_EQ(tab.btn_auto_caravan->text(), RUNNING_TEXT);
        EXPECT_TRUE(tab.btn_auto_caravan->styleSheet().startsWith(
            QStringLiteral("QPushButton { background-color: #991B1B;")));
        EXPECT_EQ(r.log.count(QString::fromUtf8(c.start_line)), 1) << r.log.join('\n').toStdString();
        EXPECT_EQ(tab.caravan().state()._caravan_effective_qty, c.safe_1star ? 1 : 7);
        EXPECT_EQ(tab.lbl_caravan_route->text(),
                  QStringLiteral("Durum: <b style='color:#38BDF8;'>🔍 Sefer öncesi kontroller (Donwhang → Hotan)...</b>"));
        if (first_start == 0.0) {
            first_start = tab.caravan().state()._caravan_start_ts;
            EXPECT_GT(first_start, 0.0);
            // A trip of this run counted before the user stops it.
            tab.caravan().state()._caravan_trips_done = trips = 4;
        } else {
            EXPECT_EQ(tab.caravan().state()._caravan_start_ts, first_start);
            EXPECT_EQ(tab.caravan().state()._caravan_trips_done, trips);
        }

        r.window.calls.clear();
        QTest::mouseClick(tab.btn_auto_caravan, Qt::LeftButton);
        EXPECT_FALSE(tab._auto_caravan_running());
        EXPECT_EQ(tab.caravan().phase(), CaravanPhase::IDLE);
        EXPECT_TRUE(tab._user_stopped_caravan);
        EXPECT_EQ(r.window.calls, QStringList{"nav_stop"});
        EXPECT_EQ(tab.btn_auto_caravan->text(), STOPPED_TEXT);
        EXPECT_TRUE(tab.btn_auto_caravan->styleSheet().startsWith(
            QStringLiteral("QPushButton { background-color: #166534;")));
        EXPECT_EQ(tab.lbl_caravan_route->text(), QStringLiteral("Durum: <b style='color:#FBBF24;'>Durduruldu.</b>"));
        EXPECT_EQ(r.log.count(QStringLiteral("[🐪 Oto Kervan] Durduruldu.")), 1);
    }
}

// A run's stop reason stays beside the server's idle status through the
// statistics deliveries that follow, in the language shown, and the next
// start clears it.
TEST(CaravanControl, TheStopReasonStaysBesideTheIdleStatusUntilTheNextStart) {
    ConnectedRig r;
    ASSERT_TRUE(r.enter());
    JobTab& tab = *r.tab;
    CharacterStats& st = r.ws->stats;
    st.caravan_status = QStringLiteral("beklemede");
    r.ws->zone_id = QStringLiteral("donwhang");
    tab.update_stats(st);
    const QString idle = QStringLiteral("Durum: <b style='color:#FBBF24;'>Beklemede (Donwhang)</b>");
    EXPECT_EQ(tab.lbl_caravan_route->text(), idle);

    tab._on_toggle_auto_caravan();
    ASSERT_TRUE(tab._auto_caravan_running());
    const SourceText reason(QStringLiteral("İptal: Kervan adımı {1} {2} içinde ilerlemedi."),
                            {plain(QStringLiteral("BUY_GOODS")), units::seconds(9)});
    tab._stop_auto_caravan(reason);
    const QString with_reason =
        idle + QStringLiteral("  |  Son duruş: <b style='color:#F87171;'>İptal: Kervan adımı BUY_GOODS 9 sn içinde "
                              "ilerlemedi.</b>");
    for (int delivery = 1; delivery <= 5; ++delivery) {
        tab.update_stats(st);
        EXPECT_EQ(tab.lbl_caravan_route->text(), with_reason) << delivery;
    }
    set_language_code("en");
    tab.update_stats(st);
    EXPECT_TRUE(tab.lbl_caravan_route->text().startsWith(
        QStringLiteral("Status: <b style='color:#FBBF24;'>Waiting (Donwhang)</b>  |  Last stop: ")))
        << tab.lbl_caravan_route->text().toStdString();
    set_language_code("tr");

    // The next start clears it: the run's own line, then the bare idle
    // status once that run is over without a reason.
    tab._on_toggle_auto_caravan();
    ASSERT_TRUE(tab._auto_caravan_running());
    EXPECT_TRUE(tab.caravan().state().last_stop_reason.is_empty());
    EXPECT_FALSE(tab.lbl_caravan_route->text().contains(QStringLiteral("Son duruş")));
    tab.caravan().state()._auto_caravan_running = false;
    tab.update_stats(st);
    EXPECT_EQ(tab.lbl_caravan_route->text(), idle);
}

// The stop pauses a server walk that is moving (walking or ferry) once,
// and sends nothing for a paused one or without a record.
TEST(CaravanControl, TheStopPausesAMovingServerWalk) {
    ConnectedRig r;
    ASSERT_TRUE(r.enter());
    JobTab& tab = *r.tab;
    CharacterStats st;
    st.job_type = QStringLiteral("trader");  // a run needs the trader's job
    tab.update_stats(st);
    struct Case {
        const char* walk;
        int pauses;
    };
    const Case cases[] = {{"walking", 1}, {"ferry", 1}, {"paused", 0}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walk);
        r.sim.clear_records();
        st.trade_walk_phase = QString::fromUtf8(c.walk);
        tab._on_toggle_auto_caravan();
        ASSERT_TRUE(tab._auto_caravan_running());
        tab._stop_auto_caravan(QStringLiteral("Test."));
        QTest::qWait(150);
        EXPECT_EQ(walk_ops(r.sim).size(), qsizetype(c.pauses));
        if (c.pauses) {
            EXPECT_EQ(walk_ops(r.sim).last(), QStringLiteral("pause"));
        }
    }
}

// Without a connection the start changes nothing but the status line, with
// one log line (it used to show a running run that never acted); without
// a client only the line. The suit and pet buttons send nothing and show
// the client's own line once; a pending suit removal ends with the
// connection.
TEST(CaravanControl, WithoutAConnectionNothingStarts) {
    set_language_code("tr");
    VavUvoWsClient ws;
    QStringList log;
    ws.on_log = [&log](const orvex::SourceText& logged) { const QString l = logged.turkish(); log << l; };
    RecordingWindow window;
    JobTab tab(&ws, window.hooks());
    tab._job_timer->stop();
    tab._cast_timer->stop();
    CharacterStats& st = ws.stats;
    st.job_type = QStringLiteral("trader");
    st.job_active = true;
    st.mount_active = true;
    tab.update_stats(st);
    tab._user_stopped_caravan = true;

    QTest::mouseClick(tab.btn_auto_caravan, Qt::LeftButton);
    EXPECT_FALSE(tab._auto_caravan_running());
    EXPECT_EQ(tab.btn_auto_caravan->text(), STOPPED_TEXT);
    EXPECT_EQ(tab.lbl_caravan_route->text(),
              QStringLiteral("Durum: <b style='color:#FBBF24;'>İptal: Oyuna bağlı değil.</b>"));
    EXPECT_EQ(log, QStringList{"[🐪 Oto Kervan] İptal: Oyuna bağlı değil."});
    EXPECT_TRUE(window.calls.isEmpty()) << window.calls.join(',').toStdString();
    EXPECT_TRUE(tab._user_stopped_caravan);
    EXPECT_FALSE(tab._auto_resumed_this_conn);
    EXPECT_EQ(tab.caravan().state()._caravan_start_ts, 0.0);

    struct Button {
        const char* name;
        void (JobTab::*press)();
        const char* line;
    };
    const Button buttons[] = {
        {"summon", &JobTab::_on_toggle_summon_pet, "[-] Oyuna bağlı olmadan kervan peti kontrol edilemez."},
        {"ride", &JobTab::_on_toggle_ride_mount, "[-] Oyuna bağlı olmadan kervan peti kontrol edilemez."},
        {"wear", &JobTab::_on_wear_job_suit, "[-] Oyuna bağlı olmadan meslek kıyafeti değiştirilemez."},
        {"remove", &JobTab::_on_remove_job_suit, "[-] Oyuna bağlı olmadan meslek kıyafeti değiştirilemez."},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        log.clear();
        (tab.*b.press)();
        EXPECT_EQ(log, QStringList{QString::fromUtf8(b.line)});
        EXPECT_FALSE(tab._pending_remove_suit);
        EXPECT_FALSE(st.job_cast_active);
    }

    // A removal pending from an earlier connection ends without a request.
    tab._pending_remove_suit = true;
    tab._pending_remove_suit_started_ts = ws.now();
    log.clear();
    tab._tick_pending_remove_suit(st, ws.now());
    EXPECT_FALSE(tab._pending_remove_suit);
    EXPECT_TRUE(log.isEmpty());

    JobTab without(nullptr, window.hooks());
    without._job_timer->stop();
    without._on_toggle_auto_caravan();
    EXPECT_FALSE(without._auto_caravan_running());
    EXPECT_EQ(without.lbl_caravan_route->text(),
              QStringLiteral("Durum: <b style='color:#FBBF24;'>İptal: Oyuna bağlı değil.</b>"));
}

// The arrival estimate and the banner read the run's state: the estimate
// counts only in the walk to the selling trader (from the server's
// progress at the pace so far), the banner shows the trips of every run
// since the program started.
TEST(CaravanControl, TheEstimateAndTheBannerFollowTheRun) {
    ClockedTab c;
    VavUvoWsClient& ws = *c.ws;
    JobTab& tab = *c.tab;
    CharacterStats& st = ws.stats;
    st.trade_walk_progress = 0.5;
    CaravanRunState& run = tab.caravan().state();
    run._auto_caravan_running = true;
    run.phase = CaravanPhase::WALK_SELL_NPC;
    run._walk_sell_start_ts = ws.now() - 100.0;
    tab._update_caravan_eta(st, ws.now());
    EXPECT_EQ(tab.lbl_caravan_eta->text(), QStringLiteral("⏱️ Tahmini Varış: <b style='color:#38BDF8;'>1 dk 40 sn</b>"));
    run.phase = CaravanPhase::RECOVER_DROP;
    tab._update_caravan_eta(st, ws.now());
    EXPECT_EQ(tab.lbl_caravan_eta->text(), QStringLiteral("⏱️ Tahmini Varış: <b style='color:#8491A7;'>--:--</b>"));

    run._caravan_trips_done = 2;
    st.trade_trip_used = 3;
    st.trade_trip_max = 15;
    tab._refresh_caravan_stats_banner(st);
    EXPECT_TRUE(tab.lbl_caravan_stats->text().startsWith(
        QStringLiteral("📊 Sefer: <b>2</b>  |  Günlük: <b>3/15</b>")))
        << tab.lbl_caravan_stats->text().toStdString();
    // While a run is on, the statistics delivery leaves the status line to it.
    run._auto_caravan_running = false;
    tab.update_stats(st);
    const QString idle = tab.lbl_caravan_route->text();
    run._auto_caravan_running = true;
    tab.lbl_caravan_route->setText(QStringLiteral("Durum: run"));
    tab.update_stats(st);
    EXPECT_EQ(tab.lbl_caravan_route->text(), QStringLiteral("Durum: run"));
    EXPECT_NE(idle, QStringLiteral("Durum: run"));
    run._auto_caravan_running = false;
}

// The job tick resumes a run a lost connection interrupted: goods aboard,
// a server walk under way or paused (any letter case), or dropped goods
// nearby with the drop box on; once per connection, never after the
// user's stop, and the user's stop outlives the disconnection (only the
// user's own start clears it).
TEST(CaravanControl, TheTickResumesAnInterruptedRunOncePerConnection) {
    ConnectedRig r;
    ASSERT_TRUE(r.enter());
    JobTab& tab = *r.tab;
    const QString resumed =
        QStringLiteral("[🐪 Oto Kervan] Yarım kalan kervan tespit edildi — otomatik olarak kaldığı yerden devam ediliyor!");
    struct Case {
        const char* name;
        int goods;
        const char* walk;
        bool resumes;
    };
    const Case cases[] = {
        {"goods aboard", 2, "", true},   {"walk paused", 0, "PAUSED", true}, {"walk ferry", 0, "ferry", true},
        {"walk arrived", 0, "arrived", false}, {"nothing", 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterStats st;
        r.trader(st);
        st.trade_goods_count = c.goods;
        st.trade_walk_phase = QString::fromUtf8(c.walk);
        tab.set_auto_resumed_this_conn(false);  // a new connection
        tab._user_stopped_caravan = false;
        r.log.clear();
        tab._on_job_tick();
        EXPECT_EQ(tab._auto_caravan_running(), c.resumes);
        EXPECT_EQ(r.log.count(resumed), c.resumes ? 1 : 0);
        if (!c.resumes) continue;
        EXPECT_TRUE(tab._auto_resumed_this_conn);
        // The user stops it: no resume on this connection, nor on the next.
        tab._on_toggle_auto_caravan();
        ASSERT_FALSE(tab._auto_caravan_running());
        tab._on_job_tick();
        EXPECT_FALSE(tab._auto_caravan_running());
        tab.set_auto_resumed_this_conn(false);
        tab._on_job_tick();
        EXPECT_FALSE(tab._auto_caravan_running());
        EXPECT_EQ(r.log.count(resumed), 1);
        EXPECT_TRUE(tab._user_stopped_caravan);
    }

    // A run the connection's loss stopped was no user stop: it resumes once.
    CharacterStats st;
    r.trader(st);
    st.trade_goods_count = 1;
    tab._user_stopped_caravan = false;
    tab.set_auto_resumed_this_conn(false);
    tab._on_job_tick();
    ASSERT_TRUE(tab._auto_caravan_running());
    tab._stop_auto_caravan(QStringLiteral("Sunucu bağlantısı koptuğu için oto kervan güvenle durduruldu."));
    tab._on_job_tick();
    EXPECT_FALSE(tab._auto_caravan_running());  // used up on this connection
    tab.set_auto_resumed_this_conn(false);
    tab._on_job_tick();
    EXPECT_TRUE(tab._auto_caravan_running());
    tab._stop_auto_caravan(QStringLiteral("Test."));

    // Locked (another channel): no resume.
    r.window.channel = 3;
    tab.set_auto_resumed_this_conn(false);
    tab._on_job_tick();
    EXPECT_FALSE(tab._auto_caravan_running());
    r.window.channel = 2;

    // Dropped goods nearby resume only with the drop box on.
    st.trade_goods_count = 0;
    st.trade_drops.clear();
    TradeDrop drop;
    drop.id = QStringLiteral("d1");
    drop.x = st.position.x + 10.0;
    drop.z = st.position.z;
    drop.ts = r.ws->now();
    st.trade_drops.put(drop, r.ws->now());
    tab.chk_auto_recover_drop->setChecked(false);
    tab._on_job_tick();
    EXPECT_FALSE(tab._auto_caravan_running());
    tab.chk_auto_recover_drop->setChecked(true);
    tab._on_job_tick();
    EXPECT_TRUE(tab._auto_caravan_running());
    tab._stop_auto_caravan(QStringLiteral("Test."));
}

// The trader-channel switch goes through the window's hooks: the switch is
// asked of `switch_to_channel`, the tab reports it under way to the
// window, and while the window's switch runs the run waits past the 25 s;
// a window that cannot switch ends the run with the trader-channel reason.
TEST(CaravanControl, TheTraderChannelSwitchGoesThroughTheWindow) {
    ConnectedRig r;
    ASSERT_TRUE(r.enter());
    JobTab& tab = *r.tab;
    CharacterStats st;
    r.trader(st);
    r.window.channel = 3;
    tab._on_toggle_auto_caravan();
    ASSERT_TRUE(tab._auto_caravan_running());
    r.window.calls.clear();
    const double t0 = r.ws->now();
    tab._tick_auto_caravan(st, t0);
    EXPECT_EQ(r.window.calls.count(QStringLiteral("switch_to_channel(2)")), 1) << r.window.calls.join(',').toStdString();
    EXPECT_TRUE(tab._switching_to_trade_ch());
    // The window's switch is under way: the run waits, whatever the time.
    r.window.switch_active = true;
    tab._tick_auto_caravan(st, t0 + 40.0);
    EXPECT_TRUE(tab._auto_caravan_running());
    EXPECT_EQ(r.window.calls.count(QStringLiteral("switch_to_channel(2)")), 1);
    r.window.switch_active = false;
    tab._stop_auto_caravan(QStringLiteral("Test."));
    EXPECT_FALSE(tab._switching_to_trade_ch());

    // A switch the window could not start ends the run.
    r.window.switch_answer = false;
    tab._on_toggle_auto_caravan();
    tab._tick_auto_caravan(st, r.ws->now());
    EXPECT_FALSE(tab._auto_caravan_running());
    EXPECT_EQ(tab.lbl_caravan_route->text(),
              QStringLiteral("Durum: <b style='color:#FBBF24;'>İptal: Kervan yalnızca Kervan Kanalında (CH 2 - Trader) "
                             "yapılır (Mevcut: CH 3).</b>"));
    EXPECT_FALSE(tab._switching_to_trade_ch());
}

// A step that throws ends the run with the phase in its reason, reported
// once through the client's fault report, instead of failing every second.
TEST(CaravanControl, AFailingStepEndsTheRunOnce) {
    ConnectedRig r;
    ASSERT_TRUE(r.enter());
    JobTab& tab = *r.tab;
    CharacterStats st;
    r.trader(st);
    tab._on_toggle_auto_caravan();
    ASSERT_TRUE(tab._auto_caravan_running());
    tab.hooks().current_channel = []() -> std::optional<qint64> { throw std::runtime_error("boom"); };
    r.log.clear();
    tab._tick_auto_caravan(st, r.ws->now());
    EXPECT_FALSE(tab._auto_caravan_running());
    EXPECT_EQ(tab.lbl_caravan_route->text(),
              QStringLiteral("Durum: <b style='color:#FBBF24;'>İptal: Kervan adımı PRE_FLIGHT hata verdi.</b>"));
    EXPECT_EQ(r.log.count(QStringLiteral("[🐪 Oto Kervan] İptal: Kervan adımı PRE_FLIGHT hata verdi.")), 1);
    const auto faults = [&] {
        int n = 0;
        for (const QString& l : r.log) n += l.startsWith(QStringLiteral("[!] ")) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(faults(), 1) << r.log.join('\n').toStdString();
    tab._on_toggle_auto_caravan();
    tab._tick_auto_caravan(st, r.ws->now());
    EXPECT_FALSE(tab._auto_caravan_running());
    EXPECT_EQ(faults(), 1);
}

// Both looks of the run button keep their dark form: in the light look the
// button shows a light sheet, and back in the dark look exactly the dark
// sheet again (a light sheet recorded as the dark form would stay).
TEST(CaravanControl, TheRunButtonLooksRightInBothThemes) {
    set_language_code("tr");
    JobTab tab(nullptr);
    tab._job_timer->stop();
    const QString dark_stopped = tab.btn_auto_caravan->styleSheet();
    ASSERT_TRUE(dark_stopped.contains(QStringLiteral("#166534")));
    apply_app_theme(nullptr, &tab, QStringLiteral("light"));
    tab.show_caravan_button(true);
    const QString light_running = tab.btn_auto_caravan->styleSheet();
    EXPECT_TRUE(light_running.startsWith(QStringLiteral("QPushButton {")));
    apply_app_theme(nullptr, &tab, QStringLiteral("light"));  // converted once, not twice
    EXPECT_EQ(tab.btn_auto_caravan->styleSheet(), light_running);
    apply_app_theme(nullptr, &tab, QStringLiteral("dark"));
    EXPECT_TRUE(tab.btn_auto_caravan->styleSheet().startsWith(
        QStringLiteral("QPushButton { background-color: #991B1B; color: #FFFFFF; border: 1px solid #EF4444;")));
    tab.show_caravan_button(false);
    EXPECT_EQ(tab.btn_auto_caravan->styleSheet(), dark_stopped);
    EXPECT_EQ(tab.btn_auto_caravan->text(), STOPPED_TEXT);
}

}  // namespace orvex::test

namespace orvex::test {

// The run control's own texts reach every language: the running look's
// caption, the offline refusal, the user's stop, the resume line and the
// failed trader-channel switch (whose channel stands where it was).
TEST(CaravanControl, ItsTextsAreTranslated) {
    const std::vector<SourceText> texts{
        SourceText(QStringLiteral("⏹️ Oto Kervanı Durdur")),
        job::caravan_status_line(SourceText(QStringLiteral("İptal: Oyuna bağlı değil."))),
        SourceText(QStringLiteral("[🐪 Oto Kervan] İptal: Oyuna bağlı değil.")),
        job::caravan_status_line(SourceText(QStringLiteral("Durduruldu."))),
        SourceText(QStringLiteral("[🐪 Oto Kervan] {1}"), {SourceText(QStringLiteral("Durduruldu."))}),
        SourceText(QStringLiteral("[🐪 Oto Kervan] Yarım kalan kervan tespit edildi — otomatik olarak kaldığı yerden devam "
                                  "ediliyor!")),
        job::caravan_switch_failed_reason(7),
    };
    for (const char* lang : {"en", "ar", "vi", "es"}) {
        for (const SourceText& t : texts) {
            const QString shown = render(t, QString::fromLatin1(lang));
            EXPECT_NE(shown, t.turkish()) << lang << ": " << t.turkish().toStdString();
            EXPECT_FALSE(shown.contains(QStringLiteral("İptal")) || shown.contains(QStringLiteral("Durduruldu")))
                << lang << ": " << shown.toStdString();
        }
        // Arabic isolates the channel with its figure in its right-to-left
        // line, held by a no-break space.
        static const QRegularExpression isolates(QStringLiteral(u"[\u2066-\u2069]"));
        EXPECT_TRUE(render(job::caravan_switch_failed_reason(7), QString::fromLatin1(lang))
                        .remove(isolates)
                        .replace(QChar(0x00A0), u' ')
                        .contains(QStringLiteral("(CH 7 - Trader)")))
            << lang;
    }
}

}  // namespace orvex::test

namespace orvex::test {

// The kit and pill lines walk the bag at most once a second on the
// automation clock: a statistics delivery within the second leaves them,
// the next second shows the bag as it is (a clock that went back reads it
// at once).
TEST(CaravanControl, TheSupplyLinesReadTheBagOnceASecond) {
    ClockedTab c;
    double& mono = c.mono;
    VavUvoWsClient& ws = *c.ws;
    JobTab& tab = *c.tab;
    const auto bag = [&ws](int kits) {
        ws.inventory["bag"] = boost::json::object{
            {"0", boost::json::object{{"itemId", "cos_hp_potion_03"}, {"name", "Kit"}, {"qty", kits}}}};
    };
    bag(120);
    tab.update_stats(ws.stats);
    EXPECT_TRUE(tab.lbl_pet_hp_pot_info->text().contains(QStringLiteral("(x120)")));
    bag(119);
    mono += 0.5;
    tab.update_stats(ws.stats);
    EXPECT_TRUE(tab.lbl_pet_hp_pot_info->text().contains(QStringLiteral("(x120)")));
    mono += 0.5;
    tab.update_stats(ws.stats);
    EXPECT_TRUE(tab.lbl_pet_hp_pot_info->text().contains(QStringLiteral("(x119)")));
    bag(0);
    mono -= 5.0;
    tab.update_stats(ws.stats);
    EXPECT_EQ(tab.lbl_pet_hp_pot_info->text(), QStringLiteral("🧪 <b style='color:#F87171;'>Recovery Kit Yok (x0)</b>"));
}

// A quantity its box cannot take (past its 10, a minus, a separator) is
// refused at the start with its line in the status and the log: no run
// starts with the box's previous quantity, and the box keeps what was typed.
TEST(CaravanControl, AQuantityTheBoxCannotTakeStartsNoRun) {
    ConnectedRig r;
    ASSERT_TRUE(r.enter());
    JobTab& tab = *r.tab;
    QSpinBox* qty = tab.spn_trade_qty;
    qty->setLocale(QLocale(QStringLiteral("en_US")));
    for (const char* typed : {"11", "-3", "1.000"}) {
        SCOPED_TRACE(typed);
        const QString text = QString::fromLatin1(typed);
        QTest::keyClick(qty, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(qty, text);
        r.log.clear();
        tab._on_toggle_auto_caravan();
        EXPECT_FALSE(tab._auto_caravan_running());
        EXPECT_EQ(qty->cleanText(), text);
        const QString line = QStringLiteral("'%1' kabul edilmedi: 1 ile 10 arasında bir sayı girin.").arg(text);
        EXPECT_TRUE(tab.lbl_caravan_route->text().contains(line)) << tab.lbl_caravan_route->text().toStdString();
        EXPECT_TRUE(r.log.contains(QStringLiteral("[🐪 Oto Kervan] ") + line)) << r.log.join(u'\n').toStdString();
    }
}

}  // namespace orvex::test
