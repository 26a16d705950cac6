/*
 * Reads ids, quantities and slot numbers out of loosely typed JSON records and derives counts and
 * a capacity from them. The worn and occupied tests rest on the id lookup and the quantity read,
 * and the counters build on those tests. Capacity and the search for an out-of-range key share one
 * slot parser, so they agree on which keys count.
 */
#include "core/client/item_records.h"

#include <charconv>

#include "core/json/json_read.h"
#include "core/world/qjson.h"

namespace orvex::items {

namespace {
constexpr std::array<std::string_view, 3> ITEM_ID_KEYS = {"itemId", "id", "item_id"};
}

QString item_id(const bj::object& rec) {
    const bj::value* v = json::first_non_empty(rec, ITEM_ID_KEYS);
    return v ? qtext_of(v) : QString();
}

bool has_item_id(const bj::object& rec) { return item_id_value(rec) != nullptr; }

const bj::value* item_id_value(const bj::object& rec) { return json::first_non_empty(rec, ITEM_ID_KEYS); }

std::optional<std::int64_t> whole_number(const bj::value* v) { return json::try_int(v); }

std::int64_t quantity(const bj::object& rec, std::span<const std::string_view> keys, std::int64_t if_absent) {
    const bj::value* v = json::first_present(rec, keys);
    // Presence is settled before the value is looked at: {"qty": null, "count": 5} gives 0, not 5,
    // and only a record with none of the keys gets `if_absent`.
    if (!v) return if_absent;
    if (json::is_empty(v)) return 0;
    return json::try_int(v).value_or(0);
}

bool is_worn(const bj::value& v) { return v.is_object() && has_item_id(v.get_object()); }

bool is_occupied(const bj::value& v) { return is_worn(v) && quantity(v.get_object()) > 0; }

namespace {

// The slot number of a digit key within the plausible range, else nothing.
std::optional<std::int64_t> plausible_slot(std::string_view k) {
    if (!is_digits(k)) return std::nullopt;
    std::int64_t n = 0;
    const auto [ptr, ec] = std::from_chars(k.data(), k.data() + k.size(), n);
    // A number too long for 64 bits fails through `ec` with `n` still 0, so without that test it
    // would pass as slot 0. Leading zeros are accepted: "007" is slot 7.
    if (ec != std::errc() || ptr != k.data() + k.size() || n > MAX_BAG_SLOT_KEY) return std::nullopt;
    return n;
}

}  // namespace

std::int64_t highest_numbered_slot(const bj::object& bag) {
    std::int64_t best = -1;
    for (const auto& kv : bag) {
        const auto n = plausible_slot(std::string_view(kv.key().data(), kv.key().size()));
        if (n && *n > best) best = *n;
    }
    return best;
}

std::optional<std::string_view> implausible_slot_key(const bj::object& bag) {
    for (const auto& kv : bag) {
        const std::string_view k(kv.key().data(), kv.key().size());
        // The digit test comes first so that a key such as "gold" is passed over, while "65536" is
        // returned. The view points into the bag's own key, so it must not outlive the bag.
        if (is_digits(k) && !plausible_slot(k)) return k;
    }
    return std::nullopt;
}

std::int64_t capacity_from_slots(const bj::object& bag) {
    const std::int64_t top = highest_numbered_slot(bag);
    // Top slot 95 gives 96 and 96 gives 97; an empty bag's -1 also gives 96.
    return top >= 96 ? top + 1 : 96;
}

int count_occupied(const bj::value& bag) {
    int n = 0;
    if (bag.is_array()) {
        for (const auto& e : bag.get_array()) n += is_occupied(e) ? 1 : 0;
    } else if (bag.is_object()) {
        for (const auto& kv : bag.get_object()) n += is_occupied(kv.value()) ? 1 : 0;
    }
    return n;
}

int count_worn(const bj::value& equip) {
    if (equip.is_array()) return int(equip.get_array().size());
    int n = 0;
    if (equip.is_object())
        for (const auto& kv : equip.get_object()) n += is_worn(kv.value()) ? 1 : 0;
    return n;
}

bool has_cast_duration(const bj::object& data) {
    for (std::string_view k : {"durationMs", "ms", "castMs", "endsAt"})
        if (data.contains(k)) return true;
    return false;
}

std::int64_t cargo_total(const std::vector<CargoSlot>& cargo) {
    std::int64_t sum = 0;
    for (const auto& c : cargo) sum += c.count;
    return sum;
}

}  // namespace orvex::items
