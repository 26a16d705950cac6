/*
 * Builds one finished display row for each party member record, with texts and colours already
 * chosen, so the map only has to draw them. The helpers at the top read loosely typed JSON values
 * and yield a default or an absent value instead of throwing. Each row starts from the party
 * record; live numbers then replace it, from the character's own stats for the own row and from
 * the entity table for the others. Distance, name marks and health text are worked out last,
 * because they depend on the position and health settled before them.
 */
#include "ui/tabs/map/party_hud_feed.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <boost/json/serialize.hpp>

#include "core/i18n/units.h"
#include "core/text.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// A value in its text form (ids are compared this way); null reads empty.
QString value_text(const bj::value& v) {
    switch (v.kind()) {
    case bj::kind::string: return QString::fromUtf8(v.get_string().data(), qsizetype(v.get_string().size()));
    case bj::kind::int64: return QString::number(v.get_int64());
    case bj::kind::uint64: return QString::number(v.get_uint64());
    case bj::kind::double_: {
        const double d = v.get_double();
        // Whole doubles print as integers, so an id sent as 42.0 reads "42" and equals the same id
        // sent as an integer or a text. The bound keeps the cast to qint64 in range; larger or
        // fractional values print with 17 digits.
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15) return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case bj::kind::bool_: return v.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case bj::kind::null: return {};
    default: return QString::fromStdString(bj::serialize(v));
    }
}

// Decides whether an id counts as missing: null, 0, false, an empty text and the text "0" do. A
// list or an object does not, since even an empty one serializes to "[]" or "{}".
bool empty_or_zero(const bj::value& v) {
    if (v.is_null()) return true;
    if (v.is_number()) return v.to_number<double>() == 0.0;
    if (v.is_bool()) return !v.get_bool();
    const QString t = value_text(v);
    return t.isEmpty() || t == QStringLiteral("0");
}

std::optional<double> number_of(const bj::value& v) {
    double d = 0.0;
    if (v.is_number()) {
        d = v.to_number<double>();
    } else if (v.is_string()) {
        bool ok = false;
        // The whole trimmed text must be a number: " 12 " reads 12, while "12 m" reads as absent.
        d = value_text(v).trimmed().toDouble(&ok);
        if (!ok) return std::nullopt;
    } else {
        return std::nullopt;  // a list, an object, a flag, null
    }
    // Text such as "nan" or "inf" converts without an error, so the finite test stands after both
    // branches.
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<qint64> integer_of(const bj::value& v) {
    const auto d = number_of(v);
    // The bound lies just under the qint64 limit of about 9.22e18, which keeps the cast below
    // defined. The fraction is cut towards zero, so 12.9 gives 12. The value passes through a
    // double and is exact only up to 2^53, so use this for amounts and compare ids through
    // value_text.
    if (!d || std::abs(*d) > 9e18) return std::nullopt;
    return qint64(std::trunc(*d));
}

// The first of `keys` present in `m`.
const bj::value* first_present(const bj::object& m, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (const auto* v = m.if_contains(k)) return v;
    return nullptr;
}

// The first key present decides, even when its value is unreadable: with "hp" holding "abc" and
// "curHp" holding 50 the result is 0.
qint64 integer_at(const bj::object& m, std::initializer_list<const char*> keys) {
    const bj::value* v = first_present(m, keys);
    return v ? integer_of(*v).value_or(0) : 0;
}

bool truthy(const bj::value* v) {
    if (!v) return false;
    if (v->is_bool()) return v->get_bool();
    if (v->is_number()) return v->to_number<double>() != 0.0;
    // Text is judged by length alone, so "0" and "false" count as set.
    if (v->is_string()) return !v->get_string().empty();
    if (v->is_array()) return !v->get_array().empty();
    if (v->is_object()) return !v->get_object().empty();
    return false;
}

QString folded(const QString& s) { return s.trimmed().toLower(); }

// The member id: the first of "charId", "id", "eid" that is non-empty and
// non-zero, else "memberId" as it stands.
std::optional<QString> member_id(const bj::object& m) {
    for (const char* k : {"charId", "id", "eid"})
        if (const auto* v = m.if_contains(k); v && !empty_or_zero(*v)) return value_text(*v);
    if (const auto* v = m.if_contains("memberId")) return value_text(*v);
    return std::nullopt;
}

// An entity whose id or character id reads `mid`: the entity id is an
// integer, so it is compared as one (no text built per entity).
const Entity* entity_by_id(const EntityTable& ents, const QString& mid) {
    bool ok = false;
    const qint64 as_int = mid.toLongLong(&ok);
    // The integer comparison applies only when the text is the number's plain form. "007" parses
    // as 7 but does not print back the same, so it can match only a character id.
    const bool int_form = ok && QString::number(as_int) == mid;
    for (const auto& [id, e] : ents) {
        if (int_form && e.entity_id == as_int) return &e;
        if (e.char_id ? *e.char_id == mid : mid.isEmpty()) return &e;
    }
    return nullptr;
}

// Trimmed and case-blind, without building a text per entity.
const Entity* entity_by_name(const EntityTable& ents, const QString& name_l) {
    for (const auto& [id, e] : ents) {
        const QStringView n = QStringView(e.name).trimmed();
        // The name passed in must already be trimmed, as folded() leaves it. Comparing the lengths
        // first rejects most entities cheaply.
        if (n.size() == name_l.size() && n.compare(name_l, Qt::CaseInsensitive) == 0) return &e;
    }
    return nullptr;
}

SourceText distance_text(double d) {
    if (d < 100.0) return units::metres(d, 1);
    return units::metres(std::trunc(d));
}

// Both bounds belong to the nearer colour: 45.0 is still green, 45.1 is amber, and 120.0 is still
// amber.
QString distance_colour(double d) {
    if (d <= 45.0) return QStringLiteral("#4ADE80");
    if (d <= 120.0) return QStringLiteral("#FBBF24");
    return QStringLiteral("#F87171");
}

std::optional<QString> own_id(const std::optional<bj::value>& v) {
    // A missing own id must become absent here, because a member's "memberId" is taken as it
    // stands and may itself read "0" or empty.
    if (!v || empty_or_zero(*v)) return std::nullopt;
    return value_text(*v);
}

}  // namespace

