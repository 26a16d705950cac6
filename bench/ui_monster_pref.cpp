// The monster preference page, shown offscreen over the full generated
// model map (orvex-datagen --full: 2,000 and more monsters):
// - rebuilding the monster table for a one-letter and for an empty search,
//   beside filling a new empty QTableWidget of the same rows and column
//   modes, alternating;
// - the target ranking over 300 monsters (mixed-case names, codes on some)
//   with 50 preferred and 50 ignored ids and three types set: allocations
//   per pass once every monster was ranked once, and the pass's p99 beside
//   the default ranking's (the ranking calls alone, as a figure).
// Targets: a rebuild <= 1.5 x the fresh fill; allocations per pass, the
// page minus the default, = 0 (the benchmark thread's, bench/alloc_count.h:
// the ranking runs on the caller's thread). Release.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/bench_targets.h"
#include "bench/full_data_set.h"
#include "bench/ui_bench_main.h"
#include "bot/engine_input_defaults.h"
#include "ui/tabs/skills/monster_pref_widget.h"

using namespace orvex;

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}

void BM_TableRebuild(benchmark::State& state) {
    bench::full_data_set();
    MonsterPrefWidget page(nullptr);
    page.resize(1200, 800);
    page.show();
    QApplication::processEvents();
    const int rows_all = page.tbl_mobs->rowCount();
    std::vector<double> page_ms, fresh_ms;
    int k = 0;
    for (auto _ : state) {
        const QString query = (k++ % 2) ? QStringLiteral("g") : QString();
        auto t0 = Clock::now();
        page.edt_mob_search->setText(query);
        page_ms.push_back(ms_since(t0));
        const int n = page.tbl_mobs->rowCount();
        // A new table of the same rows and column modes, filled once.
        t0 = Clock::now();
        {
            QTableWidget fresh(0, 3);
            fresh.horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
            fresh.horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
            fresh.horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
            fresh.setRowCount(n);
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < 3; ++c) fresh.setItem(r, c, new QTableWidgetItem(page.tbl_mobs->item(r, c)->text()));
        }
        fresh_ms.push_back(ms_since(t0));
    }
    const double p = quantile(page_ms, 0.5), f = quantile(fresh_ms, 0.5);
    state.counters["rows"] = rows_all;
    bench::figure("ui_monster_pref_rebuild_ms", p);
    bench::figure("ui_monster_pref_fresh_fill_ms", f);
    bench::at_most("ui_monster_pref_rebuild_vs_fresh_x", p / f, 1.5);
}
BENCHMARK(BM_TableRebuild)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_TargetRanking(benchmark::State& state) {
    bench::full_data_set();
    MonsterPrefWidget page(nullptr);
    // 50 preferred and 50 ignored ids, three types set.
    {
        boost::json::object pref, ign;
        for (int i = 0; i < 50; ++i) {
            pref["mob_generated_" + std::to_string(i) + "_" + std::to_string(1 + i % 120)] = "p";
            ign["monster " + std::to_string(100 + i)] = "i";
        }
        page.apply_settings(boost::json::object{{"types", {{"champion", "Yoksay"}, {"giant", "Tercih Et"}, {"elite", "Uzak Dur"}}},
                                                {"priority_mode", "lowest_hp"},
                                                {"preferred_mobs", pref},
                                                {"ignored_mobs", ign}});
    }
    std::vector<Entity> mobs;
    const char* rarities[] = {"", "champion", "giant", "elite", "party", "unique"};
    for (int i = 0; i < 300; ++i) {
        Entity e;
        e.entity_id = 1000 + i;
        e.name = (i % 2 ? QStringLiteral("Monster ") : QStringLiteral("MONSTER ")) + QString::number(i);
        e.entity_type = QStringLiteral("monster");
        e.rarity = QString::fromLatin1(rarities[i % 6]);
        e.model_key = QStringLiteral("mob_generated_") + QString::number(i % 80) + QLatin1Char('_') + QString::number(1 + (i % 80) % 120);
        if (i % 3 == 0) e.code_name = e.model_key.toUpper();
        e.hp = 100 + i;
        mobs.push_back(std::move(e));
    }
    DefaultMonsterPrefInputs defaults;
    const auto pass = [&](const MonsterPrefInputs& p) {
        int kept = 0;
        for (const Entity& e : mobs) kept += p.evaluate_monster(e, double(e.entity_id % 40), false).has_value();
        return kept;
    };
    benchmark::DoNotOptimize(pass(page));  // every monster seen once
    std::vector<double> page_us, default_us;
    std::size_t page_allocs = 0, default_allocs = 0, passes = 0;
    for (auto _ : state) {
        t_allocs = 0;
        t_counting = true;
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(pass(page));
        page_us.push_back(ms_since(t0) * 1000.0);
        t_counting = false;
        page_allocs += t_allocs;
        t_allocs = 0;
        t_counting = true;
        t0 = Clock::now();
        benchmark::DoNotOptimize(pass(defaults));
        default_us.push_back(ms_since(t0) * 1000.0);
        t_counting = false;
        default_allocs += t_allocs;
        ++passes;
    }
    const double a = (double(page_allocs) - double(default_allocs)) / double(std::max<std::size_t>(passes, 1));
    const double p99 = quantile(page_us, 0.99), d99 = quantile(default_us, 0.99);
    bench::figure("ui_monster_pref_ranking_p99_us", p99);
    bench::figure("ui_monster_pref_default_p99_us", d99);
    bench::at_most("ui_monster_pref_ranking_allocs_minus_default", a, 0.0);
    // The calls alone, not the engine's search around them: a figure, not
    // the search's bound.
    bench::figure("ui_monster_pref_ranking_p99_vs_default_x", p99 / std::max(d99, 1e-9));
}
BENCHMARK(BM_TargetRanking)->Iterations(400)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
