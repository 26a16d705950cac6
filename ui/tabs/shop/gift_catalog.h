#pragma once

// The "shop.info" catalogue message as the shop tab reads it: which of the
// tab's shops it is for, the walk over its tabs (or its flat item list)
// that the job and gift shop readers share, and the Jangan gift silk
// shop's catalogue with the player's gift silk balance. Widget-free.

#include <QString>
#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/world/entity_table.h"
#include "ui/tabs/shop/city_catalog.h"
#include "ui/tabs/shop/shop_entry.h"

namespace orvex::shop {

enum class ShopInfoFor { None, Job, Gift };

// The job shop when the shop id ("npcId", else "id", lower-cased) is
// "npc_job_shop" or holds "job_shop" (tested first); the gift shop when the
// id holds "gift" or the currency ("shop" record's, else the message's)
// does; otherwise none.
ShopInfoFor shop_info_target(const boost::json::object& payload);

// The largest price or count a catalogue item may carry; beyond it the
// figure is taken as damaged, and totals of it times a quantity stay far
// from the int64 edge.
inline constexpr std::int64_t MAX_CATALOG_AMOUNT = 1'000'000'000'000'000;

// An amount of a catalogue item: an empty value gives `dflt`; a negative
// value, one above MAX_CATALOG_AMOUNT, or one that does not convert (a
// non-finite or fractional text among them) gives nullopt (the item is
// skipped and counted).
std::optional<std::int64_t> catalog_amount(const boost::json::value* v, std::int64_t dflt);

// Calls `item` for every element of the catalogue's tabs ("shop" record
// when it is one, else the message) with the tab's key (its trimmed title
// lower-cased) and title ("name", else "label", else "Genel"). Without a
// non-empty "tabs" list the "items" list is walked instead, each item under
// its own "tab" / "category" title when `titles_per_item`, else all under
// "Genel". Keys go to `cats` in first appearance; a tab of the wrong kind
// counts in `skipped`.
void walk_catalog_items(const boost::json::object& payload, bool titles_per_item,
                        const std::function<void(const boost::json::value& item, const QString& key,
                                                 const QString& title)>& item,
                        std::vector<QString>& cats, int& skipped);

// The item id of a catalogue item ("itemId", else "id", trimmed; empty
// when it has none), and its name ("name", "label", else the definition's
// "name", else the id) and icon ("icon", else the definition's "icon",
// "iconM", "iconF"; empty when none), written into `e` with the id.
QString catalog_item_id(const boost::json::object& it);
void fill_item_names(ShopEntry& e, const QString& id, const boost::json::object& it, const boost::json::object& def);

struct GiftCatalog {
    // The message's own "giftSilk" when it converts.
    std::optional<std::int64_t> balance;
    std::vector<ShopEntry> entries;
    std::vector<QString> cats;  // category keys, first appearance
    // Tabs and items of the wrong kind, prices and pack sizes that do not
    // convert: each skips itself. Items without an id are left out uncounted.
    int skipped = 0;
};

// A present price key wins even when empty ("price", "giftSilk",
// "coinPrice", "cost"; empty gives 0); pack "pack", "qty", "bundle" (empty
// gives 1). An item without a definition of its own takes the one of its
// "giftOf" item.
GiftCatalog read_gift_catalog(const boost::json::object& payload, const ItemLookup& items);

// The first object (in the table's order) that is the shop NPC: its code
// name or model key holds `npc_id`, or (only for objects that are not
// players) its name holds `word` and one of `alt_a`, `alt_b` or its type
// is "npc". All lower case.
std::optional<Entity> find_jangan_shop_npc(const EntityTable& entities, const char* npc_id, const char* word,
                                           const char* alt_a, const char* alt_b);

}  // namespace orvex::shop
