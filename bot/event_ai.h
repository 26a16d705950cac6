#pragma once

// The event AI: a controller that takes over the engine's tick inside game
// events (capture the flag, arenas, tower defence, survival, the Styria
// clash, boss rooms, job hideouts) and, on the normal maps, offers the
// engine two overlays (PvP cape fights, world uniques) and the cape revive.
//
// Thread: interface thread only, inside the engine's tick; no locks. The
// controller reads the client's state in place (zone, event state, record,
// entities, party, guild), never writes it, and acts only through the host
// (the engine) and the client's requests. It keeps a few timestamps on the
// engine's clock (`ws.now()`, read once per call) and the result buffers
// of its searches, reused from tick to tick.
//
// Definitions: event_ai.cpp (zone sets, event test, mode, tick, bridges),
// event_ai_perception.cpp (predicates, searches), event_ai_boss.cpp,
// event_ai_ctf.cpp, event_ai_overlays.cpp, event_ai_arena.cpp,
// event_ai_survival.cpp.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>
#include <array>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bot/event_ai_config.h"

namespace orvex {

class VavUvoWsClient;
struct CharacterStats;
struct Entity;

// What the controller may ask of the engine.
class EventAIHost {
public:
    // One attack step on `target` (approach, debuffs, rotation or basic
    // attack); may throw, the caller decides what follows.
    virtual void _engage_target(double now, const CharacterStats& st, const Entity& target) = 0;
    // One buff and imbue pass.
    virtual void _check_buffs_and_imbue(double now) = 0;
    // One protection pass (potions, pills, pet cure, scrolls).
    virtual void _check_protection(double now, const CharacterStats& st) = 0;
    // One walking step toward a ground point; never throws.
    virtual void _walk_to(double target_x, double target_z) = 0;
    // The engine gave the target up a short while ago: the overlays pass
    // over it.
    virtual bool _is_target_ignored(qint64 /*entity_id*/) const { return false; }
    // The user's monster rules never attack it (on the ignored list, or of
    // a type to ignore or avoid and not preferred): the overlays pass over
    // it as the hunt does.
    virtual bool _is_refused_by_rules(const Entity& /*ent*/, double /*dist*/) const { return false; }

protected:
    ~EventAIHost() = default;
};

// The controller as the engine calls it.
class EventAI {
public:
    virtual ~EventAI() = default;
    // The character is inside a game event.
    virtual bool is_event_active() const = 0;
    // One pass; true when the controller acted in this call (inside an event
    // it always answers true unless `cfg.enabled` is false).
    virtual bool tick(EventAIHost& host, const EventAIConfig& cfg) = 0;
    // The PvP cape revive on the normal maps while the character is dead;
    // true when the cape revive owns this death. Never ends the tick.
    virtual bool _tick_pvp_cape_revive(const EventAIConfig&) { return false; }
};

class EventAIController : public EventAI {
public:
    // One entry of the enemy search: ground distance, HP percent, the
    // entity as held in `ws.entities` (valid until the table changes, that
    // is for the rest of the tick).
    struct EnemyEntry {
        double dist = 0.0;
        double hp_pct = 100.0;
        const Entity* ent = nullptr;
    };
    // One entry of the monster search: 0 for a boss or unique, else 1.
    struct MonsterEntry {
        int tier = 1;
        double dist = 0.0;
        const Entity* ent = nullptr;
    };

    // Zone keys, compared with trimmed zone ids in any case.
    static constexpr std::array<std::string_view, 10> EVENT_ZONES = {
        "sook_ctf",      "ctf_arena",   "arena_score_8",   "battle_arena_random", "arena_1v1",
        "survival_colosseum", "styria_clash", "guild_boss_room", "zealot_hideout",   "kalia_hideout"};
    static constexpr std::array<std::string_view, 11> WORLD_ZONES = {
        "jangan",    "jangan_province",    "donwhang",       "donwhang_province", "hotan", "hotan_province",
        "samarkand", "samarkand_province", "constantinople", "europe",            "europe_province"};

    explicit EventAIController(VavUvoWsClient& ws_client);

    // ==== Controller (event_ai.cpp) ==========================================

    bool is_event_active() const override;
    bool tick(EventAIHost& host, const EventAIConfig& cfg) override;
    bool _tick_pvp_cape_revive(const EventAIConfig& cfg) override;
    // One of "solo_unique", "guild_boss", "hideout", "ctf", "defend_tower",
    // "styria_clash", "survival", "battle_arena", "generic".
    QString _detect_mode() const;

    // Bridges to the engine, all at the tick's moment.
    void _engage(EventAIHost& host, const Entity& target);
    void _do_buffs(EventAIHost& host);
    void _do_potions(EventAIHost& host, const CharacterStats& stats);
    // At most one step every 0.7 s; the stamp moves before the walk.
    void _walk_step(EventAIHost& host, double tx, double tz);
    // Writes `msg` when `interval` has passed since the last throttled line
    // of any text.
    void _log_throttled(const QString& msg, double interval = 6.0);

    // ==== Perception (event_ai_perception.cpp) ===============================

