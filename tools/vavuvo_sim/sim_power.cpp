/*
 * Keeps one power record per character id in the town and answers a change of berserk or of the
 * devil's spirit with the whole record, not with the difference. A client's request enters through
 * handle(), which tests the record, changes it and sends either the new state or a refusal; the
 * setters write the same record without a test. Both routes build those messages with the same
 * helpers, so the client reads one shape whichever side caused the change. Times stay in seconds
 * and become milliseconds only on the way out.
 */
#include "tools/vavuvo_sim/sim_power.h"

#include <cmath>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tools/vavuvo_sim/sim_town.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

// Rounds to the nearest millisecond instead of cutting off: 12.3456 s goes out as 12346, not
// 12345.
std::int64_t ms(double seconds) { return std::int64_t(std::llround(seconds * 1000.0)); }

bj::object hwan_record(const SimPowerState& s) {
    return bj::object{{"count", s.zerk_points}, {"max", s.max_zerk}, {"on", s.zerk_on}, {"until", ms(s.zerk_until)}};
}

bj::object devil_record(const SimPowerState& s) {
    return bj::object{{"worn", s.devil_worn},
                      {"active", s.devil_on},
                      {"until", ms(s.devil_until)},
                      {"cooldownUntil", ms(s.devil_cooldown_until)}};
}

}  // namespace

bool SimPowerRules::handle(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    // operator[] creates the default record at a character's first request, even for a type that
    // this method then declines.
    SimPowerState& s = town.power.states[p.char_id];
    if (type == QLatin1String("hwan.activate")) {
        // The flag stays set after berserk has run out, so the end time decides: once it has
        // passed, a full bar can start the next one.
        if (s.zerk_on && ctx.now < s.zerk_until) {
            sim_refuse(ctx.send, "ERR_HWAN", "err.hwan.active");
            return true;
        }
        if (s.zerk_points < s.max_zerk) {
            sim_refuse(ctx.send, "ERR_HWAN", "err.hwan.not_full",
                       bj::object{{"count", s.zerk_points}, {"max", s.max_zerk}});
            return true;
        }
        s.zerk_on = true;
        s.zerk_points = 0;
        s.zerk_until = ctx.now + town.power.zerk_seconds;
        ctx.send("hwan.update", hwan_record(s));
        return true;
    }
    if (type == QLatin1String("devil.activate")) {
        if (!s.devil_worn || (s.devil_on && ctx.now < s.devil_until) || ctx.now < s.devil_cooldown_until) {
            sim_refuse(ctx.send, "ERR_DEVIL", "err.devil.not_ready");
            return true;
        }
        s.devil_on = true;
        s.devil_until = ctx.now + town.power.devil_seconds;
        // The cooldown counts from the activation, not from the end. With the default 30 s and 120
        // s the spirit can be turned on again 90 s after it went out.
        s.devil_cooldown_until = ctx.now + town.power.devil_cooldown;
        ctx.send("devil.update", devil_record(s));
        return true;
    }
    if (type == QLatin1String("buff.cancel")) {
        const QString group = qtext_of(json::get(d, "groupId")).trimmed();
        bj::array kept;
        bool found = false;
        for (const auto& b : s.buffs) {
            // Drops the first record of the group; a second one with the same id stays. An empty
            // id matches nothing and so ends in the refusal.
            if (!found && !group.isEmpty() && qtext_of(json::get(b, "groupId")) == group) {
                found = true;
                continue;
            }
            kept.push_back(b);
        }
        if (!found) {
            sim_refuse(ctx.send, "ERR_BUFF", "err.buff.not_active", bj::object{{"groupId", to_json_string(group)}});
            return true;
        }
        s.buffs = std::move(kept);
        ctx.send("buffs.update", bj::object{{"buffs", s.buffs}});
        return true;
    }
    return false;
}

void SimPowerRules::set_berserk(SimTown& town, SimPlayer& p, int points, int max, const SimContext& ctx) {
    SimPowerState& s = town.power.states[p.char_id];
    s.zerk_points = points;
    s.max_zerk = max;
    ctx.send("hwan.update", hwan_record(s));
}

void SimPowerRules::set_devil(SimTown& town, SimPlayer& p, bool worn, double cooldown_until, const SimContext& ctx) {
    SimPowerState& s = town.power.states[p.char_id];
    s.devil_worn = worn;
    s.devil_cooldown_until = cooldown_until;
    ctx.send("devil.update", devil_record(s));
}

void SimPowerRules::set_buffs(SimTown& town, SimPlayer& p, const bj::array& buffs, const SimContext& ctx) {
    SimPowerState& s = town.power.states[p.char_id];
    s.buffs = buffs;
    ctx.send("buffs.update", bj::object{{"buffs", s.buffs}});
}

}  // namespace orvex::sim
