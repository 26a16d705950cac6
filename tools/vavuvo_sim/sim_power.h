#pragma once

// Berserk, devil's spirit and buffs of the simulated characters. Runs on
// the simulator's thread.
//
// A test sets a character's berserk bar and devil's spirit (sent to its
// client as "hwan.update" / "devil.update") and its buffs ("buffs.update").
// "hwan.activate" with a full bar turns berserk on for `zerk_seconds`
// ("hwan.update" on, with its end, the bar emptied), otherwise "err";
// "devil.activate" with a worn spirit that is off and past its cooldown
// turns it on for `devil_seconds` and starts the cooldown, otherwise
// "err". "buff.cancel" {groupId} ends that buff: "buffs.update" without
// it ("err" for a buff the character does not have).

#include <QString>
#include <boost/json.hpp>
#include <map>

#include "tools/vavuvo_sim/sim_player.h"

namespace orvex::sim {

struct SimContext;
class SimTown;

struct SimPowerState {
    int zerk_points = 0;
    int max_zerk = 5;
    bool zerk_on = false;
    double zerk_until = 0.0;  // server seconds
    bool devil_worn = false;
    bool devil_on = false;
    double devil_until = 0.0;
    double devil_cooldown_until = 0.0;
    boost::json::array buffs;  // {"groupId", "name", ...} records
};

struct SimPower {
    double zerk_seconds = 60.0;
    double devil_seconds = 30.0;
    double devil_cooldown = 120.0;
    std::map<QString, SimPowerState> states;  // by character id
};

class SimPowerRules {
public:
    // Answers "hwan.activate", "devil.activate" and "buff.cancel"; false
    // for other types.
    static bool handle(SimTown& town, SimPlayer& p, const QString& type, const boost::json::value* d,
                       const SimContext& ctx);
    // A test's new bar / spirit / buff list for the character, sent to it.
    static void set_berserk(SimTown& town, SimPlayer& p, int points, int max, const SimContext& ctx);
    static void set_devil(SimTown& town, SimPlayer& p, bool worn, double cooldown_until, const SimContext& ctx);
    static void set_buffs(SimTown& town, SimPlayer& p, const boost::json::array& buffs, const SimContext& ctx);
};

}  // namespace orvex::sim
