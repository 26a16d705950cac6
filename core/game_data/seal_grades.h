#pragma once

// The three seal grades of the game's rare items, by each of their names:
// the grade word the pick-up catalogue keys its rules, labels and order by
// ("bronze", "silver", "gold"), the seal the item data writes (Seal of
// Star, Moon and Sun: "Star", "Moon", "Sun") and the short name ("SOS",
// "SOM", "SUN"). The catalogue reads an item's seal through this table and
// the demo data generator writes its seals from it, so the two cannot
// drift apart. Constant; any thread.

#include <QString>
#include <QStringView>
#include <array>
#include <string_view>

namespace orvex {

struct SealGrade {
    std::string_view grade;  // "bronze"
    std::string_view seal;   // "Star", as the item data writes it
    std::string_view short_name;  // "SOS"
};

// Lowest grade first.
inline constexpr std::array<SealGrade, 3> SEAL_GRADES{{
    {"bronze", "Star", "SOS"},
    {"silver", "Moon", "SOM"},
    {"gold", "Sun", "SUN"},
}};

// The grade word ("bronze", "silver", "gold") of a seal as item data gives
// it: any of a grade's three names, trimmed, in any letter case. Empty for
// no seal or a word of none of the grades.
QString seal_grade_of(QStringView seal);

// The seal grade of one item, the one reading the bag, the pick-up filter
// and the drop log all use: highest grade first, a grade when `tag` (the
// item's seal word, trimmed, any case) is one of its names (or "sosun" for
// the Sun), when `item_id` ends in "_" and one of them, or when `name`
// holds "seal of <seal>" or "<grade> sealed" (any case). Empty for none:
// "Glaive of the Sun" (id "glavie_10_sun") is "gold", "Seal of Moon
// Shield" "silver", "Sun Blade" with no seal word nor ending none.
QString item_seal_grade(QStringView item_id, QStringView tag, QStringView name);

}  // namespace orvex
