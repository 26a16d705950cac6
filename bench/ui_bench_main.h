#pragma once

// The body of the interface benchmarks' main (bench/ui_*.cpp): widgets need
// an application object, offscreen unless a platform is chosen.
#include <QApplication>

#include "bench/bench_targets.h"

inline int run_ui_benchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return orvex::bench::run_benchmarks(argc, argv);
}
