#include <gtest/gtest.h>

#include <QString>
#include <boost/json.hpp>
#include <vector>

#include "core/json/json_writer.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/net/ws_loop.h"

namespace orvex {
namespace {

namespace bj = boost::json;

TEST(WsClientState, FreshClientHoldsInitialValues) {
    VavUvoWsClient ws(QStringLiteral("wss://game.example/ws"));
    EXPECT_EQ(ws.ws_url, QStringLiteral("wss://game.example/ws"));
    EXPECT_EQ(ws.state.load(), BotState::DISCONNECTED);
    EXPECT_FALSE(ws.is_running.load());
    EXPECT_EQ(ws.loop(), nullptr);
    EXPECT_FALSE(ws.thread_alive());
    EXPECT_FALSE(ws.has_ws());
    EXPECT_FALSE(ws.connected_for_requests());
    EXPECT_EQ(ws.proto_version, 10);
    EXPECT_EQ(ws.build_version, QStringLiteral("2026.10.29-p9h364"));
    EXPECT_FALSE(ws.ticket.has_value());
    EXPECT_EQ(ws.last_close_code.load(), 0);
    EXPECT_FALSE(ws._manual_stop.load());
    EXPECT_EQ(ws.char_name(), QString());
    EXPECT_FALSE(ws.char_id().has_value());
    EXPECT_TRUE(ws.entities.empty());
    EXPECT_EQ(json::dump_compact(ws.inventory), R"({"bag": {}, "equip": {}, "storage": {}, "gold": 0})");
    EXPECT_EQ(json::dump_compact(ws.guild_state),
              R"({"guild": null, "members": [], "myPerms": 0, "applications": [], "penaltyUntil": 0})");
    EXPECT_EQ(json::dump_compact(ws.guild_log_data), R"({"entries": [], "page": 0, "total": 0})");
    EXPECT_EQ(ws.event_state.size(), 19u);
    EXPECT_EQ(ws.hp_pot_threshold, 70);
    EXPECT_EQ(ws.vigor_pot_threshold, 35);
    EXPECT_EQ(ws.return_method, QStringLiteral("auto"));
    EXPECT_EQ(ws.auto_stat_mode, QStringLiteral("Manuel"));
    EXPECT_TRUE(ws._inv_full_synced);
    EXPECT_FALSE(ws.on_log);
    EXPECT_FALSE(ws.on_state_change);
    EXPECT_FALSE(ws.on_teleport_arrived);
    EXPECT_FALSE(ws.on_pre_walk_buff_request);
}

TEST(WsClientState, SetStateReportsEveryCallAndLogUsesTheSlot) {
    VavUvoWsClient ws(QStringLiteral("wss://game.example/ws"));
    std::vector<BotState> seen;
    ws.on_state_change = [&](BotState s) { seen.push_back(s); };
    ws.set_state(BotState::DISCONNECTED);
    ws.set_state(BotState::DISCONNECTED);
    EXPECT_EQ(seen.size(), 2u);
    std::vector<QString> lines;
    ws.on_log = [&](const QString& l) { lines.push_back(l); };
    ws.log(QStringLiteral("satır"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], QStringLiteral("satır"));
}

TEST(WsClientState, LogWithoutSlotPrintsWithPrefix) {
    VavUvoWsClient ws(QStringLiteral("wss://game.example/ws"));
    testing::internal::CaptureStdout();
    ws.log(QStringLiteral("merhaba"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[WS] merhaba\n");
}

TEST(WsClientState, StopOnANeverStartedClientOnlySetsFlags) {
    VavUvoWsClient ws(QStringLiteral("wss://game.example/ws"));
    std::vector<BotState> seen;
    ws.on_state_change = [&](BotState s) { seen.push_back(s); };
    ws.stop();
    EXPECT_TRUE(ws._manual_stop.load());
    EXPECT_FALSE(ws.is_running.load());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], BotState::DISCONNECTED);
    ws._send_msg("inv.autostack", bj::value(bj::object()));  // no loop: nothing, no throw
}

}  // namespace
}  // namespace orvex
