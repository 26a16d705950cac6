// The map page in the real window over the real socket, in the simulator's
// demo world with the generated zone data: a click on the field beyond the
// river walks there over the bridge, a click near Hotan's storage keeper
// teleports first and walks the rest (the zone report of the teleport,
// early or late, leaves that walk in place), and the bar's commands stop the
// character and send it home; on an accelerated clock, a teleport that is
// never answered is given up and the engine's far return plans again.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QComboBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <boost/json.hpp>
#include <cmath>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/nav/nav_mesh.h"
#include "core/net/vavuvo_api_client.h"
#include "core/text.h"
#include "tests/test_support.h"
#include "tests/fake_save_timers.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/window_fixture.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/demo_places.h"
#include "tools/datagen/zone_gen.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/map/tactical_map_widget.h"
#include "ui/tabs/map/map_page.h"
#include "ui/tabs/training/training_tab.h"
#include "ui/training_area.h"
#include "bot/bot_engine.h"
#include <QDoubleSpinBox>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>

namespace orvex {
namespace {

namespace bj = boost::json;

class MapPageSim : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tree_ = new QTemporaryDir;
        datagen::Summary summary;
        datagen::write_zones(tree_->path(), {}, summary);
    }
    static void TearDownTestSuite() {
        delete tree_;
        tree_ = nullptr;
    }
    void SetUp() override {
        set_user_dir_override(tree_->path());
        reload_assets();
        NAV_MESH().clear();
        NAV_MESH().set_tuning(NavTuning::unbounded());
        sim::SimConfig config;
        config.assets = tree_->path();
        adjust(config);
        sim = std::make_unique<sim::GameSimulator>(config, world());
        ASSERT_TRUE(sim->listen());
        sim->set_move_speed(40.0);
        w = std::make_unique<OrvexMainWindow>(window_options());
        page = dynamic_cast<MapPage*>(w->page_map);
        ASSERT_NE(page, nullptr);
        map = page->radar_widget;
        w->resize(1280, 800);
        prepare(*w);
        w->show();
        w->stacked_pages->setCurrentWidget(page);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        net::VavUvoApiClient api(sim->endpoints());
        api.login(QStringLiteral("demo"), QStringLiteral("demo"));
        const bj::object t = api.enter_character(QStringLiteral("11"), 1);
        w->ws->start(QString::fromStdString(json::text_of(json::get(t, "ticket"))),
                     QString::fromStdString(json::text_of(json::get(t, "wsUrl"))), api.build_version());
        ASSERT_TRUE(test::wait_until([&] { return w->ws->state.load() == BotState::IDLE && !sim->players().empty(); }, 10000));
        ASSERT_TRUE(test::wait_until([&] { return map->_has_received_pos && NAV_MESH().current_zone() == "jangan"; }, 5000));
        sim->clear_records();
    }
    virtual MainWindowOptions window_options() const { return test::fake_window_options(); }
    // What a case changes of the simulator, its world and the window
    // before the character enters.
    virtual void adjust(sim::SimConfig&) const {}
    virtual sim::SimWorld world() const { return sim::SimWorld::demo(); }
    virtual void prepare(OrvexMainWindow&) {}
    void TearDown() override {
        if (w) w->close();
        w.reset();
        sim.reset();
        NAV_MESH().clear();
        NAV_MESH().set_tuning({});
        set_user_dir_override({});
        reload_assets();
    }
    sim::SimPlayer player() const {
        const auto ps = sim->players();
        return ps.empty() ? sim::SimPlayer{} : ps.back();
    }
    QPoint screen_of(double x, double z) const {
        return map->world_to_screen(x, z, map->width() * 0.5, map->height() * 0.5).toPoint();
    }
    QString log() const { return orvex::test::kept_console_text(*w); }
    // Free ground of the field across the river, clear of every object (a
    // click on one picks it instead).
    GroundPoint free_field_point() const {
        for (double x = 9960.0; x <= 10050.0; x += 5.0) {
            bool clear = true;
            for (const auto& [id, e] : w->ws->entities)
                if (std::hypot(e.position.x - x, e.position.z - 1610.0) < 12.0) clear = false;
            if (clear) return {x, 1610.0};
        }
        return {9960.0, 1610.0};
    }
    void click_at(double x, double z) {
        const QPoint at = screen_of(x, z);
        ASSERT_TRUE(map->rect().contains(at)) << at.x() << "," << at.y();
        QTest::mouseMove(map, at);
        QTest::mouseClick(map, Qt::LeftButton, {}, at);
    }

    static QTemporaryDir* tree_;
    std::unique_ptr<sim::GameSimulator> sim;
    std::unique_ptr<OrvexMainWindow> w;
    MapPage* page = nullptr;
    TacticalMapWidget* map = nullptr;
};

