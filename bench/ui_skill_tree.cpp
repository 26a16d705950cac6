// The skills page's hot paths over the full demo data set (each of the 13
// masteries with 200 generated cells of five levels beside its own): the
// stats update on every delivery, the selection click and the tree's
// rendering.
// Targets:
// - "stats_update_unchanged": an update in which only HP and position
//   changed, at most 0.02 ms, and it builds no widget (counted);
// - "stats_update_unchanged_ratio": that update against one in which a skill
//   level changed, at most 0.01;
// - "tree_select_click": a click that moves the selection, at most 2 ms;
// - "tree_render_60": rendering and laying out a 60-cell mastery, p95 at most
//   20 ms; "tree_render_200": the same for the largest mastery, at most 70 ms.
//   A rendering reuses the previous one's slots; the first one of a size
//   builds them ("..._first_ms").

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/ui_bench_main.h"
#include "tools/datagen/game_data_gen.h"
#include "ui/tabs/skills/mastery_tables.h"
#include "ui/tabs/skills/skills_tab.h"

namespace bj = boost::json;
using namespace orvex;
using bench_clock = std::chrono::steady_clock;

namespace {

double ms_since(bench_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(bench_clock::now() - t0).count();
}

double p95(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(v.size() * 0.95))];
}

void deferred_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The full trees, and a mastery of exactly 60 cells taken from Bicheon's.
bj::object full_trees() {
    datagen::Options o;
    o.full = true;
    bj::object trees = datagen::skill_tree_masteries(o);
    bj::array sixty;
    for (const bj::value& c : trees.at("bicheon").at("cells").as_array()) {
        if (sixty.size() == 60) break;
        sixty.push_back(c);
    }
    trees["sixty"] = bj::object{{"id", "sixty"}, {"cells", std::move(sixty)}};
    return trees;
}

struct Page {
    Page() : tab(nullptr, SkillsTab::Hooks{}) {
        tab.resize(1400, 900);
        tab.show();
        tab.use_tree_data(full_trees());
        st.char_id = QStringLiteral("11");
        st.name = QStringLiteral("Ayla");
        st.level = 60;
        st.sp = 250000;
        st.masteries[QStringLiteral("bicheon")] = 55;
        for (int i = 0; i < 40; ++i) st.skills[QStringLiteral("sword_gen_%1").arg(13 * i, 3, 10, QLatin1Char('0'))] = 2;
        tab.update_stats(st);
        deferred_deletes();
    }
    SkillsTab tab;
    CharacterStats st;
};

// Made once and never destroyed: it must not outlive the application
// object at exit.
Page& page() {
    static Page* p = new Page;
    return *p;
}

void BM_StatsUpdateUnchanged(benchmark::State& state) {
    Page& p = page();
    const int built = p.tab.widgets_built();
    double spent = 0;
    long n = 0;
    for (auto _ : state) {
        p.st.current_hp = (p.st.current_hp + 7) % 1000;
        p.st.position.x += 0.1;
        const auto t0 = bench_clock::now();
        p.tab.update_stats(p.st);
        spent += ms_since(t0);
        ++n;
    }
    const double per = spent / static_cast<double>(std::max(1L, n));
    bench::at_most("stats_update_unchanged", per, 0.02);
    bench::at_most("stats_update_unchanged_widgets", p.tab.widgets_built() - built, 0);
    bench::figure("stats_update_unchanged_ms", per);
}

double changed_update_ms(Page& p, int rounds) {
    double spent = 0;
    for (int i = 0; i < rounds; ++i) {
        int& lv = p.st.skills[QStringLiteral("sword_gen_000")];
        lv = lv + 1;  // a skill level rises
        const auto t0 = bench_clock::now();
        p.tab.update_stats(p.st);
        spent += ms_since(t0);
        deferred_deletes();
    }
    return spent / rounds;
}

void BM_StatsUpdateRatio(benchmark::State& state) {
    Page& p = page();
    double unchanged = 0, changed = 0;
    for (auto _ : state) {
        constexpr int kUnchanged = 2000;
        const auto t0 = bench_clock::now();
        for (int i = 0; i < kUnchanged; ++i) {
            p.st.current_hp = i % 1000;
            p.tab.update_stats(p.st);
        }
        unchanged = ms_since(t0) / kUnchanged;
        changed = changed_update_ms(p, 5);
    }
    bench::at_most("stats_update_unchanged_ratio", unchanged / changed, 0.01);
    bench::figure("stats_update_changed_ms", changed);
}

void BM_TreeSelectClick(benchmark::State& state) {
    Page& p = page();
    p.tab._on_select_mastery(QStringLiteral("bicheon"));
    deferred_deletes();
    const std::vector<SkillSlotWidget*> slots = p.tab.slots();
    std::size_t i = 0;
    double spent = 0;
    long n = 0;
    for (auto _ : state) {
        const skills::Cell& c = slots[i++ % slots.size()]->cell_data();
        const auto t0 = bench_clock::now();
        p.tab._on_slot_selected(c);
        spent += ms_since(t0);
        ++n;
    }
    bench::at_most("tree_select_click", spent / static_cast<double>(std::max(1L, n)), 2.0);
}

void render_target(benchmark::State& state, const QString& mid, const char* name, double bound) {
    Page& p = page();
    p.tab._on_select_mastery(mid);
    deferred_deletes();
    std::vector<double> times;
    double build = 0, events = 0, deletes = 0;
    for (auto _ : state) {
        const auto t0 = bench_clock::now();
        p.tab._render_skill_tree_nodes(mid);
        const double b = ms_since(t0);
        const auto t1 = bench_clock::now();
        deferred_deletes();
        const double d = ms_since(t1);
        times.push_back(ms_since(t0));
        const auto t2 = bench_clock::now();
        QCoreApplication::processEvents();  // the paint of the new rows (not counted)
        events += ms_since(t2);
        build += b;
        deletes += d;
    }
    const double n = static_cast<double>(times.size());
    bench::figure(std::string(name) + "_first_ms", times.front());  // its slots built, not reused
    bench::figure(std::string(name) + "_build_ms", build / n);
    bench::figure(std::string(name) + "_delete_ms", deletes / n);
    bench::figure(std::string(name) + "_paint_ms", events / n);
    bench::at_most(name, p95(times), bound);
    bench::figure(std::string(name) + "_cells", static_cast<double>(p.tab.slots().size()));
}

void BM_TreeRender60(benchmark::State& state) { render_target(state, QStringLiteral("sixty"), "tree_render_60", 20.0); }

void BM_TreeRender200(benchmark::State& state) {
    // The largest mastery of the full set.
    Page& p = page();
    QString largest;
    std::size_t most = 0;
    for (const skills::MasteryRow& r : skills::CHINESE_MASTERIES) {
        const auto* cells = p.tab.trees().cells(QString::fromLatin1(r.id));
        if (cells && cells->size() > most) {
            most = cells->size();
            largest = QString::fromLatin1(r.id);
        }
    }
    render_target(state, largest, "tree_render_200", 70.0);
}

}  // namespace

BENCHMARK(BM_StatsUpdateUnchanged);
BENCHMARK(BM_StatsUpdateRatio)->Iterations(3);
BENCHMARK(BM_TreeSelectClick);
BENCHMARK(BM_TreeRender60)->Iterations(40);
BENCHMARK(BM_TreeRender200)->Iterations(40);

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
