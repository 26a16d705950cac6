/*
 * Turns a character's job, suit, trade pet and caravan figures into display texts, plus the small
 * numbers behind them such as bar values and free slots. Its functions keep no state between
 * calls: each result follows from the arguments, and the current time is passed in as `now`
 * instead of being read from a clock. Most lines are a Turkish template with numbered
 * placeholders, filled with plain arguments for values and nested SourceText for parts that have
 * wording of their own. Percentages, the arrival time and the hourly profit go through one
 * rounding helper, and missing or non-positive record values are replaced before they reach a
 * template.
 */
#include "ui/tabs/job/job_texts.h"

#include <algorithm>
#include <cmath>

#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/nav/zone_title.h"
#include "core/text.h"
#include "core/world/character_stats.h"
#include "core/world/world_ops.h"
#include "ui/tabs/job/caravan_tables.h"

namespace orvex::job {

namespace {

// Digits without grouping, for levels, counts and channels; money and health go through
// text::grouped instead.
PlainArg n(qint64 v) { return plain(QString::number(v)); }

}  // namespace

// The half-to-even result relies on the default floating-point rounding mode, which nearbyint
// follows: 2.5 gives 2 and 3.5 gives 4.
qint64 round_even(double v) {
    // Converting NaN or an infinity to an integer is undefined, so both become 0 here; callers
    // such as the arrival estimate can then pass a raw quotient.
    if (!std::isfinite(v)) return 0;
    return qint64(std::nearbyint(v));
}

SourceText job_title_markup(const QString& job_type) {
    // A word of the server's own is a plain argument: escaped inside markup.
    return world::job_title(job_type);
}

// The word is trimmed and lowercased before the comparison, so " NONE " and "YOK" count as no job
// just like an empty string.
bool has_job(const QString& job_type) {
    const QString w = job_type.trimmed().toLower();
    return !w.isEmpty() && w != QLatin1String("yok") && w != QLatin1String("-") && w != QLatin1String("none");
}

QString job_type_text(const CharacterStats& st) {
    return st.job_type.isEmpty() ? QStringLiteral("Yok") : st.job_type;
}

SourceText job_type_line(const CharacterStats& st) {
    // The record holds the server's word; its title is ours.
    return SourceText(QStringLiteral("Meslek: <b style='color:#38BDF8;'>{1}</b>"), {job_title_markup(st.job_type)});
}

// The alias goes in as a plain argument, so characters such as < in it are not read as markup.
SourceText job_alias_line(const CharacterStats& st) {
    const QString alias = st.job_name.isEmpty() ? QStringLiteral("-") : st.job_name;
    return SourceText(QStringLiteral("Takma Ad: <b style='color:#F8FAFC;'>{1}</b>"), {plain(alias)});
}

// Whole percent from 0 to 100. An unknown threshold counts as 100, so 50 points then show as 50 %;
// a negative one is raised to 1, which keeps the division valid. With 1 of 8 the 12.5 rounds to
// 12.
int exp_percent(double exp, double exp_to_next) {
    if (exp_to_next == 0) exp_to_next = 100;  // not told
    const double pct = exp / std::max(1.0, exp_to_next) * 100.0;
    return int(std::clamp<qint64>(round_even(pct), 0, 100));
}

SourceText job_level_line(const CharacterStats& st) {
    // Level and rank start at 1 on screen: zero or a negative value in the record is shown as 1.
    const int level = st.job_level > 0 ? st.job_level : 1;
    const int rank = st.job_rank > 0 ? st.job_rank : 1;
    const int pct = exp_percent(double(st.job_exp), double(st.job_exp_to_next));
    return SourceText(QStringLiteral("Seviye: <b style='color:#FBBF24;'>Lv. {1} (EXP {2}) | Rütbe: {3}</b>"),
                      {n(level), units::percent(double(pct)), n(rank)});
}

SourceText suit_badge_text(const CharacterStats& st) {
    if (st.job_active) {
        return SourceText(QStringLiteral("● KIYAFET GİYİLİ ({1})"), {job_title_markup(st.job_type)});
    }
    return SourceText(QStringLiteral("○ KIYAFET ÇIKARILMIŞ (Normal Mod)"));
}

QString suit_badge_sheet(bool worn) {
    if (worn)
        return QStringLiteral("background-color: #052E16; color: #4ADE80; border: 1px solid #22C55E; border-radius: "
                              "14px; padding: 5px 14px; font-weight: 800; font-size: 11px;");
    return QStringLiteral("background-color: #1E293B; color: #CBD5E1; border: 1px solid #334155; border-radius: 14px; "
                          "padding: 5px 14px; font-weight: 800; font-size: 11px;");
}

PetHpBar pet_hp_bar(qint64 hp, qint64 max_hp) {
    // Leaves before the division below; a maximum of zero or less is taken as no pet being
    // summoned.
    if (max_hp <= 0) return {0, SourceText(QStringLiteral("Pet HP: Kervan Peti Çağrılı Değil"))};
    // Only the bar value and percentage are clamped; the text still prints `hp` as it came. 1250
    // of 2000 is 62.5 and gives 62.
    const int pct = int(std::clamp<qint64>(round_even(double(hp) / double(max_hp) * 100.0), 0, 100));
    return {pct, SourceText(QStringLiteral("Pet HP: {1} / {2} ({3})"),
                            {plain(text::grouped(hp)), plain(text::grouped(max_hp)), units::percent(double(pct))})};
}

SourceText pet_status_line(const CharacterStats& st) {
    // Tested first, so the record's pet name and riding flag have no effect while no pet is
    // active.
    if (!st.mount_active)
        return SourceText(QStringLiteral("Kervan Peti: <b style='color:#94A3B8;'>Trade Camel (Çağrılı Değil)</b>"));
    const QString name = st.mount_name.isEmpty() ? QStringLiteral("Trade Camel") : st.mount_name;
    const SourceText ride(st.mount_riding ? QStringLiteral("Üstünde") : QStringLiteral("Yanında (İnmiş)"));
    return SourceText(QStringLiteral("Kervan Peti: <b style='color:#4ADE80;'>🐪 {1} ({2})</b>"), {plain(name), ride});
}

int cargo_slots(const CharacterStats& st) { return st.mount_bag_max > 0 ? st.mount_bag_max : 5; }

int free_cargo_slots(const CharacterStats& st) {
    // The bag size is capped before it is narrowed to int, and a bag fuller than its capacity
    // yields 0: with no size told and 7 entries, 5 - 7 = -2 becomes 0.
    return std::max(0, cargo_slots(st) - int(std::min<std::size_t>(st.mount_bag.size(), 1'000'000)));
}

SourceText bag_summary_line(const CharacterStats& st) {
    const int cap = cargo_slots(st);
    return SourceText(QStringLiteral("Pet Slotu: <b style='color:#FBBF24;'>{1} / {2} Slot ({3} Mal)</b>"),
                      {n(qint64(st.mount_bag.size())), n(cap), n(std::max(0, st.trade_goods_count))});
}

SourceText status_names_line(const boost::json::array& statuses) {
    if (statuses.empty()) return SourceText(QStringLiteral("Durum: <b style='color:#4ADE80;'>Normal</b>"));
    QStringList names;
    // Entries after the third are dropped without a mark in the text.
    for (std::size_t i = 0; i < statuses.size() && i < 3; ++i) {
        const boost::json::value& v = statuses[i];
        QString name;
        if (const boost::json::object* o = v.if_object()) {
            // Null when none of the three keys has a usable value, hence the fallback below. This
            // `n` hides the file's number helper inside the block.
            const boost::json::value* n = json::first_non_empty(*o, {"name", "type", "id"});
            name = n ? QString::fromStdString(json::text_of(n)) : QStringLiteral("Debuff");
        } else {
            name = QString::fromStdString(json::text_of(&v));
        }
        names << name;
    }
    // The names are joined first and passed as one plain argument, so they are escaped together.
    return SourceText(QStringLiteral("Durum: <b style='color:#F59E0B;'>⚠️ {1}</b>"), {plain(names.join(QStringLiteral(", ")))});
}

SourceText caravan_status_line(const SourceText& status_html, const char* colour) {
    // The status is nested as a SourceText, so it may bring its own arguments, while the colour is
    // just text inside the style attribute.
    return SourceText(QStringLiteral("Durum: <b style='color:{1};'>{2}</b>"), {plain(QLatin1String(colour)), status_html});
}

SourceText no_trader_job_reason() { return SourceText(QStringLiteral("İptal: Oto kervan için Tüccar (Trader) mesleği gerekli.")); }

SourceText caravan_switch_failed_reason(qint64 channel) {
    return SourceText(QStringLiteral("İptal: Kervan Kanalına (CH {1} - Trader) geçilemedi."), {n(channel)});
}

SourceText idle_caravan_status(const QString& caravan_status, const QString& city) {
    QString status = caravan_status.trimmed();
    // A waiting status is rebuilt here with the city, so whatever followed "beklemede" is
    // discarded; other statuses pass through trimmed.
    if (status.isEmpty() || status.startsWith(QLatin1String("beklemede"), Qt::CaseInsensitive))
        return city.isEmpty() ? SourceText(QStringLiteral("Beklemede"))
                              : SourceText(QStringLiteral("Beklemede ({1})"), {plain(city)});
    return as_given(status);
}

SourceText idle_caravan_line(const SourceText& idle_status, const SourceText& last_stop_reason) {
    const SourceText line = caravan_status_line(idle_status);
    if (last_stop_reason.turkish().trimmed().isEmpty()) return line;
    return SourceText(QStringLiteral("{1}  |  Son duruş: <b style='color:#F87171;'>{2}</b>"), {line, last_stop_reason});
}

QString detect_city_name(const QString& zone_id, const Vector3* position) {
    const QString zone = zone_id.trimmed();
    const QString low = zone.toLower();
    struct Group {
        std::initializer_list<const char*> keys;
        const char* city;
    };
    // Order matters because the first substring match wins: "west_china" also contains "china", so
    // the Donwhang group has to stand before the Jangan one.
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
        // A known zone key never falls through to the position; the title lookup gets the trimmed
        // key in its original case.
        return zone_title(zone);
    }
    if (!position || !std::isfinite(position->x) || !std::isfinite(position->z)) return {};
    // The exact origin counts as an unknown position, not as a place near some trader.
    if (position->x == 0.0 && position->z == 0.0) return {};
    const TradeNpc* best = nullptr;
    // Also the search limit: a trader this far away or farther is never chosen. Distance uses x
    // and z only, and on a tie the earlier table entry stays.
    double best_d = 1e9;
    for (const TradeNpc& n : TRADE_NPCS) {
        const double d = std::hypot(position->x - n.x, position->z - n.z);
        if (d < best_d) {
            best_d = d;
            best = &n;
        }
    }
    // The length is passed along with the data, so the city name need not be null-terminated.
    return best ? QString::fromUtf8(best->city.data(), qsizetype(best->city.size())) : QString();
}

