// Status and motion ticks, the telemetry record of the window, bot start
// and stop, the sidebar save, and the kill, drop and death handlers.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <functional>
#include <string>

#include "core/world/bot_state.h"
#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/crash_log.h"
#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/nav/nav_mesh.h"
#include "core/world/motion.h"
#include "tests/ui/contrast_probe.h"
#include "tests/ui/window_fixture.h"
#include "tests/timed_figure.h"
#include "ui/settings_controller.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/teleport_walk.h"

using namespace orvex;
using namespace orvex::test;

namespace {

struct Clock {
    double t = 1000.0;
};

MainWindowOptions clocked(std::shared_ptr<Clock> clock) {
    MainWindowOptions o = fake_window_options();
    net::WsSessionOptions ws;
    ws.monotonic_now = [clock] { return clock->t; };
    ws.wall_now = [] { return 1700000000.0; };
    o.ws_options = ws;
    return o;
}

// A window whose telemetry goes to a file of a temporary folder, with the
// client's automation clock in the test's hand.
struct TelemetryWindow {
    explicit TelemetryWindow(const char* rel) : path(dir.filePath(rel)) {
        // Earlier windows' zone reports leave a zone current in the
        // process-wide store; the record's zone starts from none.
        NAV_MESH().clear();
        qputenv("ORVEX_MANAGER_TELEMETRY_FILE", path.toUtf8());
        w = std::make_unique<OrvexMainWindow>(clocked(clock));
    }
    ~TelemetryWindow() { qunsetenv("ORVEX_MANAGER_TELEMETRY_FILE"); }
    ScopedUserDir home;
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<Clock> clock = std::make_shared<Clock>();
    std::unique_ptr<OrvexMainWindow> w;
};

QString console(OrvexMainWindow& w) { return kept_console_text(w); }

}  // namespace

TEST(MainWindowStatus, ActivityLabelsAreWrittenOnlyWhenTheKeyChanges) {
    _reset_i18n_for_tests();
    set_language_code("tr");
    ScopedUserDir home;
    OrvexMainWindow w(fake_window_options());
    w._tick_status_bar();
    EXPECT_EQ(w.lbl_st_activity->text(), QStringLiteral("   │   ⚪ Çevrimdışı"));
    EXPECT_EQ(w.lbl_st_activity->styleSheet(), "color: #94A3B8; font-weight: bold;");
    EXPECT_EQ(w.lbl_st_hp_mp->text(), "HP: 0/1   MP: 0/1");
    EXPECT_EQ(w.lbl_st_pos->text(), "   Konum: (0.0, 0.0)");
    // Unchanged key: the label is not written again.
    w.lbl_st_activity->setText("marker");
    w._tick_status_bar();
    EXPECT_EQ(w.lbl_st_activity->text(), "marker");
    // A language switch writes it once more, translated.
    w._apply_language_mode("en", false);
    EXPECT_EQ(w.lbl_st_activity->text(), QStringLiteral("   │   ") + orvex::tr(QStringLiteral("⚪ Çevrimdışı"), "en"));
    w.lbl_st_activity->setText("marker");
    w._tick_status_bar();
    EXPECT_EQ(w.lbl_st_activity->text(), "marker");
    w._apply_language_mode("tr", false);
    _reset_i18n_for_tests();
}

TEST(MainWindowStatus, AFailingStepDoesNotStopTheTelemetry) {
    TelemetryWindow t("tele/bot.json");
    OrvexMainWindow& w = *t.w;
    const QString& path = t.path;
    int boxes = 0;
    set_crash_box_shower([&](const QString&, const QString&) { ++boxes; });
    w.status_step_hook = [] { throw std::runtime_error("page refresh broke"); };
    w._tick_status_bar();
    set_crash_box_shower({});
    EXPECT_EQ(boxes, 1);
    auto v = json::read_file(path.toStdString());
    ASSERT_TRUE(v && v->is_object()) << path.toStdString();
    const auto& o = v->get_object();
    EXPECT_EQ(o.at("activity").as_string(), "⚪ Çevrimdışı");
    EXPECT_EQ(o.at("online").as_bool(), false);
    EXPECT_EQ(o.at("pid").as_int64(), QCoreApplication::applicationPid());
    // Never in the world: the character's figures are unknown, left out
    // (the manager shows "—", not the empty record's zeros), the kill and
    // death counts too (no character is named: the manager keeps the
    // deaths it had).
    EXPECT_EQ(o.size(), 7u);
    for (const char* figure : {"zone", "level", "kills", "deaths", "gold", "silk", "gift_silk", "sp", "hp", "max_hp",
                               "mp", "max_mp", "exp_pct"})
        EXPECT_FALSE(o.contains(figure)) << figure;
}

