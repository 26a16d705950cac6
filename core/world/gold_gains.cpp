/*
 * Counts earned gold by comparing each reading with the last: storage withdrawals and newly
 * returned trade capital are set against the bag's rise, and the remainder is added to the total.
 */
#include "core/world/gold_gains.h"

#include <algorithm>
#include <utility>

#include "core/sat_math.h"
#include "core/world/character_stats.h"

namespace orvex {

namespace {

qint64 sat_minus(qint64 a, qint64 b) {
    qint64 out = 0;
    // Subtraction overflows only when the signs differ, so the sign of b tells which limit was
    // passed.
    if (__builtin_sub_overflow(a, b, &out)) return b < 0 ? SAT_MAX : SAT_MIN;
    return out;
}

}  // namespace

GoldReading gold_reading(const CharacterStats& st) {
    // A payout of 1200 with a net profit of 200 gives 1000 of returned capital.
    return GoldReading{st.gold, st.storage_gold, st.guild_gold,
                       std::max<qint64>(0, sat_minus(st.trade_total_payout, st.trade_total_net_profit))};
}

void GoldGains::take(const GoldReading& r) {
    if (!last_) {
        last_ = r;
        return;
    }
    const GoldReading& was = *last_;
    const qint64 bag_change = sat_minus(r.bag, was.bag);
    // Gold that came into the bag from elsewhere than earning (negative:
    // gold put away into a storage).
    qint64 moved_in = 0;
    if (was.storage && r.storage) moved_in = sat_minus(moved_in, sat_minus(*r.storage, *was.storage));
    if (was.guild && r.guild) moved_in = sat_minus(moved_in, sat_minus(*r.guild, *was.guild));
    moved_in = sat_add(moved_in, std::max<qint64>(0, sat_minus(r.trade_capital, was.trade_capital)));
    last_ = r;
    // Leaving before the exchange below lets counted_before_ survive unchanged readings.
    if (bag_change == 0 && moved_in == 0) return;

    const qint64 before = std::exchange(counted_before_, 0);
    // Bag 100 to 150 counts 50; if the storage then falls by 50 with the bag still, those 50 are
    // taken back and nothing stays to explain.
    if (moved_in > 0 && bag_change <= 0 && before > 0) {
        // The bag's half came first and was counted: it was this movement.
        const qint64 back = std::min(before, moved_in);
        gained_ -= back;
        moved_in -= back;
    }
    explained_ = moved_in > 0 ? sat_add(explained_, moved_in) : std::max<qint64>(0, sat_add(explained_, moved_in));
    if (bag_change > 0) {
        // With 30 explained, a rise of 100 earns 70.
        const qint64 earned = bag_change - std::min(bag_change, explained_);
        gained_ = sat_add(gained_, earned);
        counted_before_ = earned;
    }
    if (bag_change != 0) explained_ = 0;
}

void GoldGains::take_bag(qint64 bag) {
    GoldReading r = last_.value_or(GoldReading{});
    r.bag = bag;
    take(r);
}

void GoldGains::rebase(const GoldReading& base) {
    last_ = base;
    explained_ = 0;
    counted_before_ = 0;
}

void GoldGains::restart(const std::optional<GoldReading>& base) {
    last_ = base;
    gained_ = 0;
    explained_ = 0;
    counted_before_ = 0;
}

}  // namespace orvex
