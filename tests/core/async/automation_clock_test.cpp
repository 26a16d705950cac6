/*
 * Checks that AutomationClock takes its starting value from a wall source and afterwards moves
 * only with a monotonic one, while wall_now() keeps following the wall source. The first test
 * steps both sources by hand, the second uses the real ones.
 */
#include <gtest/gtest.h>

#include "core/async/automation_clock.h"

namespace orvex {
namespace {

// Two fake sources the clock is made over.
struct Sources {
    double wall = 1'700'000'000.0;
    double mono = 50.0;
    // Both lambdas capture this, so a Sources must stay where it was built. The clock comes after
    // wall and mono because it takes its starting wall value while it is being constructed.
    AutomationClock clock{[this] { return wall; }, [this] { return mono; }};
};

TEST(AutomationClock, StartsAtTheWallClockAndAdvancesOnlyWithTheMonotonicOne) {
    struct Row {
        double wall_step;
        double mono_step;
        double expected;  // now() after both steps
    };
    for (const Row& row : {Row{0.0, 0.0, 1'700'000'000.0}, Row{0.0, 2.5, 1'700'000'002.5},
                           Row{3600.0, 0.0, 1'700'000'000.0}, Row{-3600.0, 1.0, 1'700'000'001.0},
                           Row{-1.7e9, 0.25, 1'700'000'000.25}}) {
        Sources s;
        s.wall += row.wall_step;
        s.mono += row.mono_step;
        EXPECT_DOUBLE_EQ(s.clock.now(), row.expected) << row.wall_step << " " << row.mono_step;
        EXPECT_DOUBLE_EQ(s.clock.wall_now(), s.wall);  // dates follow the real wall clock
    }
}

TEST(AutomationClock, RealSourcesGiveEpochSecondsThatNeverRunBackwards) {
    const AutomationClock clock;
    const double wall = AutomationClock::real_wall();
    EXPECT_GT(wall, 1.6e9);
    EXPECT_NEAR(clock.now(), wall, 5.0);
    EXPECT_NEAR(AutomationClock::process().now(), wall, 5.0);
    double last = clock.now();
    for (int i = 0; i < 1000; ++i) {
        const double t = clock.now();
        EXPECT_GE(t, last);
        last = t;
    }
}

}  // namespace
}  // namespace orvex
