// Walking to a point through the window, with the plans run as tasks and a
// planner the test scripts (its answers can be held back): direct walks,
// the teleport hop and its arrival, the walk held for buffs, the town
// loop's answers, the stop rules and the engine's view of it all, on the
// automation clock of an offline client.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <limits>
#include <memory>

#include "bot/bot_engine.h"
#include "core/async/task_wait.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "tests/test_support.h"
#include "tests/ui/window_fixture.h"
#include "ui/map/tactical_map_widget.h"
#include "ui/window_walk_control.h"

namespace orvex {
namespace {

using test::drain;

// Answers once `*open` (the fixture's, which outlives the window's tasks).
Task<SmartRoute> held_route(const bool* open, SmartRoute r) {
    co_await until([open] { return *open; }, WAIT_FOREVER, std::chrono::milliseconds(5));
    co_return r;
}

Task<NavRoute> held_path(const bool* open, NavRoute r) {
    co_await until([open] { return *open; }, WAIT_FOREVER, std::chrono::milliseconds(5));
    co_return r;
}

SmartRoute walk_of(NavRoute path) {
    SmartRoute r;
    r.path = std::move(path);
    return r;
}

SmartRoute hop_to(const char* id, const char* label, const char* zone, double px, double pz, NavRoute path) {
    SmartRoute r;
    r.use_teleport = true;
    r.preset = nav::TeleportPreset{id, label, zone, px, pz};
    r.walk_start = {px, pz};
    r.path = std::move(path);
    return r;
}

struct PlanCall {
    NavPoint start, end;
    std::optional<double> py;
    bool allow;
};

class MapNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        MainWindowOptions o = test::fake_window_options();
        net::WsSessionOptions ws;
        ws.monotonic_now = [t = clock_] { return *t; };
        o.ws_options = ws;
        w = std::make_unique<OrvexMainWindow>(std::move(o));
        map = w->map_widget();
        ASSERT_NE(map, nullptr);
        w->nav_planner.plan_smart_route = [this](NavPoint a, NavPoint b, std::optional<double> py, bool allow) {
            plans.push_back({a, b, py, allow});
            return held_route(plan_open.get(), next_route);
        };
        w->nav_planner.find_path = [this](NavPoint a, NavPoint b, std::optional<double>) {
            paths.push_back({a, b});
            return held_path(path_open.get(), next_path);
        };
        w->buff_before_walk_enabled = [this] { return buffs_on; };
        w->pre_walk_buff_step = [this] {
            ++buff_steps;
            if (buff_throws) throw std::runtime_error("skills page gone");
            return buffs_pending;
        };
        place(9653.0, 1628.0);
    }
    void TearDown() override { w.reset(); }

    // An arrival at (1000, 0) for (1300, 0) while buffs are still to cast.
    void arrive_with_buffs_to_cast() {
        w->ws->stats.motion.reset();
        buffs_pending = true;
        pending_at(1000.0, 0.0, 1300.0, 0.0);
        w->_on_teleport_arrived_walk();
        drain();
    }

    void place(double x, double z) {
        w->ws->stats.position = {x, 0.0, z};
        map->update_stats(w->ws->stats);
    }
    void advance(double s) { *clock_ += s; }
    QString log() const { return orvex::test::kept_console_text(*w); }
    std::optional<std::pair<double, double>> move_target() const {
        const auto& m = w->ws->stats.motion;
        if (!m) return std::nullopt;
        return std::pair{m->tx, m->tz};
    }
    // A pending walk as the hop leaves it, the character at the teleport point.
    void pending_at(double px, double pz, double tx, double tz, double age_s = 0.0) {
        w->_pending_teleport_walk = PendingTeleportWalk{tx, tz, QStringLiteral("Hotan"), px, pz, w->ws->now() - age_s};
    }

    test::ScopedUserDir home;
    std::shared_ptr<double> clock_ = std::make_shared<double>(100.0);
    std::unique_ptr<OrvexMainWindow> w;
    TacticalMapWidget* map = nullptr;
    std::vector<PlanCall> plans;
    std::vector<std::pair<NavPoint, NavPoint>> paths;
    SmartRoute next_route;
    NavRoute next_path;
    std::shared_ptr<bool> plan_open = std::make_shared<bool>(true);
    std::shared_ptr<bool> path_open = std::make_shared<bool>(true);
    bool buffs_on = false;
    bool buffs_pending = false;
    bool buff_throws = false;
    int buff_steps = 0;
};

