// The event record `event_state` after a zone load.

#include <array>
#include <string_view>

#include "core/client/dispatch/dispatch_support.h"

namespace orvex {

namespace bj = boost::json;

// Zone key -> event id of the event zones the game names; the event AI
// reads it from the client.
const std::array<std::pair<std::string_view, std::string_view>, 10> VavUvoWsClient::EVENT_ZONE_TO_ID = {{
    {"sook_ctf", "ctf"},
    {"ctf_arena", "ctf_arena"},
    {"arena_score_8", "battle_arena_score"},
    {"battle_arena_random", "battle_arena_random"},
    {"arena_1v1", "arena_1v1"},
    {"survival_colosseum", "survival"},
    {"styria_clash", "styria_clash"},
    {"guild_boss_room", "guild_boss"},
    {"zealot_hideout", "job_unique"},
    {"kalia_hideout", "kalia_hideout"},
}};

namespace {

// A zone id holding one of these is an event zone even when unlisted.
constexpr std::array<std::string_view, 8> kEventZoneWords = {"ctf",        "arena",   "survival", "styria",
                                                              "guild_boss", "hideout", "tdefend",  "solo"};

}  // namespace

// Derives from the zone id whether the character is in an event. The exact table is tried before
// the word list, and the order matters: "sook_ctf" also contains "ctf", and the word list would
// record the zone id "sook_ctf" as the event id where the table gives "ctf". A zone that matches
// neither ends an event that was active.
void VavUvoWsClient::_sync_event_state_from_zone(const QString& zone) {
    const QString z = zone.trimmed().toLower();
    const QByteArray zu = z.toUtf8();
    // This view points into `zu`, which therefore has to live until both loops are done.
    const std::string_view zv(zu.constData(), std::size_t(zu.size()));
    auto& es = event_state;
    es["zone_id"] = to_json_string(z);
    es["last_update"] = now();
    // Read once before the loops. An event id that is already set, for example by an event packet,
    // wins over the one derived from the zone; the zone only fills a gap.
    const bool id_set = json::truthy(json::get(es, "event_id"));
    for (const auto& [key, id] : EVENT_ZONE_TO_ID) {
        if (zv != key) continue;
        es["active"] = true;
        if (!id_set) es["event_id"] = id;
        return;
    }
    // The word may stand anywhere in the zone id. "solo_room_2" contains "solo", so the event
    // becomes active and, with no id set yet, gets "solo_room_2" as its event id.
    for (std::string_view word : kEventZoneWords) {
        if (zv.find(word) == std::string_view::npos) continue;
        es["active"] = true;
        if (!id_set) es["event_id"] = to_json_string(z);
        return;
    }
    // Outside an event there is nothing to reset; only zone_id and last_update have changed by
    // now.
    if (!json::truthy(json::get(es, "active"))) return;
    // The character has just left an event.
    es["active"] = false;
    es["event_id"] = "";
    es["my_team"] = "";
    // Open gates are the resting state, the same value that the end messages set. The fields
    // around it are reset so that the flag, bases, towers and boss of this event do not show up in
    // the next one.
    es["gates_open"] = true;
    es["flag_held_by"] = nullptr;
    es["my_carrying_flag"] = false;
    es["flag_pos"] = nullptr;
    es["bases"] = bj::array();
    es["towers"] = bj::array();
    es["styria_boxes"] = bj::array();
    es["boss_alive"] = false;
}

}  // namespace orvex

