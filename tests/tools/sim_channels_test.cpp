// The simulator's channels over the real socket: the demo list as the
// channel combo shows it, a load that follows the characters in the world
// (and their "world.logout"), "full" at the hard cap, the list request's
// channel, and the job-mode rule of world entry.

#include <gtest/gtest.h>

#include <QUrl>
#include <QWebSocket>
#include <boost/json.hpp>
#include <map>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/net/api_error.h"
#include "core/net/vavuvo_api_client.h"
#include "core/session/channel_rules.h"
#include "core/world/qjson.h"
#include "tests/test_support.h"
#include "tests/tools/sim_session_worlds.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;

// Population and full mark by channel id, as listed now.
struct Load {
    std::int64_t population = -1;
    bool full = false;
};
std::map<std::int64_t, Load> loads(VavUvoApiClient& api) {
    std::map<std::int64_t, Load> out;
    for (const bj::value& v : api.get_channels()) {
        const bj::object& rec = v.as_object();
        out[json::to_int(json::get(rec, "id"), 0)] = {json::to_int(json::get(rec, "population"), -1),
                                                        json::truthy(json::get(rec, "full"))};
    }
    return out;
}

class SimChannels : public SimSessionFixture {
protected:
    void start(SimConfig config = {}, SimWorld world = session_world()) {
        SimSessionFixture::start(std::move(config), std::move(world));
        api->login(QStringLiteral("demo"), QStringLiteral("demo"));
    }
    // Ayla into the world on `channel`.
    bool enter_ayla(int channel) { return enter("11", channel); }
};

TEST_F(SimChannels, TheDemoListHoldsEveryKindOfChannel) {
    start();
    const bj::array list = api->get_channels();
    QStringList texts;
    for (const ChannelItem& item : channel_items(list).items) texts << item.shown.turkish();
    EXPECT_EQ(texts, (QStringList{"CH 1: Activity (12/400) 🏆", "CH 2: Kervan (40/400) 🐪", "CH 3: Mob (120/400) 👾",
                                  "CH 4: Jangan (25/400) 🏰", "CH 5: Mob (60/400) 👾"}));
    EXPECT_EQ(trader_channel_id(list), 2);
    // The town channel's item drops the "Spot" of its name.
    EXPECT_EQ(channel_status_shown(list, 4).turkish(), "CH 4 (Jangan Spot)");
    EXPECT_EQ(channel_status_shown(list, 5).turkish(), "CH 5 (Mob)");
}

TEST_F(SimChannels, TheLoadFollowsTheCharactersInTheWorld) {
    start();
    ASSERT_TRUE(enter_ayla(3));
    auto now = loads(*api);
    EXPECT_EQ(now[3].population, 121);
    EXPECT_EQ(now[5].population, 60);

    // "world.logout" ends the presence on channel 3; the next connection
    // counts on the channel of its ticket.
    ws->stop(1.0);
    ASSERT_TRUE(test::wait_until([&] { return sim->open_connections() == 0; }, 5000));
    EXPECT_EQ(loads(*api)[3].population, 120);
    ASSERT_TRUE(enter_ayla(5));
    now = loads(*api);
    EXPECT_EQ(now[3].population, 120);
    EXPECT_EQ(now[5].population, 61);
    EXPECT_FALSE(now[5].full);
}

TEST_F(SimChannels, ALogoutEndsThePresenceWhileTheSocketStaysOpen) {
    SimConfig cfg;
    cfg.close_on_logout = false;
    start(cfg);
    const bj::object t = api->enter_character(QStringLiteral("11"), 5, 1);
    QWebSocket sock;
    sock.open(QUrl(qtext_of(json::get(t, "wsUrl"))));
    ASSERT_TRUE(test::wait_until([&] { return sock.state() == QAbstractSocket::ConnectedState; }, 5000));
    sock.sendTextMessage(QStringLiteral(R"({"t": "auth", "d": {"ticket": "%1"}})").arg(qtext_of(json::get(t, "ticket"))));
    ASSERT_TRUE(test::wait_until([&] { return loads(*api)[5].population == 61; }, 5000));
    sock.sendTextMessage(QStringLiteral(R"({"t": "world.logout", "d": {}})"));
    ASSERT_TRUE(test::wait_until([&] { return loads(*api)[5].population == 60; }, 5000));
    EXPECT_EQ(sock.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(sim->open_connections(), 1);
}

TEST_F(SimChannels, AChannelIsFullAtItsHardCap) {
    SimWorld w = session_world();
    for (bj::value& v : w.channels)
        if (json::to_int(json::get(v, "id"), 0) == 5) v.as_object()["hardCap"] = 61;
    start({}, std::move(w));
    EXPECT_FALSE(loads(*api)[5].full);
    ASSERT_TRUE(enter_ayla(5));
    auto now = loads(*api);
    EXPECT_EQ(now[5].population, 61);
    EXPECT_TRUE(now[5].full);
    EXPECT_FALSE(now[3].full);
}

TEST_F(SimChannels, EachListRequestRecordsItsChannel) {
    start();
    api->get_channels();
    api->get_channels(4);
    const auto lists = sim->requests(GameSimulator::route_channels());
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].channel, api->current_channel());
    EXPECT_EQ(lists[1].channel, 4);
    EXPECT_EQ(sim->requests(GameSimulator::route_login()).at(0).channel, 0);  // no "ch" on a login
}

TEST_F(SimChannels, ACharacterInJobModeEntersOnlyTheTraderChannel) {
    start();
    api->login(QStringLiteral("quirks"), QStringLiteral("quirks"));
    for (int channel : {3, 1, 5}) {
        sim->clear_records();
        try {
            api->enter_character(QStringLiteral("21"), channel, 10);
            ADD_FAILURE() << "channel " << channel << " let a job character in";
        } catch (const net::ApiError& e) {
            EXPECT_EQ(e.status(), 409);
            const auto body = json::try_parse(e.body().toStdString());
            ASSERT_TRUE(body.has_value());
            EXPECT_EQ(json::text_of(json::get(*body, "code")), "ERR_TRADE_MODE");
            EXPECT_FALSE(json::is_empty(json::get(*body, "reason")));
            EXPECT_NE(std::string(e.what()).find("ERR_TRADE_MODE"), std::string::npos) << e.what();
        }
        // A rule of the world, not a busy answer: no retry.
        EXPECT_EQ(sim->requests(GameSimulator::route_enter()).size(), 1u) << channel;
    }
    ASSERT_TRUE(enter("21", 2));
    EXPECT_EQ(loads(*api)[2].population, 41);
    // Other characters of the account are not bound to it.
    EXPECT_NO_THROW(api->enter_character(QStringLiteral("23"), 3, 1));
}

}  // namespace
}  // namespace orvex::sim
