// The attack step: debuffs, the rotation, the basic attack and closing in
// (dash, straight move or path walk); the rotation and ranged queries.
// Interface thread.

#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/nav/nav_mesh.h"
#include "core/i18n/units.h"
#include "core/text.h"
#include "core/world/qjson.h"
#include "core/world/vector3.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Attack range: never below this; the margin taken off the game data's
// range is the larger one from the long-range threshold on.
constexpr double MIN_ATTACK_RANGE_M = 1.8;
constexpr double LONG_RANGE_M = 8.0;
constexpr double LONG_RANGE_MARGIN_M = 0.5;
constexpr double SHORT_RANGE_MARGIN_M = 0.15;
// A map route ending farther than this from the target is dropped.
constexpr double ROUTE_NEAR_TARGET_M = 6.0;
// A cast may go out this much before the client's cast lock ends.
constexpr double CAST_LOCK_EARLY_S = 0.12;
// Least time since the last send of either kind.
constexpr double BASIC_GAP_S = 0.38;
constexpr double SKILL_GAP_S = 0.28;
constexpr double WEAPON_RECOVERY_GAP_S = 1.2;
constexpr double DEFAULT_COOLDOWN_MS = 3000.0;
// The cast lock this step sets: a share of the skill's timing, bounded.
constexpr double DEFAULT_LOCK_S = 0.65;
constexpr double MIN_LOCK_S = 0.35;
constexpr double MAX_LOCK_S = 2.2;
constexpr double LOCK_SHARE = 0.75;
// Provisional cooldown of a cast skill, also the least full cooldown.
constexpr double PROVISIONAL_CD_S = 1.0;
constexpr double CONFIRM_WAIT_S = 2.5;
// How long a debuff counts as active on a monster.
constexpr double MIN_DEBUFF_HOLD_S = 12.0;
constexpr double UNKNOWN_DEBUFF_HOLD_S = 18.0;

// Closing in.
constexpr double DASH_MIN_DIST_M = 8.0;
constexpr double DASH_HOLD_S = 5.5;
constexpr double STRAIGHT_MOVE_MAX_M = 18.0;
constexpr double MOVE_ENDS_NEAR_M = 1.5;
constexpr double APPROACH_GAP_S = 0.35;
constexpr double LINE_OF_SIGHT_PAD_M = 0.7;
// The dash skills, in the order tried; the wizard's need a two-handed staff
// when the weapon type is known.
constexpr std::array<std::string_view, 4> DASH_SKILLS{"lightning_gyeonggong_d", "lightning_gyeonggong_b",
                                                       "wizard_psychica_teleport_b", "wizard_psychica_teleport_a"};

// The ids that name the basic attack (trimmed, lower-cased).
constexpr std::array<std::u16string_view, 9> BASIC_ATTACK_WORDS{
    u"normal_attack", u"basic_attack", u"düz vuruş", u"normal saldırı", u"act_attack",
    u"attack",        u"normal",       u"düz",       u"temel"};

const QString& basic_attack_id() {
    static const QString id = QStringLiteral("normal_attack");
    return id;
}

std::string utf8(const QString& s) { return s.toStdString(); }

bool finite_point(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.z); }

}  // namespace

// ---- The attack step ---------------------------------------------------------------

bool BotEngine::skill_ready(const QString& id, double now) const {
    // A skill the server refused as unknown is never ready.
    if (ws._unknown_skills.contains(id.toLower())) return false;
    double ready_at = _skill_cooldowns.value(id, 0.0);
    if (ws.skill_cooldowns.contains(id)) ready_at = std::max(ready_at, ws.skill_cooldowns.value(id));
    return now >= ready_at;
}

