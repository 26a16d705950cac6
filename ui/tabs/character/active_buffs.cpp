/*
 * Turns the server's buff records into the rows of the buffs card in two stages that meet in the
 * "_expires_at" field. store_buff_list runs once per received list: it filters by owner, works out
 * each record's end from the timing fields and writes it into a copy. buff_rows then runs at each
 * refresh on that stored array, subtracts the current clock from the ends and shrinks the array to
 * what it showed. An array that has not been through store_buff_list therefore gives no rows. Both
 * stages read a record's identity through buff_group_id, so one id has one spelling throughout.
 */
#include "ui/tabs/character/active_buffs.h"

#include <cmath>
#include <unordered_set>

#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "ui/tabs/character/buff_names.h"

namespace orvex::charpage {

namespace bj = boost::json;

namespace {

// The two bounds sort a raw end by size alone: 1.7e12 is read as epoch milliseconds, 1.7e9 as
// epoch seconds, and 30000 as a span of 30 seconds. The comparisons are strict, so exactly 1e8 is
// still a span.
constexpr double EPOCH_MS_ABOVE = 1e11;
constexpr double EPOCH_S_ABOVE = 1e8;

// A whole number as its digits, a text as it is.
QString owner_text(const bj::value& v) {
    if (v.is_int64()) return QString::number(v.get_int64());
    if (v.is_uint64()) return QString::number(v.get_uint64());
    if (v.is_double()) {
        const double d = v.get_double();
        // A whole double prints like an integer, so 42.0 becomes "42" and equals the text of an
        // integer id. The 9e18 bound keeps the cast inside int64; fractions and larger values go
        // on to qtext_of.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e18) return QString::number(std::int64_t(d));
    }
    return qtext_of(&v);
}

bool is_minus_one(const bj::value& v) {
    return (v.is_int64() && v.get_int64() == -1) || (v.is_double() && v.get_double() == -1.0);
}

// Doubt keeps the record: without an owner field, or while the player's own id is unknown or 0, it
// counts as the player's. "ownerId" is asked only when no target field is usable, so a record with
// another's target is dropped even if its "ownerId" is the player.
bool is_players(const bj::object& rec, const PlayerIds& p) {
    const bj::value* owner = json::first_non_empty(rec, {"targetId", "entityId", "target"});
    if (!owner) owner = json::get(rec, "ownerId");
    if (!owner || !p.known || p.entity_id == 0) return true;
    const QString o = owner_text(*owner);
    return o == QString::number(p.entity_id) || o == p.char_id || o == QLatin1String("self") || is_minus_one(*owner);
}

// The end of one record on the clock; nullopt for none.
std::optional<double> expiry(const bj::object& rec, double arrived, bool& unreadable) {
    const auto number = [&unreadable](const bj::value* v) -> std::optional<double> {
        // No usable value under the keys reads as 0, which means no expiry and raises no fault.
        // Only a value that is there but is no number, or is a JSON true or false, sets
        // `unreadable`.
        if (!v) return 0.0;
        const auto d = json::try_float(v);
        if (!d || v->is_bool()) {
            unreadable = true;
            return std::nullopt;
        }
        return d;
    };
    // An absolute field that is present decides alone: with "expiresAt" 0 and "remainingMs" 5000
    // the result is no expiry, because the spans below are not reached.
    if (rec.contains("expiresAt") || rec.contains("endsAt")) {
        const auto val = number(json::first_non_empty(rec, {"expiresAt", "endsAt"}));
        if (!val) return std::nullopt;
        // The larger bound has to be tested first, since epoch milliseconds also exceed the
        // seconds bound and would otherwise pass undivided.
        if (*val > EPOCH_MS_ABOVE) return *val / 1000.0;
        if (*val > EPOCH_S_ABOVE) return *val;
        if (*val > 0.0) return arrived + *val / 1000.0;
        return std::nullopt;
    }
    if (rec.contains("remainingMs") || rec.contains("durationMs") || rec.contains("lengthMs")) {
        const auto val = number(json::first_non_empty(rec, {"remainingMs", "durationMs", "lengthMs"}));
        if (val && *val > 0.0) return arrived + *val / 1000.0;
    }
    return std::nullopt;
}

QString level_text(const bj::object& e, const QString& gid, const OrderedMap<QString, int>* skills) {
    std::int64_t lv = 1;
    if (const bj::value* v = json::get(e, "level")) {
        // A "level" that is present but empty or unreadable gives 1 without asking the learned
        // skills; those serve only records that have no "level" at all.
        if (!json::is_empty(v)) lv = json::try_int(v).value_or(1);
    } else if (skills) {
        const int* known = skills->find(gid);
        lv = known ? *known : 1;
    }
    if (lv == 0) lv = 1;
    return QString::number(lv);
}

}  // namespace

QString buff_group_id(const bj::object& entry) {
    const bj::value* v = json::first_non_empty(entry, {"groupId", "id", "skillId"});
    return v ? owner_text(*v) : QString();
}

bj::array store_buff_list(const bj::array& list, const PlayerIds& player, double now, double arrived,
                          const std::function<void(const QString&)>& fault) {
    (void)now;
    bj::array out;
    out.reserve(list.size());
    for (const bj::value& el : list) {
        bj::object rec;
        if (const bj::object* o = el.if_object()) {
            // Only object elements can be filtered by owner; a bare id text names none and is
            // kept.
            if (!is_players(*o, player)) continue;
            rec = *o;
        } else if (const bj::string* s = el.if_string()) {
            rec["id"] = *s;
        } else {
            continue;
        }
        bool unreadable = false;
        const std::optional<double> end = expiry(rec, arrived, unreadable);
        // `rec` is used here rather than `el`, so the id is found in the same way for an object
        // and for a bare text. The record is still stored, with a null end.
        if (unreadable && fault) fault(buff_group_id(rec));
        if (end)
            rec["_expires_at"] = *end;
        else
            rec["_expires_at"] = nullptr;
        out.emplace_back(std::move(rec));
    }
    return out;
}

std::vector<BuffRow> buff_rows(bj::array& stored, double now, const OrderedMap<QString, int>* skills,
                               const BuffReference& ref) {
    return buff_rows(stored, now, skills, [&ref](const QString& gid, const QString& raw) {
        BuffName n = resolve_buff_name_and_icon(ref, gid, raw);
        return std::make_pair(std::move(n.name), std::move(n.icon));
    });
}

std::vector<BuffRow> buff_rows(bj::array& stored, double now, const OrderedMap<QString, int>* skills,
                               const BuffNamer& resolve) {
    std::vector<BuffRow> rows;
    bj::array kept;
    std::unordered_set<std::u16string> shown;
    for (bj::value& v : stored) {
        const bj::object* e = v.if_object();
        if (!e) continue;
        const QString gid = buff_group_id(*e);
        // An id enters `shown` only once its row is made, so an expired first record does not hide
        // a later live one with the same id. A second live record is dropped from the stored array
        // as well.
        if (gid.isEmpty() || shown.contains(gid.toStdU16String())) continue;
        const bj::value* end = json::get(*e, "_expires_at");
        const auto at = json::try_float(end);
        if (!at) continue;
        // The rounded time decides, so 0.4 seconds left rounds to 0 and the buff is already gone.
        // The negated test also drops a NaN.
        const double rem = std::nearbyint(*at - now);
        if (!(rem > 0.0)) continue;
        BuffRow row;
        row.gid = gid;
        // The cap bounds a huge or infinite remainder before it is formatted.
        row.remaining = units::duration(std::min(rem, 9e15));
        row.level = level_text(*e, gid, skills);
        const bj::value* name = json::get(*e, "name");
        auto [display, icon] = resolve(gid, name ? qtext_of(name) : QString());
        row.name = std::move(display);
        row.icon = std::move(icon);
        rows.push_back(std::move(row));
        shown.insert(gid.toStdU16String());
        // The move comes last because `e` points into `v`, and the level and name above are read
        // through it.
        kept.emplace_back(std::move(v));
    }
    // Everything skipped above is lost here: a later refresh cannot bring an entry back, only a
    // newly stored list can.
    stored = std::move(kept);
    return rows;
}

}  // namespace orvex::charpage
