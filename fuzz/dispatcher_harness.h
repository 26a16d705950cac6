#pragma once

// One run of the dispatcher on an input of the fuzz target: a fresh client
// in the state of a running game, then every line of the input as one
// frame through the frame parser and the guarded dispatcher. Shared by the
// fuzz target and the regression test that replays the corpus.

#include <QString>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/client/vavuvo_ws_client.h"
#include "core/net/ws_frame.h"

namespace orvex::fuzz {

// A client as a running game leaves it: own ids, a mount, objects around.
inline void prepare(VavUvoWsClient& ws) {
    ws.stats.entity_id = 555;
    ws.stats.char_id = QStringLiteral("1001");
    ws.stats.name = QStringLiteral("Hero");
    ws.stats.max_hp = 1000;
    ws.stats.current_hp = 800;
    ws.stats.max_mp = 500;
    ws.stats.current_mp = 200;
    ws.stats.mount_entity_id = 700;
    ws.auto_stat_enabled = true;
    ws.auto_stat_mode = QStringLiteral("1:1 Hibrit");
    for (qint64 id : {9, 42, 700, 9001}) {
        Entity e;
        e.entity_id = id;
        e.entity_type = QStringLiteral("monster");
        e.max_hp = 100;
        e.hp = 100;
        ws.entities.insert_or_assign(std::move(e));
    }
}

// Slots that read what they are given, so that a dangling or half-built
// argument shows up under the sanitizers.
inline void attach_slots(VavUvoWsClient& ws, std::size_t& sink) {
    ws.on_log = [&sink](const QString& l) { sink += std::size_t(l.size()); };
    ws.on_stats_update = [&sink](const CharacterStats& s) { sink += std::size_t(s.name.size() + s.level); };
    ws.on_entities_update = [&sink](const EntityTable& t) {
        for (const auto& [id, e] : t) sink += std::size_t(id) + std::size_t(e.name.size());
    };
    ws.on_buffs_update = [&sink](const boost::json::array& b) { sink += b.size(); };
    ws.on_combat_death = [&sink](const boost::json::object& d) { sink += d.size(); };
    ws.on_player_death = [&sink](const DeathRecord& r) { sink += std::size_t(r.killer.size()); };
    ws.on_target_lost = [&sink](std::optional<qint64> id) { sink += std::size_t(id.value_or(0)); };
    ws.on_zone_change = [&sink](const QString& z) { sink += std::size_t(z.size()); };
    ws.on_guild_state = [&sink](const boost::json::object& g) { sink += g.size(); };
    ws.on_inventory_update = [&sink](const boost::json::object& i) { sink += i.size(); };
    ws.on_teleport_arrived = [&sink] { ++sink; };
}



// Returns a value derived from everything the slots saw.
inline std::size_t run_dispatcher_input(std::string_view input) {
    net::WsSessionOptions options;
    options.wall_now = [] { return 1'700'000'000.0; };
    VavUvoWsClient ws(QStringLiteral("wss://game.example/ws?ch=2"), options);
    std::size_t sink = 0;
    attach_slots(ws, sink);
    prepare(ws);
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        net::for_each_message(input.substr(start, end - start),
                              [&ws](boost::json::value&& msg) { ws.handle_message(msg); });
        start = end + 1;
    }
    return sink;
}

}  // namespace orvex::fuzz
