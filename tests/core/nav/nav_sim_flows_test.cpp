// The navigation store end to end, over the real socket against the
// loopback simulator, whose walks stop at the demo zones' blockers and deep
// water: the zone loaded at world entry, the storage walk round the keeper
// wall, a route over the river's bridge, a trip to another zone that starts
// with a teleport, and the town return from a zone id without a region
// word. The process store reads the demo zones from the test data folder.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <boost/json.hpp>
#include <memory>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/async/task_wait.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/nav/attach_navigation.h"
#include "core/nav/nav_mesh.h"
#include "core/net/vavuvo_api_client.h"
#include "core/world/qjson.h"
#include "tests/core/nav/nav_store_fixture.h"
#include "tests/test_support.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/demo_places.h"
#include "tools/datagen/zone_gen.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using sim::GameSimulator;
using sim::SimPlayer;
using test::wait_until;

// Pauses of the storage walk at a tenth of their length.
Task<> quick_pause(double seconds) { co_await delay(std::chrono::milliseconds(std::llround(seconds * 100.0))); }

class NavSimFlows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tree_ = new QTemporaryDir;
        datagen::write_zones(tree_->path(), {}, summary_);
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
        sim = std::make_unique<GameSimulator>(config, sim::SimWorld::demo());
        ASSERT_TRUE(sim->listen());
        sim->set_move_speed(80.0);
        testing::internal::CaptureStdout();
        ws = enter();
        entry_output = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ws);
        sim->clear_records();
        arrivals = 0;
    }
    void TearDown() override {
        ws.reset();
        sim.reset();
        NAV_MESH().clear();
        NAV_MESH().set_tuning({});
        set_user_dir_override({});
        reload_assets();
    }

    // A client in the world. The zone change makes the zone current, as the
    // main window does.
    std::unique_ptr<VavUvoWsClient> enter() {
        VavUvoApiClient api(sim->endpoints());
        api.login(QStringLiteral("demo"), QStringLiteral("demo"));
        const bj::object t = api.enter_character(QStringLiteral("11"), 1);
        auto c = std::make_unique<VavUvoWsClient>(sim->endpoints().ws_default);
        c->on_log = [this](const orvex::SourceText& logged) { const QString l = logged.turkish(); logs << l; };
        c->on_teleport_arrived = [this] { ++arrivals; };
        c->on_zone_change = [](const QString& zone) { NAV_MESH().load_zone(zone); };
        c->action_pause = quick_pause;
        c->start(qtext_of(json::get(t, "ticket")), qtext_of(json::get(t, "wsUrl")));
        if (!wait_until([&] { return c->state.load() == BotState::IDLE; }, 10000)) return nullptr;
        return c;
    }
    SimPlayer player() const {
        const auto ps = sim->players();
        return ps.empty() ? SimPlayer{} : ps.back();
    }
    int count(const char* type) const { return int(sim->frames(QString::fromLatin1(type)).size()); }
    // Walks a route click by click (each click at most 18 m, as the client
    // cuts them), waiting for the simulator to stand at each point.
    void walk(const NavRoute& route) {
        for (const auto& [x, z] : route)
            for (int guard = 0; guard < 40; ++guard) {
                if (std::hypot(player().x - x, player().z - z) < 0.05) break;
                const int serial = player().walk_serial;
                ws->move_to(x, z);
                ASSERT_TRUE(wait_until([&] { return player().walk_serial != serial && !player().walking; }, 15000))
                    << "at " << player().x << "," << player().z << " to " << x << "," << z << " client "
                    << ws->stats.position.x << "," << ws->stats.position.z;
                ASSERT_TRUE(wait_until([&] { return !ws->stats.motion; }, 5000));
            }
        ASSERT_TRUE(wait_until([&] { return !ws->stats.motion; }, 5000));
    }
    static const datagen::ZoneSummary& counts(const char* key) {
        for (const auto& z : summary_.zones)
            if (z.key == QLatin1String(key)) return z;
        throw std::logic_error("no such zone");
    }

    static QTemporaryDir* tree_;
    static datagen::Summary summary_;
    std::unique_ptr<GameSimulator> sim;
    std::unique_ptr<VavUvoWsClient> ws;
    std::string entry_output;
    QStringList logs;
    int arrivals = 0;
};

QTemporaryDir* NavSimFlows::tree_ = nullptr;
datagen::Summary NavSimFlows::summary_;

