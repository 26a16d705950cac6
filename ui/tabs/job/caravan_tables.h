#pragma once

// The fixed knowledge of the caravan's two cities: their specialty traders
// (`TRADE_NPCS`), the four goods each trader sells (`TRADE_GOODS`), where
// their stable keeper and potion merchant stand when out of sight
// (`SUPPLY_NPCS`) and the one route. No widgets.

#include <array>
#include <string_view>

namespace orvex::job {

struct TradeNpc {
    std::string_view city;
    std::string_view npc_id;
    std::string_view npc_name;
    double x;
    double z;
};

// In table order: the city detection by position walks it this way.
inline constexpr std::array<TradeNpc, 2> TRADE_NPCS{{
    {"Donwhang", "npc_wc_special", "Specialty Shop Elder Leegak", 5242.96, 3114.05},
    {"Hotan", "npc_kt_special", "Specialty Trader Sanmok", 227.33, 135.68},
}};

struct TradeGood {
    std::string_view id;
    std::string_view label;
};

struct CityGoods {
    std::string_view city;
    std::array<TradeGood, 4> goods;
};

inline constexpr std::array<CityGoods, 2> TRADE_GOODS{{
    {"Donwhang",
     {{{"trade_wc_01", "Leather (Deri)"},
       {"trade_wc_02", "Footstall (Tabure)"},
       {"trade_wc_03", "Saddle (Eyer)"},
       {"trade_wc_04", "Horseshoe (Nal)"}}}},
    {"Hotan",
     {{{"trade_kt_01", "Nephrite (Yeşim Taşı)"},
       {"trade_kt_02", "Agate (Akik)"},
       {"trade_kt_03", "Crystal (Kristal)"},
       {"trade_kt_04", "Jade (Yeşim)"}}}},
}};

struct NpcSpot {
    std::string_view npc_id;
    double x;
    double z;
};

struct SupplyNpcs {
    std::string_view city;
    NpcSpot stable;
    NpcSpot potion;
};

inline constexpr std::array<SupplyNpcs, 2> SUPPLY_NPCS{{
    {"Donwhang", {"npc_wc_horse", 5330.0, 3093.0}, {"npc_wc_potion", 5330.0, 3093.0}},
    {"Hotan", {"npc_kt_horse", 231.13, -7.04}, {"npc_kt_potion", 188.0, 12.5}},
}};

// The route combo's one entry: start city first.
inline constexpr std::string_view ROUTE_FROM = "Donwhang";
inline constexpr std::string_view ROUTE_TO = "Hotan";
inline constexpr std::string_view ROUTE_LABEL = "Donwhang → Hotan";

// The goods of `city`; a city without an entry gets Donwhang's.
inline const CityGoods& goods_of(std::string_view city) {
    for (const CityGoods& g : TRADE_GOODS)
        if (g.city == city) return g;
    return TRADE_GOODS[0];
}

inline const SupplyNpcs& supply_of(std::string_view city) {
    for (const SupplyNpcs& s : SUPPLY_NPCS)
        if (s.city == city) return s;
    return SUPPLY_NPCS[0];
}

inline const TradeNpc* trade_npc_of(std::string_view city) {
    for (const TradeNpc& n : TRADE_NPCS)
        if (n.city == city) return &n;
    return nullptr;
}

}  // namespace orvex::job
