/*
 * Checks and applies the two skill tree requests on a character's SimHunt and answers through the
 * `send` callback. Mastery levels live in h.book.masteries, skill levels in h.known_skills, and
 * both are paid for from h.sp, so a mastery has to be raised before the skills that ask for it can
 * be learned. A request first passes the test hook, then the refusals in order; points and levels
 * change only when none of them applies. enter() has to come first, since the race it stores
 * decides which masteries and trees count.
 */
#include "tools/vavuvo_sim/sim_skills.h"

#include "core/json/json_read.h"

namespace orvex::sim {

namespace bj = boost::json;
using Send = SimSkillRules::Send;

namespace {

// The first key holding a string wins, even an empty string; other types are passed over.
// {"groupId": 7, "gid": "a"} gives "a". A null `d` or a non-object gives an empty text.
QString text_at(const bj::value* d, std::initializer_list<std::string_view> keys) {
    const bj::object* o = d ? d->if_object() : nullptr;
    if (!o) return {};
    for (std::string_view key : keys)
        if (const bj::value* v = o->if_contains(key); v && v->is_string())
            return QString::fromUtf8(v->get_string().data(), static_cast<qsizetype>(v->get_string().size()));
    return {};
}

// A view into `b`, not a copy. A temporary toUtf8() may be passed only inside the expression that
// builds the JSON object, which copies the text before the temporary dies.
bj::string_view key_of(const QByteArray& b) { return bj::string_view(b.constData(), static_cast<std::size_t>(b.size())); }

// The price of reaching `level`, looked up under its decimal text. Without an entry it is 5 points
// per level, so level 12 costs 60.
qint64 mastery_cost(const SimWorld& w, int level) {
    const QByteArray key = QByteArray::number(level);
    if (const auto n = json::try_int(w.mastery_cost.if_contains(key_of(key)))) return *n;
    return static_cast<qint64>(level) * 5;
}

// Sums the character's own race only, so levels held in the other race's masteries do not use up
// the cap.
int race_total(const SimHunt& h) {
    int total = 0;
    for (const auto& [mid, level] : h.book.masteries)
        if (SimSkillRules::of_race(h.book.race, mid)) total += level;
    return total;
}

void refuse(const QString& code, const QString& key, const Send& send) {
    send("err", bj::object{{"code", key_of(code.toUtf8())}, {"key", key_of(key.toUtf8())}});
}

// Held back or refused by the test hook: true when the request ends here.
bool hooked(SimHunt& h, const QString& key, const Send& send) {
    // An id listed here is caught on each request, with no countdown. An empty code ends the
    // request without an answer.
    if (const auto it = h.book.refuse_ids.find(key); it != h.book.refuse_ids.end()) {
        if (!it->second.isEmpty()) refuse(it->second, key, send);
        return true;
    }
    // Counts down over whatever requests come next: with refuse_left at 2, two are stopped and the
    // third goes through. A silent stop counts too.
    if (h.book.refuse_left <= 0) return false;
    --h.book.refuse_left;
    if (!h.book.refuse_code.isEmpty()) refuse(h.book.refuse_code, key, send);
    return true;
}

}  // namespace

// A race containing "eu" takes the second list and any other text, also an empty one, the first.
// The match is case-sensitive, which is why enter() lowers the race and "mastery.raise" the id.
bool SimSkillRules::of_race(const QString& race, const QString& mid) {
    static const QStringList cn{"bicheon", "heuksal", "pacheon", "cold", "lightning", "fire", "force"};
    static const QStringList eu{"warrior", "wizard", "rogue", "warlock", "bard", "cleric"};
    return (race.contains(QLatin1String("eu")) ? eu : cn).contains(mid);
}

void SimSkillRules::enter(const SimWorld& w, SimHunt& h, const QString& race) {
    h.book.masteries = w.masteries;
    h.book.race = race.toLower();
    h.sp = w.sp;
}

bool SimSkillRules::handle(const SimWorld& w, SimHunt& h, const QString& type, const bj::value* d,
                           const Send& send) {
    if (type == QLatin1String("mastery.up") || type == QLatin1String("skill.up")) {
        h.book.second_frames.push_back(type);
        return true;
    }
    if (type == QLatin1String("mastery.raise")) {
        const QString mid = text_at(d, {"masteryId", "mastery"}).toLower();
        if (hooked(h, mid, send)) return true;
        // A mastery not held yet is entered at 0 by this lookup, which adds nothing to race_total.
        const int level = h.book.masteries[mid];
        const int cap = h.book.race.contains(QLatin1String("eu")) ? 160 : 300;
        // A mastery may not pass the character's level or the world's maximum: at character level
        // 10 it can go from 9 to 10 and no further. An id of another race gets the same code.
        if (!of_race(h.book.race, mid) || level >= std::min<qint64>(h.level, w.skill_max_level))
            return refuse(QStringLiteral("ERR_LEVEL"), mid, send), true;
        if (race_total(h) >= cap) return refuse(QStringLiteral("ERR_MASTERY_CAP"), mid, send), true;
        // The price is that of the level being reached: by the fallback, going from 4 to 5 costs
        // 25.
        const qint64 cost = mastery_cost(w, level + 1);
        if (h.sp < cost) return refuse(QStringLiteral("ERR_SP"), mid, send), true;
        h.sp -= cost;
        h.book.masteries[mid] = level + 1;
        send("mastery.raised", bj::object{{"mastery", key_of(mid.toUtf8())}, {"level", level + 1}, {"sp", h.sp}});
        return true;
    }
    if (type == QLatin1String("skill.learn")) {
        const QString gid = text_at(d, {"groupId", "gid", "skillId"});
        if (hooked(h, gid, send)) return true;
        const QByteArray g = gid.toUtf8();
        for (const auto& kv : w.skill_trees) {
            const QString mid = QString::fromUtf8(kv.key().data(), static_cast<qsizetype>(kv.key().size()));
            // Trees of the other race are skipped, so their skills end in ERR_UNKNOWN_SKILL below.
            if (!of_race(h.book.race, mid)) continue;
            const bj::array* cells = json::as_array(json::get(kv.value(), "cells"));
            if (!cells) continue;
            for (const bj::value& c : *cells) {
                if (json::text_of(json::get(c, "g")) != std::string_view(g.constData(), g.size())) continue;
                const bj::array* lv = json::as_array(json::get(c, "lv"));
                const int level = h.known_skills[gid];
                // `lv` has one record per level, and the level known now is the index of the next
                // one: at level 2 the record read is lv[2], the third. A level equal to the size
                // is the maximum.
                if (!lv || level >= static_cast<int>(lv->size()))
                    return refuse(QStringLiteral("ERR_MAX_LEVEL"), gid, send), true;
                const bj::value& rec = (*lv)[static_cast<std::size_t>(level)];
                const qint64 rm = json::try_int(json::get(rec, "rm")).value_or(0);
                const qint64 sp = json::try_int(json::get(rec, "sp")).value_or(0);
                // The tree's own mastery must have reached `rm`; a record without `rm` or `sp`
                // asks for 0.
                if (rm > h.book.masteries[mid]) return refuse(QStringLiteral("ERR_REQ_MASTERY"), gid, send), true;
                if (h.sp < sp) return refuse(QStringLiteral("ERR_SP"), gid, send), true;
                h.sp -= sp;
                h.known_skills[gid] = level + 1;  // the hunt's known skills follow
                send("skill.learned", bj::object{{"skill", key_of(g)}, {"level", level + 1}, {"sp", h.sp}});
                return true;
            }
        }
        refuse(QStringLiteral("ERR_UNKNOWN_SKILL"), gid, send);
        return true;
    }
    return false;
}

// Sets the figures without checks or costs. Ids that are not passed keep their levels, and the
// frame names only those that are.
void SimSkillRules::set_skills(SimHunt& h, qint64 sp, const std::map<QString, int>& masteries,
                               const std::map<QString, int>& skills, const Send& send) {
    h.sp = sp;
    bj::object m, s;
    for (const auto& [id, level] : masteries) {
        h.book.masteries[id] = level;
        m[key_of(id.toUtf8())] = level;
    }
    for (const auto& [id, level] : skills) {
        h.known_skills[id] = level;
        s[key_of(id.toUtf8())] = level;
    }
    send("skills.update", bj::object{{"sp", sp}, {"masteries", std::move(m)}, {"skills", std::move(s)}});
}

// Only the level changes; experience and points are sent as they stand, after the level-up frame.
void SimSkillRules::gain_level(SimHunt& h, const Send& send) {
    ++h.level;
    send("progress.levelUp", bj::object{{"level", h.level}});
    send("progress.update", bj::object{{"xp", h.xp}, {"xpToNext", h.xp_to_next}, {"sp", h.sp}});
}

}  // namespace orvex::sim
