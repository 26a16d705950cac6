#pragma once

// The fixed zone tables of navigation: the sector range of each zone's data
// and the game's teleport points (ids are the game's own, sent as
// "presetId"). Scanned in the order given here. Constant data; any thread.
// The loopback simulator includes this header so that both sides agree.

#include <array>
#include <string_view>

namespace orvex::nav {

struct ZoneSectorBounds {
    std::string_view zone;
    int gx_min = 0;
    int gx_max = 0;
    int gz_min = 0;
    int gz_max = 0;
    // Both ends included.
    constexpr bool contains(int gx, int gz) const { return gx_min <= gx && gx <= gx_max && gz_min <= gz && gz <= gz_max; }
};

inline constexpr std::array<ZoneSectorBounds, 9> ZONE_SECTOR_BOUNDS = {{
    {"jangan", 155, 174, 89, 102},
    {"donwhang", 142, 161, 88, 106},
    {"hotan", 120, 142, 84, 105},
    {"samarkand", 88, 120, 96, 108},
    {"europe", 68, 87, 95, 110},
    {"zealot_hideout", 126, 129, 126, 129},
    {"kalia_hideout", 126, 129, 126, 129},
    {"survival_colosseum", 235, 237, 98, 100},
    {"battle_arena_random", 215, 215, 126, 126},
}};

// The range of a zone key, or nullptr when the table has none.
inline constexpr const ZoneSectorBounds* zone_bounds(std::string_view zone) {
    for (const auto& b : ZONE_SECTOR_BOUNDS)
        if (b.zone == zone) return &b;
    return nullptr;
}

// A teleport point: the game's id, the label shown, its zone and the
// arrival point. A plain value (the texts are static).
struct TeleportPreset {
    std::string_view id;
    std::string_view label;
    std::string_view zone;
    double x = 0.0;
    double z = 0.0;
};

inline constexpr std::array<TeleportPreset, 23> TELEPORT_PRESETS = {{
    {"constantinople", "Constantinople", "europe", -15973.5, 3820.8},
    {"forest_of_sorrow", "Forest of Sorrow", "europe", -18334.8, 4061.1},
    {"garden_of_gods", "Garden of Gods", "europe", -18033.75, 2267.1},
    {"pond_ruins", "Pond Ruins", "samarkand", -11932.35, 2886.9},
    {"cleopatras_gate", "Cleopatra's Gate", "samarkand", -9791.7, 2865.15},
    {"samarkand", "Samarkand", "samarkand", -7735.35, 4247.7},
    {"ong_habitat", "Ong Habitat", "samarkand", -7781.4, 3165.0},
    {"huns_garrison", "Huns Garrison", "samarkand", -6230.25, 3675.9},
    {"niya_ruins", "Niya Ruins", "hotan", -1823.25, 3482.4},
    {"downfall_desert", "Downfall Desert", "hotan", -1052.4, 2581.05},
    {"temple_of_abundance", "Temple of Abundance", "hotan", 147.6, 3292.65},
    {"hotan", "Hotan", "hotan", 188.25, 12.45},
    {"grassland_road", "Grassland Road", "hotan", 681.75, 1310.55},
    {"ishade_crossroads", "Ishade Crossroads", "hotan", -1214.4, -1032.9},
    {"ancient_ruins", "Ancient Ruins", "hotan", -2363.55, -509.25},
    {"spider_forest", "Spider Forest", "hotan", -3267.15, 301.95},
    {"kyatwee_den", "Kya-Twee Den", "donwhang", 4082.25, -136.35},
    {"tarim_basin", "Tarim Basin", "donwhang", 3485.25, 688.05},
    {"donwhang", "Donwhang", "donwhang", 5329.8, 3093.15},
    {"old_land_of_huns", "Old Land of the Huns", "donwhang", 6739.8, 3308.1},
    {"jangan", "Jangan", "jangan", 9653.25, 1609.8},
    {"southern_plains", "Southern Plains", "jangan", 10157.1, 877.5},
    {"bandit_stronghold", "Bandit Stronghold", "jangan", 7315.65, 144.9},
}};

// The row of a preset id, or nullptr.
inline constexpr const TeleportPreset* find_teleport_preset(std::string_view id) {
    for (const auto& p : TELEPORT_PRESETS)
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace orvex::nav
