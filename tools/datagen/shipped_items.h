#pragma once

// The demo data's side of the shipped simulator world: a definition (name,
// type) for every item that world puts in front of a user (bags, storage,
// drops, shops, market, caravan) and has no definition elsewhere in the
// data set, and the names of the icons those items are shown with. The
// simulator's own table test checks the world against the packed set.

#include <boost/json.hpp>
#include <string>
#include <vector>

namespace orvex::datagen {

// Adds the missing definitions to `items` (item_defs.json "items"); an id
// already defined is left as it is.
void add_shipped_world_items(boost::json::object& items);
// The texture names ("zuv_item_<id>") of the shipped world's items that no
// other icon of the data set shows.
std::vector<std::string> shipped_world_icon_names();

}  // namespace orvex::datagen
