#pragma once

// The bag, the worn equipment, storage, gold and the item-side bookkeeping
// (`ws.inventory`, `ws._pickup_cd`, ...). Written by the inventory and
// storage families and the item and gear requests; owner (interface) thread.

#include <QHash>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace orvex {

struct InventoryState {
    boost::json::object inventory = {{"bag", boost::json::object()},
                                     {"equip", boost::json::object()},
                                     {"storage", boost::json::object()},
                                     {"gold", 0}};
    bool _inv_full_synced = true;
    QHash<qint64, double> _pickup_cd;  // drop id -> time of the last pick-up request
    std::optional<boost::json::object> _last_equipped_shield_info;
    std::optional<std::pair<QString, double>> _last_equip_error;  // (code, time)
    double _silk_units = 0.0;
    double _silk_locked_units = 0.0;
    // The top level of the last "alchemy.rates" data; absent until one came.
    std::optional<boost::json::object> alchemy_rates;

    // The bag as (slot, record) pairs in bag order: a list by position, a
    // record by its integer keys (other keys skipped); non-records skipped.
    // The pointers stay valid until `inventory` next changes.
    std::vector<std::pair<int, const boost::json::object*>> _iter_bag_items() const;
};

}  // namespace orvex