    static double _dist(double x1, double z1, double x2, double z2);
    static std::pair<double, double> _entity_pos(const Entity& ent);
    // Dead: `is_alive` false, or hit points reported and 0 or less; HP
    // never reported (-1) counts as alive.
    static bool _is_alive_entity(const Entity& ent);
    static bool _is_monster(const Entity& ent);
    static bool _is_player(const Entity& ent);
    static bool _is_boss_or_unique(const Entity& ent);
    // The event team trimmed, empty when none.
    static QStringView _get_entity_team(const Entity& ent);
    // Own name, party and guild member names, trimmed and lower-cased.
    QSet<QString> _my_guild_and_party_names() const;
    // Dead once the server has reported the vitals.
    static bool _is_player_dead(const CharacterStats& stats);
    // Living players around a point that are not the character, not of
    // `my_team` (when given) and, with `ignore_allies`, not named as allies;
    // in table order. The result is the controller's buffer: valid until
    // the next search of the same kind.
    const std::vector<EnemyEntry>& _find_enemy_players(double my_x, double my_z, QStringView my_team,
                                                       bool ignore_allies = true, double max_dist = 80.0);
    // Living monsters around a point, bosses and uniques first, then the
    // nearest; equal keys keep table order. Buffer as above.
    const std::vector<MonsterEntry>& _find_monsters(double my_x, double my_z, bool boss_only = false,
                                                    double max_dist = 80.0);

    // ==== Handlers ==========================================================

    void _tick_solo_unique(EventAIHost& host, const EventAIConfig& cfg, double my_x, double my_z);
    void _tick_guild_boss(EventAIHost& host, const EventAIConfig& cfg, double my_x, double my_z);
    void _tick_hideout(EventAIHost& host, const EventAIConfig& cfg, double my_x, double my_z);
    void _tick_ctf(EventAIHost& host, const EventAIConfig& cfg, const boost::json::object& st, double my_x,
                   double my_z, const QString& my_team);
    bool _tick_world_overlays(EventAIHost& host, const EventAIConfig& cfg);
    void _tick_battle_arena(EventAIHost& host, const EventAIConfig& cfg, const boost::json::object& st,
                            double my_x, double my_z, const QString& my_team);
    void _tick_tdefend(EventAIHost& host, const EventAIConfig& cfg, const boost::json::object& st, double my_x,
                       double my_z, const QString& my_team);
    void _tick_survival(EventAIHost& host, const EventAIConfig& cfg, double my_x, double my_z);
    void _tick_styria_clash(EventAIHost& host, const EventAIConfig& cfg, const boost::json::object& st,
                            double my_x, double my_z, const QString& my_team);

    // The own base of capture the flag: `our_base` as a readable pair, else
    // the first base of the own team with readable coordinates.
    static std::optional<std::pair<double, double>> own_base(const boost::json::object& st,
                                                             const QString& my_team);

    // ==== Fields =============================================================

    VavUvoWsClient& ws;
    double _last_revive_ts = 0.0;
    double _last_flag_ts = 0.0;
    double _last_move_ts = 0.0;
    double _last_log_ts = 0.0;
    bool _was_in_event = false;
    QString _prebuffed_zone;

private:
    // The in-event revive with the mode's setting and the respawn wait.
    void revive_in_event(const EventAIConfig& cfg, const boost::json::object& st, const QString& mode);
    // Generic mode: monsters first, then the nearest enemy player.
    void tick_generic(EventAIHost& host, double my_x, double my_z, const QString& my_team);
    // The entity is the character itself (by entity id or character id).
    bool is_own_character(const Entity& ent) const;
    // Entity of the first entry of a monster search, or null; with `host`,
    // the monsters it ignores are passed over.
    const Entity* first_monster(double my_x, double my_z, bool boss_only, double max_dist,
                                const EventAIHost* host = nullptr);
    // The nearest of `enemies` that `eligible` accepts (all when empty),
    // the first in order among equals; null when none.
    static const Entity* nearest(const std::vector<EnemyEntry>& enemies,
                                 const std::function<bool(const Entity&)>& eligible = {});
    // The lowest HP percent, then nearest, among the enemies within
    // `close`; null when none is that close.
    static const Entity* lowest_hp_within(const std::vector<EnemyEntry>& enemies, double close);
    // Calls `visit(tier, dist, entity)` for each living monster in range,
    // in table order.
    template <class Visit>
    void scan_monsters(double my_x, double my_z, bool boss_only, double max_dist, Visit&& visit) const;

    // The word tests of an entity's texts (boss or unique, and the object
    // names the handlers look for), kept per entity id while its kind,
    // name and rarity stay: they cost far more than the rest of a scan.
    struct NameFacts {
        QString type, name, rarity;  // held, so an unchanged text is the same buffer
        bool boss = false;
        bool tower = false;  // the name holds "tower"
        bool box = false;    // "box", "storage" or "styria"
        bool flag = false;   // "flag"
    };
    const NameFacts& facts(const Entity& ent) const;
    // Drops the facts of ids no longer in the table, when they pile up.
    void prune_facts();
    mutable QHash<qint64, NameFacts> facts_;
    // The ally names as built, and the raw names they were built from.
    std::vector<std::string> ally_sources_;
    std::vector<std::string> ally_scratch_;
    bool allies_built_ = false;
    // The ally set, rebuilt only when the own name, party or guild names
    // changed since the last build.
    const QSet<QString>& allies();

    // The moment of the current call (the engine's clock).
    double now_ = 0.0;
    // Search buffers and the scratch text of the name tests.
    std::vector<EnemyEntry> enemies_;
    std::vector<MonsterEntry> monsters_;
    QSet<QString> allies_;
    QString name_buf_;
};

}  // namespace orvex
