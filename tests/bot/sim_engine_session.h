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
#include <functional>
#include <memory>
#include <optional>

#include "bot/bot_engine.h"
#include "core/async/task_wait.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/world/qjson.h"
#include "tests/bot/engine_game_data.h"
#include "tests/test_support.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::test {

// The simulator on `world` at `clock`'s pace, with the engine tests'
// reference data and zones (whose blockers and deep water stop walks),
// listening; null when it cannot listen.
inline std::unique_ptr<sim::GameSimulator> engine_sim(sim::SimWorld world, const sim::ScaledClock& clock,
                                                      sim::SimConfig config = {}) {
    config.time_scale = clock.scale;
    config.clock = clock;
    config.assets = engine_asset_tree();
    auto sim = std::make_unique<sim::GameSimulator>(config, std::move(world));
    if (!sim->listen()) return nullptr;
    return sim;
}

// The character's fight as the simulator records it (empty before entry).
inline sim::SimHunt last_hunt(const sim::GameSimulator& sim) {
    const auto hs = sim.hunts();
    return hs.empty() ? sim::SimHunt{} : hs.back();
}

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
    QObject::connect(&engine, &BotEngine::log_signal, [&lines](const orvex::SourceText& logged) { const QString l = logged.turkish(); lines << l; });
    ws.on_target_lost = [&engine](std::optional<qint64> id) { engine.report_target_lost(id); };
    // The kills the window counts: the client's, booked as it reads the
    // deaths, and the engine's tick's; here both on the engine's signal.
    ws.on_kill_counted = [&engine] { Q_EMIT engine.kill_counted(); };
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

// One end-to-end engine case on `world`: the simulator with the engine
// tests' zones, a client on the clock, the engine bound to it, the demo
// character in the world; torn down in the order the pieces use each
// other (motion timer, engine, client, simulator).
struct SimEngineRig {
    explicit SimEngineRig(double k) : clock(k) {}
    ~SimEngineRig() {
        motions.stop();
        engine.reset();
        ws.reset();
        sim.reset();
    }
    SimEngineRig(const SimEngineRig&) = delete;
    SimEngineRig& operator=(const SimEngineRig&) = delete;

    // True once the character is in the world (the records then cleared);
    // `prepare` sets the client up before the engine is made.
    bool enter(sim::SimWorld world, const EngineInputs& inputs,
               const std::function<void(VavUvoWsClient&)>& prepare = {}) {
        sim = engine_sim(std::move(world), clock);
        if (!sim) return false;
        ws = sim_client(*sim, clock);
        if (prepare) prepare(*ws);
        engine = std::make_unique<BotEngine>(*ws, inputs);
        bind_engine(*engine, *ws, motions, clock.scale, lines);
        if (!enter_demo_world(*sim, *ws)) return false;
        sim->clear_records();
        return true;
    }

    sim::ScaledClock clock;
    std::unique_ptr<sim::GameSimulator> sim;
    std::unique_ptr<VavUvoWsClient> ws;
    std::unique_ptr<BotEngine> engine;
    QTimer motions;
    QStringList lines;
};

}  // namespace orvex::test