TEST(MainWindowStatus, ATownTripStoppedShortIsTheActivityOfTheLabelAndTheTelemetry) {
    TelemetryWindow t("bot.json");
    OrvexMainWindow& w = *t.w;
    w.ws->is_running = true;
    w.ws->stats.vitals_known = true;
    w.ws->stats.current_hp = w.ws->stats.max_hp = 100;
    w.ws->_town_trip_short = QStringLiteral("hp_potion_05 30 ≤ 4000");
    w._tick_status_bar();
    w.ws->is_running = false;
    // The label in the window's language, the record in the source text.
    EXPECT_EQ(w.lbl_st_activity->text(), QStringLiteral("   │   ") + orvex::tr(QStringLiteral("🛑 Şehirde Durdu (Tedarik Eksik)")));
    const auto o = json::read_file(t.path.toStdString())->get_object();
    EXPECT_EQ(o.at("activity").as_string(), "🛑 Şehirde Durdu (Tedarik Eksik)");
}

TEST(MainWindowStatus, TelemetryShowsTheCharacterAndFollowsTheAutomationClock) {
    TelemetryWindow t("bot.json");
    OrvexMainWindow& w = *t.w;
    const QString& path = t.path;
    const std::shared_ptr<Clock>& clock = t.clock;
    auto* logs = qobject_cast<FakeItemLogsPage*>(w.page_item_logs);
    CharacterStats& st = w.ws->stats;
    st.name = QStringLiteral("Gölge");
    st.level = 12;
    st.exp = 1234;
    st.exp_to_next = 5000;
    st.gold = 99;
    w.ws->zone_id = "jangan";
    logs->kills = 7;
    w._update_state_label(bot_state_text(BotState::IDLE));  // in the world: the figures are the character's
    // The folder's log holds other characters' deaths too; only this one's count.
    ASSERT_TRUE(w.settings_ctl->death_log().record(boost::json::object{{"char_name", "Gölge"}, {"zone", "jangan"}}));
    ASSERT_TRUE(w.settings_ctl->death_log().record(boost::json::object{{"char_name", "Kaan"}, {"zone", "jangan"}}));
    w._write_manager_telemetry("💤 Beklemede");
    auto read = [&] { return json::read_file(path.toStdString())->get_object(); };
    auto o = read();
    EXPECT_EQ(o.at("name").as_string(), "Gölge");
    EXPECT_EQ(o.at("level").as_int64(), 12);
    EXPECT_EQ(o.at("exp_pct").as_double(), 24.68);
    EXPECT_EQ(o.at("zone").as_string(), "Jangan");
    EXPECT_EQ(o.at("kills").as_int64(), 7);
    EXPECT_EQ(o.at("deaths").as_int64(), 1);
    EXPECT_EQ(o.at("gold").as_int64(), 99);
    // Not due 1 s later on the automation clock; due 2 s later.
    st.level = 13;
    clock->t += 1.0;
    w._write_manager_telemetry("x");
    EXPECT_EQ(read().at("level").as_int64(), 12);
    clock->t += 1.0;
    w._write_manager_telemetry("x");
    EXPECT_EQ(read().at("level").as_int64(), 13);
}

