/*
 * Answers stat point and job requests by changing the character's own fields and sending the
 * result back, and offers whatever it does not take to the caravan rules. Registration times are
 * kept on the shifted server clock, so the leave wait is measured on that same clock. Putting the
 * job on or off is a timed cast: the request raises a serial, and the delayed end takes effect if
 * the serial is still the same. World entry can fill in a job from the town's table before such
 * requests arrive.
 */
#include "tools/vavuvo_sim/sim_job_rules.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tools/vavuvo_sim/sim_caravan.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

using Send = SimPlayerRules::Send;

constexpr double kLeaveWait = 24 * 3600.0;  // seconds after the registration

QString text(const bj::value* d, std::string_view key) { return qtext_of(json::get(d, key)).trimmed(); }
bj::string js(const QString& s) { return to_json_string(s); }
// Rounds to the nearest millisecond instead of cutting off: 1.2346 s becomes 1235.
std::int64_t ms(double seconds) { return std::int64_t(std::llround(seconds * 1000.0)); }

// Moving the offset ages a registration without any waiting: one made at 1000 with offset 0 is
// past its 24 hours as soon as the offset becomes 90000.
double server_now(const SimTown& town, const SimContext& ctx) { return ctx.now + town.job_clock_offset; }

// ---- jobs ----------------------------------------------------------------------

void send_job(const SimTown& town, const SimPlayer& p, const SimContext& ctx, const Send& send) {
    send("job.info", SimJobRules::job_record(town, p, server_now(town, ctx)));
}

void send_entity_job(const SimPlayer& p, const Send& send) {
    send("entity.job", bj::object{{"id", p.entity_id}, {"job", js(p.job_type)}, {"name", js(p.job_name)},
                                  {"level", p.job_level}, {"on", p.job_active}});
}

// True means the request was dealt with, refusals included; false lets the caller try the next
// family of rules.
bool handle_job(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    if (type == QLatin1String("stats.allocate")) {
        // A missing value counts as 0. With 3 points left, str 2 and int 1 is taken and leaves 0,
        // while str 2 and int 2 changes nothing.
        const qint64 str = json::to_int(json::get(d, "str"), 0);
        const qint64 intel = json::to_int(json::get(d, "int"), 0);
        // The server's truth goes back either way; a request it cannot take
        // changes nothing.
        if (str >= 0 && intel >= 0 && str + intel > 0 && str + intel <= p.stat_points) {
            p.stat_points -= int(str + intel);
            p.str_stat += int(str);
            p.int_stat += int(intel);
        }
        ctx.send("stats.update", bj::object{{"unspent", p.stat_points}, {"base", bj::object{{"str", p.str_stat}, {"int", p.int_stat}}}});
        return true;
    }
    if (!type.startsWith(QLatin1String("job."))) return false;
    // Returns true so that a branch can refuse and report the request as handled in one statement.
    const auto refuse = [&](const char* key, bj::object params = {}) {
        sim_refuse(ctx.send, "ERR_JOB", key, std::move(params));
        return true;
    };
    if (type == QLatin1String("job.info")) {
        send_job(town, p, ctx, ctx.send);
        return true;
    }
    if (type == QLatin1String("job.activate")) {
        if (p.job_type.isEmpty()) return refuse("err.job.none");
        const bool on = json::truthy(json::get(d, "on"));
        // A new cast takes a new serial, so an earlier one still waiting finds a different number
        // and ends without effect.
        const int serial = ++p.job_cast_serial;
        const char* action = on ? "wear" : "remove";
        ctx.send("job.cast", bj::object{{"state", "start"}, {"action", action}, {"durationMs", ms(town.job_cast_seconds)}});
        if (town.caravan.cast_ends_to_drop > 0) {
            // A test's lost message: the cast never ends on the server.
            --town.caravan.cast_ends_to_drop;
            return true;
        }
        // The job state changes here, at the end of the cast, so a cancelled cast leaves it as it
        // was. The player comes in as an argument when the time is up; the captured action points
        // to a string literal and stays valid over the wait.
        ctx.later(town.job_cast_seconds, [serial, on, action](SimPlayer& q, const Send& send) {
            if (q.job_cast_serial != serial) return;  // cancelled
            q.job_active = on;
            send("job.cast", bj::object{{"state", "end"}, {"action", action}});
            send_entity_job(q, send);
        });
        return true;
    }
    if (type == QLatin1String("job.cancel")) {
        // Raising the serial is the whole cancellation: the waiting end still runs but no longer
        // matches. The answer is the same when no cast is under way.
        ++p.job_cast_serial;
        ctx.send("job.cast", bj::object{{"state", "cancel"}, {"reason", "cancel"}});
        return true;
    }
    if (type == QLatin1String("job.leave")) {
        if (p.job_type.isEmpty()) return refuse("err.job.none");
        const double left = p.job_registered_at + kLeaveWait - server_now(town, ctx);
        // The hours are rounded to one decimal: 5000 s left gives 13.9, rounded to 14, so 1.4
        // hours.
        if (left > 0)
            return refuse("job.leave_wait", bj::object{{"hours", std::round(left / 360.0) / 10.0},
                                                        {"canLeaveAt", ms(p.job_registered_at + kLeaveWait)}});
        p.job_type.clear();
        p.job_name.clear();
        p.job_active = false;
        p.job_level = 1;
        p.job_registered_at = 0.0;
        send_job(town, p, ctx, ctx.send);
        send_entity_job(p, ctx.send);
        return true;
    }
    if (type == QLatin1String("job.register")) {
        const QString job = text(d, "job").toLower();
        const QString alias = text(d, "name");
        // An existing job is refused before the requested job and alias are looked at.
        if (!p.job_type.isEmpty()) return refuse("err.job.already");
        if (job != u"trader" && job != u"hunter" && job != u"thief") return refuse("err.job.unknown", {{"job", js(job)}});
        if (alias.isEmpty()) return refuse("err.job.bad_alias");
        p.job_type = job;
        p.job_name = alias;
        p.job_level = 1;
        p.job_active = false;
        // The 24 hour leave wait counts from this moment, on the shifted clock.
        p.job_registered_at = server_now(town, ctx);
        send_job(town, p, ctx, ctx.send);
        send_entity_job(p, ctx.send);
        return true;
    }
    return false;
}

}  // namespace

