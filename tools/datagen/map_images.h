#pragma once

// The tactical map's images of the demo data set: one 256 x 256 WebP tile
// for every sector of the demo zones' 3 x 3 windows (ui/maps/detail/
// <gx>x<gz>.webp), painted from the zone data the generator writes (ground
// by height, blockers dark, deep water blue, north up), the world atlas
// (ui/maps/overview.jpg, 3424 x 864 at 32 pixels per sector) and the map
// icons (ui/maps/icons/). Deterministic.

#include <QString>
#include <vector>

#include "tools/datagen/datagen.h"

namespace orvex::datagen {

// The sectors that get a tile, zone by zone.
std::vector<std::pair<int, int>> map_tile_sectors();
// The icon file names the map needs (teleport, gate and the NPC icons).
std::vector<QString> map_icon_names();

void write_map_images(const QString& root, Summary& summary);

}  // namespace orvex::datagen
