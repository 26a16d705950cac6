#pragma once

// Readers of the server's bag and equipment item records, and the small
// tests the dispatcher applies to them. Records are read tolerantly:
//  - the item id is the first non-empty of "itemId", "id", "item_id";
//  - a quantity is read *by presence* over a chain of keys: the first key
//    that is present decides, whatever it holds; none present means 1 (or
//    the reader's own default).
//    An empty value (null, 0, "", ...) and a value that is not a whole
//    number (a list, a record, "abc") count as 0, so one bad record is
//    skipped instead of failing the whole scan.
// Nothing here changes the records it reads.

#include <QString>
#include <array>
#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "core/world/character_stats.h"

namespace orvex::items {

namespace bj = boost::json;

// Quantity chains of the item operations.
inline constexpr std::array<std::string_view, 3> QTY_KEYS = {"qty", "count", "amount"};
inline constexpr std::array<std::string_view, 4> POTION_QTY_KEYS = {"count", "amount", "qty", "q"};

// The record's item id as text (a number in decimal); empty when none.
QString item_id(const bj::object& rec);
// Whether item_id would be non-empty (every non-empty value has a text).
bool has_item_id(const bj::object& rec);
// The value item_id reads; null when none.
const bj::value* item_id_value(const bj::object& rec);

// The quantity read by presence over `keys` (see above); `if_absent` when
// none of them is present.
std::int64_t quantity(const bj::object& rec, std::span<const std::string_view> keys = QTY_KEYS,
                      std::int64_t if_absent = 1);

// A whole number read leniently: nullopt when the value is not one.
std::optional<std::int64_t> whole_number(const bj::value* v);
// `s` is one or more decimal digits.
using text::is_digits;

// ---- Dispatcher predicates -------------------------------------------------------

// A bag entry that holds an item: a record with an item id and a quantity
// above 0.
bool is_occupied(const bj::value& v);
// A worn piece: a record with an item id (the quantity is not looked at).
bool is_worn(const bj::value& v);
// The highest slot number a bag can plausibly have. A digit key above it
// (a hostile or broken server) is kept under its key but never counts for
// the capacity: 2^63-1 + 1 would overflow, and a bag of 2^40 slots makes
// every free-slot count meaningless.
inline constexpr std::int64_t MAX_BAG_SLOT_KEY = 65535;
// The largest key of `bag` made only of digits and at most
// MAX_BAG_SLOT_KEY; -1 when there is none.
std::int64_t highest_numbered_slot(const bj::object& bag);
// The first digit key of `bag` above MAX_BAG_SLOT_KEY (also one too large
// for any integer), or nothing.
std::optional<std::string_view> implausible_slot_key(const bj::object& bag);
// The bag capacity a bag record implies: its highest numbered slot + 1 when
// that slot is 96 or more, else 96.
std::int64_t capacity_from_slots(const bj::object& bag);
// Occupied entries of a bag list or record; 0 for any other value.
int count_occupied(const bj::value& bag);
// Worn pieces of an equipment record; for a list, its number of entries;
// 0 for any other value.
int count_worn(const bj::value& equip);
// "job.cast" data that carries a duration ("durationMs", "ms", "castMs" or
// "endsAt" present, even as null).
bool has_cast_duration(const bj::object& data);
// The goods carried by the caravan animal.
std::int64_t cargo_total(const std::vector<CargoSlot>& cargo);

}  // namespace orvex::items
