// The other players beyond one walk: routes walked at the other players'
// pace with a pause at each point, the zone and channel each stands in, who
// of them a character sees (its zone, its channel, the view radius), and a
// party led by one of them. Simulator thread; part of the world's step.

#include <cmath>

#include "core/world/qjson.h"
#include "core/world/wire_keys.h"
#include "tools/vavuvo_sim/sim_server.h"
#include "tools/vavuvo_sim/sim_social.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {
constexpr double kRouteSpeed = 6.0;  // metres per second, as the other players' single walks
}  // namespace

// The route starts over at its first point. With `leg` at 0 and `pause_until` at 0, the next
// `others_step` begins the walk from wherever the player stands. An empty list of points leaves
// the player standing, and `loop` is dropped with it.
void SimServer::walk_route(const QString& name, const std::vector<std::pair<double, double>>& points, bool loop,
                           double pause_s) {
    SimOtherPlayer* o = world_.town.find_by_name(name);
    if (!o) return;
    o->route = points;
    o->route_loop = loop && !points.empty();
    o->route_pause_s = std::max(0.0, pause_s);
    o->leg = 0;
    o->walking = false;
    o->pause_until = 0.0;
}

// Each character in the world gets a party of its own, with its own id, under the same leader. The
// members are the leader, then the named players, then the character; unknown and repeated names
// are skipped.
void SimServer::start_party(const QString& leader, const QStringList& members) {
    SimTown& town = world_.town;
    const SimOtherPlayer* lead = town.find_by_name(leader);
    if (!lead) return;
    for (auto& [id, c] : connections_) {
        if (!c.in_world) continue;
        SimPlayer& p = c.player;
        p.party_id = town.next_id++;
        p.party_leader = lead->char_id;
        p.party_places = true;
        p.party_members = QStringList{lead->char_id};
        for (const QString& m : members)
            if (const SimOtherPlayer* o = town.find_by_name(m); o && !p.party_members.contains(o->char_id))
                p.party_members << o->char_id;
        p.party_members << p.char_id;
        send(c, "party.update", SimSocialRules::party_record(town, p));
        publish_player(c);
    }
}

// The route has to go together with `walking`, because `others_step` reads `route[leg]` of a
// walking player. The views change at the next step; here only party members are told.
void SimServer::move_other_to_zone(const QString& name, const QString& zone_id, double x, double z) {
    SimOtherPlayer* o = world_.town.find_by_name(name);
    if (!o) return;
    o->route.clear();
    o->walking = false;
    // Stored in lower case because `sees` compares it with the lowered zone of the character.
    o->zone = zone_id.trimmed().toLower();
    o->x = x;
    o->z = z;
    for (auto& [id, c] : connections_)
        if (c.in_world && c.player.party_members.contains(o->char_id))
            send(c, "party.update", SimSocialRules::party_record(world_.town, c.player));
}

void SimServer::set_other_channel(const QString& name, int ch) {
    SimOtherPlayer* o = world_.town.find_by_name(name);
    if (!o) return;
    // 0 stands for every channel in `sees`, and a negative number becomes 0.
    o->channel = std::max(0, ch);
    for (auto& [id, c] : connections_)
        if (c.in_world && c.player.party_members.contains(o->char_id))
            send(c, "party.update", SimSocialRules::party_record(world_.town, c.player));
}

// An empty zone and channel 0 match every character, and a view radius of 0 or less sees the whole
// zone. A player exactly at the radius is still seen.
bool SimServer::sees(const Connection& c, const SimOtherPlayer& o) const {
    if (!o.zone.isEmpty() && o.zone != c.player.zone.toLower()) return false;
    if (o.channel > 0 && o.channel != c.channel) return false;
    if (config_.view_radius <= 0.0) return true;
    return std::hypot(o.x - c.player.x, o.z - c.player.z) <= config_.view_radius;
}

