#include "ui/tabs/job/job_texts.h"

#include <algorithm>
#include <cmath>

#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/character_stats.h"
#include "ui/tabs/job/caravan_tables.h"

namespace orvex::job {

namespace {

QString esc(const QString& s) { return s.toHtmlEscaped(); }

}  // namespace

qint64 round_even(double v) {
    if (!std::isfinite(v)) return 0;
    return qint64(std::nearbyint(v));
}

QString format_countdown(double seconds_left) {
    qint64 s = std::max<qint64>(0, round_even(seconds_left));
    const qint64 d = s / 86400;
    s %= 86400;
    const qint64 h = s / 3600;
    s %= 3600;
    const qint64 m = s / 60;
    s %= 60;
    QStringList parts;
    if (d > 0) parts << QString::number(d) + QStringLiteral("g");
    if (h > 0 || d > 0) parts << QString::number(h) + QStringLiteral("sa");
    if (m > 0 || h > 0 || d > 0) parts << QString::number(m) + QStringLiteral("dk");
    parts << QString::number(s) + QStringLiteral("sn");
    return parts.join(QLatin1Char(' '));
}

bool has_job(const QString& job_type) {
    return job_type != QLatin1String("Yok") && job_type != QLatin1String("-") && job_type != QLatin1String("None");
}

QString job_type_text(const CharacterStats& st) {
    return st.job_type.isEmpty() ? QStringLiteral("Yok") : st.job_type;
}

QString job_type_line(const CharacterStats& st) {
    return QStringLiteral("Meslek: <b style='color:#38BDF8;'>") + esc(job_type_text(st)) + QStringLiteral("</b>");
}

QString job_alias_line(const CharacterStats& st) {
    const QString alias = st.job_name.isEmpty() ? QStringLiteral("-") : st.job_name;
    return QStringLiteral("Takma Ad: <b style='color:#F8FAFC;'>") + esc(alias) + QStringLiteral("</b>");
}

int exp_percent(double exp, double exp_to_next) {
    if (exp_to_next == 0) exp_to_next = 100;  // not told
    const double pct = exp / std::max(1.0, exp_to_next) * 100.0;
    return int(std::clamp<qint64>(round_even(pct), 0, 100));
}

QString job_level_line(const CharacterStats& st) {
    const int level = st.job_level > 0 ? st.job_level : 1;
    const int rank = st.job_rank > 0 ? st.job_rank : 1;
    const int pct = exp_percent(double(st.job_exp), double(st.job_exp_to_next));
    return QStringLiteral("Seviye: <b style='color:#FBBF24;'>Lv. ") + QString::number(level) +
           QStringLiteral(" (EXP %") + QString::number(pct) + QStringLiteral(") | Rütbe: ") + QString::number(rank) +
           QStringLiteral("</b>");
}

QString suit_badge_text(const CharacterStats& st) {
    if (st.job_active) return QStringLiteral("● KIYAFET GİYİLİ (") + esc(job_type_text(st)) + QStringLiteral(")");
    return QStringLiteral("○ KIYAFET ÇIKARILMIŞ (Normal Mod)");
}

QString suit_badge_sheet(bool worn) {
    if (worn)
        return QStringLiteral("background-color: #052E16; color: #4ADE80; border: 1px solid #22C55E; border-radius: "
                              "14px; padding: 5px 14px; font-weight: 800; font-size: 11px;");
    return QStringLiteral("background-color: #1E293B; color: #CBD5E1; border: 1px solid #334155; border-radius: 14px; "
                          "padding: 5px 14px; font-weight: 800; font-size: 11px;");
}

PetHpBar pet_hp_bar(qint64 hp, qint64 max_hp) {
    if (max_hp <= 0) return {0, QStringLiteral("Pet HP: Kervan Peti Çağrılı Değil")};
    const int pct = int(std::clamp<qint64>(round_even(double(hp) / double(max_hp) * 100.0), 0, 100));
    return {pct, QStringLiteral("Pet HP: ") + text::grouped(hp) + QStringLiteral(" / ") + text::grouped(max_hp) +
                     QStringLiteral(" (%") + QString::number(pct) + QStringLiteral(")")};
}

QString pet_status_line(const CharacterStats& st) {
    if (!st.mount_active)
        return QStringLiteral("Kervan Peti: <b style='color:#94A3B8;'>Trade Camel (Çağrılı Değil)</b>");
    const QString name = st.mount_name.isEmpty() ? QStringLiteral("Trade Camel") : st.mount_name;
    const QString ride = st.mount_riding ? QStringLiteral("Üstünde") : QStringLiteral("Yanında (İnmiş)");
    return QStringLiteral("Kervan Peti: <b style='color:#4ADE80;'>🐪 ") + esc(name) + QStringLiteral(" (") + ride +
           QStringLiteral(")</b>");
}

QString bag_summary_line(const CharacterStats& st) {
    const int cap = st.mount_bag_max > 0 ? st.mount_bag_max : 5;
    return QStringLiteral("Pet Slotu: <b style='color:#FBBF24;'>") + QString::number(st.mount_bag.size()) +
           QStringLiteral(" / ") + QString::number(cap) + QStringLiteral(" Slot (") +
           QString::number(std::max(0, st.trade_goods_count)) + QStringLiteral(" Mal)</b>");
}

QString status_names_line(const boost::json::array& statuses) {
    if (statuses.empty()) return QStringLiteral("Durum: <b style='color:#4ADE80;'>Normal</b>");
    QStringList names;
    for (std::size_t i = 0; i < statuses.size() && i < 3; ++i) {
        const boost::json::value& v = statuses[i];
        QString name;
        if (const boost::json::object* o = v.if_object()) {
            const boost::json::value* n = json::first_non_empty(*o, {"name", "type", "id"});
            name = n ? QString::fromStdString(json::text_of(n)) : QStringLiteral("Debuff");
        } else {
            name = QString::fromStdString(json::text_of(&v));
        }
        names << esc(name);
    }
    return QStringLiteral("Durum: <b style='color:#F59E0B;'>⚠️ ") + names.join(QStringLiteral(", ")) +
           QStringLiteral("</b>");
}

QString caravan_status_line(const QString& status_html, const char* colour) {
    return QStringLiteral("Durum: <b style='color:") + QLatin1String(colour) + QStringLiteral(";'>") + status_html +
           QStringLiteral("</b>");
}

QString caravan_switch_failed_reason(qint64 channel) {
    return QStringLiteral("İptal: Kervan Kanalına (CH ") + QString::number(channel) + QStringLiteral(" - Trader) geçilemedi.");
}

QString idle_caravan_status(const QString& caravan_status, const QString& city) {
    QString status = caravan_status.trimmed();
    if (status.isEmpty()) status = QStringLiteral("Beklemede");
    if (status.startsWith(QLatin1String("beklemede"), Qt::CaseInsensitive))
        return city.isEmpty() ? QStringLiteral("Beklemede") : QStringLiteral("Beklemede (") + esc(city) + QLatin1Char(')');
    return esc(status);
}

QString detect_city_name(const QString& zone_id, const Vector3* position) {
    const QString zone = zone_id.trimmed();
    const QString low = zone.toLower();
    struct Group {
        std::initializer_list<const char*> keys;
        const char* city;
    };
    static const Group groups[] = {
        {{"donwhang", "west_china"}, "Donwhang"},
        {{"hotan", "karakoram", "takla"}, "Hotan"},
        {{"jangan", "china"}, "Jangan"},
        {{"samarkand", "central"}, "Samarkand"},
        {{"const", "europe"}, "Constantinople"},
    };
    if (!low.isEmpty()) {
        for (const Group& g : groups)
            for (const char* k : g.keys)
                if (low.contains(QLatin1String(k))) return QLatin1String(g.city);
        return zone;
    }
    if (!position || !std::isfinite(position->x) || !std::isfinite(position->z)) return {};
    if (position->x == 0.0 && position->z == 0.0) return {};
    const TradeNpc* best = nullptr;
    double best_d = 1e9;
    for (const TradeNpc& n : TRADE_NPCS) {
        const double d = std::hypot(position->x - n.x, position->z - n.z);
        if (d < best_d) {
            best_d = d;
            best = &n;
        }
    }
    return best ? QString::fromUtf8(best->city.data(), qsizetype(best->city.size())) : QString();
}

QString caravan_eta_line(bool walking, double dist, double progress, double walk_start, double now) {
    if (!walking) return QStringLiteral("⏱️ Tahmini Varış: <b style='color:#64748B;'>--:--</b>");
    double eta = 0.0;
    if (progress >= 0.03 && progress < 0.999 && walk_start > 0.0) {
        const double elapsed = std::max(1.0, now - walk_start);
        eta = elapsed / progress * (1.0 - progress);
    } else {
        eta = dist / 18.0;
    }
    const qint64 eta_s = std::max<qint64>(0, round_even(eta));
    const qint64 mins = eta_s / 60, secs = eta_s % 60;
    const QString t = mins > 0 ? QString::number(mins) + QStringLiteral("dk ") +
                                     QStringLiteral("%1").arg(secs, 2, 10, QLatin1Char('0')) + QStringLiteral("sn")
                               : QString::number(secs) + QStringLiteral("sn");
    return QStringLiteral("⏱️ Tahmini Varış: <b style='color:#38BDF8;'>") + t + QStringLiteral("</b>");
}

QString caravan_banner_line(int trips_done, const CharacterStats& st, double first_start, double now) {
    const QString daily = st.trade_trip_max > 0
                              ? QString::number(st.trade_trip_used) + QLatin1Char('/') + QString::number(st.trade_trip_max)
                              : (st.trade_daily_capped ? QStringLiteral("DOLDU") : QStringLiteral("-"));
    // The running total the trade results keep (0 before the first delivery).
    const qint64 net = st.trade_total_net_profit;
    qint64 per_hour = 0;
    if (first_start > 0.0 && net > 0) {
        const double hours = std::max(1.0 / 60.0, (now - first_start) / 3600.0);
        per_hour = round_even(double(net) / hours);
    }
    const bool up = net >= 0;
    return QStringLiteral("📊 Sefer: <b>") + QString::number(trips_done) + QStringLiteral("</b>  |  Günlük: <b>") + daily +
           QStringLiteral("</b>  |  Alış: <b style='color:#F87171;'>") + text::grouped(st.trade_total_cost) +
           QStringLiteral("</b>  |  Satış: <b style='color:#38BDF8;'>") + text::grouped(st.trade_total_payout) +
           QStringLiteral("</b>  |  Net Kâr: <b style='color:") + (up ? QStringLiteral("#4ADE80") : QStringLiteral("#F87171")) +
           QStringLiteral(";'>") + (up ? QStringLiteral("+") : QString()) + text::grouped(net) +
           QStringLiteral(" Gold</b>  |  Saatlik: <b style='color:#38BDF8;'>+") + text::grouped(per_hour) +
           QStringLiteral("/sa</b>");
}

CastBarState cast_bar_state(const CharacterStats& st, double now) {
    CastBarState out;
    const double start = st.job_cast_start_ts > 0.0 ? st.job_cast_start_ts : now;
    int duration = st.job_cast_duration_ms > 0 ? st.job_cast_duration_ms : 10000;
    duration = std::max(duration, 1000);
    const double elapsed = std::max(0.0, (now - start) * 1000.0);
    if (elapsed > duration + 3000.0) {
        out.overdue = true;
        return out;
    }
    const double ratio = std::min(1.0, elapsed / duration);
    const double remaining = std::max(0.0, (duration - elapsed) / 1000.0);
    out.wear = st.job_cast_action == QLatin1String("wear");
    out.value = int(ratio * 1000.0);
    if (remaining > 0.05)
        out.text = (out.wear ? QStringLiteral("👕 Kıyafet giyiliyor... (") : QStringLiteral("🧥 Kıyafet çıkarılıyor... (")) +
                   text::fixed(remaining, 1) + QStringLiteral("s)");
    else
        out.text = out.wear ? QStringLiteral("👕 Kıyafet giyiliyor... (Tamamlanıyor)")
                            : QStringLiteral("🧥 Kıyafet çıkarılıyor... (Tamamlanıyor)");
    return out;
}

QString cast_bar_sheet(bool wear) {
    const char* fill = wear ? "#16A34A" : "#DC2626";
    const char* border = wear ? "#22C55E" : "#F59E0B";
    return QStringLiteral("QProgressBar { background-color: #070B15; color: #FFFFFF; border: 1px solid ") +
           QLatin1String(border) +
           QStringLiteral("; border-radius: 4px; text-align: center; font-size: 11px; font-weight: bold; }"
                          " QProgressBar::chunk { background-color: ") +
           QLatin1String(fill) + QStringLiteral("; border-radius: 3px; }");
}

}  // namespace orvex::job
