// The guild panel's ranking search over a list of 1,000 guilds, on the
// shown rankings sub-page: one keystroke in the search box (a character
// typed or taken back, both matching every guild, so every row the table
// shows, up to the row cap, is built again) with the table's layout and
// paint that follow it. Target: at most
// 20 ms ("guild_rankings_keystroke_1000").

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <boost/json.hpp>
#include <chrono>
#include <string>
#include <vector>

#include "bench/ui_bench_main.h"
#include "core/row_cap.h"
#include "ui/tabs/guild/guild_tab.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

bj::object ranking(int n) {
    bj::array rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(bj::object{{"rank", i + 1},
                                  {"name", "Lonca " + std::to_string(i)},
                                  {"level", 1 + i % 20},
                                  {"memberCount", 1 + i % 15},
                                  {"memberCap", 15},
                                  {"points", 5'000'000 - i * 997}});
    return bj::object{{"type", "guild"}, {"rows", std::move(rows)}, {"updatedAt", 1'700'000'000'000LL}};
}

void BM_GuildRankingsKeystroke(benchmark::State& state) {
    GuildTab tab(nullptr);
    tab.resize(1100, 800);
    tab.update_guild_state(bj::object{
        {"guild", bj::object{{"id", 3001}, {"name", "Lonca 7"}, {"masterId", "c-1"}}},
        {"members", bj::array{bj::object{{"charId", "c-1"}, {"name", "Cem"}, {"rank", "master"}}}}});
    tab.show();
    tab.inner_tabs->setCurrentIndex(4);
    tab.update_guild_rankings(ranking(1000));
    QLineEdit* search = tab._ranking_search_edits.front();
    QTableWidget* table = tab._ranking_tables.front();
    QApplication::processEvents();

    std::vector<double> samples, redraw;
    int i = 0;
    for (auto _ : state) {
        const QString text = i++ % 2 ? QStringLiteral("lonc") : QStringLiteral("lonca");
        const auto t0 = std::chrono::steady_clock::now();
        search->setText(text);
        const auto t1 = std::chrono::steady_clock::now();
        QApplication::processEvents();  // the layout and paint the redraw asks for
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        redraw.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (table->rowCount() != std::min(1000, int(ROW_CAP))) state.SkipWithError("the search left rows out");
        benchmark::ClobberMemory();
    }
    std::sort(samples.begin(), samples.end());
    std::sort(redraw.begin(), redraw.end());
    bench::figure("guild_rankings_keystroke_1000_redraw_ms", redraw[redraw.size() / 2]);
    const double median = samples[samples.size() / 2];
    bench::figure("guild_rankings_keystroke_1000_p90_ms", samples[samples.size() * 9 / 10]);
    bench::at_most("guild_rankings_keystroke_1000", median, 20.0);
}
BENCHMARK(BM_GuildRankingsKeystroke)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
