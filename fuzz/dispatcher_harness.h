#pragma once

// One run of the dispatcher on an input of the fuzz target: a fresh client
// in the state of a running game, then every line of the input as one
// frame through the frame parser and the guarded dispatcher. After every
// message, log line and sent frame a few cheap invariants are checked.
// Shared by the fuzz target and the regression test that replays the corpus.

#include <QString>
#include <boost/json.hpp>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/client/chat_lines.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/nav/nav_grid.h"
#include "core/net/ws_frame.h"
#include "core/world/qjson.h"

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

// ---- invariants ---------------------------------------------------------------------
// Each returns what is wrong, or an empty text.

// Every list the server can grow stays within its bound.
inline std::string broken_bound(const VavUvoWsClient& ws) {
    const auto over = [](std::size_t size, std::size_t bound, const char* what) {
        return size > bound ? std::string(what) + " holds " + std::to_string(size) : std::string();
    };
    for (const std::string& e : {
             over(ws._buff_ended_queue.size(), decltype(ws._buff_ended_queue)::max_size, "_buff_ended_queue"),
             over(ws._cast_confirmed_queue.size(), decltype(ws._cast_confirmed_queue)::max_size, "_cast_confirmed_queue"),
             over(ws._pb_error_feedback.size(), decltype(ws._pb_error_feedback)::max_size, "_pb_error_feedback"),
             over(ws.guild_invites.size(), GuildState::MAX_GUILD_INVITES, "guild_invites"),
             over(ws.trade_shop_data.size(), JobTradeState::MAX_TRADE_SHOPS, "trade_shop_data"),
             over(ws.stats.trade_drops.size(), TradeDrops::MAX_DROPS, "stats.trade_drops"),
             over(std::size_t(ws._unknown_seen.size()), std::size_t(SeenTypes::MAX_TYPES), "_unknown_seen"),
         })
        if (!e.empty()) return e;
    return {};
}

// `party_members` indexes `party_data["members"]` by the text of a truthy
// "charId", else "id" (a later member replaces an earlier one).
inline std::string broken_party_index(const VavUvoWsClient& ws) {
    boost::json::object expected;
    if (const boost::json::array* members = json::as_array(json::get(ws.party_data, "members")))
        for (const boost::json::value& m : *members) {
            const boost::json::object* rec = json::as_object(&m);
            if (!rec) continue;
            const boost::json::value* id = json::first_non_empty(*rec, {"charId", "id"});
            const std::string key = id ? qtext_of(id).toStdString() : std::string();
            if (!key.empty()) expected[key] = *rec;
        }
    return expected == ws.party_members ? std::string() : std::string("party_members disagrees with party_data");
}

// A log line stays within the cap and on one line: no server text may
// break it or forge a line of its own.
inline std::string broken_log_line(const QString& line) {
    if (line.size() > VavUvoWsClient::MAX_LOG_LINE) return "a log line of " + std::to_string(line.size()) + " characters";
    for (const QChar c : line)
        if (c.category() == QChar::Other_Control)
            return "a log line with a control character: " + line.left(120).toStdString();
    return {};
}

// Every position the world model holds lies within the world bound, and a
// town-return cast holds the engine for at most its 60 s (plus the margin).
inline std::string broken_world(const VavUvoWsClient& ws) {
    const auto far = [](double x, double y, double z) { return !nav::within_world(x, z) || !nav::within_world(y); };
    const auto far_motion = [](const std::optional<Motion>& m) {
        return m && !(nav::within_world(m->fx, m->fz) && nav::within_world(m->tx, m->tz));
    };
    const Vector3& p = ws.stats.position;
    if (far(p.x, p.y, p.z) || far_motion(ws.stats.motion)) return "the own position lies beyond the world bound";
    for (const auto& [id, e] : ws.entities)
        if (far(e.position.x, e.position.y, e.position.z) || far_motion(e.motion))
            return "object " + std::to_string(id) + " lies beyond the world bound";
    if (ws.stats.mount_pos_x && !nav::within_world(*ws.stats.mount_pos_x)) return "the transport lies beyond the world bound";
    if (ws.stats.mount_pos_z && !nav::within_world(*ws.stats.mount_pos_z)) return "the transport lies beyond the world bound";
    for (const auto& [id, d] : ws.stats.trade_drops)
        if (!nav::within_world(d.x, d.z)) return "a trade drop lies beyond the world bound";
    if (!(ws._return_channel_until <= ws.now() + 60.5)) return "a town-return cast holds past 60 s";
    return {};
}

// The frame the socket would write for a sent message is JSON: no NaN, no
// Infinity, nothing else a peer cannot read (nesting is not what is checked).
inline std::string broken_frame(std::string_view type, const std::optional<boost::json::value>& data) {
    const std::string text = net::frame_text(type, data);
    boost::json::parse_options deep;
    deep.max_depth = 4096;
    boost::system::error_code ec;
    boost::json::parse(text, ec, {}, deep);
    return ec ? "a sent frame that is not JSON: " + text.substr(0, 200) : std::string();
}

// Slots that read what they are given, so that a dangling or half-built
// argument shows up under the sanitizers. `broken` collects the first
// broken invariant of log lines and sent frames.
inline void attach_slots(VavUvoWsClient& ws, std::size_t& sink, std::string& broken) {
    ws.on_log = [&sink, &broken](const orvex::SourceText& logged) { const QString l = logged.turkish();
        sink += std::size_t(l.size());
        if (broken.empty()) broken = broken_log_line(l);
    };
    ws.send_tap = [&sink, &broken](std::string_view type, const std::optional<boost::json::value>& data) {
        sink += type.size();
        if (broken.empty()) broken = broken_frame(type, data);
    };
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



// Returns a value derived from everything the slots saw. `broken`, when
// given, receives the first broken invariant (empty when none broke).
inline std::size_t run_dispatcher_input(std::string_view input, std::string* broken = nullptr) {
    net::WsSessionOptions options;
    options.wall_now = [] { return 1'700'000'000.0; };
    options.monotonic_now = [] { return 0.0; };  // the automation clock stands still
    VavUvoWsClient ws(QStringLiteral("wss://game.example/ws?ch=2"), options);
    std::size_t sink = 0;
    std::string first_broken;
    attach_slots(ws, sink, first_broken);
    prepare(ws);
    const auto check = [&] {
        if (!first_broken.empty()) return;
        first_broken = broken_bound(ws);
        if (first_broken.empty()) first_broken = broken_party_index(ws);
        if (first_broken.empty()) first_broken = broken_world(ws);
    };
    // As the session reads a frame: its chat lines by the socket thread's
    // reader, each run of them one job, the other messages one by one.
    const std::shared_ptr<net::WsRunReader> reader = chat_run_reader([&ws](const ChatRun& run) { ws.handle_chat_run(run); });
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        net::for_each_read(
            input.substr(start, end - start), reader.get(),
            [&](boost::json::value&& msg) {
                ws.handle_message(msg);
                check();
            },
            [&](std::function<void()>&& job) {
                job();
                check();
            });
        start = end + 1;
    }
    if (broken) *broken = first_broken;
    return sink;
}

}  // namespace orvex::fuzz
