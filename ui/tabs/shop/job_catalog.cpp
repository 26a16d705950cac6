#include "ui/tabs/shop/job_catalog.h"

#include <algorithm>

#include "core/json/json_read.h"
#include "ui/tabs/shop/item_desc.h"

namespace orvex::shop {

namespace bj = boost::json;

namespace {

QString text(const bj::value* v) { return QString::fromStdString(json::text_of(v)); }

struct Skip {};

// An amount: empty gives `dflt`; a negative or unconvertible one skips.
std::int64_t amount(const bj::value* v, std::int64_t dflt) {
    if (json::is_empty(v)) return dflt;
    const std::optional<std::int64_t> n = json::try_int(v);
    if (!n || *n < 0) throw Skip{};
    return *n;
}

bool arena_currency(const QString& c) {
    return c == QLatin1String("arena") || c == QLatin1String("arena_coin") || c == QLatin1String("coin") ||
           c == QLatin1String("coins");
}

}  // namespace

JobCatalog read_job_catalog(const bj::object& payload, const ItemLookup& items) {
    JobCatalog out;
    const bj::object* shop_obj = json::as_object(json::get(payload, "shop"));
    const bj::object& shop = shop_obj ? *shop_obj : payload;
    bj::array synthetic;
    const bj::array* tabs = json::as_array(json::get(shop, "tabs"));
    if (!tabs || tabs->empty()) {
        const bj::value* its = json::first_non_empty(shop, {"items"});
        if (!its) its = json::first_non_empty(payload, {"items"});
        synthetic.push_back(bj::object{{"name", "Genel"}, {"items", its ? *its : bj::value(bj::array())}});
        tabs = &synthetic;
    }
    for (const bj::value& tv : *tabs) {
        if (!tv.is_object()) {
            ++out.skipped;
            continue;
        }
        const bj::object& tab = tv.get_object();
        const bj::value* nv = json::first_non_empty(tab, {"name", "label"});
        const QString tab_name = nv ? text(nv).trimmed() : QStringLiteral("Genel");
        const QString key = tab_name.toLower();
        if (std::find(out.cats.begin(), out.cats.end(), key) == out.cats.end()) out.cats.push_back(key);
        const bj::array* its = json::as_array(json::get(tab, "items"));
        if (!its) continue;
        for (const bj::value& iv : *its) {
            try {
                if (!iv.is_object()) throw Skip{};
                const bj::object& it = iv.get_object();
                const bj::value* kv = json::first_non_empty(it, {"itemId", "id"});
                const QString id = kv ? text(kv).trimmed() : QString();
                if (id.isEmpty()) continue;
                const bj::object def = items ? items(id).value_or(bj::object()) : bj::object();
                ShopEntry e;
                e.kind = QStringLiteral("job");
                e.id = id;
                const bj::value* name = json::first_non_empty(it, {"name", "label"});
                if (!name) name = json::first_non_empty(def, {"name"});
                e.name = name ? text(name) : id;
                const bj::value* icon = json::first_non_empty(it, {"icon"});
                if (!icon) icon = json::first_non_empty(def, {"icon", "iconM", "iconF"});
                e.icon_name = icon ? text(icon) : QString();
                const bool arena = arena_currency(text(json::get(it, "currency")).trimmed().toLower());
                const bj::value* gold = nullptr;
                if (const bj::value* pg = json::get(it, "priceGold"); pg && !pg->is_null())
                    gold = pg;
                else if (!arena)
                    gold = json::first_present(it, {"price", "gold", "cost"});
                e.price = amount(gold, 0);
                const bj::value* coins =
                    json::first_not_null(it, {"priceArena", "arenaCoin", "arenaCoins", "coins", "coin", "coinPrice"});
                if (!coins && arena) coins = json::get(it, "price");
                e.coins = amount(coins, 0);
                e.pack_qty = amount(json::first_present(it, {"pack", "qty"}), 1);
                const std::optional<QString> desc = build_item_desc(id, def, e.pack_qty);
                if (!desc) throw Skip{};
                e.desc = *desc;
                e.cat_key = key;
                e.cat_label = tab_name;
                e.border = e.coins > 0 ? QStringLiteral("#9333EA") : QStringLiteral("#CA8A04");
                out.entries.push_back(std::move(e));
            } catch (const Skip&) {
                ++out.skipped;
            }
        }
    }
    return out;
}

std::optional<Entity> find_job_shop_npc(const EntityTable& entities) {
    for (const auto& [id, e] : entities) {
        const QString type = e.entity_type.toLower();
        if (type == QLatin1String("player")) continue;
        const QString name = e.name.toLower();
        const QString code = e.code_name_text().toLower();
        if (code.contains(QLatin1String("npc_job_shop"))) return e;
        if (name.contains(QLatin1String("job")) &&
            (name.contains(QLatin1String("shop")) || name.contains(QLatin1String("gold")) || type == QLatin1String("npc")))
            return e;
    }
    return std::nullopt;
}

}  // namespace orvex::shop
