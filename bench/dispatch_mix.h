#pragma once

// The recorded frame mix of the receive-path benchmarks: one second of a
// busy hunt (vitals, moves, deltas with 50 objects, inventory updates, chat,
// combat), in arrival order, and the session options with a standing clock.

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "core/client/vavuvo_ws_client.h"
#include "core/net/ws_frame.h"
#include "core/net/ws_session_options.h"

namespace orvex::bench {

namespace bj = boost::json;

inline std::string ents(int first, int n, bool full) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
        if (i) s += ", ";
        const std::string id = std::to_string(first + i);
        if (full)
            s += R"({"id": )" + id + R"(, "type": "monster", "name": "Wolf )" + id +
                 R"(", "rarity": "champion", "modelKey": "MOB_WOLF", "hp": 100, "maxHp": 100, "x": )" +
                 std::to_string(i) + R"(.5, "z": -3.25})";
        else
            s += R"({"id": )" + id + R"(, "hp": 80, "maxHp": 100, "x": )" + std::to_string(i) + R"(.75, "z": 4.5})";
    }
    return s + "]";
}

inline std::string bag(int n, int count) {
    std::string s = "{";
    for (int i = 0; i < n; ++i) {
        if (i) s += ", ";
        s += '"';
        s += std::to_string(i);
        s += R"(": {"itemId": "item_etc_hp_potion_0)" + std::to_string(1 + i % 5) + R"(", "name": "HP Potion", "count": )" +
             std::to_string(count + i) + R"(, "dur": 40, "maxDur": 60})";
    }
    return s + "}";
}

// One recorded second of a busy hunt, in arrival order.
inline std::vector<std::string> recorded_mix() {
    std::vector<std::string> f;
    f.push_back(R"({"t": "state.delta", "d": {"add": )" + ents(1000, 50, true) + "}}");
    for (int round = 0; round < 10; ++round) {
        f.push_back(R"({"t": "vitals.update", "d": {"hp": )" + std::to_string(700 + round) + R"(, "mp": 300}})");
        for (int i = 0; i < 8; ++i)
            f.push_back(R"({"t": "entity.move", "d": {"id": )" + std::to_string(1000 + (round * 8 + i) % 50) +
                        R"(, "fx": 10.5, "fz": -3.25, "tx": 20.0, "tz": 4.75, "speed": 5.5}})");
        f.push_back(R"({"t": "entity.move", "d": {"id": 555, "fx": 1.0, "fz": 2.0, "tx": 9.0, "tz": 9.5, "speed": 7.5}})");
        f.push_back(R"({"t": "combat.event", "d": {"kind": "attack", "src": 555, "dst": )" +
                    std::to_string(1000 + round) + R"(, "dmg": 1, "skillId": "basic"}})");
        f.push_back(R"({"t": "entity.hp", "d": {"id": )" + std::to_string(1000 + round) + R"(, "hp": 90}})");
        f.push_back(R"({"t": "chat.recv", "d": {"channel": "all", "from": "Player)" + std::to_string(round) +
                    R"(", "text": "selam millet, party var mı?"}})");
        f.push_back(R"({"t": "cast.start", "d": {"id": 555, "groupId": "sword_strike", "castMs": 600}})");
        f.push_back(R"({"t": "cast.ok", "d": {"groupId": "sword_strike", "readyAt": 1700000003000}})");
        f.push_back(R"({"t": "buff.ended", "d": {"groupId": "guard", "targetId": 555}})");
    }
    f.push_back(R"({"t": "state.delta", "d": {"upd": )" + ents(1000, 50, false) + "}}");
    for (int i = 0; i < 3; ++i)
        f.push_back(R"({"t": "inv.update", "d": {"bag": )" + bag(48, i) + R"(, "gold": 123456, "bagCapacity": 48}})");
    f.push_back(R"({"t": "batch", "d": [{"t": "progress.update", "d": {"xp": 1234, "xpToNext": 50000}},)"
                R"( {"t": "stats.update", "d": {"derived": {"maxHp": 1000, "maxMp": 500, "hitRatio": 40}}}]})");
    std::string rem = R"({"t": "state.delta", "d": {"rem": [)";
    for (int i = 0; i < 50; ++i) rem += (i ? ", " : "") + std::to_string(1000 + i);
    f.push_back(rem + "]}}");
    return f;
}

inline std::size_t count_messages(const std::vector<std::string>& frames) {
    std::size_t n = 0;
    for (const auto& fr : frames) net::for_each_message(fr, [&n](bj::value&&) { ++n; });
    return n;
}

// The messages of the frames, parsed once.
inline std::vector<bj::value> parsed(const std::vector<std::string>& frames) {
    std::vector<bj::value> all;
    for (const auto& fr : frames) net::for_each_message(fr, [&all](bj::value&& m) { all.push_back(std::move(m)); });
    return all;
}

// A session's client with a fixed clock: the player is object 555, and the
// slots the mix fires add what they see into `seen`.
inline net::WsSessionOptions fixed_clock() {
    net::WsSessionOptions options;
    options.wall_now = [] { return 1'700'000'000.0; };
    options.monotonic_now = [] { return 0.0; };  // the automation clock stands still
    return options;
}

// The mix's player on `ws`: object 555 with 1000 HP.
inline void set_up_mix_player(VavUvoWsClient& ws) {
    ws.stats.entity_id = 555;
    ws.stats.max_hp = 1000;
}

// The same on a client without a window: the slots the mix fires add what
// they see into `seen`, so the work is not optimised away.
inline void set_up_player(VavUvoWsClient& ws, std::size_t& seen) {
    ws.on_log = [&seen](const orvex::SourceText& logged) { const QString l = logged.turkish(); seen += std::size_t(l.size()); };
    ws.on_stats_update = [&seen](const CharacterStats& s) { seen += std::size_t(s.level); };
    ws.on_entities_update = [&seen](const EntityTable& t) { seen += t.size(); };
    set_up_mix_player(ws);
}

// Parses and dispatches the messages of one frame on `ws`.
inline void dispatch_frame(VavUvoWsClient& ws, const std::string& frame) {
    net::for_each_message(frame, [&ws](bj::value&& m) { ws.handle_message(m); });
}

}  // namespace orvex::bench
