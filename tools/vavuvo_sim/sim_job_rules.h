#pragma once

// How the simulated world answers a character's job, stat point and
// caravan requests. Runs on the simulator's thread.
//
// Jobs: a job record per character with its registration time; "job.info"
// answers with "server_now" (the server's clock plus the town's job clock
// offset); "job.activate" answers "job.cast" start, then end after the
// cast, then "entity.job"; "job.leave" within 24 h of the registration is
// refused with the key "job.leave_wait", else it clears the job;
// "job.register" takes a job. "stats.allocate" answers "stats.update".
// The caravan's "trade.*" requests and "caravan.deposit" go to
// SimCaravanRules (sim_caravan.h).

#include <QString>
#include <boost/json.hpp>

#include "tools/vavuvo_sim/sim_town.h"

namespace orvex::sim {

class SimJobRules {
public:
    // Answers one request; false when `type` is none of these families.
    static bool handle(SimTown& town, SimPlayer& p, const QString& type, const boost::json::value* d,
                       const SimContext& ctx);

    // The character's job at world entry (SimTown::jobs).
    static void enter(const SimTown& town, SimPlayer& p, double now);
    // The job record as "job.info" and the zone entry carry it.
    static boost::json::object job_record(const SimTown& town, const SimPlayer& p, double now);
};

}  // namespace orvex::sim
