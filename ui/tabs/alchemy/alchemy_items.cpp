/*
 * Turns the inventory JSON into slot views and judges from fields, ids and names what an item is,
 * where it is worn and which materials suit it. views_of builds the views, whose records point
 * into the inventory, so they hold only while that JSON stays unchanged. With the definition from
 * item_def, classify_item sorts an entry and the infer functions give its type, part and degree.
 * The find functions and material_matches_target then compare such results with the target. Where
 * item and definition share a field, the definition goes first, and word tests run on lower-case
 * text.
 */
#include "ui/tabs/alchemy/alchemy_items.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex::alchemy {

namespace bj = boost::json;

namespace {

// One shared empty record lets functions return a reference even when there is nothing to refer
// to, and callers can read fields from it without a null test.
const Rec& empty_rec() {
    static const Rec none;
    return none;
}

// The value of the first key whose value is not empty: `a[ka]`, else `b[kb]`.
const bj::value* pick(const Rec& a, std::string_view ka, const Rec& b, std::string_view kb) {
    // Callers in this file pass the definition as the first record, so its value outranks the
    // item's own. An empty value counts as missing and does not block the second.
    const bj::value* v = json::get(a, ka);
    if (!json::is_empty(v)) return v;
    v = json::get(b, kb);
    return json::is_empty(v) ? nullptr : v;
}

QString lower_of(const bj::value* v) { return json::is_empty(v) ? QString() : qtext_of(v).toLower(); }

// Looks for the words anywhere inside the text, whereas one_of wants the whole text to match. Both
// compare exact case, so text and words must be in lower case.
bool has(const QString& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text.contains(QLatin1String(w))) return true;
    return false;
}

bool one_of(const QString& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text == QLatin1String(w)) return true;
    return false;
}

// Ids, types and names of one entry as the word tests read them.
struct Words {
    QString raw_id, id, type, name;
    const Rec* def = nullptr;
};

// Gathers the texts the slot finders test. The definition is kept by address, so it must outlive
// the result; what item_def returns does.
Words words_of(const ItemData& data, const Rec& it, const Rec& idef) {
    Words w;
    w.raw_id = item_id_of(it);
    w.id = w.raw_id.toLower();
    w.type = lower_of(pick(idef, "type", it, "type"));
    w.name = lower_of(pick(idef, "name", it, "name"));
    // With no name the id stands in, so tests on the name still have something to read.
    if (w.name.isEmpty()) w.name = w.id;
    w.def = &idef;
    (void)data;
    return w;
}

// The first of the values that converts to a whole number above 0; 0 when none.
int first_positive(std::initializer_list<const bj::value*> values) {
    for (const bj::value* v : values) {
        // Empty values, unreadable ones and those of 0 or below are passed over, so {"", 0, 8}
        // gives 8. The cap keeps an oversized number within int.
        if (json::is_empty(v)) continue;
        const auto n = whole(v);
        if (n && *n > 0) return int(std::min<qint64>(*n, 1 << 30));
    }
    return 0;
}

// The text before the last "_" (the whole text when it has none).
QString before_last_underscore(const QString& s) {
    // Strips the degree from the end of an id: "str_08" becomes "str".
    const qsizetype at = s.lastIndexOf(QLatin1Char('_'));
    return at < 0 ? s : s.left(at);
}

// Both words must stand in the same text. "devil" in the id together with "jewel" only in the name
// is not enough.
bool is_devil_jewel_words(const QString& id, const QString& name) {
    return (id.contains(QLatin1String("devil")) && has(id, {"jewel", "elixir", "nasrun"})) ||
           (name.contains(QLatin1String("devil")) && has(name, {"jewel", "elixir"}));
}

