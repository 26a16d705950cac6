#pragma once

// The ranking boards of the simulated town. Runs on the simulator's thread.
//
// "rank.list" answers the player, job ("job" and "job_<kind>"), rich and
// arena boards with rows of the town's players and the character ("rank",
// "name", "level", "race", "guildName", the board's figure, the arena's
// "wins" and "losses"), the character's own row as "self" and the time in
// milliseconds as "updatedAt" (the guild board and the old unique board are
// the social and event rules'); "unique.op" {"op": "board"} answers
// "unique.board" with the unique hunters' rows ("uniquePoints"). Any other
// board is answered empty.

#include <QString>
#include <boost/json.hpp>

#include "tools/vavuvo_sim/sim_player.h"

namespace orvex::sim {

struct SimContext;
class SimTown;

class SimRankingRules {
public:
    static bool handle(SimTown& town, SimPlayer& p, const QString& type, const boost::json::value* d,
                       const SimContext& ctx);
    // "updatedAt" of every board: the real time in milliseconds.
    static qint64 updated_at_ms();
};

}  // namespace orvex::sim