namespace orvex {

namespace {

namespace bj = boost::json;

// Asks only whether the key exists, so a key holding null counts. is_set looks at the value
// instead; the code below picks one or the other depending on whether a false or null value should
// be taken over.
bool has(const bj::object& d, std::string_view k) { return d.contains(k); }
bool is_set(const bj::value* v) { return json::truthy(v); }
QString lower_text(const bj::value* v) { return qtext_of(v).toLower(); }
bj::value jtext(const QString& s) { return bj::value(to_json_string(s)); }

// A copy of `v` when it is a list.
std::optional<bj::array> list_copy(const bj::value* v) {
    // The message is const and belongs to the caller, so the record needs its own copy. An absent
    // or wrongly typed list gives nullopt, and the callers then keep the list they had.
    if (const bj::array* a = json::as_array(v)) return *a;
    return std::nullopt;
}

}  // namespace

// Folds one server message into event_state, the record that _sync_event_state_from_zone also
// writes. The type `t` selects one branch, and a type that none of them handles changes only
// last_update. In most branches a key that is absent from the message leaves its field as it was,
// so partial messages can arrive one after the other.
void VavUvoWsClient::_sync_event_state_from_packet(const QString& t, const JsonObject& d) {
    auto& es = event_state;
    es["last_update"] = now();
    const std::optional<QString> player_id = char_id();
    const QString player_name = char_name().trimmed().toLower();
    // Whether the holder is the character itself (by id or by name).
    const auto carrying = [&](const bj::value& holder) {
        // Ids are compared as text, so the holder need not have the same JSON type as the stored
        // id.
        if (!holder.is_null() && player_id && qtext_of(&holder) == *player_id) return true;
        // Names match without regard to case or outer blanks. The check for an empty player_name
        // keeps a blank holder from matching while the character's name is not known.
        return holder.is_string() && !player_name.isEmpty() && qtext_of(&holder).trimmed().toLower() == player_name;
    };
    const auto team_into = [&](const bj::value* first, const bj::value* second) {
        // The first team wins when it is set. With neither set, the known team stays.
        if (!is_set(first) && !is_set(second)) return;
        es["my_team"] = jtext(lower_text(is_set(first) ? first : second));
    };
    const auto flag_pos = [&] {
        // A position is stored only as a full pair. If x or z is missing or is not a number, the
        // old position stays.
        if (!has(d, "x") || !has(d, "z")) return;
        const auto x = json::try_float(json::get(d, "x"));
        const auto z = json::try_float(json::get(d, "z"));
        if (x && z) es["flag_pos"] = bj::array{*x, *z};
    };

    if (t == u"event.transfer" || t == u"event.match" || t == u"event.zone" || t == u"event.event") {
        const bj::value* id = nullptr;
        // The order is the priority: a message with both "eventId" and "id" uses "eventId", and a
        // key without a usable value is passed over.
        for (const char* k : {"eventId", "event_id", "event", "id"})
            if (is_set(json::get(d, k))) {
                id = json::get(d, k);
                break;
            }
        // With no id in the message the known one is taken again, so the next line merely rewrites
        // it trimmed and in lower case.
        if (!id && is_set(json::get(es, "event_id"))) id = json::get(es, "event_id");
        if (const QString ev = qtext_of(id).trimmed().toLower(); !ev.isEmpty()) es["event_id"] = jtext(ev);
        es["active"] = true;
        if (const bj::value* team = json::first_present(d, {"myTeam", "eventTeam", "team"});
            team && !team->is_null() && !(team->is_string() && team->get_string().empty()))
            es["my_team"] = jtext(lower_text(team));
        if (const bj::value* g = json::get(d, "gates")) {
            // Gates come in three shapes. A bool is taken directly; text means open only for the
            // three words below, so "closed" gives false; an object is read by "open" or, without
            // that key, by the opposite of "locked", so {"locked": true} gives false. Other types
            // leave the field alone.
            if (g->is_bool()) {
                es["gates_open"] = g->get_bool();
            } else if (g->is_string()) {
                const QString s = lower_text(g);
                es["gates_open"] = s == u"open" || s == u"opened" || s == u"unlocked";
            } else if (const bj::object* go = json::as_object(g)) {
                if (const bj::value* open = json::get(*go, "open"))
                    es["gates_open"] = is_set(open);
                else
                    es["gates_open"] = !is_set(json::get(*go, "locked"));
            }
        }
        // Comes after "gates", so gatesOpen decides when a message carries both.
        if (has(d, "gatesOpen")) es["gates_open"] = is_set(json::get(d, "gatesOpen"));
        if (const bj::value* r = json::first_present(d, {"respawnSec", "respawn_sec"})) {
            static const bj::value kZero = 0;
            // A null or otherwise unset value is stored as 0 seconds; one that cannot be read as a
            // number keeps the previous time.
            if (const auto sec = json::try_float(is_set(r) ? r : &kZero)) es["respawn_sec"] = *sec;
        }
        if (const bj::value* holder = json::first_present(d, {"flagHeldBy", "flag_held_by"})) {
            es["flag_held_by"] = *holder;
            // Both holder fields are written together so that they cannot disagree. For a null
            // holder carrying gives false.
            es["my_carrying_flag"] = carrying(*holder);
        }
        if (auto bases = list_copy(json::get(d, "arenaBases"))) es["bases"] = std::move(*bases);
        if (has(d, "inBaseAllowed")) es["in_base_allowed"] = is_set(json::get(d, "inBaseAllowed"));
        if (auto towers = list_copy(json::get(d, "towers"))) es["towers"] = std::move(*towers);
        return;
    }
    if (t == u"event.flag") {
        static const bj::value kNull;
        const bj::value* holder = json::first_present(d, {"flagHeldBy", "flag_held_by", "holder"});
        // Gives `holder` something to point to when no key names one, so the code below can
        // dereference it without a further check.
        if (!holder) holder = &kNull;
        const bj::value* act = is_set(json::get(d, "action")) ? json::get(d, "action") : json::get(d, "flag_action");
        const QString action = is_set(act) ? lower_text(act) : QString();
        // Tested before the holder, because these actions end the carrying whoever is named:
        // {"action": "capture", "holder": 42} still clears the holder. With another action, a
        // missing holder leaves both fields unchanged.
        if (action == u"flag_dropped" || action == u"flag_returned" || action == u"capture" ||
            action == u"capture_ours" || action == u"capture_theirs") {
            es["flag_held_by"] = nullptr;
            es["my_carrying_flag"] = false;
        } else if (!holder->is_null()) {
            es["flag_held_by"] = *holder;
            es["my_carrying_flag"] = carrying(*holder);
        }
        // Runs for each action, so a dropped flag gets its position as well.
        flag_pos();
        return;
    }
    if (t == u"event.base") {
        if (auto bases = list_copy(json::get(d, "arenaBases")))
            es["bases"] = std::move(*bases);
        else if (auto b = list_copy(json::get(d, "bases")))
            es["bases"] = std::move(*b);
        if (has(d, "inBaseAllowed")) es["in_base_allowed"] = is_set(json::get(d, "inBaseAllowed"));
        // Unlike the match messages, a base message only fills in a missing team and does not
        // replace a known one.
        if (is_set(json::get(d, "team")) && !is_set(json::get(es, "my_team")))
            es["my_team"] = jtext(lower_text(json::get(d, "team")));
        return;
    }
    if (t == u"styria.state" || t == u"styria.team" || t == u"styria.teams" || t == u"styria.box") {
        es["active"] = true;
        if (!is_set(json::get(es, "event_id"))) es["event_id"] = "styria_clash";
        team_into(json::get(d, "myTeam"), json::get(d, "team"));
        // A list replaces all boxes. A styria.box message without a list but with x and z is
        // itself stored as the only box, so the earlier ones are dropped.
        if (auto boxes = list_copy(json::get(d, "boxes")))
            es["styria_boxes"] = std::move(*boxes);
        else if (t == u"styria.box" && has(d, "x") && has(d, "z"))
            es["styria_boxes"] = bj::array{bj::value(d)};
        return;
    }
    if (t == u"tdefend.state") {
        es["active"] = true;
        // Fills a gap only; the guild boss and solo messages below overwrite the event id instead.
        if (!is_set(json::get(es, "event_id"))) es["event_id"] = "defend_tower";
        if (auto towers = list_copy(json::get(d, "towers"))) es["towers"] = std::move(*towers);
        team_into(json::get(d, "myTeam"), json::get(d, "team"));
        return;
    }
    if (t == u"guildboss.state") {
        // A message without in_room counts as being in the room, and below one without boss_alive
        // counts as a living boss.
        es["active"] = has(d, "in_room") ? is_set(json::get(d, "in_room")) : true;
        es["event_id"] = "guild_boss";
        es["boss_alive"] = has(d, "boss_alive") ? is_set(json::get(d, "boss_alive")) : true;
        return;
    }
    if (t == u"solo.state") {
        // No field of the message is read: its arrival alone marks the event as running with the
        // boss alive.
        es["active"] = true;
        es["event_id"] = "solo_unique";
        es["boss_alive"] = true;
        return;
    }
    if (t == u"event.end" || t == u"arena.result" || t == u"solo.result" || t == u"guildboss.result" ||
        t == u"tdefend.result") {
        // Only the running state is reset; the event id, the team and the lists keep their values
        // here.
        es["active"] = false;
        es["my_carrying_flag"] = false;
        es["flag_held_by"] = nullptr;
        es["gates_open"] = true;
        return;
    }
    if (t == u"pvp.cape.state") {
        // Without "on" the cape counts as off, whereas pvp_channel_ok below changes only when the
        // message carries its key.
        es["pvp_cape_on"] = is_set(json::get(d, "on"));
        const bj::value* colour = is_set(json::get(d, "colour")) ? json::get(d, "colour") : json::get(d, "color");
        es["pvp_cape_colour"] = jtext(is_set(colour) ? qtext_of(colour) : QString());
        if (has(d, "channelOk")) es["pvp_channel_ok"] = is_set(json::get(d, "channelOk"));
    }
}

}  // namespace orvex
