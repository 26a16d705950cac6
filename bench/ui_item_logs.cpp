// The item drop log's `add_drop` on a shown page: 10,000 calls, one in
// twenty a seal drop (the alert's steps stubbed), with the table kept at 50
// and at 500 rows. Target: a call with 500 rows costs at most twice one
// with 50 ("item_logs_500_vs_50"): the cap keeps a long session flat.
// Figure: the rows after the run (500).

#include <benchmark/benchmark.h>

#include <QTableWidget>
#include <chrono>
#include <map>

#include "bench/ui_bench_main.h"
#include "ui/tabs/item_logs/item_logs_tab.h"

using namespace orvex;

namespace {

std::map<int, double> g_ns_per_call;

void add_drops(ItemLogsTab& tab, int n, int rows) {
    for (int i = 0; i < n; ++i) {
        const bool seal = i % 20 == 0;
        tab.add_drop(QStringLiteral("Blade %1").arg(i), QStringLiteral("weapon (8 DG)"),
                     seal ? QStringLiteral("Seal of Star (SOS)") : QStringLiteral("Normal"),
                     QStringLiteral("Yere Düştü"));
        if (rows < 500 && tab.table_drops->rowCount() > rows) tab.table_drops->removeRow(rows);
    }
}

void BM_ItemLogsAddDrop(benchmark::State& state) {
    const int rows = int(state.range(0));
    ItemLogsTab::Hooks h;
    h.now = [] { return 0.0; };
    h.raise_alert = [](const DesktopAlert&, QSystemTrayIcon*, QWidget*) { return DesktopAlertSteps{}; };
    ItemLogsTab tab(nullptr, std::move(h));
    tab.resize(1000, 700);
    tab.show();
    add_drops(tab, rows, rows);
    for (auto _ : state) {
        add_drops(tab, 1, rows);
        benchmark::ClobberMemory();
    }
    constexpr int calls = 10000;
    const auto t0 = std::chrono::steady_clock::now();
    add_drops(tab, calls, rows);
    g_ns_per_call[rows] = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / calls;
    bench::figure("item_logs_ns_per_call_" + std::to_string(rows), g_ns_per_call[rows]);
    if (rows == 500) bench::figure("item_logs_rows_after_run", tab.table_drops->rowCount());
    if (g_ns_per_call.count(50) && g_ns_per_call.count(500))
        bench::at_most("item_logs_500_vs_50", g_ns_per_call[500] / g_ns_per_call[50], 2.0);
}
BENCHMARK(BM_ItemLogsAddDrop)->Arg(50)->Arg(500)->Iterations(200);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
