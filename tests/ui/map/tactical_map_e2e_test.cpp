// The map in the simulator's world over the real socket: a fixture does
// what the window will do (feeds the client's reports to the map, plans a
// clicked point with the navigation store, hands the route over, sends the
// first move and wires the map's moves to the client), and the map's tick
// leads the character the rest of the way.

#include <QTemporaryDir>
#include <QTimer>
#include <boost/json.hpp>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/nav/nav_mesh.h"
#include "core/net/vavuvo_api_client.h"
#include "core/text.h"
#include "core/world/qjson.h"
#include "tests/ui/map/map_fixture.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/demo_places.h"
#include "tools/datagen/zone_gen.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

class TacticalMapSim : public ::testing::Test {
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
        sim = std::make_unique<sim::GameSimulator>(config, sim::SimWorld::demo());
        ASSERT_TRUE(sim->listen());
        sim->set_move_speed(40.0);
        VavUvoApiClient api(sim->endpoints());
        api.login(QStringLiteral("demo"), QStringLiteral("demo"));
        const bj::object t = api.enter_character(QStringLiteral("11"), 1);
        ws = std::make_unique<VavUvoWsClient>(sim->endpoints().ws_default);
        ws->on_zone_change = [](const QString& zone) { NAV_MESH().load_zone(zone); };
        ws->start(qtext_of(json::get(t, "ticket")), qtext_of(json::get(t, "wsUrl")));
        ASSERT_TRUE(wait_until([&] { return ws->state.load() == BotState::IDLE; }, 10000));

        TacticalMapOptions o;
        o.clock = [c = ws.get()] { return c->now(); };
        o.nav.find_path_async = [this](NavPoint a, NavPoint b, std::optional<double> py) {
            return observed_path(a, b, py);
        };
        map = std::make_unique<TacticalMapWidget>(nullptr, std::move(o));
        map->resize(460, 380);
        map->show_labels_npcs = false;
        map->show();
        (void)QTest::qWaitForWindowExposed(map.get());  // offscreen: shown at once
        // What the window's motion tick and receivers do.
        feed = std::make_unique<QTimer>();
        feed->setInterval(50);
        QObject::connect(feed.get(), &QTimer::timeout, [this] {
            map->update_stats(ws->stats);
            map->update_entities(ws->entities);
        });
        feed->start();
        map->update_stats(ws->stats);
        // What the map page wires.
        map->on_waypoint_reached = [this](double x, double z) { ws->move_to(x, z); };
        map->on_click_move = [this](double x, double z) {
            clicked = GroundPoint{x, z};
            const NavRoute route = NAV_MESH().find_path({ws->stats.position.x, ws->stats.position.z}, {x, z},
                                                        ws->stats.position.y);
            if (route.empty()) return;
            map->set_destination_point({x, z});
            map->set_waypoints(route);
            ws->move_to(route.front().first, route.front().second);
        };
        sim->clear_records();
    }
    void TearDown() override {
        driver.reset();
        feed.reset();
        map.reset();
        ws.reset();
        sim.reset();
        NAV_MESH().clear();
        NAV_MESH().set_tuning({});
        set_user_dir_override({});
        reload_assets();
    }
    // The store's search, noting the tick after which its result lands.
    Task<NavRoute> observed_path(NavPoint a, NavPoint b, std::optional<double> py) {
        NavRoute route = co_await NAV_MESH().find_path_async(a, b, py);
        tails_landed.push_back({tick, in_tick});
        co_return route;
    }
    // Drives the map's tick from the test, numbering the ticks.
    void drive_ticks() {
        map->_anim_timer->stop();
        driver = std::make_unique<QTimer>();
        driver->setInterval(33);
        QObject::connect(driver.get(), &QTimer::timeout, [this] {
            ++tick;
            in_tick = true;
            map->_on_anim_tick();
            in_tick = false;
        });
        driver->start();
    }
    sim::SimPlayer player() const {
        const auto ps = sim->players();
        return ps.empty() ? sim::SimPlayer{} : ps.back();
    }
    QPoint screen_of(double x, double z) const {
        return map->world_to_screen(x, z, map->width() * 0.5, map->height() * 0.5).toPoint();
    }

    static QTemporaryDir* tree_;
    std::unique_ptr<sim::GameSimulator> sim;
    std::unique_ptr<VavUvoWsClient> ws;
    std::unique_ptr<TacticalMapWidget> map;
    std::unique_ptr<QTimer> feed;
    std::unique_ptr<QTimer> driver;
    std::optional<GroundPoint> clicked;
    int tick = 0;  // the number of the tick running or last run
    bool in_tick = false;
    struct Landing {
        int tick;
        bool in_tick;
    };
    std::vector<Landing> tails_landed;
};

