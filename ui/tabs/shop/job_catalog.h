#pragma once

// The Jangan job shop's catalogue as the server's "shop.info" answer for
// "npc_job_shop" gives it: one entry per item with a gold price, an arena
// coin price or both, grouped by the shop's tabs; and the look-up of the
// job shop NPC among the objects around the character. Widget-free.

#include <QString>
#include <boost/json.hpp>
#include <optional>
#include <vector>

#include "core/world/entity.h"
#include "core/world/entity_table.h"
#include "ui/tabs/shop/city_catalog.h"
#include "ui/tabs/shop/shop_entry.h"

namespace orvex::shop {

struct JobCatalog {
    std::vector<ShopEntry> entries;
    std::vector<QString> cats;  // tab keys, first appearance
    // Tabs and items of the wrong kind, prices and pack sizes that do not
    // convert: each skips itself.
    int skipped = 0;
};

// A present price key wins even at 0 or null: "priceGold", else (no arena
// currency) the first present of "price", "gold", "cost"; coins: the first
// of "priceArena", "arenaCoin", "arenaCoins", "coins", "coin", "coinPrice"
// present and not null, else "price" for an arena currency.
JobCatalog read_job_catalog(const boost::json::object& payload, const ItemLookup& items);

// The first object that is the job shop NPC: an id holding "npc_job_shop",
// or a name holding "job" with "shop", "gold" or the type "npc". Another
// player is never it.
std::optional<Entity> find_job_shop_npc(const EntityTable& entities);

}  // namespace orvex::shop
