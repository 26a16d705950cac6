// The world grid and the zone tables: sector and cell arithmetic, range
// overlaps, the teleport rows, and the x rule of zone look-up.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "core/nav/nav_grid.h"
#include "core/nav/nav_tables.h"

namespace orvex::nav {
namespace {

// Collects names into a set because sector ranges overlap: a sector may lie in two zones or in
// none, and the tests compare the result without depending on table order.
std::set<std::string> zones_holding(int gx, int gz) {
    std::set<std::string> out;
    for (const auto& b : ZONE_SECTOR_BOUNDS)
        if (b.contains(gx, gz)) out.insert(std::string(b.zone));
    return out;
}

// Sectors are 288 m wide and the world origin is the low corner of sector (135, 92). Indices round
// down, not towards zero, so x = -0.01 gives 134, and x = -288.0, the low edge of 134, still
// belongs to it.
TEST(NavGrid, SectorOfAPosition) {
    struct Case {
        double x, z;
        int gx, gz;
    } cases[] = {
        {0.0, 0.0, 135, 92},     {-0.01, 0.0, 134, 92}, {287.99, 0.0, 135, 92}, {288.0, 0.0, 136, 92},
        {0.0, -26496.0, 135, 0}, {-288.0, -0.5, 134, 91},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.z));
        EXPECT_EQ(sector_of(c.x, c.z), (SectorKey{c.gx, c.gz}));
    }
    // The centre is the low edge plus half a sector: (135 - 135) * 288 + 144 = 144.
    EXPECT_DOUBLE_EQ(sector_centre(135, SEC_X), 144.0);
    EXPECT_DOUBLE_EQ(sector_centre(134, SEC_X), -144.0);
    // A negative index has to survive the round trip, since positions far west give gx below 0.
    EXPECT_EQ(unpack_sector(pack_sector({-7, 126})), (SectorKey{-7, 126}));
    // A sector edge holds exactly 18 cells.
    EXPECT_DOUBLE_EQ(SECTOR_U / CELL_SIZE, 18.0);
}

// The key is cx * 2^20 plus the low 20 bits of cz. For (-1, -1) that is -1048576 + 1048575 = -1,
// so a negative cz does not disturb cx.
TEST(NavGrid, CellKeysPackAsSigned64Bit) {
    struct Case {
        std::int64_t cx, cz, key;
    } cases[] = {{0, 0, 0}, {1, 0, 1048576}, {0, -1, 1048575}, {-1, 0, -1048576}, {-1, -1, -1}};
    for (const auto& c : cases) EXPECT_EQ(cell_key(c.cx, c.cz), c.key) << c.cx << "," << c.cz;
    // Cells are 16 m and also round down: -1.0 falls in cell -1, 15.9 in cell 0.
    EXPECT_EQ(cell_key_of(-1.0, 15.9), cell_key(-1, 0));
    EXPECT_EQ(cell_key_of(16.0, -16.0), cell_key(1, -1));
    // Coordinates beyond the limit are clamped, never converted as they are.
    EXPECT_EQ(cell_key_of(1e300, -1e300), cell_key_of(COORD_LIMIT, -COORD_LIMIT));
}

TEST(NavTables, SectorRangesOverlapAlongBorders) {
    // Fatal on a mismatch, so the fixed indices 0 and 8 below stay within the table.
    ASSERT_EQ(ZONE_SECTOR_BOUNDS.size(), 9u);
    EXPECT_EQ(ZONE_SECTOR_BOUNDS[0].zone, "jangan");
    EXPECT_EQ(ZONE_SECTOR_BOUNDS[8].zone, "battle_arena_random");
    struct Case {
        int gx, gz;
        std::set<std::string> zones;
    } cases[] = {
        {158, 95, {"jangan", "donwhang"}},
        {142, 100, {"donwhang", "hotan"}},
        {120, 100, {"hotan", "samarkand"}},
        {87, 100, {"europe"}},
        {88, 100, {"samarkand"}},
        {215, 126, {"battle_arena_random"}},
        {216, 126, {}},
        {127, 127, {"zealot_hideout", "kalia_hideout"}},
        {155, 89, {"jangan", "donwhang"}},  // both ends included
        {174, 102, {"jangan"}},
        {175, 102, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(zones_holding(c.gx, c.gz), c.zones) << c.gx << "," << c.gz;
    EXPECT_EQ(zone_bounds("hotan")->gx_min, 120);
    EXPECT_EQ(zone_bounds("nowhere"), nullptr);
}

TEST(NavTables, TeleportRowsLieInTheirOwnZone) {
    ASSERT_EQ(TELEPORT_PRESETS.size(), 23u);
    EXPECT_EQ(TELEPORT_PRESETS[0].id, "constantinople");
    EXPECT_EQ(TELEPORT_PRESETS[22].id, "bandit_stronghold");
    EXPECT_EQ(find_teleport_preset("cleopatras_gate")->label, "Cleopatra's Gate");
    EXPECT_EQ(find_teleport_preset("kyatwee_den")->label, "Kya-Twee Den");
    const auto* jangan = find_teleport_preset("jangan");
    EXPECT_DOUBLE_EQ(jangan->x, 9653.25);
    EXPECT_DOUBLE_EQ(jangan->z, 1609.8);
    EXPECT_EQ(find_teleport_preset("nowhere"), nullptr);
    for (const auto& p : TELEPORT_PRESETS) {
        SCOPED_TRACE(std::string(p.id));
        // The jangan row, for example, gives gx = 135 + floor(9653.25 / 288) = 168 and gz = 92 +
        // floor(1609.8 / 288) = 97.
        const SectorKey s = sector_of(p.x, p.z);
        const auto zones = zones_holding(s.gx, s.gz);
        // This row stands in a sector shared by two ranges, so its sector alone cannot tell its
        // zone.
        if (p.id == "bandit_stronghold") {
            EXPECT_EQ(s, (SectorKey{160, 92}));
            EXPECT_EQ(zones, (std::set<std::string>{"jangan", "donwhang"}));
        } else {
            EXPECT_EQ(zones, (std::set<std::string>{std::string(p.zone)}));
        }
    }
    // The five town rows, one per region.
    for (const char* id : {"constantinople", "samarkand", "hotan", "donwhang", "jangan"})
        EXPECT_NE(find_teleport_preset(id), nullptr) << id;
}

// Each threshold belongs to the zone on its higher side. Two match range starts: -4320 is the low
// edge of sector 120, -13536 that of 88. The other two, 2160 and 6800, fall inside sectors 142 and
// 158, where ranges can overlap, and x alone still yields one zone.
TEST(NavGrid, ZoneByX) {
    struct Case {
        double x;
        const char* zone;
    } cases[] = {{6800.0, "jangan"},       {6799.9, "donwhang"},   {2160.0, "donwhang"}, {2159.0, "hotan"},
                 {-4320.0, "hotan"},       {-4320.5, "samarkand"}, {-13536.0, "samarkand"},
                 {-13536.1, "europe"},     {9653.25, "jangan"}};
    for (const auto& c : cases) EXPECT_EQ(zone_by_x(c.x), QString::fromLatin1(c.zone)) << c.x;
}

}  // namespace
}  // namespace orvex::nav
