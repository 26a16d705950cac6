// Consumables: classification of bag items, the best slot of a kind and
// the automatic potion, grain and pill use.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/client/dispatch/dispatch_support.h"
#include "core/client/item_definitions.h"
#include "core/client/item_records.h"
#include "core/client/actions/bag_stack.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Sorts bag records into consumable kinds, finds the best slot of a kind and decides when to
// drink, eat or take a pill. A record's id, name and definition texts are folded into one searched
// string that names its kind; the scan keeps that result in potion_classes_ and hands the
// classified stacks on in slot order. The table builders and the slot detection feed on this scan,
// and the slot choice ranks entries by tier. The automatic rules then run in a fixed order against
// the character's stats, the last-use stamps and the times in _potion_ready_at.
constexpr std::string_view ID_KEYS[] = {"itemDefId", "defId", "code", "key", "itemId", "item_id", "id", "tid"};
// Written in lower case because find_definition compares them with the lowered id. None of them
// begins another, so at most one can match an id.
constexpr std::string_view DEF_PREFIXES[] = {"item_etc_", "item_mall_", "beta_mall_", "beta_archemy_"};

// The text of a field; empty for a missing or empty value.
QString non_empty_text(const bj::object& rec, std::string_view key) {
    const bj::value* v = json::get(rec, key);
    return json::is_empty(v) ? QString() : qtext_of(v);
}

// The text of the first non-empty field; empty when none.
QString first_text(const bj::object& rec, std::initializer_list<std::string_view> keys) {
    const bj::value* v = json::first_non_empty(rec, keys);
    return v ? qtext_of(v) : QString();
}

// A restore amount: empty or unreadable counts as 0.
std::int64_t amount_of(const bj::value* v) {
    if (json::is_empty(v)) return 0;
    return json::try_int(v).value_or(0);
}

// A field of the definition when it has it, else of the record.
const bj::value* def_or_record(const bj::object& def, const bj::object& rec, std::string_view key) {
    // A key present in the definition wins even when its value is empty: a definition with an
    // empty restoreHp gives 0, and the record's own restoreHp is not asked.
    if (const bj::value* v = json::get(def, key)) return v;
    return json::get(rec, key);
}

// A plain substring test without word bounds, so a short word also matches inside a longer one.
// Case counts: the words must be written as the text has been folded, in lower case.
bool contains_any(const QString& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text.contains(QString::fromUtf8(w))) return true;
    return false;
}

// The definition behind the first of the record's ids that has one.
bj::object find_definition(const QStringList& ids) {
    for (const QString& id : ids) {
        if (id.isEmpty() || id == QLatin1String("None")) continue;
        const QByteArray u = id.toUtf8();
        // The id is tried whole first; cutting a prefix is only the second attempt.
        if (auto d = lookup_item_definition(std::string_view(u.constData(), std::size_t(u.size())))) return std::move(*d);
        const QString lower = id.toLower();
        for (std::string_view p : DEF_PREFIXES) {
            const QString prefix = QString::fromLatin1(p.data(), qsizetype(p.size()));
            if (!lower.startsWith(prefix)) continue;
            // The rest is cut from the id as given, not from the lowered copy, so its case
            // survives the lookup: "ITEM_ETC_Hp_01" is looked up again as "Hp_01".
            const QByteArray rest = id.mid(prefix.size()).toUtf8();
            if (auto d = lookup_item_definition(std::string_view(rest.constData(), std::size_t(rest.size()))))
                return std::move(*d);
            // No other prefix can match this id, so the search goes on with the next id.
            break;
        }
    }
    // An empty object stands for "no definition": def_or_record then finds no key in it and reads
    // the record instead.
    return {};
}

// A slot number of digits read whole: nullopt when it is not one or too
// large for a slot.
std::optional<int> slot_digits(std::string_view t) {
    if (!items::is_digits(t)) return std::nullopt;
    std::int64_t n = 0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    // from_chars reports numbers beyond 64 bits itself; the last test catches those that fit 64
    // bits but not an int, such as 2147483648.
    if (ec != std::errc() || ptr != t.data() + t.size() || n > std::numeric_limits<int>::max()) return std::nullopt;
    return int(n);
}

