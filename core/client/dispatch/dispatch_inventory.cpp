// The inventory update: "inv.update".
//
// The record form merges the bag, equipment and storage slots it names into
// `inventory` (a list bag replaces the kept bag); the list form is the
// whole bag. Both choose the potion slots again and hand the whole record
// to `on_inventory_update`.

#include "core/client/dispatch/dispatch_support.h"
#include "core/client/item_records.h"

namespace orvex {

namespace bj = boost::json;

namespace {

constexpr std::int64_t kDefaultBagCapacity = 96;

// Copies every slot of `changes` into the map under `key` of `inv` (a kept
// value that is not a map is replaced by an empty one first). Slots are
// updated in place: most of a changed record is what was kept.
void merge_slots(bj::object& inv, std::string_view key, const bj::object& changes) {
    bj::value& kept = inv[key];
    if (!kept.is_object()) kept = bj::object();
    bj::object& slots = kept.get_object();
    for (const auto& kv : changes) json::assign(slots[kv.key()], kv.value());
}

}  // namespace

void VavUvoWsClient::dispatch_inventory(std::string_view /*t*/, const Json& d) {
    if (d.is_array()) {
        const bj::array& list = d.get_array();
        json::assign(inventory["bag"], d);
        if (!list.empty()) inventory["bag_capacity"] = std::int64_t(list.size());
        _auto_detect_pot_slots(inventory["bag"]);
        log(QStringLiteral("[+] Envanter Güncellendi (") + QString::number(items::count_occupied(d)) +
            QLatin1Char('/') + QString::number(list.size()) + QStringLiteral(" çanta bölmesi dolu)."));
        if (on_inventory_update) on_inventory_update(inventory);
        return;
    }
    const bj::object* data = dispatch::as_obj(d);
    if (!data) return;

    // Currencies.
    if (const Json* gold = json::get(*data, "gold"); gold && !gold->is_null()) {
        dispatch::store_int(*this, stats.gold, gold, "inv.update.gold");
        dispatch::fire_stats(*this);
    }
    if (const Json* silk = json::get(*data, "silk")) {
        dispatch::store_int(*this, stats.silk, silk, "inv.update.silk");
        dispatch::fire_stats(*this);
    }
    if (const Json* gift = json::first_present(*data, {"giftSilk", "gift_silk", "diamond"})) {
        dispatch::store_int(*this, stats.gift_silk, gift, "inv.update.gift_silk");
        dispatch::fire_stats(*this);
    }

    // Bag: a map names the changed slots, a list is the whole bag.
    const Json* bag = json::get(*data, "bag");
    if (!bag) bag = json::get(*data, "items");
    if (bag) {
        _inv_full_synced = true;
        if (bag->is_object()) {
            merge_slots(inventory, "bag", bag->get_object());
            // Kept under its key like any slot, but it never sets a capacity.
            if (const auto key = items::implausible_slot_key(bag->get_object())) {
                const bj::value shown(*key);
                report_fault(QStringLiteral("inv.update.bag_slot"),
                             QStringLiteral("Okunamayan sunucu değeri (inv.update.bag_slot): ") + log_value(&shown));
            }
        } else if (bag->is_array())
            json::assign(inventory["bag"], *bag);
    }

    // Bag capacity: a stated one above 0, else a list's length; a map bag
    // without one gets at least 96 slots and never lowers a stored capacity.
    const Json* stated = json::first_non_empty(*data, {"capacity", "bagCapacity", "bagSlots"});
    if (!stated) stated = json::get(*data, "maxSlots");
    const Json* kept_bag = json::get(inventory, "bag");
    std::optional<std::int64_t> explicit_cap;
    if (stated && !stated->is_null()) explicit_cap = json::to_int(*stated);
    if (explicit_cap && *explicit_cap > 0) {
        inventory["bag_capacity"] = *explicit_cap;
    } else if (const bj::array* list = json::as_array(kept_bag); list && !list->empty()) {
        inventory["bag_capacity"] = std::int64_t(list->size());
    } else if (const bj::object* map = json::as_object(kept_bag)) {
        const Json* cap = json::get(inventory, "bag_capacity");
        if (!cap || json::try_int(cap).value_or(0) == 0) inventory["bag_capacity"] = items::capacity_from_slots(*map);
    }

    // Equipment, with the devil's spirit slot.
    if (const bj::object* equip = json::as_object(json::get(*data, "equip"))) {
        merge_slots(inventory, "equip", *equip);
        if (const Json* devil = json::get(*equip, "avatarDevil")) {
            const bj::object* rec = json::as_object(devil);
            const Json* id = rec ? json::first_non_empty(*rec, {"itemId", "id"}) : nullptr;
            stats.devil_worn = id != nullptr;
            stats.devil_item_id = id ? qtext_of(id) : QString();
        }
    }
    if (const Json* gold = json::get(*data, "gold")) inventory["gold"] = *gold;
    if (const bj::object* storage = json::as_object(json::get(*data, "storage"))) merge_slots(inventory, "storage", *storage);

    _auto_detect_pot_slots(inventory["bag"]);

    static const Json empty_bag = bj::object();
    const Json* shown_bag = json::get(inventory, "bag");
    if (!shown_bag) shown_bag = &empty_bag;
    std::int64_t capacity = kDefaultBagCapacity;
    if (const Json* cap = json::get(inventory, "bag_capacity"))
        capacity = json::to_int(*cap);
    else if (const bj::array* list = json::as_array(shown_bag); list && !list->empty())
        capacity = std::int64_t(list->size());
    static const Json no_equip = nullptr;
    const Json* equip = json::get(inventory, "equip");
    log(QStringLiteral("[+] Envanter Güncellendi (") + QString::number(items::count_occupied(*shown_bag)) +
        QLatin1Char('/') + QString::number(capacity) + QStringLiteral(" çanta bölmesi dolu, ") +
        QString::number(items::count_worn(equip ? *equip : no_equip)) + QStringLiteral(" giyili ekipman)."));
    if (on_inventory_update) on_inventory_update(inventory);
}

}  // namespace orvex
