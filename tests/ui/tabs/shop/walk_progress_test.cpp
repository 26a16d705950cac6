// The walk watch's verdicts over readings of the distance left, one every
// 1.5 s of the automation clock as the shop tab's watch takes them: a walk
// getting nearer goes on however long it takes, one that stands (or only
// jitters) is given up after the stall span, one swinging to and fro is
// ended by its overall bound, and a detour away and back is no stall.

#include "ui/tabs/shop/walk_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

using orvex::shop::WalkProgress;
using Verdict = WalkProgress::Verdict;

namespace {

constexpr double kTick = 1.5;
constexpr double kStart = 1000.0;

const char* name_of(Verdict v) {
    switch (v) {
    case Verdict::Going: return "going";
    case Verdict::Progress: return "progress";
    case Verdict::Stalled: return "stalled";
    case Verdict::Overrun: return "overrun";
    }
    return "?";
}

struct Case {
    const char* name;
    double start_distance;
    std::function<double(double)> distance_at;  // seconds since the start -> metres left
    double watch_s;                             // readings up to this
    Verdict end;                                // the first stalled / overrun, else going or progress
    double end_after_s;                         // when it comes (the last reading when none)
};

TEST(WalkProgress, VerdictsOverAWalksReadings) {
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        // 600 m at 5 m/s: far past the 39 s a fixed count of ticks allowed,
        // still getting nearer at every reading (its bound: 30 + 240 s).
        {"a long steady walk", 600, [](double t) { return 600 - 5 * t; }, 115.5, Verdict::Progress, 115.5},
        // A loaded machine: 1 m per reading, the least that counts.
        {"a crawl of a step a reading", 60, [](double t) { return 60 - t / kTick; }, 45, Verdict::Progress, 45},
        // Standing: given up at the first reading 15 s after the start.
        {"stuck from the start", 200, [](double) { return 200.0; }, 60, Verdict::Stalled, 15},
        {"jitter under a step", 200, [](double t) { return 200 + 0.45 * std::sin(t); }, 60, Verdict::Stalled, 15},
        // Walked 20 s, then stuck: 15 s after the last progress.
        {"stuck on the way", 200, [](double t) { return 200 - 6 * std::min(t, 19.5); }, 80, Verdict::Stalled, 34.5},
        // Out 30 m round a wall and back in: the way back counts.
        {"a detour away and back", 50,
         [](double t) { return t < 12 ? 50 + 2.5 * t : std::max(0.0, 80 - 6 * (t - 12)); }, 24, Verdict::Progress, 24},
        // To and fro by 8 m: each swing in is progress, but the walk gets no
        // nearer: its overall bound, 30 + 0.4 x 50 = 50 s, ends it.
        {"swinging without getting nearer", 50,
         [](double t) { return int(std::lround(t / kTick)) % 2 ? 58.0 : 50.0; }, 120, Verdict::Overrun, 51},
        // An unreadable distance is no progress.
        {"no reading", 100, [inf](double) { return inf; }, 30, Verdict::Stalled, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WalkProgress p;
        p.start(kStart, c.start_distance);
        Verdict last = Verdict::Going;
        double at = 0;
        for (int i = 1; kTick * i <= c.watch_s + 1e-9; ++i) {
            at = kTick * i;
            last = p.observe(kStart + at, c.distance_at(at));
            if (last == Verdict::Stalled || last == Verdict::Overrun) break;
        }
        EXPECT_STREQ(name_of(last), name_of(c.end));
        EXPECT_DOUBLE_EQ(at, c.end_after_s);
    }
}

TEST(WalkProgress, TheOverallBoundGrowsWithTheWayAndTheSpanLeftNeverPassesIt) {
    EXPECT_DOUBLE_EQ(WalkProgress::overall_bound_s(0), WalkProgress::BASE_S);
    EXPECT_DOUBLE_EQ(WalkProgress::overall_bound_s(-5), WalkProgress::BASE_S);
    EXPECT_DOUBLE_EQ(WalkProgress::overall_bound_s(std::nan("")), WalkProgress::BASE_S);
    EXPECT_DOUBLE_EQ(WalkProgress::overall_bound_s(200), WalkProgress::BASE_S + 200 * WalkProgress::SECONDS_PER_M);

    WalkProgress p;
    p.start(kStart, 10);  // bound: 34 s
    EXPECT_DOUBLE_EQ(p.span_left(kStart), WalkProgress::STALL_S);
    EXPECT_EQ(p.observe(kStart + 5, 8), Verdict::Progress);
    EXPECT_DOUBLE_EQ(p.span_left(kStart + 5), WalkProgress::STALL_S);
    EXPECT_EQ(p.observe(kStart + 18, 6), Verdict::Progress);
    EXPECT_EQ(p.observe(kStart + 30, 4), Verdict::Progress);
    // 15 s of stall span would end at 45 s; the bound at 34 s comes first.
    EXPECT_DOUBLE_EQ(p.span_left(kStart + 30), 4.0);
    EXPECT_EQ(p.observe(kStart + 34.5, 2), Verdict::Overrun) << "progress does not outlast the bound";
    EXPECT_DOUBLE_EQ(p.span_left(kStart + 40), 0.0);
}

TEST(WalkProgress, AClockSetBackCountsAsNoTimePassed) {
    WalkProgress p;
    p.start(kStart, 100);
    EXPECT_EQ(p.observe(kStart - 500, 100), Verdict::Going);
    EXPECT_EQ(p.observe(kStart - 500 + 14, 100), Verdict::Going);
    EXPECT_EQ(p.observe(kStart - 500 + 15, 100), Verdict::Stalled);
    // A fresh start forgets the walk before.
    p.start(kStart, 100);
    EXPECT_EQ(p.observe(kStart + 1, 100), Verdict::Going);
}

}  // namespace
