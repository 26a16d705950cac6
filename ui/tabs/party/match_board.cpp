/*
 * Turns a board message into uniform entries and works out which of them the page shows, and in
 * what order. for_each_board_entry finds the records, normalise_entry writes each field under all
 * its spellings, and entry_numbers, filter_board and find_own_match_id read the result, so
 * normalising has to come first. filter_board returns indices rather than copies; total_pages and
 * clamp_page then cut the list into pages. Nothing is remembered between calls.
 */
#include "ui/tabs/party/match_board.h"

#include <algorithm>
#include <cmath>

#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex::party {

namespace bj = boost::json;

namespace {


const bj::value* first_key(const bj::object& o, std::initializer_list<std::string_view> keys) {
    return json::first_present(o, keys);
}

QString folded_text(const bj::value* v) { return v ? qtext_of(v).trimmed().toLower() : QString(); }

// Absent and null ids become empty text, which find_own_match_id takes as unknown and never as a
// match.
QString id_text(const bj::value* v) { return v && !v->is_null() ? qtext_of(v).trimmed() : QString(); }

}  // namespace

// 7.9 gives 7, -7.9 gives -7 and the text " 12 " gives 12; the text "12.5", a boolean and an
// unsigned value above the signed 64-bit range give none.
std::optional<qint64> whole_number(const bj::value* v) {
    if (!v || v->is_null() || v->is_bool() || v->is_object() || v->is_array()) return std::nullopt;
    if (v->is_int64()) return v->get_int64();
    if (v->is_uint64())
        return v->get_uint64() > std::uint64_t(INT64_MAX) ? std::nullopt : std::optional<qint64>(qint64(v->get_uint64()));
    if (v->is_double()) {
        const double d = v->get_double();
        // The bound lies below 2^53, where a double still holds every whole number exactly, and
        // keeps the cast below within qint64.
        if (!std::isfinite(d) || std::fabs(d) > 9e15) return std::nullopt;
        return qint64(std::trunc(d));
    }
    bool ok = false;
    const qlonglong n = qtext_of(v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

BoardScan for_each_board_entry(const bj::value& board, const std::function<void(const bj::object&)>& fn) {
    BoardScan scan;
    const bj::array* list = board.if_array();
    if (const bj::object* o = board.if_object()) {
        // The order of the keys decides: the first one holding an array wins, even an empty one,
        // and later keys are not looked at.
        for (const char* k : {"rows", "entries", "parties", "list", "matches", "board", "data", "items"})
            if (const bj::value* v = o->if_contains(k); v && v->is_array()) {
                list = &v->get_array();
                break;
            }
        // A single "entry" record counts only when no list was found or the list is empty; with a
        // filled list it is ignored.
        if (!list || list->empty()) {
            if (const bj::value* e = o->if_contains("entry"); e && e->is_object()) {
                fn(e->get_object());
                return scan;
            }
        }
    }
    // Set for a bare text, number or boolean. A record without list or entry, and null, pass as an
    // empty board.
    scan.not_a_list = !list && !board.is_object() && !board.is_null();
    if (list)
        for (const bj::value& e : *list) {
            if (const bj::object* r = e.if_object()) fn(*r);
            else ++scan.skipped;
        }
    return scan;
}

// Pushes records and nothing else, so find_own_match_id and filter_board may call get_object() on
// the elements without a check.
bj::array board_entries(const bj::value& board) {
    bj::array out;
    for_each_board_entry(board, [&out](const bj::object& e) { out.push_back(e); });
    return out;
}

// {"max": 4, "minLvl": 20} comes out with max and maxMembers 4, minLvl and minLevel 20, all three
// count keys 1, both upper levels 80 and the leader "-". Where two spellings disagree, the first
// one present in the lookup list overwrites the others.
bj::object normalise_entry(const bj::object& raw) {
    // Room for every spelling at once: one rehash instead of one per growth.
    bj::object e = raw;
    e.reserve(raw.size() + 14);
    // All lookups go to `raw` and all writes to `e`, so these pointers stay valid while `e`
    // changes.
    const bj::value* id = nullptr;
    for (const char* k : {"matchId", "id"})
        if (const bj::value* v = raw.if_contains(k); v && json::truthy(v)) {
            id = v;
            break;
        }
    // partyId stands in when neither id is truthy; with none of the three the id is null.
    const bj::value match_id = id ? *id : (raw.contains("partyId") ? raw.at("partyId") : bj::value(nullptr));
    e["id"] = match_id;
    e["matchId"] = match_id;
    const bj::value* count = first_key(raw, {"memberCount", "membersCount", "count"});
    const bj::value count_v = count ? *count : bj::value(1);
    for (const char* k : {"count", "memberCount", "membersCount"}) e[k] = count_v;
    const bj::value* max = first_key(raw, {"maxMembers", "max"});
    const bj::value max_v = max ? *max : bj::value(8);
    for (const char* k : {"max", "maxMembers"}) e[k] = max_v;
    const bj::value* lo = first_key(raw, {"minLevel", "minLvl"});
    const bj::value lo_v = lo ? *lo : bj::value(1);
    for (const char* k : {"minLvl", "minLevel"}) e[k] = lo_v;
    const bj::value* hi = first_key(raw, {"maxLevel", "maxLvl"});
    const bj::value hi_v = hi ? *hi : bj::value(80);
    for (const char* k : {"maxLvl", "maxLevel"}) e[k] = hi_v;
    const bj::value* leader = first_key(raw, {"leaderName", "leader"});
    const bj::value leader_v = leader ? *leader : bj::value("-");
    for (const char* k : {"leader", "leaderName"}) e[k] = leader_v;
    return e;
}

// Reads one spelling per field, so it needs a normalised entry: a raw one holding just memberCount
// would give the default count of 1.
EntryNumbers entry_numbers(const bj::object& e) {
    EntryNumbers n;
    n.count = whole_number(json::get(e, "membersCount")).value_or(1);
    n.max = whole_number(json::get(e, "maxMembers")).value_or(8);
    n.min_lvl = whole_number(json::get(e, "minLvl")).value_or(1);
    n.max_lvl = whole_number(json::get(e, "maxLvl")).value_or(80);
    return n;
}

bool entry_numbers_read(const bj::object& e) {
    // A missing key fails here just as an unreadable value does.
    for (const char* k : {"membersCount", "maxMembers", "minLvl", "maxLvl"})
        if (!whole_number(json::get(e, k))) return false;
    return true;
}

// Board order decides, not the kind of match: an entry matched by the own name comes before a
// later one matched by party id. The names in `own` must already be folded, since they are
// compared with the folded leader name as they stand.
bj::value find_own_match_id(const bj::array& entries, const OwnParty& own) {
    const QString pid = own.party_id ? id_text(&*own.party_id) : QString();
    const QString lid = own.leader_id ? id_text(&*own.leader_id) : QString();
    for (const bj::value& v : entries) {
        const bj::object& e = v.get_object();
        const bj::value* ln = json::first_non_empty(e, {"leaderName", "leader"});
        const QString leader = folded_text(ln);
        const bj::value* lcid = json::truthy(json::get(e, "leaderCharId")) ? json::get(e, "leaderCharId")
                                                                             : json::get(e, "leaderId");
        // Each test needs a non-empty value of its own, or an unknown id or name would match
        // entries that lack the field.
        const bool match = (!pid.isEmpty() && !id_text(json::get(e, "partyId")).isEmpty() &&
                            id_text(json::get(e, "partyId")) == pid) ||
                           (!lid.isEmpty() && !id_text(lcid).isEmpty() && id_text(lcid) == lid) ||
                           (!own.leader_name.isEmpty() && own.leader_name == leader) ||
                           (!own.own_name.isEmpty() && own.own_name == leader);
        if (!match) continue;
        if (const bj::value* id = json::first_non_empty(e, {"matchId", "id"})) return *id;
        // The first match ends the search even when it carries no id.
        return nullptr;
    }
    return nullptr;
}

qint64 id_value(const bj::object& e) {
    const bj::value* id = json::get(e, "id");
    const QString t = id && !id->is_null() ? qtext_of(id) : QStringLiteral("0");
    // "123" sorts as 123; "a12" and digits too many for 64 bits sort as 0.
    if (!text::is_digits(QStringView(t))) return 0;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return ok ? n : 0;
}

std::vector<std::size_t> filter_board(const bj::array& entries, const BoardFilter& f) {
    static constexpr std::pair<qint64, qint64> BANDS[] = {{1, 20}, {21, 40}, {41, 60}, {61, 80}};
    std::vector<std::size_t> kept;
    std::vector<EntryNumbers> numbers;  // of the kept entries, read once
    kept.reserve(entries.size());
    numbers.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bj::object& e = entries[i].get_object();
        const EntryNumbers n = entry_numbers(e);
        if (!f.search.isEmpty()) {
            // The search text is compared as given, so it must arrive trimmed and lower-cased like
            // the title and the leader here.
            const QString title = qtext_of(json::get(e, "title")).trimmed().toLower();
            const QString leader = qtext_of(json::get(e, "leader")).trimmed().toLower();
            if (!title.contains(f.search) && !leader.contains(f.search)) continue;
        }
        if (f.free_only && n.count >= n.max) continue;
        const bj::value* es = json::get(e, "expShare");
        // An entry without expShare counts as sharing experience.
        const bool exp = !es || json::truthy(es);
        if (f.share_mode == 1 && !exp) continue;
        if (f.share_mode == 2 && exp) continue;
        // Ten levels of slack on both sides: an advert for 30 to 40 shows to own levels 20 to 50.
        if (f.level_band == 1 && !(n.min_lvl - 10 <= f.own_level && f.own_level <= n.max_lvl + 10)) continue;
        if (f.level_band >= 2 && f.level_band <= 5) {
            const auto [lo, hi] = BANDS[f.level_band - 2];
            // Overlap is enough: an advert for 15 to 25 shows under both 1-20 and 21-40.
            if (n.max_lvl < lo || n.min_lvl > hi) continue;
        }
        // Both vectors grow together, so numbers[k] belongs to entries[kept[k]]; a push to one
        // alone would give entries the wrong sort values.
        kept.push_back(i);
        numbers.push_back(n);
    }
    // `k` is a place in `kept`, not in `entries`. "lvl_asc" and "lvl_desc" only choose the lower
    // or the upper level; the direction comes from `ascending`. An unknown sort key makes all
    // entries equal, which leaves them in board order.
    auto key = [&](std::size_t k) -> std::pair<qint64, qint64> {
        const bj::object& e = entries[kept[k]].get_object();
        const EntryNumbers& n = numbers[k];
        if (f.sort_key == QLatin1String("id")) return {id_value(e), 0};
        if (f.sort_key == QLatin1String("empty")) return {n.max - n.count, 0};
        if (f.sort_key == QLatin1String("count")) return {n.count, 0};
        if (f.sort_key == QLatin1String("lvl_asc")) return {n.min_lvl, 0};
        if (f.sort_key == QLatin1String("lvl_desc")) return {n.max_lvl, 0};
        if (f.sort_key == QLatin1String("status")) return {n.count >= n.max ? 1 : 0, id_value(e)};
        return {0, 0};
    };
    // Status ignores the chosen direction: parties with room (0) come before full ones (1), each
    // group by ascending id.
    const bool asc = f.ascending || f.sort_key == QLatin1String("status");
    std::vector<std::pair<std::pair<qint64, qint64>, std::size_t>> keyed;
    keyed.reserve(kept.size());
    // Keys are worked out before `kept` is overwritten below, because key() still reads it; this
    // also spares the sort from parsing ids again.
    for (std::size_t k = 0; k < kept.size(); ++k) keyed.push_back({key(k), kept[k]});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [asc](const auto& a, const auto& b) { return asc ? a.first < b.first : b.first < a.first; });
    for (std::size_t k = 0; k < keyed.size(); ++k) kept[k] = keyed[k].second;
    return kept;
}

int total_pages(std::size_t n, int page_size) {
    if (page_size <= 0) return 1;
    // Rounds up: 41 entries at 20 per page give 3 pages, and an empty board still has 1.
    return std::max<int>(1, int((n + std::size_t(page_size) - 1) / std::size_t(page_size)));
}

// Expects a total of at least 1, as total_pages gives: with 3 pages, 5 becomes 3 and 0 becomes 1.
int clamp_page(int page, int total) { return page > total ? total : page < 1 ? 1 : page; }

}  // namespace orvex::party
