// The normal maps: PvP cape fights and world uniques in place of the
// engine's own combat step, and the cape revive before its death step.

#include "bot/event_ai.h"
#include "bot/event_ai_support.h"
#include "core/client/vavuvo_ws_client.h"

namespace orvex {

using namespace event_ai_detail;

namespace {

constexpr double kCapeRadius = 35.0;
constexpr double kWorldUniqueRadius = 55.0;
constexpr double kCapeReviveSpacing = 4.0;

}  // namespace

bool EventAIController::_tick_world_overlays(EventAIHost& host, const EventAIConfig& cfg) {
    const CharacterStats& stats = ws.stats;
    const boost::json::object& st = ws.event_state;
    const double my_x = stats.position.x;
    const double my_z = stats.position.z;
    const bool dead = _is_player_dead(stats);

    if (!dead && cfg.pvp_auto_fight && json::truthy(json::get(st, "pvp_cape_on"))) {
        // A white cape fights every caped player; a colour spares its own.
        QString colour = lower_text(st, "pvp_cape_colour");
        if (colour == QLatin1String("white")) colour.clear();
        const auto& enemies = _find_enemy_players(my_x, my_z, colour, true, kCapeRadius);
        // A player the engine gave up is passed over like a unique.
        const auto eligible = [&host](const Entity& e) {
            return !_get_entity_team(e).isEmpty() && !host._is_target_ignored(e.entity_id);
        };
        if (const Entity* p = nearest(enemies, eligible)) {
            _engage(host, *p);
            return true;
        }
    }
    // A unique the engine gave up (it could not be reached or hurt) is
    // passed over while the engine ignores it.
    if (!dead && cfg.world_unique_focus)
        if (const Entity* boss = first_monster(my_x, my_z, true, kWorldUniqueRadius, &host)) {
            _engage(host, *boss);
            return true;
        }
    return false;
}

bool EventAIController::_tick_pvp_cape_revive(const EventAIConfig& cfg) {
    if (!cfg.enabled || !cfg.pvp_auto_revive) return false;
    if (!_is_player_dead(ws.stats) || is_event_active()) return false;
    if (!json::truthy(json::get(ws.event_state, "pvp_cape_on"))) return false;
    now_ = ws.now();
    if (now_ - _last_revive_ts >= kCapeReviveSpacing) {
        _last_revive_ts = now_;
        ws.revive_pvp_cape(QStringLiteral("here"));
    }
    return true;
}

}  // namespace orvex
