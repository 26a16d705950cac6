// The pick-up filter tab over the full generated data set (orvex-datagen
// --full, over 4,000 items), shown offscreen at 1400 x 900:
// - one search keystroke: the text set in the search field (its filter,
//   the model reset, the summary), then the table's viewport repainted;
//   beside it a bare QTableView (no page, no style sheet, every column
//   fixed at the tab's widths) over the same model class and rows, reset
//   and repainted the same way, alternating;
// - one bulk action ("🧍 -Karakter" / "🧍 +Karakter" in turn) over every
//   listed row, repainted, with the model's dataChanged signals counted;
// - building the tab (catalogue and page) beside the asset reader's parse
//   of item_defs.json alone.
// Targets: keystroke <= 1.5 x the bare view; bulk <= 2 x a keystroke and
// one dataChanged per action; construction <= 1.5 x the parse. Release.

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/bench_targets.h"
#include "bench/full_data_set.h"
#include "bench/ui_bench_main.h"
#include "core/assets/asset_pack.h"
#include "core/game_data/game_data_manager.h"
#include "ui/tabs/loot/loot_tab.h"

using namespace orvex;

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

const QString ITEM_FILE = QStringLiteral("data/vavuvo_extracted/assets/data/item_defs.json");

const QString KEYS[] = {QStringLiteral("g"), QStringLiteral("ge"), QStringLiteral("gen"), QStringLiteral("gene"),
                        QStringLiteral("gener"), QStringLiteral("generated item 1"), QStringLiteral("generated item"),
                        QStringLiteral("1"), QString()};

void BM_SearchKeystroke(benchmark::State& state) {
    bench::full_data_set();
    LootTab tab(nullptr, {});
    tab.resize(1400, 900);
    tab.show();
    QApplication::processEvents();
    // The bare view: the same model over the same rows (its own instance,
    // the same override table), no page around it, no style sheet, every
    // column at the tab's width and fixed.
    LootItemTableModel bare_model(tab.catalog(), tab.rules(), [](const QString& id) {
        return GAME_DATA().get_item_icon(id.toStdString(), 28);
    });
    QTableView bare;
    bare.setModel(&bare_model);
    bare.setIconSize(QSize(28, 28));
    bare.verticalHeader()->setVisible(false);
    bare.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    bare.verticalHeader()->setDefaultSectionSize(34);
    bare.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < 8; ++c) bare.horizontalHeader()->resizeSection(c, tab.tbl_items->horizontalHeader()->sectionSize(c));
    bare.resize(tab.tbl_items->size());
    bare.show();
    QApplication::processEvents();
    std::vector<double> tab_ms, bare_ms;
    std::size_t k = 0;
    for (auto _ : state) {
        const QString& key = KEYS[k++ % std::size(KEYS)];
        auto t0 = Clock::now();
        tab.edt_search->setText(key);
        tab.tbl_items->viewport()->repaint();
        tab_ms.push_back(ms_since(t0));
        LootFilterInputs in;
        in.search = key;
        in.category = QStringLiteral("Kategori: Tümü");
        LootRows rows = filter_items(tab.catalog(), tab.rules(), in);
        t0 = Clock::now();
        bare_model.set_filtered(std::move(rows));
        bare.viewport()->repaint();
        bare_ms.push_back(ms_since(t0));
    }
    const double t = median(tab_ms), b = median(bare_ms);
    state.counters["keystroke_ms"] = t;
    state.counters["bare_ms"] = b;
    bench::figure("ui_loot_keystroke_ms", t);
    bench::figure("ui_loot_bare_reset_ms", b);
    bench::at_most("ui_loot_keystroke_vs_bare_x", t / b, 1.5);

    // Bulk actions over every listed row.
    tab.edt_search->clear();
    QApplication::processEvents();
    int signals_seen = 0;
    QObject::connect(tab.model(), &QAbstractItemModel::dataChanged, [&] { ++signals_seen; });
    QPushButton* off = tab.findChild<QPushButton*>(QStringLiteral("btn_bulk_char_off"));
    QPushButton* on = tab.findChild<QPushButton*>(QStringLiteral("btn_bulk_char_on"));
    std::vector<double> bulk_ms;
    int actions = 0;
    for (int i = 0; i < 30; ++i) {
        const auto t0 = Clock::now();
        (i % 2 ? on : off)->click();
        tab.tbl_items->viewport()->repaint();
        bulk_ms.push_back(ms_since(t0));
        ++actions;
    }
    const double bulk = median(bulk_ms);
    bench::figure("ui_loot_bulk_ms", bulk);
    bench::at_most("ui_loot_bulk_vs_keystroke_x", bulk / t, 2.0);
    bench::at_most("ui_loot_bulk_data_changed_per_action", double(signals_seen) / double(actions), 1.0);
}
BENCHMARK(BM_SearchKeystroke)->Iterations(90)->Unit(benchmark::kMillisecond);

void BM_BuildTab(benchmark::State& state) {
    bench::full_data_set();
    std::vector<double> parse_ms, build_ms;
    for (auto _ : state) {
        auto t0 = Clock::now();
        const auto v = ASSETS().read_json(ITEM_FILE);
        parse_ms.push_back(ms_since(t0));
        benchmark::DoNotOptimize(v);
        t0 = Clock::now();
        auto tab = std::make_unique<LootTab>(nullptr, TabHooks{});
        build_ms.push_back(ms_since(t0));
        tab.reset();
    }
    const double p = median(parse_ms), b = median(build_ms);
    state.counters["parse_ms"] = p;
    state.counters["build_ms"] = b;
    bench::figure("ui_loot_item_file_parse_ms", p);
    bench::figure("ui_loot_tab_build_ms", b);
    bench::at_most("ui_loot_build_vs_parse_x", b / p, 1.5);
}
BENCHMARK(BM_BuildTab)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
