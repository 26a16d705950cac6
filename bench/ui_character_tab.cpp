// The character page on a shown tab with 20 running buffs: a stats record
// in which only the HP changed against one in which every figure changed
// (target "char_stats_hp_only_ratio", at most 0.25), the once-a-second
// tick with 3,000 entities around ("char_session_tick_p99_us", at most
// 500 µs), and the tree items made during 60 ticks of an unchanged list
// (a figure, 0: the rows are updated in place).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/ui_bench_main.h"
#include "core/client/vavuvo_ws_client.h"
#include "ui/tabs/character/character_tab.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

// Drives the page on a hand-moved clock, in seconds, that clock_options gives each client as both
// wall and monotonic time. One benchmark alternates records built to differ in chosen fields; the
// other adds a second before every tick. The value is never set back, so whatever depends on it
// must be built from its current value, as twenty_buffs does.
double g_clock = 1.7e9;

net::WsSessionOptions clock_options() {
    net::WsSessionOptions o;
    o.wall_now = [] { return g_clock; };
    o.monotonic_now = [] { return g_clock; };
    return o;
}

bj::array twenty_buffs() {
    bj::array list;
    // Expiry is in milliseconds and past 32 bits. Each buff ends a second after the one before,
    // from 3600 s on; the tick benchmark moves the clock 50 + 1000 + 60 = 1110 s, so none runs out
    // midway.
    for (int i = 0; i < 20; ++i)
        list.push_back(bj::object{{"groupId", "buff_" + std::to_string(i)},
                                  {"expiresAt", std::int64_t((g_clock + 3600.0 + i) * 1000.0)},
                                  {"level", 1 + i % 5}});
    return list;
}

// Two variants differ in every number set here except exp_to_next: HP is 2000 for 0 and 2001 for
// 1. The name stays the same.
CharacterStats record(int variant) {
    CharacterStats s;
    s.name = QStringLiteral("Ayla");
    s.level = 42 + variant;
    s.max_hp = 3000 + variant;
    s.current_hp = 2000 + variant;
    s.max_mp = 2500 + variant;
    s.current_mp = 1500 + variant;
    s.exp = 120000 + variant;
    s.exp_to_next = 500000;
    s.gold = 125000 + variant;
    s.silk = 2500 + variant;
    s.gift_silk = 120 + variant;
    s.sp = 28500 + variant;
    s.str_stat = 50 + variant;
    s.int_stat = 30 + variant;
    s.phys_atk_min = 100 + variant;
    s.phys_atk_max = 150 + variant;
    s.mag_atk_min = 80 + variant;
    s.mag_atk_max = 120 + variant;
    s.phys_def = 200 + variant;
    s.mag_def = 150 + variant;
    s.hit_rate = 90 + variant;
    s.parry_ratio = 40 + variant;
    s.stat_points = variant;
    s.position.x = float(9651.0 + variant);
    s.position.z = float(1445.0 + variant);
    return s;
}

void BM_CharacterStats(benchmark::State& state) {
    VavUvoWsClient ws(QString(), clock_options());
    CharacterTab tab(&ws);
    tab._session_timer->stop();
    tab.resize(1200, 800);
    tab.show();
    tab.update_active_buffs(twenty_buffs());
    CharacterStats a = record(0), b = record(1);
    CharacterStats hp_a = a, hp_b = a;
    // HP alternates between 2000 and 1963, everything else staying equal.
    hp_b.current_hp = a.current_hp - 37;
    tab.update_stats(a);
    tab.update_stats(b);
    for (auto _ : state) {
        tab.update_stats(a);
        tab.update_stats(b);
    }
    constexpr int calls = 400;
    const double all = bench::ns_per_call(calls, [&](int i) { tab.update_stats(i % 2 ? a : b); });
    // The run before ends on a (i = 399), so even the first hp_b here changes the HP alone.
    const double hp = bench::ns_per_call(calls, [&](int i) { tab.update_stats(i % 2 ? hp_a : hp_b); });
    bench::figure("char_stats_all_changed_us", all / 1000.0);
    bench::figure("char_stats_hp_only_us", hp / 1000.0);
    bench::at_most("char_stats_hp_only_ratio", hp / all, 0.25);
}
// The fixed count keeps the library from calling the whole body again in search of one.
BENCHMARK(BM_CharacterStats)->Iterations(50);

void BM_CharacterTick(benchmark::State& state) {
    VavUvoWsClient ws(QString(), clock_options());
    for (int i = 0; i < 3000; ++i) {
        Entity e;
        // Distinct ids, 10000 to 12999, so that no insert replaces an earlier entity.
        e.entity_id = 10000 + i;
        e.entity_type = QStringLiteral("monster");
        ws.entities.insert_or_assign(std::move(e));
    }
    CharacterTab tab(&ws);
    // Ticks come only from the direct calls below, each after its own clock step.
    tab._session_timer->stop();
    tab.resize(1200, 800);
    tab.show();
    tab.update_stats(record(0));
    tab.update_active_buffs(twenty_buffs());
    for (auto _ : state) {
        g_clock += 1.0;
        tab._tick_session_statistics();
    }
    // A percentile needs each tick's own time, so these are sampled apart from the loop above,
    // which warms the page.
    std::vector<double> us;
    const int made = tab.buff_items_created();
    for (int i = 0; i < 1000; ++i) {
        g_clock += 1.0;
        const auto t0 = std::chrono::steady_clock::now();
        tab._tick_session_statistics();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    // With 1000 sorted samples this is index 990, leaving the nine slowest above it.
    bench::at_most("char_session_tick_p99_us", us[std::size_t(us.size() * 0.99)], 500.0);
    // Sixty ticks of the same list make no tree item.
    const int before = tab.buff_items_created();
    for (int i = 0; i < 60; ++i) {
        g_clock += 1.0;
        tab._tick_session_statistics();
    }
    bench::figure("char_tree_items_created_60_ticks", double(tab.buff_items_created() - before));
    (void)made;
}
BENCHMARK(BM_CharacterTick)->Iterations(50);

}  // namespace

// The tabs are built inside the benchmark bodies because widgets need the QApplication that
// run_ui_benchmarks makes first.
int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
