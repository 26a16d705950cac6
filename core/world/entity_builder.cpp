/*
 * Turns one server record into an Entity: the members are collected in one pass, the id is checked
 * first, then texts, kind, HP and position are filled in. A record that is no object, has no
 * readable id or carries the player's own id gives nothing, while an unreadable HP or position is
 * reported through the fault sink and leaves a fallback value. The position readers share one
 * bound check. A separate step labels a finished entity as an attacker from its type, rarity and
 * name.
 */
#include "core/world/entity_builder.h"

#include <algorithm>
#include <array>

#include "core/json/json_members.h"
#include "core/json/json_read.h"
#include "core/errors.h"
#include "core/json/json_writer.h"
#include "core/nav/nav_grid.h"
#include "core/world/qjson.h"
#include "core/world/wire_keys.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Exact, case-sensitive match, so callers must pass lower-case text.
template <std::size_t N>
bool one_of(const QString& s, const std::array<const char*, N>& words) {
    for (const char* w : words)
        if (s == QLatin1String(w)) return true;
    return false;
}

constexpr std::array<const char*, 4> kPlayerKinds{"player", "char", "character", "pc"};
constexpr std::array<const char*, 7> kMonsterKinds{"mob", "monster", "enemy", "npc_mob", "unique", "boss", "titan"};
constexpr std::array<const char*, 4> kPetKinds{"pet", "cos", "transport", "mount"};

QString lower_text(const bj::value* v) { return qtext_of(v).toLower(); }

// Text of a scalar value; "" for null, lists and objects.
QString scalar_text(const bj::value* v) {
    if (!v || v->is_null() || v->is_array() || v->is_object()) return {};
    return qtext_of(v);
}

void report(const FaultSink& fault, const char* key, const bj::value* v) {
    // A caller may pass an empty sink; calling a std::function without a target would throw.
    if (fault)
        fault(QStringLiteral("entity.") + QLatin1String(key),
              SourceText(QStringLiteral("Okunamayan varlık değeri ({1}): {2}"), {plain(QLatin1String(key)), plain(log_value(v))}));
}

// The members of an entity record, collected in one pass.
enum EntityField : std::size_t { fId, fName, fKind, fRarity, fModel, fHp, fMaxHp, fX, fY, fZ, fPos, fCharId, fItemId, fCode, fTeam, fJob };

// Wraps a single key as a span of one, to stand beside the keys that have several spellings. The
// span points at the key itself, not at a copy, so the key must outlive it.
std::span<const std::string_view> one(const std::string_view& key) { return {&key, 1}; }

// Built once, on first use. The initialisers stand in the order of EntityField, because the
// collected members are looked up by those enum numbers; a new member needs the same place in both
// lists.
const json::MemberIndex& entity_fields() {
    static const json::MemberIndex index{
        wire::kEntityId,  wire::kEntityName,        wire::kEntityKind,  one(wire::kEntityRarity),
        wire::kEntityModel, one(wire::kEntityHp),   one(wire::kEntityMaxHp), one(wire::kX),
        one(wire::kY),    one(wire::kZ),            one(wire::kEntityPos), one(wire::kEntityCharId),
        one(wire::kEntityItemId), one(wire::kEntityCode), wire::kEntityTeam, wire::kEntityJob};
    return index;
}

// Reads an HP value; -1 when absent, null or unreadable.
qint64 read_hp(const bj::value* v, const char* fault_key, const FaultSink& fault) {
    if (!v || v->is_null()) return -1;
    if (auto n = json::try_int(v)) return *n;
    report(fault, fault_key, v);
    return -1;
}

