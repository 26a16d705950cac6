// The combat and targeting step, target loss, target choice and buffer-only
// mode. Interface thread.

#include <cmath>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/units.h"
#include "core/text.h"
#include "core/world/vector3.h"

namespace orvex {

namespace {

// A held target farther than this beyond the radius is dropped (stay-in-area).
constexpr double STAY_MARGIN_M = 15.0;
// A move ending this close to the centre is already heading there.
constexpr double HEADING_CENTRE_M = 2.0;
// A map route ending this close to the centre is a route to the centre ...
constexpr double ROUTE_TO_CENTRE_M = 12.0;
// ... and counts, while the character stands, this long after the command.
constexpr double ROUTE_TRUST_S = 20.0;
// Least time between two centre-return commands.
constexpr double CENTRE_RETURN_GAP_S = 2.5;
// Farther than this, the return goes through the main window's route planner.
constexpr double FAR_RETURN_M = 220.0;
// A report without an id counts only this soon after a request to the target.
constexpr double ERROR_REPORT_WINDOW_S = 2.2;

bool finite_point(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.z); }

bool is_monster(const QString& type) {
    return type == QLatin1String("monster") || type == QLatin1String("unique") || type == QLatin1String("mob");
}

}  // namespace

// ---- The combat step -----------------------------------------------------------

void BotEngine::_check_combat_and_targeting(double now, const CharacterStats& st) {
    _sweep_mob_debuffs(now);
    const TrainingBounds b = _get_training_bounds();

    // Party support is walking up to a member or has just cast on one.
    if (now < _pb_approaching_until) return;
    // Without a known own position nothing is chosen, attacked or walked to.
    if (!own_position_known(st)) return;

    // Far from the area (one just set elsewhere, a restart far off): the
    // return takes her there; a monster of the area is neither chosen nor
    // chased from here, which would walk her straight at it across the
    // map instead of the planner's way.
    if (ground_distance(st.position.x, st.position.z, b.cx, b.cz) > FAR_RETURN_M + b.r) {
        if (current_target_id) {
            current_target_id.reset();
            Q_EMIT target_changed(0);
        }
        return_to_centre(now, st, b);
        return;
    }

    if (_is_buffer_only_mode() && !_is_debuff_only_mode()) {
        if (current_target_id) {
            current_target_id.reset();
            Q_EMIT target_changed(0);
        }
        return_to_centre(now, st, b);
        return;
    }

    if (current_target_id && *current_target_id != 0) {
        const qint64 id = *current_target_id;
        if (const Entity* target = ws.entities.find(id)) {
            const bool dead = target->hp == 0 || !target->is_alive;
            // A position that is no number is never approached: the target is
            // given up like one that left the area.
            const bool gone = !finite_point(target->position) ||
                              (page_training && page_training->chk_stay_in_area() &&
                               ground_distance(target->position.x, target->position.z, b.cx, b.cz) >
                                   b.r + STAY_MARGIN_M);
            if (!dead && !gone) {
                _engage_target(now, st, *target);
                judge_hold(now);
                return;
            }
            current_target_id.reset();
            // Only a death counts as a kill; a target that left is just dropped.
            if (dead) count_kill(id);
            if (const Entity* next = _find_best_target(st, b.cx, b.cz, b.r)) {
                _select_target(now, st, *next);
                return;
            }
        } else {
            current_target_id.reset();
        }
    } else {
        current_target_id.reset();
    }

    if (const Entity* next = _find_best_target(st, b.cx, b.cz, b.r)) {
        _select_target(now, st, *next);
        return;
    }
    return_to_centre(now, st, b);
}

void BotEngine::_select_target(double now, const CharacterStats& st, const Entity& ent) {
    current_target_id = ent.entity_id;
    Q_EMIT target_changed(ent.entity_id);
    const QString rarity = ent.rarity.isEmpty() ? QStringLiteral("Normal") : text::plain_line(ent.rarity);
    Q_EMIT log_signal(
        SourceText(QStringLiteral("[🎯 Hedef] {1} Lv.{3} ({2}) seçildi!"),
                   {plain(text::plain_line(ent.name)), plain(rarity), plain(QStringLiteral("?"))}));
    _engage_target(now, st, ent);
    judge_hold(now);
}

