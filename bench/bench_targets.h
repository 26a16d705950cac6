#pragma once

// Performance targets of a benchmark program. A benchmark records each of its
// targets with the figure it measured; when all benchmarks have run, the main
// prints one line per target, in the order first recorded:
//
//   target NAME: FIGURE (BOUND) met|missed
//
// Figures that have no bound (a rate shown for comparison) are recorded with
// `figure` and printed after the targets as plain lines:
//
//   figure NAME: FIGURE
//
// A benchmark function runs several times (the library grows the iteration
// count), so a later record of a name replaces the earlier one: the line
// shows the final, longest run. Benchmarks left out by a filter print nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace orvex::bench {

enum class Bound { at_most, at_least };

struct Target {
    std::string name;
    double figure;
    Bound kind;
    double bound;
};

inline std::vector<Target>& recorded_targets() {
    static std::vector<Target> targets;
    return targets;
}

inline void record_target(const std::string& name, double figure, Bound kind, double bound) {
    for (Target& t : recorded_targets())
        if (t.name == name) {
            t = {name, figure, kind, bound};
            return;
        }
    recorded_targets().push_back({name, figure, kind, bound});
}

struct Figure {
    std::string name;
    double value;
};

inline std::vector<Figure>& recorded_figures() {
    static std::vector<Figure> figures;
    return figures;
}

// A measured figure without a bound; a later record of a name replaces it.
inline void figure(const std::string& name, double value) {
    for (Figure& f : recorded_figures())
        if (f.name == name) {
            f.value = value;
            return;
        }
    recorded_figures().push_back({name, value});
}

inline void at_most(const std::string& name, double figure, double bound) {
    record_target(name, figure, Bound::at_most, bound);
}
inline void at_least(const std::string& name, double figure, double bound) {
    record_target(name, figure, Bound::at_least, bound);
}

// Rates in whole units, small figures (ratios, milliseconds) to four digits.
inline std::string figure_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, std::fabs(v) >= 1000.0 ? "%.0f" : "%.4g", v);
    return buf;
}

inline void print_targets() {
    for (const Target& t : recorded_targets()) {
        const bool met = t.kind == Bound::at_most ? t.figure <= t.bound : t.figure >= t.bound;
        std::printf("target %s: %s (%s %s) %s\n", t.name.c_str(), figure_text(t.figure).c_str(),
                    t.kind == Bound::at_most ? "<=" : ">=", figure_text(t.bound).c_str(), met ? "met" : "missed");
    }
    for (const Figure& f : recorded_figures()) std::printf("figure %s: %s\n", f.name.c_str(), figure_text(f.value).c_str());
    std::fflush(stdout);
}

// The smoke (scripts/bench-smoke) runs every case the shortest it allows
// and sets ORVEX_BENCH_SMOKE=1. The --benchmark_min_time flag does not
// shorten a case that fixes its own count or time (`Iterations`,
// `MinTime`); a slow one gives them through these, so that the smoke runs
// it once.
inline bool smoke_run() {
    const char* v = std::getenv("ORVEX_BENCH_SMOKE");
    return v && v[0] == '1';
}
inline benchmark::IterationCount iterations(benchmark::IterationCount n) { return smoke_run() ? 1 : n; }
inline double min_time(double seconds) { return smoke_run() ? 1e-3 : seconds; }

// A program that cannot set up (a data file missing or unreadable, a zone
// that does not load) ends here with its reason on stderr and exit code 2,
// never with figures of a run that measured nothing: the smoke
// (scripts/bench-smoke) names the program and the reason. Inside a case,
// `state.SkipWithError` is the way.
[[noreturn]] inline void setup_failed(const std::string& why) {
    std::fflush(stdout);
    std::fprintf(stderr, "error: cannot set up: %s\n", why.c_str());
    std::exit(2);
}

inline int run_benchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_targets();
    return 0;
}

}  // namespace orvex::bench

// In place of BENCHMARK_MAIN(): the same, then the target lines.
#define ORVEX_BENCHMARK_MAIN() \
    int main(int argc, char** argv) { return orvex::bench::run_benchmarks(argc, argv); }
