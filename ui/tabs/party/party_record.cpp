/*
 * Converts the party settings between a JSON record and a PartySettings struct. Reading walks
 * PARTY_KEYS: the kind of each key picks a converter, and a lookup by key name finds the struct
 * member that receives the result. A converter answers nullopt to refuse a value. Writing names
 * its keys one by one, in the same order as the table, so a new key has to be added to the table,
 * a lookup and the writer.
 */
#include "ui/tabs/party/party_record.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/i18n/i18n.h"
#include "core/i18n/source_text.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"

namespace orvex::party {

namespace bj = boost::json;

namespace {

// Null, numbers and strings go to json::truthy; only containers are refused.
std::optional<bool> truth(const bj::value& v) {
    if (v.is_object() || v.is_array()) return std::nullopt;
    return json::truthy(&v);
}

// Null counts as an empty text, so it clears the field, while booleans, objects and arrays are
// refused.
std::optional<QString> text(const bj::value& v) {
    if (v.is_string() || v.is_int64() || v.is_uint64() || v.is_double()) return qtext_of(&v);
    if (v.is_null()) return QString();
    return std::nullopt;
}

// A whole number (or the text of one), clamped to `lo`..`hi`.
std::optional<int> clamped(const bj::value& v, int lo, int hi) {
    std::optional<std::int64_t> n;
    if (v.is_double()) {
        const double d = v.get_double();
        if (!std::isfinite(d)) return std::nullopt;
        // Converting a double outside the 64-bit range is undefined in C++, so the value is cut to
        // ±1e9 first. With bounds 1..80, 95.7 becomes 95 here and 80 at the end.
        n = std::int64_t(std::clamp(std::trunc(d), -1e9, 1e9));
    } else if (v.is_int64() || v.is_uint64()) {
        n = json::try_int(&v);
        if (!n) n = std::int64_t(hi);  // beyond 64 bits: above every bound
    } else if (v.is_string()) {
        bool ok = false;
        // The whole trimmed text must be an integer: " 12 " gives 12, while "12.5", an empty text
        // or digits beyond 64 bits are refused rather than clamped.
        const qlonglong t = qtext_of(&v).trimmed().toLongLong(&ok);
        if (!ok) return std::nullopt;
        n = t;
    } else {
        return std::nullopt;
    }
    return int(std::clamp<std::int64_t>(*n, lo, hi));
}

// Unusable elements are skipped without refusing the list: ["A", null, 7] keeps two entries. An
// empty array is a valid value and empties the list.
std::optional<QStringList> names(const bj::value& v) {
    if (!v.is_array()) return std::nullopt;
    QStringList out;
    for (const bj::value& e : v.get_array())
        if (!e.is_object() && !e.is_array() && !e.is_null()) out << qtext_of(&e);
    return out;
}

// read_record dereferences the result unchecked, so every Choice or Text key in PARTY_KEYS needs a
// line here.
QString* text_field(PartySettings& s, std::string_view key) {
    if (key == "accept_who") return &s.accept_who;
    if (key == "send_who") return &s.send_who;
    if (key == "auto_party_type") return &s.auto_party_type;
    if (key == "required_master") return &s.required_master;
    if (key == "auto_match_title") return &s.auto_match_title;
    if (key == "ltp_party_type") return &s.ltp_party_type;
    if (key == "ltp_title_filter") return &s.ltp_title_filter;
    return nullptr;
}

// The same holds for Switch keys: one without a line here would make read_record dereference null.
bool* switch_field(PartySettings& s, std::string_view key) {
    if (key == "auto_accept_invites") return &s.auto_accept_invites;
    if (key == "auto_send_invites") return &s.auto_send_invites;
    if (key == "leave_if_not_master") return &s.leave_if_not_master;
    if (key == "auto_reinvite") return &s.auto_reinvite;
    if (key == "auto_match_reg") return &s.auto_match_reg;
    if (key == "auto_ltp_join") return &s.auto_ltp_join;
    if (key == "ltp_level_match") return &s.ltp_level_match;
    return nullptr;
}

// Any key other than the two levels falls through to the interval, so a new Level key without its
// own line would overwrite ltp_interval_sec.
int* number_field(PartySettings& s, std::string_view key) {
    if (key == "rule_min_lvl") return &s.rule_min_lvl;
    if (key == "rule_max_lvl") return &s.rule_max_lvl;
    return &s.ltp_interval_sec;
}

}  // namespace

QString stored_match_title(const QString& title) {
    const QString t = title.trimmed();
    if (t.isEmpty() || t == QStringLiteral("80+ Otomatik Kasma Partisi") || t == DEFAULT_MATCH_TITLE)
        return DEFAULT_MATCH_TITLE;
    // A title saved while another language was shown may hold that language's translation.
    // Matching against all of LANGUAGES folds it back to the source text, so the default still
    // follows the reader's language later.
    for (const Language& l : LANGUAGES)
        if (t == orvex::tr(DEFAULT_MATCH_TITLE, l.code.toString())) return DEFAULT_MATCH_TITLE;
    return t;
}

QString sent_match_title(const QString& title) {
    // Normalising first means a blank title also goes out as the translated default.
    const QString t = stored_match_title(title);
    return t == DEFAULT_MATCH_TITLE ? render(SourceText(DEFAULT_MATCH_TITLE)) : t;
}

void read_record(settings::SectionReader& r, PartySettings& s) {
    for (const RecordKey& k : PARTY_KEYS) {
        switch (k.kind) {
        case RecordKind::Switch: r.read_as(k.key, *switch_field(s, k.key), truth); break;
        case RecordKind::Choice:
        case RecordKind::Text: r.read_as(k.key, *text_field(s, k.key), text); break;
        case RecordKind::Title:
            // The raw text lands in the field first and is normalised only when read_as returns
            // true.
            if (r.read_as(k.key, s.auto_match_title, text)) s.auto_match_title = stored_match_title(s.auto_match_title);
            break;
        case RecordKind::Level:
            r.read_as(k.key, *number_field(s, k.key), [](const bj::value& v) { return clamped(v, MIN_LEVEL, MAX_LEVEL); });
            break;
        case RecordKind::Interval:
            r.read_as(k.key, s.ltp_interval_sec,
                      [](const bj::value& v) { return clamped(v, MIN_INTERVAL_S, MAX_INTERVAL_S); });
            break;
        case RecordKind::Names: {
            // Both keys are looked up in the record directly because the type of one decides
            // whether the other is used. An empty "allowed_players" array still counts as a list,
            // so "whitelist" is then ignored.
            const bj::value* list = json::get(r.record(), "allowed_players");
            if (list && list->is_array()) {
                r.read_as(k.key, s.allowed_players, names);
            } else if (const bj::value* wl = json::get(r.record(), "whitelist"); wl && wl->is_string()) {
                const QString text_all = qtext_of(wl);
                // A blank "whitelist" leaves the present names alone. Otherwise its lines replace
                // them, trimmed and without blanks: "A\n\n B " gives A and B.
                if (!text_all.trimmed().isEmpty()) {
                    s.allowed_players.clear();
                    for (const QString& line : text_all.split(QLatin1Char('\n')))
                        if (!line.trimmed().isEmpty()) s.allowed_players << line.trimmed();
                }
            }
            break;
        }
        }
    }
}

void write_record(settings::SectionWriter& w, const PartySettings& s) {
    w.put("auto_accept_invites", s.auto_accept_invites);
    w.put("accept_who", s.accept_who);
    w.put("auto_send_invites", s.auto_send_invites);
    w.put("send_who", s.send_who);
    w.put("auto_party_type", s.auto_party_type);
    w.put("leave_if_not_master", s.leave_if_not_master);
    w.put("required_master", s.required_master.trimmed());
    w.put("allowed_players", s.allowed_players);
    w.put("rule_min_lvl", s.rule_min_lvl);
    w.put("rule_max_lvl", s.rule_max_lvl);
    w.put("auto_reinvite", s.auto_reinvite);
    w.put("auto_match_reg", s.auto_match_reg);
    // Only trimmed here: a blank title is written blank, and read_record turns it into
    // DEFAULT_MATCH_TITLE on the next load.
    w.put("auto_match_title", s.auto_match_title.trimmed());
    w.put("auto_ltp_join", s.auto_ltp_join);
    w.put("ltp_party_type", s.ltp_party_type);
    w.put("ltp_title_filter", s.ltp_title_filter.trimmed());
    w.put("ltp_level_match", s.ltp_level_match);
    w.put("ltp_interval_sec", s.ltp_interval_sec);
}

}  // namespace orvex::party
