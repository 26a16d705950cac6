// Cast confirmations, buffs, abnormal statuses and deaths: "cast.ok",
// "buffs.update", "statuses.update", "combat.death".

#include "core/json/json_read.h"
#include "core/client/dispatch/dispatch_support.h"
#include "core/world/world_ops.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The owner named by the data and the list it carries under `key` (else
// `alt` when that is absent or null). List data is the list itself.
struct OwnedList {
    // Both pointers lead into the message itself, so they hold only while it lives; callers copy
    // the list before they store it. A bare list leaves the owner null.
    const bj::value* owner = nullptr;
    const bj::value* list = nullptr;
};

OwnedList owned_list(const bj::value& d, std::string_view key, std::string_view alt) {
    OwnedList out;
    if (const bj::object* o = dispatch::as_obj(d)) {
        out.owner = json::first_not_null(*o, {"id", "entityId", "targetId"});
        out.list = json::get(*o, key);
        // An empty list under the first key is still an answer: {"buffs": [], "statuses": [1]}
        // read with key "buffs" gives the empty list, not the second one.
        if (!out.list || out.list->is_null()) out.list = json::get(*o, alt);
    } else if (d.is_array()) {
        out.list = &d;
    }
    return out;
}

void cast_ok(VavUvoWsClient& c, const bj::object& d) {
    const bj::value* group = json::get(d, "groupId");
    const bj::value* ready = json::get(d, "readyAt");
    // A zero or empty "readyAt" is ignored as well, so it does not end a cooldown that is already
    // booked.
    if (!json::truthy(group) || !json::truthy(ready)) return;
    // Best effort: an unreadable time changes nothing.
    const auto t = json::try_float(ready);
    if (!t) return;
    c.skill_cooldowns.set(qtext_of(group), json::epoch_seconds(*t), c.now());
}

void buffs_update(VavUvoWsClient& c, const bj::value& d) {
    const OwnedList in = owned_list(d, "buffs", "statuses");
    if (dispatch::names_other_owner(c, in.owner)) return;
    const bj::array* list = json::as_array(in.list);
    // The message holds the full set, not a change to it: a missing list, or a value that is no
    // array, empties the stored buffs.
    c.active_buffs = list ? *list : bj::array();
    // Stamped along with the list and before the slot runs, so a listener never pairs the new
    // buffs with the old time.
    c.active_buffs_at = c.now();
    if (c.on_buffs_update) c.on_buffs_update(c.active_buffs);
}

void statuses_update(VavUvoWsClient& c, const bj::value& d) {
    const OwnedList in = owned_list(d, "statuses", "debuffs");
    bj::array statuses;
    // Statuses come as a list or as a record of flags. Of a record only the names with a truthy
    // value are kept: {"burn": true, "ice": false} becomes ["burn"].
    if (const bj::object* flags = json::as_object(in.list)) {
        for (const auto& kv : *flags)
            if (json::truthy(&kv.value())) statuses.emplace_back(kv.key());
    } else if (const bj::array* list = json::as_array(in.list)) {
        statuses = *list;
    }
    if (dispatch::names_other_owner(c, in.owner)) {
        // Of the other objects only the character's own pet or mount keeps
        // its list: the engine's pet cure reads it.
        const qint64 pet = c.stats.mount_entity_id;
        // While no pet or mount id is known (0), lists of other objects are dropped.
        if (pet == 0 || !dispatch::names_id(in.owner, pet)) return;
        c.stats.mount_statuses = statuses;
        // The entity may not be in the world table, so the lookup can fail. The stats take their
        // copy first because the list is moved away here.
        if (Entity* e = c.entities.find(pet)) e->active_statuses = std::move(statuses);
        dispatch::fire_stats(c);
        return;
    }
    // Copy first, move second: the other way round this field would be filled from a list already
    // moved from.
    c.active_statuses = statuses;
    c.stats.active_statuses = std::move(statuses);
    dispatch::fire_stats(c);
}

void combat_death(VavUvoWsClient& c, const bj::value& data) {
    // Relies on dispatch_buffs having checked that the data is an object.
    const bj::object& d = data.get_object();
    const bj::value* dead = json::first_non_empty(d, {"id", "targetId", "entityId"});
    bool own = false;
    if (dead) {
        const QString text = qtext_of(dead);
        // Ids are compared as text, so one value can be tested against both the numeric object id
        // and the character id. An unset id (0 or empty) is left out, or a death naming "0" could
        // pass for the player's.
        own = (c.stats.entity_id != 0 && text == QString::number(c.stats.entity_id)) ||
              (!c.stats.char_id.isEmpty() && text == c.stats.char_id);
        if (!own) dispatch::forget_object(c, dead);
    }
    if (own) {
        WorldContext ctx = c.world_context();
        world::record_player_death(ctx, &data);
    }
    // Runs for each death, also one that names nobody, and after the bookkeeping above.
    if (c.on_combat_death) c.on_combat_death(d);
}

}  // namespace

void VavUvoWsClient::dispatch_buffs(std::string_view t, const Json& d) {
    // These two go before the object check because their data may be a bare list, which that check
    // would turn away.
    if (t == "buffs.update") return buffs_update(*this, d);
    if (t == "statuses.update") return statuses_update(*this, d);
    const bj::object* data = dispatch::as_obj(d);
    if (!data) return;
    if (t == "cast.ok") return cast_ok(*this, *data);
    if (t == "combat.death") return combat_death(*this, d);
}

}  // namespace orvex
