// Known skills and mastery levels: folding server and account data into
// `stats.skills` / `stats.masteries`, and the two raise requests.

#include <algorithm>
#include <limits>

#include "core/json/json_read.h"
#include "core/client/dispatch/dispatch_support.h"
#include "core/text.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// A level read as a whole number, or `fallback` when it cannot be.
int level_or(const bj::value* v, int fallback) {
    const auto n = json::try_int(v);
    return n ? dispatch::clamp_int<int>(*n) : fallback;
}

// The suffix's number (digits only), kept in range.
int suffix_level(QStringView digits) {
    // Callers pass only text that text::is_digits accepted, so a failed conversion is taken as
    // overflow and gives the largest int.
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok);
    if (!ok) return std::numeric_limits<int>::max();  // more digits than fit
    return dispatch::clamp_int<int>(n);
}

// A level stored through here can only rise: 3 on top of a stored 5 leaves 5. A new key starts at
// 0, so a negative level is stored as 0.
void keep_highest(OrderedMap<QString, int>& map, const QString& key, int level) {
    int& cur = map[key];  // 0 for a new key
    cur = std::max(cur, level);
}

// Stores N at L and, when N ends in "_<digits>", its group id at least at
// the larger of L and that number.
void store_skill(OrderedMap<QString, int>& skills, const QString& n, int level) {
    keep_highest(skills, n, level);
    const qsizetype cut = n.lastIndexOf(QLatin1Char('_'));
    if (cut < 0) return;
    const QStringView tail = QStringView(n).mid(cut + 1);
    if (!text::is_digits(tail)) return;
    // With "fire_3" at level 1, "fire_3" is kept at 1 and "fire" at 3; at level 5 both are kept at
    // 5. Without a numeric suffix only the full id is stored.
    keep_highest(skills, n.left(cut), std::max(level, suffix_level(tail)));
}

}  // namespace

// Merges into the known skills and removes none: a skill missing from the data keeps its level.
// Accepts an object of id to level, or an array that may mix records and plain id strings; other
// shapes change nothing.
void VavUvoWsClient::_ingest_skills(const Json& raw) {
    if (json::is_empty(raw)) return;
    auto& skills = stats.skills;
    if (raw.is_object()) {
        for (const auto& kv : raw.get_object()) {
            const QString n = to_qstring(std::string_view(kv.key())).trimmed();
            if (n.isEmpty()) continue;
            store_skill(skills, n, level_or(&kv.value(), 1));
        }
        return;
    }
    if (!raw.is_array()) return;
    for (const auto& item : raw.get_array()) {
        if (item.is_object()) {
            const auto& rec = item.get_object();
            const QString n = qtext_of(json::first_non_empty(rec, {"id", "skillId", "groupId", "name"})).trimmed();
            const bj::value* lv = json::first_non_empty(rec, {"level", "l"});
            // A missing or unreadable level counts as 1, so a skill that is merely listed is still
            // known.
            const int level = lv ? level_or(lv, 1) : 1;
            if (n.isEmpty()) continue;
            store_skill(skills, n, level);
        } else if (item.is_string()) {
            const QString n = to_qstring(std::string_view(item.get_string())).trimmed();
            if (n.isEmpty()) continue;
            // A bare string has no level field, so its suffix supplies one for both entries:
            // "fire_3" stores "fire_3" and "fire" at 3, where a record without a level would store
            // "fire_3" at 1.
            int level = 1;
            const qsizetype cut = n.lastIndexOf(QLatin1Char('_'));
            if (cut >= 0 && text::is_digits(QStringView(n).mid(cut + 1))) {
                level = suffix_level(QStringView(n).mid(cut + 1));
                keep_highest(skills, n.left(cut), level);
            }
            keep_highest(skills, n, level);
        }
    }
}

// The two shapes merge differently: an object overwrites the stored level, while an array only
// raises it. Keys are lower-cased in both, so the same mastery spelled in another case shares one
// entry.
void VavUvoWsClient::_ingest_masteries(const Json& raw) {
    if (json::is_empty(raw)) return;
    auto& masteries = stats.masteries;
    if (raw.is_object()) {
        for (const auto& kv : raw.get_object()) {
            const auto n = json::try_int(&kv.value());
            // An unreadable level leaves the stored one alone instead of falling back to 1, as
            // overwriting would lose a known level.
            if (!n) continue;
            // Plain assignment, so a lower number from the object replaces a higher stored one.
            masteries[to_qstring(std::string_view(kv.key())).toLower().trimmed()] = dispatch::clamp_int<int>(*n);
        }
        return;
    }
    if (!raw.is_array()) return;
    for (const auto& item : raw.get_array()) {
        if (item.is_object()) {
            const auto& rec = item.get_object();
            const QString key =
                qtext_of(json::first_non_empty(rec, {"id", "masteryId", "name"})).toLower().trimmed();
            const bj::value* lv = json::first_non_empty(rec, {"level", "l"});
            const int level = lv ? level_or(lv, 1) : 1;
            if (key.isEmpty()) continue;
            keep_highest(masteries, key, level);
        } else if (item.is_string()) {
            QString text = to_qstring(std::string_view(item.get_string())).trimmed();
            if (text.isEmpty()) continue;
            // Brings the separators to one form before the split: "bow:5", "bow-5" and "bow_5" all
            // give "bow" at 5. Only the first two parts are read, and a second part that is not a
            // number gives level 1.
            text.replace(QLatin1Char(':'), QLatin1Char('_')).replace(QLatin1Char('-'), QLatin1Char('_'));
            const QStringList parts = text.split(QLatin1Char('_'));
            const int level = parts.size() >= 2 && text::is_digits(parts[1]) ? suffix_level(parts[1]) : 1;
            keep_highest(masteries, parts[0].toLower(), level);
        }
    }
}

// Sends the request under two message names, each with the id under two keys. stats.masteries is
// not changed here.
bool VavUvoWsClient::raise_mastery(const QString& mastery_id) {
    if (!requests_reach_server()) return false;
    const QString m = mastery_id.toLower();
    const bj::object data{{"masteryId", to_json_string(m)}, {"mastery", to_json_string(m)}};
    // The second frame is tried only if the first was taken. False can therefore also mean that
    // the first went out alone, and no line is written then.
    if (!_send_msg("mastery.raise", Json(data)) || !_send_msg("mastery.up", Json(data))) return false;
    log(SourceText(QStringLiteral("[*] Mastery seviye yükseltme talebi: {1}"), {plain(mastery_id)}));
    return true;
}

bool VavUvoWsClient::learn_skill(const QString& skill_id, const std::optional<QString>& group_id) {
    if (!requests_reach_server()) return false;
    // An absent or empty group falls back to the skill id itself. Unlike the mastery id, both ids
    // go out in the case they were given.
    const QString g = group_id && !group_id->isEmpty() ? *group_id : skill_id;
    const bj::object data{
        {"skillId", to_json_string(skill_id)}, {"gid", to_json_string(g)}, {"groupId", to_json_string(g)}};
    if (!_send_msg("skill.learn", Json(data)) || !_send_msg("skill.up", Json(data))) return false;
    log(SourceText(QStringLiteral("[*] Beceri açma/yükseltme talebi: {1}"), {plain(skill_id)}));
    return true;
}

}  // namespace orvex