// Decides by words in the id or name which gear an elixir is for. A type outside the four gives
// false, so the finder picks nothing for it.
bool fits_elixir_type(const QString& wanted, const QString& id, const QString& name) {
    const auto either = [&](std::initializer_list<const char*> ws) { return has(id, ws) || has(name, ws); };
    if (wanted == QLatin1String("weapon")) return id.contains(QLatin1String("weap")) || name.contains(QLatin1String("weapon"));
    if (wanted == QLatin1String("shield")) return either({"shield"});
    if (wanted == QLatin1String("armor")) return either({"armor", "protector", "set", "garment"});
    if (wanted == QLatin1String("accessory")) return either({"acc", "accessory", "ring", "earring", "neck"});
    return false;
}

// Exact comparison, including case. The slot key "avatarDevil" is found only when spelled that
// way.
bool contains_text(const std::vector<QString>& set, const QString& s) {
    for (const QString& x : set)
        if (x == s) return true;
    return false;
}

}  // namespace

// Built on first use and shared from then on. Only the way to look an item up and the address of
// the alchemy data are stored, not the records themselves.
const ItemData& ItemData::game() {
    static const ItemData d{[](std::string_view id) { return GAME_DATA().items.find(id); }, &GAME_DATA().alchemy};
    return d;
}

const Rec* Views::bag_at(int slot) const {
    auto it = bag.find(slot);
    return it == bag.end() ? nullptr : it->second;
}

// Walks the worn pieces in the order the inventory gave them and returns the first with this key,
// or null.
const Rec* Views::equip_at(const QString& key) const {
    for (const auto& [k, rec] : equip)
        if (k == key) return rec;
    return nullptr;
}

// Gives the bag as a flat list for code that works on slot records. The record pointers are passed
// on, so the list is valid only as long as the views are.
items::SlotRecords Views::bag_records() const {
    items::SlotRecords out;
    out.reserve(bag.size());
    for (const auto& [slot, rec] : bag) out.emplace_back(slot, rec);
    return out;
}

// Accepts the bag in two shapes, an object keyed by slot number or a plain array. Entries that are
// not objects are left out, and a null inventory gives empty views, so callers need no test of
// their own.
Views views_of(const bj::object* inventory) {
    Views out;
    if (!inventory) return out;
    const bj::value* bag = json::get(*inventory, "bag");
    if (const bj::object* m = bag ? bag->if_object() : nullptr) {
        for (const auto& kv : *m) {
            const bj::object* rec = kv.value().if_object();
            if (!rec) continue;
            // " 14 " is read as slot 14, while a key that is not a number is dropped together with
            // its item.
            const QString key = to_qstring(std::string_view(kv.key().data(), kv.key().size())).trimmed();
            bool ok = false;
            const int slot = key.toInt(&ok);
            if (!ok) continue;
            out.bag.emplace(slot, rec);
        }
    } else if (const bj::array* a = bag ? bag->if_array() : nullptr) {
        // The index is the slot number. A skipped entry still uses up its index, so the items
        // behind a gap keep their true slots.
        for (std::size_t i = 0; i < a->size(); ++i)
            if (const bj::object* rec = (*a)[i].if_object()) out.bag.emplace(int(i), rec);
    }
    const bj::value* equip = json::get(*inventory, "equip");
    if (const bj::object* m = equip ? equip->if_object() : nullptr)
        for (const auto& kv : *m)
            if (const bj::object* rec = kv.value().if_object())
                out.equip.emplace_back(to_qstring(std::string_view(kv.key().data(), kv.key().size())), rec);
    return out;
}

const std::vector<QString> EQUIP_TYPES = {"weapon", "shield", "armor", "accessory"};
// The keys of worn slots in their exact spelling. classify_item treats an item under one of them
// as equipment whatever its type says.
const std::vector<QString> EQUIP_SLOT_KEYS = {"weapon", "shield",    "head",    "chest", "legs",  "hands",      "feet",
                                              "shoulders", "earring", "neck", "ring1", "ring2", "avatarDevil"};