// The slot a bag entry names: its text when that is digits, read whole;
// otherwise `fallback`.
int slot_from(const bj::value* v, int fallback) {
    if (!v) return fallback;
    if (const bj::string* s = v->if_string()) return slot_digits(std::string_view(s->data(), s->size())).value_or(fallback);
    // A negative or too large number is no slot and gives the fallback: -1 and 3000000000 are both
    // turned away instead of being cut to an int.
    if (const std::int64_t* n = v->if_int64()) return *n >= 0 && *n <= std::numeric_limits<int>::max() ? int(*n) : fallback;
    // Other kinds, such as a double or an unsigned number, are judged by their text and count only
    // when it is all digits.
    const std::string t = json::text_of(v);
    return slot_digits(t).value_or(fallback);
}

// "slot" when present and not null, else "bagSlot".
const bj::value* slot_field(const bj::object& rec) {
    const bj::value* v = json::get(rec, "slot");
    // Any value but null wins here, even text that is no number; slot_from then uses its fallback
    // and bagSlot is not asked.
    if (v && !v->is_null()) return v;
    return json::get(rec, "bagSlot");
}

// Percent for a log line: the nearest whole number.
QString pct(double p) { return QString::number(std::nearbyint(p), 'f', 0); }

}  // namespace

// ---- Classification ------------------------------------------------------------------

QString VavUvoWsClient::_normalize_pot_text(const QString& s) {
    // Turkish letters are folded to plain Latin ones before lowering, since lowering alone keeps ş
    // or ı and turns İ into an i with a combining dot. "Hız İksiri" becomes "hiz iksiri", the form
    // in which the word lists of classify_potion_record are written.
    if (s.isEmpty()) return {};
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case 0x0130: case u'I': case 0x0131: out += QLatin1Char('i'); break;  // İ I ı
        case 0x015E: case 0x015F: out += QLatin1Char('s'); break;              // Ş ş
        case 0x011E: case 0x011F: out += QLatin1Char('g'); break;              // Ğ ğ
        case 0x00DC: case 0x00FC: out += QLatin1Char('u'); break;              // Ü ü
        case 0x00D6: case 0x00F6: out += QLatin1Char('o'); break;              // Ö ö
        case 0x00C7: case 0x00E7: out += QLatin1Char('c'); break;              // Ç ç
        default: out += c;
        }
    }
    return out.toLower().trimmed();
}

// A value that is no object gives an empty kind and an empty name, the same answer as a record
// without a positive count.
std::pair<QString, SourceText> VavUvoWsClient::classify_potion(const Json& it) {
    if (!it.is_object()) return {};
    return classify_potion_record(it.get_object());
}