TEST_F(MapNavigation, ADirectWalkHandsTheRouteToTheMapAndSendsTheFirstMove) {
    NavRoute twelve;
    for (int i = 1; i <= 12; ++i) twelve.push_back({9653.0 + 10.0 * i, 1628.0});
    struct Case {
        NavRoute path;
        QString line;
    };
    const Case cases[] = {
        {twelve, "[*] Güvenli rota oluşturuldu (12 adım) -> Hedef: (9800.0, 1630.0)"},
        {{{9700.0, 1628.0}}, "[*] Doğrudan rotada yürünülüyor: X=9800.0, Z=1630.0"},
    };
    for (const Case& c : cases) {
        pending_at(0.0, 0.0, 1.0, 1.0);
        next_route = walk_of(c.path);
        w->_action_navigate_to(9800.0, 1630.0);
        ASSERT_TRUE(test::wait_until([&] { return !w->navigation_planning(); }));
        EXPECT_TRUE(log().contains(c.line)) << log().toStdString();
        EXPECT_EQ(map->waypoints(), c.path);
        // The destination is where the route ends (the nearest reachable point).
        EXPECT_EQ(map->destination_point(), c.path.back());
        EXPECT_EQ(move_target(), c.path.front());
        EXPECT_FALSE(w->_pending_teleport_walk);
    }
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0].start, (NavPoint{9653.0, 1628.0}));
    EXPECT_EQ(plans[0].end, (NavPoint{9800.0, 1630.0}));
    EXPECT_TRUE(plans[0].allow);  // the map's auto teleport
}

TEST_F(MapNavigation, NoRouteClearsTheMapKeepsAnOlderPendingWalkAndSendsNothing) {
    map->set_waypoints({{1.0, 1.0}});
    pending_at(188.25, 12.45, 200.0, 20.0);
    next_route = walk_of({});
    w->_action_navigate_to(12000.0, 1.5);
    drain();
    EXPECT_TRUE(log().contains("[-] Hedefe ulaşılabilir bir rota bulunamadı: (12000.0, 1.5)"));
    EXPECT_TRUE(map->waypoints().empty());
    EXPECT_TRUE(w->_pending_teleport_walk);
    EXPECT_FALSE(move_target());
}

TEST_F(MapNavigation, ATeleportResultWithoutAPresetWalks) {
    pending_at(188.25, 12.45, 200.0, 20.0);
    next_route = walk_of({{9660.0, 1628.0}, {9670.0, 1628.0}});
    next_route.use_teleport = true;
    w->_action_navigate_to(9670.0, 1628.0);
    drain();
    EXPECT_FALSE(w->_pending_teleport_walk);
    EXPECT_FALSE(map->teleport_hop);
    EXPECT_EQ(move_target(), (std::pair{9660.0, 1628.0}));
}

TEST_F(MapNavigation, NoKnownPositionPlansFromTheMapsReportOnlyAndWritesNothing) {
    // The map has never had a report: nothing is planned or changed.
    w->ws->stats.position = {0.004, 0.0, 0.0};
    auto fresh = std::make_unique<OrvexMainWindow>(test::fake_window_options());
    fresh->nav_planner = w->nav_planner;
    fresh->ws->stats.position = {0.004, 0.0, 0.0};
    fresh->_action_navigate_to(9700.0, 1600.0);
    drain();
    EXPECT_TRUE(plans.empty());
    EXPECT_TRUE(orvex::test::kept_console_text(*fresh).contains("[-] Hedefe ulaşılabilir bir rota bulunamadı: (9700.0, 1600.0)"));
    EXPECT_EQ(fresh->ws->stats.position.x, 0.004);
    fresh.reset();
    // The map has had one (9653, 1628): planned from there, the record keeps its values.
    next_route = walk_of({{9700.0, 1600.0}});
    w->_action_navigate_to(9700.0, 1600.0);
    drain();
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].start, (NavPoint{9653.0, 1628.0}));
    EXPECT_EQ(w->ws->stats.position.x, 0.004);
    EXPECT_EQ(w->ws->stats.position.z, 0.0);
    // A character at (0.004, 500) plans from its own position.
    w->ws->stats.position = {0.004, 0.0, 500.0};
    w->_action_navigate_to(9700.0, 1600.0);
    drain();
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[1].start, (NavPoint{0.004, 500.0}));
}

TEST_F(MapNavigation, ANonFiniteTargetGivesTheNoRouteLineAndSendsNothing) {
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        w->_action_navigate_to(bad, 10.0);
        drain();
    }
    EXPECT_TRUE(plans.empty());
    EXPECT_EQ(log().count("[-] Hedefe ulaşılabilir bir rota bulunamadı"), 2);
    EXPECT_FALSE(move_target());
}

TEST_F(MapNavigation, TheNewestRequestWinsAndAPlanInFlightCountsAsNavigation) {
    WindowWalkControl control(*w);
    *plan_open = false;
    next_route = walk_of({{9700.0, 1628.0}});
    w->_action_navigate_to(9700.0, 1628.0);
    EXPECT_TRUE(w->navigation_planning());
    EXPECT_TRUE(control._pending_teleport_walk());
    next_route = walk_of({{9600.0, 1628.0}});
    w->_action_navigate_to(9600.0, 1628.0);
    *plan_open = true;
    ASSERT_TRUE(test::wait_until([&] { return !w->navigation_planning(); }));
    drain();
    EXPECT_EQ(map->waypoints(), (NavRoute{{9600.0, 1628.0}}));
    EXPECT_EQ(log().count("[*] Doğrudan rotada yürünülüyor"), 1);
    EXPECT_FALSE(control._pending_teleport_walk());
}

