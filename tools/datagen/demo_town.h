#pragma once

// The places of the demo Jangan that the data generator (the world map's
// shop labels) and the loopback simulator (where its supply NPCs stand and
// its characters enter) share: inside the town's safe rectangle of the
// client (x 9450..9870, z 1420..1790) the spawn and the potion seller,
// stable keeper and blacksmith north of the storage keeper; east of the
// river, outside the rectangle, the training field. Constant data.

#include <array>
#include <string_view>

namespace orvex::demo {

struct TownPlace {
    std::string_view role;  // "potion", "stable", "smith", "storage"
    double x = 0.0;
    double z = 0.0;
};

inline constexpr double JANGAN_SPAWN_X = 9653.25;
inline constexpr double JANGAN_SPAWN_Z = 1628.0;

// The storage keeper stands where the client's keeper table has it.
inline constexpr std::array<TownPlace, 4> JANGAN_SUPPLY = {{
    {"potion", 9668.0, 1636.0},
    {"stable", 9690.0, 1650.0},
    {"smith", 9638.0, 1638.0},
    {"storage", 9651.1, 1588.4},
}};

// The middle of the training field and its monsters' places.
inline constexpr double JANGAN_FIELD_X = 10015.0;
inline constexpr double JANGAN_FIELD_Z = 1610.0;
inline constexpr std::array<TownPlace, 3> JANGAN_FIELD_MONSTERS = {{
    {"monster", 10010.0, 1600.0},
    {"monster", 10022.5, 1611.0},
    {"unique", 10040.0, 1630.0},
}};

}  // namespace orvex::demo
