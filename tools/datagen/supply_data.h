#pragma once

// The town supply part of the demo data: the supply items (potions, pills,
// pet kits and pills, pet food and revival grass, arrows, with gift and
// "item_etc_" variants), the stock and prices of every supply city's potion
// seller, stable keeper and blacksmith (ids from the client's town NPC
// tables), and the world map's shop labels of the five towns at positions
// coherent with those tables.

#include <boost/json.hpp>

namespace orvex::datagen {

// Adds the supply item definitions to `items` (item_defs.json "items").
void add_supply_items(boost::json::object& items);
// Adds the supply NPCs' shops to `npcs` and their prices to `prices`
// (shop_data.json); Jangan's NPCs already in `npcs` get the supplies as
// tabs of their own.
void add_supply_shops(boost::json::object& npcs, boost::json::object& prices);
// "orig_map.json": the five towns and their "drug store", "stable",
// "blacksmith" and "warehouse" labels, a town name with blanks around it,
// one label without "z" and one with coordinates as text.
boost::json::object town_map();

}  // namespace orvex::datagen
