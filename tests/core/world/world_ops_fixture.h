/*
 * Joins a WorldState to hooks that write down what the world reports, so a test can send JSON
 * messages and then check both the state and the callbacks. Its helpers parse the text, build a
 * context from the state and hooks, and call the matching world function. State carries over from
 * one message to the next within a fixture, so independent cases need a fixture of their own.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <vector>

#include "core/world/world_ops.h"

namespace orvex::test {

// A world with recording hooks and a settable clock.
struct WorldFixture {
    WorldState st;
    WorldHooks hooks;
    double clock = 1000.0;
    QStringList logs;
    int stats_updates = 0;
    std::vector<std::vector<qint64>> entity_updates;  // ids of each on_entities_update
    std::vector<qint64> targets_lost;
    std::vector<DeathRecord> deaths;
    std::vector<qint64> drops_seen;
    QStringList calls;  // callback order

    // The hooks capture this, so a copied or moved fixture would still record into the first one.
    // Log lines are kept in their Turkish form.
    WorldFixture() {
        hooks.log = [this](const SourceText& l) { logs << l.turkish(); };
        // Reads the member at call time, so a test can move the clock even after it has made a
        // context.
        hooks.now = [this] { return clock; };
        hooks.local_time_text = [](double t) { return QStringLiteral("T%1").arg(t); };
        hooks.on_stats_update = [this](const CharacterStats&) {
            ++stats_updates;
            calls << "stats";
        };
        hooks.on_entities_update = [this](const EntityTable& t) {
            std::vector<qint64> ids;
            for (const auto& [id, e] : t) ids.push_back(id);
            entity_updates.push_back(ids);
            calls << "entities";
        };
        hooks.on_target_lost = [this](qint64 id) { targets_lost.push_back(id); };
        hooks.on_player_death = [this](const DeathRecord& r) { deaths.push_back(r); };
        hooks.on_drop_seen = [this](const Entity& e) { drops_seen.push_back(e.entity_id); };
        hooks.on_inventory_update = [this](const boost::json::object&) { calls << "inventory"; };
        hooks.on_guild_state = [this](const boost::json::object&) { calls << "guild"; };
        hooks.on_buffs_update = [this](const boost::json::array&) { calls << "buffs"; };
    }
    // Made anew for each helper call, so a hook replaced between two messages is in force for the
    // next.
    WorldContext ctx() { return st.context(hooks); }

    void zone_init(const char* json) {
        auto c = ctx();
        world::parse_zone_init(c, boost::json::parse(json).as_object());
    }
    void delta(const char* json) {
        auto c = ctx();
        world::parse_state_delta(c, boost::json::parse(json).as_object());
    }
    void combat(const char* json) {
        auto c = ctx();
        // Passes the value as parsed, not as an object, because the handler itself must cope with
        // input such as "[1]".
        world::handle_combat_event(c, boost::json::parse(json));
    }
    void add(const char* json) {
        auto c = ctx();
        world::add_entity_from_dict(c, boost::json::parse(json));
    }
    std::vector<qint64> ids() const {
        std::vector<qint64> out;
        for (const auto& [id, e] : st.entities) out.push_back(id);
        return out;
    }
};

}  // namespace orvex::test
