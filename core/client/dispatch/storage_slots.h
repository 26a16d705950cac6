#pragma once

// The slot-list rule shared by the storage and guild storage messages.

#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace orvex::dispatch {

// A storage map ("<slot>" -> item record) from a list of slot entries: an
// entry is a record, either {"slot", "stack": item} or the item itself with
// an optional "slot"; without "slot" the entry's position is its slot.
// Entries that are not records, empty items and items without a truthy
// "itemId" or "id" are skipped; a later entry replaces an earlier one of the
// same slot. A "slot" that is not a whole number throws ConversionError,
// unless `skip_bad` is given: then that entry is left out and `skip_bad`
// hears of its slot value.
boost::json::object storage_from_slot_list(
    const boost::json::array& entries,
    const std::function<void(const boost::json::value& slot)>& skip_bad = {});

// Puts a rebuilt storage map under `storage_key` of `inventory`, stores a
// stated capacity above 0 under `capacity_key`, and returns the capacity to
// show: the stated one when it is not 0, else the stored one, else
// `fallback`. A stored capacity that is not a whole number throws.
std::int64_t put_storage(boost::json::object& inventory, std::string_view storage_key, boost::json::object storage,
                         std::string_view capacity_key, std::optional<std::int64_t> stated, std::int64_t fallback);

}  // namespace orvex::dispatch
