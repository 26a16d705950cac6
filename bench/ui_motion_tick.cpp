// The window's 50 ms motion tick with 300 moving objects and the character
// moving, without the tactical map, with a counting stand-in for it and
// with the real map widget (its copy of the entity table included).
// Target: p99 at most 0.5 ms per tick (release). The heap allocations per
// tick are counted ("allocs_per_tick", the benchmark thread's,
// bench/alloc_count.h); beyond the position label's text there are none.
// The map's render workers take jobs from its own tick and paint, which do
// not run in the loop, so the count is the whole tick's.

#include <benchmark/benchmark.h>

#include <QLabel>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/bench_targets.h"
#include "bench/ui_bench_main.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/test_support.h"
#include "tests/ui/fake_pages.h"
#include "ui/main_window.h"
#include "ui/map/tactical_map_widget.h"

#include "bench/alloc_count.h"

using namespace orvex;

namespace {

struct FakeClock {
    double t = 1000.0;
};

void fill(VavUvoWsClient& ws, double t0) {
    ws.entities.clear();
    for (int i = 0; i < 300; ++i) {
        Entity e;
        e.entity_id = 1000 + i;
        e.name = QStringLiteral("Wolf");
        Motion m;
        m.fx = i;
        m.fz = -i;
        m.tx = i + 500.0;
        m.tz = 500.0 - i;
        m.speed = 5.0;
        m.t0 = t0;
        e.motion = m;
        ws.entities.insert_or_assign(std::move(e));
    }
    Motion self;
    self.fx = 0;
    self.fz = 0;
    self.tx = 900;
    self.tz = 900;
    self.speed = 6.0;
    self.t0 = t0;
    ws.stats.motion = self;
}

void BM_MotionTick(benchmark::State& state) {
    const bool with_map = state.range(0) == 1;
    const bool real_map = state.range(0) == 2;
    test::ScopedUserDir home;
    auto clock = std::make_shared<FakeClock>();
    MainWindowOptions o;
    o.refresh_channels_at_start = false;  // no server here
    o.end_loop_on_close = false;
    o.tray_available = [] { return false; };
    net::WsSessionOptions ws_opts;
    ws_opts.monotonic_now = [clock] { return clock->t; };
    ws_opts.wall_now = [] { return 1700000000.0; };
    o.ws_options = ws_opts;
    std::shared_ptr<int> stats_calls = std::make_shared<int>(0);
    std::shared_ptr<int> entity_calls = std::make_shared<int>(0);
    if (with_map)
        o.page_factories["page_map"] = [stats_calls, entity_calls](OrvexMainWindow& w) -> QWidget* {
            auto* map = new test::CountingMap(&w, stats_calls, entity_calls);
            w.radar_widget = map;
            return map;
        };
    if (real_map)
        o.page_factories["page_map"] = [](OrvexMainWindow& w) -> QWidget* {
            auto* map = new TacticalMapWidget(&w);
            w.radar_widget = map;
            return map;
        };
    OrvexMainWindow w(std::move(o));
    fill(*w.ws, w.ws->now());
    std::vector<double> ticks;
    ticks.reserve(100000);
    std::size_t allocs = 0;
    std::size_t counted_ticks = 0;
    for (auto _ : state) {
        clock->t += 0.05;
        if (clock->t > 1000.0 + 60.0) {  // walks end after a minute: start again
            state.PauseTiming();
            clock->t = 1000.0;
            fill(*w.ws, clock->t);
            state.ResumeTiming();
        }
        t_allocs = 0;
        t_counting = true;
        const auto t0 = std::chrono::steady_clock::now();
        w._tick_motions();
        const auto t1 = std::chrono::steady_clock::now();
        t_counting = false;
        allocs += t_allocs;
        ++counted_ticks;
        ticks.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ticks.begin(), ticks.end());
    const double p99 = ticks.empty() ? 0.0 : ticks[std::min(ticks.size() - 1, std::size_t(double(ticks.size()) * 0.99))];
    state.counters["p99_ms"] = p99;
    state.counters["allocs_per_tick"] = counted_ticks ? double(allocs) / double(counted_ticks) : 0.0;
    if (with_map) state.counters["map_entity_updates"] = *entity_calls;
    bench::at_most(real_map   ? "ui_motion_tick_p99_ms_with_tactical_map"
                   : with_map ? "ui_motion_tick_p99_ms_with_map"
                              : "ui_motion_tick_p99_ms",
                   p99, 0.5);
}
BENCHMARK(BM_MotionTick)->Arg(0)->Arg(1)->Arg(2)->Iterations(5000);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
