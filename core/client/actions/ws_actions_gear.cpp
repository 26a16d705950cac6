// Weapon and shield swaps for skills, and bag look-ups by item id.

#include <QSet>

#include "core/json/json_read.h"
#include "core/client/item_definitions.h"
#include "core/client/item_records.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

// Reads the inventory record to learn what is worn and what the bag holds, and asks for the swap a
// skill needs. An item's type comes from its definition or, failing that, from its id. The two
// equip methods compare the worn piece with the wish, pick a bag item and send at most one request
// per call through equip_item or unequip_item. Nothing here changes the inventory itself, so a
// true result means that a request left, not that the piece is already worn.
const std::array<std::string_view, 14> VavUvoWsClient::WEAPON_TYPE_PREFIXES = {
    "eu_darkstaff", "eu_tstaff", "eu_staff", "eu_harp", "eu_crossbow", "eu_dagger", "eu_tsword",
    "eu_sword",     "eu_axe",    "sword",    "blade",   "spear",       "glavie",    "bow"};

// Entries are compared whole with a lower-case type, so they must be spelled as in
// WEAPON_TYPE_PREFIXES. A type absent here, such as "sword" or "eu_staff", counts as one-handed
// and leaves the shield on.
const std::array<std::string_view, 9> VavUvoWsClient::TWO_HANDED_WEAPON_TYPES = {
    "spear", "glavie", "bow", "eu_tsword", "eu_axe", "eu_dagger", "eu_crossbow", "eu_tstaff", "eu_harp"};

namespace {

// Only a view: the characters must outlive the result. The constant tables and literals used here
// do.
QLatin1String latin(std::string_view s) { return QLatin1String(s.data(), qsizetype(s.size())); }

bj::object definition_of(const QString& id) {
    const QByteArray u = id.toUtf8();
    return item_definition_or_empty(std::string_view(u.constData(), std::size_t(u.size())));
}

// Normalised text of the first non-empty field.
QString norm_field(const bj::object& rec, std::initializer_list<std::string_view> keys) {
    const bj::value* v = json::first_non_empty(rec, keys);
    return v ? qtext_of(v).toLower().trimmed() : QString();
}

// The weapon type an item id names: the first prefix it starts with (or,
// with `anywhere`, contains).
QString type_from_id(const QString& lower_id, bool anywhere) {
    // The first hit wins, so the order of the table matters with `anywhere`: "eu_crossbow" also
    // contains "bow" and "eu_tsword" contains "sword", and both must be tried before those shorter
    // names.
    for (std::string_view p : VavUvoWsClient::WEAPON_TYPE_PREFIXES)
        if (anywhere ? lower_id.contains(latin(p)) : lower_id.startsWith(latin(p))) return latin(p);
    return {};
}

bool is_two_handed_type(const QString& t) {
    for (std::string_view w : VavUvoWsClient::TWO_HANDED_WEAPON_TYPES)
        if (t == latin(w)) return true;
    return false;
}

// The worn piece under the first of `keys` (a record) or, for a list, the
// first record whose "slot" is one of them.
const bj::value* worn_piece(const bj::object& inventory, std::initializer_list<std::string_view> keys) {
    // The result points into the inventory and holds only while that is unchanged. In an equipment
    // object the order of `keys` decides, in a list the order of the records. The object form may
    // yield a value that is no record, which is why callers test is_object.
    const bj::value* equip = json::get(inventory, "equip");
    if (!equip) return nullptr;
    if (equip->is_object()) return json::first_non_empty(equip->get_object(), keys);
    if (equip->is_array()) {
        for (const auto& e : equip->get_array()) {
            if (!e.is_object()) continue;
            const QString slot = qtext_of(json::get(e, "slot")).toLower();
            for (std::string_view k : keys)
                if (slot == latin(k)) return &e;
        }
    }
    return nullptr;
}

// The match of one bag item: the definition's name, else the record's, else the id.
VavUvoWsClient::BagMatch match_of(int slot, const QString& id, const bj::object& rec, const bj::object& def) {
    QString name = qtext_of(json::first_non_empty(def, {"name"}));
    if (name.isEmpty()) name = qtext_of(json::first_non_empty(rec, {"name"}));
    if (name.isEmpty()) name = id;
    return {slot, id, name};
}

}  // namespace

// ---- Weapons ----------------------------------------------------------------------------

std::pair<QString, QString> VavUvoWsClient::get_equipped_weapon_info() const {
    // JSON object keys are texts: the number keys 0 and 6 are "0" and "6".
    const bj::value* w = worn_piece(inventory, {"weapon", "0", "6"});
    if (!w || !w->is_object()) return {};
    const QString id = items::item_id(w->get_object());
    QString type = norm_field(definition_of(id), {"weaponType", "subType", "kind"});
    // The worn id is searched anywhere for a type name, while bag items must start with one.
    if (type.isEmpty()) type = type_from_id(id.toLower(), true);
    return {id, type};
}

