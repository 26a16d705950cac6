#pragma once

// What the world-model operations (world_ops.h) work on: references to the
// client's live stores, the callback slots they fire and the services they
// call. The client builds one over its own members and slots; tests build
// one over a WorldState. Everything runs on the one thread that owns the state.

#include <QSet>
#include <QString>
#include <boost/json.hpp>
#include <functional>
#include <optional>

#include "core/i18n/source_text.h"
#include "core/world/character_stats.h"
#include "core/world/death_record.h"
#include "core/world/entity_table.h"

namespace orvex {

// The callback slots the operations fire, each only when set. The client's
// slot struct (core/client/client_slots.h) is one of these, so its slots are
// called as they stand at the time of the call.
struct WorldSlots {
    std::function<void(const CharacterStats&)> on_stats_update;
    std::function<void(const EntityTable&)> on_entities_update;
    std::function<void(const boost::json::object&)> on_inventory_update;
    std::function<void(const boost::json::object&)> on_guild_state;
    std::function<void(const boost::json::array&)> on_buffs_update;
    std::function<void(const DeathRecord&)> on_player_death;
};

// Callbacks and services; any may be left empty (the step is then skipped).
// Its own slots serve a context built over a WorldState.
struct WorldHooks : WorldSlots {
    std::function<void(const SourceText&)> log;

    std::function<void(qint64)> on_target_lost;
    // First sight of an item on the ground in this zone.
    std::function<void(const Entity&)> on_drop_seen;
    // An object stored alive by a zone entry's list or an addition (a
    // monster's spawn or appearance), by its id.
    std::function<void(qint64)> on_seen_alive;

    // Ingest steps of other parts of the client, called by the zone entry.
    std::function<void(const boost::json::object& job, const boost::json::value* server_now)> ingest_job_payload;
    std::function<void(const boost::json::object& self)> ingest_devil_payload;
    std::function<void(const boost::json::value&)> ingest_masteries;
    std::function<void(const boost::json::value&)> ingest_skills;
    std::function<void()> auto_detect_pot_slots;

    // Reference data: current zone key, skill display names, portrait icons.
    std::function<QString()> current_zone;
    std::function<QString(const QString& skill_id)> skill_display_name;
    std::function<QString(const QString& style, int ref_obj_id, const QString& race, const QString& gender)> portrait_icon;

    // The automation clock (seconds since the epoch; every time stamp the
    // operations write), the wall clock as it reads now (only for texts
    // that show a date; empty: `now`), and the local time text of a moment
    // ("yyyy-MM-dd HH:mm:ss"). Left empty: the real ones.
    std::function<double()> now;
    std::function<double()> wall_now;
    std::function<QString(double)> local_time_text;
};

struct WorldContext {
    CharacterStats& stats;
    EntityTable& entities;
    boost::json::object& inventory;
    boost::json::object& guild_state;
    boost::json::array& active_buffs;
    double& active_buffs_at;  // when `active_buffs` was last stored
    std::optional<LastAttacker>& last_attacker;
    double& last_player_death_ts;
    QSet<qint64>& seen_drop_ids;
    QSet<QString>& reported_faults;  // faults already logged this session
    const QString& ws_url;
    const WorldHooks& hooks;
    const WorldSlots& slots;  // `hooks` itself, or the client's slots

    double now() const;
    double wall_now() const;
    QString local_time_text(double t) const;
    void log(const SourceText& line) const {
        if (hooks.log) hooks.log(line);
    }
    // Logs "[!] …" the first time `key` is reported in this session.
    void report_fault(const QString& key, const SourceText& text) const;
};

// The stores of a WorldContext held in one place (tests, tools).
struct WorldState {
    CharacterStats stats;
    EntityTable entities;
    boost::json::object inventory;
    boost::json::object guild_state;
    boost::json::array active_buffs;
    double active_buffs_at = 0.0;
    std::optional<LastAttacker> last_attacker;
    double last_player_death_ts = 0.0;
    QSet<qint64> seen_drop_ids;
    QSet<QString> reported_faults;
    QString ws_url;

    WorldContext context(const WorldHooks& hooks) {
        return WorldContext{stats, entities, inventory, guild_state, active_buffs, active_buffs_at, last_attacker,
                            last_player_death_ts, seen_drop_ids, reported_faults, ws_url, hooks, hooks};
    }
};

}  // namespace orvex