void BotEngine::_engage_target(double now, const CharacterStats& st, const Entity& engaged) {
    // Written below once the step acts on its target; the hunt judges it.
    engage_outcome_.reset();
    // Nothing that is decided here could go out: no stamp, hold or step.
    if (!ws.requests_reach_server()) return;
    // An own position that is no number, or one beyond the world, is no
    // position: no range test, no click.
    if (!own_position_known(st)) return;
    const Entity* target = &engaged;
    if (!finite_point(target->position)) return;
    double dist = ground_distance(st.position.x, st.position.z, target->position.x, target->position.z);
    const QString eq_wt = ws.get_equipped_weapon_info().second;

    QString chosen;
    int chosen_next_idx = attack_rotation_idx;
    bool is_basic = false;
    bool is_debuff_cast = false;

    // Debuffs before the rotation.
    if (_is_debuff_enabled()) {
        const QStringList debuffs = _get_debuff_skills();
        if (!debuffs.isEmpty()) {
            QHash<QString, double> applied = _get_active_mob_debuff_map(target->entity_id, now);
            if (_is_debuff_switch_enabled() && applied.size() >= _get_debuff_switch_count()) {
                const TrainingBounds b = _get_training_bounds();
                const Entity* alt = _find_best_target(st, b.cx, b.cz, b.r);
                if (alt && alt->entity_id != target->entity_id &&
                    _count_active_mob_debuffs(alt->entity_id, now) < _get_debuff_switch_count()) {
                    current_target_id = alt->entity_id;
                    Q_EMIT target_changed(alt->entity_id);
                    Q_EMIT log_signal(SourceText(QStringLiteral("[☠️ Zayıflatma] {1} zayıflatıldı → yeni hedef: {2}"),
                                                 {plain(text::plain_line(target->name)), plain(text::plain_line(alt->name))}));
                    target = alt;
                    dist = ground_distance(st.position.x, st.position.z, target->position.x, target->position.z);
                    applied = _get_active_mob_debuff_map(target->entity_id, now);
                }
            }
            for (const QString& d : debuffs) {
                if (applied.contains(d.toLower())) continue;
                if (skill_ready(d, now)) {
                    chosen = d;
                    is_debuff_cast = true;
                    break;
                }
            }
        }
    }

    if (_is_debuff_only_mode()) {
        // Debuffs only: nothing else is sent and the character is not moved.
        if (!is_debuff_cast) return;
    } else if (chosen.isEmpty()) {
        const QStringList rotation = _get_attack_rotation();
        const int n_rot = int(rotation.size());
        for (int offset = 0; offset < n_rot; ++offset) {
            const int cand_idx = ((attack_rotation_idx + offset) % n_rot + n_rot) % n_rot;
            const QString& cand = rotation[cand_idx];
            if (_is_basic_attack(cand)) {
                chosen = basic_attack_id();
                is_basic = true;
                chosen_next_idx = (cand_idx + 1) % n_rot;
                break;
            }
            if (skill_ready(cand, now)) {
                chosen = cand;
                chosen_next_idx = (cand_idx + 1) % n_rot;
                break;
            }
        }
        if (chosen.isEmpty()) {
            // Nothing ready: the basic attack, and the next search starts at
            // the same place.
            chosen = basic_attack_id();
            is_basic = true;
        }
    }

    // Attack range of the action.
    const double raw_range = is_basic ? GAME_DATA().get_weapon_range(utf8(eq_wt))
                                      : GAME_DATA().get_skill_range(utf8(chosen), utf8(eq_wt));
    const double atk_range = raw_range >= LONG_RANGE_M ? std::max(MIN_ATTACK_RANGE_M, raw_range - LONG_RANGE_MARGIN_M)
                                                       : std::max(MIN_ATTACK_RANGE_M, raw_range - SHORT_RANGE_MARGIN_M);

    // A map route that no longer leads to the monster is dropped (not
    // while she answers a hit standing under another owner: the route is
    // the owner's).
    if (!stand_still_ && page_radar && !page_radar->waypoints().empty()) {
        const std::optional<GroundPoint> dst = page_radar->destination_point();
        if (dist <= atk_range || !dst ||
            ground_distance(dst->first, dst->second, target->position.x, target->position.z) > ROUTE_NEAR_TARGET_M)
            page_radar->clear_waypoints();
    }

    engage_outcome_ = EngageOutcome{.target_id = target->entity_id, .dist = dist, .reach = atk_range};
    if (dist > atk_range) {
        // Standing where another owner holds her: a short step at most.
        if (stand_still_) {
            defence_step(now, st, *target, atk_range);
            return;
        }
        engage_outcome_->closing_in = true;
        _close_in(now, st, *target, dist, eq_wt);
        return;
    }
    engage_outcome_->in_range = true;

    // In range: stop, then the client's locks and this step's own pacing.
    if (st.motion) ws.stop_move();
    const double lock_until = ws.cast_lock_until;
    if (now < lock_until - CAST_LOCK_EARLY_S) return;
    if (is_basic && now < ws.auto_lock_until) return;
    if (now - last_attack_time < (is_basic ? BASIC_GAP_S : SKILL_GAP_S)) return;
    last_attack_time = now;
    attack_rotation_idx = chosen_next_idx;

    const qint64 tid = target->entity_id;
    const QString name = text::plain_line(target->name);
    if (is_basic) {
        ws.attack_target(tid);
        _last_target_request = std::make_pair(tid, now);
        engage_outcome_->attack_sent = true;
        Q_EMIT log_signal(SourceText(QStringLiteral("[⚔️ Düz Vuruş] {1} hedefine vuruldu."), {plain(name)}));
        return;
    }

    const std::string gid = utf8(chosen);
    const bj::object* rec = GAME_DATA().get_skill(gid);
    static const bj::object no_record;
    const bj::object& sk_info = rec ? *rec : no_record;

    // The skill needs another weapon: swap one in (at most every 1.2 s) and
    // cast next time; when none is found, cast with the weapon in hand.
    const QString req_wt = _infer_skill_weapon_type(chosen, sk_info);
    if (!req_wt.isEmpty()) {
        QSet<QString> req_set;
        for (const QString& piece : req_wt.split(QLatin1Char('|')))
            if (const QString p = piece.trimmed(); !p.isEmpty()) req_set.insert(p);
        if (!req_set.isEmpty() && (eq_wt.isEmpty() || !req_set.contains(eq_wt)) &&
            now - _last_weap_recover_ts >= WEAPON_RECOVERY_GAP_S) {
            _last_weap_recover_ts = now;
            if (ws.equip_weapon_for_skill(req_wt)) {
                Q_EMIT log_signal(
                    SourceText(QStringLiteral("[⚔️ Silah Kurtarma] '{1}' için gereken silah ({2}) otomatik takılıyor..."),
                               {plain(text::plain_line(chosen)), plain(text::plain_line(req_wt))}));
                return;
            }
        }
    }

    const std::optional<double> cd = _skill_number(chosen, sk_info, "cd");
    const double cd_ms = cd && *cd != 0.0 ? *cd : DEFAULT_COOLDOWN_MS;
    const auto [c_ms, a_ms] = GAME_DATA().get_skill_timing_ms(gid);
    double est_lock_s = (c_ms != 0 || a_ms != 0) ? double(std::max(c_ms, a_ms)) / 1000.0 : DEFAULT_LOCK_S;
    est_lock_s = std::max(MIN_LOCK_S, std::min(est_lock_s, MAX_LOCK_S));
    ws.cast_lock_until = std::max(lock_until, now + LOCK_SHARE * est_lock_s);
    _skill_cooldowns.insert(chosen, now + PROVISIONAL_CD_S);
    _pending_attack_cd.insert(chosen.toLower(), PendingAttackCooldown{chosen, now + std::max(PROVISIONAL_CD_S, cd_ms / 1000.0),
                                                                      now + CONFIRM_WAIT_S});
    ws.cast_skill(chosen, tid);
    _last_target_request = std::make_pair(tid, now);
    engage_outcome_->attack_sent = true;

    if (is_debuff_cast) {
        const double dur = _get_skill_duration_s(chosen, sk_info);
        const double hold = dur == 0.0 ? UNKNOWN_DEBUFF_HOLD_S : std::max(MIN_DEBUFF_HOLD_S, dur);
        _mob_debuffs_applied[tid].insert(chosen.toLower(), now + hold);
        Q_EMIT log_signal(SourceText(QStringLiteral("[☠️ Zayıflatma] {1} hedefine {2} uygulandı."),
                                     {plain(name), plain(text::plain_line(chosen))}));
        return;
    }
    Q_EMIT log_signal(SourceText(QStringLiteral("[⚡ Beceri] {1} hedefine {2} uygulandı."),
                                 {plain(name), plain(text::plain_line(chosen))}));
}

