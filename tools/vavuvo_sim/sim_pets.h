#pragma once

// The character's pets. Runs on the simulator's thread.
//
// "inv.use" of a grab pet scroll ("pet_scroll_*") brings the grab pet out:
// the scroll is used up and "pet.state" {"id", "grab_active": true}
// follows. The attack pet's flute ("growth_pet_flute") summons it:
// "gpet.state" {"active": true, "summoned": true, "id", "hp"}. The grass of
// life ("pet_revival_grass") on a dead attack pet revives it with the same
// record (used up; refused while the pet lives). `kill_attack_pet` sends
// "gpet.state" {"dead": true}. With `pet_records_frozen` every use is taken
// and answered by nothing. "pet.settings" is answered with the grab pet's
// record ("pet.state").

#include <QString>
#include <boost/json.hpp>

#include "tools/vavuvo_sim/sim_player.h"

namespace orvex::sim {

struct SimContext;

class SimPetRules {
public:
    static constexpr qint64 GRAB_PET_ID = 8801;
    static constexpr qint64 ATTACK_PET_ID = 8802;
    static constexpr qint64 ATTACK_PET_HP = 640;

    static bool handle(SimPlayer& p, const QString& type, const boost::json::value* d, const SimContext& ctx);
    // The grab pet's record as "pet.state" carries it.
    static boost::json::object grab_pet_record(const SimPlayer& p);
    // The attack pet dies ("gpet.state" {"dead": true}).
    static void kill_attack_pet(SimPlayer& p, const SimPlayerRules::Send& send);
    // The pets' items of the program's demo bag from `first_slot`: five
    // grab pet scrolls, a flute and three grasses of life.
    static boost::json::array demo_bag(int first_slot);
};

}  // namespace orvex::sim
