#pragma once

// The body of the interface benchmarks' main (bench/ui_*.cpp): widgets need
// an application object, offscreen unless a platform is chosen.
#include <benchmark/benchmark.h>

#include <QApplication>

inline int run_ui_benchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
