#pragma once

// What the navigation benchmarks share: a millisecond clock, the
// "target NAME: FIGURE (BOUND) met|missed" line, medians and quantiles, a
// thread's CPU time and the machine's load, a fixed-seed generator, and the
// cost of one call over a set of points.

#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace orvex::bench {

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// CPU time of the calling thread.
inline double thread_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// The one-minute load average of the machine (runnable threads), or -1.
inline double load_average() {
    double v = -1.0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &v) != 1) v = -1.0;
        std::fclose(f);
    }
    return v;
}

inline void target(const char* name, double figure, double bound, const char* unit, bool met) {
    std::printf("target %s: %.3f %s (%.3f %s) %s\n", name, figure, unit, bound, unit, met ? "met" : "missed");
}

// The value at quantile q (0 the least, 1 the greatest).
inline double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}
inline double median(std::vector<double> v) { return quantile(std::move(v), 0.5); }

struct Rng {
    std::uint64_t s;
    double next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return double(s >> 11) * (1.0 / 9007199254740992.0);
    }
    double in(double a, double b) { return a + (b - a) * next(); }
};

// Nanoseconds per call of each function, round by round (the mean over
// all points). Within a round the functions take their turns, so a slow
// moment of the machine falls on all of them alike: a ratio is best taken
// round by round.
template <std::size_t N>
struct PerCallRounds {
    std::array<std::vector<double>, N> ns;
    double median_ns(std::size_t k) const { return median(ns[k]); }
    // The median over rounds of function a's time over function b's.
    double median_ratio(std::size_t a, std::size_t b) const {
        std::vector<double> r;
        for (std::size_t i = 0; i < ns[a].size(); ++i) r.push_back(ns[a][i] / ns[b][i]);
        return median(r);
    }
};
template <class... F>
PerCallRounds<sizeof...(F)> per_call_rounds(const std::vector<std::pair<double, double>>& pts, F&&... fs) {
    volatile double sink = 0.0;
    PerCallRounds<sizeof...(F)> out;
    for (int r = 0; r < 21; ++r) {
        std::size_t k = 0;
        const auto one = [&](auto& f) {
            double acc = 0.0;
            const auto t0 = Clock::now();
            for (const auto& [x, z] : pts) acc += f(x, z);
            out.ns[k++].push_back(ms_since(t0) * 1e6 / double(pts.size()));
            sink = sink + acc;
        };
        (one(fs), ...);
    }
    return out;
}
template <class F>
double per_call_ns(const std::vector<std::pair<double, double>>& pts, F&& f) {
    return per_call_rounds(pts, f).median_ns(0);
}

}  // namespace orvex::bench
