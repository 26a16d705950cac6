// The receive path through the window's bridge: the recorded mix of
// bench/dispatch_bench.cpp parsed and dispatched by the window's own client,
// with every bridge handler connected to no-op recording pages and the event
// loop drained after each batch, against parse + dispatch alone on a plain
// client of the same frames, timed side by side in each round.
// Target: the bridge adds at most as much time again ("bridge_ratio", parse
// + dispatch over the whole, at least 0.5). A batch of 50 entity moves
// delivers the entity table once ("entities_deliveries_per_batch").
// BENCH_NO_CONSOLE=1 leaves the log console out, to tell the bridge's own
// cost from the console's line insertion (the mix logs about 30 lines).
// Also: the window's construction over the same pages takes at most 0.5 s
// ("window_construction_s").

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>

#include "bench/bench_targets.h"
#include "bench/dispatch_mix.h"
#include "bench/ui_bench_main.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/ui/fake_pages.h"
#include "tests/ui/window_fixture.h"
#include "ui/main_window.h"

namespace bj = boost::json;
using namespace orvex;

namespace {

void drain_events() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void BM_BridgeDelivery(benchmark::State& state) {
    const auto frames = bench::recorded_mix();
    test::ScopedUserDir home;
    MainWindowOptions o = test::fake_window_options();
    o.ws_options = bench::fixed_clock();
    if (qEnvironmentVariableIsSet("BENCH_NO_CONSOLE")) o.page_factories["page_settings"] = nullptr;
    // The window's construction runs on the interface thread before the
    // first event is handled: it must not hold the start-up.
    const auto c0 = std::chrono::steady_clock::now();
    OrvexMainWindow w(std::move(o));
    const double construction_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - c0).count();
    bench::set_up_mix_player(*w.ws);
    VavUvoWsClient plain(QStringLiteral("wss://game.example/ws"), bench::fixed_clock());
    std::size_t seen = 0;
    bench::set_up_player(plain, seen);

    auto run = [](VavUvoWsClient& ws, const std::vector<std::string>& fr) {
        for (const auto& f : fr) bench::dispatch_frame(ws, f);
    };
    run(plain, frames);
    run(*w.ws, frames);
    drain_events();
    using clock = std::chrono::steady_clock;
    double alone_s = 0.0, bridged_s = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        test::page_calls().clear();
        state.ResumeTiming();
        const auto t0 = clock::now();
        run(plain, frames);
        const auto t1 = clock::now();
        run(*w.ws, frames);
        drain_events();
        const auto t2 = clock::now();
        alone_s += std::chrono::duration<double>(t1 - t0).count();
        const double round = std::chrono::duration<double>(t2 - t1).count();
        bridged_s += round;
        state.SetIterationTime(round);
    }
    benchmark::DoNotOptimize(seen);
    const double messages = double(state.iterations()) * double(bench::count_messages(frames));
    state.SetItemsProcessed(std::int64_t(messages));
    const double ratio = bridged_s > 0.0 ? alone_s / bridged_s : 0.0;
    state.counters["bridge_ratio"] = ratio;
    bench::figure("ui_bridge_messages_per_s", bridged_s > 0.0 ? messages / bridged_s : 0.0);
    bench::at_least("ui_bridge_ratio", ratio, 0.5);
    bench::at_most("ui_window_construction_s", construction_s, 0.5);

    // 50 entity moves in one batch: one delivery of the table.
    std::string batch = R"({"t": "batch", "d": [)";
    for (int i = 0; i < 50; ++i)
        batch += std::string(i ? ", " : "") + R"({"t": "entity.move", "d": {"id": )" + std::to_string(1000 + i) +
                 R"(, "fx": 1.0, "fz": 2.0, "tx": 30.0, "tz": 40.0, "speed": 5.5}})";
    batch += "]}";
    run(*w.ws, {std::string(R"({"t": "state.delta", "d": {"add": )") + bench::ents(1000, 50, true) + "}}"});
    drain_events();
    const int before = w.entities_deliveries();
    run(*w.ws, {batch});
    drain_events();
    const int per_batch = w.entities_deliveries() - before;
    state.counters["entities_deliveries_per_batch"] = per_batch;
    bench::at_most("ui_bridge_entities_deliveries_per_batch", per_batch, 1.0);
}
BENCHMARK(BM_BridgeDelivery)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
