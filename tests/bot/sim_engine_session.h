#pragma once

// What the engine's end-to-end tests set up around the loopback simulator,
// as the main window will: a client on the simulator's accelerated clock
// whose multi-step pauses are scaled too, the engine bound to it (tick and
// motion timers scaled, log lines kept, target-loss reports bridged), and
// the demo character's world entry.

#include <QStringList>
#include <QTimer>
#include <boost/json.hpp>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

#include "bot/bot_engine.h"
#include "core/async/task_wait.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/world/qjson.h"
#include "tests/test_support.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::test {

// A client of `sim` on `clock`; its action pauses last 1/k of their game
// time, and so does its keep-alive ping period (the silence it watches for
// is on the clock: an idle minute of game time must not look like a dead
// server).
inline std::unique_ptr<VavUvoWsClient> sim_client(const sim::GameSimulator& sim, const sim::ScaledClock& clock) {
    net::WsSessionOptions opts;
    opts.wall_now = clock;
    opts.monotonic_now = clock;
    opts.ping_interval_ms = std::max(1, int(std::lround(opts.ping_interval_ms / clock.scale)));
    auto ws = std::make_unique<VavUvoWsClient>(sim.endpoints().ws_default, opts);
    ws->action_pause = [k = clock.scale](double seconds) -> Task<> {
        co_await delay(std::chrono::milliseconds(std::llround(seconds * 1000.0 / k)));
    };
    return ws;
}

// The engine's timers at the clock's pace, its lines into `lines`, the
// client's target-loss reports handed to it, the motion timer started.
inline void bind_engine(BotEngine& engine, VavUvoWsClient& ws, QTimer& motions, double k, QStringList& lines) {
    engine.set_tick_interval_ms(std::max(1, int(std::lround(80.0 / k))));
    QObject::connect(&engine, &BotEngine::log_signal, [&lines](const QString& l) { lines << l; });
    ws.on_target_lost = [&engine](std::optional<qint64> id) { engine.report_target_lost(id); };
    motions.setInterval(std::max(1, int(std::lround(50.0 / k))));
    QObject::connect(&motions, &QTimer::timeout, [&ws] { ws.tick_motions(); });
    motions.start();
}

// Logs in as the demo account and enters the world with its first
// character; true once the client is idle with its vitals known.
inline bool enter_demo_world(const sim::GameSimulator& sim, VavUvoWsClient& ws) {
    VavUvoApiClient api(sim.endpoints());
    api.login(QStringLiteral("demo"), QStringLiteral("demo"));
    const boost::json::object t = api.enter_character(QStringLiteral("11"), 1);
    ws.start(qtext_of(json::get(t, "ticket")), qtext_of(json::get(t, "wsUrl")));
    return wait_until([&] { return ws.state.load() == BotState::IDLE && ws.stats.vitals_known; }, 15000);
}

}  // namespace orvex::test
