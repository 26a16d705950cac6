// Combat events and the server's feedback on casts, buffs, revives,
// potion cooldowns and auto-attack wind-ups.

#include <algorithm>

#include "core/json/json_read.h"
#include "core/client/dispatch/dispatch_support.h"
#include "core/world/world_ops.h"

namespace orvex {

namespace bj = boost::json;

namespace {

void cast_start(VavUvoWsClient& c, const bj::object& d) {
    const bj::value* group = json::get(d, "groupId");
    if (!world::matches_plain(json::get(d, "id"), c.stats.entity_id)) return;
    const double cast_ms = dispatch::float_or(d, {"castMs", "ms"}, 1000.0);
    const double now = c.now();
    // The lock lasts at least 0.25 s plus a margin of 0.05 s: 1000 ms locks for 1.05 s, 100 ms for
    // 0.30 s. Taking the larger value means a short cast cannot cut a longer lock, such as the one
    // "cast.queued" has set.
    c.cast_lock_until = std::max(c.cast_lock_until, now + std::max(0.25, cast_ms / 1000.0) + 0.05);
    const QString text = group ? qtext_of(group, "None") : QStringLiteral("?");
    // A message without a group is still queued, as "?"; a group that is present but empty or null
    // is only logged.
    if (!group || json::truthy(group)) {
        c._cast_confirmed_queue.emplace_back(text.toLower(), now);
    }
    c.log(SourceText(QStringLiteral("[*] Skill kullanılıyor: {1}"), {orvex::plain(text::plain_line(text))}));
}

void buff_ended(VavUvoWsClient& c, const bj::object& d) {
    const QString group = qtext_of(json::first_non_empty(d, {"groupId", "id", "skill"})).trimmed();
    const bj::value* target = json::first_present(d, {"targetId", "entityId"});
    std::optional<qint64> target_id;
    // An absent or null target leaves the id unset, so readers of the queue can tell "no target
    // named" from a real id.
    if (target && !target->is_null()) target_id = dispatch::int_of<qint64>(*target);
    if (group.isEmpty()) return;
    c._buff_ended_queue.emplace_back(group, target_id);  // bounded by its type
}

void revive_result(VavUvoWsClient& c, const bj::object& d) {
    if (!json::truthy(json::get(d, "ok"))) return;
    const bj::value* id = json::get(d, "id");
    // A result without an id is taken as the player's own; only an id that names someone else
    // stops it.
    if (id && !id->is_null() && !world::matches_plain(id, c.stats.entity_id)) return;
    c._revived_flag = true;
    // Health and mana are each optional: a missing or null one keeps its last value, and the
    // revived flag is set either way.
    if (const bj::value* hp = json::get(d, "hp"); hp && !hp->is_null())
        c.stats.report_hp(dispatch::int_of<qint64>(*hp));
    if (const bj::value* mp = json::get(d, "mp"); mp && !mp->is_null())
        c.stats.current_mp = dispatch::int_of<qint64>(*mp);
    dispatch::fire_stats(c);
}

void potion_cooldown(VavUvoWsClient& c, const bj::object& d) {
    const bj::value* g = json::get(d, "group");
    // A cooldown that names no group is booked under "hp". Names are lower-cased and trimmed, so "
    // HP " lands on the same entry.
    const QString group = json::truthy(g) ? qtext_of(g).toLower().trimmed() : QStringLiteral("hp");
    const double dur_ms = dispatch::float_or(d, {"durationMs"}, 0.0);
    // A zero or missing duration changes nothing, so it does not end a running cooldown. 15000 ms
    // makes the group ready 15 s from now.
    if (dur_ms > 0) c._potion_ready_at.set(group, c.now() + dur_ms / 1000.0, c.now());
}

}  // namespace

void VavUvoWsClient::dispatch_combat(std::string_view t, const Json& d) {
    if (t == "combat.event") {
        WorldContext ctx = world_context();
        // Handed on before the object check below, so the handler gets the data in whatever shape
        // it came.
        world::handle_combat_event(ctx, d);
        return;
    }
    if (t == "cast.queued") {
        // Holds casts for 0.55 s from now, without shortening a longer lock; "cast.start" may then
        // extend it by the real cast time.
        cast_lock_until = std::max(cast_lock_until, now() + 0.55);
        return;
    }
    if (t == "skill.fire") return;  // accepted, nothing to do
    const bj::object* data = dispatch::as_obj(d);
    if (!data) return;
    if (t == "cast.start") return cast_start(*this, *data);
    if (t == "buff.ended") return buff_ended(*this, *data);
    if (t == "revive.result") return revive_result(*this, *data);
    if (t == "potion.cooldown") return potion_cooldown(*this, *data);
    if (t == "auto.windup") {
        if (!world::matches_plain(json::get(*data, "id"), stats.entity_id)) return;
        // Set outright, unlike the cast lock: a newer wind-up replaces the old end even when it is
        // earlier. Without "castMs" it lasts 0.35 s, and never less than 0.2 s.
        auto_lock_until = now() + std::max(0.2, dispatch::float_or(*data, {"castMs"}, 350.0) / 1000.0);
        return;
    }
    if (t == "auto.stop") {
        // Zero is the field's initial value, meaning no lock; a stop that names another object
        // leaves the player's lock alone.
        if (world::matches_plain(json::get(*data, "id"), stats.entity_id)) auto_lock_until = 0.0;
        return;
    }
}

}  // namespace orvex
