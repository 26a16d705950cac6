/*
 * Pins arithmetic that stops at the int64 edges instead of wrapping, and the balance check that
 * relies on it: a total stopped at SAT_MAX has lost its true size, so it must not count as
 * payable.
 */
#include "core/sat_math.h"

#include <gtest/gtest.h>

namespace orvex {
namespace {

TEST(SatMath, MultiplyStopsAtTheInt64EdgesWithTheRightSign) {
    const struct {
        std::int64_t a, b, want;
    } cases[] = {
        {250, 4, 1000},
        {0, SAT_MAX, 0},
        {SAT_MAX, 1, SAT_MAX},
        {SAT_MIN, 1, SAT_MIN},
        {SAT_MAX, 2, SAT_MAX},
        {SAT_MAX, -2, SAT_MIN},
        {SAT_MIN, -1, SAT_MAX},  // -min does not exist
        {SAT_MIN, 2, SAT_MIN},
        {-3'037'000'500, 3'037'000'500, SAT_MIN},
        {3'037'000'499, 3'037'000'499, 9'223'372'030'926'249'001},  // the last square that fits
        {3'037'000'500, 3'037'000'500, SAT_MAX},
        {1'000'000'000'000'000, 10'000, SAT_MAX},  // the largest catalogue price times a large order
        {1'000'000'000'000'000, 9'000, 9'000'000'000'000'000'000},
    };
    // Both orders are tried, so a range check that guards just one operand fails here.
    for (const auto& c : cases) {
        EXPECT_EQ(sat_mul(c.a, c.b), c.want) << c.a << " * " << c.b;
        EXPECT_EQ(sat_mul(c.b, c.a), c.want) << c.b << " * " << c.a;
    }
}

TEST(SatMath, AddStopsAtTheEdges) {
    EXPECT_EQ(sat_add(SAT_MAX, 1), SAT_MAX);
    EXPECT_EQ(sat_add(SAT_MIN, -1), SAT_MIN);
    // The edges add up to -1 without clamping, since SAT_MIN lies one further from zero than
    // SAT_MAX.
    EXPECT_EQ(sat_add(SAT_MAX, SAT_MIN), -1);
}

TEST(SatMath, ASaturatedOrNegativeTotalNeverPassesABalanceCheck) {
    const struct {
        std::int64_t total, balance;
        bool pays;
    } cases[] = {
        {1000, 1000, true},
        {1001, 1000, false},
        {0, 0, true},
        {SAT_MAX, SAT_MAX, false},  // saturated: never paid, however rich
        {SAT_MAX - 1, SAT_MAX, true},
        {sat_mul(SAT_MAX / 2 + 1, 2), SAT_MAX, false},
        {SAT_MIN, 0, false},  // a wrapped or negative total
        {-1, 1000, false},
    };
    // In the sat_mul row, SAT_MAX / 2 + 1 is 2^62 and doubling it gives 2^63, one past SAT_MAX, so
    // the total saturates and is refused.
    for (const auto& c : cases) EXPECT_EQ(covered_by(c.total, c.balance), c.pays) << c.total << " / " << c.balance;
}

}  // namespace
}  // namespace orvex
