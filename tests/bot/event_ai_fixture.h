#pragma once

// The bench of the event AI tests: a client connected to a recording
// loopback peer with a fake clock, a controller on it, a host that records
// the four engine calls, and helpers that place players, monsters and
// objects in the entity table and write the event state.

#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <boost/json.hpp>
#include <optional>
#include <vector>

#include "bot/event_ai.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/action_harness.h"
#include "tests/test_support.h"

namespace orvex::test {

// The engine side: every call as a line ("engage 7", "walk 1.5 2", ...).
class RecordingHost : public EventAIHost {
public:
    std::vector<QString> calls;
    void _engage_target(double, const CharacterStats&, const Entity& target) override {
        calls.push_back(QStringLiteral("engage %1").arg(target.entity_id));
    }
    void _check_buffs_and_imbue(double) override { calls.push_back(QStringLiteral("buffs")); }
    void _check_protection(double, const CharacterStats&) override { calls.push_back(QStringLiteral("protection")); }
    void _walk_to(double x, double z) override { calls.push_back(QStringLiteral("walk %1 %2").arg(x).arg(z)); }
    bool _is_target_ignored(qint64 entity_id) const override { return ignored.contains(entity_id); }
    bool _is_refused_by_rules(const Entity& ent, double) const override { return refused.contains(ent.entity_id); }
    // The targets the engine gave up.
    QSet<qint64> ignored;
    // The targets the user's monster rules never attack.
    QSet<qint64> refused;
    std::vector<QString> take() { return std::exchange(calls, {}); }
    // The entity ids engaged, in order.
    std::vector<qint64> engaged() const {
        std::vector<qint64> out;
        for (const auto& c : calls)
            if (c.startsWith(QLatin1String("engage "))) out.push_back(c.mid(7).toLongLong());
        return out;
    }
};

class EventAIFixture : public ::testing::Test {
protected:
    EventAIFixture() : ai(ws()) {
        ws().stats.name = QStringLiteral("Hero");
        ws().stats.char_id = QStringLiteral("c-1");
        ws().stats.entity_id = 9000;
        ws().stats.max_hp = 100;
        ws().stats.report_hp(100);
    }

    VavUvoWsClient& ws() { return *h.ws; }
    void advance(double s) { h.clock += s; }
    boost::json::object& es() { return ws().event_state; }

    Entity& add(qint64 id, const char* type, const char* name, double x, double z, qint64 hp = 100,
                qint64 max_hp = 100, std::optional<QString> team = std::nullopt) {
        Entity e;
        e.entity_id = id;
        e.entity_type = QString::fromUtf8(type);
        e.name = QString::fromUtf8(name);
        e.position = {x, 0.0, z};
        e.hp = hp;
        e.max_hp = max_hp;
        e.event_team = std::move(team);
        return ws().entities.insert_or_assign(id, std::move(e));
    }
    Entity& player(qint64 id, double x, double z, const char* team = nullptr, qint64 hp = 100, const char* name = "") {
        return add(id, "player", name, x, z, hp, 100,
                   team ? std::optional<QString>(QString::fromUtf8(team)) : std::nullopt);
    }
    Entity& monster(qint64 id, double x, double z, const char* name = "Mob") { return add(id, "monster", name, x, z); }

    // An event zone of the given mode's words, gates open.
    void enter(const char* zone, const char* event_id = "", const char* my_team = "") {
        ws().zone_id = QString::fromUtf8(zone);
        es()["active"] = true;
        es()["event_id"] = event_id;
        es()["my_team"] = my_team;
    }
    void die() { ws().stats.report_hp(0); }
    bool tick() { return ai.tick(host, cfg); }
    // Frames of one type the client sent since the last call.
    int sent_of(const char* type) {
        int n = 0;
        for (const auto& f : h.sent())
            if (f.type == QLatin1String(type)) ++n;
        return n;
    }
    std::vector<QString> take_logs() { return h.take_logs(); }

    ActionHarness h;
    EventAIController ai;
    RecordingHost host;
    EventAIConfig cfg;
};

}  // namespace orvex::test
