// The chat page's hot path: a busy server sends several lines a second for
// hours. Offscreen, the page shown.
//   chat_append_flat: 10,000 lines appended to the shown tab; the mean cost
//     of lines 9,001-10,000 over that of lines 1-1,000, at most 1.5 (the
//     view's bound of 1000 paragraphs keeps it flat).
//   chat_rebuild_1000: a tab switch with a full history of 1000 lines, at
//     most 50 ms.
//   chat_hidden_line: a line for a hidden tab (a count and one button
//     text) over a shown line, at most 0.1; each phase pays its own paint.
//     Figures: both per-line costs in microseconds.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QThread>
#include <chrono>

#include <vector>

#include "bench/bench_targets.h"
#include "bench/ui_bench_main.h"
#include "ui/tabs/chat/chat_tab.h"

using namespace orvex;

namespace {

using Clock = std::chrono::steady_clock;

// Runs what the page queued, then paints what it left to paint. The
// platform asks for a paint on its own timer, a frame after the change:
// without the explicit sync a phase's paint lands in whichever later drain
// first finds that timer due (the shown lines' paint was billed to the
// hidden ones).
void drain_events(QWidget& page) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QEvent sync(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&page, &sync);
}

// A page just shown: its first paint follows the window's expose some
// event rounds later, and is done before anything is timed (it was billed
// to the first timed phase). Ten rounds, some 50 ms.
void settle(QWidget& page) {
    for (int i = 0; i < 10; ++i) {
        drain_events(page);
        QThread::msleep(5);
    }
}

QString line_text(int i) {
    return QStringLiteral("Satılık +7 kılıç, fiyat PM <b>hemen</b> & ucuz — ilan %1").arg(i);
}

// Mean seconds per line of appending `n` lines on `channel`, from `first`;
// the lines made as the client hands them over before the clock starts.
double append_lines(ChatTab& page, const char* channel, int first, int n) {
    std::vector<ChatLineIn> lines;
    lines.reserve(std::size_t(n));
    for (int i = first; i < first + n; ++i)
        lines.push_back(ChatLineIn::kept(QLatin1String(channel), as_given(QStringLiteral("Bora")), line_text(i)));
    const auto t0 = Clock::now();
    for (const ChatLineIn& line : lines) page.append_chat(line);
    drain_events(page);
    return std::chrono::duration<double>(Clock::now() - t0).count() / n;
}

void BM_ChatAppendFlat(benchmark::State& state) {
    for (auto _ : state) {
        ChatTab page(nullptr);
        page.resize(900, 600);
        page.show();
        settle(page);
        const double early = append_lines(page, "local", 0, 1000);
        append_lines(page, "local", 1000, 8000);
        const double late = append_lines(page, "local", 9000, 1000);
        state.SetIterationTime(early * 1000 + late * 1000);
        bench::record_target("chat_append_flat", late / early, bench::Bound::at_most, 1.5);
    }
}
BENCHMARK(BM_ChatAppendFlat)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ChatRebuild1000(benchmark::State& state) {
    ChatTab page(nullptr);
    page.resize(900, 600);
    page.show();
    for (int i = 0; i < 1000; ++i)
        page.append_chat(ChatLineIn::kept(QStringLiteral("local"), as_given(QStringLiteral("Bora")), line_text(i)));
    settle(page);
    double worst = 0.0;
    bool on_world = false;
    for (auto _ : state) {
        on_world = !on_world;
        const auto t0 = Clock::now();
        page._on_tab_selected(on_world ? QStringLiteral("world") : QStringLiteral("all"));
        drain_events(page);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        worst = std::max(worst, s);
    }
    bench::record_target("chat_rebuild_1000", worst * 1000.0, bench::Bound::at_most, 50.0);
}
BENCHMARK(BM_ChatRebuild1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ChatHiddenLine(benchmark::State& state) {
    for (auto _ : state) {
        ChatTab page(nullptr);
        page.resize(900, 600);
        page.show();
        settle(page);
        // Lines for the shown "all" tab, then system lines it does not show.
        const double shown = append_lines(page, "local", 0, 2000);
        const double hidden = append_lines(page, "system", 0, 2000);
        state.SetIterationTime((shown + hidden) * 2000);
        bench::record_target("chat_hidden_line", hidden / shown, bench::Bound::at_most, 0.1);
        bench::figure("chat_shown_line_us", shown * 1e6);
        bench::figure("chat_hidden_line_us", hidden * 1e6);
    }
}
BENCHMARK(BM_ChatHiddenLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
