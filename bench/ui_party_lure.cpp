// The skills page's party-buff tasks and the lure step, the two paths the
// engine asks for on its ticks.
// Targets:
// - "party_buff_tasks_cached": `get_active_party_buff_tasks` with unchanged
//   inputs, at most 0.2 µs per call and no allocation;
// - "party_buff_tasks_rebuild": the task list after a learned-level change
//   (20 rows and 10 custom ids), at most 0.5 ms;
// - "lure_tick_300": one lure step with 300 entities and every pause rule
//   on, at most 0.1 ms p99; its route searches all leave the interface
//   thread (the figure "lure_tick_300_route_searches" counts the ones begun,
//   none of them on this thread).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/ui_bench_main.h"
#include "core/client/vavuvo_ws_client.h"
#include "ui/tabs/skills/lure_runner.h"
#include "ui/tabs/skills/skills_tab.h"

namespace bj = boost::json;
using namespace orvex;
using bench_clock = std::chrono::steady_clock;

namespace {

// The steady clock keeps a wall-clock adjustment from skewing a span. The result is fractional
// microseconds, so the targets given in ms divide it by 1000.
double us_since(bench_clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(bench_clock::now() - t0).count();
}

Task<NavRoute> no_route() { co_return NavRoute{}; }

// A European page with every row and ten custom ids assigned.
struct PartyPage {
    PartyPage() : tab(nullptr, SkillsTab::Hooks{}) {
        bj::object rec;
        bj::object assignments;
        for (const auto& r : skills::party_buff_table(false)) assignments[r.label] = bj::array{"Ali", "★ Tüm Parti (Otomatik)"};
        bj::array custom;
        for (int i = 0; i < 10; ++i) custom.emplace_back("custom_gid_" + std::to_string(i));
        rec["party_buff_assignments"] = assignments;
        rec["party_buff_custom_gids"] = custom;
        tab.apply_settings(rec);
        stats.race = QStringLiteral("European");
        stats.name = QStringLiteral("Bench");
        stats.char_id = QStringLiteral("1");
        tab.update_stats(stats);
    }
    // The stats stay beside the tab so that the rebuild benchmark can change one skill and hand
    // the whole set back through update_stats.
    SkillsTab tab;
    CharacterStats stats;
};

// One page serves both party-buff benchmarks, so changes made by one run are still there in the
// next. It is built on first use and never deleted, so no widget destructor runs at process exit.
PartyPage& party_page() {
    static PartyPage* p = new PartyPage;
    return *p;
}

void BM_PartyBuffTasksCached(benchmark::State& state) {
    PartyPage& p = party_page();
    (void)p.tab.get_active_party_buff_tasks();
    std::size_t n = 0;
    long calls = 0;
    double spent = 0;
    // Zeroed once per run, not per batch: the target is zero, so a single allocation in any batch
    // must show in the total.
    t_allocs = 0;
    for (auto _ : state) {
        const auto t0 = bench_clock::now();
        t_counting = true;
        // A thousand calls share one pair of clock reads, whose own cost would otherwise weigh on
        // a 0.2 µs target. A batch of 150 µs gives 0.15 µs per call.
        for (int i = 0; i < 1000; ++i) {
            const std::vector<PartyBuffTask>& t = p.tab.get_active_party_buff_tasks();
            benchmark::DoNotOptimize(&t);
            n = t.size();
        }
        t_counting = false;
        spent += us_since(t0);
        calls += 1000;
    }
    state.counters["tasks"] = static_cast<double>(n);
    bench::at_most("party_buff_tasks_cached", spent / static_cast<double>(std::max(1L, calls)), 0.2);
    bench::at_most("party_buff_tasks_cached_allocs", static_cast<double>(t_allocs), 0.0);
}
BENCHMARK(BM_PartyBuffTasksCached)->Unit(benchmark::kMicrosecond);

void BM_PartyBuffTasksRebuild(benchmark::State& state) {
    PartyPage& p = party_page();
    int lv = 1;
    double spent = 0;
    long n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The level rises with each iteration, so within a run no two updates carry the same one
        // and the cached list cannot simply be reused.
        p.stats.skills[QStringLiteral("cleric_blessa_str_b")] = ++lv;  // a learned-level change
        p.tab.update_stats(p.stats);
        state.ResumeTiming();
        const auto t0 = bench_clock::now();
        benchmark::DoNotOptimize(p.tab.get_active_party_buff_tasks().size());
        spent += us_since(t0);
        ++n;
    }
    // This is a mean, not a p99: 10 rebuilds taking 3000 µs together give 0.3 ms.
    bench::at_most("party_buff_tasks_rebuild", spent / 1000.0 / static_cast<double>(std::max(1L, n)), 0.5);
}
BENCHMARK(BM_PartyBuffTasksRebuild)->Unit(benchmark::kMicrosecond);

