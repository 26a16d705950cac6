// Follow mode's hooks: the follow tab's 450 ms timer calls them to keep
// buffs, raise dead party members and fight monsters of a chosen type
// around the character (not around the training centre) while it follows
// a leader. The hooks swallow the failures of the steps they run.
// Interface thread; the entity table is read in place.

#include <QStringView>
#include <algorithm>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/world/vector3.h"

namespace orvex {

namespace {

constexpr double DEFAULT_RADIUS_M = 45.0;
constexpr double MIN_RADIUS_M = 5.0;
// A locked monster stays locked this far beyond the search radius.
constexpr double LOCK_MARGIN_M = 6.0;

// The search circle: around the character, the training radius wide.
struct FollowCircle {
    double cx, cz, r;
};

FollowCircle follow_circle(const BotEngine& engine, const CharacterStats& st) {
    double t = engine._get_training_bounds().r;
    if (!(t != 0.0)) t = DEFAULT_RADIUS_M;
    return {st.position.x, st.position.z, std::max(MIN_RADIUS_M, t)};
}

double dist_to(const FollowCircle& c, const Entity& e) {
    return ground_distance(e.position.x, e.position.z, c.cx, c.cz);
}

bool is_follow_kind(const Entity& e) {
    return e.entity_type == QLatin1String("monster") || e.entity_type == QLatin1String("unique") ||
           e.entity_type == QLatin1String("mob");
}

bool is_candidate(const Entity& e, const QString& mob_type) {
    return is_follow_kind(e) && e.hp != 0 && e.is_alive && BotEngine::_matches_follow_mob_type(e, mob_type);
}

}  // namespace

bool BotEngine::_matches_follow_mob_type(const Entity& ent, const QString& mob_type) {
    const QString t = mob_type.trimmed().toLower();
    const QString rarity = ent.rarity.trimmed().toLower();
    const bool unique_type = ent.entity_type.trimmed().compare(u"unique", Qt::CaseInsensitive) == 0;
    const auto has = [&](const char* w) { return rarity.contains(QLatin1String(w)); };
    if (t.isEmpty() || t == QLatin1String("all")) return true;
    if (t == QLatin1String("unique")) return unique_type || has("unique");
    if (t == QLatin1String("giant")) return has("giant");
    if (t == QLatin1String("champion")) return has("champion") || has("champ");
    if (t == QLatin1String("party")) return has("party");
    if (t == QLatin1String("elite")) return has("elite") || has("strong");
    if (t == QLatin1String("normal")) return (rarity.isEmpty() || has("normal")) && !unique_type;
    return true;
}

void BotEngine::run_follow_buffs() {
    if (!ws.is_running.load()) return;
    const double now = ws.now();
    // No buffing while the return-to-town cast runs.
    if (now < ws._return_channel_until) return;
    try {
        _consume_macro_buff_events(now);
        _check_buffs_and_imbue(now);
        _tick_official_party_buffs(now);
    } catch (...) {
        // The follow tab goes on; the later buff stages wait for its next call.
    }
}

bool BotEngine::follow_event_holds() const {
    // The tick's take-over asks the same: a running engine, an event, the
    // event AI on.
    if (!is_active_ || !event_ai || !page_events) return false;
    try {
        return event_ai->is_event_active() && page_events->get_event_ai_config().enabled;
    } catch (...) {
        return false;
    }
}

bool BotEngine::run_follow_resurrect() {
    if (!ws.is_running.load()) return false;
    try {
        return _check_party_resurrect(ws.now(), ws.stats);
    } catch (...) {
        return false;
    }
}

bool BotEngine::has_active_follow_target(const QString& mob_type) {
    if (!ws.is_running.load()) return false;
    const FollowCircle c = follow_circle(*this, ws.stats);
    if (_follow_target_id) {
        // The lock holds on any live monster inside the margin, whatever its type.
        const Entity* e = ws.entities.find(*_follow_target_id);
        if (e && e->hp != 0 && e->is_alive && dist_to(c, *e) <= c.r + LOCK_MARGIN_M) return true;
        _follow_target_id.reset();
    }
    for (const auto& [id, e] : ws.entities)
        if (is_candidate(e, mob_type) && dist_to(c, e) <= c.r) return true;
    return false;
}

bool BotEngine::run_follow_attack(const QString& mob_type) {
    if (!ws.is_running.load()) return false;
    const CharacterStats& st = ws.stats;
    if (st.max_hp > 0 && st.current_hp <= 0) return false;
    // The buff step is in the middle of a weapon swap.
    if (!_sb_saved_primary_weapon.isEmpty()) return false;
    const double now = ws.now();
    const FollowCircle c = follow_circle(*this, st);

    const Entity* target = nullptr;
    if (_follow_target_id) {
        const Entity* e = ws.entities.find(*_follow_target_id);
        if (e && is_candidate(*e, mob_type) && dist_to(c, *e) <= c.r + LOCK_MARGIN_M)
            target = e;
        else
            _follow_target_id.reset();
    }
    if (!target) {
        double best = 0.0;
        for (const auto& [id, e] : ws.entities) {
            if (!is_candidate(e, mob_type)) continue;
            const double d = dist_to(c, e);
            if (d <= c.r && (!target || d < best)) {
                target = &e;
                best = d;
            }
        }
    }
    if (!target) return false;
    // The attack step may change the table; act on a copy.
    const Entity picked = *target;
    _follow_target_id = picked.entity_id;
    current_target_id = picked.entity_id;
    try {
        _engage_target(now, st, picked);
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace orvex
