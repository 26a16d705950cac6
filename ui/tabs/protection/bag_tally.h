#pragma once

// The protection tab's bag counts kept up to date a stack at a time,
// without widgets. An inventory event carries the whole bag, but mostly one
// stack of it changed: the tally holds each stack as it last read it (its
// slot, its record and what it added to the counts) at its place in the
// bag, and reads again only the stacks whose slot or record differ, so a
// change to one stack costs one stack's scan. The counts always equal those
// of a full scan of the bag: the consumable sums by the client's one scan
// (`scan_stack`: its classification cache and quantity rule), the scroll
// totals by cleaned id and the resurrection scrolls.

#include <QHash>
#include <QSet>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <vector>

#include "ui/tabs/inventory/item_record_map.h"
#include "ui/tabs/protection/consumable_counts.h"
#include "ui/tabs/protection/scroll_catalog.h"

namespace orvex {

class VavUvoWsClient;

namespace protection {

// What one stack adds to the counts.
struct StackShare {
    ConsumableSums sums;
    ScrollStack scroll;
    std::int64_t res_scrolls = 0;
    bool bad_count = false;  // a count that is no whole number (counted 0)
};

// The share of the stack at `slot` (-1: the scan has no slot for it) by
// the scan of `scanner`.
StackShare stack_share(const VavUvoWsClient& scanner, int slot, const boost::json::object& rec);

class BagTally {
public:
    struct Changes {
        bool any = false;        // some stack was read again, added or dropped
        bool sums = false;       // the consumable sums changed
        bool res_scrolls = false;
        QSet<QString> scrolls;   // cleaned ids whose total changed
        int read = 0;            // stacks read again
        int bad_counts = 0;      // of those, stacks whose count is no whole number
    };

    // Makes the tally stand for `bag` (a map keyed by slot or a list; null
    // or any other value: an empty bag). Everything is read again when the
    // bag's shape or the item definitions changed.
    Changes take(const boost::json::value* bag, const VavUvoWsClient& scanner);
    // The same for the inventory page's records (each stack at its slot).
    Changes take(const ItemRecordMap& bag, const VavUvoWsClient& scanner);
    void clear();

    const ConsumableSums& sums() const { return sums_; }
    std::int64_t scroll_total(const QString& cleaned_id) const { return scrolls_.value(cleaned_id); }
    const QHash<QString, std::int64_t>& scroll_totals() const { return scrolls_; }
    std::int64_t res_scrolls() const { return res_scrolls_; }
    std::size_t stacks() const { return held_.size(); }

private:
    struct Held {
        int slot = -1;
        boost::json::object record;
        StackShare share;
    };
    void add(const StackShare& s, int sign, Changes& ch);
    void put(std::size_t at, int slot, const boost::json::object& rec, const VavUvoWsClient& scanner, Changes& ch);

    enum class Shape { none, map, list, records };
    void restart_unless(Shape shape, Changes& ch);
    void drop_from(std::size_t at, Changes& ch);
    Shape shape_ = Shape::none;
    unsigned generation_ = ~0u;
    std::vector<Held> held_;
    ConsumableSums sums_;
    QHash<QString, std::int64_t> scrolls_;
    std::int64_t res_scrolls_ = 0;
};

}  // namespace protection
}  // namespace orvex
