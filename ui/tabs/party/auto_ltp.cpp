/*
 * Picks the adverts automatic joining may apply to and puts them in order of preference.
 * filter_ltp_candidates runs each record through the id, own-advert, capacity, share, level, race
 * and keyword tests, then sorts the survivors and returns their indices. The keywords come
 * ready-made from ltp_keywords, and ltp_key gives the text under which an advert can be told apart
 * from others. No state is kept between calls.
 */
#include "ui/tabs/party/auto_ltp.h"

#include <algorithm>
#include <cmath>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "ui/tabs/party/match_board.h"

namespace orvex::party {

namespace bj = boost::json;

namespace {


// A whole number of the first key (the second only when the first is
// absent); `dflt` when empty; none when present and unreadable.
std::optional<qint64> number(const bj::object& e, const char* key, const char* alt, qint64 dflt) {
    // Two different outcomes: an empty value gives the default and the advert stays in, while a
    // value that does not read gives none and the caller drops the advert.
    const bj::value* v = e.if_contains(key);
    if (!v && alt) v = e.if_contains(alt);
    if (json::is_empty(v)) return dflt;
    return whole_number(v);
}

QString text_or(const bj::object& e, std::initializer_list<std::string_view> keys) {
    const bj::value* v = json::first_non_empty(e, keys);
    return v ? qtext_of(v) : QString();
}

}  // namespace

// " Exp, ,Fast " gives "exp" and "fast". A blank filter gives an empty list, which switches the
// keyword test off.
QStringList ltp_keywords(const QString& filter_text) {
    QStringList out;
    for (const QString& piece : filter_text.trimmed().toLower().split(QLatin1Char(',')))
        if (!piece.trimmed().isEmpty()) out << piece.trimmed();
    return out;
}

std::optional<QString> ltp_key(const bj::object& e) {
    // matchId is used only when truthy; the fallback id merely has to be present and not null.
    const bj::value* id = json::truthy(json::get(e, "matchId")) ? json::get(e, "matchId") : json::get(e, "id");
    if (!id || id->is_null()) return std::nullopt;
    return qtext_of(id);
}

// The indices point into `entries`, so they hold only while that array keeps its order and size.
std::vector<std::size_t> filter_ltp_candidates(const bj::array& entries, const LtpRules& rules, const LtpSelf& self) {
    std::vector<std::pair<std::size_t, std::pair<qint64, QString>>> kept;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bj::object* ep = entries[i].if_object();
        if (!ep) continue;
        const bj::object& e = *ep;
        if (!ltp_key(e)) continue;
        const QString leader = text_or(e, {"leaderName", "leader"}).trimmed().toLower();
        // Both sides are folded, so the own advert is found whatever its case; an unknown own name
        // skips the test.
        if (!self.name.isEmpty() && self.name == leader) continue;
        const bool exp = json::truthy(json::get(e, "expShare"));
        const bool item = json::truthy(json::get(e, "itemShare"));
        const std::optional<qint64> count = number(e, "count", "memberCount", 1);
        const bj::value* maxv = json::truthy(json::get(e, "max")) ? json::get(e, "max") : json::get(e, "maxMembers");
        // Without a stated maximum the capacity follows the experience share: at 4 members an
        // advert that shares experience has room (4 of 8), one that does not is full (4 of 4).
        const std::optional<qint64> max = json::is_empty(maxv) ? std::optional<qint64>(exp ? 8 : 4) : whole_number(maxv);
        const std::optional<qint64> lo = number(e, "minLvl", "minLevel", 1);
        const std::optional<qint64> hi = number(e, "maxLvl", "maxLevel", 80);
        if (!count || !max || !lo || !hi) continue;  // numbers that do not read: skipped
        if (*count >= *max) continue;
        const QString& w = rules.wanted;
        // A `wanted` text that matches none of these four lines lets every share combination
        // through.
        if (w == QLatin1String("none") && (exp || item)) continue;
        if (w == QLatin1String("exp_item") && !(exp && item)) continue;
        if (w == QLatin1String("exp_only") && !(exp && !item)) continue;
        if (w == QLatin1String("item_only") && !(item && !exp)) continue;
        if (rules.level_match) {
            // Both ends of the band count: 20 to 30 admits level 20 and level 30.
            if (self.level > 0 && !(*lo <= self.level && self.level <= *hi)) continue;
            const bj::value* rq = json::first_non_empty(e, {"race", "raceReq"});
            const QString req = rq ? qtext_of(rq).trimmed().toLower() : QStringLiteral("both");
            if (!self.race.isEmpty() && !req.isEmpty() && req != QLatin1String("both") && req != QLatin1String("all") &&
                req != QLatin1String("any")) {
                // The prefix decides, so "ch" and "china" both ask for race "ch". A requirement
                // with neither prefix turns nobody away.
                if (req.startsWith(QLatin1String("ch")) && self.race != QLatin1String("ch")) continue;
                if (req.startsWith(QLatin1String("eu")) && self.race != QLatin1String("eu")) continue;
            }
        }
        if (!rules.keywords.isEmpty()) {
            // One keyword found in the title or the leader's name is enough. The space keeps a
            // keyword without spaces from matching across the end of one and the start of the
            // other.
            const QString hay = text_or(e, {"title", "name"}).toLower() + QLatin1Char(' ') + leader;
            if (std::none_of(rules.keywords.begin(), rules.keywords.end(),
                             [&](const QString& k) { return hay.contains(k); }))
                continue;
        }
        const bj::value* cv = json::get(e, "count");
        const qint64 sort_count = json::is_empty(cv) ? 1 : whole_number(cv).value_or(1);
        const bj::value* id = json::get(e, "id");
        kept.push_back({i, {sort_count, id && !id->is_null() ? qtext_of(id) : QString()}});
    }
    // Fuller parties come first: 5 members before 3. At equal counts the ids compare as text, so
    // "10" comes before "9".
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        if (a.second.first != b.second.first) return a.second.first > b.second.first;
        return a.second.second < b.second.second;
    });
    std::vector<std::size_t> out;
    out.reserve(kept.size());
    for (const auto& k : kept) out.push_back(k.first);
    return out;
}

QString ltp_style(LtpColour c) {
    const char* colour = c == LtpColour::Green ? "#4ADE80" : c == LtpColour::Blue ? "#38BDF8"
                                                         : c == LtpColour::Amber ? "#FBBF24"
                                                                                 : "#94A3B8";
    return QStringLiteral("color: %1; font-size: 11px; font-weight: bold;").arg(QLatin1String(colour));
}

}  // namespace orvex::party
