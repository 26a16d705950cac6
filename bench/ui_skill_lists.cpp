// The skill picker over the full demo data set (each Chinese mastery with
// 200 generated cells of five levels beside its own), reference-data
// look-ups included.
// Targets:
// - "avail_model_reset_full": building the available skills of the Chinese
//   masteries (profiles, sort, model reset), at most 15 ms;
// - "avail_filter_keystroke": one search keystroke over that model (the
//   filter invalidated), at most 2 ms.
// The engine's tick with the real skills page ("engine_tick_with_tab_ratio",
// "engine_tick_tab_allocs") runs in bench/engine_tick.cpp, beside the
// defaults table's passes it is compared with.

#include <benchmark/benchmark.h>

#include <QIcon>
#include <algorithm>
#include <chrono>

#include "bench/ui_bench_main.h"
#include "tools/datagen/game_data_gen.h"
#include "ui/tabs/skills/available_skills_model.h"
#include "ui/tabs/skills/skill_state.h"

namespace bj = boost::json;
using namespace orvex;
using namespace orvex::skills;
using bench_clock = std::chrono::steady_clock;

namespace {

double ms_since(bench_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(bench_clock::now() - t0).count();
}

struct Picker {
    Picker() {
        datagen::Options o;
        o.full = true;
        trees = datagen::skill_tree_masteries(o);
        data = SkillData::game();
        data.trees = &trees;
        state.char_race = QStringLiteral("Chinese");
        for (int i = 0; i < 40; ++i) state.learned_skills[QStringLiteral("sword_gen_%1").arg(13 * i, 3, 10, QLatin1Char('0'))] = 2;
        filter.setSourceModel(&model);
    }
    std::size_t rebuild() {
        index = SkillIndex(trees, state.char_race);
        std::vector<SkillMeta> entries =
            available_skills(trees, state.char_race, [this](const QString& g, const QString& n, const QString& i) {
                return build_skill_meta(g, n, i, 0, MetaContext{index, state, data});
            });
        const std::size_t n = entries.size();
        model.reset(std::move(entries));
        return n;
    }
    bj::object trees;
    SkillData data;
    SkillState state;
    SkillIndex index;
    AvailableSkillsModel model;  // no icons: the look-up is the picture cache's
    AvailableSkillsFilter filter;
};

Picker& picker() {
    static Picker* p = new Picker;
    return *p;
}

void BM_AvailModelResetFull(benchmark::State& state) {
    Picker& p = picker();
    double spent = 0;
    long n = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto t0 = bench_clock::now();
        rows = p.rebuild();
        spent += ms_since(t0);
        ++n;
    }
    bench::at_most("avail_model_reset_full", spent / static_cast<double>(std::max(1L, n)), 15.0);
    bench::figure("avail_model_rows", static_cast<double>(rows));
}

void BM_AvailFilterKeystroke(benchmark::State& state) {
    Picker& p = picker();
    p.rebuild();
    const QString typed = QStringLiteral("sword gen");
    double spent = 0;
    long n = 0;
    int i = 0;
    for (auto _ : state) {
        const QString text = typed.left(1 + i++ % typed.size());
        const auto t0 = bench_clock::now();
        p.filter.set_search(text);
        benchmark::DoNotOptimize(p.filter.rowCount());
        spent += ms_since(t0);
        ++n;
    }
    bench::at_most("avail_filter_keystroke", spent / static_cast<double>(std::max(1L, n)), 2.0);
}

}  // namespace

BENCHMARK(BM_AvailModelResetFull)->Iterations(30);
BENCHMARK(BM_AvailFilterKeystroke)->Iterations(200);

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
