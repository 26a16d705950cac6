#pragma once

// The bag, the worn equipment, storage, gold and the item-side bookkeeping
// (`ws.inventory`, `ws._pickup_cd`, ...). Written by the inventory and
// storage families and the item and gear requests; owner (interface) thread.

#include <QHash>
#include <QString>
#include <array>
#include <boost/json/object.hpp>
#include <cstdint>
#include <optional>
#include <string_view>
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
    // Storage and guild storage reports handled so far: a storage request
    // waiting for its answer sees the one that follows it.
    std::uint64_t _storage_reports = 0;
    // The top level of the last "alchemy.rates" data; absent until one came.
    std::optional<boost::json::object> alchemy_rates;
    // "inv.autostack" went out at this time of the automation clock and no
    // bag has been reported since (a zone entry forgets it): the bag's
    // slots may be moving, and a request that names a slot waits for the
    // pack's answer. A server that answers no pack within PACK_ANSWER_S
    // moved nothing (shorter than the alchemy page's wait for the bag after
    // a world entry, so its piece is still looked for).
    std::optional<double> pack_asked_at;
    static constexpr double PACK_ANSWER_S = 3.0;
    bool bag_pack_pending(double now) const { return pack_asked_at && now - *pack_asked_at < PACK_ANSWER_S; }

    // The bag as (slot, record) pairs in bag order: a list by position, a
    // record by its integer keys (other keys skipped); non-records skipped.
    // The pointers stay valid until `inventory` next changes.
    std::vector<std::pair<int, const boost::json::object*>> _iter_bag_items() const;

    // Mount and transport scrolls in the bag. An animal or mount word counts
    // only as a whole word of the id or name (no letter on either side); the
    // id prefixes "trade_pet", "cos_t_", "cos_c_" are plain fragments.
    static const std::array<std::string_view, 11> MOUNT_SCROLL_KEYWORDS;
    // The first scroll whose id or name contains `preferred` (lower-cased),
    // else the first scroll in bag order; none when the bag holds none.
    std::optional<int> find_mount_scroll_slot(const QString& preferred = {}) const;
};

}  // namespace orvex
