// Storage and the exchange: "bank.items", "bank.update", "bank.state", "storage.update",
// "exch.wallet", "exch.book", "exch.orders", "exch.trades", "exch.stakes".
//
// Every storage message reports the whole storage and replaces the kept one;
// the exchange messages carry the storage gold and, in the wallet, silk.

#include "core/client/dispatch/dispatch_support.h"
#include "core/client/dispatch/storage_slots.h"
#include "core/text.h"

namespace orvex {

namespace bj = boost::json;

namespace dispatch {

bj::object storage_from_slot_list(const bj::array& entries, const std::function<void(const bj::value&)>& skip_bad) {
    bj::object out;
    std::int64_t pos = 0;
    for (const bj::value& e : entries) {
        const std::int64_t p = pos++;
        const bj::object* entry = json::as_object(&e);
        if (!entry) continue;
        const bj::value* slot_v = json::get(*entry, "slot");
        std::int64_t slot = p;
        if (slot_v && skip_bad) {
            const auto n = json::try_int(slot_v);
            if (!n) {
                skip_bad(*slot_v);
                continue;
            }
            slot = *n;
        } else if (slot_v) {
            slot = json::to_int(*slot_v);
        }
        const bj::object* stack = json::as_object(json::get(*entry, "stack"));
        const bj::object& item = stack ? *stack : *entry;
        if (item.empty() || !json::truthy(json::first_non_empty(item, {"itemId", "id"}))) continue;
        out[std::to_string(slot)] = item;
    }
    return out;
}

std::int64_t put_storage(bj::object& inventory, std::string_view storage_key, bj::object storage,
                         std::string_view capacity_key, std::optional<std::int64_t> stated, std::int64_t fallback) {
    inventory[storage_key] = std::move(storage);
    if (stated && *stated > 0) inventory[capacity_key] = *stated;
    if (stated && *stated != 0) return *stated;
    if (const bj::value* kept = json::get(inventory, capacity_key)) return json::to_int(*kept);
    return fallback;
}

}  // namespace dispatch

namespace {

// The storage a record-form message names (see dispatch_storage).
bj::object storage_of_record(const bj::object& d) {
    if (const bj::array* slots = json::as_array(json::get(d, "slots"))) return dispatch::storage_from_slot_list(*slots);
    if (const bj::array* items = json::as_array(json::get(d, "items"))) return dispatch::storage_from_slot_list(*items);
    if (const bj::object* storage = json::as_object(json::get(d, "storage"))) return *storage;
    // Slots sent as digit keys of the data itself, kept exactly as sent.
    bj::object out;
    for (const auto& kv : d) {
        const std::string_view k(kv.key().data(), kv.key().size());
        const bj::object* v = json::as_object(&kv.value());
        if (!text::is_digits(k) || !v) continue;
        const bj::object* stack = json::as_object(json::get(*v, "stack"));
        out[k] = stack ? *stack : *v;
    }
    return out;
}

}  // namespace

void VavUvoWsClient::dispatch_storage(std::string_view t, const Json& d) {
    if (t.starts_with("exch.")) {
        const bj::object* data = dispatch::as_obj(d);
        if (!data) return;
        if (const Json* gold = json::get(*data, "gold"); gold && !gold->is_null()) {
            const std::int64_t g = json::to_int(*gold);
            inventory["storage_gold"] = g;
            stats.storage_gold = g;
            if (on_inventory_update) on_inventory_update(bj::object{{"storage_gold", g}});
        }
        if (t != "exch.wallet") return;
        bool changed = false;
        // Each wallet field stands alone: one that does not convert is skipped.
        if (const auto units = json::try_int(json::get(*data, "jadeUnits"))) {
            _silk_units = double(*units);
            // Floor division: -150 units are -2 silk.
            stats.silk = *units / 100 - ((*units % 100 != 0 && *units < 0) ? 1 : 0);
            changed = true;
        }
        if (const auto locked = json::try_int(json::get(*data, "jadeLockedUnits"))) {
            _silk_locked_units = double(*locked);
            changed = true;
        }
        if (const auto gift = json::try_int(json::get(*data, "giftSilk"))) {
            stats.gift_silk = *gift;
            changed = true;
        }
        if (changed) dispatch::fire_stats(*this);
        return;
    }

    // Storage: built whole first, then put in place with one assignment.
    bj::object storage;
    std::optional<std::int64_t> stated;
    const bj::object* data = dispatch::as_obj(d);
    if (data) {
        if (const Json* cap = json::first_non_empty(*data, {"capacity", "maxSlots", "bankCapacity", "storageCapacity"}))
            stated = json::try_int(cap);
        storage = storage_of_record(*data);
    } else if (d.is_array()) {
        storage = dispatch::storage_from_slot_list(d.get_array());
    }
    const std::size_t used = storage.size();
    const std::int64_t capacity =
        dispatch::put_storage(inventory, "storage", std::move(storage), "storage_capacity", stated, 100);
    ++_storage_reports;
    log(SourceText(QStringLiteral("[+] Depo Güncellendi ({1}/{2} bölme dolu)."),
                   {orvex::plain(QString::number(used)), orvex::plain(QString::number(capacity))}));
    // The storage's own gold is newer than the exchange's: the storage trip
    // opens the exchange (whose wallet names the gold before the operation)
    // and the keeper's answer after it. Kept, so the page shown again from
    // `inventory` does not fall back to the wallet's figure.
    std::optional<std::int64_t> gold;
    if (data)
        if (const Json* g = json::get(*data, "gold"); g && !g->is_null()) {
            gold = json::to_int(*g);
            inventory["storage_gold"] = *gold;
            stats.storage_gold = *gold;
        }
    if (!on_inventory_update) return;
    bj::object rec;
    rec["storage"] = inventory["storage"];
    rec["storage_full"] = true;
    if (stated && *stated > 0) rec["storage_capacity"] = *stated;
    if (gold) rec["storage_gold"] = *gold;
    on_inventory_update(rec);
}

}  // namespace orvex
