/*
 * Reads and writes the berserk and devil settings as a JSON object, and turns a character's stats
 * into ready checks and status lines. apply() and to_json() are a pair: keys that apply() doesn't
 * know go into kept, and to_json() writes them back, so loading and saving doesn't lose them. The
 * checks and status lines keep no state and work from the stats and the time passed in, which must
 * be on the same clock as the stats' end times. Null stats mean not connected.
 */
#include "ui/tabs/skills/berserk_devil_config.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/i18n/units.h"
#include "core/json/json_read.h"

namespace orvex::skills {

namespace bj = boost::json;

namespace {

std::string mob_key(const BdTier& t) { return std::string("mob_") + t.key; }

}  // namespace

bj::object BerserkDevilConfig::to_json() const {
    bj::object o;
    o.reserve(14 + kept.size());
    o["enabled"] = enabled;
    o["attackers_enabled"] = attackers_enabled;
    o["attackers_min"] = attackers_min;
    o["full_enabled"] = full_enabled;
    o["even_no_attackers"] = even_no_attackers;
    // mobs[i] belongs to BD_TIERS[i], but each flag is stored under its tier's key, so saved
    // settings don't depend on the order of the tiers.
    for (std::size_t i = 0; i < BD_TIERS.size(); ++i) o[mob_key(BD_TIERS[i])] = mobs[i];
    // The fields win: a kept key is written only when none of them has taken it.
    for (const auto& kv : kept)
        if (!o.contains(kv.key())) o[kv.key()] = kv.value();
    return o;
}

// Lays the stored object over the current fields: a key that isn't found leaves its field as it
// was. A value that isn't an object returns false and changes nothing. Keys kept by an earlier
// call stay unless the new object overwrites them.
bool BerserkDevilConfig::apply(const bj::value& stored, const std::function<void(std::string_view)>& unreadable) {
    const bj::object* o = stored.if_object();
    if (!o) return false;
    auto flag = [o](std::string_view k, bool& out) {
        if (const bj::value* v = json::get(*o, k)) out = json::truthy(v);
    };
    flag("enabled", enabled);
    flag("attackers_enabled", attackers_enabled);
    if (const bj::value* v = json::get(*o, "attackers_min")) {
        // Clamped in 64 bits before the cast, so a huge number ends at the upper limit instead of
        // wrapping. A number out of range is not reported; one that can't be read keeps the old
        // value and is.
        if (const std::optional<std::int64_t> n = json::try_int(v))
            attackers_min = static_cast<int>(std::clamp<std::int64_t>(*n, ATTACKERS_LEAST, ATTACKERS_MOST));
        else if (unreadable)
            unreadable("attackers_min");
    }
    flag("full_enabled", full_enabled);
    flag("even_no_attackers", even_no_attackers);
    for (std::size_t i = 0; i < BD_TIERS.size(); ++i) flag(mob_key(BD_TIERS[i]), mobs[i]);
    for (const auto& kv : *o) {
        const std::string_view k = kv.key();
        // A setting newly read above needs its key here too, or its value would also land in kept.
        bool known = k == "enabled" || k == "attackers_enabled" || k == "attackers_min" || k == "full_enabled" ||
                     k == "even_no_attackers";
        for (const BdTier& t : BD_TIERS) known = known || k == mob_key(t);
        if (!known) kept[k] = kv.value();
    }
    return true;
}

namespace {

// What is left of a timer, to the whole second (half to even), in its two
// largest units.
SourceText time_left(double sec_left) {
    // With the default rounding mode 2.5 s gives 2 and 3.5 s gives 4; a non-finite time counts as
    // 0.
    const double r = std::isfinite(sec_left) ? std::nearbyint(sec_left) : 0.0;
    return units::duration(std::clamp(r, 0.0, 1e15));
}

}  // namespace

SourceText berserk_status_line(const CharacterStats* st, double now) {
    if (!st) return SourceText(QStringLiteral("Berserk: <span style='color:#8491A7;'>Bağlı değil</span>"));
    const int pts = st->zerk_points;
    // A maximum of 0 is read as 5 and a negative one is raised to 1, so 5 points with a maximum of
    // 0 show as 5/5, full.
    int mx = st->max_zerk == 0 ? 5 : st->max_zerk;
    mx = std::max(1, mx);
    if (st->zerk_active) {
        const double rem = std::max(0.0, st->zerk_until - now);
        if (rem > 0)
            return SourceText(QStringLiteral("Berserk: <b style='color:#38BDF8;'>⚡ ZERKLİ (AKTİF — {1} kaldı)</b>"),
                              {time_left(rem)});
        return SourceText(QStringLiteral("Berserk: <b style='color:#38BDF8;'>⚡ ZERKLİ (AKTİF)</b>"));
    }
    const PlainArg p = plain(QString::number(pts)), m = plain(QString::number(mx));
    if (pts >= mx) return SourceText(QStringLiteral("Berserk: <b style='color:#4ADE80;'>{1}/{2} Diş (DOLU — Hazır)</b>"), {p, m});
    return SourceText(QStringLiteral("Berserk: <b style='color:#FBBF24;'>{1}/{2} Diş</b>"), {p, m});
}

bool berserk_ready(const CharacterStats* st, double now) {
    (void)now;
    if (!st || st->zerk_active) return false;
    // The same maximum as in berserk_status_line(), so this is true just when that line shows the
    // full state.
    const int mx = std::max(1, st->max_zerk == 0 ? 5 : st->max_zerk);
    return st->zerk_points >= mx;
}

bool devil_ready(const CharacterStats* st, double now) {
    if (!st || !st->devil_worn || st->devil_active || st->devil_cooldown_until > now) return false;
    // An end time of 0 means none is known and doesn't block. One equal to now has expired, while
    // a cooldown equal to now is over.
    const bool expired = !st->devil_permanent && st->devil_awakened_until > 0 && st->devil_awakened_until <= now;
    return !expired;
}

SourceText devil_status_line(const CharacterStats* st, double now) {
    if (!st) return SourceText(QStringLiteral("Devil's Spirit: <span style='color:#8491A7;'>Bağlı değil</span>"));
    if (!st->devil_worn) return SourceText(QStringLiteral("Devil's Spirit: <b style='color:#F87171;'>YOK (Takılı Değil)</b> | Pasif"));
    SourceText state;
    if (st->devil_active) {
        const double rem = std::max(0.0, st->devil_until - now);
        state = rem > 0 ? SourceText(QStringLiteral("<b style='color:#4ADE80;'>AKTİF</b> | Kalan: <b>{1}</b>"), {time_left(rem)})
                        : SourceText(QStringLiteral("<b style='color:#4ADE80;'>AKTİF</b>"));
    } else if (st->devil_cooldown_until > now) {
        state = SourceText(QStringLiteral("<b style='color:#FBBF24;'>PASİF (Bekleme: {1})</b>"),
                           {time_left(st->devil_cooldown_until - now)});
    } else {
        state = SourceText(QStringLiteral("<b style='color:#38BDF8;'>PASİF (Hazır)</b>"));
    }
    // Permanent wins over any end time. With neither, the tail stays empty and the line drops its
    // last separator.
    std::optional<SourceText> tail;
    if (st->devil_permanent) tail = SourceText(QStringLiteral("Süre: Kalıcı"));
    else if (st->devil_awakened_until > now)
        tail = SourceText(QStringLiteral("Uyanış: {1}"), {time_left(st->devil_awakened_until - now)});
    else if (st->devil_awakened_until > 0)
        tail = SourceText(QStringLiteral("<span style='color:#F87171;'>Süresi Dolmuş</span>"));
    if (!tail) return SourceText(QStringLiteral("Devil's Spirit: <b style='color:#4ADE80;'>VAR</b> | {1}"), {state});
    return SourceText(QStringLiteral("Devil's Spirit: <b style='color:#4ADE80;'>VAR</b> | {1} | {2}"), {state, *tail});
}

}  // namespace orvex::skills