// A given type wins; the id is looked at only when the type is blank. With neither, the answer is
// false.
bool VavUvoWsClient::is_two_handed_weapon(const QString& item_id, const QString& weapon_type) const {
    QString type = weapon_type.toLower().trimmed();
    if (type.isEmpty() && !item_id.isEmpty()) {
        type = norm_field(definition_of(item_id), {"weaponType", "subType"});
        if (type.isEmpty()) type = type_from_id(item_id.toLower(), false);
    }
    return is_two_handed_type(type);
}

// Gives the lowest free index. A missing bag gives no slot rather than slot 0, since nothing is
// known about what it holds.
std::optional<int> VavUvoWsClient::find_empty_bag_slot() const {
    const bj::value* bag = json::get(inventory, "bag");
    std::int64_t capacity = 96;
    if (const bj::value* c = json::get(inventory, "bag_capacity"); !json::is_empty(c))
        capacity = json::try_int(c).value_or(96);
    // A capacity of zero or less is treated like a missing or unreadable one: 96 slots.
    if (capacity <= 0) capacity = 96;
    if (!bag) return std::nullopt;
    if (bag->is_array()) {
        const auto& list = bag->get_array();
        // A list longer than the capacity is still searched to its end, and indices past the list
        // count as free. With 10 occupied entries and a capacity of 96 the answer is 10.
        const std::int64_t n = std::max<std::int64_t>(std::int64_t(list.size()), capacity);
        for (std::int64_t i = 0; i < n; ++i)
            if (i >= std::int64_t(list.size()) || !items::is_worn(list[std::size_t(i)])) return int(i);
        return std::nullopt;
    }
    if (!bag->is_object()) return std::nullopt;
    // An object bag names its slots by key, in no useful order, so the taken numbers are gathered
    // first. A key that is no number takes no slot.
    QSet<std::int64_t> occupied;
    for (const auto& kv : bag->get_object()) {
        if (!items::is_worn(kv.value())) continue;
        const bj::value key(kv.key());
        if (const auto k = json::try_int(&key)) occupied.insert(*k);
    }
    // With 0, 1 and 3 taken this returns 2; the test against the int limit keeps the cast in range
    // for a huge capacity.
    for (std::int64_t i = 0; i < capacity && i <= std::numeric_limits<int>::max(); ++i)
        if (!occupied.contains(i)) return int(i);
    return std::nullopt;
}

// Returns true only if a request was sent. False covers a suitable weapon already worn, no match
// in the bag and a failed send alike, so callers cannot tell these apart.
bool VavUvoWsClient::equip_weapon_for_skill(const QString& required_wtype, const QString& target_item_id) {
    QSet<QString> wanted;
    // Several accepted types are parted by '|': " Sword | blade |" becomes {"sword", "blade"}.
    // Empty pieces are dropped, so `wanted` never holds an empty text.
    for (const QString& piece : required_wtype.toLower().trimmed().split(QLatin1Char('|'))) {
        const QString t = piece.trimmed();
        if (!t.isEmpty()) wanted.insert(t);
    }
    const QString wanted_id = target_item_id.toLower().trimmed();
    if (wanted.isEmpty() && wanted_id.isEmpty()) return false;

    const auto [worn_id, worn_type] = get_equipped_weapon_info();
    if (!wanted_id.isEmpty() && worn_id.toLower() == wanted_id) return false;
    // Any accepted type already in hand is enough. An unknown worn type does not count as a match,
    // and the search goes on.
    if (!wanted.isEmpty() && !worn_type.isEmpty() && wanted.contains(worn_type)) return false;

    // The first bag item that matches by id or by type ends the search.
    for (const auto& [slot, rec] : _iter_bag_items()) {
        const QString id = items::item_id(*rec);
        if (id.isEmpty()) continue;
        const QString lower = id.toLower();
        if (!wanted_id.isEmpty() && lower == wanted_id) return equip_item(slot, Json("weapon"));
        if (wanted.isEmpty()) continue;
        QString type = norm_field(definition_of(id), {"weaponType", "subType"});
        if (type.isEmpty()) type = type_from_id(lower, false);
        // An item whose type could not be found has an empty type, which is never in `wanted`, so
        // it is passed over.
        if (!wanted.contains(type)) continue;
        // A two-handed weapon cannot be worn with a shield: the shield goes
        // into the bag first, and a later call wears the weapon.
        if (is_two_handed_type(type) && get_equipped_shield_info().second) {
            // True here means that the shield's removal was asked for; the weapon is still in the
            // bag.
            if (const auto free = find_empty_bag_slot()) return unequip_item(Json("shield"), *free);
        }
        return equip_item(slot, Json("weapon"));
    }
    return false;
}

// ---- Shields ----------------------------------------------------------------------------

