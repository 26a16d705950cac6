// The boss rooms (solo unique, guild boss) and the job hideouts. One
// decision per tick, at most one attack step.
//
// The engine has no separate pre-buff pass: its buff pass already runs at
// every event tick before the handler, so the pre-buff steps only record
// the key they ran for.

#include "bot/event_ai.h"
#include "bot/event_ai_support.h"
#include "core/client/vavuvo_ws_client.h"

namespace orvex {

using namespace event_ai_detail;

namespace {

constexpr double kSoloRadius = 120.0;
constexpr double kGuildBossRadius = 150.0;
constexpr double kHideoutBossRadius = 120.0;
constexpr double kHideoutPlayerRadius = 55.0;
constexpr double kHideoutMobRadius = 90.0;

// The character's job key from its display label.
// The own job as the server names it ("merchant" is the trader).
QString own_job_key(const QString& word) {
    const QString w = word.trimmed().toLower();
    return w == QLatin1String("merchant") ? QStringLiteral("trader") : w;
}

// Traders and hunters never fight each other; nobody fights his own job.
bool spares_job(const QString& own, QStringView enemy) {
    if (own.isEmpty() || enemy.isEmpty()) return false;
    if (equals_ci(enemy, own)) return true;
    const bool own_trader = own == QLatin1String("trader");
    const bool own_hunter = own == QLatin1String("hunter");
    return (own_trader && equals_ci(enemy, "hunter")) || (own_hunter && equals_ci(enemy, "trader"));
}

}  // namespace

void EventAIController::_tick_solo_unique(EventAIHost& host, const EventAIConfig& cfg, double my_x, double my_z) {
    const QString zone_key = ws.zone_id.isEmpty() ? QStringLiteral("solo_unique") : ws.zone_id;
    if (cfg.solo_prebuff && _prebuffed_zone != zone_key) _prebuffed_zone = zone_key;
    // The all-monster search ranks bosses first, so with the adds on it
    // alone gives what the boss search would have given: one pass, not two.
    if (cfg.solo_kill_adds) {
        if (const Entity* m = first_monster(my_x, my_z, false, kSoloRadius)) _engage(host, *m);
    } else if (cfg.solo_focus_boss) {
        if (const Entity* boss = first_monster(my_x, my_z, true, kSoloRadius)) _engage(host, *boss);
    }
}

void EventAIController::_tick_guild_boss(EventAIHost& host, const EventAIConfig& cfg, double my_x, double my_z) {
    if (cfg.gboss_prebuff && _prebuffed_zone != QLatin1String("guild_boss"))
        _prebuffed_zone = QStringLiteral("guild_boss");
    // The boss first, else any monster: the all-monster search ranks bosses
    // first, so it alone gives that answer in one pass (whether or not the
    // boss focus is on).
    if (const Entity* m = first_monster(my_x, my_z, false, kGuildBossRadius)) _engage(host, *m);
}

void EventAIController::_tick_hideout(EventAIHost& host, const EventAIConfig& cfg, double my_x, double my_z) {
    if (cfg.hideout_focus_boss)
        if (const Entity* boss = first_monster(my_x, my_z, true, kHideoutBossRadius)) return _engage(host, *boss);
    if (cfg.hideout_pvp_job) {
        const QString own = own_job_key(ws.stats.job_type);
        const auto& enemies = _find_enemy_players(my_x, my_z, QStringView(), true, kHideoutPlayerRadius);
        const Entity* target = nearest(enemies, [&own](const Entity& e) {
            return !spares_job(own, e.job_type ? QStringView(*e.job_type).trimmed() : QStringView());
        });
        if (target) return _engage(host, *target);
    }
    if (cfg.hideout_kill_mobs)
        if (const Entity* m = first_monster(my_x, my_z, false, kHideoutMobRadius)) _engage(host, *m);
}

}  // namespace orvex
