// Survival (a free-for-all: players first, then monsters) and the Styria
// clash (boxes, then box points, then players of other teams).

#include <algorithm>

#include "bot/event_ai.h"
#include "bot/event_ai_support.h"
#include "core/client/vavuvo_ws_client.h"

namespace orvex {

using namespace event_ai_detail;

namespace {

constexpr double kDefaultSurvivalRadius = 45.0;
// Players are sought at least this far out whatever the setting: with a radius of 45 the player
// search reaches 50 and the monster search stays at 45.
constexpr double kSurvivalPlayerFloor = 50.0;
constexpr double kSurvivalClose = 26.0;
constexpr double kStyriaPlayerRadius = 70.0;

}  // namespace

void EventAIController::_tick_survival(EventAIHost& host, const EventAIConfig& cfg, double my_x, double my_z) {
    const double radius = cfg.surv_radius > 0 ? double(cfg.surv_radius) : kDefaultSurvivalRadius;
    const auto& enemies = _find_enemy_players(my_x, my_z, QStringView(), cfg.surv_ignore_guild,
                                              std::max(radius, kSurvivalPlayerFloor));
    if (!enemies.empty()) {
        // Low HP counts only within the close range: a player at 20 m with 90% is chosen over one
        // at 30 m with 10%. With nobody that close the result is null and the nearest player is
        // taken.
        const Entity* target = cfg.surv_focus_low_hp ? lowest_hp_within(enemies, kSurvivalClose) : nullptr;
        // Not null here, as the list has an entry and no filter is passed.
        if (!target) target = nearest(enemies);
        return _engage(host, *target);
    }
    if (const Entity* m = first_monster(my_x, my_z, false, radius)) _engage(host, *m);
}

void EventAIController::_tick_styria_clash(EventAIHost& host, const EventAIConfig& cfg,
                                           const boost::json::object& st, double my_x, double my_z,
                                           const QString& my_team) {
    if (cfg.styria_boxes) {
        // The first match in table order wins, at any distance.
        for (const auto& [id, ent] : ws.entities)
            if (_is_alive_entity(ent) && !_is_player(ent) && facts(ent).box) return _engage(host, ent);
        // Reached only when no live box entity matched; a point that does not read is skipped, and
        // the first that does ends the tick before the player search.
        if (const auto* boxes = list_of(st, "styria_boxes"))
            for (const auto& b : *boxes)
                if (const auto p = record_point(b)) return _walk_step(host, p->first, p->second);
    }
    if (!cfg.styria_pvp) return;
    if (const Entity* p = nearest(_find_enemy_players(my_x, my_z, my_team, true, kStyriaPlayerRadius)))
        _engage(host, *p);
}

}  // namespace orvex
