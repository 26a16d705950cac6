#pragma once

// A client with a settable clock that records what the dispatcher does:
// log lines, outgoing messages and the callback slots it fires.

#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/json/json_writer.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/test_support.h"  // also readable QString values in failures

namespace orvex::test {

struct DispatchFixture {
    double clock = 1'700'000'000.0;
    VavUvoWsClient ws;
    QStringList logs;
    std::vector<std::pair<std::string, std::string>> sent;  // (type, compact data or "")
    QStringList calls;                                      // callback order
    int stats_updates = 0;
    std::vector<std::vector<qint64>> entity_updates;  // ids of each on_entities_update
    std::vector<std::optional<qint64>> targets_lost;
    std::vector<DeathRecord> deaths;
    std::vector<boost::json::array> buffs;
    std::vector<boost::json::object> combat_deaths;
    int teleports = 0;

    // Both sources follow `clock`, so the automation clock reads `clock`.
    static net::WsSessionOptions options(double* clock) {
        net::WsSessionOptions o;
        o.wall_now = [clock] { return *clock; };
        o.monotonic_now = [clock] { return *clock; };
        return o;
    }

    DispatchFixture() : ws(QStringLiteral("wss://game.example/ws?ch=3"), options(&clock)) {
        ws.on_log = [this](const orvex::SourceText& logged) { const QString l = logged.turkish(); logs << l; };
        ws.send_tap = [this](std::string_view t, const std::optional<boost::json::value>& d) {
            sent.emplace_back(std::string(t), d ? json::dump_compact(*d) : std::string());
        };
        ws.on_stats_update = [this](const CharacterStats&) {
            ++stats_updates;
            calls << "stats";
        };
        ws.on_entities_update = [this](const EntityTable& t) {
            std::vector<qint64> ids;
            for (const auto& [id, e] : t) ids.push_back(id);
            entity_updates.push_back(ids);
            calls << "entities";
        };
        ws.on_target_lost = [this](std::optional<qint64> id) {
            targets_lost.push_back(id);
            calls << "target_lost";
        };
        ws.on_player_death = [this](const DeathRecord& r) {
            deaths.push_back(r);
            calls << "player_death";
        };
        ws.on_buffs_update = [this](const boost::json::array& b) {
            buffs.push_back(b);
            calls << "buffs";
        };
        ws.on_combat_death = [this](const boost::json::object& d) {
            combat_deaths.push_back(d);
            calls << "combat_death";
        };
        ws.on_teleport_arrived = [this] {
            ++teleports;
            calls << "teleport";
        };
    }

    // Feeds one message {"t": type, "d": data} (data as JSON text; none
    // when null) through the guarded receive path.
    void feed(const char* type, const char* data = nullptr) {
        boost::json::object m;
        m["t"] = type;
        if (data) m["d"] = boost::json::parse(data);
        ws.handle_message(boost::json::value(std::move(m)));
    }
    // Feeds a whole frame given as JSON text.
    void frame(const char* json_text) { ws.handle_message(boost::json::parse(json_text)); }

    // Places an object in the entity table.
    Entity& put(qint64 id, const char* type = "monster") {
        Entity e;
        e.entity_id = id;
        e.entity_type = QString::fromLatin1(type);
        return ws.entities.insert_or_assign(std::move(e));
    }

    int count_logs_starting(const QString& prefix) const {
        int n = 0;
        for (const auto& l : logs) n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

}  // namespace orvex::test
