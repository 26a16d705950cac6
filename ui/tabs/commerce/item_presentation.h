#pragma once

// Item records as the commerce pages show them, widget-free: the flattening
// of a nested or bag-referencing record, the display name with its plus
// level, the amount text and the bag walk shared by the three bag tables,
// the automation and the stall check. Values read tolerantly: a number that
// does not convert counts as missing. Interface thread (any thread: pure).

#include <QString>
#include <array>
#include <string_view>
#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orvex::commerce {

namespace bj = boost::json;

// The item's own name from the game data for an id (exact key), or none.
using ItemNameLookup = std::function<std::optional<QString>(const QString& item_id)>;

// Text form of a set value (a text as it is, a number in decimal, a boolean
// as True/False); empty for empty values.
QString text_form(const bj::value* v);
// The whole number a value stands for (a fraction cut toward zero, a text
// of an optionally signed integer); none for anything else.
std::optional<std::int64_t> whole(const bj::value* v);

// `it` flattened: the maps under "item", "data", "entry", "def" laid over a
// copy in that order. With `bag` (the client's "bag" value: a map by slot
// or a list), a record without an item id is completed from the bag entry
// its "bagSlot" (present) or else "slot" names; the record's own entries
// win. Not a map: an empty map.
bj::object unwrap_item(const bj::value& it, const bj::value* bag = nullptr);

// The first set of "itemId", "itemDefId", "id", "code", as text.
QString display_item_id(const bj::object& m);

// The display name of a flattened record: the game data's name for its
// id, else its "name", else the id, else "Eşya"; a plus level ("plus", else
// "optLevel") above 0 appends " (+N)".
QString display_name(const bj::object& m, const ItemNameLookup& names);

// `_fmt_gold`: a whole number with commas; else the value's text when set,
// else "0".
QString fmt_gold(const bj::value* v);

// The bag as (slot, record) pairs: a map's digit keys in ascending order,
// a list's records by position; anything else gives none.
std::vector<std::pair<std::int64_t, const bj::object*>> bag_pairs(const bj::value* bag);
// The record in `slot` of the bag, or null.
const bj::object* bag_entry(const bj::value* bag, std::int64_t slot);

// A bag stack's size: "qty", else "count", else 1; at least 1.
inline constexpr std::array<std::string_view, 2> BAG_QTY_KEYS{"qty", "count"};
std::int64_t bag_quantity(const bj::object& it);

// Shown in the bag tables: neither bound nor a gift item.
bool listed_in_bag_tables(const bj::object& it);

}  // namespace orvex::commerce
