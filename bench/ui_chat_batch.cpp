// Chat lines arriving in one turn (a flood of one batch), the page shown.
// Targets:
// - "chat_batch_100k_ms": 100,000 lines filed in one turn and the turn's
//   end (the view drawn, the counts written), at most 1,000 ms;
// - "chat_batch_10k_ms": the same with 10,000 lines, at most 200 ms.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <string>

#include "bench/bench_targets.h"
#include "bench/ui_bench_main.h"
#include "ui/tabs/chat/chat_tab.h"

using namespace orvex;

namespace {

void BM_ChatBatch(benchmark::State& state) {
    const int lines = int(state.range(0));
    ChatTab tab(nullptr);
    tab.resize(1000, 700);
    tab.show();
    QCoreApplication::processEvents();
    // Most lines for the shown tab, every tenth for a hidden one (its count).
    tab._on_tab_selected(QStringLiteral("world"));  // the local channel's tab
    QCoreApplication::processEvents();
    double ms = 0.0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < lines; ++i) {
            if (i % 10 == 9)
                tab.append_chat(QStringLiteral("party"), as_given(QStringLiteral("Bora")), QStringLiteral("parti %1").arg(i));
            else
                tab.append_chat(QStringLiteral("local"), as_given(QStringLiteral("Kaan")), QStringLiteral("satır %1").arg(i));
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ms = double(t.nsecsElapsed()) / 1e6;
    }
    bench::at_most(lines >= 100'000 ? "chat_batch_100k_ms" : "chat_batch_10k_ms", ms,
                   lines >= 100'000 ? 1000.0 : 200.0);
}
BENCHMARK(BM_ChatBatch)->Arg(10'000)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
