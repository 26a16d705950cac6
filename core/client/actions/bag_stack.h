#pragma once

// One stack of a bag value by the rules of the client's consumable scan
// (`VavUvoWsClient::scan_bag_value`), for callers that keep a bag's counts
// up to date a stack at a time: the slot the scan reads for it, and its
// quantity and class through the client's classification cache. The scan
// itself is built on these, so both read a stack alike. Owner thread.

#include <boost/json/object.hpp>
#include <cstdint>
#include <string_view>

#include "core/client/actions/potion_class_cache.h"

namespace orvex {

class VavUvoWsClient;

struct ScannedStack {
    const PotionClass* cls = nullptr;  // null: no slot, no quantity above 0, or none of the kinds
    std::int64_t qty = 0;
    bool bad_count = false;  // its count is present and no whole number (counted 0)
};

// The class is good until the client's next look-up.
ScannedStack scan_stack(const VavUvoWsClient& ws, int slot, const boost::json::object& rec);

// The slot of a map bag's entry (its key when that is digits, else the
// record's "slot" / "bagSlot") and of a list bag's element (the record's,
// else its position); -1: none.
int bag_key_slot(std::string_view key, const boost::json::object& rec);
int bag_element_slot(const boost::json::object& rec, int index);

}  // namespace orvex