QTemporaryDir* TacticalMapSim::tree_ = nullptr;

TEST_F(TacticalMapSim, AClickAcrossTheRiverIsWalkedOverTheBridge) {
    map->zoom = 0.55;  // the field across the river in view
    const QPoint target = screen_of(demo::JANGAN_TRAINING_FIELD.cx(), demo::JANGAN_TRAINING_FIELD.cz());
    ASSERT_TRUE(map->rect().contains(target));
    QTest::mouseMove(map.get(), target);
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, target);
    ASSERT_TRUE(clicked);
    ASSERT_GE(map->waypoints().size(), 2u);
    const std::size_t points = map->waypoints().size();
    const std::vector<GroundPoint> route = map->waypoints();
    ASSERT_TRUE(wait_until([&] { return map->waypoints().empty() && !map->destination_point(); }, 60000))
        << map->waypoints().size() << " points left at " << player().x << "," << player().z;
    const auto clicks = sim->frames(QStringLiteral("move.click"));
    EXPECT_GE(clicks.size(), points);  // the first by the fixture, every later one by the map's tick
    const sim::SimPlayer p = player();
    EXPECT_LT(std::hypot(p.x - clicked->first, p.z - clicked->second), 1.8 + 1e-9);
    EXPECT_EQ(p.walks_stopped, 0);
    EXPECT_EQ(clicked->first, text::round_to(clicked->first, 1));

    // The finished route is no longer drawn: the same view with the route
    // handed back shows it along its way, the finished one does not.
    map->_anim_timer->stop();
    feed->stop();
    const QImage done = render(*map);
    map->set_destination_point(*clicked);
    map->set_waypoints(route);
    const QImage with_route = render(*map);
    map->clear_waypoints();
    map->clear_destination_point();
    int route_pixels = 0;
    for (int y = 40; y < done.height() - 40; ++y)  // clear of the HUD's texts (the frame time changes)
        for (int x = 0; x < done.width(); ++x) {
            const QColor a = done.pixelColor(x, y), b = with_route.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60)
                ++route_pixels;
        }
    EXPECT_GT(route_pixels, 300) << route_pixels;
}

