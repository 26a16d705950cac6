// Resurrection of dead party members: the nearest dead member within the
// party-buff range is cast on when within the skill's range, else walked up
// to when walking is allowed; combat idles meanwhile. A cast the server
// refuses as out of range makes the skill's own range, not the lifted one,
// the range for her, and at least 2 m short of the refused distance; after
// three such refusals, or a walk toward her without a metre of progress
// for a while, she is given up until her state changes. Interface thread;
// the party records and the entity table are read in place.

#include <QStringView>
#include <algorithm>
#include <cmath>
#include <vector>

#include "bot/bot_engine.h"
#include "bot/buff_support.h"
#include "core/i18n/units.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"
#include "core/world/vector3.h"

namespace orvex {

namespace bj = boost::json;

namespace {

constexpr double CAST_GAP_S = 3.0;
constexpr double DEFAULT_SKILL_RANGE_M = 20.0;
constexpr double SHORT_RANGE_M = 12.0;
constexpr double SHORT_RANGE_AS_M = 18.0;
constexpr double NO_MEMBER_DIST = 9999.0;
constexpr double APPROACH_HOLD_S = 2.5;
constexpr double STEP_GAP_S = 1.2;
constexpr double CAST_HOLD_S = 1.2;
constexpr int MAX_RANGE_REFUSALS = 3;
constexpr double WALK_PROGRESS_M = 1.0;
constexpr double WALK_GIVE_UP_S = 10.0;
constexpr double MOVED_M = 1.0;  // a dead member who lies farther from her spot has moved

// The skill's own casting range: its record's "range" when that is a
// number other than zero.
double res_own_range(const QString& skill_id) {
    const auto r = json::try_float(json::get(buffs::skill_record(skill_id), "range"));
    return r && std::isfinite(*r) && *r != 0.0 ? *r : DEFAULT_SKILL_RANGE_M;
}

// The skill's casting range as the engine first tries it: its own range,
// short ranges lifted.
double res_casting_range(double own) { return own < SHORT_RANGE_M ? SHORT_RANGE_AS_M : own; }

bool lies_dead(const Entity& e) { return (e.max_hp > 0 && e.hp <= 0) || !e.is_alive; }

// Adds the trimmed names of `members` other than `own` (both compared
// without regard to case). The names are kept as written: lower-casing
// "İ" gives "i" plus a combining dot, which no longer matches the
// entity's own spelling.
void add_member_name(const bj::object& rec, const QString& own, std::vector<QString>& out) {
    const QString n = qtext_of(json::first_non_empty(rec, {"name", "charName"})).trimmed();
    if (!n.isEmpty() && n.compare(own, Qt::CaseInsensitive) != 0) out.push_back(n);
}

template <class Range>
void collect_names(const Range& members, const QString& own, std::vector<QString>& out) {
    for (const bj::value& v : members)
        if (const bj::object* rec = v.if_object()) add_member_name(*rec, own, out);
}

}  // namespace

bool BotEngine::_check_party_resurrect(double now, const CharacterStats& st) {
    if (!ws.is_running.load() || !ws.in_party || !page_skills) return false;
    if (!page_skills->chk_auto_ress()) return false;
    const QString skill_id = page_skills->cmb_ress_skill().trimmed();
    if (skill_id.isEmpty() || skill_id == QLatin1String("none")) return false;
    if (now - _last_ress_ts < CAST_GAP_S) return false;

    // A watch ends when its member rose, moved, left the view or another
    // skill is chosen.
    for (auto it = _ress_watch.begin(); it != _ress_watch.end();) {
        const Entity* e = ws.entities.find(it.key());
        const bool same = e && lies_dead(*e) &&
                          ground_distance(e->position.x, e->position.z, it->x, it->z) <= MOVED_M &&
                          it->skill.compare(skill_id, Qt::CaseInsensitive) == 0;
        if (same) ++it;
        else it = _ress_watch.erase(it);
    }

    const auto [pb_range, walk_allowed] = page_skills->get_party_buff_range();

    // One pass over the entity table. The member names are built only when
    // a dead player lies within range, so a pass with nobody to raise (the
    // usual case, every 80 ms) allocates nothing.
    std::vector<QString> names;
    bool names_built = false;
    const auto build_names = [&] {
        names_built = true;
        const QString own = st.name.trimmed();
        // The first non-empty source of member records.
        if (!ws.party_members.empty()) {
            for (const auto& kv : ws.party_members)
                if (const bj::object* rec = kv.value().if_object()) add_member_name(*rec, own, names);
        } else if (const bj::array* list = json::as_array(json::get(ws.party_data, "members"));
                   list && !list->empty()) {
            collect_names(*list, own, names);
        } else if (const bj::array* live = page_skills->_live_party_members()) {
            collect_names(*live, own, names);
        }
    };
    // Names compared trimmed and without regard to case, without building
    // a lower-cased copy per entity.
    const auto in_party = [&](QStringView n) {
        for (const QString& m : names)
            if (n.compare(m, Qt::CaseInsensitive) == 0) return true;
        return false;
    };

    const Entity* chosen = nullptr;
    double best = NO_MEMBER_DIST;
    for (const auto& [id, e] : ws.entities) {
        if (!lies_dead(e)) continue;
        if (const auto w = _ress_watch.constFind(id); w != _ress_watch.cend() && w->given_up) continue;
        const double d = ground_distance(e.position.x, e.position.z, st.position.x, st.position.z);
        if (!(d <= pb_range && d < best)) continue;
        if (QStringView(e.entity_type).compare(u"player", Qt::CaseInsensitive) != 0) continue;
        if (!names_built) build_names();
        if (names.empty()) return false;  // no member to raise
        if (!in_party(QStringView(e.name).trimmed())) continue;
        chosen = &e;
        best = d;
    }
    if (!chosen) return false;
    const Entity member = *chosen;
    RessWatch& watch = _ress_watch[member.entity_id];
    if (watch.member_id != member.entity_id) {
        watch = RessWatch{};
        watch.member_id = member.entity_id;
        watch.x = member.position.x;
        watch.z = member.position.z;
        watch.skill = skill_id;
    }
    const auto give_up = [&] {
        watch.given_up = true;
        Q_EMIT log_signal(
            SourceText(QStringLiteral("[✨ Diriltme] '{1}' menzile alınamadı; durumu değişene kadar yeniden denenmeyecek."),
                       {plain(text::plain_line(member.name))}));
        return false;
    };
    if (watch.range_refusals >= MAX_RANGE_REFUSALS) return give_up();
    const double own_range = res_own_range(skill_id);
    const double cast_range =
        watch.range_refusals > 0 ? std::min(own_range, watch.range_cap) : res_casting_range(own_range);

    if (best > cast_range) {
        if (!walk_allowed) return false;
        // A member who cannot be reached is given up after a while
        // without progress, so combat resumes.
        if (!watch.walk_since || now - watch.walk_last_at > APPROACH_HOLD_S) {
            watch.walk_since = now;
            watch.walk_best = best;
        } else if (best <= watch.walk_best - WALK_PROGRESS_M) {
            watch.walk_since = now;
            watch.walk_best = best;
        } else if (now - *watch.walk_since >= WALK_GIVE_UP_S) {
            return give_up();
        }
        watch.walk_last_at = now;
        _pb_approaching_until = now + APPROACH_HOLD_S;
        if (now - _last_ress_step_ts >= STEP_GAP_S) {
            _last_ress_step_ts = now;
            ws.move_to(member.position.x, member.position.z);
            Q_EMIT log_signal(SourceText(QStringLiteral("[🚶 Diriltme] Ölen '{1}' atış menzili dışında ({2} / Menzil {3}) — yaklaşılıyor..."),
                                         {plain(text::plain_line(member.name)), units::metres(best, 1), units::metres(pb_range)}));
        }
        return true;
    }
    watch.walk_since.reset();
    watch.cast_dist = best;
    _last_ress_ts = now;
    _pb_approaching_until = now + CAST_HOLD_S;
    ws.cast_skill(skill_id, member.entity_id);
    Q_EMIT log_signal(SourceText(QStringLiteral("[✨ Diriltme] Ölen parti üyesi '{1}' diriltiliyor ({2})..."),
                                 {plain(text::plain_line(member.name)), plain(skill_id)}));
    return true;
}

}  // namespace orvex
