#pragma once

// The rules a double click on a bag item follows before anything is sent,
// without a widget: gear or not, the race of the item against the
// character's, the equipment index it goes to (its slot or type word, the
// avatar kinds, the free ring slot), and the dead character.

#include <QString>
#include <boost/json.hpp>
#include <cstdint>

namespace orvex::inventory {

namespace bj = boost::json;

// Lower-case words of a bag item: type and race from the definition when
// it has the key, else from the record; slot from the definition only.
struct ItemWords {
    QString type;
    QString slot;
    QString race;
};
ItemWords item_words(const bj::object& item, const bj::object* def);

// A gear type word, or a slot or type word the equipment table knows.
bool is_gear(const ItemWords& w);

enum class RaceRefusal { None, EuropeanItem, ChineseItem };
// `name`: the item's display name; `char_race`: the character's race.
RaceRefusal race_refusal(const ItemWords& w, const QString& name, const QString& char_race);

// Equipment index of the slot word, else the type word; -1 when neither.
int table_target(const ItemWords& w);
// An avatar dress (index 8) or an "avatar" item: the devil's spirit (15),
// the hat (9) or the attachment (10) by id and slot word, else `target`.
int avatar_target(int target, const ItemWords& w, const QString& id_lower);
// A ring (by word or index) goes to the left ring (13) when free, else
// the right (14) when free, else the left; anything else keeps `target`.
int ring_target(int target, const ItemWords& w, bool left_worn, bool right_worn);

// Dead: a known maximum above 0 and no hit points left.
inline bool is_dead(std::int64_t max_hp, std::int64_t current_hp) { return max_hp > 0 && current_hp <= 0; }

}  // namespace orvex::inventory
