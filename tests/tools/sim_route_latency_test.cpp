// The simulator holds the reply of a route for its configured latency, and
// only that route's.

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "core/net/vavuvo_api_client.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "tests/timed_figure.h"

using namespace orvex;
using sim::GameSimulator;

TEST(SimRouteLatency, HoldsOnlyTheConfiguredRoute) {
    sim::SimConfig cfg;
    cfg.route_latency_ms[GameSimulator::route_channels()] = 400;
    GameSimulator sim(cfg);
    ASSERT_TRUE(sim.listen());
    net::VavUvoApiClient api(sim.endpoints());
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(api.get_channels().size(), 5u);
    EXPECT_GE(t.elapsed(), 380);
    t.restart();
    api.login(QStringLiteral("demo"), QStringLiteral("demo"));
    EXPECT_LT(orvex::test::timed_figure("other route", t.elapsed()), 380);
}
