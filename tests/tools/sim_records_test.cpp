// The simulator's records: kept whole for tests, kept as a window of the
// newest when the program sets a limit (a long run holds bounded memory).

#include <gtest/gtest.h>

#include "core/client/vavuvo_ws_client.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/test_support.h"
#include "tests/tools/sim_client.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::sim {
namespace {

struct RecordCase {
    std::size_t limit;
    std::size_t most_requests;  // after 21 logins and one world entry
};

class SimRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(SimRecords, TheNewestRecordsStayWithinTheLimit) {
    SimConfig config;
    config.record_limit = GetParam().limit;
    GameSimulator sim(config);
    ASSERT_TRUE(sim.listen());
    {
        VavUvoApiClient api(sim.endpoints());
        for (int i = 0; i < 20; ++i) api.login(QStringLiteral("demo"), QStringLiteral("demo"));
    }
    VavUvoWsClient ws(sim.endpoints().ws_default);
    ASSERT_TRUE(enter_as_ayla(sim, ws));
    for (int i = 0; i < 30; ++i) ws.move_to(100.0 + i, 100.0);
    ASSERT_TRUE(test::wait_until([&] { return !sim.frames(QStringLiteral("move.click")).empty(); }, 10000));

    const auto requests = sim.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_LE(requests.size(), GetParam().most_requests);
    EXPECT_EQ(requests.back().route, GameSimulator::route_enter()) << "the newest request is kept";
    const auto frames = sim.frames();
    ASSERT_FALSE(frames.empty());
    if (GetParam().limit > 0) { EXPECT_LE(frames.size(), GetParam().limit); }
    EXPECT_FALSE(sim.frames(QStringLiteral("move.click")).empty()) << "the newest frames are kept";
    if (GetParam().limit == 0) { EXPECT_GE(requests.size(), 22u) << "without a limit every request stays"; }
}

INSTANTIATE_TEST_SUITE_P(Limits, SimRecords,
                         ::testing::Values(RecordCase{0, 1000}, RecordCase{6, 6}, RecordCase{2, 2}));

}  // namespace
}  // namespace orvex::sim