void BotEngine::return_to_centre(double now, const CharacterStats& st, const TrainingBounds& b) {
    const double dist_to_center = ground_distance(st.position.x, st.position.z, b.cx, b.cz);
    const bool chk_center = page_training && page_training->chk_return_to_center();
    // Outside the circle the character goes back whatever the box says.
    if (!(dist_to_center > b.r || (chk_center && dist_to_center > CENTRE_SLACK_M))) return;

    bool heading = false;
    const std::optional<Motion>& cur_motion = st.motion;
    if (cur_motion) heading = ground_distance(cur_motion->tx, cur_motion->tz, b.cx, b.cz) < HEADING_CENTRE_M;
    // A far return under way (its hop, its walk held for buffs) heads there
    // only while it was asked for this centre: one for an area changed
    // since is planned again.
    if (main_win && (main_win->_pending_teleport_walk() || main_win->_deferred_walk_after_buff()) &&
        (!far_return_to_ || ground_distance(far_return_to_->first, far_return_to_->second, b.cx, b.cz) <
                                ROUTE_TO_CENTRE_M))
        heading = true;
    if (!heading && page_radar && !page_radar->waypoints().empty()) {
        const std::optional<GroundPoint> dst = page_radar->destination_point();
        if (dst && ground_distance(dst->first, dst->second, b.cx, b.cz) < ROUTE_TO_CENTRE_M)
            heading = cur_motion.has_value() || now - last_center_return_time < ROUTE_TRUST_S;
    }
    if (heading) return;

    if (now - last_center_return_time < CENTRE_RETURN_GAP_S) return;
    // Stamped before the command, so a command that fails is repeated no
    // sooner either.
    last_center_return_time = now;
    if (dist_to_center > FAR_RETURN_M && main_win) {
        Q_EMIT log_signal(
            SourceText(QStringLiteral("[⚡] Kasma alanı uzak ({1}) — en yakın noktaya ışınlanıp yürünüyor ({2}, {3})..."),
                       {units::metres(dist_to_center), plain(text::fixed(b.cx, 1)), plain(text::fixed(b.cz, 1))}));
        far_return_to_ = GroundPoint{b.cx, b.cz};
        main_win->_action_navigate_to(b.cx, b.cz);
        return;
    }
    Q_EMIT log_signal(SourceText(QStringLiteral("[*] Kasma alanına ({1}, {2}) doğru yürünülüyor (Mesafe: {3})..."),
                                 {plain(text::fixed(b.cx, 1)), plain(text::fixed(b.cz, 1)), units::metres(dist_to_center, 1)}));
    _walk_to(b.cx, b.cz);
}

// ---- Target loss -----------------------------------------------------------------

void BotEngine::on_target_lost(std::optional<qint64> lost_id) {
    // Opening or closing: nothing could go out, so nothing is decided.
    if (!ws.requests_reach_server()) return;
    const bool held = current_target_id && *current_target_id != 0;
    if (lost_id) {
        // Another entity, or a target that was already dropped or replaced.
        if (!current_target_id || *lost_id != *current_target_id) return;
    } else {
        // The dispatcher reports every refusal with a target code, also the
        // answers to pick-ups and party casts: only one that follows our own
        // request to the held target is about it.
        if (!held || !_last_target_request || _last_target_request->first != *current_target_id ||
            ws.now() - _last_target_request->second > ERROR_REPORT_WINDOW_S)
            return;
    }

    if (held && ws.entities.erase(*current_target_id)) {
        if (ws.on_entities_update) ws.on_entities_update(ws.entities);
    }
    current_target_id.reset();
    Q_EMIT target_changed(0);
    // A death reported with an id was counted where the client read it.

    if (_is_buffer_only_mode()) return;
    if (!is_active_ || !ws.is_running.load()) return;
    const CharacterStats& st = ws.stats;
    if (st.is_dead()) return;
    // Another owner steers her (a walk, a stay at an NPC): the next target
    // waits for the tick, which knows what may run under that owner; one
    // chosen here would be walked to past the owner.
    if (const std::optional<SteeringOwner> owner = ws.steering_owner();
        owner && !event_claim_.held() && owner->kind != SteeringKind::Lure)
        return;
    const TrainingBounds b = _get_training_bounds();
    if (const Entity* best = _find_best_target(st, b.cx, b.cz, b.r)) _select_target(ws.now(), st, *best);
}

