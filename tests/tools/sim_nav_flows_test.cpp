// The simulator's zones over the real socket: the demo zones written by the
// generator stop walks at the keeper wall and at the river's deep water,
// let walks along the wall and over the bridge pass, and the town return
// and quick teleports land on the preset rows.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/nav/nav_tables.h"
#include "core/nav/zone_nav_data.h"
#include "core/net/vavuvo_api_client.h"
#include "core/assets/asset_pack.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tests/test_support.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/demo_places.h"
#include "tools/datagen/zone_gen.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;
using test::wait_until;

class SimNavFlows : public ::testing::Test {
protected:
    void SetUp() override {
        datagen::Summary s;
        datagen::write_zones(tree.path(), {}, s);
        SimConfig config;
        config.assets = tree.path();
        sim = std::make_unique<GameSimulator>(config, SimWorld::demo());
        ASSERT_TRUE(sim->listen());
        sim->set_move_speed(80.0);
        VavUvoApiClient api(sim->endpoints());
        api.login(QStringLiteral("demo"), QStringLiteral("demo"));
        const bj::object t = api.enter_character(QStringLiteral("11"), 1);
        ws = std::make_unique<VavUvoWsClient>(sim->endpoints().ws_default);
        ws->on_teleport_arrived = [this] { ++arrivals; };
        ws->start(qtext_of(json::get(t, "ticket")), qtext_of(json::get(t, "wsUrl")));
        ASSERT_TRUE(wait_until([&] { return ws->state.load() == BotState::IDLE; }, 10000));
        arrivals = 0;
    }
    void TearDown() override {
        ws.reset();
        sim.reset();
    }
    SimPlayer player() const {
        const auto ps = sim->players();
        return ps.empty() ? SimPlayer{} : ps.back();
    }
    // One click, and waits until the simulator has the character standing.
    void click(double x, double z) {
        const int serial = player().walk_serial;
        ws->move_to(x, z);
        ASSERT_TRUE(wait_until([&] { return player().walk_serial != serial && !player().walking; }, 15000));
        ASSERT_TRUE(wait_until([&] { return !ws->stats.motion; }, 5000));
    }
    // Clicks towards (x, z) (a click reaches at most 18 m) until the
    // character is there or a walk is stopped or refused.
    void walk(double x, double z) {
        for (int i = 0; i < 100; ++i) {
            const SimPlayer before = player();
            if (std::hypot(before.x - x, before.z - z) < 0.01) return;
            click(x, z);
            const SimPlayer after = player();
            if (after.walks_stopped != before.walks_stopped || after.walks_refused != before.walks_refused) return;
        }
        ADD_FAILURE() << "no arrival";
    }
    void expect_at(double x, double z, double tol = 0.05) {
        const SimPlayer p = player();
        EXPECT_NEAR(p.x, x, tol);
        EXPECT_NEAR(p.z, z, tol);
        // The client's position agrees with the simulator's once the last
        // walk's frames have arrived (the simulator's state changes first).
        wait_until([&] {
            return std::abs(ws->stats.position.x - p.x) < 0.01 && std::abs(ws->stats.position.z - p.z) < 0.01;
        }, 5000);
        EXPECT_NEAR(ws->stats.position.x, p.x, 0.01);
        EXPECT_NEAR(ws->stats.position.z, p.z, 0.01);
    }

    QTemporaryDir tree;
    std::unique_ptr<GameSimulator> sim;
    std::unique_ptr<VavUvoWsClient> ws;
    int arrivals = 0;
};

TEST_F(SimNavFlows, EnterInJanganOnOpenGround) {
    EXPECT_EQ(ws->zone_id, QStringLiteral("jangan"));
    EXPECT_DOUBLE_EQ(ws->stats.position.x, demo::SPAWN.x);
    EXPECT_DOUBLE_EQ(ws->stats.position.z, demo::SPAWN.z);
    EXPECT_EQ(nav::zone_by_x(demo::SPAWN.x), QStringLiteral("jangan"));
    testing::internal::CaptureStdout();
    const ZoneNavData z(QStringLiteral("jangan"), QString(), AssetZoneSource(AssetPack(QString(), tree.path())));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(z.is_blocked(demo::SPAWN.x, demo::SPAWN.z));
    EXPECT_EQ(player().zone, QStringLiteral("jangan"));
}

TEST_F(SimNavFlows, TheKeeperWallStopsAClickAndAWalkAlongItPasses) {
    walk(demo::SPAWN.x, 1570.0);
    const double face = demo::JANGAN_KEEPER_WALL.z1;
    expect_at(demo::SPAWN.x, face + 0.05, 0.06);
    EXPECT_EQ(player().walks_stopped, 1);
    // Along the wall, 2 m from its face.
    walk(9630.0, face + 2.0);
    walk(9675.0, face + 2.0);
    expect_at(9675.0, face + 2.0);
    EXPECT_EQ(player().walks_stopped, 1);
    // Pressed against the wall, a click into it is refused.
    walk(9650.0, face + 0.05);
    const int serial = player().walk_serial;
    ws->move_to(9650.0, 1590.0);
    ASSERT_TRUE(wait_until([&] { return player().walks_refused == 1; }, 5000));
    EXPECT_FALSE(player().walking);  // no walk started
    EXPECT_EQ(player().walk_serial, serial + 1);
    ASSERT_TRUE(wait_until([&] { return !ws->stats.motion; }, 5000));
    expect_at(9650.0, face + 0.05, 0.06);
}

TEST_F(SimNavFlows, TheRiverStopsAClickWhileTheBridgePasses) {
    walk(9870.0, 1605.0);  // through the east gate
    walk(9880.0, 1560.0);
    walk(9960.0, 1560.0);
    const SimPlayer p = player();
    EXPECT_EQ(p.walks_stopped, 1);
    EXPECT_GT(p.x, 9895.0);
    EXPECT_LT(p.x, demo::JANGAN_RIVER.x0);
    walk(9870.0, 1605.0);
    walk(9960.0, 1610.0);  // over the bridge to the training field's edge
    expect_at(9960.0, 1610.0);
    EXPECT_EQ(player().walks_stopped, 1);
}

TEST_F(SimNavFlows, TownReturnAndTeleportsLandOnThePresetRows) {
    walk(9870.0, 1605.0);
    ws->return_to_town(QStringLiteral("teleport"));
    ASSERT_TRUE(wait_until([&] { return arrivals == 1; }, 10000));
    const auto* home = nav::find_teleport_preset("jangan");
    expect_at(home->x, home->z, 1e-9);
    ws->teleport_to_preset(QStringLiteral("spider_forest"));
    ASSERT_TRUE(wait_until([&] { return arrivals >= 2; }, 10000));
    const auto* forest = nav::find_teleport_preset("spider_forest");
    expect_at(forest->x, forest->z, 1e-9);
    EXPECT_EQ(player().zone, QStringLiteral("hotan"));
    // Into another zone: its report follows, activated with a second arrival.
    EXPECT_TRUE(wait_until([&] { return ws->zone_id == QStringLiteral("hotan") && arrivals == 3; }, 10000));
}

}  // namespace
}  // namespace orvex::sim