TEST_F(MapNavigation, AHopOfflineTeleportsThenWalksTheRestFromTheArrival) {
    next_route = hop_to("hotan", "Hotan", "hotan", 188.25, 12.45, {{200.0, 20.0}});
    next_path = {{195.0, 15.0}, {205.0, 25.0}};
    w->_action_navigate_to(205.0, 25.0);
    // The request: the hop on the map, the rest remembered, no walk yet.
    ASSERT_TRUE(w->_pending_teleport_walk);
    EXPECT_EQ(w->_pending_teleport_walk->preset_label, "Hotan");
    EXPECT_EQ(w->_pending_teleport_walk->at, w->ws->now());
    EXPECT_TRUE(map->teleport_hop);
    EXPECT_TRUE(log().contains("[⚡] Hedef uzak bölgede (HOTAN). En yakın ışınlanma noktasına ('Hotan') ışınlanılıyor, "
                               "ardından (205.0, 25.0) slotuna otomatik yürünecek..."))
        << log().toStdString();
    // The offline client stands at the point and raises the arrival.
    EXPECT_EQ(w->ws->stats.position.x, 188.25);
    ASSERT_TRUE(test::wait_until([&] { return !paths.empty() && !w->navigation_planning(); }));
    drain();
    EXPECT_FALSE(w->_pending_teleport_walk);
    EXPECT_EQ(paths[0].first, (NavPoint{188.25, 12.45}));
    EXPECT_FALSE(map->teleport_hop);
    EXPECT_EQ(map->waypoints(), next_path);
    EXPECT_EQ(move_target(), (std::pair{195.0, 15.0}));
    EXPECT_TRUE(log().contains("[+] 'Hotan' noktasına varıldı! Şimdi tıklanan hedefe (205.0, 25.0) yürünülüyor (2 adım)..."));
    EXPECT_FALSE(w->ws->_teleported_flag);
}

TEST_F(MapNavigation, TheArrivalHandlerTable) {
    struct Case {
        const char* what;
        double x, z;     // the character
        double age_s;    // of the request
        bool kept;       // the record stays
        bool planned;    // the rest of the walk is planned
    };
    const Case cases[] = {
        {"80.5 m from the point", 1080.5, 0.0, 0.0, true, false},
        {"79.5 m from the point", 1079.5, 0.0, 0.0, false, true},
        {"61 s after the request", 1000.0, 0.0, 61.0, false, false},
    };
    for (const Case& c : cases) {
        paths.clear();
        const QString before = log();
        place(c.x, c.z);
        pending_at(1000.0, 0.0, 1300.0, 0.0, c.age_s);
        next_path = {{1100.0, 0.0}};
        w->_on_teleport_arrived_walk();
        drain();
        EXPECT_EQ(w->_pending_teleport_walk.has_value(), c.kept) << c.what;
        EXPECT_EQ(!paths.empty(), c.planned) << c.what;
        if (!c.planned) {
            EXPECT_EQ(log(), before) << c.what;  // silently
        }
    }
}

TEST_F(MapNavigation, OnlyTheFirstOfTwoTriggersActs) {
    place(1000.0, 0.0);
    pending_at(1000.0, 0.0, 1300.0, 0.0);
    next_path = {{1100.0, 0.0}};
    w->_on_teleport_arrived_walk();
    w->_on_teleport_arrived_walk();
    drain();
    EXPECT_EQ(paths.size(), 1u);
    EXPECT_EQ(log().count("noktasına varıldı!"), 1);
}

TEST_F(MapNavigation, ArrivingCloseToTheTargetEndsTheWalkAndAnEmptySearchWalksStraight) {
    place(1000.0, 0.0);
    map->set_waypoints({{1.0, 1.0}}, TeleportHop{"hotan", "Hotan", 1000.0, 0.0});
    pending_at(1000.0, 0.0, 1004.0, 0.0);
    w->_on_teleport_arrived_walk();
    drain();
    EXPECT_TRUE(paths.empty());
    EXPECT_TRUE(map->waypoints().empty());
    EXPECT_FALSE(move_target());
    EXPECT_TRUE(log().contains("[+] 'Hotan' ışınlanma hedefine ulaşıldı: (1000.0, 0.0)"));
    EXPECT_EQ(buff_steps, 0);
    // An empty search: one point, the target rounded to 2 decimals.
    pending_at(1000.0, 0.0, 1300.126, 7.333);
    next_path = {};
    w->_on_teleport_arrived_walk();
    drain();
    EXPECT_EQ(map->waypoints(), (NavRoute{{1300.13, 7.33}}));
    EXPECT_EQ(move_target(), (std::pair{1300.13, 7.33}));
}

