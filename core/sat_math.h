#pragma once

// Saturating 64-bit arithmetic for money: a price times a quantity, or a sum
// of stats, that would leave the int64 range sticks at its edge instead of
// wrapping around to a figure of the other sign. A balance check takes a
// total through `covered_by`, so a saturated total never passes one.

#include <cstdint>
#include <limits>

namespace orvex {

inline constexpr std::int64_t SAT_MAX = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t SAT_MIN = std::numeric_limits<std::int64_t>::min();

inline std::int64_t sat_add(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out)) return b > 0 ? SAT_MAX : SAT_MIN;
    return out;
}

inline std::int64_t sat_mul(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out)) return (a < 0) != (b < 0) ? SAT_MIN : SAT_MAX;
    return out;
}

// True when `balance` pays `total`: a total at either edge (saturated, or
// beyond any real amount) and a negative one never pass.
inline bool covered_by(std::int64_t total, std::int64_t balance) {
    return total >= 0 && total != SAT_MAX && total <= balance;
}

}  // namespace orvex
