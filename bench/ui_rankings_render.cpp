// The rankings page's `_render_current` on a shown page over a board of
// 1,000 rows. Targets: a keystroke in the search box (a filtered redraw)
// costs at most a full redraw ("rankings_search_vs_full"), and a full
// redraw's 99th percentile stays within one frame, 16 ms
// ("rankings_full_redraw_p99_ms").

#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <algorithm>
#include <boost/json.hpp>
#include <chrono>
#include <vector>

#include "bench/ui_bench_main.h"
#include "ui/tabs/rankings/rankings_tab.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

// Row i gets rank i + 1 and loses 731 points per step, so rank and points agree in order: for
// 1,000 rows the points run from 1,000,000 down to 269,731. Levels cycle from 100 down to 11.
bj::object board(int n) {
    bj::array rows;
    static const char* races[] = {"Chinese", "European"};
    for (int i = 0; i < n; ++i)
        rows.push_back(bj::object{{"rank", i + 1},
                                  {"name", "Player" + std::to_string(i)},
                                  {"level", 100 - i % 90},
                                  {"race", races[i % 2]},
                                  {"guildName", "Guild" + std::to_string(i % 37)},
                                  {"points", 1'000'000 - i * 731}});
    return bj::object{{"type", "player"},
                      {"rows", std::move(rows)},
                      {"self", bj::object{{"rank", 17}, {"level", 90}, {"points", 5000}}},
                      {"updatedAt", 1'700'000'000'000LL}};
}

// Means kept across the two runs of the benchmark; 0.0 marks a run that has not finished yet.
double g_full_ms = 0.0, g_search_ms = 0.0;

// Counts only the time until `f` returns; work it leaves queued for the event loop is not in the
// figure.
double time_ms(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_RankingsRender(benchmark::State& state) {
    const bool search = state.range(0) != 0;
    RankingsTab tab(nullptr);
    tab.resize(1100, 800);
    tab.show();
    tab.update_rankings(board(1000));
    std::vector<double> samples;
    int i = 0;
    for (auto _ : state) {
        if (search) {
            // A keystroke typed or taken back; the box's signal redraws.
            const QString text = i % 2 ? QStringLiteral("player12") : QStringLiteral("player123");
            // The text has to differ from the previous one, since QLineEdit emits no change signal
            // for equal text and the sample would then time no redraw.
            samples.push_back(time_ms([&] { tab.txt_search->setText(text); }));
        } else {
            samples.push_back(time_ms([&] { tab._render_current(); }));
        }
        ++i;
        benchmark::ClobberMemory();
    }
    std::sort(samples.begin(), samples.end());
    double sum = 0.0;
    for (double s : samples) sum += s;
    const double mean = sum / double(samples.size());
    // Needs the sorted samples and at least one of them. With 200 samples the index is 200 * 99 /
    // 100 = 198, the second slowest.
    const double p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    if (search) {
        g_search_ms = mean;
        bench::figure("rankings_search_redraw_mean_ms", mean);
    } else {
        g_full_ms = mean;
        bench::figure("rankings_full_redraw_mean_ms", mean);
        bench::at_most("rankings_full_redraw_p99_ms", p99, 16.0);
    }
    // Reported by whichever run ends second; if a filter selects just one argument, the other mean
    // stays 0.0 and no ratio is given.
    if (g_full_ms > 0.0 && g_search_ms > 0.0) bench::at_most("rankings_search_vs_full", g_search_ms / g_full_ms, 1.0);
}
// Argument 0 times the full redraw, 1 the search. The fixed count gives the percentile 200
// samples.
BENCHMARK(BM_RankingsRender)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
