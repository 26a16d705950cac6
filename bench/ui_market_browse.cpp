// The market browse table of the commerce tab, offscreen: a re-render of 200
// shown rows out of 2,000 held listings with the classification (and the
// rows' names, item cards and icons) kept per listing and the table's
// cells and buttons kept per row, side by side with the same render making
// the listings' part afresh ("market_rerender_cached_meta", at most 0.3 of
// it); the filter
// and order over 2,000 held listings ("market_filter_sort_2000", at most
// 2 ms); and ten inventory updates of one event-loop turn
// ("commerce_bag_refresh_turn", one refresh of the three bag tables).

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QTableWidget>
#include <QCoreApplication>
#include <chrono>

#include "bench/ui_bench_main.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "ui/tabs/commerce/commerce_tab.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

constexpr int HELD = 2000;

bj::object listing(int i) {
    // One in ten a weapon: 200 shown under the weapon category.
    const char* kinds[] = {"ch_sword_%d_07", "eu_armor_%d", "ring_%d", "magic_stone_%d", "elixir_%d",
                           "gpet_%d",        "hp_potion_%d", "eu_shield_%d_x", "scroll_%d",    "box_%d"};
    char id[64];
    std::snprintf(id, sizeof id, kinds[i % 10], i);
    bj::object item{{"itemId", id}, {"name", std::string("Item ") + std::to_string(i)}, {"plus", i % 12}};
    if (i % 7 == 0) item["seal"] = "star";
    return bj::object{{"id", i + 1},          {"item", std::move(item)}, {"qty", 1 + i % 5},
                      {"price", 1000 + (i * 7919) % 500000}, {"currency", "gold"}, {"sellerName", "Seller"}};
}

commerce::ItemDefLookup defs() {
    return [](const QString& id) -> std::optional<bj::object> {
        const QByteArray key = id.toUtf8();
        return GAME_DATA().get_item(std::string_view(key.constData(), std::size_t(key.size())));
    };
}

struct BrowseTab {
    BrowseTab() : tab(nullptr, {}) {
        for (int i = 0; i < HELD; ++i) {
            bj::object row = listing(i);
            commerce::MarketRowMeta m = commerce::extract_market_item_meta(row, defs());
            tab.market.rows.push_back({std::move(row), std::move(m)});
        }
        tab.cmb_mk_cat->blockSignals(true);
        tab.cmb_mk_cat->setCurrentIndex(tab.cmb_mk_cat->findData(QStringLiteral("weapon")));
        tab.cmb_mk_cat->blockSignals(false);
        tab.show();
    }
    CommerceTab tab;
};

double g_cached_ns = 0.0;
double g_fresh_ns = 0.0;

void report_ratio() {
    if (g_cached_ns > 0.0 && g_fresh_ns > 0.0)
        bench::at_most("market_rerender_cached_meta", g_cached_ns / g_fresh_ns, 0.3);
}

void BM_MarketRerenderCached(benchmark::State& state) {
    BrowseTab b;
    b.tab._render_market_browse();
    std::int64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        b.tab._render_market_browse();
        ++n;
    }
    g_cached_ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / double(n);
    state.counters["shown"] = double(b.tab.tbl_mk_browse->rowCount());
    bench::figure("market_rerender_cached_ms", g_cached_ns / 1e6);
    report_ratio();
}
BENCHMARK(BM_MarketRerenderCached)->Unit(benchmark::kMillisecond);

void BM_MarketRerenderClassifyingAfresh(benchmark::State& state) {
    BrowseTab b;
    const commerce::ItemDefLookup d = defs();
    std::int64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // As a render that keeps nothing per listing: classification, name,
        // item card and icon made again.
        for (commerce::HeldListing& h : b.tab.market.rows) {
            h.meta = commerce::extract_market_item_meta(h.row, d);
            h.shown.reset();
        }
        b.tab._render_market_browse();
        ++n;
    }
    g_fresh_ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / double(n);
    bench::figure("market_rerender_fresh_ms", g_fresh_ns / 1e6);
    report_ratio();
}
BENCHMARK(BM_MarketRerenderClassifyingAfresh)->Unit(benchmark::kMillisecond);

void BM_MarketFilterSort2000(benchmark::State& state) {
    std::vector<commerce::MarketRowMeta> metas;
    for (int i = 0; i < HELD; ++i) metas.push_back(commerce::extract_market_item_meta(listing(i), defs()));
    commerce::MarketFilter f;
    f.order = QStringLiteral("dg");
    f.search = QStringLiteral("item");
    f.max_price = 400000;
    std::int64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(commerce::filter_and_sort_market_rows(metas, f));
        ++n;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / double(n);
    bench::at_most("market_filter_sort_2000", ms, 2.0);
}
BENCHMARK(BM_MarketFilterSort2000)->Unit(benchmark::kMicrosecond);

void BM_CommerceBagRefreshTurn(benchmark::State& state) {
    VavUvoWsClient ws;
    CommerceTab tab(&ws, {});
    bj::object bag;
    for (int s = 0; s < 60; ++s) bag[std::to_string(s)] = bj::object{{"itemId", "hp_potion_05"}, {"qty", s + 1}};
    int refreshes = 0;
    int turns = 0;
    for (auto _ : state) {
        bag["0"].as_object()["qty"] = turns;  // a changed bag each turn
        ws.inventory["bag"] = bag;
        const int before = tab.bag_refreshes();
        for (int i = 0; i < 10; ++i) tab.refresh_bag_tables();
        QCoreApplication::processEvents();
        refreshes += tab.bag_refreshes() - before;
        ++turns;
    }
    bench::at_most("commerce_bag_refresh_turn", double(refreshes) / double(turns), 1.0);
}
BENCHMARK(BM_CommerceBagRefreshTurn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