// Maps a stone's effect to the gear it fits. The lists mix gear types ("armor") with single parts
// ("head", "ring"), so a lookup has to be compared with both the target's type and its part.
const std::map<QString, std::vector<QString>>& magic_stone_fits() {
    static const std::map<QString, std::vector<QString>> t = [] {
        std::map<QString, std::vector<QString>> m;
        for (const char* k : {"str", "int", "luck", "astr", "ape", "atha", "rein"})
            m[k] = {"weapon", "shield", "armor", "accessory"};
        for (const char* k : {"dura", "duru", "soli", "rep", "nrep"}) m[k] = {"weapon", "shield", "armor"};
        for (const char* k : {"rals", "reis"}) m[k] = {"weapon", "armor", "accessory"};
        // Parts instead of a type: these fit a chest piece but not gloves, although both are
        // armor.
        for (const char* k : {"hp", "mp"}) m[k] = {"head", "chest", "legs"};
        m["er"] = {"armor"};
        for (const char* k : {"hr", "cri", "evbl"}) m[k] = {"weapon"};
        for (const char* k : {"bri", "evcr"}) m[k] = {"shield"};
        for (const char* k : {"bu", "es", "fz", "ps", "zb"}) m[k] = {"accessory"};
        for (const char* k : {"rdii", "rfei"}) m[k] = {"ring"};
        for (const char* k : {"rcsi", "rsli"}) m[k] = {"earring"};
        m["rsti"] = {"necklace"};
        return m;
    }();
    return t;
}

// The attribute stone table lists gear types only, so here the target's part plays no role.
const std::map<QString, std::vector<QString>>& attr_stone_fits() {
    static const std::map<QString, std::vector<QString>> t = [] {
        std::map<QString, std::vector<QString>> m;
        for (const char* k : {"pa", "ma", "pastr", "maint", "hr", "critical"}) m[k] = {"weapon"};
        for (const char* k : {"pd", "md", "pdstr", "mdint"}) m[k] = {"armor", "shield"};
        m["er"] = {"armor"};
        m["br"] = {"shield"};
        for (const char* k : {"par", "mar"}) m[k] = {"accessory"};
        return m;
    }();
    return t;
}