TEST_F(MapNavigation, BuffsBeforeWalkingOffOnAndNeverDone) {
    place(1000.0, 0.0);
    next_path = {{1100.0, 0.0}, {1200.0, 0.0}};
    // On, nothing to cast: the flag is set and the walk starts at once.
    buffs_on = true;
    pending_at(1000.0, 0.0, 1300.0, 0.0);
    w->_on_teleport_arrived_walk();
    drain();
    EXPECT_TRUE(w->ws->_teleported_flag);
    EXPECT_FALSE(w->_deferred_walk_after_buff);
    EXPECT_EQ(move_target(), (std::pair{1100.0, 0.0}));
    // On, buffs to cast: held until the step reports nothing left.
    arrive_with_buffs_to_cast();
    ASSERT_TRUE(w->_deferred_walk_after_buff);
    EXPECT_TRUE(w->_deferred_walk_timer->isActive());
    EXPECT_FALSE(move_target());
    EXPECT_TRUE(log().contains("[🛡️ Buff Önceliği] 'Hotan' noktasına varıldı! Önce eksik bufflar basılıyor, ardından "
                               "(1300.0, 0.0) hedefine yürünecek..."));
    // The map shows where she goes but holds no route while she stands:
    // its tick would send the held walk's moves.
    EXPECT_TRUE(map->waypoints().empty());
    EXPECT_EQ(map->destination_point(), (GroundPoint{1300.0, 0.0}));
    advance(2.0);
    map->_on_anim_tick();
    EXPECT_FALSE(move_target());
    w->_tick_deferred_walk_after_buff();
    EXPECT_TRUE(w->_deferred_walk_after_buff);
    buffs_pending = false;
    w->_tick_deferred_walk_after_buff();
    EXPECT_FALSE(w->_deferred_walk_after_buff);
    EXPECT_FALSE(w->_deferred_walk_timer->isActive());
    EXPECT_EQ(move_target(), (std::pair{1100.0, 0.0}));
    EXPECT_TRUE(log().contains("[+] Bufflar tamamlandı! 'Hotan' noktasından (1300.0, 0.0) hedefine yürünülüyor (2 adım)..."));
    // Never done: the walk starts on the first tick at 15 s, the step no
    // longer asked.
    arrive_with_buffs_to_cast();
    ASSERT_TRUE(w->_deferred_walk_after_buff);
    advance(14.9);
    w->_tick_deferred_walk_after_buff();
    EXPECT_TRUE(w->_deferred_walk_after_buff);
    const int steps = buff_steps;
    advance(0.2);
    w->_tick_deferred_walk_after_buff();
    EXPECT_EQ(buff_steps, steps);
    EXPECT_FALSE(w->_deferred_walk_after_buff);
    EXPECT_EQ(move_target(), (std::pair{1100.0, 0.0}));
}

TEST_F(MapNavigation, TwoArrivalsInARowKeepOneTimerAndWalkTheSecond) {
    place(1000.0, 0.0);
    buffs_on = buffs_pending = true;
    next_path = {{1100.0, 0.0}};
    pending_at(1000.0, 0.0, 1300.0, 0.0);
    w->_on_teleport_arrived_walk();
    drain();
    const int timer_id = w->_deferred_walk_timer->timerId();
    next_path = {{900.0, 0.0}};
    pending_at(1000.0, 0.0, 700.0, 0.0);
    w->_on_teleport_arrived_walk();
    drain();
    EXPECT_EQ(w->_deferred_walk_timer->timerId(), timer_id);
    ASSERT_TRUE(w->_deferred_walk_after_buff);
    EXPECT_EQ(w->_deferred_walk_after_buff->target_x, 700.0);
    buffs_pending = false;
    w->_tick_deferred_walk_after_buff();
    EXPECT_EQ(move_target(), (std::pair{900.0, 0.0}));
    EXPECT_EQ(log().count("[+] Bufflar tamamlandı!"), 1);
}

TEST_F(MapNavigation, AFailingBuffStepIsLoggedOnceAndTheWalkStartsAt15Seconds) {
    place(1000.0, 0.0);
    buffs_on = true;
    buff_throws = true;
    next_path = {{1100.0, 0.0}};
    pending_at(1000.0, 0.0, 1300.0, 0.0);
    w->_on_teleport_arrived_walk();
    drain();
    ASSERT_TRUE(w->_deferred_walk_after_buff);
    for (int i = 0; i < 10; ++i) w->_tick_deferred_walk_after_buff();
    EXPECT_TRUE(w->_deferred_walk_after_buff);
    advance(15.0);
    w->_tick_deferred_walk_after_buff();
    EXPECT_FALSE(w->_deferred_walk_after_buff);
    EXPECT_EQ(move_target(), (std::pair{1100.0, 0.0}));
    EXPECT_EQ(log().count("[-] Ön yürüyüş buff adımı hatası: skills page gone"), 1);
    // The town loop's request: the step's answer, false on an error.
    for (const auto& [pending, throws, want] : {std::tuple{true, false, true}, std::tuple{false, false, false},
                                                std::tuple{true, true, false}}) {
        buffs_pending = pending;
        buff_throws = throws;
        w->ws->_pre_walk_buff_pending.reset();
        w->_on_pre_walk_buff_tick();
        EXPECT_EQ(w->ws->_pre_walk_buff_pending, std::optional<bool>(want));
    }
}