SourceText caravan_eta_line(bool walking, double dist, double progress, double walk_start, double now) {
    if (!walking) return SourceText(QStringLiteral("⏱️ Tahmini Varış: <b style='color:#8491A7;'>--:--</b>"));
    double eta = 0.0;
    // The lower bound keeps the division away from zero and from tiny early progress that would
    // blow up the estimate.
    if (progress >= 0.03 && progress < 0.999 && walk_start > 0.0) {
        const double elapsed = std::max(1.0, now - walk_start);
        // Remaining time at the pace so far: 60 s for a progress of 0.25 gives 60 / 0.25 * 0.75 =
        // 180 s.
        eta = elapsed / progress * (1.0 - progress);
    } else {
        eta = dist / 18.0;
    }
    // Rounds to whole seconds; a negative or non-finite estimate ends up as 0.
    const double eta_s = double(std::max<qint64>(0, round_even(eta)));
    return SourceText(QStringLiteral("⏱️ Tahmini Varış: <b style='color:#38BDF8;'>{1}</b>"), {units::duration(eta_s)});
}

SourceText caravan_banner_line(int trips_done, const CharacterStats& st, double first_start, double now) {
    const SourceText daily =
        st.trade_trip_max > 0
            ? as_given(QString::number(st.trade_trip_used) + QLatin1Char('/') + QString::number(st.trade_trip_max))
            : (st.trade_daily_capped ? SourceText(QStringLiteral("DOLDU")) : as_given(QStringLiteral("-")));
    // The running total the trade results keep (0 before the first delivery).
    const qint64 net = st.trade_total_net_profit;
    qint64 per_hour = 0;
    if (first_start > 0.0 && net > 0) {
        // At least one minute is assumed, so an early sale does not explode the rate: 5000 gold
        // after 10 s counts as 300000 per hour. A loss skips this and leaves the rate at 0.
        const double hours = std::max(1.0 / 60.0, (now - first_start) / 3600.0);
        per_hour = round_even(double(net) / hours);
    }
    // Zero counts as a gain and is shown green with a plus sign.
    const bool up = net >= 0;
    // Two rows: one template of the whole banner would pass the
    // dictionary's key length.
    const SourceText trips(QStringLiteral("📊 Sefer: <b>{1}</b>  |  Günlük: <b>{2}</b>  |  Alış: <b style='color:#F87171;'>{3}</b>  |  "
                                     "Satış: <b style='color:#38BDF8;'>{4}</b>"),
                      {n(trips_done), daily, plain(text::grouped(st.trade_total_cost)),
                       plain(text::grouped(st.trade_total_payout))});
    const SourceText profit(QStringLiteral("Net Kâr: <b style='color:{1};'>{2} Gold</b>  |  Saatlik: <b style='color:#38BDF8;'>+{3}</b>"),
                      {plain(up ? QStringLiteral("#4ADE80") : QStringLiteral("#F87171")),
                       plain((up ? QStringLiteral("+") : QString()) + text::grouped(net)),
                       units::per_hour(text::grouped(per_hour))});
    return SourceText(QStringLiteral("{1}  |  {2}"), {trips, profit});
}

