#pragma once

// The session of the engine benchmarks: a client up against a loopback
// peer that drops what it receives, on a clock the benchmark drives, so
// requests return at once and nothing answers. Ends the program
// (bench::setup_failed) when the socket does not open within 10 s. And the
// one core the engine benchmarks run on.

#include <sched.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "bench/bench_targets.h"
#include "core/client/vavuvo_ws_client.h"
#include "tools/vavuvo_sim/loopback_peer.h"

namespace orvex::bench {

// The calling thread, and every thread it starts later (the socket
// thread), stay on the core it runs on now.
inline void run_on_one_core() {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(0, sched_getcpu()), &one);
    sched_setaffinity(0, sizeof one, &one);
}

// The benchmarks' character: entity 1 at full vitals (1000 HP, 500 MP).
inline void full_vitals(CharacterStats& st) {
    st.entity_id = 1;
    st.max_hp = 1000;
    st.report_hp(1000);
    st.max_mp = 500;
    st.current_mp = 500;
}

inline std::unique_ptr<VavUvoWsClient> connected_client(sim::LoopbackPeer& peer, const double& clock) {
    net::WsSessionOptions opts;
    opts.wall_now = [&clock] { return clock; };
    opts.monotonic_now = [&clock] { return clock; };
    opts.silence_timeout_s = 1e12;
    opts.logout_pause_ms = 0;
    auto ws = std::make_unique<VavUvoWsClient>(peer.url(), opts);
    ws->on_log = [](const orvex::SourceText&) {};
    ws->start(QStringLiteral("ticket"), peer.url());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ws->has_ws() && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!ws->has_ws()) setup_failed("the client's socket to the loopback peer did not open within 10 s");
    return ws;
}

}  // namespace orvex::bench
