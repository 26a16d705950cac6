/*
 * Turns loosely shaped item records into gear entries and sorts out which weapons and shields are
 * worn and which lie in the bag. detect_gear first gives each place one record, the page's before
 * the client's, and then sends these through parse_gear_item_entry, which drops whatever is no
 * usable weapon or shield. For type, race, seal and degree the item definition outranks the
 * record. The weapon table supplies labels and the one-hand flag and helps to guess a type from
 * the id; gear_label builds the texts last.
 */
#include "ui/tabs/skills/gear_detection.h"

#include "core/game_data/item_name_text.h"

#include <algorithm>
#include <climits>

#include "core/client/item_definitions.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"

namespace orvex::skills {

namespace bj = boost::json;

// The order matters, since the first code found inside an item id wins: an id with eu_tsword also
// contains sword, and one with eu_crossbow contains bow, so the eu_ rows must stay above the plain
// ones.
const WeaponTypeRow WEAPON_TYPES[15] = {
    {"eu_darkstaff", "Warlock Rod", true},
    {"eu_crossbow", "Arbalet (Rogue)", false},
    {"eu_tsword", "2H Kılıç (Warrior)", false},
    {"eu_tstaff", "Wizard Staff", false},
    {"eu_sword", "1H Kılıç (Warrior)", true},
    {"eu_staff", "Cleric Rod", true},
    {"eu_dagger", "Hançer (Rogue)", false},
    {"eu_harp", "Bard Harp", false},
    {"eu_axe", "Çift Balta (Warrior)", false},
    {"glavie", "Glavie", false},
    {"spear", "Mızrak (Spear)", false},
    {"blade", "Blade", true},
    {"sword", "Kılıç (Sword)", true},
    {"bow", "Yay (Bow)", false},
    {"shield", "Kalkan (Shield)", false},
};

namespace {

const WeaponTypeRow* weapon_row(const QString& code) {
    for (const WeaponTypeRow& r : WEAPON_TYPES)
        if (code == QLatin1String(r.code)) return &r;
    return nullptr;
}

QString text(const bj::value* v) { return QString::fromStdString(json::text_of(v)); }

// The first non-empty of the definition's and the record's `key`, lower-cased.
QString def_or_record(const bj::object& def, const bj::object& rec, std::string_view key) {
    // The record steps in only when the definition's value is empty. Lower-casing lets callers
    // compare with plain lower-case words.
    const bj::value* v = json::get(def, key);
    if (json::is_empty(v)) v = json::get(rec, key);
    return json::is_empty(v) ? QString() : text(v).toLower();
}

// A whole number, or `dflt` for a value that does not convert.
std::int64_t whole_or(const bj::value* v, std::int64_t dflt) {
    if (json::is_empty(v)) return dflt;
    return json::try_int(v).value_or(dflt);
}

bool digits_only(const QString& s) {
    if (s.isEmpty()) return false;
    // A sign, a blank or digits of other scripts are refused here; toLongLong alone would accept
    // "-1" or " 7".
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// A bag position is a slot number: one beyond int's range does not
// convert (it would wrap into another place).
std::optional<qint64> in_range(std::optional<std::int64_t> n) {
    // Only the upper bound is tested: a negative number passes, and the caller has to reject it.
    if (!n || *n > INT_MAX) return std::nullopt;
    return *n;
}

// A position from a digit text; none otherwise (or out of range).
std::optional<qint64> position_of(const QString& s) {
    if (!digits_only(s)) return std::nullopt;
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    // ok turns false for a number too large for 64 bits; in_range then cuts off what exceeds int.
    return ok ? in_range(n) : std::nullopt;
}

}  // namespace

GearData GearData::game() {
    GearData d;
    // The definitions as the client's actions see them (the game data
    // store unless another source was put in its place).
    d.item = [](std::string_view id) { return lookup_item_definition(id); };
    d.display_name = [](std::string_view id) {
        const QString own = QString::fromStdString(json::text_of(json::get(item_definition_or_empty(id), "name")));
        return own.isEmpty() ? QString::fromStdString(GAME_DATA().get_item_display_name(id)) : own;
    };
    return d;
}

QString weapon_type_label(const QString& code) {
    const WeaponTypeRow* r = weapon_row(code);
    return r ? QString::fromUtf8(r->label) : QStringLiteral("Silah");
}

std::optional<GearEntry> parse_gear_item_entry(const bj::value& it, const QString& source, int slot_idx,
                                               const QString& char_race, const GearData& data) {
    const bj::object* rec_p = it.if_object();
    if (!rec_p) return std::nullopt;
    const bj::object& rec = *rec_p;
    const bj::value* count_v = json::first_present(rec, {"count", "amount", "qty", "q"});
    if (whole_or(count_v, 1) <= 0) return std::nullopt;
    const QString item_id = text(json::first_non_empty(rec, {"itemId", "item_id", "id", "code", "key"})).trimmed();
    if (item_id.isEmpty()) return std::nullopt;
    const std::string id_s = item_id.toStdString();
    // An id with no definition gives an empty object, and the record's own fields then decide
    // alone.
    const bj::object def = data.item ? data.item(id_s).value_or(bj::object{}) : bj::object{};
    const QString id_lower = item_id.toLower();

    const QString itype = def_or_record(def, rec, "type");
    // Read from the definition only, because in a record "slot" is a place number, as detect_gear
    // uses it.
    const QString slot_field = json::is_empty(json::get(def, "slot")) ? QString() : text(json::get(def, "slot")).toLower();
    QString w_type = def_or_record(def, rec, "weaponType");
    if (!itype.isEmpty() && itype != QLatin1String("weapon") && itype != QLatin1String("shield")) return std::nullopt;
    if (w_type.startsWith(QLatin1String("profession_")) || id_lower.startsWith(QLatin1String("profession_")))
        return std::nullopt;
    const bool is_shield = itype == QLatin1String("shield") || slot_field == QLatin1String("shield");
    // A weapon type alone is enough to make a weapon, but not for something already known as a
    // shield.
    const bool is_weapon = itype == QLatin1String("weapon") || slot_field == QLatin1String("weapon") ||
                           (!w_type.isEmpty() && !is_shield);
    if (!is_weapon && !is_shield) return std::nullopt;

    QString item_race = def_or_record(def, rec, "race");
    // A race is worked out only when neither source names one. If it stays empty, both race tests
    // below let the item through.
    if (item_race.isEmpty()) {
        if (w_type.startsWith(QLatin1String("eu_")) || id_lower.startsWith(QLatin1String("eu_")))
            item_race = QStringLiteral("european");
        else if (QStringList{"sword", "blade", "spear", "glavie", "bow"}.contains(w_type))
            item_race = QStringLiteral("chinese");
    }
    // Every value other than exactly "Chinese" is treated as European. The tests look for
    // fragments, so "eu" and "european", or "ch", "cn" and "chinese", are all recognised.
    const bool chinese = char_race == QLatin1String("Chinese");
    if (chinese && item_race.contains(QLatin1String("eu"))) return std::nullopt;
    if (!chinese && (item_race.contains(QLatin1String("ch")) || item_race.contains(QLatin1String("cn")))) return std::nullopt;

    // Stands before the id search so that a shield is not given a type by letters in its id.
    if (is_shield && w_type.isEmpty()) w_type = QStringLiteral("shield");
    if (w_type.isEmpty()) {
        // For example, an id eu_tsword_09 without a weapon type stops at the third row and does
        // not reach sword, which would mark it one-handed. With no match the type falls back to
        // sword.
        for (const WeaponTypeRow& r : WEAPON_TYPES)
            if (id_lower.contains(QLatin1String(r.code))) {
                w_type = QString::fromLatin1(r.code);
                break;
            }
        if (w_type.isEmpty()) w_type = QStringLiteral("sword");
    }

    GearEntry g;
    g.item_id = item_id;
    g.name = data.display_name ? data.display_name(id_s) : item_id;
    g.w_type = w_type;
    g.code = w_type;
    g.w_type_tr = weapon_type_label(w_type);
    g.is_shield = is_shield;
    const WeaponTypeRow* row = weapon_row(w_type);
    g.is_one_handed = row && row->one_handed;
    g.source = source;
    g.slot = slot_idx;
    // Clamped while still 64 bits wide, as a plain cast would wrap an oversized number into an
    // unrelated one.
    g.plus = static_cast<int>(std::clamp<std::int64_t>(
        whole_or(json::first_present(rec, {"plus", "optLevel", "enhancement"}), 0), INT_MIN, INT_MAX));
    g.seal = def_or_record(def, rec, "seal");
    // Unlike in def_or_record, the definition's key decides by being there: if it holds no usable
    // number the degree is 0, and the record is not asked.
    const bj::value* degree_v = def.contains("degree") ? json::get(def, "degree") : json::get(rec, "degree");
    g.degree = static_cast<int>(std::clamp<std::int64_t>(whole_or(degree_v, 0), INT_MIN, INT_MAX));

    g.full_label = gear_label(g, true);
    g.short_label = gear_label(g, false);
    return g;
}

SourceText gear_label(const GearEntry& g, bool full, NameEscape escape) {
    const QString plus_text = g.plus > 0 ? QStringLiteral(" +%1").arg(g.plus) : QString();
    const QString lname = g.name.toLower();
    QString seal_badge;
    // Sosun must be tested before sos, because it contains those letters. The name counts as much
    // as the seal: a bronze item with sosun in its name still gets the SOSUN badge.
    if (g.seal == QLatin1String("gold") || lname.contains(QLatin1String("sosun"))) seal_badge = QStringLiteral(" [★SOSUN]");
    else if (g.seal == QLatin1String("silver") || lname.contains(QLatin1String("som"))) seal_badge = QStringLiteral(" [✦SOM]");
    else if (g.seal == QLatin1String("bronze") || lname.contains(QLatin1String("sos"))) seal_badge = QStringLiteral(" [☆SOS]");
    QString name = g.name;
    if (escape == NameEscape::Menu) name.replace(u'&', QStringLiteral("&&"));
    // Places count from 0 and are shown from 1, so slot 0 reads "Çanta #1". Widening to qint64
    // first keeps the addition from overflowing at the largest int.
    const SourceText place = g.source == QLatin1String("equip")
                                 ? SourceText(QStringLiteral("Üstümüzde"))
                                 : SourceText(QStringLiteral("Çanta #{1}"), {plain(QString::number(qint64(g.slot) + 1))});
    // Templates of places only: the words are their own rows.
    const PlainArg figures = plain(plus_text + seal_badge);
    if (!full) return SourceText(QStringLiteral("{1}{2} [{3}]"), {item_name_text(name), figures, place});
    // The blank belongs to the degree text, so an item without a degree leaves no gap before its
    // type.
    const QString degree_text = g.degree > 0 ? QStringLiteral("%1DG ").arg(g.degree) : QString();
    return SourceText(QStringLiteral("{1}{2} ({3}{4}) [{5}]"),
                      {item_name_text(name), figures, plain(degree_text), SourceText(g.w_type_tr), place});
}

std::pair<std::vector<GearEntry>, std::vector<GearEntry>> detect_gear(const PageGear& page,
                                                                      const bj::object* inv, const QString& race,
                                                                      const GearData& data) {
    // emplace keeps the first record for a key, so the order of filling is the priority: page,
    // then client. A bag place the page fills with some other item also blocks the client's record
    // there. The maps sort the places for the result and hold pointers into page and inv, which
    // must stay alive and unchanged until the end.
    std::map<qint64, const bj::object*> equip, bag;
    if (page.equip)
        for (const auto& [k, v] : *page.equip) equip.emplace(k, &v);
    if (page.bag)
        for (const auto& [k, v] : *page.bag) bag.emplace(k, &v);
    if (inv) {
        auto slot_of_key = [](const QString& key) -> std::optional<qint64> {
            if (key == QLatin1String("weapon") || key == QLatin1String("slot_weapon") || key == QLatin1String("0")) return 6;
            if (key == QLatin1String("shield") || key == QLatin1String("slot_shield") || key == QLatin1String("1")) return 7;
            return std::nullopt;
        };
        const bj::value* eq = json::get(*inv, "equip");
        if (const bj::object* m = json::as_object(eq)) {
            for (const auto& kv : *m)
                if (const bj::object* rec = kv.value().if_object())
                    if (auto s = slot_of_key(QString::fromUtf8(kv.key().data(), int(kv.key().size())).toLower()))
                        equip.emplace(*s, rec);
        } else if (const bj::array* a = json::as_array(eq)) {
            for (std::size_t i = 0; i < a->size(); ++i) {
                const bj::object* rec = (*a)[i].if_object();
                if (!rec) continue;
                const bj::value* sv = json::get(*rec, "slot");
                // Without a slot field the index stands in: element 0 becomes 6 and element 1
                // becomes 7 through slot_of_key, while element 2 stays at 2.
                const QString s = sv ? text(sv) : QString::number(i);
                equip.emplace(slot_of_key(s).value_or(static_cast<qint64>(i)), rec);
            }
        }
        const bj::value* bg = json::get(*inv, "bag");
        if (const bj::object* m = json::as_object(bg)) {
            for (const auto& kv : *m) {
                const bj::object* rec = kv.value().if_object();
                if (!rec) continue;
                // The key is the position if it is a number; if not, the record's own field is
                // tried, and a negative or unreadable one drops the entry.
                std::optional<qint64> pos = position_of(QString::fromUtf8(kv.key().data(), int(kv.key().size())));
                if (!pos) {
                    const bj::value* sv = json::first_present(*rec, {"bagSlot", "slot"});
                    pos = sv ? in_range(json::try_int(sv)) : std::nullopt;
                }
                if (pos && *pos >= 0) bag.emplace(*pos, rec);
            }
        } else if (const bj::array* a = json::as_array(bg)) {
            for (std::size_t i = 0; i < a->size(); ++i) {
                const bj::object* rec = (*a)[i].if_object();
                if (!rec) continue;
                const bj::value* sv = json::first_present(*rec, {"bagSlot", "slot"});
                // In a list the index is a ready substitute, so an element is not dropped for an
                // unreadable slot: one at index 4 with "-1" lands at 4.
                const qint64 pos = sv ? position_of(text(sv)).value_or(static_cast<qint64>(i)) : static_cast<qint64>(i);
                bag.emplace(pos, rec);
            }
        }
    }
    std::pair<std::vector<GearEntry>, std::vector<GearEntry>> out;
    // The entries hold their own data, so the result does not depend on the pointers in the maps.
    for (const auto& [slot, rec] : equip)
        if (auto g = parse_gear_item_entry(*rec, QStringLiteral("equip"), static_cast<int>(slot), race, data))
            out.first.push_back(std::move(*g));
    for (const auto& [pos, rec] : bag)
        if (auto g = parse_gear_item_entry(*rec, QStringLiteral("bag"), static_cast<int>(pos), race, data))
            out.second.push_back(std::move(*g));
    return out;
}

}  // namespace orvex::skills
