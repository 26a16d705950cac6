#pragma once

// Item records that are part of the program rather than of the game's
// tables: the fifteen records added to the item map at load, the two pet
// cure potions and the speed-potion records that get_item builds when the
// tables lack them.

#include <boost/json.hpp>
#include <string_view>
#include <utility>
#include <vector>

namespace orvex::gamedata {

// Key -> record, in the order they are added to the item map.
const std::vector<std::pair<std::string_view, boost::json::object>>& builtin_item_records();

// "cos_cure_all_01" / "cos_cure_all_02" (exact, lower-case), or nullptr.
const boost::json::object* builtin_pet_cure(std::string_view key);

enum class SpeedVariant { ThreeDay, Percent105, Typhoon, Plain };
// The speed-potion record of a variant, as a gift or not.
const boost::json::object& speed_potion_record(SpeedVariant v, bool gift);

}  // namespace orvex::gamedata
