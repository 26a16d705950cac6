#pragma once

// Event areas a test scripts: the character is sent into an event zone with
// its opponents (players with a team or cape colour and a job word, and
// monsters, all fighting back through the hunt rules), the event's transfer
// with its team, gates, respawn time and bases, a free flag to take and
// carry to the own base, the in-event revive after the respawn time at the
// team's spawn, the end of the event back into the town, and the PvP cape
// revive in place on the normal maps. Runs on the simulator's thread, on
// game time.

#include <QString>
#include <boost/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "tools/vavuvo_sim/sim_hunt.h"
#include "tools/vavuvo_sim/sim_player.h"

namespace orvex::sim {

struct SimEventSpec {
    QString event_id = QStringLiteral("ctf");
    QString zone = QStringLiteral("sook_ctf");
    QString my_team = QStringLiteral("red");
    // Where the character enters, and its team's spawn for a revive.
    double x = 0.0, z = 0.0;
    double spawn_x = 0.0, spawn_z = 0.0;
    double respawn_sec = 0.0;
    bool gates_locked = false;
    // "arenaBases": records with "team", "x" and "z"; the own team's base
    // is where a carried flag is captured.
    boost::json::array bases;
    // A free flag there (an "event.flag" with its point and a flag object).
    std::optional<std::pair<double, double>> flag;
    double flag_reach = 5.0;
    double capture_radius = 4.0;
    std::vector<SimMonsterSpec> opponents;
};

// One character's event, for the rules and for tests.
struct SimEventArena {
    bool active = false;
    SimEventSpec spec;
    bool carrying = false;
    double died_at = -1.0;  // game time of the death inside the event; -1 alive
    int flag_takes = 0;
    int captures = 0;
    int revives = 0;
    int revives_refused = 0;
    int cape_revives = 0;
};

class SimEventRules {
public:
    using Send = SimPlayerRules::Send;

    // The "zone.init" entities of the event's zone.
    static boost::json::array zone_entities(const SimEventArena& a, const SimHunt& h);
    // What follows the zone entry: the transfer and a free flag.
    static void announce(const SimEventArena& a, const Send& send);
    // "event.transfer" with the gates open.
    static void open_gates(const SimEventArena& a, const Send& send);
    // Answers "event.flag", "event.revive" and "pvp.cape.revive"; false for
    // any other type.
    static bool handle(SimEventArena& a, SimPlayer& p, const QString& type, const boost::json::value* d, double now,
                       const Send& send);
    // One step of the world: a death is noted, a carried flag that reached
    // the own base is captured.
    static void tick(SimEventArena& a, const SimPlayer& p, double now, const Send& send);
};

}  // namespace orvex::sim
