#pragma once

// A client connected to a loopback WebSocket peer that records what the
// client sends, with a fake clock (`clock`: what `ws.now()` reads) and a
// log sink: the bench on which the character actions are tested.

#include <QString>
#include <QTcpServer>
#include <boost/json.hpp>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/client/vavuvo_ws_client.h"
#include "tools/vavuvo_sim/loopback_peer.h"

namespace orvex::test {

// The loopback peer that records what the client sends.
using SentFrame = sim::SentFrame;
using ActionPeer = sim::LoopbackPeer;

// Accepts the TCP connection on 127.0.0.1 and never answers the WebSocket
// upgrade: a client started against it stays between `start()` and the
// socket opening for as long as the test needs.
class HeldHandshakePeer {
public:
    HeldHandshakePeer();
    QString url() const;
    // A connection has come in and is being held.
    bool holding();

private:
    QTcpServer server_;
};

class ActionHarness {
public:
    explicit ActionHarness(bool connect = true);
    ~ActionHarness();

    // Starts the session and waits until the socket is open.
    bool connect();
    // Starts the session against `held` and waits until it is connecting
    // (started, the socket not open: the window the send gate closes); the
    // connecting line is taken from `logs`.
    bool start_held(HeldHandshakePeer& held);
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

// An object of the zone for the NPC and player look-ups: its kind, names
// and ground position (`code`: the code name, when given).
Entity zone_object(qint64 id, const char* type, const char* name, const char* model, double x, double z,
                   const char* code = nullptr);

// The parsed form of a JSON text, for comparing frames.
boost::json::value js(const char* text);

// A route finder's answer as the awaitable `path_finder` hook gives it.
Task<std::vector<std::pair<double, double>>> fixed_route(std::vector<std::pair<double, double>> route);

// A keeper and a shop that answer the jobs behind an NPC walk: a storage
// request (an item or gold, never an open) with a report of the storage as
// the client holds it (nothing moves in the test's world), a sale
// with its stack leaving the bag, each dispatched as its frame goes out
// (the gate open). A tap set before still sees every frame; the one it
// replaced is put back when it goes.
class NpcAnswers {
public:
    explicit NpcAnswers(ActionHarness& h);
    ~NpcAnswers();
    NpcAnswers(const NpcAnswers&) = delete;
    NpcAnswers& operator=(const NpcAnswers&) = delete;
    int answered = 0;

private:
    ActionHarness& h_;
    std::function<void(std::string_view, const std::optional<boost::json::value>&)> before_;
};

}  // namespace orvex::test