// Gathers the record's ids, its name and the definition's texts, then runs tests whose order is
// the rule: the first match wins. "item_etc_cos_hp_potion_01" also contains "hp_potion", yet
// becomes pet_hp because the pet tests come before the hp words. An empty kind with a filled name
// means the item is known but is no consumable of these kinds. A test moved or widened here
// changes what the automatic rules use.
std::pair<QString, SourceText> VavUvoWsClient::classify_potion_record(const JsonObject& rec) {
    if (items::quantity(rec, items::POTION_QTY_KEYS) <= 0) return {};

    QStringList ids;
    QStringList key_parts;
    ids.reserve(int(std::size(ID_KEYS)));
    for (std::string_view k : ID_KEYS) {
        ids.push_back(non_empty_text(rec, k));
        // An id made of digits still serves the definition lookup through ids, but stays out of
        // the searched text, where only words help.
        if (!ids.back().isEmpty() && !items::is_digits(ids.back())) key_parts.push_back(ids.back().toLower().trimmed());
    }
    const QString key_text = key_parts.join(QLatin1Char(' '));
    const QString folded_name = _normalize_pot_text(first_text(rec, {"name", "clean_name", "title"}).trimmed());

    // The lookup takes the ids in the order of ID_KEYS, so an earlier key with a definition
    // decides over a later one.
    const bj::object def = find_definition(ids);
    const QString def_name_raw = qtext_of(json::get(def, "name"));
    const QString def_name = _normalize_pot_text(def_name_raw);
    const QString group = qtext_of(def_or_record(def, rec, "cooldownGroup")).toLower().trimmed();
    const QString item_type = qtext_of(def_or_record(def, rec, "type")).toLower().trimmed();
    // Missing amounts become 0, which the tests below read as "does not restore this".
    const std::int64_t r_hp = amount_of(def_or_record(def, rec, "restoreHp"));
    const std::int64_t r_mp = amount_of(def_or_record(def, rec, "restoreMp"));
    const std::int64_t r_hp_pct = amount_of(def_or_record(def, rec, "restoreHpPct"));
    const std::int64_t r_mp_pct = amount_of(def_or_record(def, rec, "restoreMpPct"));

    // The server's name or id as given; with neither, a name of ours.
    SourceText display;
    if (const bj::value* v = json::first_non_empty(rec, {"name", "clean_name"})) display = as_given(qtext_of(v));
    else if (!json::is_empty(json::get(def, "name"))) display = as_given(def_name_raw);
    else if (const bj::value* v2 = json::first_non_empty(rec, {"itemDefId", "code", "itemId"}))
        display = as_given(qtext_of(v2));
    else {
        const QString id = qtext_of(json::get(rec, "id"));
        // An id of "42" is shown as "Eşya #42"; an id with other characters in it is shown as it
        // stands.
        if (items::is_digits(id)) display = SourceText(QStringLiteral("Eşya #{1}"), {plain(id)});
        else if (!json::is_empty(json::get(rec, "id"))) display = as_given(id);
        else display = SourceText(QStringLiteral("İksir"));
    }

    // The parts are joined by single spaces, so a pattern that holds a space can also match across
    // a join: a key ending in "hp" followed by a name starting with "pot" reads as "hp pot".
    const QString search = (key_text + QLatin1Char(' ') + folded_name + QLatin1Char(' ') + def_name + QLatin1Char(' ') +
                            item_type)
                               .toLower();
    const auto has = [&](const char* w) { return search.contains(QLatin1String(w)); };
    const auto any = [&](std::initializer_list<const char*> words) { return contains_any(search, words); };
    const auto kind = [&](const char* k) { return std::pair<QString, SourceText>(QString::fromLatin1(k), display); };

    // The pet kinds are settled first, because their texts also hold words such as hp and potion
    // that would otherwise make them the character's own.
    const bool petish = has("pet") || has("cos_");
    if (has("hgp")) return kind("pet_feed");
    if (petish && any({"feed", "food", "yem", "besin"})) return kind("pet_feed");
    if (has("cos_cure_all") || has("pet_cure")) return kind("pet_cure");
    if (has("cos_hp_potion")) return kind("pet_hp");
    // "hp", "pot", "can" and "kit" are too short to decide alone, so they count only beside a sign
    // of a pet item. Feed and cure items have already left by now.
    if ((has("pet") || item_type.contains(QLatin1String("petconsumable"))) && any({"recovery", "kit", "hp", "pot", "can"}))
        return kind("pet_hp");
    if (group == QLatin1String("vigor")) return kind("vigor");
    // Restoring both is what makes a vigor item, so this stands before the hp and mp tests:
    // restoreHp 200 with restoreMp 200 is vigor. Flat amounts and percentages are compared only
    // with their own sort.
    if (r_hp > 0 && r_mp > 0) return kind("vigor");
    if (r_hp_pct > 0 && r_mp_pct > 0) return kind("vigor");
    if (has("vigor")) return kind("vigor");
    if (group == QLatin1String("hp")) return kind("hp");
    // With restoreHp 100 and restoreMpPct 10, no group and no "vigor" in the text, neither pair
    // above is complete; the flat MP amount is 0, so the item is hp.
    if (r_hp > 0 && r_mp == 0) return kind("hp");
    if (r_hp_pct > 0 && r_mp_pct == 0) return kind("hp");
    // Words count only after the group and the amounts for hp have failed. They still run ahead of
    // the mp group and the mp amounts, so a word added here also overrides a definition that says
    // mp.
    if (any({"hp_potion", "pot_hp", "potion_hp", "hp recovery", "hp herb", "hp grain", "hp iksiri", "can iksiri",
             "can potu", "can otu", "hp pot", "hp_"}))
        return kind("hp");
    if (group == QLatin1String("mp")) return kind("mp");
    if (r_mp > 0 && r_hp == 0) return kind("mp");
    if (r_mp_pct > 0 && r_hp_pct == 0) return kind("mp");
    if (any({"mp_potion", "pot_mp", "potion_mp", "mp recovery", "mp herb", "mp grain", "mp iksiri", "mana iksiri",
             "mana potu", "mana otu", "mp pot", "mp_"}))
        return kind("mp");
    if (group == QLatin1String("pill") || group == QLatin1String("purification")) return kind("pill");
    // The short words "pill", "universal" and "hap" already cover the longer phrases of this list.
    // Being that broad, they stand after the potion tests.
    if (any({"universal pill", "cure pill", "purification pill", "pill", "universal", "evrensel hap", "tedavi hapi",
             "arinma hapi", "hap"}))
        return kind("pill");
    if (group == QLatin1String("speed")) return kind("speed");
    // "speed" alone covers "move_speed" and "105speed"; the Turkish phrases are in folded
    // spelling, as the name is.
    if (any({"speed", "drug of", "hiz iksiri", "kosma iksiri", "move_speed", "105speed"})) return kind("speed");
    if (any({"scroll_return", "return scroll", "sehire donus", "donus parsemeni", "return"})) return kind("return");
    // No kind matched: scan_stack turns the empty text into -1 and the stack is left out of the
    // scan.
    return {QString(), display};
}

