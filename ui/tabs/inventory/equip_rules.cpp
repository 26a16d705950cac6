/*
 * Works out whether a bag item can be worn, whether its race clashes with the character's, and
 * which equipment index it goes to. item_words gathers the lower-case words the other functions
 * compare. table_target gives an index from those words, and avatar_target and ring_target each
 * take an index and either refine it or hand it back.
 */
#include "ui/tabs/inventory/equip_rules.h"

#include "core/json/json_read.h"
#include "ui/widgets/inventory/equip_slot_tables.h"

namespace orvex::inventory {

namespace {

QString lower_text(const bj::value* v) { return QString::fromStdString(json::text_of(v)).toLower(); }

// The definition's value when it has the key, else the record's.
const bj::value* def_then_item(const bj::object& item, const bj::object* def, std::string_view key) {
    // Presence of the key decides, not its content: an empty value in the definition still hides
    // the record's.
    if (def && def->contains(key)) return json::get(*def, key);
    return json::get(item, key);
}

std::optional<int> word_eqi(const QString& w) {
    const std::string s = w.toStdString();
    return item_word_to_eqi(s);
}

bool is_ring_word(const QString& w) { return w == QLatin1String("ring") || w == QLatin1String("rings"); }

}  // namespace

ItemWords item_words(const bj::object& item, const bj::object* def) {
    ItemWords w;
    w.type = lower_text(def_then_item(item, def, "type"));
    w.slot = def ? lower_text(json::get(*def, "slot")) : QString();
    w.race = lower_text(def_then_item(item, def, "race"));
    return w;
}

bool is_gear(const ItemWords& w) {
    for (const char* g : {"weapon", "shield", "armor", "accessory", "avatar", "suit"})
        if (w.type == QLatin1String(g)) return true;
    // Covers items whose type is not in the list above but whose slot or type word has an
    // equipment index.
    return word_eqi(w.slot).has_value() || word_eqi(w.type).has_value();
}

RaceRefusal race_refusal(const ItemWords& w, const QString& name, const QString& char_race) {
    const QString who = char_race.toLower();
    // The name test works alongside the race word, so a matching name is enough even when the item
    // records no race.
    if ((w.race.contains(QLatin1String("eu")) || name.toLower().contains(QLatin1String("sagittarius"))) &&
        who.contains(QLatin1String("ch")))
        return RaceRefusal::EuropeanItem;
    if (w.race.contains(QLatin1String("ch")) && who.contains(QLatin1String("eu"))) return RaceRefusal::ChineseItem;
    return RaceRefusal::None;
}

int table_target(const ItemWords& w) {
    if (const auto e = word_eqi(w.slot)) return *e;
    if (const auto e = word_eqi(w.type)) return *e;
    return -1;
}

int avatar_target(int target, const ItemWords& w, const QString& id_lower) {
    // The type alone is enough: an "avatar" item that table_target left at -1 still gets 9 when
    // its id contains "_hat".
    if (target != 8 && w.type != QLatin1String("avatar")) return target;
    // Tested first, so an id with both "devil" and "_hat" gives 15.
    if (id_lower.contains(QLatin1String("devil")) || w.slot == QLatin1String("avatardevil")) return 15;
    if (id_lower.contains(QLatin1String("_hat")) || id_lower.contains(QLatin1String("_crown")) ||
        w.slot == QLatin1String("avatarhat"))
        return 9;
    if (id_lower.contains(QLatin1String("_attach")) || id_lower.contains(QLatin1String("_halo")) ||
        w.slot == QLatin1String("avatarattach"))
        return 10;
    return target;
}

int ring_target(int target, const ItemWords& w, bool left_worn, bool right_worn) {
    // Either word or index 13 or 14 marks a ring. The index passed in does not choose the side: 14
    // becomes 13 while the left is free, and also when both are worn.
    if (!is_ring_word(w.slot) && !is_ring_word(w.type) && target != 13 && target != 14) return target;
    if (!left_worn) return 13;
    if (!right_worn) return 14;
    return 13;
}

}  // namespace orvex::inventory
