#pragma once

// A client connected to a loopback WebSocket peer that records what the
// client sends, with a fake clock (`clock`: what `ws.now()` reads) and a
// log sink: the bench on which the character actions are tested.

#include <QString>
#include <boost/json.hpp>
#include <functional>
#include <memory>
#include <vector>

#include "core/client/vavuvo_ws_client.h"
#include "tools/vavuvo_sim/loopback_peer.h"

namespace orvex::test {

// The loopback peer that records what the client sends.
using SentFrame = sim::SentFrame;
using ActionPeer = sim::LoopbackPeer;

class ActionHarness {
public:
    explicit ActionHarness(bool connect = true);
    ~ActionHarness();

    // Starts the session and waits until the socket is open.
    bool connect();
    // Everything the client sent since the last call, in order: a marker
    // frame is sent and waited for, so nothing posted earlier is missed.
    std::vector<SentFrame> sent();
    std::vector<QString> take_logs();
    // Pauses of multi-step actions then take no real time: each advances
    // `clock`, is recorded in `pauses`, calls `on_pause` and yields one
    // loop turn.
    void fake_pauses();
    // Waits until the session's tasks have finished.
    bool tasks_done(int timeout_ms = 10000);
    std::vector<double> pauses;
    std::function<void(double seconds)> on_pause;

    double clock = 1.7e9;
    std::vector<QString> logs;
    ActionPeer peer;
    std::unique_ptr<VavUvoWsClient> ws;
};

// Item definitions known while it lives (id -> record, given as JSON text).
class ScopedItemDefinitions {
public:
    explicit ScopedItemDefinitions(const char* table_json);
    ~ScopedItemDefinitions();

private:
    std::shared_ptr<boost::json::object> table_;
};

// The parsed form of a JSON text, for comparing frames.
boost::json::value js(const char* text);

}  // namespace orvex::test