// ---- Bag scan and best slot ------------------------------------------------------------

namespace {

// Either the id or the name may carry the word. PotionClass::grain and the grain filter of
// best_potion_slot both use this test, so the slot detection and the slot choice agree on what a
// grain is.
bool is_grain(const QString& item_id, const QString& name) {
    return item_id.contains(QLatin1String("grain"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("grain"), Qt::CaseInsensitive);
}

// The better of two candidates: the higher tier, then the lower slot.
bool better_candidate(int tier_a, int slot_a, int tier_b, int slot_b) {
    // Tier 5 in slot 9 beats tier 3 in slot 1; of two stacks of tier 5, the one in slot 1 beats
    // the one in slot 9.
    return tier_a != tier_b ? tier_a > tier_b : slot_a < slot_b;
}

}  // namespace

namespace {

// A count field that is present, holds something, and is no whole number
// ("abc", a list): the quantity rule counts it 0.
bool unreadable_count(const bj::object& rec) {
    for (std::string_view k : items::POTION_QTY_KEYS) {
        const bj::value* v = rec.if_contains(k);
        if (!v) continue;
        // The first count field present decides; those after it are not looked at.
        return !json::is_empty(v) && !items::whole_number(v);
    }
    return false;
}

}  // namespace

// Scans the client's own inventory: "bag", or "items" when "bag" is missing or empty. No callback
// for unreadable counts is passed on, so such stacks are skipped silently here, and only
// potions_of_bag reports them.
template <class F>
void VavUvoWsClient::scan_bag_consumables(F&& each) const {
    const bj::value* bag = json::get(inventory, "bag");
    if (json::is_empty(bag)) bag = json::get(inventory, "items");
    if (json::is_empty(bag)) return;
    scan_bag_value(*bag, std::forward<F>(each), {});
}

// The slot of an entry in a bag that is an object. A key of digits wins over the record's own
// field: key "12" is slot 12 whatever the record says. A digit key too large for a slot gives -1
// without asking the record, and scan_stack skips -1.
int bag_key_slot(std::string_view key, const bj::object& rec) {
    return items::is_digits(key) ? slot_digits(key).value_or(-1) : slot_from(slot_field(rec), -1);
}

// In a bag that is a list, an element that names no readable slot stands at its own index: the
// third element is slot 2. The index also counts neighbours that are no objects.
int bag_element_slot(const bj::object& rec, int index) { return slot_from(slot_field(rec), index); }

// Turns one record into its quantity and class. cls stays null for a bad slot, an empty stack or
// an item of no kind, and the callers visit a stack only when it is set. The pointer is to the
// entry that potion_classes_ gave, not to a copy, so it is meant for use right away.
ScannedStack scan_stack(const VavUvoWsClient& ws, int slot, const bj::object& rec) {
    ScannedStack out;
    if (slot < 0) return out;
    out.qty = items::quantity(rec, items::POTION_QTY_KEYS);
    // The count is tested before the class is asked for, since classify_potion_record gives an
    // empty kind for a stack without a count and that answer must not be kept as the item's class.
    if (out.qty <= 0) {
        out.bad_count = unreadable_count(rec);
        return out;
    }
    // The maker captures nothing and works from the record alone. Neither slot nor quantity
    // belongs in PotionClass: both are read afresh on each scan.
    const PotionClass& c = ws.potion_classes_.get(rec, [](const bj::object& r) {
        auto [kind, name] = VavUvoWsClient::classify_potion_record(r);
        PotionClass made;
        made.kind = kind.isEmpty() ? -1 : PotionTable::index_of(kind);
        // The plain text is taken before the next line moves the name away.
        made.name = name.turkish();
        made.shown = std::move(name);
        // This order differs from ID_KEYS: itemId comes first here, and the chosen id decides the
        // tier and takes part in the grain and pill flags.
        made.item_id = first_text(r, {"itemId", "item_id", "itemDefId", "id"});
        made.grain = is_grain(made.item_id, made.name);
        const auto in_id_or_name = [&made](QLatin1String w) {
            return made.item_id.contains(w, Qt::CaseInsensitive) || made.name.contains(w, Qt::CaseInsensitive);
        };
        // Unlike grain, this flag looks at the id only, so an item whose name alone says grain has
        // grain set and id_grain not.
        made.id_grain = made.item_id.contains(QLatin1String("grain"), Qt::CaseInsensitive);
        made.universal = in_id_or_name(QLatin1String("universal"));
        made.purification = in_id_or_name(QLatin1String("purification"));
        made.tier = VavUvoWsClient::_potion_tier_rank(made.item_id);
        return made;
    });
    if (c.kind >= 0) out.cls = &c;
    return out;
}

// Collects pairs of slot and record, puts them in slot order and calls each for every stack with a
// class. The pairs point into bag_value, so the callbacks must not change the bag while the scan
// runs.
template <class F>
void VavUvoWsClient::scan_bag_value(const Json& bag_value, F&& each, const std::function<void()>& on_bad_count) const {
    const bj::value* bag = &bag_value;

    std::vector<std::pair<int, const bj::object*>> pairs;
    if (bag->is_object()) {
        pairs.reserve(bag->get_object().size());
        for (const auto& kv : bag->get_object()) {
            // Entries that are no objects, such as null for an empty slot, are passed over.
            if (!kv.value().is_object()) continue;
            const std::string_view key(kv.key().data(), kv.key().size());
            pairs.emplace_back(bag_key_slot(key, kv.value().get_object()), &kv.value().get_object());
        }
    } else if (bag->is_array()) {
        const auto& list = bag->get_array();
        pairs.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_object()) continue;
            pairs.emplace_back(bag_element_slot(list[i].get_object(), int(i)), &list[i].get_object());
        }
    }
    // A bag list is in slot order already.
    const auto by_slot = [](const auto& a, const auto& b) { return a.first < b.first; };
    // The sort is stable, so two records naming the same slot keep their order in the bag and both
    // are visited.
    if (!std::is_sorted(pairs.begin(), pairs.end(), by_slot)) std::stable_sort(pairs.begin(), pairs.end(), by_slot);

    for (const auto& [slot, rec] : pairs) {
        const ScannedStack s = scan_stack(*this, slot, *rec);
        // Called once for each stack with an unreadable count; the scan then goes on to the next
        // one.
        if (s.bad_count && on_bad_count) on_bad_count();
        if (s.cls) each(slot, s.qty, *s.cls);
    }
}