TEST_F(MapNavigation, StopReturnAndBotStopEachEndTheNavigationUnderWay) {
    struct Case {
        const char* what;
        void (OrvexMainWindow::*command)();
        const char* line;
    };
    const Case cases[] = {
        {"Dur", &OrvexMainWindow::_action_nav_stop, "[-] Karakter hareketi durduruldu."},
        {"Şehre Dön", &OrvexMainWindow::_action_return_town, "[*] Şehre dönüş başlatılıyor (return.start)..."},
        {"Botu Durdur", &OrvexMainWindow::_action_stop_bot, "[-] Bot durduruldu."},
    };
    for (const Case& c : cases) {
        pending_at(1000.0, 0.0, 1300.0, 0.0);
        w->_deferred_walk_after_buff = DeferredWalk{1.0, 1.0, {{1.0, 1.0}}, QStringLiteral("Hotan"), w->ws->now()};
        w->_deferred_walk_timer->start();
        *plan_open = false;
        next_route = walk_of({{9700.0, 1628.0}});
        w->_action_navigate_to(9700.0, 1628.0);
        ASSERT_TRUE(w->navigation_planning());
        (w.get()->*c.command)();
        EXPECT_FALSE(w->_pending_teleport_walk) << c.what;
        EXPECT_FALSE(w->_deferred_walk_after_buff) << c.what;
        EXPECT_FALSE(w->_deferred_walk_timer->isActive()) << c.what;
        EXPECT_FALSE(w->navigation_planning()) << c.what;
        EXPECT_TRUE(log().contains(c.line)) << c.what;
        *plan_open = true;
        drain();
        EXPECT_TRUE(map->waypoints().empty()) << c.what;  // the dropped plan walks nowhere
        // After the arrival, nothing follows.
        place(1000.0, 0.0);
        w->_on_teleport_arrived_walk();
        drain();
        EXPECT_TRUE(map->waypoints().empty()) << c.what;
    }
}

TEST_F(MapNavigation, AStaleTeleportWalkIsGivenUpAfter60SecondsWithOneLine) {
    WindowWalkControl control(*w);
    pending_at(188.25, 12.45, 200.0, 20.0);
    map->set_waypoints({{200.0, 20.0}}, TeleportHop{"hotan", "Hotan", 188.25, 12.45});
    EXPECT_TRUE(control._pending_teleport_walk());
    advance(60.5);
    // Expired for the engine at once, dropped by the next status tick.
    EXPECT_FALSE(control._pending_teleport_walk());
    w->_tick_status_bar();
    w->_tick_status_bar();
    EXPECT_FALSE(w->_pending_teleport_walk);
    EXPECT_TRUE(map->waypoints().empty());
    EXPECT_EQ(log().count("[!] Işınlanma gerçekleşmedi; bekleyen yürüyüş bırakıldı."), 1);
    // The engine asking again before the status tick: the old walk is given
    // up with its line first, once, then the new hop is planned.
    pending_at(188.25, 12.45, 200.0, 20.0);
    advance(60.5);
    next_route = hop_to("hotan", "Hotan", "hotan", 188.25, 12.45, {{205.0, 25.0}});
    w->_action_navigate_to(205.0, 25.0);
    drain();
    w->_tick_status_bar();
    const QString text = log();
    EXPECT_EQ(text.count("[!] Işınlanma gerçekleşmedi; bekleyen yürüyüş bırakıldı."), 2);
    EXPECT_GT(text.lastIndexOf("[⚡] Hedef uzak bölgede ("),
              text.lastIndexOf("[!] Işınlanma gerçekleşmedi; bekleyen yürüyüş bırakıldı."));
}

TEST_F(MapNavigation, ATeleportThatCouldNotBeSentIsDroppedAtOnce) {
    // A client that was started (nothing listens there): its send gate says no.
    w->ws->start(QStringLiteral("t"), QStringLiteral("ws://127.0.0.1:9/ws"));
    next_route = hop_to("hotan", "Hotan", "hotan", 188.25, 12.45, {{200.0, 20.0}});
    w->_action_navigate_to(205.0, 25.0);
    drain();
    EXPECT_FALSE(w->_pending_teleport_walk);
    EXPECT_TRUE(map->waypoints().empty());
    EXPECT_FALSE(map->teleport_hop);
    w->ws->stop(0.5);
}

