// The inventory update: "inv.update".
//
// The record form merges the bag, equipment and storage slots it names into
// `inventory` (a list bag replaces the kept bag; changed slots given as a
// record on a kept list are merged into that list's positions); the list
// form is the whole bag. Both choose the potion slots again and hand the
// whole record to `on_inventory_update`.
//
// The zone entry's flat "items" list describes the bag as it was then: once
// an update renews the bag, the kept bag is the whole truth and that list is
// emptied, so that an item sold or moved since cannot come back through it.
// Worn gear is read from "equip" alone, so an equipment-only update keeps it.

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

// A kept list bag as a record keyed by position (the entries a bag walk
// reads: records only), ready for changed slots to merge into. The list's
// length stays the capacity when none is stored, as it was for the list.
void bag_list_to_slots(bj::object& inv) {
    const bj::array* kept_list = json::as_array(inv.if_contains("bag"));
    if (!kept_list) return;
    const bj::value* cap = inv.if_contains("bag_capacity");
    if (!kept_list->empty() && (!cap || json::try_int(cap).value_or(0) == 0))
        inv["bag_capacity"] = std::int64_t(kept_list->size());  // may move the members: look the bag up again
    bj::value& kept = inv["bag"];
    const bj::array& list = kept.get_array();
    bj::object slots;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].is_object()) slots[std::to_string(i)] = list[i];
    kept = std::move(slots);
}

void forget_zone_items(bj::object& inv) {
    if (bj::value* items = inv.if_contains("items")) *items = bj::array();
}

}  // namespace

void VavUvoWsClient::dispatch_inventory(std::string_view /*t*/, const Json& d) {
    if (d.is_array()) {
        const bj::array& list = d.get_array();
        json::assign(inventory["bag"], d);
        pack_asked_at.reset();  // the pack's answer, or a later bag
        forget_zone_items(inventory);
        if (!list.empty()) inventory["bag_capacity"] = std::int64_t(list.size());
        _auto_detect_pot_slots(inventory["bag"]);
        log(SourceText(QStringLiteral("[+] Envanter Güncellendi ({1}/{2} çanta bölmesi dolu)."),
                       {orvex::plain(QString::number(items::count_occupied(d))), orvex::plain(QString::number(list.size()))}));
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
            bag_list_to_slots(inventory);
            merge_slots(inventory, "bag", bag->get_object());
            // Kept under its key like any slot, but it never sets a capacity.
            if (const auto key = items::implausible_slot_key(bag->get_object())) {
                const bj::value shown(*key);
                report_fault(QStringLiteral("inv.update.bag_slot"),
                             SourceText(QStringLiteral("Okunamayan sunucu değeri ({1}): {2}"),
                                        {orvex::plain(QStringLiteral("inv.update.bag_slot")), orvex::plain(log_value(&shown))}));
            }
        } else if (bag->is_array())
            json::assign(inventory["bag"], *bag);
        // A part that is no bag (a number, a text) leaves the kept bag, and
        // the zone's list with it.
        if (bag->is_object() || bag->is_array()) {
            forget_zone_items(inventory);
            pack_asked_at.reset();  // the pack's answer, or a later bag
        }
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
    log(SourceText(QStringLiteral("[+] Envanter Güncellendi ({1}/{2} çanta bölmesi dolu, {3} giyili ekipman)."),
                   {orvex::plain(QString::number(items::count_occupied(*shown_bag))), orvex::plain(QString::number(capacity)),
                    orvex::plain(QString::number(items::count_worn(equip ? *equip : no_equip)))}));
    if (on_inventory_update) on_inventory_update(inventory);
}

}  // namespace orvex