// ---- Target choice -----------------------------------------------------------------

const QString& BotEngine::quest_name_key(const Entity& e) {
    // Kept per entity until its name changes: the scan runs every tick and
    // must not lower-case every name every time.
    auto it = quest_names_.find(e.entity_id);
    if (it == quest_names_.end() || it->first != e.name) {
        if (quest_names_.size() > qsizetype(ws.entities.size()) + 256) {
            quest_names_.clear();
            it = quest_names_.end();
        }
        it = quest_names_.insert(e.entity_id, {e.name, e.name.trimmed().toLower()});
    }
    return it->second;
}

bool BotEngine::matches_quest(const Entity& e, const QuestMobHints& hints) {
    const QString& enm = quest_name_key(e);
    if (!enm.isEmpty())
        for (const QString& n : hints.mob_names)
            if (enm.contains(n)) return true;
    // Model keys are kept lower-case; an id matches only exactly.
    const QString emk = e.model_key.trimmed();
    if (!emk.isEmpty() && hints.mob_ids.contains(emk)) return true;
    // The world model gives monsters no level, so a level band never matches.
    return false;
}

const Entity* BotEngine::_find_best_target(const CharacterStats& st, double cx, double cz, double r) {
    const MonsterPrefInputs* pref = page_skills ? page_skills->tab_monster_pref() : nullptr;
    static const QuestMobHints no_hints;
    const QuestMobHints& hints = page_quests ? page_quests->get_active_quest_mob_hints() : no_hints;
    const bool has_q_hints = !hints.empty();

    // Fallback-regime settings, read once per choice (they cannot change
    // during the scan).
    const bool deb_switch = !pref && _is_debuff_switch_enabled();
    const int req_cnt = deb_switch ? _get_debuff_switch_count() : 0;
    const bool prefer_near = !pref && page_training && page_training->chk_prefer_near();
    const double wall_now = ws.now();

    // The first of the smallest keys wins: a stable sort's first entry,
    // without building the list. The table is walked in place; nothing
    // called here changes it.
    const Entity* best = nullptr;
    SortKey best_key;
    for (const auto& [id, e] : ws.entities) {
        if (!is_monster(e.entity_type) || e.hp == 0) continue;
        if (!finite_point(e.position)) continue;
        // Given up a short while ago: out of reach, or not to be hurt.
        if (_is_target_ignored(id)) continue;
        // Seen monsters are reported before the circle test.
        if (page_quests && !e.name.isEmpty()) page_quests->record_seen_mob(e.name, e.position.x, e.position.z);
        if (ground_distance(e.position.x, e.position.z, cx, cz) > r) continue;
        const double dist_to_player = ground_distance(e.position.x, e.position.z, st.position.x, st.position.z);
        const double q_prio = has_q_hints && matches_quest(e, hints) ? 0.0 : 1.0;

        SortKey key;
        if (pref) {
            // The world model records no monster's target, so no monster is
            // known to attack the character.
            const bool is_attacking_me = false;
            const std::optional<SortKey> k = pref->evaluate_monster(e, dist_to_player, is_attacking_me);
            if (!k) continue;
            key = has_q_hints ? k->with_front(q_prio) : *k;
        } else {
            const QString& rarity = e.rarity;  // kept lower-case
            double score = 3.0;
            if (rarity.contains(QLatin1String("unique")) || e.entity_type == QLatin1String("unique")) score = 0.0;
            else if (rarity.contains(QLatin1String("giant"))) score = 1.0;
            else if (rarity.contains(QLatin1String("champion"))) score = 2.0;
            const double deb_prio = deb_switch && _count_active_mob_debuffs(id, wall_now) >= req_cnt ? 1.0 : 0.0;
            // A unique always shares the quest monsters' front rank.
            const double u = score == 0.0 ? 0.0 : q_prio;
            key = prefer_near ? SortKey{deb_prio, u, dist_to_player, score} : SortKey{deb_prio, u, score, dist_to_player};
        }
        if (!best || key < best_key) {
            best = &e;
            best_key = key;
        }
    }
    return best;
}

// ---- Buffer-only mode ---------------------------------------------------------------

bool BotEngine::_is_buffer_only_mode() const { return page_skills && page_skills->chk_pb_no_attack(); }

}  // namespace orvex