QTemporaryDir* MapPageSim::tree_ = nullptr;

TEST_F(MapPageSim, AClickBeyondTheRiverWalksThereOverTheBridge) {
    map->zoom = 0.6;
    map->center_on_player();
    const auto [tx, tz] = free_field_point();
    click_at(tx, tz);
    // The plan runs on the store's workers; the route lands with its line.
    ASSERT_TRUE(test::wait_until([&] { return log().contains("[*] Güvenli rota oluşturuldu ("); }, 20000))
        << log().toStdString() << " at " << w->ws->stats.position.x << "," << w->ws->stats.position.z;
    const GroundPoint dest = *map->destination_point();
    EXPECT_LT(std::hypot(dest.first - tx, dest.second - tz), 2.0);
    EXPECT_TRUE(log().contains("[*] Güvenli rota oluşturuldu (")) << log().toStdString() << tx << "," << tz;
    ASSERT_TRUE(test::wait_until([&] { return map->waypoints().empty() && !map->destination_point(); }, 60000))
        << map->waypoints().size() << " points left at " << player().x << "," << player().z;
    // The route ends on the client's own model of the walk; the simulator
    // records the character where its last walk ends, which on a busy
    // machine comes a little later.
    ASSERT_TRUE(test::wait_until([&] { return !player().walking; }, 10000));
    const sim::SimPlayer p = player();
    EXPECT_LT(std::hypot(p.x - dest.first, p.z - dest.second), 1.8 + 1e-9);
    // The clicks went in order along a way that takes the bridge.
    const auto clicks = sim->frames(QStringLiteral("move.click"));
    ASSERT_GE(clicks.size(), 3u);
    bool on_bridge = false;
    double last_x = -1e9;
    bool eastwards = true;
    for (const auto& f : clicks) {
        const auto& d = f.message.as_object().at("d").as_object();
        const double x = d.at("x").to_number<double>(), z = d.at("z").to_number<double>();
        if (x >= demo::JANGAN_BRIDGE.x0 && x <= demo::JANGAN_BRIDGE.x1 && z >= demo::JANGAN_BRIDGE.z0 - 2.0 &&
            z <= demo::JANGAN_BRIDGE.z1 + 2.0)
            on_bridge = true;
        if (x < last_x - 25.0) eastwards = false;
        last_x = std::max(last_x, x);
    }
    EXPECT_TRUE(on_bridge);
    EXPECT_TRUE(eastwards);
    EXPECT_EQ(p.walks_stopped, 0);
}

TEST_F(MapPageSim, AClickNearHotansStorageKeeperTeleportsThenWalks) {
    const auto& keeper = demo::TOWN_NPCS[4];
    // The scene box moves the view; the character's zone stays.
    page->cmb_map_scene->activated(8);
    EXPECT_EQ(map->zone_name, "hotan");
    EXPECT_EQ(NAV_MESH().current_zone(), "jangan");
    map->zoom = 1.0;
    const double tx = keeper.x + 3.0, tz = keeper.z + 3.0;
    click_at(tx, tz);
    ASSERT_TRUE(test::wait_until([&] { return !sim->frames(QStringLiteral("taction.teleport")).empty(); }, 10000))
        << log().toStdString();
    const auto tp = sim->frames(QStringLiteral("taction.teleport"));
    EXPECT_EQ(json::text_of(json::get(tp[0].message.as_object().at("d").as_object(), "presetId")), "hotan");
    ASSERT_TRUE(test::wait_until([&] { return NAV_MESH().current_zone() == "hotan" && w->ws->stats.position.x < 1000.0; },
                                 15000))
        << log().toStdString();
    ASSERT_TRUE(test::wait_until([&] { return std::hypot(player().x - tx, player().z - tz) < 2.0; }, 60000))
        << player().x << "," << player().z << "\n" << log().toStdString();
    EXPECT_TRUE(log().contains("' noktasına varıldı! Şimdi tıklanan hedefe (")) << log().toStdString();
    EXPECT_FALSE(w->_pending_teleport_walk);
    EXPECT_FALSE(sim->frames(QStringLiteral("move.click")).empty());
    EXPECT_EQ(NAV_MESH().current_zone(), "hotan");
    // The server's zone report followed the teleport: the client is in Hotan.
    EXPECT_EQ(w->ws->zone_id, QStringLiteral("hotan"));
}