// The manager reads the file after the bot is gone: the close writes one
// last record at once (inside the write limit too), offline and stopped.
TEST(MainWindowStatus, TheCloseLeavesAnOfflineRecord) {
    TelemetryWindow t("bot.json");
    OrvexMainWindow& w = *t.w;
    w.ws->stats.name = QStringLiteral("Ayla");
    w.ws->stats.level = 42;
    w.ws->is_running = true;
    w.is_bot_running = true;
    w._update_state_label(bot_state_text(BotState::IDLE));
    w._write_manager_telemetry(QStringLiteral("⚔️ Farm"));
    auto read = [&] { return json::read_file(t.path.toStdString())->get_object(); };
    ASSERT_TRUE(read().at("online").as_bool());
    ASSERT_TRUE(read().at("bot_running").as_bool());
    t.clock->t += 0.5;  // well inside the 2 s limit
    w.ws->is_running = false;
    w.close();
    const auto o = read();
    EXPECT_EQ(o.size(), 20u);
    EXPECT_FALSE(o.at("online").as_bool());
    EXPECT_FALSE(o.at("bot_running").as_bool());
    EXPECT_EQ(o.at("activity").as_string(), "");
    EXPECT_EQ(o.at("name").as_string(), "Ayla");  // the figures stay the last ones seen
    EXPECT_EQ(o.at("level").as_int64(), 42);
}

TEST(MainWindowStatus, AMotionTickInWhichNothingMovedTouchesNothing) {
    ScopedUserDir home;
    OrvexMainWindow w(fake_window_options());
    w.lbl_st_pos->setText("marker");
    page_calls().clear();
    w._tick_motions();
    EXPECT_EQ(w.lbl_st_pos->text(), "marker");
    EXPECT_TRUE(page_calls().isEmpty());
}

// The position changes at the motion tick's rate, and each new text lays
// the whole status bar out again: out of sight (the window minimised) the
// motion tick leaves the label to the once-a-second status tick.
TEST(MainWindowStatus, TheMotionTickWritesThePositionOnlyWhileTheBarIsSeen) {
    ScopedUserDir home;
    auto clock = std::make_shared<Clock>();
    OrvexMainWindow w(clocked(clock));
    w.show();
    w.ws->stats.motion = Motion{.fx = 0, .fz = 0, .tx = 1000, .tz = 0, .speed = 10, .t0 = w.ws->now()};
    const auto moved = [&] {
        clock->t += 1.0;
        w.lbl_st_pos->setText(QStringLiteral("marker"));
        w._tick_motions();
    };
    moved();
    EXPECT_NE(w.lbl_st_pos->text(), QStringLiteral("marker"));

    w.showMinimized();
    ASSERT_TRUE(w.isMinimized());
    moved();
    EXPECT_GT(w.ws->stats.position.x, 19.0);  // the record still moves
    EXPECT_EQ(w.lbl_st_pos->text(), QStringLiteral("marker"));
    w._tick_status_bar();
    EXPECT_TRUE(w.lbl_st_pos->text().contains(QStringLiteral("20"))) << w.lbl_st_pos->text().toStdString();

    w.showNormal();
    moved();
    EXPECT_TRUE(w.lbl_st_pos->text().contains(QStringLiteral("30"))) << w.lbl_st_pos->text().toStdString();
}

// The character page's position follows the same rule: the motion tick
// writes it only while that page is the one shown; the status tick keeps it
// current once a second.
TEST(MainWindowStatus, TheMotionTickWritesTheCharacterPagesPositionOnlyWhileItIsShown) {
    ScopedUserDir home;
    auto clock = std::make_shared<Clock>();
    MainWindowOptions o = clocked(clock);
    o.page_factories.erase("page_char");  // the real character page
    OrvexMainWindow w(o);
    w.show();
    auto* tab = dynamic_cast<CharacterTab*>(w.page_char);
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->lbl_pos, nullptr);
    w.ws->stats.motion = Motion{.fx = 0, .fz = 0, .tx = 1000, .tz = 0, .speed = 10, .t0 = w.ws->now()};
    const auto moved = [&] {
        clock->t += 1.0;
        w._tick_motions();
    };
    const auto shown = [&] { return tab->lbl_pos->text(); };

    w.stacked_pages->setCurrentWidget(w.page_item_logs);
    moved();
    const QString before = shown();
    moved();
    EXPECT_EQ(shown(), before) << "written out of sight";
    w._tick_status_bar();
    EXPECT_TRUE(shown().contains(QStringLiteral("20.0"))) << shown().toStdString();

    w.stacked_pages->setCurrentWidget(w.page_char);
    moved();
    EXPECT_TRUE(shown().contains(QStringLiteral("30.0"))) << shown().toStdString();
}