// A position from x and z (and y, 0 when absent or null); nullopt when x
// or z is absent (Absent) or a coordinate is unreadable (Unreadable).
std::optional<Vector3> position_of(const bj::value* x, const bj::value* y, const bj::value* z, const FaultSink& fault,
                                   PositionRead& how) {
    how = PositionRead::Absent;
    if (!x || !z) return std::nullopt;
    auto fx = try_coordinate(x);
    auto fz = try_coordinate(z);
    auto fy = (y && !y->is_null()) ? try_coordinate(y) : std::optional<double>(0.0);
    if (!fx || !fz || !fy) {
        how = PositionRead::Unreadable;
        // Names the first bad coordinate, tested in the order x, z, y. An unreadable y spoils the
        // whole position, though an absent one does not.
        report(fault, "position", !fx ? x : !fz ? z : y);
        return std::nullopt;
    }
    how = PositionRead::Read;
    return Vector3{*fx, *fy, *fz};
}

// The record's own coordinates, else those of its "pos" object.
std::optional<Vector3> position_or_pos(const bj::value* x, const bj::value* y, const bj::value* z,
                                       const bj::value* pos_value, const FaultSink& fault, PositionRead* how) {
    PositionRead flat = PositionRead::Absent;
    PositionRead nested = PositionRead::Absent;
    std::optional<Vector3> p = position_of(x, y, z, fault, flat);
    // The nested object is tried after any flat failure, so flat coordinates that were unreadable,
    // and already reported, can still be replaced by good ones from "pos".
    if (!p)
        if (auto* pos = json::as_object(pos_value))
            p = position_of(pos->if_contains(wire::kX), pos->if_contains(wire::kY), pos->if_contains(wire::kZ), fault,
                            nested);
    // Relies on the declared order Absent < Unreadable < Read: no flat pair but a bad x inside
    // "pos" gives Unreadable. Reordering PositionRead would change this result.
    if (how) *how = p ? PositionRead::Read : std::max(flat, nested);
    return p;
}

std::optional<Vector3> read_position(const json::MemberIndex::Members& m, const FaultSink& fault, PositionRead* how) {
    return position_or_pos(m.first_present(fX), m.first_present(fY), m.first_present(fZ), m.first_present(fPos), fault,
                           how);
}

}  // namespace

std::optional<double> try_coordinate(const bj::value* v) {
    const auto d = json::try_float(v);  // never a non-finite number
    if (d && nav::within_world(*d)) return d;
    return std::nullopt;
}

double to_coordinate(const bj::value& v) {
    const double d = json::to_float(v);
    if (!nav::within_world(d)) throw ConversionError("coordinate beyond the world bound: " + json::dump_compact(v));
    return d;
}

std::optional<Vector3> record_position(const bj::object& rec, std::string_view pos_key, const FaultSink& fault,
                                       PositionRead* how) {
    return position_or_pos(rec.if_contains(wire::kX), rec.if_contains(wire::kY), rec.if_contains(wire::kZ),
                           rec.if_contains(pos_key), fault, how);
}

std::optional<Vector3> flat_position(const bj::object& rec, const FaultSink& fault) {
    // position_of has to write its outcome somewhere; callers of this function get only the
    // position.
    PositionRead how = PositionRead::Absent;
    return position_of(rec.if_contains(wire::kX), rec.if_contains(wire::kY), rec.if_contains(wire::kZ), fault, how);
}

// The first match wins, so an item id overrides every kind: "monster" with an item id is a "drop".
// The comparisons expect lower-case arguments, which entity_from_record prepares.
QString normalise_entity_kind(const QString& kind, const QString& rarity, bool has_item_id) {
    if (kind.contains(u"drop") || kind.contains(u"ground_item") || has_item_id) return QStringLiteral("drop");
    if (one_of(kind, kPlayerKinds)) return QStringLiteral("player");
    if (one_of(kind, kMonsterKinds)) {
        // The rarity can raise a plain kind: "mob" with a rarity containing "titan" becomes
        // "unique", with an empty rarity it stays "monster".
        const bool unique = kind.contains(u"unique") || kind.contains(u"titan") || kind == u"boss" ||
                            rarity.contains(u"unique") || rarity.contains(u"titan");
        return unique ? QStringLiteral("unique") : QStringLiteral("monster");
    }
    if (kind == u"npc") return QStringLiteral("npc");
    if (one_of(kind, kPetKinds)) return QStringLiteral("pet");
    if (!kind.isEmpty()) return kind;
    return QStringLiteral("unknown");
}

