// Chat lines arriving in one turn (a flood of one batch), the page shown;
// the lines made as the client hands them over before the clock starts.
// Targets:
// - "chat_batch_100k_ms": 100,000 lines filed in one turn and the turn's
//   end (the view drawn, the counts written), at most 1,000 ms;
// - "chat_batch_10k_ms": the same with 10,000 lines, at most 200 ms.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <string>
#include <vector>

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
    // The lines as the client hands them over, kept where it read them:
    // the page's part is timed.
    std::vector<ChatLineIn> batch;
    batch.reserve(std::size_t(lines));
    for (int i = 0; i < lines; ++i)
        batch.push_back(i % 10 == 9 ? ChatLineIn::kept(QStringLiteral("party"), as_given(QStringLiteral("Bora")),
                                                       QStringLiteral("parti %1").arg(i))
                                    : ChatLineIn::kept(QStringLiteral("local"), as_given(QStringLiteral("Kaan")),
                                                       QStringLiteral("satır %1").arg(i)));
    double ms = 0.0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (const ChatLineIn& line : batch) tab.append_chat(line);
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
