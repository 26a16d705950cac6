#pragma once

#include <QString>

#include "tools/datagen/datagen.h"

namespace orvex::datagen {

// The reference tables, textures and portraits of the game data store.
void write_game_data(const QString& root, const Options& opts, Summary& summary);

}  // namespace orvex::datagen
