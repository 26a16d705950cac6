#pragma once

// The body of the interface benchmarks' main (bench/ui_*.cpp): widgets need
// an application object, offscreen unless a platform is chosen.
#include <QApplication>
#include <chrono>

#include "bench/bench_targets.h"
#include "core/platform/heap_settings.h"

namespace orvex::bench {

// Nanoseconds per call of `f(i)` over `calls` calls (i from 0).
template <class F>
double ns_per_call(int calls, F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f(i);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / calls;
}

}  // namespace orvex::bench

// The allocator and the matcher set as the bot's start-up sets them, so
// that what the benchmarks measure is what the program holds and spends.
inline int run_ui_benchmarks(int argc, char** argv) {
    orvex::fix_heap_thresholds();
    orvex::interpret_regular_expressions();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return orvex::bench::run_benchmarks(argc, argv);
}