std::optional<Entity> entity_from_record(const bj::value& rec, qint64 own_id, const FaultSink& fault, PositionRead* how) {
    const bj::object* o = rec.if_object();
    if (!o) {
        report(fault, "record", &rec);
        return std::nullopt;
    }
    const auto m = entity_fields().collect(*o);
    const bj::value* idv = m.first_not_null(fId);
    const auto id = json::try_int(idv);
    if (!id) {
        report(fault, "id", idv);
        return std::nullopt;
    }
    // An own_id of 0 switches this filter off. The player's own record is an expected case, so it
    // is dropped without a report.
    if (own_id != 0 && *id == own_id) return std::nullopt;

    Entity e;
    e.entity_id = *id;
    e.name = scalar_text(m.first_non_empty(fName));
    // Must be filled before the kind is normalised below, which reads e.rarity.
    e.rarity = lower_text(m.first_present(fRarity));
    e.model_key = lower_text(m.first_non_empty(fModel));
    const bj::value* item = m.first_present(fItemId);
    const bj::value* code = m.first_present(fCode);
    // Only the item id member forces "drop"; a record with just a code keeps the kind its words
    // give.
    e.entity_type = normalise_entity_kind(scalar_text(m.first_non_empty(fKind)).toLower(), e.rarity, item != nullptr);
    e.hp = read_hp(m.first_present(fHp), "hp", fault);
    e.max_hp = read_hp(m.first_present(fMaxHp), "maxHp", fault);
    // `how` is written only from here, so for a record turned away earlier the caller's variable
    // keeps the value it had.
    if (auto p = read_position(m, fault, how)) e.position = *p;

    if (const bj::value* c = m.first_present(fCharId)) e.char_id = scalar_text(c);
    if (item || code) {
        // Both fields share one text: the item id, or the code when the item id is empty.
        const QString text = scalar_text(json::is_empty(item) ? code : item);
        e.code_name = text;
        e.item_id = text;
    }
    // The presence test keeps a record without a team key (nullopt) apart from one whose team is
    // empty (an empty text). The job below follows the same rule.
    if (m.has_any(fTeam)) e.event_team = scalar_text(m.first_non_empty(fTeam)).toLower();
    if (m.has_any(fJob)) e.job_type = scalar_text(m.first_non_empty(fJob)).toLower();
    return e;
}

// The order of the tests decides. A player stays "Oyuncu" even with "unique" in the name, and a
// rarity naming both giant and champion gives "Dev". The rarity tests come before the monster
// kinds, so an "elite" of another non-player kind is still "Elit".
AttackerClass classify_attacker_entity(const Entity& e) {
    AttackerClass c;
    c.name = e.name.trimmed();
    // A name of spaces alone counts as empty: entity 42 is then shown as "ID:42".
    if (c.name.isEmpty()) c.name = QStringLiteral("ID:") + QString::number(e.entity_id);
    const QString type = e.entity_type.toLower();
    const QString rarity = e.rarity.toLower();
    static constexpr std::array<const char*, 3> kPlayer{"player", "char", "character"};
    static constexpr std::array<const char*, 4> kMonster{"mob", "monster", "enemy", "npc_mob"};
    if (one_of(type, kPlayer))
        c.type = QStringLiteral("Oyuncu");
    else if (rarity.contains(u"unique") || rarity.contains(u"boss") || e.name.toLower().contains(u"unique") || type == u"unique")
        c.type = QStringLiteral("Unique");  // a titan is stored as "unique" whatever its rarity word
    else if (rarity.contains(u"giant"))
        c.type = QStringLiteral("Dev");
    else if (rarity.contains(u"champion"))
        c.type = QStringLiteral("Şampiyon");
    else if (rarity.contains(u"elite"))
        c.type = QStringLiteral("Elit");
    else if (one_of(type, kMonster))
        c.type = QStringLiteral("Canavar");
    else
        c.type = QStringLiteral("Diğer");
    return c;
}

}  // namespace orvex
