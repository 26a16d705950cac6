#pragma once

// The way into the simulator's world that the engine's end-to-end cases
// share: the demo account logs in over REST, character 11 enters on
// channel 1, and the client's session runs until it is in the world with
// its vitals known.

#include "core/client/vavuvo_ws_client.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::test {

// False when the client is not in the world within 15 s.
bool enter_demo_world(sim::GameSimulator& sim, VavUvoWsClient& ws);

}  // namespace orvex::test
