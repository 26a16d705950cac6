#pragma once

// Arena Coins in the bag and the bank: any item whose id holds
// "arena_coin" (trimmed, lower-cased), counted over one container (a map
// with a "slots" list, another map's values, or a list). A count that is
// absent, 0 or unreadable counts as 1, a negative one as 0. Widget-free.

#include <cstdint>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "ui/tabs/inventory/item_record_map.h"

namespace orvex::charpage {

std::int64_t sum_arena_coins_in(const boost::json::value* container);
std::int64_t sum_arena_coins_in(const ItemRecordMap& records);

struct ArenaCoins {
    std::int64_t total = 0;
    std::int64_t bag = 0;
    std::int64_t bank = 0;
    bool operator==(const ArenaCoins&) const = default;
};

// The two containers of one count: the inventory page's records when it
// has them, else the client's inventory ("bag", "inventory", "items" for
// the bag; "storage", "bank" for the bank; the first non-empty).
struct ArenaCoinSources {
    // The inventory page's bag and storage; null: no inventory page.
    const ItemRecordMap* page_bag = nullptr;
    const ItemRecordMap* page_bank = nullptr;
    const boost::json::object* client_inventory = nullptr;
};
ArenaCoins count_arena_coins(const ArenaCoinSources& s);

}  // namespace orvex::charpage
