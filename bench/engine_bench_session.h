#pragma once

// The session of the engine benchmarks: a client up against a loopback
// peer that drops what it receives, on a clock the benchmark drives, so
// requests return at once and nothing answers. Aborts when the socket does
// not open within 10 s.

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "tools/vavuvo_sim/loopback_peer.h"

namespace orvex::bench {

inline std::unique_ptr<VavUvoWsClient> connected_client(sim::LoopbackPeer& peer, const double& clock) {
    net::WsSessionOptions opts;
    opts.wall_now = [&clock] { return clock; };
    opts.monotonic_now = [&clock] { return clock; };
    opts.silence_timeout_s = 1e12;
    opts.logout_pause_ms = 0;
    auto ws = std::make_unique<VavUvoWsClient>(peer.url(), opts);
    ws->on_log = [](const QString&) {};
    ws->start(QStringLiteral("ticket"), peer.url());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ws->has_ws() && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!ws->has_ws()) std::abort();
    return ws;
}

}  // namespace orvex::bench
