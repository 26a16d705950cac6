// Buffs before walking: whether a listed self buff is still due or its cast
// still awaits the server's confirmation, whether the protection page asks
// for buffs before a walk, and the buff pass the map page and the town
// supply loop run before they walk on. Interface thread.

#include "bot/bot_engine.h"
#include "bot/buff_support.h"
#include "core/client/vavuvo_ws_client.h"

namespace orvex {

bool BotEngine::has_pending_self_buffs(double now) {
    if (!page_skills) return false;
    if (now == 0.0) now = ws.now();
    if (!_sb_saved_primary_weapon.isEmpty()) return true;
    // A buff that the self-buff stage would not cast now (in combat with
    // buffs during attacks off) is not pending: holding the tick for it
    // would leave the character standing beside its monster.
    if (!buffs_allowed_in_combat()) return false;

    for (const std::vector<SkillRow>* rows : {&page_skills->list_active_buffs(), &page_skills->list_switch_buffs()}) {
        for (const SkillRow& row : *rows) {
            const QString& gid = row.data.isEmpty() ? row.text : row.data;
            if (gid.isEmpty() || is_unknown_skill(gid)) continue;
            if (_is_buff_active(gid, now)) continue;
            if (now < std::max(_skill_cooldowns.value(gid, 0.0), ws.skill_cooldowns.value(gid, 0.0))) continue;
            const boost::json::object& sk_info = buffs::skill_record(gid);
            const QString kind = buffs::lower_text(sk_info, "kind");
            const double raw_dur = _get_skill_duration_s(gid, sk_info);
            if (self_buff_needed(gid, kind, raw_dur, false)) return true;
        }
    }
    return false;
}

bool BotEngine::_is_buff_before_walk_enabled() const { return page_protect && page_protect->chk_buff_before_walk(); }

bool BotEngine::run_pre_walk_buff_step() {
    if (!_is_buff_before_walk_enabled()) return false;
    if (!page_skills || !ws.is_running.load()) return false;
    // Nothing could be cast: the walk does not wait for it.
    if (!ws.requests_reach_server()) return false;
    const double now = ws.now();
    _check_buffs_and_imbue(now);
    if (has_pending_self_buffs(now) || awaits_self_buff_confirm(now)) return true;
    return now < ws.cast_lock_until;
}

bool BotEngine::awaits_self_buff_confirm(double now) const {
    if (!page_skills || _pending_buff_confirms.isEmpty()) return false;
    for (const std::vector<SkillRow>* rows : {&page_skills->list_active_buffs(), &page_skills->list_switch_buffs()}) {
        for (const SkillRow& row : *rows) {
            const QString& gid = row.data.isEmpty() ? row.text : row.data;
            if (gid.isEmpty()) continue;
            const auto it = _pending_buff_confirms.constFind(_norm_buff_gid(gid));
            if (it != _pending_buff_confirms.cend() && now <= it->deadline) return true;
        }
    }
    return false;
}

}  // namespace orvex
