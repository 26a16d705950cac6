// The protection tab's count refresh on a shown tab over a 96-slot bag and
// 200 scroll rows:
// a refresh in which one stack changed against one in which every count
// changed (unchanged labels are not written), and the coalescing of a
// turn's work: ten inventory events give one refresh, thirty purchase
// widget changes give one plan rebuild. A refresh reads again only the
// stacks that changed (the figure of stacks read per one-stack refresh).
// Targets: "protection_refresh_one_vs_all" at most 0.25; the two counted
// figures at 1.

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QSpinBox>
#include <boost/json.hpp>
#include <chrono>

#include "bench/ui_bench_main.h"
#include "core/client/vavuvo_ws_client.h"
#include "ui/tabs/protection/protection_tab.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

// 200 scroll rows, "scroll_000" ... "scroll_199".
std::vector<ScrollCatalogEntry> scroll_rows() {
    std::vector<ScrollCatalogEntry> out;
    for (int i = 0; i < 200; ++i) {
        const QString id = QStringLiteral("scroll_%1").arg(i, 3, 10, QLatin1Char('0'));
        out.push_back({id, QStringLiteral("Scroll %1").arg(i), QStringLiteral("stat")});
    }
    return out;
}

// 96 stacks: consumables of every kind the labels count and scrolls of 48
// rows; `shift` moves every count, `one` only the first stack's.
bj::object bag(int shift, int one) {
    const char* ids[] = {"hp_potion_05", "hp_grain_01",       "mp_potion_05",   "mp_grain_01",
                         "vigor_potion_03", "vigor_grain_01", "pill_universal_03", "pill_purification_04",
                         "cos_hp_potion_03", "cos_cure_all_02", "pet_hgp_potion_01", "speed_105",
                         "gift_speed_105", "res_scroll_01",   "arrow_01",       "ring_01"};
    bj::object b;
    for (int i = 0; i < 96; ++i) {
        const int count = 10 + i + shift + (i == 0 ? one : 0);
        const std::string id = i % 2 ? "scroll_" + std::string(i < 20 ? "00" : "0") + std::to_string(i * 2)
                                     : std::string(ids[(i / 2) % 16]);
        b[std::to_string(i)] = bj::object{{"itemId", id}, {"count", count}, {"qty", count}};
    }
    return bj::object{{"bag", std::move(b)}};
}

double ns_per_refresh(ProtectionTab& tab, const bj::object& a, const bj::object& b) {
    constexpr int runs = 400;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) tab.refresh_counts_now(i % 2 ? &a : &b);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / runs;
}

void BM_ProtectionRefresh(benchmark::State& state) {
    VavUvoWsClient ws;
    ProtectionTab tab(&ws, {}, nullptr, scroll_rows());
    tab.build_pages();  // every row and label written, as in a window where each page was opened
    tab.resize(1000, 800);
    tab.show();
    QCoreApplication::processEvents();
    const bj::object base = bag(0, 0), one = bag(0, 1), all = bag(1, 0);
    ws.inventory = base;
    for (auto _ : state) {
        tab.refresh_counts_now(&one);
        tab.refresh_counts_now(&base);
    }
    tab.refresh_counts_now(&base);
    const int read_before = tab.stacks_read();
    const double one_ns = ns_per_refresh(tab, one, base);
    // 400 refreshes, each with one stack changed against the last.
    bench::figure("protection_refresh_one_stack_stacks_read", double(tab.stacks_read() - read_before) / 400.0);
    const double all_ns = ns_per_refresh(tab, all, base);
    bench::figure("protection_refresh_one_stack_ns", one_ns);
    bench::figure("protection_refresh_every_count_ns", all_ns);
    bench::at_most("protection_refresh_one_vs_all", one_ns / all_ns, 0.25);

    const int refreshes = tab.count_refreshes();
    for (int i = 0; i < 10; ++i) tab.update_inventory(i % 2 ? one : base);
    QCoreApplication::processEvents();
    bench::at_most("protection_refreshes_for_10_events", double(tab.count_refreshes() - refreshes), 1.0);

    const int rebuilds = tab.plan_rebuilds();
    for (int i = 0; i < 10; ++i) {
        tab.ui.chk_buy[i]->toggle();
        tab.ui.spn_buy_qty[i]->stepUp();
        tab.ui.cmb_buy[i]->setCurrentIndex(0);
    }
    QCoreApplication::processEvents();
    bench::at_most("protection_plan_rebuilds_for_30_changes", double(tab.plan_rebuilds() - rebuilds), 1.0);
}
BENCHMARK(BM_ProtectionRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
