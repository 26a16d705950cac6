#pragma once

// The places of the demo world, shared by the data generator (which keeps
// them open ground in its zone data) and the loopback simulator (which
// puts its characters and NPCs there): the spawn, each town's NPCs,
// storage keeper and teleporter, and in Jangan the keeper wall, the river
// with its bridge and the training field beyond it. Every place lies in
// the sector range of its own zone. Constant data.

#include <array>
#include <cstdint>
#include <utility>
#include <string_view>

namespace orvex::demo {

struct Place {
    std::string_view id;    // NPC model key, teleporter id or a plain name
    std::string_view name;  // display name
    std::string_view zone;
    double x = 0.0;
    double z = 0.0;
};

struct Area {
    double x0 = 0.0;
    double z0 = 0.0;
    double x1 = 0.0;
    double z1 = 0.0;
    constexpr double cx() const { return (x0 + x1) * 0.5; }
    constexpr double cz() const { return (z0 + z1) * 0.5; }
    constexpr bool contains(double x, double z) const { return x0 <= x && x <= x1 && z0 <= z && z <= z1; }
};

// Where a character enters the world: inside Jangan, north of the keeper
// wall, 18 m from the town's teleport arrival point.
inline constexpr Place SPAWN{"spawn", "Jangan", "jangan", 9653.25, 1628.0};

// The town NPCs and storage keepers (the keepers stand where the client's
// keeper table has them).
inline constexpr std::array<Place, 8> TOWN_NPCS = {{
    {"npc_ch_potion", "Potion Merchant Yu", "jangan", 9668.0, 1636.0},
    {"npc_ch_smith", "Blacksmith Jin", "jangan", 9638.0, 1638.0},
    {"npc_ch_warehouse", "Storage-Keeper Wangu", "jangan", 9651.1, 1588.4},
    {"npc_wc_warehouse", "Storage-Keeper Paedo", "donwhang", 5383.1, 2955.4},
    {"npc_kt_warehouse", "Storage-Keeper Auisan", "hotan", 139.2, 88.3},
    {"npc_ca_warehouse", "Storage-Keeper Saesa", "samarkand", -7665.3, 4200.0},
    {"npc_eu_warehouse", "Inn Master Sikeulro", "europe", -15925.7, 3870.9},
    {"npc_ch_horse", "Stable Keeper Bao", "jangan", 9690.0, 1650.0},
}};

// Jangan's supply NPC of a role ("potion", "stable", "smith", "storage"):
// where the supply town of the simulator puts it and the world map's shop
// label points.
constexpr const Place& jangan_supply(std::string_view role) {
    if (role == "potion") return TOWN_NPCS[0];
    if (role == "smith") return TOWN_NPCS[1];
    if (role == "stable") return TOWN_NPCS[7];
    return TOWN_NPCS[2];
}

// The shop tab's Jangan gift silk and job shop keepers, west of the spawn.
inline constexpr std::array<Place, 2> JANGAN_TAB_SHOPS = {{
    {"npc_gift_shop", "Gift Shop Mei", "jangan", SPAWN.x - 36.0, SPAWN.z + 14.0},
    {"npc_job_shop", "Job Shop Master Gu", "jangan", SPAWN.x - 36.0, SPAWN.z - 8.0},
}};

inline constexpr std::array<Place, 2> TELEPORTERS = {{
    {"tp_jangan", "Jangan", "jangan", 9672.0, 1660.0},
    {"tp_donwhang", "Donwhang", "donwhang", 5345.0, 3120.0},
}};

// The caravan's two cities (the job page's route tables name the same
// ids and places): the specialty trader who sells the goods and the one
// who takes them, and the stable keeper of each city, who sells the trade
// pet's recovery kits and abnormal-state pills.
inline constexpr std::array<Place, 4> CARAVAN_NPCS = {{
    {"npc_wc_special", "Specialty Shop Elder Leegak", "donwhang", 5242.96, 3114.05},
    {"npc_wc_horse", "Stable-Keeper Makgo", "donwhang", 5330.0, 3093.0},
    {"npc_kt_special", "Specialty Trader Sanmok", "hotan", 227.33, 135.68},
    {"npc_kt_horse", "Stable-Keeper Salihap", "hotan", 231.13, -7.04},
}};
// Open ground from Donwhang's teleport arrival to its specialty trader, so
// the caravan walks there straight.
// A specialty good: the trader who sells it, its price and what a delivery
// pays, per unit.
struct TradeGood {
    std::string_view id;
    std::string_view name;
    std::string_view seller;  // npc id
    std::int64_t price = 0;
    std::int64_t pay = 0;
};

// The demo character's 125,000 gold buys five of the first Donwhang good.
inline constexpr std::array<TradeGood, 8> TRADE_GOODS = {{
    {"trade_wc_01", "Leather", "npc_wc_special", 20000, 34000},
    {"trade_wc_02", "Footstall", "npc_wc_special", 24000, 40000},
    {"trade_wc_03", "Saddle", "npc_wc_special", 30000, 51000},
    {"trade_wc_04", "Horseshoe", "npc_wc_special", 36000, 60000},
    {"trade_kt_01", "Nephrite", "npc_kt_special", 22000, 37000},
    {"trade_kt_02", "Agate", "npc_kt_special", 26000, 44000},
    {"trade_kt_03", "Crystal", "npc_kt_special", 32000, 54000},
    {"trade_kt_04", "Jade", "npc_kt_special", 38000, 63000},
}};

inline constexpr Area DONWHANG_TRADE_LANE{5232.0, 3084.0, 5340.0, 3124.0};

// The walled towns: the teleport row that lands in each, and its wall ring
// (just inside the client's safe rectangle of the town), with a gate in the
// middle of every side.
struct Town {
    std::string_view zone;
    std::string_view preset;
    Area walls;
    double south_gate_half = 20.0;  // half the width of the south gate
};
inline constexpr std::array<Town, 5> TOWNS = {{
    // Jangan's south gate is as wide as the hunting ground that lies across it.
    {"jangan", "jangan", {9470.0, 1440.0, 9850.0, 1770.0}, 56.0},
    {"donwhang", "donwhang", {5170.0, 2930.0, 5500.0, 3260.0}},
    {"hotan", "hotan", {10.0, -80.0, 330.0, 250.0}},
    {"samarkand", "samarkand", {-7960.0, 4060.0, -7510.0, 4450.0}},
    {"europe", "constantinople", {-16310.0, 3630.0, -15660.0, 4110.0}},
}};
inline constexpr double TOWN_GATE_HALF = 20.0;  // the other gates

// Jangan's demo landmarks.
// A wall between the arrival area (north) and the storage keeper (south).
inline constexpr Area JANGAN_KEEPER_WALL{9627.0, 1598.25, 9677.0, 1599.75};
// The river trench east of the town; its water stops at the bridge.
inline constexpr Area JANGAN_RIVER{9905.0, 1152.0, 9935.0, 2016.0};
inline constexpr Area JANGAN_BRIDGE{9893.0, 1596.0, 9947.0, 1624.0};
inline constexpr double JANGAN_BRIDGE_Y = 0.4;
inline constexpr double JANGAN_RIVER_LEVEL = 0.0;
// Beyond the river and the town's safe rectangle; the monsters live here.
inline constexpr Area JANGAN_TRAINING_FIELD{9975.0, 1570.0, 10055.0, 1650.0};

// The hunting ground of a new character: the program's own training area
// when none is set (centre and radius), open ground across the wide south
// gate of Jangan, 183 m from the spawn. Its monsters come back where they
// fell.
struct Circle {
    double x = 0.0;
    double z = 0.0;
    double r = 0.0;
};
inline constexpr Circle JANGAN_HUNTING_GROUND{9651.0, 1445.0, 45.0};
inline constexpr std::array<Place, 12> HUNTING_GROUND_MONSTERS = {{
    {"mangyang", "Mangyang", "jangan", 9663.0, 1452.0},
    {"mangyang", "Mangyang", "jangan", 9640.0, 1458.0},
    {"mangyang", "Mangyang", "jangan", 9645.0, 1432.0},
    {"mangyang", "Mangyang", "jangan", 9668.0, 1430.0},
    {"wild_boar", "Wild Boar", "jangan", 9626.0, 1470.0},
    {"wild_boar", "Wild Boar", "jangan", 9677.0, 1472.0},
    {"wild_boar", "Wild Boar", "jangan", 9622.0, 1425.0},
    {"wild_boar", "Wild Boar", "jangan", 9682.0, 1418.0},
    {"lang", "Lang", "jangan", 9651.0, 1480.0},
    {"lang", "Lang", "jangan", 9651.0, 1410.0},
    {"lang", "Lang", "jangan", 9616.0, 1447.0},
    {"lang", "Lang", "jangan", 9688.0, 1446.0},
}};

// The loop Bora walks in the demo program, so a new user can follow him
// at once: open ground of the arrival area by the spawn, east of the
// keeper wall's end, a straight walk from the spawn and from the hunting
// ground alike (following walks straight towards the leader; the lane
// between the hunting ground and the arrival area is kept free of houses).
inline constexpr std::array<std::pair<double, double>, 4> BORA_LOOP = {{
    {9700.0, 1590.0}, {9720.0, 1590.0}, {9720.0, 1615.0}, {9700.0, 1615.0}}};

inline constexpr std::array<Place, 3> JANGAN_MONSTERS = {{
    {"mangyang", "Mangyang", "jangan", 10010.0, 1600.0},
    {"mangyang", "Mangyang", "jangan", 10022.5, 1611.0},
    {"tiger_girl", "Tiger Girl", "jangan", 10040.0, 1630.0},
}};

// The model keys of the demo's monsters, by their place id (the model map
// lists them; the simulator's monster records carry them).
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> MONSTER_MODEL_KEYS = {{
    {"mangyang", "mob_mangyang_3"},
    {"tiger_girl", "mob_tigergirl_25"},
    {"wild_boar", "mob_wildboar_6"},
    {"lang", "mob_lang_9"},
}};

inline std::string_view monster_model_key(std::string_view place_id) {
    for (const auto& [id, key] : MONSTER_MODEL_KEYS)
        if (id == place_id) return key;
    return {};
}

}  // namespace orvex::demo
