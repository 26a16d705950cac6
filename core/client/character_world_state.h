#pragma once

// The character and the world around it: the live record, the objects in
// sight, the zone, travel and companions (`ws.stats`, `ws.entities`, ...).
// Written by the world entry, vitals, skill and motion families and the
// world-model operations (core/world/world_ops.h); owner (interface) thread.

#include <QSet>
#include <cstdint>
#include <QString>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <optional>

#include "core/world/character_stats.h"
#include "core/world/death_record.h"
#include "core/world/entity_table.h"

namespace orvex {

struct CharacterWorldState {
    CharacterStats stats;
    EntityTable entities;
    QString zone_id;
    boost::json::object skill_timings;
    boost::json::array teleport_points;
    boost::json::object carrier_state;
    std::optional<LastAttacker> _last_attacker;
    double _last_player_death_ts = 0.0;
    QSet<qint64> _seen_drop_ids;  // drops already announced in this zone
    double _zone_loaded_at = 0.0;
    bool _teleported_flag = false;
    // Counts the server's placings of the own character ("entity.stop",
    // "entity.teleport"): a halt asked for is answered once it moves.
    std::uint64_t _own_placings = 0;
    // The server has answered the last own click (with a move or a
    // placing); false from the click until then.
    bool _move_click_answered = true;
    double _return_channel_until = 0.0;
    std::optional<boost::json::object> gpet_state;
    std::optional<boost::json::object> pet_state;

    QString char_name() const { return stats.name; }
    std::optional<QString> char_id() const {
        if (stats.char_id.isEmpty()) return std::nullopt;
        return stats.char_id;
    }
};

}  // namespace orvex
