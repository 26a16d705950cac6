// The training tab's live monster count (`update_entities`) on a shown tab,
// over tables of 300 and 3,000 entities (monsters of every kind inside and
// outside the area, players, drops, NPCs), the count unchanged between
// calls as in the coalesced deliveries of a quiet field.
// Targets: no allocation per call once the label texts are set
// ("training_status_allocs_per_call", 0, counted on the benchmark thread,
// where the call runs whole: bench/alloc_count.h), and 3,000 entities cost at most
// 12 times 300 ("training_status_3000_vs_300").

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>

#include "bench/alloc_count.h"
#include "bench/ui_bench_main.h"
#include "ui/tabs/training/training_tab.h"
#include "ui/training_area.h"

using namespace orvex;

namespace {

EntityTable field(int n) {
    EntityTable t;
    const char* types[] = {"monster", "monster", "unique", "mob", "player", "drop", "npc", "pet"};
    std::uint64_t s = 7;
    for (int i = 0; i < n; ++i) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        const double r = 90.0 * double(s >> 11) * (1.0 / 9007199254740992.0);
        const double a = 0.61803398875 * i * 6.283185307179586;
        Entity e;
        e.entity_id = 1000 + i;
        e.entity_type = QString::fromLatin1(types[i % 8]);
        e.hp = i % 11 == 0 ? 0 : 100;
        e.position = {float(9651.0 + r * std::cos(a)), 0.0f, float(1445.0 + r * std::sin(a))};
        t.insert_or_assign(std::move(e));
    }
    return t;
}

std::map<int, double> g_ns_per_call;

void BM_TrainingStatusEntities(benchmark::State& state) {
    const int n = int(state.range(0));
    TrainingArea area;
    TrainingTab tab(nullptr, area, {});
    tab.show();
    const EntityTable t = field(n);
    tab.update_entities(t);  // the label texts are set
    for (auto _ : state) {
        tab.update_entities(t);
        benchmark::ClobberMemory();
    }
    // Allocations of a call, the texts already set.
    t_allocs = 0;
    t_counting = true;
    constexpr int calls = 1000;
    for (int i = 0; i < calls; ++i) tab.update_entities(t);
    t_counting = false;
    const double per_call = double(t_allocs) / calls;
    bench::at_most("training_status_allocs_per_call_" + std::to_string(n), per_call, 0.0);
    // Time per call, for the growth target.
    const auto t0 = std::chrono::steady_clock::now();
    constexpr int timed = 2000;
    for (int i = 0; i < timed; ++i) tab.update_entities(t);
    g_ns_per_call[n] = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / timed;
    bench::figure("training_status_ns_per_call_" + std::to_string(n), g_ns_per_call[n]);
    if (g_ns_per_call.count(300) && g_ns_per_call.count(3000))
        bench::at_most("training_status_3000_vs_300", g_ns_per_call[3000] / g_ns_per_call[300], 12.0);
}
BENCHMARK(BM_TrainingStatusEntities)->Arg(300)->Arg(3000);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
