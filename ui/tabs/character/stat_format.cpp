/*
 * Turns raw stats into what the character page shows: reported values become whole 64-bit numbers,
 * and from these come a combat power, bar ranges and their texts. Sums and products saturate and
 * figures are clamped before they narrow to int, so extreme input ends at a limit instead of
 * overflowing. The functions share no state.
 */
#include "ui/tabs/character/stat_format.h"

#include <algorithm>
#include <boost/json/value.hpp>
#include <cmath>
#include <limits>

#include "core/json/json_read.h"
#include "core/sat_math.h"
#include "core/i18n/units.h"
#include "core/text.h"

namespace orvex::charpage {

std::int64_t whole(double v, std::int64_t fallback) {
    if (!std::isfinite(v)) return fallback;
    const double r = std::nearbyint(v);  // the default rounding: half to even
    // 2^63 is the first double beyond the range.
    if (r >= 9223372036854775808.0 || r < -9223372036854775808.0) return fallback;
    return std::int64_t(r);
}

std::int64_t whole(const boost::json::value* v, std::int64_t fallback) {
    const auto d = json::try_float(v);
    // A boolean is refused by hand, so true gives the fallback rather than a number.
    if (!d || (v && v->is_bool())) return fallback;
    return whole(*d, fallback);
}

namespace {

std::int64_t sum(std::initializer_list<std::int64_t> xs) {
    std::int64_t s = 0;
    for (std::int64_t x : xs) s = sat_add(s, x);
    return s;
}

int bar_int(std::int64_t v) { return int(std::clamp<std::int64_t>(v, 0, std::numeric_limits<int>::max())); }

}  // namespace

// With the default inputs this is (20 + 20) x 45 + (1 + 1) x 2 = 1804.
std::int64_t combat_power(const CombatInputs& in) {
    return sum({sat_mul(sum({in.str, in.intl}), 45), sat_mul(sum({in.p_min, in.p_max, in.m_min, in.m_max}), 12),
                sat_mul(sum({in.p_def, in.m_def}), 15), sat_mul(sum({in.max_hp, in.max_mp}), 2)});
}

BarFigures vital_bar(std::int64_t current, std::int64_t maximum) {
    const std::int64_t mx = std::max<std::int64_t>(1, maximum);
    const std::int64_t cur = std::clamp<std::int64_t>(current, 0, mx);
    BarFigures b;
    b.maximum = std::max(1, bar_int(mx));
    // Both figures are cut to int separately: 2,500,000,000 of 3,000,000,000 fills the bar, while
    // the text and the 83 percent still come from the 64-bit values.
    b.value = std::min(b.maximum, bar_int(cur));
    b.format = text::grouped(cur) + QStringLiteral(" / ") + text::grouped(mx);
    b.percent = units::percent(double(cur) / double(mx) * 100.0, 0);
    return b;
}

SourceText balance_text(std::int64_t phys, std::int64_t mag) {
    // Each under its word of "Fiziksel / Büyü Denge", in the reader's order.
    return in_reading_order(SourceText(QStringLiteral("{1} / {2}"),
                                       {units::percent(QString::number(phys)), units::percent(QString::number(mag))}));
}

BarFigures exp_bar(std::int64_t current, std::int64_t to_next) {
    const std::int64_t next = std::max<std::int64_t>(1, to_next);
    const double pct = std::clamp(double(current) / double(next) * 100.0, 0.0, 100.0);
    BarFigures b;
    b.maximum = 10000;
    // Cut, not rounded: 1 of 3 gives 3333.
    b.value = int(pct * 100.0);
    b.format = text::grouped(current) + QStringLiteral(" / ") + text::grouped(next);
    b.percent = units::percent(pct, 2);
    return b;
}

}  // namespace orvex::charpage
