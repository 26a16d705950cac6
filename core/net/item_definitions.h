#pragma once

// The item definitions of the game's reference data as the client's
// actions see them: one process-wide look-up by item id. Start-up points it
// at the game data store once that is loaded; until then (and in tools)
// no definition is known and callers read items from their own records.
// Set the source once, before the first look-up; reads need no lock.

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

// Replaces the source; an empty one knows no item.
void set_item_definition_source(ItemDefinitionSource source);

}  // namespace orvex