// The zone report comes while the walk planned at the arrival is already
// under way: the walk goes on to the clicked point.
TEST_F(MapPageSim, AZoneReportDuringTheArrivalsWalkLeavesItInPlace) {
    // The report 4 s after the teleport, within the 11 s walk.
    sim->set_move_speed(8.0);
    sim->set_zone_report_delay(4.0);
    const auto& keeper = demo::TOWN_NPCS[4];
    page->cmb_map_scene->activated(8);
    map->zoom = 1.0;
    const double tx = keeper.x + 3.0, tz = keeper.z + 3.0;
    click_at(tx, tz);
    ASSERT_TRUE(test::wait_until(
        [&] { return log().contains("' noktasına varıldı! Şimdi tıklanan hedefe (") && !map->waypoints().empty(); },
        15000))
        << log().toStdString();
    ASSERT_EQ(w->ws->zone_id, QStringLiteral("jangan")) << "the report came before the walk";
    ASSERT_TRUE(test::wait_until([&] { return w->ws->zone_id == QStringLiteral("hotan"); }, 10000));
    EXPECT_FALSE(map->waypoints().empty());
    ASSERT_TRUE(test::wait_until([&] { return std::hypot(player().x - tx, player().z - tz) < 2.0; }, 60000))
        << player().x << "," << player().z << "\n" << log().toStdString();
    EXPECT_TRUE(test::wait_until([&] { return map->waypoints().empty() && !map->destination_point(); }, 5000));
    EXPECT_EQ(NAV_MESH().current_zone(), "hotan");
}

TEST_F(MapPageSim, StopAndReturnToTownFromTheBar) {
    map->zoom = 0.6;
    const auto [tx, tz] = free_field_point();
    click_at(tx, tz);
    ASSERT_TRUE(test::wait_until([&] { return log().contains("[*] Güvenli rota oluşturuldu ("); }, 20000));
    w->_pending_teleport_walk = PendingTeleportWalk{1.0, 1.0, QStringLiteral("Hotan"), 1.0, 1.0, w->ws->now()};
    page->btn_stop->click();
    EXPECT_TRUE(map->waypoints().empty());
    EXPECT_FALSE(w->_pending_teleport_walk);
    EXPECT_TRUE(log().contains("[-] Karakter hareketi durduruldu."));
    ASSERT_TRUE(test::wait_until([&] { return !sim->frames(QStringLiteral("move.stop")).empty(); }, 5000));
    // Home: the line first, then the request; no walk follows the arrival.
    sim->clear_records();
    page->btn_town->click();
    EXPECT_TRUE(log().contains("[*] Şehre dönüş başlatılıyor (return.start)..."));
    ASSERT_TRUE(test::wait_until(
        [&] {
            return !sim->frames(QStringLiteral("taction.teleport")).empty() ||
                   !sim->frames(QStringLiteral("inv.use")).empty();
        },
        10000))
        << log().toStdString();
    QTest::qWait(300);
    EXPECT_TRUE(map->waypoints().empty());
    EXPECT_TRUE(sim->frames(QStringLiteral("move.click")).empty());
}

// The training area from the map moves the hunt: the engine's bounds, the
// map's circle and the training tab agree, and the edits are saved.
TEST_F(MapPageSim, TheTrainingAreaFromTheMapMovesTheHunt) {
    auto* tab = dynamic_cast<TrainingTab*>(w->page_training);
    ASSERT_NE(tab, nullptr);
    const double x = w->ws->stats.position.x, z = w->ws->stats.position.z;
    page->btn_set_train->click();
    page->run_menu = [](QMenu& menu, const QPoint& at) {
        QTimer::singleShot(0, &menu, [&menu] {
            for (auto* b : menu.findChildren<QPushButton*>())
                if (b->text() == "30 m") b->click();
        });
        menu.exec(at);
    };
    page->btn_train_range->click();
    const TrainingBounds b = w->bot_engine->_get_training_bounds();
    EXPECT_NEAR(b.cx, x, 0.051);
    EXPECT_NEAR(b.cz, z, 0.051);
    EXPECT_EQ(b.r, 30.0);
    EXPECT_EQ(map->training_center, (GroundPoint{x, z}));
    EXPECT_EQ(map->training_radius, 30.0);
    EXPECT_NEAR(tab->spn_x->value(), x, 0.051);
    EXPECT_EQ(tab->spn_range->value(), 30);
    // One save follows a second after the edits.
    ASSERT_NE(w->edit_save(), nullptr);
    EXPECT_TRUE(w->edit_save()->pending());
    ASSERT_TRUE(test::wait_until([&] { return !w->edit_save()->pending(); }, 3000));
}

// The engine's far return: more than 220 m from the centre the combat step
// asks the window for the way, once while the plan is in flight.
TEST_F(MapPageSim, TheEnginesFarReturnPlansThroughTheWindowOnce) {
    const auto [cx, cz] = free_field_point();
    w->training_area->move_x(cx);
    w->training_area->move_z(cz);
    w->_action_start_bot();
    ASSERT_TRUE(w->bot_engine->is_active());
    ASSERT_TRUE(test::wait_until([&] { return log().contains("[*] Güvenli rota oluşturuldu ("); }, 20000))
        << log().toStdString();
    EXPECT_EQ(log().count("[⚡] Kasma alanı uzak ("), 1) << log().toStdString();
    ASSERT_TRUE(test::wait_until([&] { return std::hypot(player().x - cx, player().z - cz) < 45.0; }, 60000))
        << player().x << "," << player().z;
    w->_action_stop_bot();
}

}  // namespace
}  // namespace orvex

