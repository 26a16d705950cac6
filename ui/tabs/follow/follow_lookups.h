#pragma once

// The follow mode's questions about the followed player, answered from the
// game client's live state without changing it: whom to follow, whether
// that player is in sight, what the party, friend and guild lists say
// (record, zone and position, channel) and which official teleport point
// lies nearest. Records are read tolerantly: alias keys, the first one with
// a true value wins, coordinates tested for presence (0 is a coordinate).
// Names compare trimmed and without regard to case, without building
// strings per entry. Widget-free; interface thread.

#include <QString>
#include <QStringView>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <optional>

#include "core/world/entity_table.h"

namespace orvex::follow {

// Trimmed and case-blind equality of a name with a key.
bool same_name(QStringView name, QStringView key);

// The typed name trimmed, else the first flagged party leader's name
// ("isMaster", "isLeader", "leader"), else empty. `party` null: no client.
QString resolve_target_name(const QString& typed, const boost::json::object* party);

// The first other player ("player" in any case) of that name; null: none.
const Entity* find_target_entity(const QString& name, const EntityTable& ents);

// The first party member record of that name; null: none.
const boost::json::object* find_party_member(const QString& name, const boost::json::object& party);

struct MemberPlace {
    QString zone;  // normalised zone key; empty when the record names none
    std::optional<double> x, z;
    bool operator==(const MemberPlace&) const = default;
};
// Zone from "zone" / "zoneId" / "map" through `normalize` (the navigation
// store's key); position from "x" and "z", else both from "pos" /
// "position". A coordinate that does not convert drops both.
MemberPlace extract_member_zone_pos(const boost::json::object& m, QString (*normalize)(const QString&));

struct PresetChoice {
    QString id, label;
    bool operator==(const PresetChoice&) const = default;
};
// The nearest teleport point of `zone` (every zone when empty) to the
// position; without a position the zone's town point (5000 m for the
// others), table order on ties; none when no row is of that zone.
std::optional<PresetChoice> pick_best_teleport_preset(const QString& zone, std::optional<double> tx,
                                                      std::optional<double> tz);
// The arrival point of a preset id; none for an id no row carries.
std::optional<std::pair<double, double>> preset_point(const QString& id);

// The player's channel from the party, then the friend list, then the
// guild's "members": the first row of that name with a channel above 0;
// 0 when none.
qint64 find_leader_channel(const QString& name, const boost::json::object& party, const boost::json::array& friends,
                           const boost::json::object& guild_state);

}  // namespace orvex::follow
