/*
 * Decides which shop a "shop.info" message belongs to, and turns its item list into entries. The
 * walker settles where the items lie and under which category, then hands each raw element to a
 * callback. The callback checks the element, resolves its definition and appends an entry. Walker
 * and callback write into the same result object, so category order and the skip count build up
 * across both. The amount, id and name helpers and the NPC search take their keys or words from
 * the caller, which lets the job shop reader use them too.
 */
#include "ui/tabs/shop/gift_catalog.h"

#include <algorithm>

#include "core/json/json_read.h"
#include "ui/tabs/shop/item_desc.h"

namespace orvex::shop {

namespace bj = boost::json;

namespace {

QString text(const bj::value* v) { return QString::fromStdString(json::text_of(v)); }

// The trimmed text of the first non-empty key, or `dflt`.
QString title_of(const bj::object& o, std::initializer_list<std::string_view> keys, const QString& dflt) {
    const bj::value* v = json::first_non_empty(o, keys);
    return v ? text(v).trimmed() : dflt;
}

// The static lives for the whole program, so callers may hold the returned reference.
const QString& general() {
    static const QString g = QStringLiteral("Genel");
    return g;
}

void add_cat(std::vector<QString>& cats, const QString& key) {
    if (std::find(cats.begin(), cats.end(), key) == cats.end()) cats.push_back(key);
}

}  // namespace

// A "currency" inside the "shop" record hides the message's own unless it is empty. For example,
// "Gift_Silk" is lower-cased to "gift_silk", holds "gift" and selects the gift shop even when the
// id says nothing.
ShopInfoFor shop_info_target(const bj::object& payload) {
    const QString npc = text(json::first_non_empty(payload, {"npcId", "id"})).toLower();
    if (npc == QLatin1String("npc_job_shop") || npc.contains(QLatin1String("job_shop"))) return ShopInfoFor::Job;
    const bj::object* shop_obj = json::as_object(json::get(payload, "shop"));
    const bj::object& shop = shop_obj ? *shop_obj : payload;
    const bj::value* cur = json::get(shop, "currency");
    if (json::is_empty(cur)) cur = json::get(payload, "currency");
    const QString currency = text(cur).toLower();
    if (npc.contains(QLatin1String("gift")) || currency.contains(QLatin1String("gift"))) return ShopInfoFor::Gift;
    return ShopInfoFor::None;
}

// Both ends of the range are accepted: 0 and MAX_CATALOG_AMOUNT pass, -1 does not. At the cap, a
// total still fits in int64 for quantities up to 9223.
std::optional<std::int64_t> catalog_amount(const bj::value* v, std::int64_t dflt) {
    if (json::is_empty(v)) return dflt;
    const std::optional<std::int64_t> n = json::try_int(v);
    if (!n || *n < 0 || *n > MAX_CATALOG_AMOUNT) return std::nullopt;
    return n;
}

// Elements are passed on unchecked, so the callback must test for a non-object itself and count
// it. The walker adds to `skipped` for bad tabs alone, and those never reach the callback, so
// nothing is counted twice.
void walk_catalog_items(const bj::object& payload, bool titles_per_item,
                        const std::function<void(const bj::value&, const QString&, const QString&)>& item,
                        std::vector<QString>& cats, int& skipped) {
    const bj::object* shop_obj = json::as_object(json::get(payload, "shop"));
    const bj::object& shop = shop_obj ? *shop_obj : payload;
    if (const bj::array* tabs = json::as_array(json::get(shop, "tabs")); tabs && !tabs->empty()) {
        for (const bj::value& tv : *tabs) {
            const bj::object* tab = tv.if_object();
            if (!tab) {
                ++skipped;
                continue;
            }
            const QString title = title_of(*tab, {"name", "label"}, general());
            const QString key = title.toLower();
            // The key is registered before the items are looked at, so a tab with no usable item
            // still gets its category.
            add_cat(cats, key);
            if (const bj::array* its = json::as_array(json::get(*tab, "items")))
                for (const bj::value& iv : *its) item(iv, key, title);
        }
        // A non-empty "tabs" list settles the matter: "items" is not consulted afterwards, even if
        // every tab was skipped.
        return;
    }
    const bj::value* its = json::first_non_empty(shop, {"items"});
    if (!its) its = json::first_non_empty(payload, {"items"});
    // The message's "items" is a fallback for an empty one in the shop record. A non-empty value
    // that is no array is not replaced by it and ends the walk here.
    const bj::array* list = json::as_array(its);
    if (!list) {
        if (!titles_per_item) add_cat(cats, general().toLower());
        return;
    }
    // Registered ahead of the loop so that an empty list still yields the one category "genel".
    if (!titles_per_item) add_cat(cats, general().toLower());
    for (const bj::value& iv : *list) {
        // A non-object element has no title to read, so it goes out under "Genel" and is left for
        // the callback to reject.
        const bj::object* o = iv.if_object();
        const QString title = titles_per_item && o ? title_of(*o, {"tab", "category"}, general()) : general();
        const QString key = title.toLower();
        add_cat(cats, key);
        item(iv, key, title);
    }
}

QString catalog_item_id(const bj::object& it) { return text(json::first_non_empty(it, {"itemId", "id"})).trimmed(); }

// The catalogue's own wording beats the definition's. `def` may be an empty object, in which case
// the name falls back to the id and the icon to an empty string.
void fill_item_names(ShopEntry& e, const QString& id, const bj::object& it, const bj::object& def) {
    e.id = id;
    const bj::value* name = json::first_non_empty(it, {"name", "label"});
    if (!name) name = json::first_non_empty(def, {"name"});
    e.name = name ? text(name) : id;
    const bj::value* icon = json::first_non_empty(it, {"icon"});
    if (!icon) icon = json::first_non_empty(def, {"icon", "iconM", "iconF"});
    e.icon_name = icon ? text(icon) : QString();
}

// The category is registered before the callback runs, so `cats` can hold a key whose items were
// all rejected.
GiftCatalog read_gift_catalog(const bj::object& payload, const ItemLookup& items) {
    GiftCatalog out;
    // An absent or null balance stays nullopt, which keeps it distinct from a balance of 0.
    if (const bj::value* g = json::get(payload, "giftSilk"); g && !g->is_null()) out.balance = json::try_int(g);
    auto parse = [&](const bj::value& iv, const QString& key, const QString& title) {
        const bj::object* it = iv.if_object();
        if (!it) {
            ++out.skipped;
            return;
        }
        const QString id = catalog_item_id(*it);
        if (id.isEmpty()) return;
        const QString gift_of = text(json::first_non_empty(*it, {"giftOf"})).trimmed();
        std::optional<bj::object> def = items ? items(id) : std::nullopt;
        // The lookup under "giftOf" runs after the item's own id has failed. The entry keeps its
        // own id; just the definition is borrowed.
        if (!def && !gift_of.isEmpty() && items) def = items(gift_of);
        const bj::object meta = def.value_or(bj::object());
        ShopEntry e;
        e.kind = QStringLiteral("gift");
        fill_item_names(e, id, *it, meta);
        // Last resort for the icon, after the item and its definition: the "giftOf" id itself,
        // which may also be empty.
        if (e.icon_name.isEmpty()) e.icon_name = gift_of;
        // The first key present decides, so an empty "price" beside "cost" 50 gives 0, not 50.
        const std::optional<std::int64_t> price =
            catalog_amount(json::first_present(*it, {"price", "giftSilk", "coinPrice", "cost"}), 0);
        const std::optional<std::int64_t> pack =
            catalog_amount(json::first_present(*it, {"pack", "qty", "bundle"}), 1);
        if (!price || !pack) {
            ++out.skipped;
            return;
        }
        e.price = *price;
        e.pack_qty = *pack;
        const std::optional<SourceText> desc = build_item_desc(id, meta, e.pack_qty);
        if (!desc) {
            ++out.skipped;
            return;
        }
        e.desc = *desc;
        e.cat_key = key;
        e.cat_label = title;
        e.border = QStringLiteral("#0284C7");
        out.entries.push_back(std::move(e));
    };
    walk_catalog_items(payload, true, parse, out.cats, out.skipped);
    return out;
}

// `npc_id` and the words are compared with lower-cased text, so upper-case letters in them could
// not match. With "job", "shop" and "gold", the name "Job Gold Trader" matches for any non-player,
// while "Job Master" needs the type "npc".
std::optional<Entity> find_jangan_shop_npc(const EntityTable& entities, const char* npc_id, const char* word,
                                           const char* alt_a, const char* alt_b) {
    const QLatin1String code_key(npc_id);
    for (const auto& [id, e] : entities) {
        // The model key stands in when the object has no code name.
        const QString code = e.code_name_text().isEmpty() ? e.model_key : e.code_name_text();
        if (code.toLower().contains(code_key)) return e;
        const QString type = e.entity_type.toLower();
        if (type == QLatin1String("player")) continue;
        const QString name = e.name.toLower();
        if (name.contains(QLatin1String(word)) && (name.contains(QLatin1String(alt_a)) ||
                                                   name.contains(QLatin1String(alt_b)) || type == QLatin1String("npc")))
            return e;
    }
    return std::nullopt;
}

}  // namespace orvex::shop