TEST_F(MapNavigation, TheWalkControlAnswersInEachState) {
    WindowWalkControl control(*w);
    struct Case {
        const char* what;
        std::function<void()> set;
        bool pending, deferred;
    };
    const Case cases[] = {
        {"idle", [] {}, false, false},
        {"planning",
         [&] {
             *plan_open = false;
             w->_action_navigate_to(9700.0, 1628.0);
         },
         true, false},
        {"pending", [&] { pending_at(1.0, 1.0, 2.0, 2.0); }, true, false},
        {"expired", [&] { pending_at(1.0, 1.0, 2.0, 2.0, 60.5); }, false, false},
        {"deferred",
         [&] { w->_deferred_walk_after_buff = DeferredWalk{1.0, 1.0, {{1.0, 1.0}}, QStringLiteral("x"), 0.0}; }, false,
         true},
    };
    next_route = walk_of({{9700.0, 1628.0}});
    for (const Case& c : cases) {
        w->drop_navigation();
        c.set();
        EXPECT_EQ(control._pending_teleport_walk(), c.pending) << c.what;
        EXPECT_EQ(control._deferred_walk_after_buff(), c.deferred) << c.what;
    }
    w->drop_navigation();
    // The town-return fields, and the engine's navigation going through the window.
    control.set_saved_spot_before_town(9651.0, 1445.0);
    control.set_returned_from_spot(true);
    control.set_resume_bot_after_town(true);
    EXPECT_EQ(w->_saved_spot_before_town, (GroundPoint{9651.0, 1445.0}));
    EXPECT_TRUE(w->_returned_from_spot && w->_resume_bot_after_town);
    EXPECT_EQ(control.page_job(), nullptr);  // the fake job page offers the engine nothing
    *plan_open = true;
    plans.clear();
    control._action_navigate_to(9700.0, 1628.0);
    EXPECT_EQ(plans.size(), 1u);
}

TEST_F(MapNavigation, ANextRoutePointIsOneMove) {
    w->_on_waypoint_reached(9660.0, 1630.0);
    EXPECT_EQ(move_target(), (std::pair{9660.0, 1630.0}));
}

TEST_F(MapNavigation, AZoneReportClearsTheRouteAtOnceAndAWalkStartedAfterItStays) {
    map->set_waypoints({{1.0, 1.0}});
    w->_on_zone_changed(QStringLiteral("Hotan"));
    EXPECT_TRUE(map->waypoints().empty());
    // The arrival's walk comes while the zone is still being built.
    map->set_waypoints({{5.0, 5.0}});
    ASSERT_TRUE(test::wait_until([&] { return map->zone_name == QStringLiteral("Hotan"); }));
    drain();
    EXPECT_EQ(map->waypoints(), (NavRoute{{5.0, 5.0}}));
}


// The zone report of a cross-zone teleport may come after the walk planned at
// the arrival is on the map: that walk belongs to the reported zone and
// stays; a report of any other zone clears it, and so does a report once the
// navigation was stopped.
TEST_F(MapNavigation, TheZoneReportAfterAnArrivalKeepsTheWalkPlannedInThatZone) {
    struct Case {
        const char* what;
        const char* reported;
        bool stop_first;
        bool kept;
    };
    const Case cases[] = {
        {"the arrival's zone", "Hotan", false, true},
        {"another zone", "Jangan", false, false},
        {"after a stop", "Hotan", true, false},
    };
    const NavRoute walk{{200.0, 20.0}, {250.0, 60.0}};
    for (const Case& c : cases) {
        w->drop_navigation();
        map->clear_waypoints();
        place(188.25, 12.45);  // Hotan's teleport point
        w->ws->stats.motion.reset();
        pending_at(188.25, 12.45, 250.0, 60.0);
        next_path = walk;
        w->_on_teleport_arrived_walk();
        drain();
        ASSERT_EQ(map->waypoints(), walk) << c.what;
        if (c.stop_first) w->_action_nav_stop();
        w->_on_zone_changed(QString::fromLatin1(c.reported));
        EXPECT_EQ(map->waypoints().empty(), !c.kept) << c.what;
        ASSERT_TRUE(test::wait_until([&] { return map->zone_name == QString::fromLatin1(c.reported); })) << c.what;
        drain();
        EXPECT_EQ(map->waypoints().empty(), !c.kept) << c.what;
    }
    // The mark is spent by its report: a later report of that zone clears.
    place(188.25, 12.45);
    pending_at(188.25, 12.45, 250.0, 60.0);
    w->_on_teleport_arrived_walk();
    drain();
    w->_on_zone_changed(QStringLiteral("Hotan"));
    ASSERT_FALSE(map->waypoints().empty());
    w->_on_zone_changed(QStringLiteral("Hotan"));
    EXPECT_TRUE(map->waypoints().empty());
}

