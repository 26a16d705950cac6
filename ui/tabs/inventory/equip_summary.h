#pragma once

// The equipment side of the inventory page without a widget: the nine-row
// summary of the worn gear's sums (core/game_data/gear_totals.h),
// the aura tier of what is worn with the highest plus level, and the shield
// rule (the weapon types beside which no shield may be worn). Rounding
// sends an exact half to the even neighbour.

#include <QString>
#include <array>
#include <boost/json.hpp>
#include <optional>
#include <span>

#include "core/i18n/source_text.h"
#include <string_view>

#include "core/game_data/game_data_manager.h"
#include "core/game_data/gear_totals.h"
#include "ui/tabs/inventory/item_record_map.h"

namespace orvex::inventory {

namespace bj = boost::json;

// The nine-row table of the totals (numbers and fixed markup only), its
// labels and the block rate's percent in the reader's language.
SourceText summary_text(const GearTotals& t);

// Aura tiers by rank: "normal", "plus", "star", "moon", "sun".
std::string_view aura_tier_name(int rank);
// One worn item's plus level: "plus", else "optLevel" when "plus" is
// absent; none, empty or not a number gives 0.
std::int64_t worn_plus_level(const bj::object& item);
// One worn item's rank: 4 a seal with "sun" or an id ending "_gold", 3
// "moon" / "_silver", 2 "star" / "_bronze", 1 a plus level of 5 or more,
// else 0.
int worn_item_rank(const bj::object& item);
struct Aura {
    std::string_view tier = "normal";
    std::int64_t max_plus = 0;
};
// Over every worn record (the order does not matter).
Aura aura_of(const ItemRecordMap& equip);

// Weapon type prefixes tried on the id when no type is recorded.
inline constexpr std::array<std::string_view, 16> WEAPON_TYPE_PREFIXES = {
    "eu_tsword", "eu_tstaff",      "eu_darkstaff",       "eu_crossbow", "eu_dagger", "eu_harp",
    "eu_axe",    "eu_sword",       "eu_staff",           "profession_axe", "profession_pickaxe",
    "glavie",    "spear",          "bow",                "blade",       "sword"};

// The weapon type of a worn weapon with its definition (null: none): the
// recorded type (definition, then record), else the first prefix of its id;
// empty when neither.
QString weapon_type_of(const bj::object& weapon, const bj::object* def);
// Nothing when a shield may be worn beside `weapon` (its type is empty or
// one of `compatible`); otherwise the reason
// the shield slot shows ("<name> ile kalkan takılamaz", the name as given).
std::optional<SourceText> shield_block_reason(const bj::object& weapon, const bj::object* def,
                                           std::span<const std::string_view> compatible);

}  // namespace orvex::inventory
