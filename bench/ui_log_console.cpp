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
// lines are LogLines as the program logs them: templates with plain
// arguments and lines written as one text. The console's lines per second
// are plain figures, with no bound.
//
// A language switch shows the full console again (4000 kept lines rendered
// in the new language, one edit): at most 2 x appending the same 4000
// lines to an empty console ("ui_log_console_rerender_ratio"), console
// hidden, as it is while the user changes the language on the settings
// page's first sub-tab.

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
#include "core/i18n/i18n.h"
#include "tests/ui/window_fixture.h"
#include "ui/main_window.h"

using namespace orvex;

namespace {

constexpr int LINES_PER_ROUND = 40000;
constexpr int CHUNK = 500;

// A mix of what the program logs: short status lines, templates with
// names and figures, packet lines with payloads, lines with emoji and
// Turkish letters.
std::vector<SourceText> line_mix() {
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
    std::vector<SourceText> lines;
    lines.reserve(LINES_PER_ROUND);
    for (int i = 0; i < LINES_PER_ROUND; ++i) {
        const QString n = QString::number(i);
        switch (i % 10) {
        case 7:
            lines.emplace_back(QStringLiteral("[+] Kanal listesi güncellendi ({1} kanal)."), std::vector<SourceText::Arg>{plain(n)});
            break;
        case 8:
            lines.emplace_back(QStringLiteral("[-] Kanal geçiş hatası: {1}"),
                               std::vector<SourceText::Arg>{plain(QStringLiteral("Bağlantı kapandı #") + n)});
            break;
        case 9:
            lines.emplace_back(QStringLiteral("[+] Kanal {1} bileti alındı. Yeni kanala bağlanılıyor: {2}..."),
                               std::vector<SourceText::Arg>{plain(n), plain(QStringLiteral("wss://game.example/ws"))});
            break;
        default: lines.emplace_back(samples[i % samples.size()] + QStringLiteral(" #") + n);
        }
    }
    return lines;
}

// What the bare edit is given for each line: its text as the console shows it.
std::vector<QString> shown_mix(const std::vector<SourceText>& lines) {
    std::vector<QString> out;
    out.reserve(lines.size());
    for (const SourceText& l : lines) out.push_back(render(l));
    return out;
}

void drain_events() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void run_console(bool shown, const char* ratio_name, const char* rate_name, benchmark::State& state) {
    const std::vector<SourceText> lines = line_mix();
    const std::vector<QString> bare_lines = shown_mix(lines);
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
        bare.appendPlainText(bare_lines[std::size_t(i)]);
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
            for (int i = start; i < start + CHUNK; ++i) bare.appendPlainText(bare_lines[std::size_t(i)]);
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

// The full console shown again after a switch, against appending its 4000
// lines to an empty console; both in English, so each line is looked up in
// the tables the same way.
void BM_LogConsoleReRender(benchmark::State& state) {
    const std::vector<SourceText> lines = line_mix();
    test::ScopedUserDir home;
    OrvexMainWindow w(test::fake_window_options());
    if (!w.log_console) {
        state.SkipWithError("the window has no log console");
        return;
    }
    set_language_code(QStringLiteral("en"));
    drain_events();
    constexpr int FULL = OrvexMainWindow::LOG_CONSOLE_MAX_BLOCKS;
    using clock = std::chrono::steady_clock;
    double rerender_s = 0.0, append_s = 0.0;
    for (auto _ : state) {
        w._clear_logs();
        drain_events();
        const auto t0 = clock::now();
        for (int i = 0; i < FULL; ++i) w._append_log(lines[std::size_t(i)]);
        drain_events();
        const auto t1 = clock::now();
        w._show_log_lines_again();
        drain_events();
        const auto t2 = clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        const double r = std::chrono::duration<double>(t2 - t1).count();
        append_s += a;
        rerender_s += r;
        state.SetIterationTime(r);
    }
    const double ratio = append_s > 0.0 ? rerender_s / append_s : 0.0;
    state.counters["ratio_to_append"] = ratio;
    bench::at_most("ui_log_console_rerender_ratio", ratio, 2.0);
    set_language_code(QStringLiteral("tr"));
}
BENCHMARK(BM_LogConsoleReRender)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10));

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
