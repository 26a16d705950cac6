#pragma once

// The reference data the engine tests read through GAME_DATA() and
// NAV_MESH(): the demo asset tree of the data generator (with its zones),
// with a few skill records and tooltips of the engine's own cases added.
// Loaded once per test process, on the first call; the tree stays the
// asset reader's for the whole run, and searches have no time budget.

namespace orvex::test {

void use_engine_game_data();

}  // namespace orvex::test
