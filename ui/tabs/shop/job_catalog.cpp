/*
 * Reads the job shop's message into entries that can carry a gold price, an arena coin price or
 * both. It supplies the per-item callback to the catalogue walker shared with the gift shop, which
 * feeds it tab keys and titles. The item's currency decides whether a plain "price" means gold or
 * coins.
 */
#include "ui/tabs/shop/job_catalog.h"

#include "core/json/json_read.h"
#include "ui/tabs/shop/gift_catalog.h"
#include "ui/tabs/shop/item_desc.h"

namespace orvex::shop {

namespace bj = boost::json;

namespace {

QString text(const bj::value* v) { return QString::fromStdString(json::text_of(v)); }

// Whole-word match, not a search: the caller trims and lower-cases first, so " Coin " counts but
// "gold coin" does not.
bool arena_currency(const QString& c) {
    return c == QLatin1String("arena") || c == QLatin1String("arena_coin") || c == QLatin1String("coin") ||
           c == QLatin1String("coins");
}

}  // namespace

JobCatalog read_job_catalog(const bj::object& payload, const ItemLookup& items) {
    JobCatalog out;
    auto parse = [&](const bj::value& iv, const QString& key, const QString& title) {
        const bj::object* it = iv.if_object();
        if (!it) {
            ++out.skipped;
            return;
        }
        const QString id = catalog_item_id(*it);
        if (id.isEmpty()) return;
        const bj::object def = items ? items(id).value_or(bj::object()) : bj::object();
        ShopEntry e;
        e.kind = QStringLiteral("job");
        fill_item_names(e, id, *it, def);
        // Item {"currency": "coin", "price": 40} ends with gold 0 and 40 coins; {"currency":
        // "gold", "price": 500} ends with gold 500 and 0 coins.
        const bool arena = arena_currency(text(json::get(*it, "currency")).trimmed().toLower());
        const bj::value* gold = nullptr;
        // "priceGold" is explicit and so counts for arena items too; a null one is treated as
        // absent. For an arena item without it `gold` stays null and is read as 0, leaving "price"
        // to the coins.
        if (const bj::value* pg = json::get(*it, "priceGold"); pg && !pg->is_null())
            gold = pg;
        else if (!arena)
            gold = json::first_present(*it, {"price", "gold", "cost"});
        const bj::value* coins =
            json::first_not_null(*it, {"priceArena", "arenaCoin", "arenaCoins", "coins", "coin", "coinPrice"});
        if (!coins && arena) coins = json::get(*it, "price");
        const std::optional<std::int64_t> price = catalog_amount(gold, 0);
        const std::optional<std::int64_t> coin_price = catalog_amount(coins, 0);
        const std::optional<std::int64_t> pack = catalog_amount(json::first_present(*it, {"pack", "qty"}), 1);
        // The description needs the pack size, so it is built after that has converted; the test
        // also guards the dereference.
        const std::optional<SourceText> desc = pack ? build_item_desc(id, def, *pack) : std::nullopt;
        if (!price || !coin_price || !pack || !desc) {
            ++out.skipped;
            return;
        }
        e.price = *price;
        e.coins = *coin_price;
        e.pack_qty = *pack;
        e.desc = *desc;
        e.cat_key = key;
        e.cat_label = title;
        // Coins set the colour: an item with both prices gets the coin border.
        e.border = e.coins > 0 ? QStringLiteral("#9333EA") : QStringLiteral("#CA8A04");
        out.entries.push_back(std::move(e));
    };
    // With `false`, a flat item list goes under the single category "genel", whatever "tab" or
    // "category" its items name.
    walk_catalog_items(payload, false, parse, out.cats, out.skipped);
    return out;
}

std::optional<Entity> find_job_shop_npc(const EntityTable& entities) {
    return find_jangan_shop_npc(entities, "npc_job_shop", "job", "shop", "gold");
}

}  // namespace orvex::shop