// Reads a whole number from the forms the data may use. Text must be digits with at most one sign,
// so "+5" is 5 while "5.0" is nothing; true and false are 1 and 0; fractions are cut toward zero,
// so 7.9 gives 7 and -7.9 gives -7.
std::optional<qint64> whole(const bj::value* v) {
    if (!v) return std::nullopt;
    if (v->is_string()) {
        const QString t = qtext_of(v).trimmed();
        const QStringView digits = t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')) ? QStringView(t).mid(1)
                                                                                                      : QStringView(t);
        if (!text::is_digits(digits)) return std::nullopt;
        bool ok = false;
        // Digits alone are no guarantee: a number too long for 64 bits fails the conversion and
        // gives no value instead of a wrapped one.
        const qint64 n = t.toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    if (v->is_bool()) return v->get_bool() ? 1 : 0;
    if (v->is_null()) return std::nullopt;
    if (v->is_double()) {
        const double d = v->get_double();
        // Close to this bound doubles stop holding each whole number exactly, and far beyond it
        // the cast to an integer would be undefined. Infinity and NaN are turned away for the same
        // reason.
        if (!std::isfinite(d) || std::abs(d) > 9.0e15) return std::nullopt;
        return qint64(std::trunc(d));
    }
    return json::try_int(v);
}

QString item_id_of(const Rec& it) {
    const bj::value* v = json::first_non_empty(it, {"itemId", "id"});
    return v ? qtext_of(v) : QString();
}

QString item_name_of(const Rec& it, const Rec& idef, const QString& fallback) {
    const bj::value* v = json::get(idef, "name");
    if (json::is_empty(v)) v = json::get(it, "name");
    return json::is_empty(v) ? fallback : qtext_of(v);
}

// Always returns a usable reference. An empty id, the id "0", a missing lookup function and an
// unknown item all give the shared empty record, so reading a field from it just finds nothing.
const Rec& item_def(const ItemData& data, const QString& id) {
    if (id.isEmpty() || id == QLatin1String("0") || !data.find) return empty_rec();
    const QByteArray u = id.toUtf8();
    const Rec* d = data.find(std::string_view(u.constData(), std::size_t(u.size())));
    return d ? *d : empty_rec();
}

// Sorts an item into "adv_elixir", "elixir", "equip", "stone" or "other". The first rule that
// matches wins, so the narrow ones stand before the broad ones.
QString classify_item(const Rec& it, const Rec& idef, const QString& eq_key) {
    const QString id = item_id_of(it).toLower();
    const QString type = lower_of(pick(idef, "type", it, "type"));
    QString name = lower_of(pick(idef, "name", it, "name"));
    if (name.isEmpty()) name = id;
    // Tested first because an advanced elixir also carries the word "elixir" and would otherwise
    // be taken for a plain one.
    if ((id.contains(QLatin1String("adv")) || name.contains(QLatin1String("advanced"))) &&
        (id.contains(QLatin1String("elixir")) || name.contains(QLatin1String("elixir")) || type == QLatin1String("elixir")))
        return QStringLiteral("adv_elixir");
    if (id.contains(QLatin1String("devil_jewel")) ||
        (id.contains(QLatin1String("devil")) && has(id, {"jewel", "elixir"})) ||
        (name.contains(QLatin1String("devil")) && name.contains(QLatin1String("jewel"))))
        return QStringLiteral("elixir");
    // Stands before the word tests for materials, so a weapon named "Stone Blade" remains
    // equipment. An empty slot key matches none of the known keys and changes nothing for bag
    // items.
    if (contains_text(EQUIP_TYPES, type) || type == QLatin1String("avatardevil") ||
        contains_text(EQUIP_SLOT_KEYS, eq_key) || id.contains(QLatin1String("devil_spirit")))
        return QStringLiteral("equip");
    // Powders come out as "elixir" too. Code that needs to tell them apart has to test for the
    // word "powder" itself.
    if (one_of(type, {"elixir", "powder"}) || has(id, {"elixir", "powder"})) return QStringLiteral("elixir");
    if (one_of(type, {"magicstone", "attrstone"}) || id.contains(QLatin1String("stone")) ||
        name.contains(QLatin1String("stone")))
        return QStringLiteral("stone");
    return QStringLiteral("other");
}

// Asks the devil words first, then the item's own type, then the worn slot. A bag item without a
// known type has no slot to go by and ends as "weapon".
QString infer_equip_type(const Rec& it, const Rec& idef, const QString& eq_key) {
    const QString id = item_id_of(it).toLower();
    const QString type = lower_of(pick(idef, "type", it, "type"));
    const QString slot = eq_key.toLower();
    if (type == QLatin1String("avatardevil") || slot.contains(QLatin1String("devil")) ||
        id.contains(QLatin1String("devil_spirit")))
        return QStringLiteral("devil");
    if (contains_text(EQUIP_TYPES, type)) return type;
    if (slot == QLatin1String("weapon")) return QStringLiteral("weapon");
    if (slot == QLatin1String("shield")) return QStringLiteral("shield");
    if (one_of(slot, {"neck", "earring", "ring1", "ring2"})) return QStringLiteral("accessory");
    if (one_of(slot, {"head", "chest", "legs", "hands", "feet", "shoulders"})) return QStringLiteral("armor");
    return QStringLiteral("weapon");
}

// Finds the single part a piece belongs to. The worn slot is used when given, otherwise the slot
// field of the definition or the item; words in the id or name can settle it as well. As the tests
// run in a fixed order, moving one can change the result.
QString infer_equip_subslot(const QString& iid, const Rec& it, const Rec& idef, const QString& eq_key) {
    QString slot = eq_key;
    if (slot.isEmpty()) {
        const bj::value* v = pick(idef, "slot", it, "slot");
        slot = v ? qtext_of(v) : QString();
    }
    slot = slot.trimmed().toLower();
    const QString id = iid.toLower();
    const QString name = lower_of(pick(idef, "name", it, "name"));
    const auto word = [&](std::initializer_list<const char*> ws) { return has(id, ws) || has(name, ws); };
    if (slot.contains(QLatin1String("devil")) || id.contains(QLatin1String("devil_spirit"))) return QStringLiteral("devil");
    if (one_of(slot, {"head", "helm", "cap", "hat"}) || word({"_head", "_ca_", "_ha_", "helm", "hat", "cap", "coronet"}))
        return QStringLiteral("head");
    if (one_of(slot, {"chest", "mail", "body"}) ||
        word({"_chest", "_ba_", "armor", "mail", "robe", "garment", "brigandine"}))
        return QStringLiteral("chest");
    if (one_of(slot, {"legs", "pants"}) || word({"_legs", "_la_", "pants", "leggings", "greaves", "trousers"}))
        return QStringLiteral("legs");
    if (one_of(slot, {"hands", "gloves", "gauntlet"}) || word({"_hands", "_aa_", "gloves", "gauntlet", "bracer"}))
        return QStringLiteral("hands");
    if (one_of(slot, {"feet", "boots", "shoes"}) || word({"_feet", "_fa_", "boots", "shoes"})) return QStringLiteral("feet");
    if (one_of(slot, {"shoulders", "shoulder"}) || word({"_shoulders", "_sa_", "shoulder", "pauldron"}))
        return QStringLiteral("shoulders");
    // Must come before the ring test, because "earring" contains "ring" and would be caught by it.
    if (one_of(slot, {"earring", "ear"}) || word({"earring"})) return QStringLiteral("earring");
    if (one_of(slot, {"ring1", "ring2", "ring"}) || word({"ring"})) return QStringLiteral("ring");
    if (one_of(slot, {"neck", "necklace"}) || id.contains(QLatin1String("neck")) || name.contains(QLatin1String("necklace")))
        return QStringLiteral("necklace");
    // Weapons and shields have no finer part here, so their part is the same word as their type.
    return infer_equip_type(it, idef, eq_key);
}

// Explicit fields win: the degree of definition and item, then their luckTier. Only when none is
// above 0 is the id's last section read, so "magicstone_str_08" gives 8. 0 means the degree is
// unknown.
int infer_item_degree(const QString& iid, const Rec& it, const Rec& idef) {
    const int n = first_positive({json::get(idef, "degree"), json::get(it, "degree"), json::get(idef, "luckTier"),
                                  json::get(it, "luckTier")});
    if (n > 0) return n;
    const QString id = iid.toLower();
    const qsizetype at = id.lastIndexOf(QLatin1Char('_'));
    if (at < 0) return 0;
    const QString tail = id.mid(at + 1);
    if (tail.isEmpty() || !text::is_digits(QStringView(tail))) return 0;
    bool ok = false;
    const int d = tail.toInt(&ok);
    // Only 1 to 13 is accepted from an id: "_08" is degree 8, while "_14" or "_100" is some other
    // number and gives 0.
    return ok && d >= 1 && d <= 13 ? d : 0;
}

// Collects three counters from two places, the item's counter fields and its list of blue stats,
// and keeps the larger reading of each. Missing or unreadable values count as 0.
Counters item_counters(const Rec& it, const bj::value* alchemy) {
    const bj::value* cm_v = json::get(it, "enhanceCounters");
    const Rec& cm = cm_v && cm_v->is_object() ? cm_v->get_object() : empty_rec();
    // Tries two names in the counter record, then one on the item itself. The first name that is
    // present decides, even when its value is empty, in which case the counter is 0.
    const auto counter = [&](const char* a, const char* b, const char* own) -> qint64 {
        const bj::value* v = json::get(cm, a);
        if (!v) v = json::get(cm, b);
        if (!v) v = json::get(it, own);
        if (json::is_empty(v)) return 0;
        return whole(v).value_or(0);
    };
    Counters c{counter("immortal", "ape", "immortal"), counter("astral", "astr", "astral"),
               counter("lucky", "luck", "lucky")};
    const bj::array* blues = json::as_array(json::get(it, "blues"));
    if (!blues || blues->empty()) return c;
    // Blue stats may carry only a number, so the rows of "opts" are turned into a map from number
    // to name. Rows that are too short or whose first cell is not a whole number are left out.
    std::map<qint64, QString> names;
    if (const bj::array* rows = json::as_array(json::get(alchemy, "opts")))
        for (const bj::value& row : *rows)
            if (const bj::array* r = row.if_array(); r && r->size() >= 2)
                if (const auto id = whole(&(*r)[0])) names[*id] = qtext_of(&(*r)[1]).toLower();
    for (const bj::value& b : *blues) {
        const bj::object* o = b.if_object();
        if (!o) continue;
        const bj::value* e = json::first_non_empty(*o, {"effect", "k", "key"});
        QString effect = e ? qtext_of(e).toLower() : QString();
        // The number is looked up only when the stat names no effect itself. An id without a row
        // leaves the effect empty, and the stat then touches no counter.
        if (effect.isEmpty() && o->contains("id")) {
            const auto id = whole(json::get(*o, "id"));
            if (id) {
                auto at = names.find(*id);
                if (at != names.end()) effect = at->second;
            }
        }
        const bj::value* amount_v = json::first_present(*o, {"value", "val", "v"});
        qint64 amount = 0;
        if (!json::is_empty(amount_v)) {
            const auto f = json::try_float(amount_v);
            amount = f && std::abs(*f) < 9.0e15 ? qint64(std::trunc(*f)) : 0;
        }
        // The larger value is kept and nothing is added up, because both places may report the
        // same stone: astral 2 in the counters and 3 among the blues gives 3, not 5.
        if (one_of(effect, {"atha", "ape", "immortal"})) c.immortal = std::max(c.immortal, amount);
        else if (one_of(effect, {"astr", "astral"})) c.astral = std::max(c.astral, amount);
        else if (one_of(effect, {"luck", "lucky"})) c.lucky = std::max(c.lucky, amount);
    }
    return c;
}

// Stricter than a quantity for display: a missing field means one item, but an empty or unreadable
// one means none. The finders therefore pass over a stack whose count cannot be told.
qint64 finder_qty(const Rec& it) {
    const bj::value* v = json::get(it, "qty");
    if (!v) return 1;
    if (json::is_empty(v)) return 0;
    return whole(v).value_or(0);
}

// Returns the first stack in the bag that fits, with no preference among several. Empty means
// there is no elixir for this type of gear.
std::optional<int> find_matching_elixir_slot(const Views& v, const ItemData& data, const QString& equip_type) {
    const QString wanted = equip_type.toLower();
    for (const auto& [slot, it] : v.bag) {
        if (finder_qty(*it) <= 0) continue;
        const Words w = words_of(data, *it, item_def(data, item_id_of(*it)));
        // Advanced elixirs carry the same gear words, so without this line one could be spent as a
        // plain elixir.
        if (w.id.contains(QLatin1String("adv")) || w.name.contains(QLatin1String("advanced"))) continue;
        if (wanted == QLatin1String("devil")) {
            if (is_devil_jewel_words(w.id, w.name)) return slot;
            continue;
        }
        // A jewel whose id also has an elixir and a gear word could pass the tests below, yet it
        // belongs to devil gear alone.
        if (w.id.contains(QLatin1String("devil")) && w.id.contains(QLatin1String("jewel"))) continue;
        if (!(w.type == QLatin1String("elixir") || w.id.contains(QLatin1String("elixir")) ||
              w.name.contains(QLatin1String("elixir"))))
            continue;
        if (fits_elixir_type(wanted, w.id, w.name)) return slot;
    }
    return std::nullopt;
}

// A powder of the exact degree wins at once. Otherwise the first of unknown degree is used, so for
// degree 8 a bag with 7DG and unmarked powder gives the unmarked one, and a bag with only 7DG
// gives nothing. When the target's degree is unknown the first powder of any degree will do.
std::optional<int> find_matching_powder_slot(const Views& v, const ItemData& data, int degree) {
    std::optional<int> fallback;
    for (const auto& [slot, it] : v.bag) {
        if (finder_qty(*it) <= 0) continue;
        const Rec& def = item_def(data, item_id_of(*it));
        const Words w = words_of(data, *it, def);
        if (!(w.type == QLatin1String("powder") || w.id.contains(QLatin1String("powder")) ||
              w.name.contains(QLatin1String("powder"))))
            continue;
        // For powders luckTier is asked before degree, the reverse of infer_item_degree. That
        // function then serves only for the number at the end of the id.
        int own = first_positive({json::get(def, "luckTier"), json::get(*it, "luckTier"), json::get(def, "degree"),
                                  json::get(*it, "degree")});
        if (own <= 0) own = infer_item_degree(w.raw_id, *it, def);
        if (degree > 0 && own == degree) return slot;
        if (!fallback && (degree <= 0 || own == 0)) fallback = slot;
    }
    return fallback;
}

// Finds a stone of the given kind by the same scheme as the powder search: exact degree first,
// then one of unknown degree. A kind other than the three named below narrows nothing.
std::optional<int> find_counter_stone_slot(const Views& v, const ItemData& data, const QString& kind, int degree) {
    const QString wanted = kind.toLower();
    std::optional<int> fallback;
    for (const auto& [slot, it] : v.bag) {
        if (finder_qty(*it) <= 0) continue;
        const Rec& def = item_def(data, item_id_of(*it));
        const Words w = words_of(data, *it, def);
        if (!(w.type.contains(QLatin1String("stone")) || w.id.contains(QLatin1String("stone")) ||
              w.name.contains(QLatin1String("stone"))))
            continue;
        const auto word = [&](std::initializer_list<const char*> ws) { return has(w.id, ws) || has(w.name, ws); };
        if (wanted == QLatin1String("immortal") && !word({"immortal", "_ape", "stone_ape"})) continue;
        if (wanted == QLatin1String("astral") && !word({"astral", "_astr", "stone_astr"})) continue;
        if (wanted == QLatin1String("lucky") && !word({"lucky", "_luck", "stone_luck"})) continue;
        // Only the degree fields count here. A stone without them is of unknown degree, even if
        // its id ends in a number.
        const int own = first_positive({json::get(def, "degree"), json::get(*it, "degree")});
        if (degree > 0 && own == degree) return slot;
        // A stone of another known degree never fits the target.
        if (!fallback && (degree <= 0 || own == 0)) fallback = slot;
    }
    return fallback;
}

// Decides whether a material is listed for the target. The tests go from special to general, each
// kind settling its own answer, and a missing degree or an unknown effect speaks for the material,
// so doubtful items are shown rather than hidden.
bool material_matches_target(const QString& cat, const QString& iid, const Rec& it, const Rec& idef,
                             const TargetFit& tgt) {
    const QString id = iid.toLower();
    const QString type = lower_of(pick(idef, "type", it, "type"));
    QString name = lower_of(pick(idef, "name", it, "name"));
    if (name.isEmpty()) name = id;
    const int dg = infer_item_degree(iid, it, idef);
    const auto either = [&](std::initializer_list<const char*> ws) { return has(id, ws) || has(name, ws); };

    // Devil gear takes only its own jewels, so nothing below applies to it.
    if (tgt.subslot == QLatin1String("devil") || tgt.type == QLatin1String("devil")) return is_devil_jewel_words(id, name);
    // Must come before the elixir rule: powders arrive with the category "elixir" but name no gear
    // type, so that rule would reject them. They are matched by degree alone, and an unknown
    // degree on either side passes.
    if (type == QLatin1String("powder") || id.contains(QLatin1String("powder")) || name.contains(QLatin1String("powder")))
        return tgt.degree <= 0 || dg <= 0 || dg == tgt.degree;
    if (cat == QLatin1String("elixir")) {
        if (either({"devil"})) return false;
        if (tgt.type == QLatin1String("weapon")) return either({"weapon", "weap"});
        if (tgt.type == QLatin1String("shield")) return either({"shield"});
        if (tgt.type == QLatin1String("armor")) return either({"armor", "protector", "set", "garment"});
        if (tgt.type == QLatin1String("accessory")) return either({"acc", "accessory", "ring", "earring", "neck"});
        return true;
    }
    if (cat == QLatin1String("adv_elixir")) {
        // Checked only when the definition has the field. An elixir marked for sealed gear is
        // turned away for an unsealed target, and the other way round.
        if (const bj::value* fs = json::get(idef, "forSeal"); fs && json::truthy(fs) != tgt.sealed) return false;
        if (tgt.type == QLatin1String("weapon")) return either({"weapon", "weap"});
        if (tgt.type == QLatin1String("shield")) return either({"shield"});
        if (tgt.type == QLatin1String("armor")) return either({"armor", "protector", "set"});
        if (tgt.type == QLatin1String("accessory")) return either({"acc", "accessory"});
        return true;
    }
    if (cat != QLatin1String("stone")) return false;
    // Rejects only when both degrees are known and differ.
    if (tgt.degree > 0 && dg > 0 && dg != tgt.degree) return false;
    if (type == QLatin1String("attrstone") || id.contains(QLatin1String("attrstone"))) {
        QString key = id;
        // The longer prefix goes first; removing the short one first would leave "alch_" in front.
        // "alch_attrstone_pastr_08" becomes "pastr_08", then "pastr", which the table gives to
        // weapons.
        key.remove(QLatin1String("alch_attrstone_"));
        key.remove(QLatin1String("attrstone_"));
        key = before_last_underscore(key);
        const auto& t = attr_stone_fits();
        // A key the table does not know gives no verdict here and goes on to the effect and "fits"
        // rules below.
        if (auto at = t.find(key); at != t.end()) return contains_text(at->second, tgt.type);
    }
    QString effect = lower_of(json::get(idef, "effect")).trimmed();
    if (effect.isEmpty()) {
        // Without an effect field the id names it: "magicstone_str_08" loses its prefix and its
        // number and leaves "str". The prefix must stand at the very start, so the order of the
        // three does not matter.
        for (const char* p : {"magicstone_", "stone_", "alch_magicstone_"})
            if (id.startsWith(QLatin1String(p))) {
                effect = before_last_underscore(id.mid(qsizetype(std::strlen(p))));
                break;
            }
    }
    const auto& mt = magic_stone_fits();
    // Once the effect is in the table, the table has the last word and the definition's "fits"
    // list is not asked.
    if (auto at = mt.find(effect); !effect.isEmpty() && at != mt.end()) {
        const std::vector<QString>& s = at->second;
        // The part is compared before the type: an "hp" stone fits a target whose part is "chest",
        // while for "hands" neither the part nor the type "armor" is in its list.
        if (!tgt.subslot.isEmpty() && contains_text(s, tgt.subslot)) return true;
        if (contains_text(s, tgt.type)) return true;
        // With the part unknown, a stone for one kind of jewellery is accepted for the accessory
        // type as a whole; the rule after it does the same for armor.
        if (tgt.subslot.isEmpty() && tgt.type == QLatin1String("accessory") &&
            (contains_text(s, "ring") || contains_text(s, "earring") || contains_text(s, "necklace")))
            return true;
        if (tgt.subslot.isEmpty() && tgt.type == QLatin1String("armor") &&
            (contains_text(s, "head") || contains_text(s, "chest") || contains_text(s, "legs")))
            return true;
        return false;
    }
    // For effects outside the table the definition may list its own gear types or parts. A filled
    // list is binding, while an empty or missing one leaves the material shown.
    if (const bj::array* fits = json::as_array(json::get(idef, "fits")); fits && !fits->empty()) {
        for (const bj::value& f : *fits) {
            const QString m = qtext_of(&f).toLower();
            if (m == tgt.type || (!tgt.subslot.isEmpty() && m == tgt.subslot)) return true;
        }
        return false;
    }
    return true;
}

// Any text that is not blank counts as a seal, whatever the word. A number or a true value does
// not, because only strings are accepted.
bool seal_word_present(const Rec& it, const Rec& idef) {
    const bj::value* v = pick(idef, "seal", it, "seal");
    return v && v->is_string() && !qtext_of(v).trimmed().isEmpty();
}

}  // namespace orvex::alchemy