std::pair<QString, bool> VavUvoWsClient::get_equipped_shield_info() const {
    const bj::value* s = worn_piece(inventory, {"shield", "1", "7"});
    // The flag is true only for a record with an item id; an empty slot record counts as no
    // shield.
    if (!s || !s->is_object()) return {QString(), false};
    const QString id = items::item_id(s->get_object());
    return {id, !id.isEmpty()};
}

// The target is a preference, not a condition: if it is not found among the fitting shields, the
// first fitting one is returned. Callers that need the exact item must compare the id.
std::optional<VavUvoWsClient::BagMatch> VavUvoWsClient::find_usable_shield_in_bag(const QString& target_item_id) const {
    static const char* const SKIP_KINDS[] = {"ammo",    "arrow", "bolt",  "consumable", "material", "alchemy",
                                             "elixir",  "etc",   "quest", "pet",        "currency"};
    // These words are looked for anywhere in the id. They keep out items that merely mention a
    // shield, such as an id "alc_shield_01" without a definition, which the id test below would
    // accept.
    static const char* const SKIP_ID_WORDS[] = {"arrow",  "bolt", "elixir", "stone", "tablet",
                                                "scroll", "potion", "pill", "alc_",  "mat_"};
    const QString target = target_item_id.toLower().trimmed();
    const QString race = stats.race.toLower().trimmed();
    const int level = stats.level;
    std::optional<BagMatch> fallback;
    for (const auto& [slot, rec] : _iter_bag_items()) {
        const QString id = items::item_id(*rec);
        if (id.isEmpty()) continue;
        const QString lower = id.toLower();
        const bj::object def = definition_of(id);
        const QString kind = norm_field(def, {"type", "itemType", "category"});
        const QString slot_kind = norm_field(def, {"slot"});
        const QString weapon_kind = norm_field(def, {"weaponType", "subType"});
        bool skip = false;
        for (const char* k : SKIP_KINDS) skip = skip || kind == QLatin1String(k);
        for (const char* w : SKIP_ID_WORDS) skip = skip || lower.contains(QLatin1String(w));
        if (skip) continue;
        // The slot and the id are weaker signs and count only when the definition gives no kind; a
        // known other kind is not overruled by them.
        const bool shield = kind == QLatin1String("shield") || weapon_kind == QLatin1String("shield") ||
                            (kind.isEmpty() && (slot_kind == QLatin1String("shield") || lower.contains(QLatin1String("shield"))));
        if (!shield) continue;
        const QString shield_race = norm_field(def, {"race"});
        // Races are compared only when both are known, so a missing race on either side does not
        // exclude the shield.
        if (!race.isEmpty() && !shield_race.isEmpty() && race != shield_race) continue;
        std::int64_t req = 0;
        if (const bj::value* lv = json::first_non_empty(def, {"reqLevel", "level"})) {
            const auto n = json::try_int(lv);
            if (!n) continue;  // an unreadable level requirement: not known to fit
            req = *n;
        }
        // The level test waits until the character's level is above 0. At level 20 a shield
        // requiring 24 is skipped; without a requirement `req` stays 0 and fits.
        if (level > 0 && req > level) continue;
        BagMatch m = match_of(slot, id, *rec, def);
        if (!target.isEmpty() && target == lower) return m;
        if (!fallback) fallback = std::move(m);
    }
    return fallback;
}

// Without a target any worn shield will do and nothing is sent. With a target only that id counts
// as already worn.
bool VavUvoWsClient::equip_shield_for_skill(const QString& target_item_id) {
    const QString target = target_item_id.toLower().trimmed();
    const auto [worn_id, worn] = get_equipped_shield_info();
    if (worn && (target.isEmpty() || worn_id.toLower() == target)) return false;
    const auto m = find_usable_shield_in_bag(target);
    if (!m) return false;
    return equip_item(m->slot, Json("shield"));
}

// An exact id ends the search at once. Otherwise the last item visited that starts with one of the
// prefixes is returned, because each later hit replaces `best`.
std::optional<VavUvoWsClient::BagMatch> VavUvoWsClient::find_bag_slot_matching(const QString& exact_id,
                                                                               const QStringList& prefixes) const {
    const QString exact = exact_id.toLower().trimmed();
    QStringList pfx;
    for (const QString& p : prefixes)
        if (!p.isEmpty()) pfx.push_back(p.toLower().trimmed());
    std::optional<BagMatch> best;
    for (const auto& [slot, rec] : _iter_bag_items()) {
        const QString id = items::item_id(*rec);
        if (id.isEmpty()) continue;
        // A record with no quantity left is no match, not even for the exact id.
        if (items::quantity(*rec) <= 0) continue;
        const QString lower = id.toLower();
        if (!exact.isEmpty() && exact == lower) return match_of(slot, id, *rec, definition_of(id));
        for (const QString& p : pfx)
            if (lower.startsWith(p)) {
                best = match_of(slot, id, *rec, definition_of(id));
                break;
            }
    }
    return best;
}

}  // namespace orvex
