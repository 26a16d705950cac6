/*
 * Answers a character's requests inside a scripted event and carries its flag and death state
 * forward. handle serves the requests while tick runs as game time passes: tick notes the time of
 * death that the in-event revive is measured from, and handle sets the carrying mark that tick
 * turns into a capture. Both work on one SimEventArena, whose spec.flag stays set while the flag
 * is carried and is cleared by the capture.
 */
#include "tools/vavuvo_sim/sim_events.h"

#include <cmath>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tools/vavuvo_sim/sim_town.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

// The flag is listed in the zone under this id and removed by it on a take, so both places must
// use the same one.
constexpr qint64 kFlagId = 880001;

double dist(double ax, double az, double bx, double bz) { return std::hypot(ax - bx, az - bz); }

// Picks the first record of the own team with readable x and z and passes over the others. The
// record's team is lower-cased but my_team is compared as it stands, so my_team has to be lower
// case to match.
std::optional<std::pair<double, double>> own_base(const SimEventArena& a) {
    for (const auto& b : a.spec.bases) {
        const auto* rec = json::as_object(&b);
        if (!rec || qtext_of(json::get(*rec, "team")).toLower() != a.spec.my_team) continue;
        const auto x = json::try_float(json::get(*rec, "x"));
        const auto z = json::try_float(json::get(*rec, "z"));
        if (x && z) return std::pair{*x, *z};
    }
    return std::nullopt;
}

void transfer(const SimEventArena& a, bool gates_open, const SimEventRules::Send& send) {
    send("event.transfer", bj::object{{"eventId", to_json_string(a.spec.event_id)},
                                      {"myTeam", to_json_string(a.spec.my_team)},
                                      {"gates", gates_open ? "open" : "locked"},
                                      {"respawnSec", a.spec.respawn_sec},
                                      {"arenaBases", a.spec.bases}});
}

}  // namespace

bj::array SimEventRules::zone_entities(const SimEventArena& a, const SimHunt& h) {
    bj::array out;
    for (const auto& m : h.monsters)
        if (m.alive) out.push_back(SimHuntRules::monster_record(m));
    if (a.spec.flag) out.push_back(zone_object_record(kFlagId, QStringLiteral("Event Flag"), "npc", a.spec.flag->first,
                                                      a.spec.flag->second, 1));
    return out;
}

void SimEventRules::announce(const SimEventArena& a, const Send& send) {
    transfer(a, !a.spec.gates_locked, send);
    if (a.spec.flag) send("event.flag", bj::object{{"action", "spawn"}, {"x", a.spec.flag->first}, {"z", a.spec.flag->second}});
}

void SimEventRules::open_gates(const SimEventArena& a, const Send& send) { transfer(a, true, send); }

bool SimEventRules::handle(SimEventArena& a, SimPlayer& p, const QString& type, const bj::value* d, double now,
                           const Send& send) {
    // Handled ahead of the active check, so the cape revive works outside an event too. Returning
    // true means the request belongs here, even where it is silently ignored.
    if (type == QLatin1String("pvp.cape.revive")) {
        if (p.hp > 0 || qtext_of(json::get(d, "mode")) != QLatin1String("here")) return true;
        ++a.cape_revives;
        SimPlayerRules::set_vitals(p, p.max_hp, p.max_mp, send);
        return true;
    }
    if (!a.active) return false;
    if (type == QLatin1String("event.revive")) {
        if (p.hp > 0) return true;
        // died_at is set by tick, so a revive that arrives before tick has noted the death is
        // refused as well. With respawn_sec 10 and a death at 100, a request at 109 is refused and
        // one at 110 passes.
        if (a.died_at < 0.0 || now - a.died_at < a.spec.respawn_sec) {
            ++a.revives_refused;
            sim_refuse(send, "ERR_RESPAWN_WAIT", "err.event.respawn_wait", bj::object{{"sec", a.spec.respawn_sec}});
            return true;
        }
        ++a.revives;
        // Without this reset tick would not note the next death, and its wait would be counted
        // from the old one.
        a.died_at = -1.0;
        ++p.walk_serial;
        p.walking = false;
        p.x = a.spec.spawn_x;
        p.z = a.spec.spawn_z;
        send("entity.teleport", bj::object{{"id", p.entity_id}, {"x", p.x}, {"y", 0.0}, {"z", p.z}});
        SimPlayerRules::set_vitals(p, p.max_hp, p.max_mp, send);
        return true;
    }
    if (type == QLatin1String("event.flag")) {
        if (qtext_of(json::get(d, "action")) != QLatin1String("take")) return true;
        if (!a.spec.flag || a.carrying || p.hp <= 0) return true;
        if (dist(p.x, p.z, a.spec.flag->first, a.spec.flag->second) > a.spec.flag_reach) {
            sim_refuse(send, "ERR_RANGE", "err.event.flag_range", {});
            return true;
        }
        a.carrying = true;
        ++a.flag_takes;
        send("state.delta", bj::object{{"rem", bj::array{kFlagId}}});
        send("event.flag", bj::object{{"action", "take"}, {"flagHeldBy", to_json_string(p.name)}});
        return true;
    }
    return false;
}

void SimEventRules::tick(SimEventArena& a, const SimPlayer& p, double now, const Send& send) {
    if (!a.active) return;
    if (p.hp <= 0 && a.died_at < 0.0) a.died_at = now;
    // A dead carrier cannot capture, but carrying stays set, so the capture can still follow after
    // a revive.
    if (!a.carrying || p.hp <= 0) return;
    const auto base = own_base(a);
    if (!base || dist(p.x, p.z, base->first, base->second) > a.spec.capture_radius) return;
    a.carrying = false;
    a.spec.flag.reset();
    ++a.captures;
    send("event.flag", bj::object{{"action", "capture_ours"}});
}

}  // namespace orvex::sim
