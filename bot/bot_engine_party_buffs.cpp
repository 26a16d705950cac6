// The party-buff tasks the skills tab assigns: buffs, heals and cures kept
// on party members (or cast around the character), with walking up to a
// member out of casting range, a weapon swap when a skill needs one, and
// the fighting weapon's return once nothing is left to do. At most one
// action per call. Interface thread; the member records and the entity
// table are read in place, nothing is copied per entity.

#include <QStringView>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "bot/bot_engine.h"
#include "bot/buff_support.h"
#include "core/i18n/units.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/text.h"
#include "core/world/vector3.h"

namespace orvex {

namespace bj = boost::json;

namespace {

constexpr double CAST_GAP_S = 0.18;
constexpr double DEFAULT_BUFF_RANGE_M = 45.0;
constexpr double DEFAULT_SKILL_RANGE_M = 20.0;
// A cast range below the first is taken as the second.
constexpr double SHORT_RANGE_M = 12.0;
constexpr double SHORT_RANGE_AS_M = 18.0;
constexpr double DEFAULT_CD_MS = 500.0;
constexpr double MIN_CD_S = 0.5;
constexpr double MIN_HOLD_S = 1.5;
constexpr double PROVISIONAL_MARK_S = 2.5;
constexpr double CONFIRM_WAIT_S = 4.0;
constexpr double EXPIRY_MARGIN_S = 1.5;
constexpr double MIN_EXPIRY_S = 4.0;
constexpr double UNKNOWN_EXPIRY_S = 120.0;
constexpr double LOW_HP_PERCENT = 75.0;
// Busy marks: while walking toward a member, and after a cast.
constexpr double APPROACH_BUSY_S = 2.5;
constexpr double CAST_BUSY_S = 1.0;
constexpr double STEP_GAP_S = 1.2;
constexpr double SWAP_LOCK_S = 0.22;
constexpr double FAILED_SWAP_HOLD_S = 15.0;
// A walk that has not come a metre closer in this long is given up, and
// the task held on that member.
constexpr double WALK_PROGRESS_M = 1.0;
constexpr double WALK_GIVE_UP_S = 10.0;
constexpr double WALK_GIVE_UP_HOLD_S = 15.0;

// One party member record as this step reads it.
struct PartyRow {
    QString name;  // trimmed
    std::optional<qint64> entity_id;
    const bj::array* buffs = nullptr;  // null: empty
    const bj::object* record = nullptr;
};

// One target of a task.
struct Target {
    QString label;
    const Entity* entity = nullptr;
    const bj::array* buffs = nullptr;
    const bj::object* record = nullptr;
};

// An entity id of a member record: digits only, fitting 64 bits.
std::optional<qint64> member_entity_id(const bj::object& rec) {
    const bj::value* v = json::first_non_empty(rec, {"entityId", "id"});
    if (!v) return std::nullopt;
    const QString t = qtext_of(v);
    if (!text::is_digits(QStringView(t))) return std::nullopt;
    bool ok = false;
    const qint64 id = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// The level-free id of a member's buff entry (a record's "groupId", else
// "skillId", else "id", or a plain text); empty for anything else.
QString buff_entry_norm(const bj::value& entry) {
    QString id;
    if (const bj::object* rec = entry.if_object()) id = qtext_of(json::first_non_empty(*rec, {"groupId", "skillId", "id"}));
    else if (const bj::string* s = entry.if_string()) id = to_qstring(std::string_view(s->data(), s->size()));
    return BotEngine::_norm_buff_gid(id);
}

// A nearby player by entity id.
const Entity* player_by_id(const EntityTable& entities, qint64 id) {
    const Entity* e = entities.find(id);
    return e && e->entity_type == QLatin1String("player") ? e : nullptr;
}

// A nearby player by name (trimmed, any letter case); the last one met wins.
const Entity* player_by_name(const EntityTable& entities, QStringView low_name) {
    if (low_name.isEmpty()) return nullptr;
    const Entity* found = nullptr;
    for (const auto& [id, e] : entities) {
        if (e.entity_type != QLatin1String("player")) continue;
        const QStringView n = QStringView(e.name).trimmed();
        if (!n.isEmpty() && n.compare(low_name, Qt::CaseInsensitive) == 0) found = &e;
    }
    return found;
}

// A party row's nearby player: by its entity id, else by its name.
const Entity* row_player(const EntityTable& entities, const PartyRow& row) {
    const Entity* e = row.entity_id ? player_by_id(entities, *row.entity_id) : nullptr;
    if (!e && !row.name.isEmpty()) e = player_by_name(entities, QStringView(row.name));
    return e;
}

}  // namespace

void BotEngine::_tick_official_party_buffs(double now) {
    // Nothing decided here could go out.
    if (!ws.requests_reach_server()) return;
    _consume_macro_buff_events(now);
    tick_weapon_return(now);
    if (!page_skills) return;
    if (now < ws.cast_lock_until) return;
    if (now - _last_pb_cast_time < CAST_GAP_S) return;

    const std::vector<PartyBuffTask>& tasks = page_skills->get_active_party_buff_tasks();
    if (tasks.empty()) {
        // Assignments cleared after a swap: the fighting weapon still goes back.
        return_fighting_weapon(now);
        return;
    }

    // The facts of each task, worked out once.
    struct Task {
        const PartyBuffTask* task;
        const bj::object* sk_info;
        QString kind;
        double raw_dur;
        int priority;
    };
    const QString cur_wt = ws.get_equipped_weapon_info().second;
    std::vector<Task> ordered;
    ordered.reserve(tasks.size());
    for (const PartyBuffTask& t : tasks) {
        const bj::object& sk = buffs::skill_record(t.skill_id);
        const QString kind = buffs::lower_text(sk, "kind");
        const double raw_dur = _get_skill_duration_s(t.skill_id, sk);
        int priority = 1;
        if (kind == QLatin1String("cure") || (kind == QLatin1String("heal") && raw_dur <= 0.0)) {
            priority = 0;
        } else if (const QString req = weapon_need(t.skill_id, sk);
                   !cur_wt.isEmpty() && !req.isEmpty() && !buffs::weapon_fits(cur_wt, req)) {
            priority = 2;
        }
        ordered.push_back(Task{&t, &sk, kind, raw_dur, priority});
    }
    if (ordered.size() >= 2)
        std::stable_sort(ordered.begin(), ordered.end(), [](const Task& a, const Task& b) { return a.priority < b.priority; });

    const CharacterStats& st = ws.stats;
    const double own_x = st.position.x;
    const double own_z = st.position.z;

    // The member list: the tab's, else the client's last party record.
    const bj::array* members = page_skills->_live_party_members();
    if (!members || members->empty()) members = json::as_array(json::get(ws.party_data, "members"));
    std::vector<PartyRow> rows;
    if (members) {
        rows.reserve(members->size());
        for (const bj::value& m : *members) {
            const bj::object* rec = m.if_object();
            if (!rec) continue;
            PartyRow row;
            row.name = qtext_of(json::first_non_empty(*rec, {"name", "charName"})).trimmed();
            row.entity_id = member_entity_id(*rec);
            if (row.name.isEmpty() && !row.entity_id) continue;
            row.buffs = json::as_array(json::get(*rec, "buffs"));
            row.record = rec;
            rows.push_back(std::move(row));
        }
    }

    const auto [buff_range, walk_to_target] = page_skills->get_party_buff_range();
    const bool allow_weapon_swap = page_skills->chk_pb_auto_weapon_switch();

    for (const Task& task : ordered) {
        const QString& pb_gid = task.task->skill_id;
        const QString& target_name = task.task->member_label;
        const bj::object& sk_info = *task.sk_info;
        const QString low_gid = pb_gid.toLower();
        const QString norm_pb = _norm_buff_gid(pb_gid);
        const bool is_self_aoe =
            buffs::lower_text(sk_info, "target") == QLatin1String("self") || low_gid.contains(QLatin1String("recoverya_group"));
        const std::optional<double> range = _skill_number(pb_gid, sk_info, "range");
        double sk_range = range && *range != 0.0 ? *range : DEFAULT_SKILL_RANGE_M;
        if (sk_range < SHORT_RANGE_M) sk_range = SHORT_RANGE_AS_M;
        const bool instant_heal = task.kind == QLatin1String("heal") && task.raw_dur <= 0.0;

        // Its targets.
        std::vector<Target> targets;
        if (is_self_aoe) {
            targets.push_back(Target{QStringLiteral("self")});
        } else if (target_name.toLower().contains(QStringView(u"tüm parti"))) {
            for (const PartyRow& row : rows)
                if (const Entity* e = row_player(ws.entities, row))
                    targets.push_back(Target{row.name.isEmpty() ? e->name : row.name, e, row.buffs, row.record});
        } else {
            const QString low_t = target_name.trimmed().toLower();
            const Entity* e = player_by_name(ws.entities, QStringView(low_t));
            const PartyRow* member = nullptr;
            for (const PartyRow& row : rows)
                if (row.name.toLower() == low_t) {
                    member = &row;
                    break;
                }
            if (member && !e && member->entity_id) e = player_by_id(ws.entities, *member->entity_id);
            if (e) targets.push_back(Target{target_name, e, member ? member->buffs : nullptr, member ? member->record : nullptr});
        }

        for (const Target& t : targets) {
            // 1. A dead member is passed over; unknown hit points are not.
            if (t.entity && t.entity->hp == 0) continue;
            const std::optional<qint64> tid = t.entity ? std::optional<qint64>(t.entity->entity_id) : std::nullopt;
            // 2. Keys.
            const QString pb_key = low_gid + QLatin1Char('_') + (tid ? QString::number(*tid) : QStringLiteral("self"));
            const bool is_other_player = tid && *tid != st.entity_id;

            // 3. Need.
            if (task.kind == QLatin1String("cure")) {
                bool has_statuses = t.record && json::first_non_empty(*t.record, {"statuses", "debuffs", "abnormal"});
                if (!is_other_player && !st.active_statuses.empty()) has_statuses = true;
                if (!has_statuses) continue;
            } else if (instant_heal) {
                double hp_pct = 100.0;
                if (is_self_aoe) {
                    if (st.vitals_known && st.max_hp > 0) hp_pct = std::min(hp_pct, st.hp_percent());
                    for (const PartyRow& row : rows) {
                        // A member nearby but beyond the buff range does not count.
                        if (const Entity* e = row_player(ws.entities, row);
                            e && ground_distance(own_x, own_z, e->position.x, e->position.z) > buff_range)
                            continue;
                        const auto hp = buffs::member_number(*row.record, "hp");
                        const auto max_hp = buffs::member_number(*row.record, "maxHp");
                        if (hp && max_hp && *max_hp > 0.0) hp_pct = std::min(hp_pct, *hp / *max_hp * 100.0);
                    }
                } else {
                    std::optional<double> hp, max_hp;
                    if (t.record) {
                        hp = buffs::member_number(*t.record, "hp");
                        max_hp = buffs::member_number(*t.record, "maxHp");
                    }
                    // An entity's -1 means never reported.
                    if (!hp && t.entity && t.entity->hp >= 0) hp = double(t.entity->hp);
                    if (!max_hp && t.entity && t.entity->max_hp >= 0) max_hp = double(t.entity->max_hp);
                    if (hp && max_hp && *max_hp > 0.0) hp_pct = *hp / *max_hp * 100.0;
                }
                if (hp_pct >= LOW_HP_PERCENT) continue;
            } else {
                if (t.buffs && std::any_of(t.buffs->begin(), t.buffs->end(), [&norm_pb](const bj::value& b) {
                        const QString n = buff_entry_norm(b);
                        return !n.isEmpty() && n == norm_pb;
                    }))
                    continue;
                const double marked_until = _active_buff_expires.value(pb_key, 0.0);
                if (is_other_player) {
                    if (now < marked_until) continue;
                } else if (_is_buff_active(pb_gid, now) || now < marked_until) {
                    continue;
                }
            }

            // 4. Hold, 5. cooldown.
            if (now < _pb_hold_until.value(pb_key, 0.0)) continue;
            double ready_at = _skill_cooldowns.value(pb_key, 0.0);
            if (ws.skill_cooldowns.contains(pb_gid)) ready_at = std::max(ready_at, ws.skill_cooldowns.value(pb_gid));
            if (now < ready_at) continue;

            // 6. Distance.
            if (t.entity) {
                const double dist = ground_distance(own_x, own_z, t.entity->position.x, t.entity->position.z);
                if (dist > buff_range) continue;
                if (dist > sk_range) {
                    if (!walk_to_target) continue;
                    // A member who cannot be reached (behind a wall) is given
                    // up after a while without progress, so combat resumes.
                    if (!_pb_walk || _pb_walk->key != pb_key || now - _pb_walk->last_at > APPROACH_BUSY_S) {
                        _pb_walk = PartyWalkProgress{pb_key, now, dist, now};
                    } else if (dist <= _pb_walk->best_dist - WALK_PROGRESS_M) {
                        _pb_walk->best_dist = dist;
                        _pb_walk->since = now;
                    } else if (now - _pb_walk->since >= WALK_GIVE_UP_S) {
                        _pb_hold_until.insert(pb_key, now + WALK_GIVE_UP_HOLD_S);
                        _pb_walk.reset();
                        continue;
                    }
                    _pb_walk->last_at = now;
                    _pb_approaching_until = now + APPROACH_BUSY_S;
                    if (now - _last_pb_step_ts >= STEP_GAP_S) {
                        _last_pb_step_ts = now;
                        ws.move_to(t.entity->position.x, t.entity->position.z);
                        Q_EMIT log_signal(SourceText(
                            QStringLiteral("[🚶 Parti Buff] {1} atış menzili dışında ({2} / Buff Menzili {3}) — yaklaşılıyor..."),
                            {plain(text::plain_line(t.label)), units::metres(dist, 1), units::metres(buff_range)}));
                    }
                    return;
                }
            }

            // 7. Weapon.
            if (const QString req = weapon_need(pb_gid, sk_info); !req.isEmpty()) {
                const auto [cur_iid, worn_type] = ws.get_equipped_weapon_info();
                if (!worn_type.isEmpty() && !buffs::weapon_fits(worn_type, req)) {
                    // Looked at again on the next tick.
                    if (!allow_weapon_swap) continue;
                    if (ws.equip_weapon_for_skill(req)) {
                        if (!cur_iid.isEmpty() && _pb_saved_attack_weapon.isEmpty()) _pb_saved_attack_weapon = cur_iid;
                        raise_cast_lock(now, SWAP_LOCK_S);
                        Q_EMIT log_signal(SourceText(QStringLiteral("[🔄 Silah Değişimi] Parti buff için '{1}' takılıyor..."),
                                                     {plain(text::plain_line(req))}));
                        return;
                    }
                    if (!ws.requests_reach_server()) return;
                    _pb_hold_until.insert(pb_key, now + FAILED_SWAP_HOLD_S);
                    continue;
                }
            }

            // 8. Cast.
            const std::optional<double> cd = _skill_number(pb_gid, sk_info, "cd");
            const double cd_s = std::max(MIN_CD_S, (cd && *cd != 0.0 ? *cd : DEFAULT_CD_MS) / 1000.0);
            _last_pb_cast_time = now;
            _skill_cooldowns.insert(pb_key, now + std::max(MIN_HOLD_S, cd_s));
            if (task.raw_dur > 0.0) {
                _active_buff_expires.insert(pb_key, now + PROVISIONAL_MARK_S);
                _pending_buff_confirms.insert(
                    norm_pb, PendingBuffConfirm{pb_key, now + std::max(MIN_EXPIRY_S, task.raw_dur - EXPIRY_MARGIN_S),
                                                now + CONFIRM_WAIT_S});
            } else if (task.kind != QLatin1String("cure") && task.kind != QLatin1String("heal")) {
                _active_buff_expires.insert(pb_key, now + PROVISIONAL_MARK_S);
                _pending_buff_confirms.insert(norm_pb,
                                              PendingBuffConfirm{pb_key, now + UNKNOWN_EXPIRY_S, now + CONFIRM_WAIT_S});
            }
            ws.cast_skill(pb_gid, tid);
            _pb_approaching_until = now + CAST_BUSY_S;
            Q_EMIT log_signal(SourceText(QStringLiteral("[🛡️ Parti Buff] {1} -> {2}"),
                                         {plain(text::plain_line(buffs::display_name(sk_info, pb_gid))),
                                          plain(text::plain_line(t.label))}));
            return;
        }
    }

    // Nothing needed anything: the fighting weapon goes back.
    return_fighting_weapon(now);
}

void BotEngine::return_fighting_weapon(double now) {
    if (_pb_saved_attack_weapon.isEmpty()) return;
    const QString saved = std::exchange(_pb_saved_attack_weapon, QString());
    if (return_weapon(now, saved)) {
        raise_cast_lock(now, SWAP_LOCK_S);
        Q_EMIT log_signal(
            SourceText(QStringLiteral("[🔄 Silah Değişimi] Parti buffları tamamlandı, savaş silahına ({1}) dönülüyor..."),
                       {plain(text::plain_line(saved))}));
    }
}

}  // namespace orvex
