// The shared number rounding of route points and click targets: two
// decimals from the exact binary value, exact halves to even, whatever the
// C library's number format.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/text.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

TEST(TextRound2, TwoDecimalsHalvesToEven) {
    const struct {
        double in, out;
    } cases[] = {
        {0.125, 0.12},  {0.375, 0.38},   {-0.125, -0.12},       // exact halves
        {2.675, 2.67},  {1.005, 1.0},    {10.126, 10.13},       // just below / above a half in binary
        {9653.25, 9653.25}, {16.666666, 16.67}, {-33.335, -33.34},
        {123456789.125, 123456789.12}, {1e300, 1e300}, {0.004, 0.0},
    };
    for (const auto& c : cases) EXPECT_EQ(text::round2(c.in), c.out) << c.in;
    EXPECT_TRUE(std::signbit(text::round2(-0.001)));  // -0.00
    EXPECT_TRUE(std::isnan(text::round2(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(text::round2(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
    test::ScopedCommaNumericLocale comma;
    if (comma.active()) {
        EXPECT_EQ(text::round2(2.675), 2.67);
    }
}

}  // namespace
}  // namespace orvex