// ---- Closing in ------------------------------------------------------------------------

void BotEngine::_close_in(double now, const CharacterStats& st, const Entity& target, double dist, const QString& eq_wt) {
    const double tx = target.position.x;
    const double tz = target.position.z;

    if (dist >= DASH_MIN_DIST_M && page_skills && page_skills->chk_range_dash() && now >= ws.cast_lock_until) {
        for (std::string_view dash : DASH_SKILLS) {
            const QString tp = to_qstring(dash);
            if (ws._unknown_skills.contains(tp)) continue;
            if (now < ws._direction_blocked_skills.value(tp, 0.0)) continue;
            const int* level = ws.stats.skills.find(tp);
            if (!level || *level <= 0) continue;
            if (tp.startsWith(QLatin1String("wizard_")) && !eq_wt.isEmpty() && eq_wt != QLatin1String("eu_tstaff"))
                continue;
            if (now < std::max(_skill_cooldowns.value(tp, 0.0), ws.skill_cooldowns.value(tp, 0.0))) continue;
            if (dist <= STRAIGHT_MOVE_MAX_M) ws.move_to(tx, tz);
            _skill_cooldowns.insert(tp, now + DASH_HOLD_S);
            ws.cast_skill(tp, std::nullopt, tx, tz);
            Q_EMIT log_signal(SourceText(QStringLiteral("[⚡ Teleport] {1} hedefine hızlı yaklaşmak için {2} kullanıldı ({3})."),
                                         {plain(text::plain_line(target.name)), plain(tp), units::metres(dist, 1)}));
            return;
        }
    }

    if (const std::optional<Motion>& m = st.motion) {
        // Already on the way to the monster, or walking the map's route to it.
        if (ground_distance(m->tx, m->tz, tx, tz) < MOVE_ENDS_NEAR_M) return;
        if (dist > STRAIGHT_MOVE_MAX_M && page_radar && !page_radar->waypoints().empty()) return;
    }
    if (now - _last_mob_approach_time < APPROACH_GAP_S) return;
    _last_mob_approach_time = now;
    // The sight line is asked only within a straight move's reach.
    const bool straight =
        dist <= STRAIGHT_MOVE_MAX_M &&
        NAV_MESH()._has_line_of_sight({st.position.x, st.position.z}, {tx, tz}, std::nullopt, LINE_OF_SIGHT_PAD_M);
    const WalkStep step = walk_step(tx, tz, straight);
    if (engage_outcome_) engage_outcome_->walk = step;
}

