#pragma once

// The game event the character takes part in (`ws.event_state`) and the last
// unique-monster damage board. Kept by actions/event_state_sync.cpp and the
// rankings, market and events family; owner (interface) thread.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace orvex {

struct EventState {
    boost::json::object event_state = {{"active", false},
                                       {"event_id", ""},
                                       {"zone_id", ""},
                                       {"my_team", ""},
                                       {"gates_open", true},
                                       {"flag_held_by", nullptr},
                                       {"my_carrying_flag", false},
                                       {"flag_pos", nullptr},
                                       {"our_base", nullptr},
                                       {"bases", boost::json::array()},
                                       {"in_base_allowed", false},
                                       {"towers", boost::json::array()},
                                       {"styria_boxes", boost::json::array()},
                                       {"boss_alive", false},
                                       {"respawn_sec", 0.0},
                                       {"last_update", 0.0},
                                       {"pvp_cape_on", false},
                                       {"pvp_cape_colour", ""},
                                       {"pvp_channel_ok", true}};
    boost::json::object last_unique_damage;
};

}  // namespace orvex