// A strip across the way stops the walk: the map repeats the move, then
// steps aside at once (the target as a provisional tail, the rest planned
// on the store's workers) and the character gets round.
TEST_F(TacticalMapSim, AStuckCharacterStepsAsideAndArrives) {
    const double sx = ws->stats.position.x, sz = ws->stats.position.z;
    sim->set_blocked({sim::SimArea{sx + 6.5, sz - 3.0, sx + 7.0, sz + 3.0}});
    const GroundPoint target{text::round_to(sx + 14.0, 1), text::round_to(sz, 1)};
    std::vector<std::vector<GroundPoint>> at_side_steps;
    std::vector<int> side_step_ticks;
    std::vector<std::size_t> landings_before_side_step;
    map->on_waypoint_reached = [&](double x, double z) {
        if (GroundPoint{x, z} != target) {
            at_side_steps.push_back(map->waypoints());
            side_step_ticks.push_back(in_tick ? tick : -1);
            landings_before_side_step.push_back(tails_landed.size());
        }
        ws->move_to(x, z);
    };
    drive_ticks();
    map->set_destination_point(target);
    map->set_waypoints({target});
    ws->move_to(target.first, target.second);
    // The stuck checks (1.6 s apart, two in a row) and the recoveries took
    // up to 15.2 s in the ASan build at twice the cores' load; four times that.
    ASSERT_TRUE(wait_until([&] { return map->waypoints().empty() && !map->destination_point(); }, 64000))
        << player().x << "," << player().z;
    ASSERT_FALSE(at_side_steps.empty());
    // When a side step went out, the route was the side step and the target.
    EXPECT_EQ(at_side_steps.front().size(), 2u);
    EXPECT_EQ(at_side_steps.front().back(), target);
    // The first recovery's tail was planned on the store's workers and
    // landed between ticks, after the tick that sent its side step.
    ASSERT_FALSE(tails_landed.empty());
    const std::size_t first = landings_before_side_step.front();
    ASSERT_GT(tails_landed.size(), first);
    EXPECT_GT(side_step_ticks.front(), 0);  // sent from within a tick
    EXPECT_FALSE(tails_landed[first].in_tick);
    EXPECT_GE(tails_landed[first].tick, side_step_ticks.front());
    if (side_step_ticks.size() > 1) { EXPECT_LT(tails_landed[first].tick, side_step_ticks[1]); }
    RecordProperty("tail_landed_ticks_after_side_step", tails_landed[first].tick - side_step_ticks.front());
    EXPECT_LT(std::hypot(player().x - target.first, player().z - target.second), 1.8 + 1e-9);
}

// A monster the simulator moves is drawn where the client's report puts
// it, and the pointer there makes it the hovered entity.
TEST_F(TacticalMapSim, AMovingMonsterIsDrawnAndHoveredAtItsNewPlace) {
    const double sx = ws->stats.position.x, sz = ws->stats.position.z;
    sim::SimMonsterSpec spec;
    spec.id = 77001;
    spec.name = QStringLiteral("MapTestWolf");
    spec.x = sx + 24.0;
    spec.z = sz;
    spec.aggro_radius = 40.0;
    spec.move_speed = 8.0;
    spec.damage = 0;
    sim->add_monster(spec);
    auto monster = [&]() -> const Entity* {
        for (const auto& [id, e] : ws->entities)
            if (e.entity_type == u"monster" && e.name == spec.name) return &e;
        return nullptr;
    };
    ASSERT_TRUE(wait_until([&] { return monster() != nullptr; }, 10000));
    ASSERT_TRUE(wait_until([&] { return monster() && monster()->position.x < sx + 20.0; }, 15000))
        << (monster() ? monster()->position.x - sx : -1.0);
    map->update_stats(ws->stats);
    map->update_entities(ws->entities);
    map->zoom = 6.0;  // the monster stands by the character: apart on the screen
    const Entity moved = *monster();
    const QPoint at = screen_of(moved.position.x, moved.position.z);
    // The side of the disc away from the character's marker.
    const QPointF away = QPointF(at) - map->world_to_screen(map->player_x, map->player_z, 230, 190);
    const double len = std::max(1.0, std::hypot(away.x(), away.y()));
    const QImage img = render(*map);
    // The monster's red inside its disc, where the marker's halo stroke
    // does not lie over it (the halo's faint fill may).
    bool red = false;
    QColor seen;
    for (double t = -2.5; t <= 2.5 && !red; t += 0.5) {
        const QPoint probe = (QPointF(at) + away / len * t).toPoint();
        seen = img.pixelColor(probe);
        red = seen.red() > 150 && seen.green() < 115 && seen.blue() < 120;
    }
    EXPECT_TRUE(red) << seen.name().toStdString() << " at " << moved.position.x - sx << "," << moved.position.z - sz;
    QTest::mouseMove(map.get(), at);
    EXPECT_EQ(map->hover_entity_id, moved.entity_id);
}

}  // namespace
}  // namespace orvex::test