// Lets callers that hold a ConsumableVisitor use the scan without needing the template's body.
void VavUvoWsClient::visit_bag_consumables(const ConsumableVisitor& each) const { scan_bag_consumables(each); }

// Builds the table from a bag handed in, not from the inventory, and reports each unreadable count
// through report_fault. get_potions_in_bag gives the same table for the current inventory without
// those reports.
PotionTable VavUvoWsClient::potions_of_bag(const Json& bag) {
    PotionTable table;
    scan_bag_value(
        bag,
        [&table](int slot, std::int64_t qty, const PotionClass& c) {
            // kind can serve as an index because the scan passes on only classes with a kind of 0
            // or more. The quantity is 64 bits wide and is clamped to int, not cut.
            table.lists[std::size_t(c.kind)].push_back(
                PotionEntry{slot, c.item_id, c.name, dispatch::clamp_int<int>(qty)});
        },
        [this] {
            report_fault(QStringLiteral("bag.count"),
                         QStringLiteral("Çantada sayısı okunamayan bir yığın atlandı."));
        });
    return table;
}

// Scans the inventory anew on each call, so whoever asks for several kinds in a row does better to
// keep the table, as _check_auto_pot does.
PotionTable VavUvoWsClient::get_potions_in_bag() const {
    PotionTable table;
    scan_bag_consumables([&table](int slot, std::int64_t qty, const PotionClass& c) {
        table.lists[std::size_t(c.kind)].push_back(PotionEntry{slot, c.item_id, c.name, dispatch::clamp_int<int>(qty)});
    });
    return table;
}

