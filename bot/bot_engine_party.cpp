// Resurrection of dead party members: the nearest dead member within the
// party-buff range is cast on when within the skill's range, else walked up
// to when walking is allowed; combat idles meanwhile. Interface thread; the
// party records and the entity table are read in place.

#include <QStringView>
#include <cmath>
#include <vector>

#include "bot/bot_engine.h"
#include "bot/buff_support.h"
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

// The skill's casting range: its record's "range" when that is a number
// other than zero, short ranges lifted.
double res_casting_range(const QString& skill_id) {
    const auto r = json::try_float(json::get(buffs::skill_record(skill_id), "range"));
    const double range = r && std::isfinite(*r) && *r != 0.0 ? *r : DEFAULT_SKILL_RANGE_M;
    return range < SHORT_RANGE_M ? SHORT_RANGE_AS_M : range;
}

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
        const bool dead = (e.max_hp > 0 && e.hp <= 0) || !e.is_alive;
        if (!dead) continue;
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
    const double cast_range = res_casting_range(skill_id);

    if (best > cast_range) {
        if (!walk_allowed) return false;
        _pb_approaching_until = now + APPROACH_HOLD_S;
        if (now - _last_ress_step_ts >= STEP_GAP_S) {
            _last_ress_step_ts = now;
            ws.move_to(member.position.x, member.position.z);
            Q_EMIT log_signal(QStringLiteral("[🚶 Diriltme] Ölen '") + text::plain_line(member.name) +
                              QStringLiteral("' atış menzili dışında (") + text::fixed(best, 1) +
                              QStringLiteral("m / Menzil ") + text::fixed(pb_range, 0) +
                              QStringLiteral("m) — yaklaşılıyor..."));
        }
        return true;
    }
    _last_ress_ts = now;
    _pb_approaching_until = now + CAST_HOLD_S;
    ws.cast_skill(skill_id, member.entity_id);
    Q_EMIT log_signal(QStringLiteral("[✨ Diriltme] Ölen parti üyesi '") + text::plain_line(member.name) +
                      QStringLiteral("' diriltiliyor (") + skill_id + QStringLiteral(")..."));
    return true;
}

}  // namespace orvex
