#include "ui/tabs/skills/berserk_devil_config.h"

#include <algorithm>
#include <cmath>
#include <string>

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
    for (std::size_t i = 0; i < BD_TIERS.size(); ++i) o[mob_key(BD_TIERS[i])] = mobs[i];
    for (const auto& kv : kept)
        if (!o.contains(kv.key())) o[kv.key()] = kv.value();
    return o;
}

bool BerserkDevilConfig::apply(const bj::value& stored, const std::function<void(std::string_view)>& unreadable) {
    const bj::object* o = stored.if_object();
    if (!o) return false;
    auto flag = [o](std::string_view k, bool& out) {
        if (const bj::value* v = json::get(*o, k)) out = json::truthy(v);
    };
    flag("enabled", enabled);
    flag("attackers_enabled", attackers_enabled);
    if (const bj::value* v = json::get(*o, "attackers_min")) {
        if (const std::optional<std::int64_t> n = json::try_int(v))
            attackers_min = static_cast<int>(std::clamp<std::int64_t>(*n, 1, 20));
        else if (unreadable)
            unreadable("attackers_min");
    }
    flag("full_enabled", full_enabled);
    flag("even_no_attackers", even_no_attackers);
    for (std::size_t i = 0; i < BD_TIERS.size(); ++i) flag(mob_key(BD_TIERS[i]), mobs[i]);
    for (const auto& kv : *o) {
        const std::string_view k = kv.key();
        bool known = k == "enabled" || k == "attackers_enabled" || k == "attackers_min" || k == "full_enabled" ||
                     k == "even_no_attackers";
        for (const BdTier& t : BD_TIERS) known = known || k == mob_key(t);
        if (!known) kept[k] = kv.value();
    }
    return true;
}

QString fmt_rem_time(double sec_left) {
    const double r = std::isfinite(sec_left) ? std::nearbyint(sec_left) : 0.0;  // half to even
    const qint64 s = std::max<qint64>(0, static_cast<qint64>(std::clamp(r, -1e15, 1e15)));
    if (s >= 86400) return QStringLiteral("%1g %2sa").arg(s / 86400).arg((s % 86400) / 3600);
    if (s >= 3600) return QStringLiteral("%1sa %2dk").arg(s / 3600).arg((s % 3600) / 60);
    if (s >= 60) return QStringLiteral("%1dk %2sn").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1sn").arg(s);
}

QString berserk_status_line(const CharacterStats* st, double now) {
    if (!st) return QStringLiteral("Berserk: <span style='color:#64748B;'>Bağlı değil</span>");
    const int pts = st->zerk_points;
    int mx = st->max_zerk == 0 ? 5 : st->max_zerk;
    mx = std::max(1, mx);
    if (st->zerk_active) {
        const double rem = std::max(0.0, st->zerk_until - now);
        QString line = QStringLiteral("Berserk: <b style='color:#38BDF8;'>⚡ ZERKLİ (AKTİF");
        if (rem > 0) line += QStringLiteral(" — ") + fmt_rem_time(rem) + QStringLiteral(" kaldı");
        return line + QStringLiteral(")</b>");
    }
    if (pts >= mx)
        return QStringLiteral("Berserk: <b style='color:#4ADE80;'>%1/%2 Diş (DOLU — Hazır)</b>").arg(pts).arg(mx);
    return QStringLiteral("Berserk: <b style='color:#FBBF24;'>%1/%2 Diş</b>").arg(pts).arg(mx);
}

QString devil_status_line(const CharacterStats* st, double now) {
    if (!st) return QStringLiteral("Devil's Spirit: <span style='color:#64748B;'>Bağlı değil</span>");
    if (!st->devil_worn) return QStringLiteral("Devil's Spirit: <b style='color:#F87171;'>YOK (Takılı Değil)</b> | Pasif");
    QString line = QStringLiteral("Devil's Spirit: <b style='color:#4ADE80;'>VAR</b> | ");
    if (st->devil_active) {
        line += QStringLiteral("<b style='color:#4ADE80;'>AKTİF</b>");
        const double rem = std::max(0.0, st->devil_until - now);
        if (rem > 0) line += QStringLiteral(" | Kalan: <b>") + fmt_rem_time(rem) + QStringLiteral("</b>");
    } else if (st->devil_cooldown_until > now) {
        line += QStringLiteral("<b style='color:#FBBF24;'>PASİF (Bekleme: ") +
                fmt_rem_time(st->devil_cooldown_until - now) + QStringLiteral(")</b>");
    } else {
        line += QStringLiteral("<b style='color:#38BDF8;'>PASİF (Hazır)</b>");
    }
    if (st->devil_permanent) line += QStringLiteral(" | Süre: Kalıcı");
    else if (st->devil_awakened_until > now)
        line += QStringLiteral(" | Uyanış: ") + fmt_rem_time(st->devil_awakened_until - now);
    else if (st->devil_awakened_until > 0)
        line += QStringLiteral(" | <span style='color:#F87171;'>Süresi Dolmuş</span>");
    return line;
}

}  // namespace orvex::skills
