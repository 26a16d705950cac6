/*
 * Supplies one JSON text, an object of skill records keyed by skill id, that use_engine_game_data
 * parses and copies into skill_groups.json of its generated tree. The copy runs after the one for
 * the engine cases' own skills and works by whole records, so an id that also occurs there or in
 * the demo data ends up with the record given here.
 */
#pragma once

// Skill records of the buff-step cases, merged into the engine tests' game
// data beside the demo's (tests/bot/engine_game_data.cpp). Ids begin with
// "b_" except where a prefix rule of the engine is the point of the case.

namespace orvex::test {

// Small differences between records matter: b_mystery has no du, b_caps_kind writes its kind with
// capitals and outer spaces, and b_pb_reach has range 12 where b_pb_might has 10. A number in an
// id matches du as it stands (b_guard_30 has 30) but cd in thousandths (b_cd10 has 10000). No text
// value may end in a closing parenthesis, because that character followed by the quote would end
// the raw string early.
inline constexpr const char* kBuffSkills = R"({
    "b_guard_30": {"name": "Guard", "kind": "buff", "du": 30},
    "b_haste_3": {"name": "Haste", "kind": "buff", "du": 3},
    "b_mystery": {"name": "Mystery", "kind": "buff"},
    "b_cd10": {"name": "Slow Guard", "kind": "buff", "du": 30, "cd": 10000},
    "b_ally_buff": {"name": "Ally Buff", "kind": "buff", "target": "ally", "du": 30},
    "b_self_buff": {"name": "Self Buff", "kind": "buff", "target": "self", "du": 30},
    "b_caps_kind": {"name": "Caps", "kind": " BUFF ", "du": 30},
    "b_cure": {"name": "Cure", "kind": "cure"},
    "b_heal": {"name": "Heal", "kind": "heal"},
    "b_quick_heal": {"name": "Quick Heal", "kind": "heal"},
    "b_heal_dur": {"name": "Regeneration", "kind": "heal", "du": 20},
    "fire_shield_a": {"name": "Fire Shield", "kind": "buff", "du": 30},
    "b_bow_buff": {"name": "Bow Focus", "kind": "buff", "du": 30, "weaponType": "bow"},
    "b_blade_buff": {"name": "Blade Focus", "kind": "buff", "du": 30, "weaponType": "sword|blade"},
    "b_staff_buff": {"name": "Staff Focus", "kind": "buff", "du": 30, "weaponType": "eu_staff"},
    "b_shield_type": {"name": "Bulwark", "kind": "buff", "du": 30, "weaponType": "shield"},
    "b_imbue": {"name": "Imbue", "kind": "imbue", "du": 30},
    "b_emg_heal": {"name": "Emergency Heal", "kind": "heal", "target": "ALLY / SELF "},
    "b_emg_heal_cd1": {"name": "Fast Heal", "kind": "heal", "cd": 1000},
    "b_emg_guard": {"name": "Stone Skin", "kind": "buff", "du": 30},
    "b_emg_blade": {"name": "Blade Heal", "kind": "heal", "weaponType": "sword|blade"},
    "cleric_emg_rod": {"name": "Rod Heal", "kind": "heal"},
    "b_pb_might": {"name": "Party Might", "kind": "buff", "du": 60, "range": 10},
    "b_pb_reach": {"name": "Party Reach", "kind": "buff", "du": 60, "range": 12},
    "b_pb_haste": {"name": "Party Haste", "kind": "buff", "du": 3, "cd": 3000},
    "b_pb_mystery": {"name": "Party Mystery", "kind": "buff"},
    "b_pb_cure": {"name": "Party Cure", "kind": "cure"},
    "b_pb_heal": {"name": "Party Heal", "kind": "heal"},
    "b_pb_aoe_heal": {"name": "Circle Heal", "kind": "heal", "target": "self"},
    "b_pb_aoe_buff": {"name": "Circle Might", "kind": "buff", "target": "self", "du": 60},
    "b_pb_spear": {"name": "Spear Oath", "kind": "buff", "du": 60, "weaponType": "spear|glavie"},
    "b_pb_bow": {"name": "Bow Oath", "kind": "buff", "du": 60, "weaponType": "bow"},
    "b_pb_staff": {"name": "Staff Oath", "kind": "buff", "du": 60, "weaponType": "eu_staff"}
})";

}  // namespace orvex::test