// Others missing from the zone record start as hidden, since the client has not been told of them.
// The next `others_step` then sends those in view as "add"; without this they would count as
// already shown.
void SimServer::reset_view(Connection& c, const bj::object& zone) {
    QSet<qint64> listed;
    if (const bj::array* ents = json::as_array(json::first_non_empty(zone, wire::kZoneEntities)))
        for (const bj::value& e : *ents)
            if (const auto id = json::try_int(json::get(&e, wire::kEntityId[0]))) listed.insert(*id);
    c.hidden_others.clear();
    for (const SimOtherPlayer& o : world_.town.others)
        if (!listed.contains(o.entity_id)) c.hidden_others.insert(o.entity_id);
}

// Positions advance first and the views are compared afterwards, so a player who walks out of the
// radius is removed in the same step.
void SimServer::others_step() {
    const double t = now();
    auto to_viewers = [this](const SimOtherPlayer& o, std::string_view type, const bj::object& data) {
        for (auto& [id, c] : connections_)
            if (c.in_world && !c.hidden_others.contains(o.entity_id)) send(c, type, data);
    };
    for (SimOtherPlayer& o : world_.town.others) {
        if (o.route.empty()) continue;
        if (o.walking) {
            const auto [tx, tz] = o.route[o.leg];
            // A leg of 12 metres at 6 metres per second takes 2 s; 0.5 s into it `f` is 0.25 and
            // the player stands 3 metres along.
            if (t < o.leg_t1) {
                const double f = (t - o.leg_t0) / std::max(1e-9, o.leg_t1 - o.leg_t0);
                o.x = o.fx + (tx - o.fx) * f;
                o.z = o.fz + (tz - o.fz) * f;
                continue;
            }
            o.x = tx;
            o.z = tz;
            o.walking = false;
            o.pause_until = t + o.route_pause_s;
            // `leg` may now be one past the last point. The check after the pause catches that
            // before the route is read again.
            ++o.leg;
            to_viewers(o, "entity.stop", bj::object{{"id", o.entity_id}, {"x", o.x}, {"z", o.z}});
            for (auto& [id, c] : connections_)
                if (c.in_world && c.player.party_members.contains(o.char_id))
                    send(c, "party.delta",
                         bj::object{{"charId", to_json_string(o.char_id)}, {"x", o.x}, {"z", o.z}, {"hp", 900}});
            continue;
        }
        if (t < o.pause_until) continue;
        if (o.leg >= o.route.size()) {
            // A route without a loop ends only after the pause at its last point; from then on the
            // player is skipped as one without a route.
            if (!o.route_loop) {
                o.route.clear();
                continue;
            }
            o.leg = 0;
        }
        const auto [tx, tz] = o.route[o.leg];
        // The start of the leg is kept because every later step interpolates from it, not from the
        // last position.
        o.fx = o.x;
        o.fz = o.z;
        o.leg_t0 = t;
        o.leg_t1 = t + std::hypot(tx - o.x, tz - o.z) / kRouteSpeed;
        o.walking = true;
        to_viewers(o, "entity.move",
                   bj::object{{"id", o.entity_id}, {"fx", o.x}, {"fz", o.z}, {"tx", tx}, {"tz", tz}, {"speed", kRouteSpeed}});
    }
    // Who sees whom: a player out of view leaves the character's objects
    // and comes back as a new one (walking on, when it walks).
    for (auto& [id, c] : connections_) {
        if (!c.in_world) continue;
        for (const SimOtherPlayer& o : world_.town.others) {
            const bool seen = sees(c, o);
            const bool hidden = c.hidden_others.contains(o.entity_id);
            if (!seen && !hidden) {
                c.hidden_others.insert(o.entity_id);
                send(c, "state.delta", bj::object{{"rem", bj::array{o.entity_id}}});
            } else if (seen && hidden) {
                c.hidden_others.remove(o.entity_id);
                send(c, "state.delta", bj::object{{"add", bj::array{SimTown::player_record(o)}}});
                // The walk is sent from the present position rather than the start of the leg, so
                // the client walks only the part that is left.
                if (o.walking) {
                    const auto [tx, tz] = o.route[o.leg];
                    send(c, "entity.move", bj::object{{"id", o.entity_id}, {"fx", o.x}, {"fz", o.z}, {"tx", tx},
                                                      {"tz", tz}, {"speed", kRouteSpeed}});
                }
            }
        }
    }
}

}  // namespace orvex::sim