namespace orvex {
namespace {
// The program's data set and pages (the real skills tab over the demo
// skills): the bot hunts on the default training area with the map page
// leading its walks.
class MapPageProgramSim : public MapPageSim {
protected:
    static void SetUpTestSuite() {
        tree_ = new QTemporaryDir;
        datagen::write_asset_tree(tree_->path());
    }
    static void TearDownTestSuite() {
        delete tree_;
        tree_ = nullptr;
    }
    MainWindowOptions window_options() const override {
        MainWindowOptions o = test::fake_window_options();
        o.page_factories.erase("page_skills");
        o.page_factories.erase("page_protect");
        return o;
    }
};

TEST_F(MapPageProgramSim, TheBotHuntsWithTheMapLeadingItsWalks) {
    sim->set_move_speed(7.5);  // the character's own pace
    w->_action_start_bot();
    const auto kills = [&] {
        int n = 0;
        for (const auto& h : sim->hunts()) n += h.stats.kills;
        return n;
    };
    // The walk and two fights took up to 27.4 s in the ASan build at twice
    // the cores' load; four times that.
    EXPECT_TRUE(test::wait_until([&] { return kills() >= 2; }, 110000))
        << player().x << "," << player().z << "\n" << log().toStdString();
    w->_action_stop_bot();
}
}  // namespace
}  // namespace orvex

namespace orvex {
namespace {
// On an accelerated clock with the engine running and no monsters, for the
// minute-long waits.
constexpr double K = 8.0;

class MapPageAcceleratedSim : public MapPageSim {
protected:
    MainWindowOptions window_options() const override {
        return test::accelerated_window_options(clock, K, timers);
    }
    void adjust(sim::SimConfig& config) const override {
        config.time_scale = K;
        config.clock = clock;
    }
    sim::SimWorld world() const override {
        sim::SimWorld world = sim::SimWorld::demo();
        world.monsters.clear();
        return world;
    }
    void prepare(OrvexMainWindow& win) override { test::accelerate_and_show(win, K, nullptr); }
    std::vector<sim::SimFrameRecord> teleports() const { return sim->frames(QStringLiteral("taction.teleport")); }

    // Read by the window's options, which the base asks for in a const call.
    mutable sim::ScaledClock clock{K};
    mutable test::FakeSaveTimers timers;
};

// The hunting area in Hotan, the teleports unanswered: the engine's far
// return asks for the hop once, the walk is given up after 60 s on the
// automation clock with its line, and the engine's far return asks again.
TEST_F(MapPageAcceleratedSim, AnUnansweredTeleportIsGivenUpAndTheFarReturnPlansAgain) {
    const auto& keeper = demo::TOWN_NPCS[4];
    w->training_area->move_x(keeper.x);
    w->training_area->move_z(keeper.z);
    sim->set_ignore_returns(true);
    w->_action_start_bot();
    ASSERT_TRUE(w->bot_engine->is_active());
    ASSERT_TRUE(test::wait_until([&] { return !teleports().empty(); }, 20000)) << log().toStdString();
    const double asked_at = teleports().front().received_at;
    EXPECT_TRUE(w->_pending_teleport_walk);
    EXPECT_EQ(json::text_of(json::get(teleports().front().message.as_object().at("d").as_object(), "presetId")),
              "hotan");
    // Held while the walk is pending: no second request before the minute.
    ASSERT_TRUE(test::wait_until([&] { return teleports().size() >= 2; }, int(90.0 * 1000.0 / K) + 10000))
        << log().toStdString();
    const double again_at = teleports()[1].received_at;
    EXPECT_GE(again_at - asked_at, 60.0 - 0.5);
    EXPECT_LT(again_at - asked_at, 75.0);
    const QString text = log();
    const QString line = QStringLiteral("[!] Işınlanma gerçekleşmedi; bekleyen yürüyüş bırakıldı.");
    const qsizetype given_up = text.indexOf(line);
    ASSERT_GE(given_up, 0) << text.toStdString();
    EXPECT_EQ(text.count(line), 1);
    // The second plan follows the give-up line.
    EXPECT_GT(text.lastIndexOf(QStringLiteral("[⚡] Hedef uzak bölgede (")), given_up) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("[⚡] Kasma alanı uzak (")), 2) << text.toStdString();
    w->_action_stop_bot();
    EXPECT_FALSE(w->_pending_teleport_walk);
}
}  // namespace
}  // namespace orvex
