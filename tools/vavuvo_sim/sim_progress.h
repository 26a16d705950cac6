#pragma once

// What the simulator keeps of a character between its world entries while
// it runs: level, experience, SP, masteries and skills, stats and points,
// gold and silk, bag, storage, worn gear, quests and position. Taken after
// every answered request, put back at the next "auth" of the character.
// Simulator thread.

#include <QString>
#include <boost/json.hpp>
#include <map>

#include "tools/vavuvo_sim/sim_buffs.h"
#include "tools/vavuvo_sim/sim_hunt.h"
#include "tools/vavuvo_sim/sim_player.h"

namespace orvex::sim {

class SimProgress {
public:
    static SimProgress of(const SimPlayer& p, const SimHunt& h, const SimGear& g);

    // Writes the kept state into a fresh "zone.init" of the character, so
    // the client reads it at entry and the player rules take it from there.
    // The position comes back only inside the zone the entry names.
    void into_zone(boost::json::object& zone_init) const;
    // Puts back what the entry's rules set from the world afterwards
    // (masteries, SP, level, storage gold, quests, worn pieces).
    void into(SimPlayer& p, SimHunt& h, SimGear& g) const;

private:
    qint64 level_ = 1;
    qint64 xp_ = 0;
    qint64 xp_to_next_ = 0;
    qint64 sp_ = 0;
    std::map<QString, int> masteries_;
    std::map<QString, int> known_skills_;
    int stat_points_ = 0;
    int str_ = 0;
    int int_ = 0;
    qint64 gold_ = 0;
    qint64 silk_units_ = 0;
    qint64 gift_silk_ = 0;
    qint64 storage_gold_ = 0;
    boost::json::array bag_;
    boost::json::array storage_;
    boost::json::object equip_;       // the buff rules' worn records by slot
    boost::json::object supply_gear_;  // the supply town's worn pieces
    std::map<QString, SimPlayer::Quest> quests_;
    QString zone_;
    double x_ = 0.0;
    double z_ = 0.0;
};

}  // namespace orvex::sim
