#pragma once

// Gold earned: the one rule of every page that counts gold gained (the
// character page's session, the item log's run). Widget-free; any thread
// that owns the instance.
//
// Each reading is the bag's gold, the storage's and the guild storage's
// (none: not told yet) and the trade capital returned so far (what the
// caravan's deliveries paid back of their goods' cost). A rise of the bag
// counts as earned, a fall is no loss (spending on supplies is no loss),
// except:
//  - gold moved between the bag and a storage is neither: a storage's fall
//    explains as much of the bag's next rise, a storage's rise the bag's
//    fall. The two halves may come in either order: a rise counted in the
//    reading just before a storage's fall is taken back;
//  - a trade's buy and sell net out: the capital a delivery returns
//    explains as much of the bag's rise, so only the profit counts (a trip
//    sold below its cost counts nothing, and loses nothing).
// What a movement explains waits for the bag's next change and no longer;
// a storage first told (none before) only sets its baseline. Readings in
// which no figure changed (the many other stats records) change nothing.

#include <QtGlobal>
#include <optional>

namespace orvex {

struct CharacterStats;

struct GoldReading {
    qint64 bag = 0;
    std::optional<qint64> storage, guild;
    qint64 trade_capital = 0;
    bool operator==(const GoldReading&) const = default;
};

// The reading of a stats record.
GoldReading gold_reading(const CharacterStats& st);

class GoldGains {
public:
    // The first reading (after `forget`) only sets the baseline.
    void take(const GoldReading& r);
    // The bag's gold alone (an inventory update): the other figures as last read.
    void take_bag(qint64 bag);
    // A new count from `base` (the baseline); none: from the next reading.
    void restart(const std::optional<GoldReading>& base);
    // The count goes on from `base` as the new baseline: what it differs by
    // from the last reading is neither earned nor lost (a zone entry's
    // figures, the server's own statement).
    void rebase(const GoldReading& base);
    qint64 gained() const { return gained_; }
    const std::optional<GoldReading>& last() const { return last_; }

private:
    std::optional<GoldReading> last_;
    qint64 gained_ = 0;
    qint64 explained_ = 0;      // of the bag's next rise: moved in, not earned
    qint64 counted_before_ = 0;  // the rise the last changing reading counted
};

}  // namespace orvex
