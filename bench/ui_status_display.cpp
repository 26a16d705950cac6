// The live status display on the receive path: the recorded mix of
// bench/dispatch_bench.cpp parsed and dispatched by the client of a window
// without map and tabs, each frame handled in its own event-loop turn (the
// bridge's deliveries of the character record and the entity table then run
// after every frame that changed them, the most often they can run), against
// parse + dispatch of the same frames on a plain client, side by side in
// each round. The display's time is the time spent in the window's queued
// deliveries (the four status receivers are the only handlers a window
// without pages has for this mix).
// Target: the display adds at most 10 % to parse + dispatch
// ("display_share", at most 0.10). A second run builds the real job page
// among the placeholders (its `update_stats` runs on every delivery of the
// character record): the same bound ("display_share_job_tab").

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <chrono>
#include <string_view>

#include "bench/bench_targets.h"
#include "bench/dispatch_mix.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/test_support.h"
#include "ui/main_window.h"
#include "ui/page_registry.h"

namespace bj = boost::json;
using namespace orvex;
using bench_clock = std::chrono::steady_clock;

namespace {

// Times the queued calls delivered to one object (the window).
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (!watched || receiver != watched || event->type() != QEvent::MetaCall)
            return QApplication::notify(receiver, event);
        const int stats0 = watched->stats_deliveries();
        const int ents0 = watched->entities_deliveries();
        const auto t0 = bench_clock::now();
        const bool handled = QApplication::notify(receiver, event);
        const double s = std::chrono::duration<double>(bench_clock::now() - t0).count();
        spent_s += s;
        if (watched->stats_deliveries() != stats0) stats_s += s;
        if (watched->entities_deliveries() != ents0) entities_s += s;
        ++calls;
        return handled;
    }
    OrvexMainWindow* watched = nullptr;
    double spent_s = 0.0;
    double stats_s = 0.0;     // of which the character record's deliveries
    double entities_s = 0.0;  // and the entity table's
    long calls = 0;
};

TimingApplication* app() { return static_cast<TimingApplication*>(QCoreApplication::instance()); }

using bench::dispatch_frame;

// `real_page`: the one page built by its own row (empty: none).
void run_status_display(benchmark::State& state, const char* real_page, const char* target) {
    const auto frames = bench::recorded_mix();
    test::ScopedUserDir home;
    MainWindowOptions o;
    o.end_loop_on_close = false;
    o.tray_available = [] { return false; };
    o.refresh_channels_at_start = false;
    o.ws_options = bench::fixed_clock();
    // No map and no tabs: every page is the placeholder, but the real one.
    for (const PageRow& row : page_rows())
        if (std::string_view(row.attribute) != real_page) o.page_factories[row.attribute] = nullptr;
    OrvexMainWindow w(std::move(o));
    // Only the display runs in the turns: the window's own ticks stay off.
    if (w.timer) w.timer->stop();
    if (w._motion_timer) w._motion_timer->stop();
    bench::set_up_mix_player(*w.ws);
    VavUvoWsClient plain(QStringLiteral("wss://game.example/ws"), bench::fixed_clock());
    std::size_t seen = 0;
    bench::set_up_player(plain, seen);
    // A named character: each delivery also reaches the window title.
    w.ws->stats.name = plain.stats.name = QStringLiteral("Ayla");
    app()->watched = &w;

    // One round of each to warm the caches and the labels.
    for (const auto& f : frames) dispatch_frame(plain, f);
    for (const auto& f : frames) {
        dispatch_frame(*w.ws, f);
        QCoreApplication::processEvents();
    }
    double alone_s = 0.0, window_dispatch_s = 0.0;
    app()->spent_s = app()->stats_s = app()->entities_s = 0.0;
    app()->calls = 0;
    const int stats0 = w.stats_deliveries(), ents0 = w.entities_deliveries();
    for (auto _ : state) {
        const auto t0 = bench_clock::now();
        for (const auto& f : frames) dispatch_frame(plain, f);
        alone_s += std::chrono::duration<double>(bench_clock::now() - t0).count();
        const double display_before = app()->spent_s;
        double round_dispatch = 0.0;
        for (const auto& f : frames) {
            const auto d0 = bench_clock::now();
            dispatch_frame(*w.ws, f);
            round_dispatch += std::chrono::duration<double>(bench_clock::now() - d0).count();
            QCoreApplication::processEvents();
        }
        window_dispatch_s += round_dispatch;
        state.SetIterationTime(round_dispatch + (app()->spent_s - display_before));
    }
    benchmark::DoNotOptimize(seen);
    const double rounds = double(state.iterations());
    const double share = alone_s > 0.0 ? app()->spent_s / alone_s : 0.0;
    state.counters["display_share"] = share;
    state.counters["display_us_per_round"] = rounds > 0 ? app()->spent_s * 1e6 / rounds : 0.0;
    state.counters["dispatch_us_per_round"] = rounds > 0 ? alone_s * 1e6 / rounds : 0.0;
    state.counters["window_dispatch_us_per_round"] = rounds > 0 ? window_dispatch_s * 1e6 / rounds : 0.0;
    state.counters["stats_deliveries_per_round"] = rounds > 0 ? (w.stats_deliveries() - stats0) / rounds : 0.0;
    state.counters["entities_deliveries_per_round"] = rounds > 0 ? (w.entities_deliveries() - ents0) / rounds : 0.0;
    state.counters["queued_calls_per_round"] = rounds > 0 ? double(app()->calls) / rounds : 0.0;
    state.counters["stats_us_per_round"] = rounds > 0 ? app()->stats_s * 1e6 / rounds : 0.0;
    state.counters["entities_us_per_round"] = rounds > 0 ? app()->entities_s * 1e6 / rounds : 0.0;
    bench::at_most(target, share, 0.10);
    app()->watched = nullptr;
}

void BM_StatusDisplay(benchmark::State& state) { run_status_display(state, "", "ui_status_display_share"); }
BENCHMARK(BM_StatusDisplay)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StatusDisplayJobTab(benchmark::State& state) {
    run_status_display(state, "page_job", "ui_status_display_share_job_tab");
}
BENCHMARK(BM_StatusDisplayJobTab)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication application(argc, argv);
    return orvex::bench::run_benchmarks(argc, argv);
}
