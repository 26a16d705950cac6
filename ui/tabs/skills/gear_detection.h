#pragma once

// Which weapons and shields the character wears and carries: one item
// record of any shape read into a `GearEntry` (or nothing), and the
// gathering of worn and bagged gear. The inventory page's records come
// first where it has them; the client's live inventory fills the places
// still free. No widgets here.

#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/i18n/source_text.h"
#include "ui/tabs/inventory/item_record_map.h"

namespace orvex::skills {

struct GearEntry {
    QString item_id;
    QString name;
    int plus = 0;
    QString seal;
    int degree = 0;
    QString w_type;
    QString w_type_tr;
    bool is_shield = false;
    bool is_one_handed = false;
    QString source;  // "equip" or "bag"
    int slot = 0;    // equipment slot id (6 weapon, 7 shield) or bag position
    QString code;    // = w_type
    // "<name> +7 [★SOSUN] (11DG Kılıç (Sword)) [Üstümüzde]" and
    // "<name> +7 [★SOSUN] [Üstümüzde]": the data's name as given with a
    // gift or event suffix, our words in the reader's language.
    SourceText full_label;
    SourceText short_label;
    bool operator==(const GearEntry&) const = default;
};

// A name escape for where a label is shown: none or a menu's (an
// ampersand is a letter, not a shortcut mark). Rich text escapes the name
// itself (a plain argument of a markup text).
enum class NameEscape { None, Menu };
// The entry's full or short label with its name escaped for `escape`.
SourceText gear_label(const GearEntry& g, bool full, NameEscape escape = NameEscape::None);

// The reference data gear detection reads; `game()`: the item definitions
// the client's actions read, and the game data's display names.
struct GearData {
    std::function<std::optional<boost::json::object>(std::string_view id)> item;
    std::function<QString(std::string_view id)> display_name;
    static GearData game();
};

// The weapon-type codes in the order an item id is searched, with labels.
struct WeaponTypeRow {
    const char* code;
    const char* label;
    bool one_handed;
};
extern const WeaponTypeRow WEAPON_TYPES[15];
// The label of a code; "Silah" for one not in the table.
QString weapon_type_label(const QString& code);

// One record: nothing unless it is a weapon or shield the race can use.
// A count that does not convert counts as 1; a plus or degree that does
// not convert as 0.
std::optional<GearEntry> parse_gear_item_entry(const boost::json::value& it, const QString& source, int slot_idx,
                                               const QString& char_race, const GearData& data);

// The inventory page's records by equipment slot id / bag position; null:
// no inventory page.
struct PageGear {
    const ItemRecordMap* equip = nullptr;
    const ItemRecordMap* bag = nullptr;
};

// (worn, bagged): worn by ascending slot id, bagged by ascending position.
// `client_inventory` is the client's inventory record (null for no
// client). A key, "bagSlot" or "slot" that does not convert (or lies
// beyond int's range) counts as absent; an entry left without a position
// is skipped.
std::pair<std::vector<GearEntry>, std::vector<GearEntry>> detect_gear(const PageGear& page,
                                                                      const boost::json::object* client_inventory,
                                                                      const QString& char_race, const GearData& data);

}  // namespace orvex::skills
