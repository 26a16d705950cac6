// Battle arenas (low-HP focus, then bases) and tower defence (by role).
// One decision per tick, at most one attack or walking step.

#include "bot/event_ai.h"
#include "bot/event_ai_support.h"
#include "core/client/vavuvo_ws_client.h"

namespace orvex {

using namespace event_ai_detail;

namespace {

constexpr double kArenaRadius = 90.0;
constexpr double kArenaClose = 28.0;
constexpr double kTowerPlayerRadius = 70.0;
constexpr double kTowerNearThreat = 18.0;

}  // namespace

void EventAIController::_tick_battle_arena(EventAIHost& host, const EventAIConfig& cfg,
                                           const boost::json::object& st, double my_x, double my_z,
                                           const QString& my_team) {
    const auto& enemies = _find_enemy_players(my_x, my_z, my_team, true, kArenaRadius);
    if (!enemies.empty()) {
        const Entity* target = cfg.arena_focus_low_hp ? lowest_hp_within(enemies, kArenaClose) : nullptr;
        if (!target) target = nearest(enemies);
        return _engage(host, *target);
    }
    if (!cfg.arena_capture_bases) return;
    // The first base in list order that is not the own team's; neutral
    // bases count, and every base does while the own team is unknown.
    if (const auto* bases = list_of(st, "bases"))
        for (const auto& b : *bases) {
            const auto* rec = json::as_object(&b);
            if (!rec) continue;
            if (!my_team.isEmpty() && lower_text(*rec, "team") == my_team) continue;
            if (const auto p = record_point(b)) return _walk_step(host, p->first, p->second);
        }
}

void EventAIController::_tick_tdefend(EventAIHost& host, const EventAIConfig& cfg, const boost::json::object&,
                                      double my_x, double my_z, const QString& my_team) {
    const QString role = cfg.tdefend_role.trimmed().toLower();
    const bool attack = role == QLatin1String("attack");
    const bool defend = role == QLatin1String("defend");

    const auto& enemies = _find_enemy_players(my_x, my_z, my_team, true, kTowerPlayerRadius);

    // The enemy tower: the first living tower (never a player) of another
    // team; one without a team only while the own team is unknown.
    const Entity* tower = nullptr;
    for (const auto& [id, ent] : ws.entities) {
        if (!_is_alive_entity(ent) || _is_player(ent) || !facts(ent).tower) continue;
        const QStringView team = _get_entity_team(ent);
        if (my_team.isEmpty() || (!team.isEmpty() && !equals_ci(team, my_team))) {
            tower = &ent;
            break;
        }
    }

    if (attack && tower) return _engage(host, *tower);
    if (cfg.tdefend_kill_players && !enemies.empty()) {
        const Entity* near = nearest(enemies);
        const double near_dist = _dist(my_x, my_z, near->position.x, near->position.z);
        if (defend || near_dist <= kTowerNearThreat || !tower) return _engage(host, *near);
    }
    if (tower) _engage(host, *tower);
}

}  // namespace orvex
