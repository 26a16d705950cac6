#pragma once

// Where the city shop NPCs are: a table of fixed ground positions built
// from the town map document ("orig_map.json": shop labels of the towns
// and named NPC pins), and the look-up of the chosen NPC among the objects
// around the character. Widget-free.

#include <QString>
#include <cmath>
#include <boost/json.hpp>
#include <map>
#include <optional>
#include <utility>

#include "core/world/entity.h"
#include "core/world/entity_table.h"

namespace orvex::shop {

inline constexpr const char* ORIG_MAP_REL = "data/vavuvo_extracted/assets/data/orig_map.json";

using GroundXZ = std::pair<double, double>;
// Lower-case key (a city NPC id, or an NPC pin's name) -> ground position.
using KnownCoords = std::map<QString, GroundXZ>;

// The table built from one map document and the shop document. A document
// that is not an object gives an empty table. A coordinate that does not
// convert, or a "towns" / "npcs" of the wrong kind, fails the whole load:
// nullopt, with the reason in `error`, so that no part-made table is kept.
// A pin or label placed beyond the world bound is skipped.
std::optional<KnownCoords> build_npc_known_coords(const boost::json::value& map_doc,
                                                   const boost::json::object& shop_doc, QString* error = nullptr);

// The first object of `entities` (in the table's order) that is the NPC
// `npc_id` (lower-cased): by its code name or any of its texts holding
// the id, its model key, its shop-data name, or an alias of the client's
// table. Another player is never taken for the NPC.
std::optional<Entity> find_city_npc(const EntityTable& entities, const boost::json::object& shop_doc,
                                    const QString& npc_id);

// The ground distance (x and z; the height is ignored).
inline double ground_distance(double ax, double az, double bx, double bz) {
    const double dx = ax - bx, dz = az - bz;
    return std::sqrt(dx * dx + dz * dz);
}

// Whole metres as the pages write them: half to the even neighbour.
QString whole_metres(double d);

}  // namespace orvex::shop