// A click on the map takes the character's claim for the map walk: the hunt
// waits until nothing of the route is left; the stop gives it back; a click
// while another owner holds the claim is refused with its line and plans
// nothing.
TEST_F(MapNavigation, AMapClickHoldsTheClaimUntilTheRouteEnds) {
    next_route = walk_of({{9680.0, 1628.0}, {9700.0, 1628.0}});
    map->on_click_move(9700.0, 1628.0);
    ASSERT_TRUE(w->ws->steering_owner());
    EXPECT_EQ(w->ws->steering_owner()->kind, SteeringKind::MapWalk);
    drain();
    ASSERT_EQ(map->waypoints().size(), 2u);
    w->end_finished_map_walk();
    EXPECT_TRUE(w->map_walk_under_way()) << "the route is still on the map";
    // A second click re-aims the same walk.
    map->on_click_move(9710.0, 1628.0);
    drain();
    EXPECT_EQ(plans.size(), 2u);
    EXPECT_TRUE(w->map_walk_under_way());
    map->clear_waypoints();  // the route's end
    w->end_finished_map_walk();
    EXPECT_FALSE(w->ws->steering_owner());

    // The stop gives it back at once.
    map->on_click_move(9700.0, 1628.0);
    drain();
    ASSERT_TRUE(w->map_walk_under_way());
    w->_action_nav_stop();
    EXPECT_FALSE(w->ws->steering_owner());

    // Another owner first: refused, nothing planned or sent.
    SteeringToken walk = w->ws->claim_steering(SteeringKind::ShopWalk, QStringLiteral("Herbalist Yangyun"));
    plans.clear();
    w->ws->stats.motion.reset();
    map->on_click_move(9700.0, 1628.0);
    drain();
    EXPECT_TRUE(plans.empty());
    EXPECT_FALSE(move_target());
    EXPECT_TRUE(log().contains(
        "[-] Harita yürüyüşü başlamadı: karakteri şu an Dükkan yürüyüşü: Herbalist Yangyun yönetiyor"))
        << log().toStdString();
    // The engine's own far return is the hunt's: it claims nothing.
    walk.release();
    w->_action_navigate_to(9700.0, 1628.0);
    drain();
    EXPECT_FALSE(w->ws->steering_owner());

    // A shop walk's stay at its NPC gives way: the user's click is the
    // newer intent, planned at once and without a refusal.
    SteeringToken stay = w->ws->claim_steering(SteeringKind::ShopWalk, QStringLiteral("Herbalist Yangyun"));
    stay.give_way();
    plans.clear();
    map->on_click_move(9700.0, 1628.0);
    drain();
    EXPECT_FALSE(stay.held());
    ASSERT_TRUE(w->ws->steering_owner());
    EXPECT_EQ(w->ws->steering_owner()->kind, SteeringKind::MapWalk);
    EXPECT_EQ(plans.size(), 1u);
    EXPECT_EQ(log().count("Harita yürüyüşü başlamadı"), 1) << "only the refusal above";
}

// A report of another zone ends what was planned in the old one: the map
// walk, a plan in flight, a hop that leads elsewhere, the engine's held
// target; a report of the same zone again changes nothing.
TEST_F(MapNavigation, AZoneChangeEndsTheWalksOfTheOldZone) {
    w->_on_zone_changed(QStringLiteral("Jangan"));
    *plan_open = false;
    next_route = walk_of({{9700.0, 1628.0}});
    map->on_click_move(9700.0, 1628.0);
    ASSERT_TRUE(w->navigation_planning());
    w->bot_engine->current_target_id = 42;
    w->_on_zone_changed(QStringLiteral("Jangan"));
    EXPECT_TRUE(w->navigation_planning()) << "the same zone again: nothing ends";
    EXPECT_TRUE(w->map_walk_under_way());
    EXPECT_EQ(w->bot_engine->current_target_id, 42);

    pending_at(0.0, 0.0, 9700.0, 1628.0);  // a hop back into Jangan: not the new zone's
    w->_on_zone_changed(QStringLiteral("Hotan"));
    EXPECT_FALSE(w->navigation_planning());
    EXPECT_FALSE(w->_pending_teleport_walk);
    EXPECT_FALSE(w->map_walk_under_way());
    EXPECT_FALSE(w->ws->steering_owner());
    EXPECT_FALSE(w->bot_engine->current_target_id);
    *plan_open = true;
    drain();
    EXPECT_TRUE(map->waypoints().empty()) << "the dropped plan puts no route on the map";
    EXPECT_FALSE(move_target());

    // A hop whose target lies in the reported zone is the teleport's own: it stays.
    w->_on_zone_changed(QStringLiteral("Jangan"));
    pending_at(188.25, 12.45, 200.0, 20.0);
    w->_on_zone_changed(QStringLiteral("Hotan"));
    EXPECT_TRUE(w->_pending_teleport_walk);
}

}  // namespace
}  // namespace orvex

