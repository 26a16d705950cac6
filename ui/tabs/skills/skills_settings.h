#pragma once

// The skills section's key table: the record's keys in stored order (the
// tab's 36, then the keys added after them), with whether this tab reads
// and writes each yet. Keys it does not own are carried by the section
// reader's rule: written back exactly as they were read. No widgets here.

#include <QString>
#include <array>
#include <boost/json/value.hpp>
#include <optional>
#include <string_view>

#include "core/settings/section_page.h"
#include "core/world/ordered_map.h"

namespace orvex::skills {

struct SettingsKey {
    int number;             // 1-based place in the record
    std::string_view name;
    bool owned;             // read and written by the tab now
};

inline constexpr std::array<SettingsKey, 50> SKILLS_SETTINGS_KEYS{{
    {1, "rotation", true},
    {2, "buffs", true},
    {3, "switch_buffs", true},
    {4, "debuffs", true},
    {5, "debuff_enabled", true},
    {6, "debuff_no_attack", true},
    {7, "debuff_switch_mob", true},
    {8, "debuff_count", true},
    {9, "buff_during_attack", true},
    {10, "auto_rebuff", true},
    {11, "range_dash", true},
    {12, "emergency_skills", true},
    {13, "mob_rotations", true},
    {14, "buff_rotations", true},
    {15, "imbue_enabled", true},
    {16, "imbue_skill", true},
    {17, "imbue_data", true},
    {18, "emergency_enabled", true},
    {19, "emergency_hp", true},
    {20, "lure_enabled", true},
    {21, "lure_skill", true},
    {22, "lure_script", true},
    {23, "auto_ress_enabled", true},
    {24, "ress_skill", true},
    {25, "ress_priority", true},
    {26, "mastery_auto_raise", true},
    {27, "per_skill_auto_raise", true},
    {28, "monster_pref", true},
    {29, "berserk", true},
    {30, "devil", true},
    {31, "party_buff_assignments", true},
    {32, "party_buff_custom_gids", true},
    {33, "party_buff_no_attack", true},
    {34, "party_buff_range", true},
    {35, "party_buff_walk_to_target", true},
    {36, "party_buff_auto_weapon_switch", true},
    {37, "active_mob_type", true},
    {38, "active_buff_mode", true},
    {39, "lure_range", true},
    {40, "lure_stop_mob_enabled", true},
    {41, "lure_stop_mob_count", true},
    {42, "lure_stop_giant_enabled", true},
    {43, "lure_stop_giant_count", true},
    {44, "lure_wait_center_enabled", true},
    {45, "lure_wait_center_ms", true},
    {46, "lure_step_wait_enabled", true},
    {47, "lure_step_dist", true},
    {48, "lure_step_wait_ms", true},
    {49, "lure_stop_missing_pt", true},
    {50, "lure_required_members", true},
}};

inline constexpr std::string_view KEY_MASTERY_AUTO_RAISE = "mastery_auto_raise";
inline constexpr std::string_view KEY_PER_SKILL_AUTO_RAISE = "per_skill_auto_raise";
inline constexpr std::string_view KEY_BERSERK = "berserk";
inline constexpr std::string_view KEY_DEVIL = "devil";
inline constexpr std::string_view KEY_MONSTER_PREF = "monster_pref";

// A switch map as stored: an object whose entries are read by the truth
// rule (false, 0, "", [], {} and null are false); none for anything else.
std::optional<OrderedMap<QString, bool>> switch_map_of(const boost::json::value& v);
// The map as it is stored.
boost::json::value switch_map_value(const OrderedMap<QString, bool>& m);
// Entries of `from` added to or replacing those of `into`; none removed.
void merge_switches(OrderedMap<QString, bool>& into, const OrderedMap<QString, bool>& from);

// A whole number: a number cut toward zero, a text holding a whole number,
// true and false as 1 and 0.
std::optional<int> whole_number_of(const boost::json::value& v);
// Gives the reader's line for `key` (present in the record) once per run.
void report(settings::SectionReader& r, std::string_view key);

}  // namespace orvex::skills
