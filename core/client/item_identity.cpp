/*
 * Decides whether two item records describe one piece and finds a remembered piece again in a bag
 * or storage. An area is first flattened into slot and record pairs, then find_piece tests them
 * with same_piece, which compares item ids, then serials, then the remaining values in both
 * directions. The pairs point into the area, so it must stay unchanged while they are in use.
 */
#include "core/client/item_identity.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "core/client/item_records.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"

namespace orvex::items {

namespace bj = boost::json;

namespace {

constexpr std::array<std::string_view, 4> SERIAL_KEYS = {"serial", "uid", "uniqueId", "instanceId"};

// Where the piece stands and how many its stack holds: not what it is.
constexpr std::array<std::string_view, 7> PLACE_KEYS = {"slot", "bagSlot", "storageSlot", "qty",
                                                        "count", "amount", "q"};

// Marks a piece keeps for good, with the value an absent key stands for.
bool is_zero_mark(std::string_view key) { return key == "plus" || key == "advPlus"; }
bool is_list_mark(std::string_view key) { return key == "blues" || key == "enhanceCounters"; }

bool is_place_key(std::string_view key) {
    return std::find(PLACE_KEYS.begin(), PLACE_KEYS.end(), key) != PLACE_KEYS.end();
}

std::string_view key_of(const bj::key_value_pair& kv) { return {kv.key().data(), kv.key().size()}; }

// No option at all: nothing, or only empty entries ({"immortal": 0}).
bool blank(const bj::value& v) {
    // An empty list or record passes all_of and so is blank; nested ones are blank when everything
    // inside them is.
    if (v.is_array()) return std::all_of(v.get_array().begin(), v.get_array().end(), [](const bj::value& e) { return blank(e); });
    if (v.is_object())
        return std::all_of(v.get_object().begin(), v.get_object().end(), [](const auto& kv) { return blank(kv.value()); });
    return json::is_empty(&v);
}

// A mark one record leaves out, against the other's value.
bool absent_mark_matches(std::string_view key, const bj::value& present) {
    // A plus that is not a number becomes -1 and so never matches an absent one, which stands for
    // 0.
    if (is_zero_mark(key)) return json::try_int(&present).value_or(-1) == 0;
    if (is_list_mark(key)) return blank(present);
    // Other keys found in one record alone do not tell pieces apart, since one report may carry
    // more fields than another.
    return true;
}

// Walks the keys of `a` alone, so callers run it both ways. With no plus in `a` and plus 5 in `b`,
// the first pass finds nothing to object to; the swapped pass meets the 5 and fails.
bool one_way(const bj::object& a, const bj::object& b, bool marks_may_differ = false) {
    for (const auto& kv : a) {
        const std::string_view key = key_of(kv);
        if (is_place_key(key)) continue;
        if (marks_may_differ && (is_zero_mark(key) || is_list_mark(key))) continue;
        const bj::value* other = b.if_contains(kv.key());
        if (other) {
            if (*other == kv.value()) continue;
            // 3 and 3.0, "3" and 3: one plus, however the server wrote it.
            if (is_zero_mark(key) && json::try_int(other) && json::try_int(other) == json::try_int(&kv.value())) continue;
            return false;
        }
        if (!absent_mark_matches(key, kv.value())) return false;
    }
    return true;
}

}  // namespace

QString serial_of(const bj::object& rec) {
    if (const bj::value* v = json::first_non_empty(rec, SERIAL_KEYS)) return qtext_of(v);
    const bj::value* kind = json::get(rec, "itemId");
    const bj::value* id = json::get(rec, "id");
    // With itemId "sword" and id "77" the serial is "77"; when both say "sword" the id merely
    // repeats the kind and no serial results.
    if (!json::is_empty(kind) && !json::is_empty(id) && qtext_of(kind) != qtext_of(id)) return qtext_of(id);
    return {};
}

bool same_piece(const bj::object& a, const bj::object& b) {
    const QString ida = item_id(a);
    if (ida.isEmpty() || ida != item_id(b)) return false;
    const QString sa = serial_of(a), sb = serial_of(b);
    // Two serials settle it without a look at the other values. If just one record has a serial,
    // the comparison below decides, and the extra serial key does not count against a match.
    if (!sa.isEmpty() && !sb.isEmpty()) return sa == sb;
    return one_way(a, b) && one_way(b, a);
}

bool same_piece_after_step(const bj::object& before, const bj::object& after) {
    const QString id = item_id(before);
    if (id.isEmpty() || id != item_id(after)) return false;
    const QString sa = serial_of(before), sb = serial_of(after);
    if (!sa.isEmpty() && !sb.isEmpty()) return sa == sb;
    // The lasting marks are skipped in both directions, so a piece going from plus 3 to plus 4
    // still matches while a changed value under another shared key does not.
    return one_way(before, after, true) && one_way(after, before, true);
}

PieceRef PieceRef::of(int slot, const bj::object& rec) { return PieceRef{rec, slot, quantity(rec)}; }

SlotRecords slot_records(const bj::value* area) {
    SlotRecords out;
    if (!area) return out;
    if (const bj::array* list = area->if_array()) {
        out.reserve(list->size());
        // Slots are int, so the index stops at the largest int before the cast.
        for (std::size_t i = 0; i < list->size() && i <= std::size_t(std::numeric_limits<int>::max()); ++i)
            if ((*list)[i].is_object()) out.emplace_back(int(i), &(*list)[i].get_object());
        return out;
    }
    const bj::object* rec = area->if_object();
    if (!rec) return out;
    out.reserve(rec->size());
    for (const auto& kv : *rec) {
        if (!kv.value().is_object()) continue;
        // The key is wrapped as a JSON string so that try_int can read it as a number; "3" gives
        // slot 3.
        const bj::value key(kv.key());
        const auto slot = json::try_int(&key);
        // The range test comes before the narrowing cast, so a huge key is skipped and cannot wrap
        // round to another slot.
        if (!slot || *slot < std::numeric_limits<int>::min() || *slot > std::numeric_limits<int>::max()) continue;
        out.emplace_back(int(*slot), &kv.value().get_object());
    }
    return out;
}

std::optional<FoundPiece> locate(const bj::value* area, const PieceRef& ref) {
    const SlotRecords records = slot_records(area);
    const std::optional<int> slot = find_piece(records, ref);
    if (!slot) return std::nullopt;
    return FoundPiece{*slot, record_at(records, *slot)};
}

const bj::object* record_at(const SlotRecords& items, int slot) {
    for (const auto& [s, rec] : items)
        if (s == slot) return rec;
    return nullptr;
}

std::optional<int> find_piece(const SlotRecords& items, const PieceRef& ref) {
    if (ref.empty()) return std::nullopt;
    // A record with no quantity left never matches, even if its other values are the same.
    const auto holds = [&](const bj::object* rec) { return rec && quantity(*rec) > 0 && same_piece(*rec, ref.record); };
    // The remembered slot goes first so that twins do not swap: with equal records in slots 3 and
    // 7 and a memory of slot 7, the answer is 7.
    if (holds(record_at(items, ref.slot))) return ref.slot;
    for (const auto& [s, rec] : items)
        if (holds(rec)) return s;
    return std::nullopt;
}

}  // namespace orvex::items