bool is_own_member(const bj::object& m, const PartyIdentity& me) {
    const QString my_name_l = folded(me.name);
    // An unknown own name is skipped; otherwise each member with a blank name would pass as the
    // own character.
    if (!my_name_l.isEmpty()) {
        const bj::value* name_v = m.if_contains("name");
        if (name_v && folded(value_text(*name_v)) == my_name_l) return true;
    }
    const std::optional<QString> mid = member_id(m);
    if (!mid) return false;
    const std::optional<QString> my_cid = own_id(me.char_id);
    const std::optional<QString> my_eid = own_id(me.entity_id);
    return (my_cid && *my_cid == *mid) || (my_eid && *my_eid == *mid);
}

std::optional<PartyHudFeed> build_party_hud_rows(const PartyHudInputs& in) {
    if (!in.party) return std::nullopt;
    const PartyHudSource& party = *in.party;
    const bj::array& members = party._members_data();
    PartyHudFeed out;
    if (members.empty()) return out;
    if (const auto cap = party._party_max_members()) {
        const qint64 n = integer_of(*cap).value_or(0);
        // A cap that is zero, unreadable or outside the int range falls back to 8. The range is
        // tested before the narrowing cast.
        out.max_members = n != 0 && n >= INT_MIN && n <= INT_MAX ? int(n) : 8;
    }
    const std::optional<bj::value> leader = party._last_leader_id();
    // A null leader becomes absent rather than an empty text, which could equal a member id that
    // reads empty.
    const std::optional<QString> leader_txt =
        leader && !leader->is_null() ? std::optional<QString>(value_text(*leader)) : std::nullopt;
    const PartyIdentity me = party.get_my_position_and_identity();
    static const EntityTable no_entities;
    const EntityTable& ents = in.entities ? *in.entities : no_entities;
    static const bj::object no_record;

    const std::size_t n = std::min(members.size(), PARTY_HUD_MAX_ROWS);
    out.rows.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // An element that is no object still gets its row, filled from defaults, so the rows stay
        // in step with the party's order.
        const bj::object& m = members[i].is_object() ? members[i].get_object() : no_record;
        const std::optional<QString> mid = member_id(m);
        const bj::value* name_v = m.if_contains("name");
        const QString mname = name_v ? value_text(*name_v) : QStringLiteral("Bilinmeyen");
        const QString mname_l = folded(mname);
        qint64 lvl = integer_at(m, {"level"});

        const bool is_lead = (leader_txt && mid && *leader_txt == *mid) || truthy(m.if_contains("isLeader"));
        const bool is_self = is_own_member(m, me);

        qint64 hp = integer_at(m, {"hp", "curHp", "currentHp"});
        qint64 max_hp = integer_at(m, {"maxHp", "hpMax", "max_hp"});
        std::optional<double> mx, mz;
        if (is_self && in.stats) {
            // The party's record keeps the level the member list was sent
            // with; the own row shows the character's level now.
            if (in.stats->level > 0) lvl = in.stats->level;
            hp = in.stats->current_hp;
            // At least 1, as for the other rows.
            max_hp = std::max<qint64>(1, in.stats->max_hp);
            mx = me.x;
            mz = me.z;
        } else {
            // The id is tried first and the name only when it finds nothing, so a shared name
            // cannot override an id match.
            const Entity* e = mid ? entity_by_id(ents, *mid) : nullptr;
            if (!e && !mname_l.isEmpty()) e = entity_by_name(ents, mname_l);
            if (e) {
                // An entity without a known maximum keeps the party record's health. Both numbers
                // are replaced together, so the percentage never mixes two sources.
                if (e->max_hp > 0) {
                    hp = e->hp;
                    max_hp = e->max_hp;
                }
                if (std::isfinite(e->position.x) && std::isfinite(e->position.z)) {
                    mx = e->position.x;
                    mz = e->position.z;
                }
            } else {
                // The record's own position is used only when no entity was found, and only as a
                // pair: one unreadable coordinate discards both.
                const bj::value* xv = m.if_contains("x");
                const bj::value* zv = m.if_contains("z");
                if (xv && zv) {
                    const auto x = number_of(*xv);
                    const auto z = number_of(*zv);
                    if (x && z) {
                        mx = x;
                        mz = z;
                    }
                }
            }
        }

        // Keeps the division below from dividing by zero when no maximum is known.
        max_hp = std::max<qint64>(1, max_hp);
        const double pct_raw = double(hp) / double(max_hp) * 100.0;
        // The percentage is cut, not rounded: 250 of 300 gives 83, and 1 of 300 gives 0 although
        // the member lives. That is why death is read from the health itself. Clamping comes
        // before the cast to int, so health above the maximum shows 100.
        const int hp_pct = int(std::clamp<double>(std::trunc(pct_raw), 0.0, 100.0));
        const bool is_dead = hp <= 0;

        PartyHudRow row;
        if (is_self) {
            row.dist_txt = QStringLiteral("Ben");
            row.dist_col = QStringLiteral("#38BDF8");
        } else {
            std::optional<double> dist = party.calculate_member_distance(m, me);
            if (dist && !std::isfinite(*dist)) dist.reset();
            // The party source's distance wins. The fallback needs both positions and measures
            // along the ground, so offsets of 3 and 4 give 5.
            if (!dist && mx && mz && me.x && me.z) dist = std::hypot(*mx - *me.x, *mz - *me.z);
            if (dist) {
                row.dist_txt = distance_text(*dist);
                row.dist_col = distance_colour(*dist);
            } else {
                row.dist_txt = QStringLiteral("Uzak");
                row.dist_col = QStringLiteral("#8491A7");
            }
        }
        // Death outranks leadership: a dead leader shows the skull and the red name, not the
        // crown. A level of 0 or less adds no suffix.
        const QString prefix = is_dead ? QStringLiteral("💀 ") : is_lead ? QStringLiteral("👑 ") : QString();
        const QString suffix = lvl > 0 ? QStringLiteral(" [") + QString::number(lvl) + QLatin1Char(']') : QString();
        row.disp_name = prefix + mname + suffix;
        row.name_col = is_dead   ? QStringLiteral("#F87171")
                       : is_lead ? QStringLiteral("#FCD34D")
                       : is_self ? QStringLiteral("#38BDF8")
                                 : QStringLiteral("#F8FAFC");
        // Absolute numbers appear only for a maximum above 100: 250 of 300 shows both numbers and
        // 83 percent, while 80 of 100 shows the percentage alone.
        if (is_dead)
            row.hp_txt = QStringLiteral("💀 ÖLÜ");
        else if (max_hp > 100)
            row.hp_txt = SourceText(QStringLiteral("{1}/{2} ({3})"), {plain(text::grouped(hp)), plain(text::grouped(max_hp)),
                                                                    units::percent(double(hp_pct))});
        else
            row.hp_txt = SourceText(QStringLiteral("HP {1}"), {units::percent(double(hp_pct))});
        // The bare name, without the marks and the level that disp_name carries.
        row.name = mname;
        row.hp_pct = hp_pct;
        row.is_dead = is_dead;
        row.is_self = is_self;
        row.x = mx;
        row.z = mz;
        out.rows.push_back(std::move(row));
    }
    return out;
}

}  // namespace orvex
