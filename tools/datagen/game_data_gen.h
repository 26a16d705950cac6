#pragma once

#include <QString>
#include <boost/json/object.hpp>

#include "tools/datagen/datagen.h"

namespace orvex::datagen {

// The reference tables, textures and portraits of the game data store.
void write_game_data(const QString& root, const Options& opts, Summary& summary);

// The skill-tree records it ships (mastery id -> record with "cells"), in
// the index's order, without the listed mastery that has no file.
boost::json::object skill_tree_masteries(const Options& opts = {});

}  // namespace orvex::datagen