TEST_F(NavSimFlows, WorldEntryInJanganLoadsTheZoneOnce) {
    const auto& jangan = counts("jangan");
    const std::string line = "[NAV_MESH] 'jangan' loaded: " + std::to_string(jangan.blockers) + " active ground blockers, " +
                             std::to_string(jangan.water_rects) + " water areas.\n";
    std::string nav_lines;
    for (std::size_t at = entry_output.find("[NAV_MESH]"); at != std::string::npos; at = entry_output.find("[NAV_MESH]", at + 1))
        nav_lines += entry_output.substr(at, entry_output.find('\n', at) - at + 1);
    EXPECT_EQ(nav_lines, line);
    EXPECT_EQ(NAV_MESH().current_zone(), QStringLiteral("jangan"));
    EXPECT_FALSE(NAV_MESH().is_blocked(demo::SPAWN.x, demo::SPAWN.z));
    // Entering again: the zone is loaded, nothing is printed.
    ws->stop(0.5);
    testing::internal::CaptureStdout();
    auto again = enter();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(again);
    EXPECT_EQ(out.find("[NAV_MESH]"), std::string::npos) << out;
}

// A start from which the straight walk to Jangan's storage keeper meets
// the keeper wall 1 m from its west end, farther from him than his 22 m
// reach: the start lies on that line, as far again beyond the wall.
NavPoint behind_the_wall() {
    const demo::Place& k = demo::TOWN_NPCS[2];
    const NavPoint hit{demo::JANGAN_KEEPER_WALL.x0 + 1.0, demo::JANGAN_KEEPER_WALL.z1};
    return {k.x + 2.0 * (hit.first - k.x), k.z + 2.0 * (hit.second - k.z)};
}

TEST_F(NavSimFlows, TheStorageWalkGoesRoundTheKeeperWall) {
    const NavPoint start = behind_the_wall();
    walk(NAV_MESH().find_path({ws->stats.position.x, ws->stats.position.z}, start));
    ASSERT_EQ(player().walks_stopped, 0);
    attach_navigation(*ws);
    ASSERT_FALSE(ws->check_storage_npc_distance().is_in_range);
    sim->clear_records();
    ws->deposit_to_storage(0, 5);
    ASSERT_TRUE(wait_until([&] { return count("exch.close") == 1; }, 30000)) << logs.join('\n').toStdString();
    const SimPlayer p = player();
    EXPECT_EQ(p.walks_stopped, 0);
    EXPECT_EQ(p.walks_refused, 0);
    EXPECT_EQ(p.requests_refused, 0);
    // The first click already lies beyond the wall, round its west end.
    const auto clicks = sim->frames(QStringLiteral("move.click"));
    ASSERT_FALSE(clicks.empty());
    EXPECT_LT(json::to_float(*json::get(*json::get(clicks.front().message, "d"), "z")), demo::JANGAN_KEEPER_WALL.z0)
        << clicks.front().text.toStdString();
    ASSERT_TRUE(p.storage.size() >= 1 && p.storage[0].is_object());
    EXPECT_EQ(json::to_int(json::get(p.storage[0], "count"), 0), 5);
    EXPECT_TRUE(logs.join('\n').contains(QStringLiteral("[*] NavMesh güvenli rota devrede"))) << logs.join('\n').toStdString();
}

TEST_F(NavSimFlows, WithoutTheRouteHookTheWallStopsTheStorageWalk) {
    const NavPoint start = behind_the_wall();
    walk(NAV_MESH().find_path({ws->stats.position.x, ws->stats.position.z}, start));
    ASSERT_EQ(player().walks_stopped, 0);
    sim->clear_records();
    ws->deposit_to_storage(0, 5);
    const QString stop_line = QStringLiteral("[!] Depo işlemi durduruldu: Storage-Keeper Wangu yanına henüz ulaşılamadı");
    ASSERT_TRUE(wait_until([&] { return logs.join('\n').contains(stop_line); }, 30000)) << logs.join('\n').toStdString();
    EXPECT_EQ(player().walks_stopped, 1);
    EXPECT_NEAR(player().z, demo::JANGAN_KEEPER_WALL.z1, 0.2);  // at the wall's face
    EXPECT_EQ(count("move.click"), 1);
    EXPECT_EQ(count("exch.open"), 0);
}

