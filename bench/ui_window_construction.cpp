// The window's construction with its channel refresh at the end, against
// the simulator holding the channel-list reply for 3 s: construction must
// not wait for the network.
// Target: construction returns within 0.5 s ("ui_window_construction_held_
// channels_s", the slowest of the rounds). While the reply is held the
// interface thread keeps turning: the longest gap between two turns of a
// 10 ms timer is reported ("ui_window_loop_gap_while_held_ms", at most
// 100 ms: the refresh runs on a worker, never on the interface thread).
// The window builds the real protection, character and inventory pages
// (of the inventory page the worn pieces' cells: its grids wait for their
// first show) and the real pick-up filter tab over the demo data set
// (ORVEX_BENCH_FULL_DATA=1: the full generated set), the game data loaded
// before, as at the program's start.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "bench/bench_targets.h"
#include "bench/full_data_set.h"
#include "bench/ui_bench_main.h"
#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/game_data/game_data_manager.h"
#include "tools/datagen/datagen.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/main_window.h"
#include "ui/widgets/inventory/item_slot_widget.h"

using namespace orvex;

namespace {

constexpr int HOLD_MS = 3000;

void BM_WindowConstructionHeldChannels(benchmark::State& state) {
    bench::loaded_data_set(qEnvironmentVariable("ORVEX_BENCH_FULL_DATA") == QLatin1String("1"));
    sim::SimConfig cfg;
    cfg.route_latency_ms[sim::GameSimulator::route_channels()] = HOLD_MS;
    sim::GameSimulator sim(cfg);
    if (!sim.listen()) {
        state.SkipWithError("the simulator does not listen");
        return;
    }
    const test::ScopedGameEndpoints at_sim(sim.endpoints());
    double slowest_s = 0.0;
    qint64 widest_gap_ms = 0;
    bool refreshed = true;
    int inventory_cells = 0;
    for (auto _ : state) {
        test::ScopedUserDir home;
        MainWindowOptions o = test::fake_window_options();
        o.page_factories.erase("page_protect");  // the real protection tab
        o.page_factories.erase("page_char");     // the real character page
        o.page_factories.erase("page_party");    // the real party page
        o.page_factories.erase("page_inv");      // the real inventory page
        o.refresh_channels_at_start = true;
        const auto t0 = std::chrono::steady_clock::now();
        auto w = std::make_unique<OrvexMainWindow>(std::move(o));
        const double built_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(built_s);
        slowest_s = std::max(slowest_s, built_s);
        inventory_cells = int(w->findChildren<ItemSlotWidget*>().size());

        // Turn the loop until the held reply has come in and been shown.
        QElapsedTimer since_turn;
        since_turn.start();
        qint64 gap = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { gap = std::max(gap, since_turn.restart()); });
        tick.start(10);
        refreshed = test::wait_until([&] { return w->task_scope().active_count() == 0; }, HOLD_MS + 3000) &&
                    refreshed && w->channels_data.size() > 0;
        tick.stop();
        widest_gap_ms = std::max(widest_gap_ms, gap);
        w.reset();
    }
    state.counters["construction_ms"] = slowest_s * 1000.0;
    state.counters["loop_gap_ms"] = double(widest_gap_ms);
    if (!refreshed) state.SkipWithError("the held channel list never arrived");
    bench::at_most("ui_window_construction_held_channels_s", slowest_s, 0.5);
    bench::at_most("ui_window_loop_gap_while_held_ms", double(widest_gap_ms), 100.0);
    // The 16 worn pieces' cells; the bag, storage and guild-storage grids
    // are built at their sub-page's first show.
    bench::figure("ui_window_inventory_cells_built", double(inventory_cells));
}
BENCHMARK(BM_WindowConstructionHeldChannels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
