// Skill look-ups: effect durations, level-free ids, the active-buff test,
// weapon and shield needs and imbue groups. Interface thread.

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <string>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The clean form of a skill id: trimmed, lower-cased.
QString clean_id(const QString& gid) { return gid.trimmed().toLower(); }

// A buff entry's end: above this, milliseconds since the epoch; above the
// next, seconds since the epoch; otherwise milliseconds still to run when
// the list arrived.
constexpr double EPOCH_MS_ABOVE = 1e11;
// For example 1.7e12 is read as epoch milliseconds, 1.7e9 as epoch seconds and 30000 as 30 s still
// to run. Both tests are strict, so exactly 1e8 still counts as time to run.
constexpr double EPOCH_S_ABOVE = 1e8;

// The effect length a tooltip states, in seconds; 0.0 when it states none.
double tooltip_duration_s(const QString& gid, std::int64_t level) {
    // Kept in a named variable because the string view passed below points into its bytes.
    const QByteArray id = gid.toUtf8();
    const bj::object* tip = GAME_DATA().get_skill_tooltip_data(std::string_view(id.constData(), size_t(id.size())), level);
    if (!tip) return 0.0;
    const bj::value* lines = json::get(*tip, "lines");
    // "display" is a fallback for an absent "lines" only; a "lines" that is there but is no array
    // ends at 0.0 below.
    if (!lines) lines = json::get(*tip, "display");
    const bj::array* list = json::as_array(lines);
    if (!list) return 0.0;
    QStringList parts;
    parts.reserve(qsizetype(list->size()));
    for (const auto& l : *list) parts << qtext_of(&l);
    // Built once and reused by later calls. "Continuous hours 12.5 Second" yields 12.5, in any
    // letter case.
    static const QRegularExpression phrase(QStringLiteral(R"(Continuous\s+hours\s+(\d+(?:\.\d+)?)\s*Second)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The lines are joined before matching, and \s also accepts the line break, so a phrase split
    // over two lines is still found. The first match in the text wins.
    const QRegularExpressionMatch m = phrase.match(parts.join(QLatin1Char('\n')));
    if (!m.hasMatch()) return 0.0;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

}  // namespace

// Reads one numeric field. An empty result sends the caller on to its next source; a stored zero
// is a separate case, which callers test for themselves.
std::optional<double> BotEngine::_skill_number(const QString& gid, const bj::object& sk_info,
                                               std::string_view field) const {
    const bj::value* v = json::get(sk_info, field);
    if (json::is_empty(v)) return std::nullopt;
    const auto n = json::try_float(v);
    if (n && std::isfinite(*n)) return n;
    // A number in another form counts as absent, so the next source or the
    // default applies; said once per skill and field in a session.
    const QString f = to_qstring(field);
    const QString id = text::plain_line(gid);
    ws.report_fault(QStringLiteral("skill.") + id + QLatin1Char('.') + f,
                    SourceText(QStringLiteral("Beceri kaydında okunamayan sayı yok sayıldı ({1}, {2}): {3}"),
                               {plain(id), plain(f), plain(text::plain_line(log_value(v)))}));
    return std::nullopt;
}

// Takes the first non-zero length from the record's three mixed-unit fields, then from "du_s",
// then from the tooltip for the skill's level; 0.0 means that no source gave one.
double BotEngine::_get_skill_duration_s(const QString& gid, const bj::object& sk_info) {
    const QString key = clean_id(gid);
    // A stored 0.0 is a hit too, so a skill without a known length is not searched for again.
    if (const auto it = _skill_dur_cache.constFind(key); it != _skill_dur_cache.cend()) return *it;
    double dur = 0.0;
    std::optional<double> raw;
    // A zero does not stop the search: durationMs 0 with du 5000 goes on to du and gives 5 s. When
    // no field helps, raw still holds the last attempt, hence the second zero test after the loop.
    for (std::string_view f : {std::string_view("durationMs"), std::string_view("du"), std::string_view("duration")}) {
        raw = _skill_number(gid, sk_info, f);
        if (raw && *raw != 0.0) break;
    }
    if (raw && *raw != 0.0) {
        // Above 1000 the value is milliseconds; 1000 itself is seconds.
        dur = *raw > 1000.0 ? *raw / 1000.0 : *raw;
    } else if (const auto du_s = _skill_number(gid, sk_info, "du_s"); du_s && *du_s != 0.0) {
        // Taken as seconds whatever its size: 1500 here stays 1500 s, while in the fields above it
        // would become 1.5 s.
        dur = *du_s;
    } else {
        const auto lv = _skill_number(gid, sk_info, "lv");
        std::int64_t level = 1;
        // The range test must come before the cast, since converting a double that does not fit
        // the integer is undefined. A level of 0.5 truncates to 0 and so leaves level 1.
        if (lv && std::abs(*lv) < 1e9 && std::int64_t(*lv) != 0) level = std::int64_t(*lv);
        dur = tooltip_duration_s(gid, level);
    }
    _skill_dur_cache.insert(key, dur);
    return dur;
}

// Drops one trailing number group, so that levels of the same skill compare equal:
// "fire_shield_03" becomes "fire_shield", while "fire_gigongta_a" stays whole.
QString BotEngine::_norm_buff_gid(const QString& gid) {
    const QString g = clean_id(gid);
    const qsizetype cut = g.lastIndexOf(QLatin1Char('_'));
    if (cut >= 0 && text::is_digits(QStringView(g).mid(cut + 1))) return g.left(cut);
    return g;
}

// Asks the client's buff list first and then the bot's own expiry table; either one is enough for
// a yes.
bool BotEngine::_is_buff_active(const QString& skill_gid, double now) const {
    const QString target = clean_id(skill_gid);
    if (target.isEmpty()) return false;
    const QString norm = _norm_buff_gid(target);
    for (const bj::value& entry : ws.active_buffs) {
        QString id;
        std::optional<double> end;
        // An entry is either a record or a bare id string. Any other kind leaves the id empty and
        // is skipped below.
        if (const bj::object* rec = entry.if_object()) {
            id = clean_id(qtext_of(json::first_non_empty(*rec, {"groupId", "skillId", "id"})));
            // A missing or unreadable end leaves the entry without one, and it then counts as
            // active for as long as it is listed.
            if (const auto e = json::try_float(json::first_non_empty(*rec, {"expiresAt", "endsAt", "_expires_at"}));
                e && std::isfinite(*e)) {
                if (*e > EPOCH_MS_ABOVE) end = *e / 1000.0;
                else if (*e > EPOCH_S_ABOVE) end = *e;
                // Counted from the list's arrival, so it runs out.
                else end = ws.active_buffs_at + *e / 1000.0;
            }
        } else if (const bj::string* s = entry.if_string()) {
            id = clean_id(to_qstring(std::string_view(s->data(), s->size())));
        }
        // The end itself is exclusive: at now == end the buff has run out.
        if (id.isEmpty() || (end && now >= *end)) continue;
        // Another level of the same skill satisfies the test as well, because both sides are
        // compared without their number.
        if (id == target || _norm_buff_gid(id) == norm) return true;
    }
    // Also reached when the listed entry has expired. This table is looked up by the full clean
    // id, level included; an absent id reads as 0.0, which is already past.
    return now < _active_buff_expires.value(target, 0.0);
}

// The id prefix alone is enough, whatever the record says; otherwise the flag or a weapon field of
// exactly "shield" decides. weapon_check also uses this to let shield skills proceed during a
// shield swap.
bool BotEngine::_skill_requires_shield(const QString& gid, const bj::object& sk_info) {
    if (gid.toLower().trimmed().startsWith(QLatin1String("fire_shield"))) return true;
    if (json::truthy(json::get(sk_info, "requireShield"))) return true;
    return qtext_of(json::first_non_empty(sk_info, {"weaponType", "weapon"})).toLower().trimmed() ==
           QLatin1String("shield");
}

// The record's own weapon field wins over the id prefix rules. An empty result means that neither
// names a weapon.
QString BotEngine::_infer_skill_weapon_type(const QString& gid, const bj::object& sk_info) {
    const QString wt = qtext_of(json::first_non_empty(sk_info, {"weaponType", "weapon"})).toLower().trimmed();
    if (!wt.isEmpty()) return wt;
    // Not trimmed: a leading blank defeats the prefix rules.
    const QString low = gid.toLower();
    const auto starts = [&low](const char* p) { return low.startsWith(QLatin1String(p)); };
    if (starts("cleric_")) return QStringLiteral("eu_staff");
    if (starts("bard_")) return QStringLiteral("eu_harp");
    if (starts("wizard_")) return QStringLiteral("eu_tstaff");
    if (starts("warlock_")) return QStringLiteral("eu_darkstaff");
    if (starts("rog_") || starts("rogue_")) {
        // Tested first, so an id holding both words gives the dagger.
        if (low.contains(QLatin1String("dagger"))) return QStringLiteral("eu_dagger");
        if (low.contains(QLatin1String("bow"))) return QStringLiteral("eu_crossbow");  // "crossbow" holds "bow"
        return {};
    }
    if (starts("spear_") || starts("heuksal_")) return QStringLiteral("spear|glavie");
    if (starts("sword_") || starts("blade_") || starts("bicheon_")) return QStringLiteral("sword|blade");
    if (starts("bow_") || starts("pacheon_")) return QStringLiteral("bow");
    return {};
}

// Finds the words anywhere in the text, in the order below: a text with both "fire" and "cold"
// gives the fire group. No match gives nullopt rather than a default group.
std::optional<QString> BotEngine::_resolve_imbue_group(const QString& text) {
    // Unicode lower-casing without a language: "YILDIRIM" becomes
    // "yildirim", which is not the Turkish word.
    const QString t = text.toLower();
    const auto has = [&t](const char16_t* w) { return t.contains(QStringView(w)); };
    if (has(u"fire") || has(u"ateş")) return QStringLiteral("fire_gigongta_a");
    if (has(u"cold") || has(u"buz")) return QStringLiteral("cold_gigongta_a");
    // The language-free lower-casing keeps the English word working: "LIGHTNING" becomes
    // "lightning" with a dotted i under any system language.
    if (has(u"lightning") || has(u"yıldırım")) return QStringLiteral("lightning_gigongta_a");
    if (has(u"poison") || has(u"zehir")) return QStringLiteral("rog_poisona_blade_a");
    return std::nullopt;
}

}  // namespace orvex
