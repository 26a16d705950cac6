// What the window holds at start: the widgets below each page of the real
// window (the program's own pages over the demo data set, the game data
// read before, as at the program's start) and below each sub-page of a
// page that has them, combo boxes' lists included. Each widget styled by
// the application's sheet holds about 12 KiB of its caches until the window
// lets them go (ui/page_sight.h), and a few KiB of its own. Figures only
// ("ui_census_<page>[_<sub-page>]", "ui_census_window", and
// "ui_census_polished": the window's widgets polished at start, the pages
// out of sight waiting for their first show); ORVEX_CENSUS_LIST=1 prints
// the table.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTabWidget>
#include <cstdio>
#include <string>

#include "bench/bench_targets.h"
#include "bench/full_data_set.h"
#include "bench/ui_bench_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/main_window.h"

using namespace orvex;

namespace {

int widgets_below(const QWidget* w) { return w ? int(w->findChildren<QWidget*>().size()) + 1 : 0; }

// The first tab widget below `page` (its own sub-pages), or null.
const QTabWidget* sub_pages_of(const QWidget* page) {
    for (const QTabWidget* t : page->findChildren<QTabWidget*>())
        if (t->parentWidget() == page || t->parentWidget()->parentWidget() == page) return t;
    return nullptr;
}

void BM_WidgetCensus(benchmark::State& state) {
    bench::loaded_data_set(false);
    const bool list = qEnvironmentVariableIsSet("ORVEX_CENSUS_LIST");
    for (auto _ : state) {
        test::ScopedUserDir home;
        MainWindowOptions o;
        o.tray_available = [] { return false; };
        o.refresh_channels_at_start = false;
        auto w = std::make_unique<OrvexMainWindow>(std::move(o));
        // What the pages post for the loop's next turns (card grids, first
        // refreshes) is built too, as in a running window.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        const std::pair<const char*, QWidget*> pages[] = {
            {"login", w->page_login},   {"char", w->page_char},       {"inv", w->page_inv},
            {"skills", w->page_skills}, {"protect", w->page_protect}, {"party", w->page_party},
            {"training", w->page_training}, {"map", w->page_map},     {"loot", w->page_loot},
            {"events", w->page_events}, {"quests", w->page_quests},   {"alchemy", w->page_alchemy},
            {"pets", w->page_pets},     {"chat", w->page_chat},       {"follow", w->page_follow},
            {"shop", w->page_shop},     {"item_logs", w->page_item_logs}, {"settings", w->page_settings},
            {"job", w->page_job},       {"rankings", w->page_rankings}, {"commerce", w->page_commerce}};
        for (const auto& [name, page] : pages) {
            if (!page) continue;
            bench::figure(std::string("ui_census_") + name, widgets_below(page));
            if (list) std::printf("%-10s %5d\n", name, widgets_below(page));
            if (const QTabWidget* t = sub_pages_of(page)) {
                for (int i = 0; i < t->count(); ++i) {
                    const int n = widgets_below(t->widget(i));
                    bench::figure(std::string("ui_census_") + name + "_" + std::to_string(i), n);
                    if (list) std::printf("  %-8d %5d  %s\n", i, n, t->tabText(i).toStdString().c_str());
                    // A sub-page's own sub-pages, listed only.
                    if (const QTabWidget* inner = list ? sub_pages_of(t->widget(i)) : nullptr)
                        for (int j = 0; j < inner->count(); ++j)
                            std::printf("    %-6d %5d  %s\n", j, widgets_below(inner->widget(j)),
                                        inner->tabText(j).toStdString().c_str());
                }
            }
        }
        bench::figure("ui_census_window", widgets_below(w.get()));
        int polished = int(w->testAttribute(Qt::WA_WState_Polished));
        for (const QWidget* c : w->findChildren<QWidget*>()) polished += c->testAttribute(Qt::WA_WState_Polished);
        bench::figure("ui_census_polished", polished);
        bench::figure("ui_census_application", int(QApplication::allWidgets().size()));
        w.reset();
    }
}
BENCHMARK(BM_WidgetCensus)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
