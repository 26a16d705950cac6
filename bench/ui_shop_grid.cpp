// The shop tab's card grids, offscreen, over a mall catalogue of 600
// entries: a card press (restyles the previous and the new chosen card)
// side by side with a full rebuild of the grid ("shop_select_vs_rebuild",
// at most 0.1 of it); a rebuild whose every card shows another entry, over
// 600 and over 10,000 entries ("shop_grid_rebuild_600",
// "shop_grid_rebuild_10000", at most 50 ms each: the grid's cost follows
// what is on screen, not the catalogue's size); twenty search changes of one event-loop turn
// ("shop_search_turn", one rebuild); and a statistics update with 300
// objects around the character ("shop_balances_update", at most 1 ms):
// `update_balances` plus the three NPC look-ups its proximity refreshes run
// while connected (the benchmark's client has no connection).

#include <algorithm>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <chrono>

#include "bench/ui_bench_main.h"
#include "core/client/vavuvo_ws_client.h"
#include "ui/tabs/shop/gift_catalog.h"
#include "ui/tabs/shop/npc_locations.h"
#include "ui/tabs/shop/shop_tab.h"

using namespace orvex;
using shop::ShopEntry;

namespace {

constexpr int ENTRIES = 600;

struct MallTab {
    explicit MallTab(int entries = ENTRIES) : tab(&ws, {}) {
        tab._mall_entries.clear();
        for (int i = 0; i < entries; ++i) {
            ShopEntry e;
            e.kind = QStringLiteral("item");
            e.id = QStringLiteral("mall_item_%1").arg(i);
            e.name = QStringLiteral("Mall Item %1").arg(i);
            e.cat_key = QStringLiteral("avatars");
            e.sub_key = QStringLiteral("dress");
            e.price = 100 + i;
            e.pack_qty = 1 + i % 3;
            e.border = QStringLiteral("#334155");
            e.desc = QStringLiteral("Resmi VavUVO mağaza eşyası.");
            tab._mall_entries.push_back(std::move(e));
        }
        tab._mall_active_cat.clear();
        tab._mall_active_sub.clear();
        tab.resize(1280, 800);
        tab.show();
        tab.mall_cards->rebuild();
    }
    VavUvoWsClient ws;
    ShopTab tab;
};

double g_select_ns = 0.0;
double g_rebuild_ns = 0.0;

void report_ratio() {
    if (g_select_ns > 0.0 && g_rebuild_ns > 0.0)
        bench::at_most("shop_select_vs_rebuild", g_select_ns / g_rebuild_ns, 0.1);
}

void BM_ShopCardPress(benchmark::State& state) {
    MallTab m;
    const ShopEntry a = m.tab._mall_entries[10];
    const ShopEntry b = m.tab._mall_entries[500];
    std::int64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        m.tab._select_mall_entry(n % 2 ? a : b);
        ++n;
    }
    g_select_ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / double(n);
    state.counters["cards"] = double(m.tab.mall_cards->cards().size());
    bench::figure("shop_card_press_ms", g_select_ns / 1e6);
    report_ratio();
}
BENCHMARK(BM_ShopCardPress)->Unit(benchmark::kMillisecond);

// Each rebuild shows the catalogue in the other order, so every card placed
// shows another entry than before.
double rebuild_ns(benchmark::State& state, MallTab& m) {
    std::int64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::reverse(m.tab._mall_entries.begin(), m.tab._mall_entries.end());
        m.tab.mall_cards->rebuild();
        QCoreApplication::processEvents();  // layout and any deferred deletion
        ++n;
    }
    state.counters["cards"] = double(m.tab.mall_cards->cards().size());
    state.counters["made"] = double(m.tab.mall_cards->cards_made());
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / double(n);
}

void BM_ShopGridRebuild(benchmark::State& state) {
    MallTab m;
    g_rebuild_ns = rebuild_ns(state, m);
    bench::figure("shop_grid_rebuild_ms", g_rebuild_ns / 1e6);
    bench::at_most("shop_grid_rebuild_600", g_rebuild_ns / 1e6, 50.0);
    report_ratio();
}
BENCHMARK(BM_ShopGridRebuild)->Unit(benchmark::kMillisecond);

void BM_ShopGridRebuildLarge(benchmark::State& state) {
    MallTab m(10000);
    bench::at_most("shop_grid_rebuild_10000", rebuild_ns(state, m) / 1e6, 50.0);
}
BENCHMARK(BM_ShopGridRebuildLarge)->Unit(benchmark::kMillisecond);

void BM_ShopSearchTurn(benchmark::State& state) {
    MallTab m;
    int rebuilds = 0;
    int turns = 0;
    for (auto _ : state) {
        const int before = m.tab.mall_cards->rebuilds();
        for (int i = 0; i < 20; ++i) m.tab.txt_mall_search->setText(QStringLiteral("item %1").arg((turns * 20 + i) % 97));
        QCoreApplication::processEvents();
        rebuilds += m.tab.mall_cards->rebuilds() - before;
        ++turns;
    }
    bench::at_most("shop_search_turn", double(rebuilds) / double(turns), 1.0);
}
BENCHMARK(BM_ShopSearchTurn)->Unit(benchmark::kMillisecond);

void BM_ShopBalancesUpdate(benchmark::State& state) {
    MallTab m;
    for (int i = 0; i < 300; ++i) {
        Entity e;
        e.entity_id = 5000 + i;
        e.entity_type = i % 3 ? QStringLiteral("monster") : QStringLiteral("player");
        e.name = QStringLiteral("Object %1").arg(i);
        e.model_key = QStringLiteral("mob_%1").arg(i);
        e.position = Vector3{9600.0 + i, 0.0, 1600.0 + i};
        m.ws.entities.insert_or_assign(std::move(e));
    }
    CharacterStats st;
    st.gold = 123456789;
    st.silk = 2500;
    st.gift_silk = 120;
    std::int64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        st.gold += 1;
        m.tab.update_balances(st);
        // What the three proximity refreshes look up while connected.
        benchmark::DoNotOptimize(shop::find_city_npc(m.ws.entities, m.tab._shop_data, m.tab._npc_active_id));
        benchmark::DoNotOptimize(shop::find_jangan_shop_npc(m.ws.entities, "npc_gift_shop", "gift", "shop", "silk"));
        benchmark::DoNotOptimize(shop::find_jangan_shop_npc(m.ws.entities, "npc_job_shop", "job", "shop", "gold"));
        ++n;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / double(n);
    bench::at_most("shop_balances_update", ms, 1.0);
}
BENCHMARK(BM_ShopBalancesUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