// An idle window has no motion tick: the first move starts it, a move that
// comes while it runs leaves it running as it is (a restart would put the
// next tick off at each report), and the tick that writes the end of the
// last move stops it. What nothing moves starts nothing.
TEST(MainWindowStatus, TheMotionTimerRunsOnlyWhileSomethingMoves) {
    ScopedUserDir home;
    auto clock = std::make_shared<Clock>();
    OrvexMainWindow w(clocked(clock));
    w.show();
    VavUvoWsClient& ws = *w.ws;
    ws.stats.entity_id = 555;
    ws.stats.position = Vector3{10, 0, 20};
    Entity known;
    known.entity_id = 9;
    ws.entities.insert_or_assign(std::move(known));
    const auto feed = [&ws](const char* type, const char* data) {
        boost::json::object m;
        m["t"] = type;
        m["d"] = boost::json::parse(data);
        ws.handle_message(boost::json::value(std::move(m)));
    };
    ASSERT_FALSE(w._motion_timer->isActive()) << "running before anything moved";

    struct Case {
        const char* what;
        std::function<void()> act;
        bool starts;
        double x, z;  // where her own position ends
        double ex;    // where object 9 ends
    };
    const Case cases[] = {
        {"her own stop", [&] { feed("entity.stop", R"({"id": 555, "x": 10, "z": 20})"); }, false, 10, 20, 0},
        {"hp of an object", [&] { feed("entity.hp", R"({"id": 9, "hp": 40})"); }, false, 10, 20, 0},
        {"a move of an unknown object", [&] { feed("entity.move", R"({"id": 77, "fx": 0, "fz": 0, "tx": 9, "tz": 0})"); },
         false, 10, 20, 0},
        {"her own move", [&] { feed("entity.move", R"({"id": 555, "fx": 10, "fz": 20, "tx": 30, "tz": 20, "speed": 5})"); },
         true, 30, 20, 0},
        {"a known object's move", [&] { feed("entity.move", R"({"id": 9, "fx": 1, "fz": 2, "tx": 7, "tz": 2, "speed": 3})"); },
         true, 30, 20, 7},
        {"a move of no length", [&] { feed("entity.move", R"({"id": 555, "fx": 30, "fz": 20, "tx": 30, "tz": 20})"); },
         true, 30, 20, 7},
        {"a walk of the local model", [&] { ASSERT_TRUE(ws.move_to(30, 60)); }, true, 30, 60, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(w._motion_timer->isActive(), c.starts);
        if (c.starts) {
            const int id = w._motion_timer->timerId();
            c.act();  // the same report again, the timer under way
            EXPECT_EQ(w._motion_timer->timerId(), id) << "restarted";
        }
        int ticks = 0;
        while (w._motion_timer->isActive() && ticks < 100) {
            clock->t += 0.5;
            w._tick_motions();
            ++ticks;
        }
        EXPECT_FALSE(w._motion_timer->isActive()) << "still running after " << ticks << " ticks";
        EXPECT_FALSE(ws.anything_moving());
        EXPECT_DOUBLE_EQ(ws.stats.position.x, c.x);
        EXPECT_DOUBLE_EQ(ws.stats.position.z, c.z);
        EXPECT_DOUBLE_EQ(ws.entities.find(9)->position.x, c.ex);
    }
    // The last position is the one the status bar shows.
    EXPECT_TRUE(w.lbl_st_pos->text().contains(QStringLiteral("60"))) << w.lbl_st_pos->text().toStdString();
}

// Through the event loop: the timer itself carries a move to its end, then
// rests.
TEST(MainWindowStatus, TheMotionTimerCarriesAMoveToItsEndAndRests) {
    ScopedUserDir home;
    auto clock = std::make_shared<Clock>();
    OrvexMainWindow w(clocked(clock));
    w.ws->stats.entity_id = 555;
    boost::json::object m;
    m["t"] = "entity.move";
    m["d"] = boost::json::parse(R"({"id": 555, "fx": 0, "fz": 0, "tx": 40, "tz": 0, "speed": 10})");
    w.ws->handle_message(boost::json::value(std::move(m)));
    ASSERT_TRUE(w._motion_timer->isActive());
    // Bounded by the count of turns, not by time: the clock is the test's.
    for (int i = 0; i < 400 && w._motion_timer->isActive(); ++i) {
        clock->t += 0.25;
        QTest::qWait(60);
    }
    EXPECT_FALSE(w._motion_timer->isActive());
    EXPECT_DOUBLE_EQ(w.ws->stats.position.x, 40.0);
    EXPECT_FALSE(w.ws->stats.motion.has_value());
}

TEST(MainWindowStatus, TheWalkAfterATeleportStartsWithin80Metres) {
    struct Case {
        double x, z;
        double px, pz;
        bool due;
    };
    const Case cases[] = {
        {80.0, 0.0, 0.0, 0.0, true},        // exactly 80 m
        {0.0, -80.0, 0.0, 0.0, true},       // the other axis
        {80.001, 0.0, 0.0, 0.0, false},     // just beyond
        {148.0, 236.0, 100.0, 300.0, true}, // 48 by 64: 80 m on the diagonal
        {148.1, 236.0, 100.0, 300.0, false},
        {79.5, 0.0, 0.0, 0.0, true},
        {80.5, 0.0, 0.0, 0.0, false},
    };
    for (const Case& c : cases) {
        PendingTeleportWalk walk;
        walk.px = c.px;
        walk.pz = c.pz;
        EXPECT_EQ(teleport_walk_in_reach(c.x, c.z, walk), c.due) << c.x << "," << c.z;
    }
}

TEST(MainWindowBot, StartOutsideTheWorldSaysSoInTheWindowAndStartsNothing) {
    ScopedUserDir home;
    OrvexMainWindow w(fake_window_options());
    w._apply_language_mode(QStringLiteral("en"), false);
    w._action_start_bot();
    EXPECT_FALSE(w.is_bot_running);
    EXPECT_FALSE(w.bot_engine->is_active());
    EXPECT_TRUE(w.btn_bot_start->styleSheet().isEmpty());
    EXPECT_TRUE(w.btn_bot_stop->styleSheet().isEmpty());
    EXPECT_TRUE(console(w).contains("[-] Bot başlatılamadı: karakter henüz oyunda değil."));
    EXPECT_FALSE(console(w).contains("[+] Bot başlatıldı!"));
    // The status bar says so in the user's language.
    EXPECT_EQ(w.status_bar->currentMessage(), "[-] The bot was not started: the character is not in the world yet.");
}

TEST(MainWindowBot, SaveShowsItsLineAndBoxOrACriticalBoxOnFailure) {
    ScopedUserDir home;
    OrvexMainWindow w(fake_window_options());
    // Work an earlier window left queued (a closed window's loop end) would
    // end the box's own loop before it is seen.
    drain();
    {
        BoxCloser boxes;
        w._action_save_settings();
        ASSERT_EQ(boxes.seen.size(), 1) << console(w).toStdString();
        EXPECT_TRUE(boxes.seen[0].startsWith("Kaydedildi|Bot ayarları kaydedildi.|")) << boxes.seen[0].toStdString();
        EXPECT_TRUE(console(w).contains("[+] Ayarlar başarıyla kaydedildi."));
    }
    // A folder in the file's place: the save cannot write.
    ASSERT_TRUE(QFile::remove(home.file("data/account_config.json")));
    ASSERT_TRUE(QDir().mkpath(home.file("data/account_config.json")));
    w._clear_logs();
    {
        BoxCloser boxes;
        w._action_save_settings();
        ASSERT_EQ(boxes.seen.size(), 1);
        EXPECT_EQ(boxes.seen[0], QStringLiteral("Kaydedilemedi|Ayarlar kaydedilemedi. Ayrıntılar log konsolunda.|") +
                                     QString::number(int(QMessageBox::Critical)));
        EXPECT_FALSE(console(w).contains("[+] Ayarlar başarıyla kaydedildi."));
        EXPECT_TRUE(console(w).contains("[-] Ayarlar kaydedilirken hata: "));
    }
}

TEST(MainWindowBot, DeathsDropsAndKillsAreCountedOncePerMonster) {
    ScopedUserDir home;
    OrvexMainWindow w(fake_window_options());
    auto* logs = qobject_cast<FakeItemLogsPage*>(w.page_item_logs);
    w.ws->stats.entity_id = 500;
    w.ws->stats.char_id = "600";
    auto add = [&](qint64 id) {
        Entity e;
        e.entity_id = id;
        e.name = "Kurt";
        w.ws->entities.insert_or_assign(e);
    };
    for (qint64 id : {1234, 55, 66, 77}) add(id);
    const auto feed = [&](const char* frame) { w.ws->handle_message(boost::json::parse(frame)); };
    const auto death = [&](const char* data) {
        return [&feed, data] { feed((std::string(R"({"t":"combat.death","d":)") + data + "}").c_str()); };
    };
    const auto lethal_hit = [&](int id) {
        return [&feed, id] {
            feed(QStringLiteral(R"({"t":"combat.event","d":{"kind":"attack","src":500,"dst":%1,"dmg":9,"lethal":true}})")
                     .arg(id)
                     .toUtf8()
                     .constData());
        };
    };
    struct Case {
        const char* what;
        std::function<void()> fire;
        int kills;
    } cases[] = {
        {"id as digits", death(R"({"id":"1234"})"), 1},
        {"same monster again", death(R"({"id":1234})"), 1},
        {"id 0 falls to targetId", death(R"({"id":0,"targetId":55})"), 2},
        {"a lethal hit after the death", lethal_hit(55), 2},
        {"a lethal hit first", lethal_hit(66), 3},
        {"then its death", death(R"({"entityId":66})"), 3},
        {"no id", death(R"({"x":1})"), 3},
        {"not a number", death(R"({"id":"abc"})"), 3},
        {"the player's entity", death(R"({"id":500})"), 3},
        {"the player's character id", [&] { feed(R"({"t":"progress.gainFx","d":{"sourceId":600}})"); }, 3},
    };
    for (const Case& c : cases) {
        c.fire();
        drain();
        EXPECT_EQ(logs->kills, c.kills) << c.what;
    }
    EXPECT_EQ(w.ws->entities.find(1234), nullptr);
    EXPECT_EQ(w.ws->entities.find(55), nullptr);
    EXPECT_NE(w.ws->entities.find(77), nullptr);

    page_calls().clear();
    w.ws->on_drop_event("", "", "", "Yere Düştü");
    drain();
    EXPECT_EQ(page_calls(), (QStringList{"logs.add_drop(,,,Yere Düştü)", "char.record_drop"}));
    page_calls().clear();
    Q_EMIT w.bot_engine->drop_logged("Kılıç", "Yere Düşen", "Normal", "Karakter");
    EXPECT_TRUE(page_calls().isEmpty());  // queued, never inside an engine tick
    drain();
    EXPECT_EQ(page_calls(), (QStringList{"logs.add_drop(Kılıç,Yere Düşen,Normal,Karakter)", "char.record_drop"}));
}

TEST(MainWindowBot, BootLinesAreBoundedWhileNoConsoleExists) {
    ScopedUserDir home;
    MainWindowOptions o = fake_window_options();
    o.page_factories["page_settings"] = nullptr;  // no console
    OrvexMainWindow w(std::move(o));
    ASSERT_EQ(w.log_console, nullptr);
    for (int i = 0; i < 4100; ++i) w._append_log(QString::number(i));
    const QStringList kept = w.console_lines_.shown_lines();
    EXPECT_EQ(kept.size(), 4000);
    EXPECT_TRUE(kept.last().endsWith("] 4099"));
    EXPECT_TRUE(kept.first().endsWith("] 100"));
}

TEST(MainWindowClose, CloseWithoutAConnectionIsQuickAndStopsTheBot) {
    ScopedUserDir home;
    OrvexMainWindow w(fake_window_options());
    w._action_start_bot();
    w.show();
    QElapsedTimer t;
    t.start();
    w.close();
    EXPECT_LT(orvex::test::timed_figure("close", t.elapsed()), 1500);
    EXPECT_FALSE(w.bot_engine->is_active());
    EXPECT_FALSE(w.is_bot_running);
}

namespace {

// The runs of ink of `area` on the status row's picture (columns holding a
// pixel other than the ground), split where `gap` or more blank columns
// stand, in reading order; each its first and last column, row coordinates.
std::vector<std::pair<int, int>> ink_runs(const QImage& row, QRgb ground, const QRect& area, int gap, bool rtl) {
    std::vector<std::pair<int, int>> runs;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool ink = false;
        for (int y = area.top(); y <= area.bottom() && !ink; ++y) ink = row.pixel(x, y) != ground;
        if (!ink) continue;
        if (!runs.empty() && x - runs.back().second - 1 < gap) runs.back().second = x;
        else runs.emplace_back(x, x);
    }
    if (rtl) std::reverse(runs.begin(), runs.end());
    return runs;
}

}  // namespace