CastBarState cast_bar_state(const CharacterStats& st, double now) {
    CastBarState out;
    // Without a start time the elapsed time is 0 on every call, so the bar stays empty and never
    // becomes overdue.
    const double start = st.job_cast_start_ts > 0.0 ? st.job_cast_start_ts : now;
    int duration = st.job_cast_duration_ms > 0 ? st.job_cast_duration_ms : 10000;
    // Casts shorter than one second are stretched to 1000 ms; the duration is therefore never zero
    // in the ratio below.
    duration = std::max(duration, 1000);
    const double elapsed = std::max(0.0, (now - start) * 1000.0);
    // Returns with the other fields at their defaults, so `overdue` has to be checked before
    // value, text or colours are used. For a 10000 ms cast this starts after 13000 ms.
    if (elapsed > duration + 3000.0) {
        out.overdue = true;
        return out;
    }
    // Stays at 1 during the three seconds of grace, giving a full bar with the completing text. At
    // 4000 of 10000 ms the value is 400 with 6 s left.
    const double ratio = std::min(1.0, elapsed / duration);
    const double remaining = std::max(0.0, (duration - elapsed) / 1000.0);
    // Any action other than "wear" is shown as taking the suit off.
    out.wear = st.job_cast_action == QLatin1String("wear");
    out.value = int(ratio * 1000.0);
    if (remaining > 0.05)
        out.text = SourceText(out.wear ? QStringLiteral("👕 Kıyafet giyiliyor... ({1})")
                                       : QStringLiteral("🧥 Kıyafet çıkarılıyor... ({1})"),
                              {units::seconds(remaining, 1)});
    else
        out.text = SourceText(out.wear ? QStringLiteral("👕 Kıyafet giyiliyor... (Tamamlanıyor)")
                                       : QStringLiteral("🧥 Kıyafet çıkarılıyor... (Tamamlanıyor)"));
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