// ---- Queries ---------------------------------------------------------------------------

bool BotEngine::_is_basic_attack(const QString& skill_id) const {
    const QString s = skill_id.trimmed().toLower();
    if (s.isEmpty()) return false;
    for (std::u16string_view w : BASIC_ATTACK_WORDS)
        if (QStringView(s) == QStringView(w.data(), qsizetype(w.size()))) return true;
    // A real skill whose id happens to hold these letters ("abnormal") is
    // still a skill: the loose rule is for ids the game data does not know.
    if (GAME_DATA().get_skill(utf8(skill_id)) || GAME_DATA().get_skill(utf8(s))) return false;
    return s.contains(QLatin1String("normal")) || s.contains(QStringView(u"düz"));
}

QStringList BotEngine::_get_attack_rotation() const {
    if (!page_skills) return {};
    return skill_row_ids(page_skills->list_active_rotation());
}

bool BotEngine::_is_ranged_character() const {
    const bj::object* equip = json::as_object(json::get(ws.inventory, "equip"));
    if (!equip) return false;
    const bj::value* weapon = json::first_non_empty(*equip, {"6", "weapon"});
    const bj::object* rec = json::as_object(weapon);
    if (!rec) return false;
    const QString text = qtext_of(json::first_non_empty(*rec, {"itemId", "name"})).toLower();
    for (const char* w : {"bow", "staff", "crossbow", "harp", "rod"})
        if (text.contains(QLatin1String(w))) return true;
    return false;
}

}  // namespace orvex
