#pragma once

// One client in the world of an in-process simulator, with every log line
// and state report it makes: the bench of the session tests.

#include <QString>
#include <QStringList>
#include <atomic>
#include <boost/json.hpp>
#include <memory>
#include <vector>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/test_support.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::test {

struct Player {
    explicit Player(sim::GameSimulator& sim, net::WsSessionOptions options = {}) : api(sim.endpoints()) {
        clock = std::make_shared<std::atomic<double>>(1000.0);
        options.monotonic_now = [c = clock] { return c->load(); };
        if (options.kick_close_grace_ms == net::WsSessionOptions{}.kick_close_grace_ms) options.kick_close_grace_ms = 100;
        ws = std::make_unique<VavUvoWsClient>(sim.endpoints().ws_default, options);
        ws->on_log = [this](const orvex::SourceText& logged) {
            logs << logged.turkish();
            lines.push_back(logged);
        };
        ws->on_state_change = [this](BotState s) {
            states.push_back(s);
            if (s == BotState::DISCONNECTED) running_at_disconnect.push_back(ws->is_running.load());
        };
        ws->on_zone_change = [this](const QString& z) { zones << z; };
        ws->on_teleport_arrived = [this] { ++arrivals; };
    }

    // Logs in, takes a ticket for `char_id` and starts the session.
    QString start(const QString& char_id = QStringLiteral("11"), int channel = 1) {
        api.login(QStringLiteral("demo"), QStringLiteral("demo"));
        const boost::json::object t = api.enter_character(char_id, channel);
        const QString ticket = QString::fromStdString(json::text_of(json::get(t, "ticket")));
        ws->start(ticket, QString::fromStdString(json::text_of(json::get(t, "wsUrl"))), api.build_version());
        return ticket;
    }
    bool in_world(int ms = 5000) {
        return wait_until([&] { return ws->state.load() == BotState::IDLE; }, ms);
    }
    bool ended(int ms = 5000) {
        return wait_until([&] { return !ws->is_running.load() && ws->state.load() == BotState::DISCONNECTED && !ws->thread_alive(); }, ms);
    }
    bool logged(const QString& line) const { return logs.contains(line); }
    // The first line logged whose Turkish form starts with `prefix`; empty
    // when none did.
    SourceText line_starting(const QString& prefix) const {
        for (const SourceText& l : lines)
            if (l.turkish().startsWith(prefix)) return l;
        return {};
    }
    int count_logs_starting(const QString& prefix) const {
        int n = 0;
        for (const auto& l : logs) n += l.startsWith(prefix);
        return n;
    }

    VavUvoApiClient api;
    std::shared_ptr<std::atomic<double>> clock;
    std::unique_ptr<VavUvoWsClient> ws;
    QStringList logs;                // in Turkish
    std::vector<SourceText> lines;   // the same, as logged
    QStringList zones;
    std::vector<BotState> states;
    std::vector<bool> running_at_disconnect;
    int arrivals = 0;
};

}  // namespace orvex::test
