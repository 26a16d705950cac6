/*
 * Turns loosely shaped item and bag JSON into records, names and numbers the commerce pages can
 * show. unwrap_item flattens an entry and, where it names no item, fills it from the bag through
 * bag_entry; display_name then works on such a flat record. Bags may be objects keyed by slot or
 * plain arrays, and both forms are handled here. Unreadable values become empty results or
 * defaults. The functions keep no state, but the bag lookups return pointers into the caller's
 * JSON.
 */
#include "ui/tabs/commerce/item_presentation.h"

#include <algorithm>

#include "core/client/item_records.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex::commerce {

QString text_form(const bj::value* v) {
    if (json::is_empty(v)) return {};
    return to_qstring(json::text_of(v));
}

// Null, objects and arrays are refused before the conversion, so the caller can tell "no number"
// from 0.
std::optional<std::int64_t> whole(const bj::value* v) {
    if (!v || v->is_null() || v->is_object() || v->is_array()) return std::nullopt;
    return json::try_int(v);
}

namespace {

void lay_over(bj::object& dst, const bj::object& src) {
    for (const auto& kv : src) dst[kv.key()] = kv.value();
}

}  // namespace

// Nested wrappers are laid over the outer fields, a later one winning. If an id is then present,
// the bag isn't consulted.
bj::object unwrap_item(const bj::value& it, const bj::value* bag) {
    const bj::object* src = it.if_object();
    if (!src) return {};
    bj::object merged = *src;
    for (std::string_view k : {"item", "data", "entry", "def"})
        if (const bj::object* nested = json::as_object(json::get(*src, k))) lay_over(merged, *nested);
    for (std::string_view k : {"itemId", "id", "itemDefId", "code"})
        if (!json::is_empty(json::get(merged, k))) return merged;
    if (!bag) return merged;
    const bj::value* bslot = merged.contains("bagSlot") ? json::get(merged, "bagSlot") : json::get(merged, "slot");
    if (!bslot || bslot->is_null()) return merged;
    const std::optional<std::int64_t> slot =
        text::is_digits(json::text_of(bslot)) ? whole(bslot) : std::optional<std::int64_t>();
    if (!slot) return merged;
    const bj::object* entry = bag_entry(bag, *slot);
    if (!entry) return merged;
    // The bag entry is the base and the trade's fields win: {slot: 5, qty: 3} over a bag entry
    // {itemId: "x", stack: 20} keeps qty 3 and gains the id.
    bj::object out = *entry;
    lay_over(out, merged);
    return out;
}

QString display_item_id(const bj::object& m) {
    for (std::string_view k : {"itemId", "itemDefId", "id", "code"})
        if (const bj::value* v = json::get(m, k); !json::is_empty(v)) return text_form(v);
    return {};
}

QString display_name(const bj::object& m, const ItemNameLookup& names) {
    const QString iid = display_item_id(m);
    QString nm;
    if (!iid.isEmpty() && names)
        if (std::optional<QString> n = names(iid); n && !n->isEmpty()) nm = *n;
    if (nm.isEmpty()) nm = text_form(json::get(m, "name"));
    if (nm.isEmpty()) nm = iid;
    if (nm.isEmpty()) nm = QStringLiteral("Eşya");
    // "optLevel" counts only when there is no "plus" key. A value of 7 adds " (+7)"; zero,
    // negative or unreadable values add nothing.
    const bj::value* pv = m.contains("plus") ? json::get(m, "plus") : json::get(m, "optLevel");
    const std::int64_t plus = json::is_empty(pv) ? 0 : whole(pv).value_or(0);
    if (plus > 0) nm += QStringLiteral(" (+") + QString::number(plus) + QLatin1Char(')');
    return nm;
}

QString fmt_gold(const bj::value* v) {
    if (std::optional<std::int64_t> n = whole(v)) return text::grouped(*n);
    if (json::is_empty(v)) return QStringLiteral("0");
    return text_form(v);
}

std::vector<std::pair<std::int64_t, const bj::object*>> bag_pairs(const bj::value* bag) {
    std::vector<std::pair<std::int64_t, const bj::object*>> out;
    if (!bag) return out;
    if (const bj::object* m = bag->if_object()) {
        for (const auto& kv : *m) {
            const std::string_view key = kv.key();
            // At most 15 digits are accepted, so std::stoll can't overflow.
            if (!text::is_digits(key) || key.size() > 15 || !kv.value().is_object()) continue;
            out.emplace_back(std::stoll(std::string(key)), &kv.value().get_object());
        }
        // Sorting by number puts slot 2 before slot 10, which text order would not.
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    } else if (const bj::array* a = bag->if_array()) {
        for (std::size_t i = 0; i < a->size(); ++i)
            if ((*a)[i].is_object()) out.emplace_back(std::int64_t(i), &(*a)[i].get_object());
    }
    return out;
}

// For an array the slot is the index; for an object it is the key in plain decimal.
const bj::object* bag_entry(const bj::value* bag, std::int64_t slot) {
    if (!bag || slot < 0) return nullptr;
    if (const bj::object* m = bag->if_object()) {
        const std::string key = std::to_string(slot);
        if (const bj::value* v = json::get(*m, key)) return v->if_object();
        return nullptr;
    }
    if (const bj::array* a = bag->if_array())
        if (std::size_t(slot) < a->size()) return (*a)[std::size_t(slot)].if_object();
    return nullptr;
}

std::int64_t bag_quantity(const bj::object& it) {
    return std::max<std::int64_t>(1, items::quantity(it, BAG_QTY_KEYS));
}

// Leaves out bound items and those whose id starts with "gift_".
bool listed_in_bag_tables(const bj::object& it) {
    if (json::truthy(json::get(it, "bound"))) return false;
    return !to_qstring(json::text_of(json::get(it, "itemId"))).startsWith(QStringLiteral("gift_"));
}

}  // namespace orvex::commerce
