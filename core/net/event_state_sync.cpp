// The event record `event_state` after a zone load.

#include <array>
#include <string_view>

#include "core/net/dispatch_support.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Zone key -> event id of the event zones the game names.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kEventZoneToId = {{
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

// A zone id holding one of these is an event zone even when unlisted.
constexpr std::array<std::string_view, 8> kEventZoneWords = {"ctf",        "arena",   "survival", "styria",
                                                              "guild_boss", "hideout", "tdefend",  "solo"};

}  // namespace

void VavUvoWsClient::_sync_event_state_from_zone(const QString& zone) {
    const QString z = zone.trimmed().toLower();
    const QByteArray zu = z.toUtf8();
    const std::string_view zv(zu.constData(), std::size_t(zu.size()));
    auto& es = event_state;
    es["zone_id"] = to_json_string(z);
    es["last_update"] = now();
    const bool id_set = json::truthy(json::get(es, "event_id"));
    for (const auto& [key, id] : kEventZoneToId) {
        if (zv != key) continue;
        es["active"] = true;
        if (!id_set) es["event_id"] = id;
        return;
    }
    for (std::string_view word : kEventZoneWords) {
        if (zv.find(word) == std::string_view::npos) continue;
        es["active"] = true;
        if (!id_set) es["event_id"] = to_json_string(z);
        return;
    }
    if (!json::truthy(json::get(es, "active"))) return;
    // The character has just left an event.
    es["active"] = false;
    es["event_id"] = "";
    es["my_team"] = "";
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
