#pragma once

// The item definitions of the game's reference data as the client's
// actions see them: one process-wide look-up by item id, by default the
// game data store (GAME_DATA). Tests and tools may put another source in
// its place; set it before the first look-up (reads take no lock).

#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <string_view>

namespace orvex {

using ItemDefinitionSource = std::function<std::optional<boost::json::object>(std::string_view item_key)>;

// The definition record of `item_key` (trimmed first), or nullopt when the
// key is empty or unknown.
std::optional<boost::json::object> lookup_item_definition(std::string_view item_key);
// The definition, or an empty record.
boost::json::object item_definition_or_empty(std::string_view item_key);

// Replaces the source; an empty one restores the game data store.
void set_item_definition_source(ItemDefinitionSource source);

// Grows by one on every change of source, so results derived from the
// definitions can be kept until it moves.
unsigned item_definition_generation();

}  // namespace orvex