void BM_LureTick300(benchmark::State& state) {
    // The client reads this variable by reference, so it is declared first and outlives it.
    double clock = 1000.0;
    net::WsSessionOptions o;
    o.monotonic_now = [&clock] { return clock; };
    o.wall_now = [] { return 1.7e9; };
    VavUvoWsClient ws(QString(), o);
    for (int i = 0; i < 300; ++i) {
        Entity e;
        e.entity_id = i + 1;
        // Gives 30 players and 270 monsters. Every seventh entity is a giant, 43 in all, 5 of them
        // players.
        e.entity_type = i % 10 == 0 ? QStringLiteral("player") : QStringLiteral("monster");
        e.name = QStringLiteral("e%1").arg(i);
        e.hp = 100;
        e.rarity = i % 7 == 0 ? QStringLiteral("giant") : QString();
        // x runs from 30 to 46 and z from 40 to 52, so the crowd stands 50 to about 69 from the
        // reference centre at 0, 0.
        e.position = {30.0 + (i % 17), 0.0, 40.0 + (i % 13)};
        ws.entities.insert_or_assign(e);
    }
    bj::object party;
    bj::array members;
    for (int i = 0; i < 8; ++i) members.push_back(bj::object{{"charId", i + 1}, {"name", "m" + std::to_string(i)}});
    party["members"] = members;
    ws.set_party(party);
    std::uint64_t searches = 0;
    skills::LureHost host;
    host.set_state = [](const SourceText&, const QString&) {};
    host.log = [](const SourceText&) {};
    host.reference_center = [] { return skills::LurePoint{0, 0}; };
    skills::LureRunner runner(&ws, host, [&searches](NavPoint, NavPoint, std::optional<double>) {
        ++searches;
        return no_route();
    });
    runner.start(skills::parse_lure_script(QStringLiteral("MOVE 0 0\nSKILL\nWAIT 0\nMOVE 5 5\nSKILL"), bj::object{},
                                           QStringLiteral("Chinese")));
    skills::LureRules rules;
    rules.stop_mob_enabled = rules.stop_giant_enabled = true;
    rules.stop_mob_count = rules.stop_giant_count = 50;
    rules.stop_missing_pt = QStringLiteral("1");
    // m1 and m7 are in the party set above, while e10 is only a player entity, so the list mixes
    // both kinds of name.
    rules.required_members = QStringLiteral("m1, e10, m7");
    rules.step_wait_enabled = true;
    std::vector<double> times;
    for (auto _ : state) {
        clock += 1.0;  // every call past its deadline
        const auto t0 = bench_clock::now();
        runner.tick(rules);
        times.push_back(us_since(t0));
    }
    std::sort(times.begin(), times.end());
    // The index is cut down to a whole number and stays in range: 1000 samples take index 989, a
    // single one takes 0.
    const double p99 = times.empty() ? 0.0 : times[static_cast<std::size_t>(0.99 * static_cast<double>(times.size() - 1))];
    bench::at_most("lure_tick_300", p99 / 1000.0, 0.1);
    // A total for the run, so it depends on the number of iterations and has no bound.
    bench::figure("lure_tick_300_route_searches", static_cast<double>(searches));
}
BENCHMARK(BM_LureTick300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
