// The job page's two hot paths on a shown tab: the statistics delivery
// (`update_stats`) with a record of five cargo entries and three pet
// statuses, and the 100 ms cast-bar tick during a suit cast.
// Targets: an unchanged record costs at most a fifth of one in which every
// shown figure changed ("job_update_stats_unchanged_ratio", 0.2); the cast
// tick allocates nothing beyond the bar's text ("job_cast_tick_extra_allocs",
// 0: the tick's allocations less those of building the bar's state with its
// text and of the bar taking the new value and text). Figure: cargo items created per
// unchanged update ("job_cargo_items_per_unchanged_update", 0).

#include <benchmark/benchmark.h>

#include <QProgressBar>
#include <chrono>

#include "bench/alloc_count.h"
#include "bench/ui_bench_main.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/world/character_stats.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/tabs/job/job_texts.h"
#include "ui/window_translator.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

double g_clock = 1.7e9;

net::WsSessionOptions clock_options() {
    net::WsSessionOptions o;
    o.wall_now = [] { return g_clock; };
    o.monotonic_now = [] { return g_clock; };
    return o;
}

// A trader on the caravan with everything the page shows; `variant`
// changes every shown figure.
CharacterStats record(int variant) {
    CharacterStats s;
    s.job_type = QStringLiteral("Tüccar (Trader)");
    s.job_name = variant ? QStringLiteral("AylaTüccar2") : QStringLiteral("AylaTüccar");
    s.job_active = true;
    s.job_level = 3 + variant;
    s.job_exp = 420 + variant;
    s.job_exp_to_next = 1000;
    s.job_rank = 2 + variant;
    s.mount_active = true;
    s.mount_riding = variant == 0;
    s.mount_name = QStringLiteral("Trade Camel");
    s.mount_hp = 12500 - variant * 300;
    s.mount_max_hp = 20000;
    s.mount_bag_max = 8;
    const char* names[] = {"Leather", "Footstall", "Saddle", "Horseshoe", "Silk"};
    for (int i = 0; i < 5; ++i)
        s.mount_bag.push_back({bj::value(i + 1), QString::fromLatin1(names[(i + variant) % 5]), 2 + variant});
    s.trade_goods_count = 10 + variant * 5;
    s.mount_statuses = variant ? bj::array{"poison", "slow", "burn"} : bj::array{"stun", "bleed", "frost"};
    s.caravan_status = variant ? QStringLiteral("Yolda") : QStringLiteral("Beklemede");
    s.trade_trip_used = 3 + variant;
    s.trade_trip_max = 15;
    s.trade_total_cost = 8'000'000 + variant;
    s.trade_total_payout = 14'000'000 + variant;
    s.trade_total_net_profit = 6'000'000 + variant;
    s.gold = 25'000'000 + variant;
    s.position.x = float(5242.0 + variant);
    s.position.z = float(3114.0 + variant);
    return s;
}

// The page shown, its own timers stopped (the benchmark ticks it).
void show_still(JobTab& tab) {
    tab._job_timer->stop();
    tab._cast_timer->stop();
    tab.resize(1200, 900);
    tab.show();
}

void BM_JobUpdateStats(benchmark::State& state) {
    VavUvoWsClient ws(QString(), clock_options());
    JobTab tab(&ws);
    show_still(tab);
    const CharacterStats a = record(0), b = record(1);
    tab.update_stats(a);
    tab.update_stats(b);
    for (auto _ : state) {
        tab.update_stats(a);
        tab.update_stats(b);
    }
    constexpr int calls = 400;
    const double all = bench::ns_per_call(calls, [&](int i) { tab.update_stats(i % 2 ? a : b); });
    const double same = bench::ns_per_call(calls, [&](int) { tab.update_stats(a); });
    bench::figure("job_update_stats_all_changed_us", all / 1000.0);
    bench::figure("job_update_stats_unchanged_us", same / 1000.0);
    bench::at_most("job_update_stats_unchanged_ratio", same / all, 0.2);
    const int made = tab.cargo_items_made();
    for (int i = 0; i < calls; ++i) tab.update_stats(a);
    bench::figure("job_cargo_items_per_unchanged_update", double(tab.cargo_items_made() - made) / calls);
}
BENCHMARK(BM_JobUpdateStats)->Iterations(50);

void BM_JobCastTick(benchmark::State& state) {
    VavUvoWsClient ws(QString(), clock_options());
    JobTab tab(&ws);
    show_still(tab);
    CharacterStats& st = ws.stats;
    st = record(0);
    st.job_active = false;
    st.job_cast_active = true;
    st.job_cast_action = QStringLiteral("wear");
    st.job_cast_duration_ms = 10000;
    // A cast that never runs out during the benchmark: the clock steps
    // 100 ms a tick and the start follows it, 2.5 s behind.
    const auto tick = [&] {
        g_clock += 0.1;
        st.job_cast_start_ts = g_clock - 2.5 - 0.01 * double(std::int64_t(g_clock * 10.0) % 50);
    };
    tab.update_stats(st);
    tab._on_cast_bar_tick();
    for (auto _ : state) {
        tick();
        tab._on_cast_bar_tick();
    }
    constexpr int calls = 1000;
    std::int64_t tick_allocs = 0, text_allocs = 0, bar_allocs = 0;
    const auto counted = [](auto&& f) {
        t_allocs = 0;
        t_counting = true;
        f();
        t_counting = false;
        return t_allocs;
    };
    for (int i = 0; i < calls; ++i) {
        tick();
        tick_allocs += counted([&] { tab._on_cast_bar_tick(); });
        // What the bar's text costs at a later moment: building it, and
        // the bar taking its new value and text (it repaints itself).
        tick();
        job::CastBarState bar;
        text_allocs += counted([&] { bar = job::cast_bar_state(st, ws.now()); });
        bar_allocs += counted([&] {
            tab.bar_suit_cast->setValue(bar.value);
            set_source_text(tab.bar_suit_cast, bar.text);
        });
    }
    bench::figure("job_cast_tick_allocs_per_tick", double(tick_allocs) / calls);
    bench::figure("job_cast_text_allocs_per_tick", double(text_allocs) / calls);
    bench::figure("job_cast_bar_update_allocs_per_tick", double(bar_allocs) / calls);
    bench::at_most("job_cast_tick_extra_allocs", double(tick_allocs - text_allocs - bar_allocs) / calls, 0.0);
    if (tab.suit_cast_row_widget->isHidden()) state.SkipWithError("the cast bar is not shown");
}
BENCHMARK(BM_JobCastTick)->Iterations(200);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
