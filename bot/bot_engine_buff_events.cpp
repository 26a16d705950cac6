// The server's buff events, taken in on the interface thread: confirmed
// casts, late confirmations, revives and teleports, ended buffs and refused
// casts turn the engine's optimistic buff record into the server's. The
// dispatcher fills the client's queues and flags on the same thread, so
// taking each queue whole is taking it entry by entry from the front.

#include <QStringList>
#include <algorithm>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"

namespace orvex {

namespace {

// Holds after a refused cast.
constexpr double ALREADY_ON_HOLD_S = 120.0;
constexpr double MISSED_HOLD_S = 3.5;
constexpr double WRONG_WEAPON_HOLD_S = 0.7;
// A resurrection refused as out of range is next cast this much closer,
// and never from under this distance's reach.
constexpr double RESS_REFUSED_STEP_M = 2.0;
constexpr double RESS_MIN_RANGE_M = 1.0;

// The key of a cast on `target`: the lower-case id, and for a target "_"
// and its entity id.
QString target_key(const QString& low_gid, const std::optional<qint64>& target) {
    if (!target) return low_gid;
    return low_gid + QLatin1Char('_') + QString::number(*target);
}

// Removes every key of `map` that begins with `prefix`.
template <class Map>
void remove_prefixed(Map& map, const QString& prefix) {
    for (auto it = map.begin(); it != map.end();) {
        if (it.key().startsWith(prefix)) it = map.erase(it);
        else ++it;
    }
}

// Removes the entries whose deadline lies before `now`.
template <class Map>
void drop_late(Map& map, double now) {
    for (auto it = map.begin(); it != map.end();) {
        if (now > it->deadline) it = map.erase(it);
        else ++it;
    }
}

}  // namespace

void BotEngine::_consume_macro_buff_events(double now) {
    // Confirmed casts: the full expiry or cooldown the cast filed.
    for (const auto& [cgid, received_at] : ws._cast_confirmed_queue.take_all()) {
        (void)received_at;
        if (const auto it = _pending_buff_confirms.constFind(_norm_buff_gid(cgid)); it != _pending_buff_confirms.cend()) {
            _active_buff_expires.insert(it->expiry_key, it->full_expiry);
            _pending_buff_confirms.erase(it);
        }
        if (const auto it = _pending_attack_cd.constFind(cgid.toLower()); it != _pending_attack_cd.cend()) {
            _skill_cooldowns.insert(it->skill_id, it->full_ready_at);
            _pending_attack_cd.erase(it);
        }
    }

    // Confirmations that did not come in time: the provisional marks run out
    // by themselves.
    drop_late(_pending_buff_confirms, now);
    drop_late(_pending_attack_cd, now);

    // A revive or an arrival elsewhere: every buff is cast again.
    if (ws._revived_flag) {
        ws._revived_flag = false;
        _active_buff_expires.clear();
        _skill_cooldowns.clear();
        _pb_hold_until = {};
        Q_EMIT log_signal(QStringLiteral("[✨ Buff Senkron] Karakter dirildi — tüm kendi/parti buffları yeniden basılacak."));
    }
    if (ws._teleported_flag) {
        ws._teleported_flag = false;
        _active_buff_expires.clear();
        _skill_cooldowns.clear();
        _pb_hold_until = {};
        Q_EMIT log_signal(
            QStringLiteral("[✨ Buff Senkron] Işınlanma tamamlandı — önce eksik bufflar basılacak, sonra yürünecek."));
    }

    // Ended buffs: on the character, on every member, with any suffix.
    for (const auto& [bgid, btid] : ws._buff_ended_queue.take_all()) {
        (void)btid;
        const QString low = bgid.toLower();
        _active_buff_expires.remove(low);
        remove_prefixed(_active_buff_expires, low + QLatin1Char('_'));
    }

    // Refused casts.
    for (const PbErrorFeedback& fb : ws._pb_error_feedback.take_all()) {
        const QString low = fb.group.toLower();
        const QString key = target_key(low, fb.target);
        const QString& tag = fb.tag;
        // A resurrection refused as out of range: counted for its member,
        // whose range is then short of the refused distance.
        if (tag == QLatin1String("ERR_RANGE") && fb.target)
            if (const auto w = _ress_watch.find(*fb.target);
                w != _ress_watch.end() && w->skill.compare(fb.group, Qt::CaseInsensitive) == 0) {
                const double cap = std::max(RESS_MIN_RANGE_M, w->cast_dist - RESS_REFUSED_STEP_M);
                w->range_cap = w->range_refusals++ > 0 ? std::min(w->range_cap, cap) : cap;
            }
        if (tag == QLatin1String("ERR_BUFF_ACTIVE") || tag == QLatin1String("err.skill.stronger_active") ||
            tag == QLatin1String("err.skill.overlap_active")) {
            _pb_hold_until.insert(key, now + ALREADY_ON_HOLD_S);
            _active_buff_expires.insert(key, now + ALREADY_ON_HOLD_S);
        } else if (tag == QLatin1String("ERR_NOT_FOUND") || tag == QLatin1String("ERR_RANGE") ||
                   tag == QLatin1String("ERR_VALIDATION")) {
            _active_buff_expires.remove(key);
            remove_prefixed(_active_buff_expires, low + QLatin1Char('_'));
            _pb_hold_until.insert(key, now + MISSED_HOLD_S);
            _skill_cooldowns.insert(key, now + MISSED_HOLD_S);
        } else if (tag == QLatin1String("ERR_REQ_WEAPON")) {
            _active_buff_expires.remove(key);
            _active_buff_expires.remove(low);
            _pb_hold_until.insert(key, now + WRONG_WEAPON_HOLD_S);
        }
        // Any other tag has no effect.
    }
}

}  // namespace orvex
