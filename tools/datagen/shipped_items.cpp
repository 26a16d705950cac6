/*
 * Holds the item tables of the simulator's world and turns them into definitions and icon names.
 * Both functions walk the single items, the market families with their degrees and the trade
 * goods, and they must build the same ids, or an item would be defined without its icon. A further
 * list feeds only the icon names, because those items get their definitions elsewhere.
 */
#include "tools/datagen/shipped_items.h"

#include <string_view>

#include "tools/datagen/demo_places.h"

namespace orvex::datagen {

namespace bj = boost::json;

namespace {

// The id serves as the key of the definition and as the tail of the icon name; name and type
// appear only in the definition.
struct Shipped {
    const char* id;
    const char* name;
    const char* type;
};

// Items with a definition of their own here.
constexpr Shipped SINGLE_ITEMS[] = {
    {"hp_grain_01", "Vitality Grain", "consumable"},
    {"mp_grain_01", "Mana Grain", "consumable"},
    {"hp_potion_01", "Vitality Draught (S)", "consumable"},
    {"res_scroll_01", "Resurrection Scroll", "scroll"},
    {"item_etc_arrow_01", "Arrow", "ammo"},
    {"arena_elixir", "Arena Elixir", "consumable"},
    {"arena_return_scroll", "Arena Return Scroll", "scroll"},
};

// The market's families, by degree 1 to 11 ("<prefix>_<two digits>").
struct Family {
    // The part of the id before the degree: "ch_sword" at degree 3 becomes "ch_sword_03". An empty
    // slot or race means that the definition has no such key.
    const char* prefix;
    const char* name;
    const char* type;
    const char* slot;
    const char* race;
};
constexpr Family MARKET_FAMILIES[] = {
    {"ch_sword", "Sword", "weapon", "weapon", "chinese"},
    {"eu_axe", "Axe", "weapon", "weapon", "european"},
    {"ch_armor", "Armour", "armor", "chest", "chinese"},
    {"eu_shield", "Shield", "shield", "shield", "european"},
    {"ring", "Ring", "accessory", "ring", ""},
    {"magic_stone", "Magic Stone", "magicstone", "", ""},
    {"elixir_weapon", "Weapon Elixir", "elixir", "", ""},
    {"eu_earring", "Earring", "accessory", "earring", "european"},
    {"scroll", "Scroll", "scroll", "", ""},
};
// Both functions loop up to this number, so raising it adds a definition and an icon name per
// family for each new degree.
constexpr int MARKET_DEGREES = 11;

// Pads to two digits: 1 gives "01" and 11 stays "11". The ids depend on this form, so the loops
// over degrees must go through it.
std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Placed items that are defined elsewhere in the data set but have no
// picture there.
constexpr const char* ICONLESS_ITEMS[] = {
    "adv_elixir_weapon_01", "arena_coin",        "arrow_01",         "attrstone_pa_01",     "avatar_hat_01",
    "cos_hp_potion_01",     "cos_hp_potion_02",  "cos_hp_potion_03", "devil_jewel_01",      "elixir_accessory_01",
    "elixir_armor_01",      "elixir_shield_01",  "gift_lucky_box",   "glavie_10_sun",       "growth_pet_flute",
    "lucky_powder_d1",      "lucky_powder_d8",   "magicstone_hp_01", "pet_hgp_potion_01",   "pet_revival_grass",
    "pet_scroll_wolf",      "pill_purification_04", "pill_universal_03", "stone_astral_01", "stone_astral_08",
    "stone_immortal_01",    "stone_immortal_08", "stone_lucky_01",   "stone_lucky_08",      "vigor_potion_05",
};

}  // namespace

void add_shipped_world_items(bj::object& items) {
    const auto add = [&](const std::string& id, bj::object def) {
        // The first definition of an id wins, both against what the caller already has and among
        // the tables here. Assigning without the check would overwrite fuller definitions from
        // other parts of the data set.
        if (!items.contains(id)) items[id] = std::move(def);
    };
    for (const Shipped& s : SINGLE_ITEMS) add(s.id, bj::object{{"name", s.name}, {"type", s.type}});
    for (const Family& f : MARKET_FAMILIES)
        for (int degree = 1; degree <= MARKET_DEGREES; ++degree) {
            // The degree is part of the shown name as well as a number of its own, for example
            // "Sword (3)" with degree 3.
            bj::object def{{"name", std::string(f.name) + " (" + std::to_string(degree) + ")"},
                           {"type", f.type},
                           {"degree", degree}};
            // Tests the first character, which is the terminating zero for an empty string. Rings,
            // for instance, get a slot but no race.
            if (*f.slot) def["slot"] = f.slot;
            if (*f.race) def["race"] = f.race;
            add(std::string(f.prefix) + "_" + two_digits(degree), std::move(def));
        }
    // The caravan's specialty goods, as the traders sell them.
    for (const demo::TradeGood& g : demo::TRADE_GOODS)
        add(std::string(g.id), bj::object{{"name", bj::string_view(g.name.data(), g.name.size())}, {"type", "tradeGood"}});
}

// The result keeps table order: 7 single items, 9 * 11 = 99 market items, the trade goods and then
// the 30 items that only lack a picture. Nothing filters duplicates, so an id entered in two
// tables would be returned twice.
std::vector<std::string> shipped_world_icon_names() {
    std::vector<std::string> out;
    const auto icon = [&](std::string_view id) { out.push_back("zuv_item_" + std::string(id)); };
    for (const Shipped& s : SINGLE_ITEMS) icon(s.id);
    for (const Family& f : MARKET_FAMILIES)
        for (int degree = 1; degree <= MARKET_DEGREES; ++degree) icon(std::string(f.prefix) + "_" + two_digits(degree));
    for (const demo::TradeGood& g : demo::TRADE_GOODS) icon(g.id);
    // These ids are not passed to add_shipped_world_items; an item placed here must have its
    // definition from elsewhere.
    for (const char* id : ICONLESS_ITEMS) icon(id);
    return out;
}

}  // namespace orvex::datagen