namespace orvex {
namespace {

// A walk the user asks for from a page ("🧭 Görev Slotuna Git") takes the map
// walk's claim: refused while another owner holds it (the owner's line in
// the log and on the status bar, nothing planned or moved), started
// otherwise; a second ask for the same point while that walk runs keeps
// it, and a point no zone holds or a closing window starts nothing. The
// engine's own far return asks nothing of the claim.
TEST_F(MapNavigation, AWalkAskedFromAPageTakesTheMapWalksClaimOrSaysWhyNot) {
    next_route = walk_of({{9680.0, 1628.0}, {9700.0, 1628.0}});
    {
        SteeringToken caravan = w->ws->claim_steering(SteeringKind::Caravan);
        const UserWalk refused = w->_action_user_walk(9700.0, 1628.0);
        drain();
        EXPECT_EQ(refused.outcome, UserWalk::Outcome::Refused);
        EXPECT_EQ(refused.line.turkish(), QStringLiteral("⚠️ Karakteri şu an Kervan yönetiyor — yürüyüş başlatılmadı."));
        EXPECT_TRUE(plans.empty());
        EXPECT_FALSE(move_target());
        EXPECT_EQ(w->ws->steering_owner()->kind, SteeringKind::Caravan);
        EXPECT_EQ(log().count(refused.line.turkish()), 1);
        EXPECT_EQ(w->status_bar->currentMessage(), orvex::render(refused.line));
    }
    const UserWalk started = w->_action_user_walk(9700.0, 1628.0);
    drain();
    EXPECT_TRUE(started.started());
    EXPECT_TRUE(started.line.is_empty());
    ASSERT_TRUE(w->ws->steering_owner());
    EXPECT_EQ(w->ws->steering_owner()->kind, SteeringKind::MapWalk);
    ASSERT_EQ(plans.size(), 1u);
    ASSERT_TRUE(move_target());

    // The same point again while she walks there: nothing planned or sent again.
    w->ws->stats.motion.reset();
    const UserWalk again = w->_action_user_walk(9700.4, 1628.0);
    drain();
    EXPECT_EQ(again.outcome, UserWalk::Outcome::UnderWay);
    EXPECT_EQ(again.line.turkish(), QStringLiteral("[*] Bu noktaya yürüyüş zaten sürüyor: (9700.4, 1628.0)"));
    EXPECT_EQ(plans.size(), 1u);
    EXPECT_FALSE(move_target());
    // Another point re-aims the walk, as a second click on the map does.
    EXPECT_TRUE(w->_action_user_walk(9720.0, 1628.0).started());
    drain();
    EXPECT_EQ(plans.size(), 2u);

    // Where no zone of the data lies: refused before the claim is asked.
    w->_action_nav_stop();
    ASSERT_FALSE(w->ws->steering_owner());
    plans.clear();
    for (const double far : {2.5e6, std::numeric_limits<double>::quiet_NaN()}) {
        const UserWalk nowhere = w->_action_user_walk(far, 10.0);
        drain();
        EXPECT_EQ(nowhere.outcome, UserWalk::Outcome::NoPlace);
        EXPECT_TRUE(nowhere.line.turkish().endsWith(QStringLiteral("bilinen bir bölgede değil.")))
            << nowhere.line.turkish().toStdString();
        EXPECT_FALSE(w->ws->steering_owner());
        EXPECT_TRUE(plans.empty());
    }

    // The engine's far return is the hunt's own: planned, no claim taken,
    // also while another owner holds one.
    {
        SteeringToken lure = w->ws->claim_steering(SteeringKind::Lure);
        w->_action_navigate_to(9700.0, 1628.0);
        drain();
        EXPECT_EQ(plans.size(), 1u);
        EXPECT_EQ(w->ws->steering_owner()->kind, SteeringKind::Lure);
    }

    // Once the window's close began, a page's ask starts nothing.
    w->_action_nav_stop();
    plans.clear();
    w->close();
    const UserWalk closing = w->_action_user_walk(9700.0, 1628.0);
    drain();
    EXPECT_EQ(closing.outcome, UserWalk::Outcome::Refused);
    EXPECT_EQ(closing.line.turkish(), QStringLiteral("[-] Yürüyüş başlamadı: pencere kapanıyor."));
    EXPECT_TRUE(plans.empty());
    EXPECT_FALSE(w->ws->steering_owner());
}

// The map's "🔄 Şehre Dön" is refused like a click while another owner
// steers (nothing of the return starts), goes while nobody does, takes
// over a stay that gives way and ends the map's own walk.
TEST_F(MapNavigation, ReturnToTownIsRefusedWhileAnotherOwnerSteers) {
    const QString starts = QStringLiteral("[*] Şehre dönüş başlatılıyor (return.start)...");
    {
        SteeringToken lure = w->ws->claim_steering(SteeringKind::Lure);
        w->_action_return_town();
        EXPECT_FALSE(log().contains(starts)) << log().toStdString();
        const QString line = QStringLiteral("[-] Şehre dönüş başlamadı: karakteri şu an Lure döngüsü yönetiyor");
        EXPECT_EQ(log().count(line), 1);
        EXPECT_EQ(w->status_bar->currentMessage(),
                  orvex::render(SourceText(QStringLiteral("[-] Şehre dönüş başlamadı: karakteri şu an {1} yönetiyor"),
                                           {steering_kind_text(SteeringKind::Lure)})));
        EXPECT_TRUE(lure.held());
    }
    SteeringToken stay = w->ws->claim_steering(SteeringKind::ShopWalk, QStringLiteral("Herbalist Yangyun"));
    stay.give_way();
    w->_action_return_town();
    EXPECT_EQ(log().count(starts), 1);
    EXPECT_FALSE(stay.held());
    EXPECT_FALSE(w->ws->steering_owner()) << "the return itself holds no claim";

    next_route = walk_of({{9700.0, 1628.0}});
    map->on_click_move(9700.0, 1628.0);
    drain();
    ASSERT_TRUE(w->map_walk_under_way());
    w->_action_return_town();
    EXPECT_EQ(log().count(starts), 2);
    EXPECT_FALSE(w->map_walk_under_way());
    EXPECT_TRUE(map->waypoints().empty());
}

}  // namespace
}  // namespace orvex