bool SimJobRules::handle(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    // Static because d may be pointed at it; the handlers can then read fields without testing for
    // a missing payload.
    static const bj::value empty = bj::object();
    if (!d || !d->is_object()) d = &empty;
    // The caravan rules see a request only if the job rules declined it, which includes job types
    // unknown here.
    return handle_job(town, p, type, d, ctx) || SimCaravanRules::handle(town, p, type, d, ctx);
}

// Takes the plain clock and adds the offset itself. A character who already has a job or a
// registration time is left alone. An entry with hours_ago 20 is dated back 20 hours, leaving 4 of
// the leave wait.
void SimJobRules::enter(const SimTown& town, SimPlayer& p, double now) {
    const auto it = town.jobs.find(p.char_id);
    if (it == town.jobs.end() || !p.job_type.isEmpty() || p.job_registered_at > 0) return;
    p.job_type = it->second.type;
    p.job_name = it->second.alias;
    p.job_level = it->second.level;
    p.job_registered_at = now + town.job_clock_offset - it->second.hours_ago * 3600.0;
}

// Expects a time that already includes the job clock offset, unlike enter. Without a job the type
// and registration time are sent as null, while the other fields are still present.
bj::object SimJobRules::job_record(const SimTown&, const SimPlayer& p, double now) {
    const bool has = !p.job_type.isEmpty();
    return bj::object{{"jobType", has ? bj::value(js(p.job_type)) : bj::value(nullptr)},
                      {"jobName", js(p.job_name)},
                      {"jobActive", p.job_active},
                      {"level", p.job_level},
                      {"rank", 1},
                      {"xp", 0},
                      {"xpToNext", 1000},
                      {"registeredAt", has ? bj::value(ms(p.job_registered_at)) : bj::value(nullptr)},
                      {"server_now", ms(now)}};
}

}  // namespace orvex::sim
