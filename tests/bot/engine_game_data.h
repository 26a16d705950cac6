#pragma once

// The reference data the engine tests read through GAME_DATA() and
// NAV_MESH(): the demo asset tree of the data generator (with its zones),
// with a few skill records and tooltips of the engine's own cases added.
// Loaded once per test process, on the first call; the tree stays the
// asset reader's for the whole run, and searches have no time budget.

#include <QString>

namespace orvex::test {

void use_engine_game_data();
// The root of that tree (loose files; the simulator reads its zones there).
QString engine_asset_tree();

}  // namespace orvex::test
