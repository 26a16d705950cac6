/*
 * Turns a telemetry record and the supervisor's flags into the texts, colours and button looks
 * that a card and the statistics dialog show. Small readers fetch one key each and fall back when
 * it is unusable; stats_rows builds its rows on them. card_state reduces the flags to one state,
 * which card_look maps to a fixed appearance. with_known_deaths and less_baseline adjust the
 * counters on a copy of the record before display. Nothing is stored here: what lasts between
 * refreshes is the caller's optional, which those two may update.
 */
#include "manager/card_values.h"

#include "core/i18n/i18n.h"
#include "core/i18n/text_direction.h"
#include "core/i18n/word_and_figure.h"
#include "core/telemetry/activity_text.h"
#include "core/telemetry/manager_telemetry.h"
#include "core/telemetry/manager_telemetry_reader.h"
#include "core/text.h"
#include "manager/manager_texts.h"

namespace orvex {

namespace tv = telemetry_value;

QString uptime_text(qint64 s) {
    // Without the clamp, the remainders below would be negative and put minus signs inside the
    // clock text.
    if (s < 0) s = 0;
    const qint64 h = s / 3600, m = (s % 3600) / 60, sec = s % 60;
    // Pads but never truncates, so 100 hours keeps all three digits.
    auto two = [](qint64 v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return two(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(sec);
}

QString grouped_value(const boost::json::object& rec, const char* key, const QString& fallback) {
    const auto v = tv::whole(rec, key);
    return v ? text::grouped(*v) : fallback;
}

QString plain_value(const boost::json::object& rec, const char* key, const QString& fallback) {
    const auto v = tv::plain_number(rec, key);
    return v ? *v : fallback;
}

// The fallback is returned as given, uncut: update_view cuts its own beforehand, and stats_rows
// cuts every value at its end.
QString text_value(const boost::json::object& rec, const char* key, const QString& fallback) {
    const auto v = tv::text(rec, key);
    if (!v || v->isEmpty()) return fallback;
    return cut_shown(text::plain_line(*v));
}

// The cut comes last, so it applies to the line as rendered in the card's language and not to its
// source form.
QString activity_value(const boost::json::object& rec, const QString& lang, const QString& fallback) {
    const auto v = tv::text(rec, "activity");
    if (!v || v->isEmpty()) return fallback;
    // The bot's line as composed: its row in the card's language, the
    // names and figures in it as written.
    return cut_shown(render(activity_source(text::plain_line(*v)), lang));
}

CardState card_state(const boost::json::object& tele, bool is_running, bool is_queued, bool is_restarting,
                     bool is_unresponsive, bool is_starting) {
    if (is_running) {
        // Tested before "online", because the last record of a hung bot can still say it is
        // online.
        if (is_unresponsive) return CardState::Unresponsive;
        if (tv::truth(tele, "online")) return CardState::RunningOnline;
        return is_starting ? CardState::RunningStarting : CardState::RunningOffline;
    }
    if (is_restarting) return CardState::Restarting;
    if (is_queued) return CardState::Queued;
    // Reached only when the bot is idle, so an old end reason can't mask a running, restarting or
    // queued state. A record without the key compares unequal and falls through.
    if (tv::text(tele, "end_reason") == QLatin1String(END_PROFILE_HELD)) return CardState::ProfileHeld;
    return CardState::Offline;
}

// The card's conn_name picks the label's look by comparing these colour strings, so a colour it
// doesn't list gets the offline look.
CardLook card_look(CardState s) {
    switch (s) {
        case CardState::RunningOnline: return {"online", "#4ADE80", true, true, 1, true};
        case CardState::RunningStarting: return {"starting", "#38BDF8", true, true, 1, true};
        case CardState::RunningOffline: return {"offline", "#94A3B8", true, true, 1, true};
        case CardState::Unresponsive: return {"not_responding", "#FBBF24", true, true, 1, true};
        // Style -1 makes set_run_style return early: the button's text changes to stop while its
        // colours stay as they were.
        case CardState::Restarting: return {"restarting", "#FBBF24", false, true, -1, false};
        case CardState::Queued: return {"starting", "#38BDF8", false, true, -1, false};
        case CardState::ProfileHeld: return {"profile_in_use", "#FBBF24", false, false, 0, false};
        case CardState::Offline: break;
    }
    return {"offline", "#94A3B8", false, false, 0, false};
}

boost::json::object with_known_deaths(const boost::json::object& rec, const QString& char_name,
                                      std::optional<KnownDeaths>& known) {
    const QString named = tv::text(rec, "name").value_or(QString());
    if (const auto deaths = tv::whole(rec, "deaths")) {
        // Replacing the whole value also ends a reset's `cleared` mark, which defaults to false.
        // The name kept is the record's own, even when empty, not char_name.
        known = KnownDeaths{named, *deaths};
        return rec;
    }
    const QString of = named.isEmpty() ? char_name : named;
    // With a known count of 7 for "A", an unnamed record under char_name "A" shows 7 deaths; under
    // "B" it is returned unchanged.
    if (!known || !(of.isEmpty() || known->name.isEmpty() || known->name == of)) return rec;
    boost::json::object shown = rec;
    shown["deaths"] = known->count;
    if (known->cleared && !tv::whole(rec, "kills")) shown["kills"] = 0;
    return shown;
}

std::optional<StatsBaseline> stats_baseline(const boost::json::object& rec, qint64 running_pid) {
    const auto pid = tv::pid(rec);
    const auto kills = tv::whole(rec, "kills"), deaths = tv::whole(rec, "deaths");
    // The test for a positive running_pid keeps a record with pid 0 from matching when no child
    // runs.
    if (!pid || *pid != running_pid || running_pid <= 0 || !kills || !deaths) return std::nullopt;
    return StatsBaseline{*pid, *kills, *deaths};
}

boost::json::object less_baseline(const boost::json::object& rec, std::optional<StatsBaseline>& baseline) {
    // Must come before the checks below: an empty record has no pid and would otherwise drop the
    // baseline.
    if (!baseline || rec.empty()) return rec;
    const auto pid = tv::pid(rec);
    const auto kills = tv::whole(rec, "kills"), deaths = tv::whole(rec, "deaths");
    // For a baseline of 100 kills and 4 deaths, a record of 130 and 5 shows 30 and 1, while one of
    // 90 kills drops the baseline. After a drop, later calls show the bot's full totals.
    if (!pid || *pid != baseline->pid || !kills || !deaths || *kills < baseline->kills ||
        *deaths < baseline->deaths) {
        baseline.reset();
        return rec;
    }
    boost::json::object shown = rec;
    shown["kills"] = *kills - baseline->kills;
    shown["deaths"] = *deaths - baseline->deaths;
    return shown;
}

QString stats_title_name(const ProfileNames& p, const boost::json::object& rec) {
    // The empty fallback lets an empty result mean that the record gives no name.
    const QString n = text_value(rec, "name", {});
    if (!n.isEmpty()) return n;
    return p.char_name.isEmpty() ? p.name : p.char_name;
}

std::vector<std::pair<QString, QString>> stats_rows(const ProfileNames& p, const boost::json::object& rec,
                                                    const QString& lang) {
    const QString dash = QStringLiteral("—");
    const QString zero = QStringLiteral("0");
    auto plain = [&](const char* k) { return plain_value(rec, k, zero); };
    std::vector<std::pair<QString, QString>> rows;
    rows.emplace_back(QStringLiteral("stat_profile"), p.name + QStringLiteral(" (") + p.vavuvo_user + QLatin1Char(')'));
    rows.emplace_back(QStringLiteral("stat_char"),
                      text_value(rec, "name", p.char_name.isEmpty() ? dash : p.char_name));
    rows.emplace_back(QStringLiteral("stat_zone"), text_value(rec, "zone", dash));
    // The words around the figures are the table's, each figure held with
    // its word right to left ("12 SP"); a pair of figures (now / most)
    // stays one left-to-right value in a right-to-left text.
    const QString shown_lang = manager_lang(lang);
    // Looks up the template and fills it in the same resolved language, so the words and the
    // handling of the figures agree.
    const auto words = [&](const char* key, std::initializer_list<std::pair<const char*, QString>> values) {
        return fill_placeholders_in(shown_lang, manager_text(shown_lang, QString::fromLatin1(key)), values);
    };
    const bool rtl = is_right_to_left(shown_lang);
    // An unknown figure of a pair reads as on the card, not as a zero.
    const auto pair = [&](const char* now, const char* most) {
        // With hp 350 and max_hp unknown this gives "350 / —". This `p` hides the profile
        // parameter inside the lambda.
        const QString p = grouped_value(rec, now, dash) + QStringLiteral(" / ") + grouped_value(rec, most, dash);
        return rtl ? text::ltr_isolate(p) : p;
    };
    rows.emplace_back(QStringLiteral("stat_level"),
                      words("stat_level_value", {{"lv", plain_value(rec, "level", dash)}, {"pct", plain("exp_pct")}}));
    // Each pair is isolated separately, with the bar outside, so right-to-left text can order the
    // two pairs while each keeps its own inner order.
    rows.emplace_back(QStringLiteral("stat_hp_mp"), pair("hp", "max_hp") + QStringLiteral("   |   ") + pair("mp", "max_mp"));
    // A record written before the world holds no money: unknown, not zero.
    rows.emplace_back(QStringLiteral("stat_money"),
                      words("stat_money_value", {{"gold", grouped_value(rec, "gold", dash)},
                                                 {"silk", grouped_value(rec, "silk", dash)},
                                                 {"sp", grouped_value(rec, "sp", dash)}}));
    // A kill or death count nobody knows yet (none read of this character)
    // is unknown, as on the card. The two counts stand under their words
    // of the caption, in the reader's order: right to left the kills right.
    rows.emplace_back(QStringLiteral("stat_kills"),
                      text::in_reading_order(plain_value(rec, "kills", dash) + QStringLiteral("  /  ") +
                                                 plain_value(rec, "deaths", dash),
                                             rtl));
    rows.emplace_back(QStringLiteral("stat_activity"), activity_value(rec, lang, dash));
    // Catches the values not cut so far, such as the profile row and the fallback names.
    for (auto& r : rows) r.second = cut_shown(r.second);
    return rows;
}

}  // namespace orvex
