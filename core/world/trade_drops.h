#pragma once

// The trade goods lying on the ground that the server announced
// (`stats.trade_drops`, keyed by drop id, in the order first stored). The
// server may announce drops without ever taking them back, so the table
// bounds itself: every store first drops the entries that have expired,
// and beyond MAX_DROPS entries the one stored longest ago goes.

#include <QString>
#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <cstddef>

#include "core/world/ordered_map.h"

namespace orvex {

// Trade goods lying on the ground, an entry of `trade_drops` (keyed by `id`).
struct TradeDrop {
    QString id;
    double x = 0.0;
    double z = 0.0;
    boost::json::value goods = boost::json::array();  // the goods as sent; [] when none
    double expiresAt = 0.0;                           // ms since the epoch (server clock); 0 = none
    double ts = 0.0;                                  // automation-clock seconds when stored

    bool operator==(const TradeDrop&) const = default;
};

class TradeDrops {
public:
    static constexpr std::size_t MAX_DROPS = 500;
    using const_iterator = OrderedMap<QString, TradeDrop>::const_iterator;

    // Only an expiry given in milliseconds since the epoch is compared with
    // the clock (`now_s`, seconds); 0 and smaller values never expire.
    static bool is_expired(double expires_at, double now_s);

    // Stores `drop` under its id (in place when the id is kept), after
    // dropping every expired entry; then keeps the newest MAX_DROPS by "ts".
    void put(TradeDrop drop, double now_s);
    bool erase(const QString& id) { return drops_.erase(id); }
    void clear() { drops_.clear(); }

    const TradeDrop* find(const QString& id) const { return drops_.find(id); }
    bool contains(const QString& id) const { return drops_.contains(id); }
    std::size_t size() const { return drops_.size(); }
    bool empty() const { return drops_.empty(); }
    const_iterator begin() const { return drops_.begin(); }
    const_iterator end() const { return drops_.end(); }

    bool operator==(const TradeDrops&) const = default;

private:
    OrderedMap<QString, TradeDrop> drops_;
};

}  // namespace orvex