// As the user reads the row: the state, a gap, the activity's "│" (a thin
// run of ink), a gap, then the activity's words, in both directions; also
// for an activity of Latin letters only, which Arabic shows as written
// ("⚔️ Farm"), whose "│" once stood at the activity's far end with the
// state running into it.
TEST(MainWindowStatus, TheActivitysSeparatorStandsBetweenTheStateAndTheActivityInBothDirections) {
    test::ScopedUserDir home;
    OrvexMainWindow w(test::fake_window_options());
    w.timer->stop();
    w.resize(1220, 650);
    w.show();
    struct Case {
        const char* lang;
        bool farming;
    };
    for (const Case& c : {Case{"en", false}, Case{"en", true}, Case{"ar", false}, Case{"ar", true}}) {
        w._apply_language_mode(QString::fromLatin1(c.lang), false);
        w.ws->is_running = c.farming;
        w.is_bot_running = c.farming;
        w._tick_status_bar();
        w.ws->is_running = false;
        w.is_bot_running = false;
        test::drain();
        QLabel* act = w.lbl_st_activity;
        QLabel* state = w.lbl_st_state;
        const std::string what = std::string(c.lang) + ": " + act->text().toStdString();
        if (c.farming) {
            ASSERT_TRUE(act->text().contains(QStringLiteral("Farm"))) << what;
        }
        const bool rtl = QString::fromLatin1(c.lang) == u"ar";
        QWidget* row = act->parentWidget();
        ASSERT_EQ(row, state->parentWidget());
        const QImage shown = row->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb ground = test::dominant_colour(shown, act->geometry()).rgb();
        const int blank = act->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        const auto st = ink_runs(shown, ground, state->geometry(), blank, rtl);
        const auto runs = ink_runs(shown, ground, act->geometry(), blank, rtl);
        ASSERT_FALSE(st.empty()) << what;
        ASSERT_GE(runs.size(), 2u) << what;
        const auto& bar = runs[0];
        const auto& words = runs[1];
        // The first ink in reading order is the "│": a stroke narrower than a blank.
        EXPECT_LT(bar.second - bar.first + 1, blank) << what;
        // A blank's width or more from the state's last ink to it, and from
        // it to the activity's words.
        if (rtl) {
            EXPECT_GT(st.back().first - bar.second, blank) << what;
            EXPECT_GT(bar.first - words.second, blank) << what;
        } else {
            EXPECT_GT(bar.first - st.back().second, blank) << what;
            EXPECT_GT(words.first - bar.second, blank) << what;
        }
        // The activity stands beside the state, not over it.
        if (rtl) EXPECT_LE(act->geometry().right(), state->geometry().left()) << what;
        else EXPECT_GE(act->geometry().left(), state->geometry().right()) << what;
        // A Latin activity keeps its own order in Arabic too: its picture
        // before its word, left to right ("🪤 Lure (8/20)" was drawn
        // "(8/20) Lure 🪤").
        if (c.farming) {
            const QString text = act->text();
            QTextLayout layout(text, act->font());
            QTextOption o;
            o.setTextDirection(act->layoutDirection());
            layout.setTextOption(o);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(10000);
            layout.endLayout();
            const qsizetype picture = text.indexOf(QChar(0x2694));
            ASSERT_GE(picture, 0) << what;
            EXPECT_LT(line.cursorToX(int(picture)), line.cursorToX(int(text.indexOf(QStringLiteral("Farm"))))) << what;
        }
    }
    w._apply_language_mode(QStringLiteral("tr"), false);
}
