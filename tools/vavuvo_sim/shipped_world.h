#pragma once

// The demo world as ./scripts/run and the tour start it: the config and the
// world for a number of bot accounts and an asset pack, and the life it is
// given once it listens (Bora's walk). One place, so the program and the
// tests that stand for it cannot drift apart. Built on the caller's thread;
// start_life runs after GameSimulator::listen.

#include <QString>
#include <set>

#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex {
class GameDataManager;
}  // namespace orvex

namespace orvex::sim {

class ShippedWorld {
public:
    // The program's settings: reference data from `assets`, game time
    // `time_scale` times faster than real time, the town's chatter.
    static SimConfig config(const QString& assets, double time_scale = 1.0);
    // The demo world with `bot_accounts` accounts demo1..demoN (0 to 200).
    static SimWorld world(int bot_accounts = 0);
    // What moves by itself once the simulator listens.
    static void start_life(GameSimulator& sim);
    // Every item id `world` puts in front of a user, in lower case, each
    // once: the characters' bags, worn gear and storages, the drops, the
    // shops' stock (from `data`, as the server sells it), the market's
    // listings and stalls and the caravan's goods.
    static std::set<QString> placed_item_ids(const SimWorld& world, const GameDataManager& data);
};

}  // namespace orvex::sim
