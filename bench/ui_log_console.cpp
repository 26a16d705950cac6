// The log console's line path: lines through the window's `_append_log`
// into a full console (4000 lines, so every line also drops the oldest),
// against the same lines appended one by one to a bare QPlainTextEdit with
// the same line limit, timed side by side in chunks of each round. Both
// with the console hidden (window not shown) and shown (window shown on the
// settings page's log sub-tab, the bare edit shown at the console's size);
// the event loop runs after every chunk, so the shown case includes its
// repaints. (Shown means the "show logs" switch on, as the user sets it.)
// Target: `_append_log` costs at most 1.2 x the bare insertion, hidden and
// shown ("ui_log_console_ratio_hidden", "ui_log_console_ratio_shown"). The
// console's lines per second are plain figures, with no bound.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <chrono>
#include <vector>

#include "bench/bench_targets.h"
#include "bench/ui_bench_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/main_window.h"

using namespace orvex;

namespace {

constexpr int LINES_PER_ROUND = 40000;
constexpr int CHUNK = 500;

// A mix of what the program logs: short status lines, packet lines with
// payloads, lines with emoji and Turkish letters.
std::vector<QString> line_mix() {
    const QStringList samples{
        QStringLiteral("[+] Kanal listesi güncellendi (4 kanal)."),
        QStringLiteral("[>] {\"t\": \"entity.move\", \"d\": {\"id\": 1042, \"fx\": 101.5, \"fz\": 88.25, "
                       "\"tx\": 130.0, \"tz\": 92.0, \"speed\": 5.5}}"),
        QStringLiteral("⚔️ Hedef: Vahşi Kurt (Lv 12) — 340/340 HP"),
        QStringLiteral("[!] Koruma ayarı okunamadı, varsayılan kullanılıyor: hp_pct"),
        QStringLiteral("💰 Yerden alındı: Kırmızı İksir x3"),
        QStringLiteral("[<] {\"t\": \"vitals.update\", \"d\": {\"hp\": 812, \"mp\": 400}}"),
        QStringLiteral("🏃 Yürüyüş: (412.0, 77.5) → (430.0, 80.0)"),
    };
    std::vector<QString> lines;
    lines.reserve(LINES_PER_ROUND);
    for (int i = 0; i < LINES_PER_ROUND; ++i)
        lines.push_back(samples[i % samples.size()] + QStringLiteral(" #") + QString::number(i));
    return lines;
}

void drain_events() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void run_console(bool shown, const char* ratio_name, const char* rate_name, benchmark::State& state) {
    const std::vector<QString> lines = line_mix();
    test::ScopedUserDir home;
    OrvexMainWindow w(test::fake_window_options());
    if (!w.log_console) {
        state.SkipWithError("the window has no log console");
        return;
    }
    QPlainTextEdit bare;
    bare.setReadOnly(true);
    bare.setMaximumBlockCount(OrvexMainWindow::LOG_CONSOLE_MAX_BLOCKS);
    bare.setStyleSheet(w.log_console->styleSheet());
    if (shown) {
        w.show();
        w.stacked_pages->setCurrentWidget(w.page_settings);
        w.settings_subtabs->setCurrentIndex(w.settings_subtabs->count() - 1);
        w.chk_show_logs->setChecked(true);
        drain_events();
        bare.resize(w.log_console->size());
        bare.show();
    }
    drain_events();
    if (w.log_console->isVisible() != shown || bare.isVisible() != shown) {
        state.SkipWithError("the console is not in the state this case measures");
        return;
    }
    // Full from the start: every measured line also drops the oldest.
    for (int i = 0; i < OrvexMainWindow::LOG_CONSOLE_MAX_BLOCKS; ++i) {
        w._append_log(lines[std::size_t(i)]);
        bare.appendPlainText(lines[std::size_t(i)]);
    }
    drain_events();

    using clock = std::chrono::steady_clock;
    double console_s = 0.0, bare_s = 0.0;
    for (auto _ : state) {
        double round = 0.0;
        for (int start = 0; start < LINES_PER_ROUND; start += CHUNK) {
            const auto t0 = clock::now();
            for (int i = start; i < start + CHUNK; ++i) w._append_log(lines[std::size_t(i)]);
            drain_events();
            const auto t1 = clock::now();
            for (int i = start; i < start + CHUNK; ++i) bare.appendPlainText(lines[std::size_t(i)]);
            drain_events();
            const auto t2 = clock::now();
            const double c = std::chrono::duration<double>(t1 - t0).count();
            console_s += c;
            round += c;
            bare_s += std::chrono::duration<double>(t2 - t1).count();
        }
        state.SetIterationTime(round);
    }
    const double lines_done = double(state.iterations()) * LINES_PER_ROUND;
    state.SetItemsProcessed(std::int64_t(lines_done));
    const double ratio = bare_s > 0.0 ? console_s / bare_s : 0.0;
    state.counters["ratio_to_bare"] = ratio;
    state.counters["blocks"] = w.log_console->document()->blockCount();
    // The rate has no bound of its own; it is printed for comparison.
    bench::figure(rate_name, console_s > 0.0 ? lines_done / console_s : 0.0);
    bench::at_most(ratio_name, ratio, 1.2);
}

void BM_LogConsoleHidden(benchmark::State& state) {
    run_console(false, "ui_log_console_ratio_hidden", "ui_log_console_lines_per_s_hidden", state);
}
BENCHMARK(BM_LogConsoleHidden)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

void BM_LogConsoleShown(benchmark::State& state) {
    run_console(true, "ui_log_console_ratio_shown", "ui_log_console_lines_per_s_shown", state);
}
BENCHMARK(BM_LogConsoleShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