TEST_F(NavSimFlows, ARouteOverTheRiverTakesTheBridge) {
    const NavPoint field{demo::JANGAN_TRAINING_FIELD.cx(), demo::JANGAN_TRAINING_FIELD.cz()};
    const NavRoute route =
        NAV_MESH().find_path({ws->stats.position.x, ws->stats.position.z}, field, ws->stats.position.y);
    ASSERT_FALSE(route.empty());
    const auto on_bridge = [](const NavPoint& p) {
        return p.first > demo::JANGAN_RIVER.x0 && p.first < demo::JANGAN_RIVER.x1 && demo::JANGAN_BRIDGE.contains(p.first, p.second);
    };
    // A waypoint over the river lies on the bridge, or the piece that
    // crosses the river does.
    bool crosses_on_bridge = std::any_of(route.begin(), route.end(), on_bridge);
    for (std::size_t i = 1; i < route.size() && !crosses_on_bridge; ++i) {
        const auto [ax, az] = route[i - 1];
        const auto [bx, bz] = route[i];
        if (ax < demo::JANGAN_RIVER.x0 && bx > demo::JANGAN_RIVER.x1) {
            const double t = (demo::JANGAN_RIVER.cx() - ax) / (bx - ax);
            crosses_on_bridge = demo::JANGAN_BRIDGE.contains(demo::JANGAN_RIVER.cx(), az + (bz - az) * t);
        }
    }
    EXPECT_TRUE(crosses_on_bridge) << test::route_text(route);
    walk(route);
    const SimPlayer p = player();
    EXPECT_EQ(p.walks_stopped, 0);
    EXPECT_EQ(p.walks_refused, 0);
    EXPECT_LT(std::hypot(p.x - field.first, p.z - field.second), 2.0);
}

TEST_F(NavSimFlows, ATripToAnotherZoneStartsWithATeleport) {
    const demo::Place& keeper = demo::TOWN_NPCS[4];  // Hotan's storage keeper
    ASSERT_EQ(keeper.zone, "hotan");
    const SmartRoute plan = NAV_MESH().plan_smart_route({ws->stats.position.x, ws->stats.position.z}, {keeper.x, keeper.z},
                                                         ws->stats.position.y);
    ASSERT_TRUE(plan.use_teleport);
    ASSERT_TRUE(plan.preset);
    EXPECT_EQ(plan.preset->id, "hotan");
    ASSERT_FALSE(plan.path.empty());
    ws->teleport_to_preset(QString::fromLatin1(plan.preset->id.data(), qsizetype(plan.preset->id.size())));
    // The arrival, then the new zone's report and its activation (a second
    // one); both may be handled in one pass of the event loop. A margin: the
    // arrival reads the other zone's navigation data, about 1 s in the ASan
    // build on a quiet machine and over 10 s under load.
    ASSERT_TRUE(wait_until([&] { return arrivals == 2 && ws->zone_id == QStringLiteral("hotan"); }, 60000)) << arrivals;
    EXPECT_EQ(player().zone, QStringLiteral("hotan"));
    EXPECT_NEAR(player().x, plan.walk_start.first, 1e-9);
    EXPECT_NEAR(player().z, plan.walk_start.second, 1e-9);
    walk(plan.path);
    const SimPlayer p = player();
    EXPECT_EQ(p.walks_stopped, 0);
    EXPECT_EQ(p.walks_refused, 0);
    EXPECT_LT(std::hypot(p.x - keeper.x, p.z - keeper.z), 0.05);
}

TEST_F(NavSimFlows, TownReturnFromAZoneWithoutARegionWord) {
    attach_navigation(*ws);
    ws->teleport_to_preset(QStringLiteral("donwhang"));
    // The arrival, then the new zone's report and its activation (a second one).
    ASSERT_TRUE(wait_until([&] { return arrivals == 2 && ws->zone_id == QStringLiteral("donwhang"); }, 10000));
    ws->zone_id = QStringLiteral("field_27");  // no region word in it
    ASSERT_EQ(NAV_MESH().zone_for_coords(ws->stats.position.x, ws->stats.position.z), QStringLiteral("donwhang"));
    ws->return_to_town(QStringLiteral("teleport"));
    ASSERT_TRUE(wait_until([&] { return arrivals == 3; }, 10000));
    const auto tp = sim->frames(QStringLiteral("taction.teleport"));
    ASSERT_EQ(tp.size(), 2u);
    EXPECT_EQ(qtext_of(json::get(json::get(tp.back().message, "d"), "presetId")), QStringLiteral("donwhang"));
}

}  // namespace
}  // namespace orvex
