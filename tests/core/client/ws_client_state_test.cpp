/*
 * Checks what the WebSocket client does without a connection: its starting values, the state and
 * log slots, stop() before any start, and the clock behind cooldowns and walks. Each test builds
 * its own client and calls it directly on the test thread, so no server takes part. Messages go in
 * through handle_message as parsed JSON, and results are read from the client's fields or from
 * lambdas set as its slots.
 */
#include <gtest/gtest.h>

#include <QDateTime>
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
    // The comparison is on the serialized text, so the order of the keys counts as well as their
    // values.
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
    // A slot converts to false while nothing is assigned to it.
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
    // The second call repeats a state already held and must still reach the slot. A slot that only
    // cares about changes has to compare for itself.
    ws.set_state(BotState::DISCONNECTED);
    EXPECT_EQ(seen.size(), 2u);
    std::vector<QString> lines;
    ws.on_log = [&](const orvex::SourceText& logged) { const QString l = logged.turkish(); lines.push_back(l); };
    ws.log(QStringLiteral("satır"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], QStringLiteral("satır"));
}

// Server texts of any size end up in lines; a line is cut at the cap.
TEST(WsClientState, LongLogLinesAreCut) {
    VavUvoWsClient ws(QStringLiteral("wss://game.example/ws"));
    std::vector<QString> lines;
    ws.on_log = [&](const orvex::SourceText& logged) { const QString l = logged.turkish(); lines.push_back(l); };
    // A text of exactly cap units passes whole. One of cap + 1 keeps cap - 1 letters and gets the
    // ellipsis, which makes it cap units long again.
    const qsizetype cap = VavUvoWsClient::MAX_LOG_LINE;
    ws.log(QString(cap, QLatin1Char('a')));
    ws.log(QString(cap + 1, QLatin1Char('b')));
    // Two emoji of two UTF-16 units each make this cap + 2 units long. Keeping cap - 1 units would
    // split the first emoji, so the cut moves back by one and the result is one unit shorter than
    // the cap.
    ws.log(QString(cap - 2, QLatin1Char('c')) + QStringLiteral("😀😀"));  // never inside a pair
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], QString(cap, QLatin1Char('a')));
    EXPECT_EQ(lines[1], QString(cap - 1, QLatin1Char('b')) + QChar(0x2026));
    EXPECT_EQ(lines[2], QString(cap - 2, QLatin1Char('c')) + QChar(0x2026));
}

TEST(WsClientState, LogWithoutSlotPrintsWithPrefix) {
    VavUvoWsClient ws(QStringLiteral("wss://game.example/ws"));
    // Capturing has to begin before log(), since without a slot the line goes straight to standard
    // output.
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
    // One report arrives although the client was DISCONNECTED all along, in keeping with set_state
    // reporting repeats.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], BotState::DISCONNECTED);
    ws._send_msg("inv.autostack", bj::value(bj::object()));  // no loop: nothing, no throw
}

// The client's clock is the automation clock: a wall-clock step (time sync,
// the user changing the time) neither ends a cooldown early nor freezes
// one, and a walk does not jump; a date shown to the user follows the wall.
TEST(WsClientState, AWallClockStepNeitherEndsNorFreezesACooldown) {
    // An hour forward, an hour back and 400 days forward. Read from the wall clock, a 5 s cooldown
    // would be over at once after a forward step and would last an hour longer after the backward
    // one.
    for (const double step : {3600.0, -3600.0, 400 * 86400.0}) {
        double wall = 1'700'000'000.0;
        double mono = 10.0;
        net::WsSessionOptions o;
        // Both clocks are captured by reference, so changing wall or mono below moves the client's
        // time without any sleep.
        o.wall_now = [&] { return wall; };
        o.monotonic_now = [&] { return mono; };
        VavUvoWsClient ws(QStringLiteral("wss://game.example/ws"), o);
        // The same id as in the combat.death message below, which makes that death the player's
        // own.
        ws.stats.entity_id = 555;
        std::vector<DeathRecord> deaths;
        ws.on_player_death = [&](const DeathRecord& r) { deaths.push_back(r); };

        ws.handle_message(bj::parse(R"({"t": "potion.cooldown", "d": {"group": "hp", "durationMs": 5000}})"));
        const double ready = ws._potion_ready_at.value(QStringLiteral("hp"), 0.0);
        // The client's time starts from the wall value and then advances with mono: 1'700'000'000
        // plus 5000 ms gives 1'700'000'005.
        EXPECT_DOUBLE_EQ(ready, 1'700'000'005.0);
        ws.move_to(100.0, 0.0);  // never started: the local model walks
        ASSERT_TRUE(ws.stats.motion.has_value());

        wall += step;
        EXPECT_LT(ws.now(), ready) << step;  // not ended early
        ws.tick_motions();
        EXPECT_DOUBLE_EQ(ws.stats.position.x, 0.0) << step;  // no time passed for the walk
        mono += 5.0;
        // Exactly 5 s have passed on mono, so now() may land on ready itself; GE admits that
        // boundary.
        EXPECT_GE(ws.now(), ready) << step;  // not frozen
        ws.tick_motions();
        EXPECT_GT(ws.stats.position.x, 0.0) << step;
        EXPECT_LT(ws.stats.position.x, 100.0) << step;

        ws.handle_message(bj::parse(R"({"t": "combat.death", "d": {"id": 555}})"));
        ASSERT_EQ(deaths.size(), 1u) << step;
        // The expected text is local time made from the stepped wall value; the 5 s added to mono
        // play no part in it.
        EXPECT_EQ(deaths[0].ts, QDateTime::fromMSecsSinceEpoch(qint64(wall * 1000.0))
                                    .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
            << step;
    }
}

}  // namespace
}  // namespace orvex
