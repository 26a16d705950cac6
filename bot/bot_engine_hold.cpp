// The hunt's hold rules: a target the character does not close in on, or
// whose HP does not fall, is given up and ignored for a while, so that no
// unreachable or unkillable monster holds the hunt for good; and the own
// position that counts as unknown. Interface thread.

#include <iterator>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/nav/nav_grid.h"
#include "core/i18n/units.h"
#include "core/text.h"
#include "core/world/vector3.h"

namespace orvex {

namespace {

// Closing in: each metre gained restarts the wait; without one for this
// long the target is given up.
constexpr double APPROACH_GAIN_M = 1.0;
constexpr double APPROACH_WAIT_S = 5.0;
// A route whose last point lies farther than the action's reach plus this
// from the target does not lead to it (the search's end point moves off a
// blocked spot by a metre or so).
constexpr double ROUTE_END_SLACK_M = 1.5;
// Attacking: the HP must fall by this share of its maximum within the wait.
constexpr double HP_FALL_SHARE = 0.02;
constexpr double HP_WAIT_S = 20.0;
// A target given up is passed over this long.
constexpr double IGNORE_S = 45.0;
// A gap this long between two attack steps (buffs, party support, a
// return scroll held the tick) is not counted against the target.
constexpr double PAUSE_S = 1.0;
// A map route ending this close to a target given up leads to it.
constexpr double ROUTE_NEAR_TARGET_M = 6.0;

}  // namespace

bool BotEngine::own_position_known(const CharacterStats& st) {
    if (nav::within_world(st.position.x, st.position.z)) return true;
    ws.report_fault(QStringLiteral("engine.own_position"),
                    QStringLiteral("Karakterin konumu okunamıyor (sayı değil ya da dünya sınırının ötesinde) — "
                                   "saldırı ve yürüme yapılmıyor."));
    return false;
}

bool BotEngine::_is_target_ignored(qint64 entity_id) const {
    if (_ignored_targets.isEmpty()) return false;
    const auto it = _ignored_targets.constFind(entity_id);
    return it != _ignored_targets.constEnd() && ws.now() < *it;
}

bool BotEngine::_is_refused_by_rules(const Entity& ent, double dist) const {
    const MonsterPrefInputs* pref = page_skills ? page_skills->tab_monster_pref() : nullptr;
    return pref && !pref->evaluate_monster(ent, dist, false);
}

void BotEngine::give_up_target(double now, const Entity& target, const SourceText& why) {
    for (auto it = _ignored_targets.begin(); it != _ignored_targets.end();)
        it = now >= *it ? _ignored_targets.erase(it) : std::next(it);
    _ignored_targets.insert(target.entity_id, now + IGNORE_S);
    hold_ = HoldProgress{};
    Q_EMIT log_signal(SourceText(QStringLiteral("[-] Hedef bırakıldı: {1} — {2}; {3} yok sayılacak."),
                                 {plain(text::plain_line(target.name)), why, units::seconds(IGNORE_S)}));
    // A map route to it would walk on by itself.
    if (page_radar && !page_radar->waypoints().empty()) {
        const std::optional<GroundPoint> dst = page_radar->destination_point();
        if (dst && ground_distance(dst->first, dst->second, target.position.x, target.position.z) <= ROUTE_NEAR_TARGET_M)
            page_radar->clear_waypoints();
    }
    if (current_target_id && *current_target_id == target.entity_id) {
        current_target_id.reset();
        Q_EMIT target_changed(0);
    }
}

void BotEngine::judge_hold(double now) {
    if (!engage_outcome_) return;  // the step decided nothing (a hold, no connection)
    const EngageOutcome o = *engage_outcome_;
    engage_outcome_.reset();
    const Entity* target = ws.entities.find(o.target_id);
    if (!target) return;

    HoldProgress& p = hold_;
    if (p.target_id != o.target_id) p = HoldProgress{.target_id = o.target_id, .last_at = now};
    bool paused = false;
    if (const double gap = now - p.last_at; gap > PAUSE_S) {
        if (p.approach_since) *p.approach_since += gap;
        if (p.hp_since) *p.hp_since += gap;
        paused = true;
    }
    p.last_at = now;

    if (o.closing_in) {
        // Another owner may have walked her away meanwhile (a shop walk, a
        // map walk): the approach counts from where she stands now.
        if (paused && p.approach_since && o.dist > p.best_dist) p.best_dist = o.dist;
        if (o.walk && !o.walk->click_out) {
            give_up_target(now, *target, SourceText(QStringLiteral("hareket isteği gönderilemedi")));
            return;
        }
        if (o.walk && (o.walk->kind == WalkStep::Kind::NoRoute ||
                       (o.walk->kind == WalkStep::Kind::Route &&
                        ground_distance(o.walk->route_end.first, o.walk->route_end.second, target->position.x,
                                        target->position.z) > o.reach + ROUTE_END_SLACK_M))) {
            give_up_target(now, *target, SourceText(QStringLiteral("yol hedefe ulaşmıyor")));
            return;
        }
        if (!p.approach_since || o.dist <= p.best_dist - APPROACH_GAIN_M) {
            p.approach_since = now;
            p.best_dist = o.dist;
        } else if (now - *p.approach_since > APPROACH_WAIT_S) {
            give_up_target(now, *target,
                           SourceText(QStringLiteral("{1} içinde yaklaşılamadı"), {units::seconds(APPROACH_WAIT_S)}));
            return;
        }
    } else if (o.in_range) {
        p.approach_since.reset();
    }

    // HP: from the first attack step in range on, while the server reports
    // it; a rise (a healing monster) is never progress.
    const bool hp_known = target->hp >= 0 && target->max_hp > 0;
    if (!p.hp_since) {
        if (o.in_range && hp_known) {
            p.hp_since = now;
            p.hp_mark = target->hp;
        }
        return;
    }
    if (!hp_known) return;
    if (double(p.hp_mark - target->hp) >= HP_FALL_SHARE * double(target->max_hp)) {
        p.hp_since = now;
        p.hp_mark = target->hp;
    } else if (now - *p.hp_since > HP_WAIT_S) {
        give_up_target(now, *target,
                       SourceText(QStringLiteral("HP {1} içinde en az yüzde {2} düşmedi"),
                                  {units::seconds(HP_WAIT_S), plain(text::fixed(HP_FALL_SHARE * 100.0, 0))}));
    } else if (target->hp > p.hp_mark) {
        p.hp_mark = target->hp;
    }
}

}  // namespace orvex