// Reads the number at the end of an id as its tier: "hp_potion_05" gives 5, "hp_potion" gives 0,
// and an id of digits only is its own tier.
int VavUvoWsClient::_potion_tier_rank(const QString& item_id) {
    // Only the trailing digits count, which case mapping leaves alone.
    const QString& id = item_id;
    qsizetype start = id.size();
    while (start > 0 && id.at(start - 1) >= QLatin1Char('0') && id.at(start - 1) <= QLatin1Char('9')) --start;
    if (start == id.size()) return 0;
    bool ok = false;
    const qulonglong n = id.mid(start).toULongLong(&ok);
    // A run of digits too long for the type ranks highest instead of falling to 0, and the cast to
    // int below stays in range.
    if (!ok || n > qulonglong(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return int(n);
}

// Makes a fresh table for one question; best_potion_slot does the choosing.
std::optional<int> VavUvoWsClient::find_best_potion_slot(const QString& pot_type, int preferred_slot,
                                                        std::optional<bool> only_grain,
                                                        const QString& filter_substr) const {
    return best_potion_slot(get_potions_in_bag(), pot_type, preferred_slot, only_grain, filter_substr);
}

// Chooses from a ready table. only_grain set to true takes grains only, false leaves them out and
// nullopt takes both; the filter must occur in the id or the name, whatever its case. The result
// is nullopt when the kind is unknown or nothing passes.
std::optional<int> VavUvoWsClient::best_potion_slot(const PotionTable& table, const QString& pot_type,
                                                    int preferred_slot, std::optional<bool> only_grain,
                                                    const QString& filter_substr) {
    const std::vector<PotionEntry>* entries = table.find(pot_type);
    if (!entries || entries->empty()) return std::nullopt;
    const QString filter = filter_substr.toLower().trimmed();

    struct Candidate {
        int tier;
        int slot;
    };
    std::vector<Candidate> candidates;
    for (const PotionEntry& e : *entries) {
        if (e.count <= 0) continue;
        if (only_grain && *only_grain != is_grain(e.itemId, e.name)) continue;
        if (!filter.isEmpty() && !e.itemId.toLower().contains(filter) && !e.name.toLower().contains(filter)) continue;
        // A preferred slot wins whatever its tier, but only after its entry has passed the count,
        // grain and filter tests above. A negative preferred slot means there is none.
        if (preferred_slot >= 0 && e.slot == preferred_slot) return preferred_slot;
        candidates.push_back({_potion_tier_rank(e.itemId), e.slot});
    }
    if (candidates.empty()) return std::nullopt;
    // The comparison answers "better" where min_element expects "less", so the minimum is the best
    // candidate.
    const auto best = std::min_element(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return better_candidate(a.tier, a.slot, b.tier, b.slot);
    });
    return best->slot;
}

// The argument is not read; the scan takes the client's inventory. A kind without a non-grain
// stack leaves its slot field as it was.
void VavUvoWsClient::_auto_detect_pot_slots(const Json&) {
    // One scan of the bag serves both choices: the best non-grain of each kind.
    const int hp = PotionTable::index_of(u"hp");
    const int mp = PotionTable::index_of(u"mp");
    struct Best {
        int tier = 0;
        int slot = -1;
    } best_hp, best_mp;
    scan_bag_consumables([&](int slot, std::int64_t, const PotionClass& c) {
        if (c.grain || (c.kind != hp && c.kind != mp)) return;
        Best& b = c.kind == hp ? best_hp : best_mp;
        // The test for a negative slot lets the first stack in whatever its tier; without it, a
        // stack of tier 0 would have to beat the starting slot of -1 and could not.
        if (b.slot < 0 || better_candidate(c.tier, slot, b.tier, b.slot)) b = {c.tier, slot};
    });
    if (best_hp.slot >= 0) hp_pot_slot = best_hp.slot;
    if (best_mp.slot >= 0) mp_pot_slot = best_mp.slot;
}

// One pass of the rules by priority. A vigor use ends the pass, pill included; the HP and MP rules
// each run on, kept apart by their shared stamps. Each rule checks its switch, the percentage and
// the cooldown before it looks into the bag, and stamps its time only after the message has left.
void VavUvoWsClient::_check_auto_pot() {
    // Nothing is used, stamped or reported as used when it could not be sent.
    if (!requests_reach_server()) return;
    // One reading of the clock serves the whole pass, so stamps set by one rule compare exactly
    // with the tests of a later one.
    const double now = this->now();
    const double cd = effective_pot_cooldown();
    // A group without an entry counts as ready since time 0.
    const auto ready = [&](const char* group) { return _potion_ready_at.value(QString::fromLatin1(group), 0.0); };
    const double ready_hp = ready("hp");
    const double ready_mp = ready("mp");
    const double ready_vigor = ready("vigor");
    // Both must hold: the group's ready time has come and the client's own spacing is over. With
    // cd 1.0, a last use at 10.0 and now at 10.6, the rule waits even if the ready time has
    // passed.
    const auto free = [&](double ready_at, double last) { return now >= ready_at && now - last >= cd; };
    // True when the use left; a refused one stamps and reports nothing, and
    // the rules stop there (no later one could be sent either).
    const auto send_use = [&](int slot) {
        return _send_msg("inv.use", Json(bj::object{{"slot", slot}, {"bagSlot", slot}}));
    };
    // The bag does not change while the rules run: one scan serves them all,
    // made only when a rule looks.
    std::optional<PotionTable> bag;
    const auto best = [&](const QString& kind, std::optional<bool> only_grain, const QString& filter = {}) {
        if (!bag) bag = get_potions_in_bag();
        return best_potion_slot(*bag, kind, -1, only_grain, filter);
    };
    const QString vigor = QStringLiteral("vigor");
    const QString hp = QStringLiteral("hp");
    const QString mp = QStringLiteral("mp");

    // A dead character drinks nothing: the HP and MP rules wait for the revive.
    if (!stats.is_dead()) {
        // Without a known maximum a percentage says nothing, so has_hp and has_mp keep the rules
        // from acting on it.
        const bool has_hp = stats.max_hp > 0;
        const bool has_mp = stats.max_mp > 0;
        const double hp_pct = stats.hp_percent();
        const double mp_pct = stats.mp_percent();

        // 1. Vigor grain.
        const int vg_t = vigor_grain_threshold == 0 ? 40 : vigor_grain_threshold;
        // A stored threshold of 0 stands for the default of 40, so only the switch turns this rule
        // off. The comparison is strict: at exactly 40 percent nothing is used. One threshold
        // serves both HP and MP.
        if (vigor_grain_enabled && ((has_hp && hp_pct < vg_t) || (has_mp && mp_pct < vg_t)) &&
            free(ready_vigor, _last_vigor_pot_time)) {
            if (const auto slot = best(vigor, true)) {
                if (!send_use(*slot)) return;
                _last_vigor_pot_time = now;
                log(SourceText(QStringLiteral("[⚡ Vigor Grain] Slot {1} kullanıldı! HP:{2} MP:{3}"),
                               {plain(QString::number(*slot)), units::percent(pct(stats.hp_percent())),
                                units::percent(pct(stats.mp_percent()))}));
                // Ends the pass so that no HP or MP item is spent on top of the vigor grain just
                // used. With no grain in the bag this point is not reached and the vigor potion
                // gets its turn.
                return;
            }
        }
        // 2. Vigor potion.
        const int vp_t = vigor_pot_threshold == 0 ? 60 : vigor_pot_threshold;
        const int vm_t = vigor_mp_threshold == 0 ? 50 : vigor_mp_threshold;
        // HP and MP have separate switches and thresholds here, unlike the grain rule; one of them
        // being low is enough.
        const bool vigor_hp = vigor_pot_enabled && has_hp && hp_pct < vp_t;
        const bool vigor_mp = vigor_mp_enabled && has_mp && mp_pct < vm_t;
        if ((vigor_hp || vigor_mp) && free(ready_vigor, _last_vigor_pot_time)) {
            if (const auto slot = best(vigor, false)) {
                if (!send_use(*slot)) return;
                _last_vigor_pot_time = now;
                log(SourceText(QStringLiteral("[⚡ Vigor İksiri] Slot {1} kullanıldı! HP:{2} MP:{3}"),
                               {plain(QString::number(*slot)), units::percent(pct(stats.hp_percent())),
                                units::percent(pct(stats.mp_percent()))}));
                return;
            }
        }
        // 3. HP grain.
        const int hg_t = hp_grain_threshold == 0 ? 50 : hp_grain_threshold;
        if (hp_grain_enabled && has_hp && hp_pct < hg_t && free(ready_hp, _last_hp_pot_time)) {
            if (const auto slot = best(hp, true)) {
                if (!send_use(*slot)) return;
                // The HP potion rule reads the same stamp, so with a positive cooldown a grain
                // used now holds the potion back: now minus the stamp is 0, which is less than cd.
                _last_hp_pot_time = now;
                log(SourceText(QStringLiteral("[💊 HP Grain] Slot {1} kullanıldı! HP:{2}"),
                               {plain(QString::number(*slot)), units::percent(pct(stats.hp_percent()))}));
            }
        }
        // 4. HP potion.
        if (hp_pot_enabled && hp_pct < hp_pot_threshold && has_hp && free(ready_hp, _last_hp_pot_time)) {
            // Here the threshold is taken as stored: at 0 the rule does not fire, while the grain
            // rules put a default in its place.
            if (const auto slot = best(hp, false)) {
                if (!send_use(*slot)) return;
                _last_hp_pot_time = now;
                hp_pot_slot = *slot;
                log(SourceText(QStringLiteral("[💊 HP Pot] Slot {1} kullanıldı! HP: {2} (Eşik: {3})"),
                               {plain(QString::number(*slot)), units::percent(pct(stats.hp_percent())),
                                units::percent(QString::number(hp_pot_threshold))}));
            } else if (return_on_no_pot && now - _last_no_pot_warn > 15.0) {
                // The stamp limits the warning to one in 15 seconds. Grains left in the bag do not
                // prevent it, since only potions were looked for. The warning only logs; it uses
                // nothing.
                _last_no_pot_warn = now;
                log(QStringLiteral("[⚠️ UYARI] Çantada HP İksiri KALMADI! Koruma kuralları devrede..."));
            }
        }
        // 5. MP grain.
        const int mg_t = mp_grain_threshold == 0 ? 30 : mp_grain_threshold;
        if (mp_grain_enabled && has_mp && mp_pct < mg_t && free(ready_mp, _last_mp_pot_time)) {
            if (const auto slot = best(mp, true)) {
                if (!send_use(*slot)) return;
                // Shared with the MP potion rule below, as the HP stamp is by its pair.
                _last_mp_pot_time = now;
                log(SourceText(QStringLiteral("[💊 MP Grain] Slot {1} kullanıldı! MP:{2}"),
                               {plain(QString::number(*slot)), units::percent(pct(stats.mp_percent()))}));
            }
        }
        // 6. MP potion.
        if (mp_pot_enabled && mp_pct < mp_pot_threshold && has_mp && free(ready_mp, _last_mp_pot_time)) {
            if (const auto slot = best(mp, false)) {
                if (!send_use(*slot)) return;
                _last_mp_pot_time = now;
                mp_pot_slot = *slot;
                log(SourceText(QStringLiteral("[💊 MP Pot] Slot {1} kullanıldı! MP: {2} (Eşik: {3})"),
                               {plain(QString::number(*slot)), units::percent(pct(stats.mp_percent())),
                                units::percent(QString::number(mp_pot_threshold))}));
            }
        }
    }
    // 7. Abnormal-status pill.
    if (!stats.active_statuses.empty() && now - _last_char_pill_time >= 1.5) {
        // This rule stands outside the check for death and is spaced by its own 1.5 seconds, not
        // by the potion cooldown or a ready time.
        const QString pill = QStringLiteral("pill");
        std::optional<int> slot;
        QString label;
        if (purif_pill_enabled) {
            // The filter looks for the word in the id or the name, so a pill that carries neither
            // "purification" nor "universal" is not chosen by this rule.
            slot = best(pill, std::nullopt, QStringLiteral("purification"));
            label = QStringLiteral("Purification Pill");
        }
        // Reached with no slot when the purification pill is switched off or none is in the bag;
        // otherwise the purification pill keeps its precedence.
        if (!slot && cure_pill_enabled) {
            slot = best(pill, std::nullopt, QStringLiteral("universal"));
            label = QStringLiteral("Universal Pill");
        }
        if (slot) {
            if (!send_use(*slot)) return;
            _last_char_pill_time = now;
            log(SourceText(QStringLiteral("[🧪 {1}] Slot {2} kullanıldı (Anormal durum temizlendi)!"),
                           {plain(label), plain(QString::number(*slot))}));
        }
    }
}

}  // namespace orvex
