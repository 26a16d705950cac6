#pragma once

// The sixteen equipment slots numbered two ways: the server equipment index
// (the position in OFFICIAL_EQUIP_SLOTS, used by item moves and the server's
// inventory reports) and the interface slot id (the inventory page's own
// order: armour 0-5, weapon, shield and accessories 6-11, avatar 12-15).
// Constant tables, no widgets; the inventory page is their reader, and each
// look-up names its own default so a missing key is never an error.

#include <array>
#include <optional>
#include <string_view>

namespace orvex::inventory {

inline constexpr int EQUIP_SLOT_COUNT = 16;

// Server equipment index -> the server's slot name (the case is part of it).
inline constexpr std::array<std::string_view, EQUIP_SLOT_COUNT> OFFICIAL_EQUIP_SLOTS = {
    "weapon",      "shield",    "head",         "shoulder", "chest",   "gloves",
    "pants",       "boots",     "avatarDress",  "avatarHat", "avatarAttach",
    "earring",     "necklace",  "ringL",        "ringR",    "avatarDevil"};

// Interface slot id -> server equipment index.
inline constexpr std::array<int, EQUIP_SLOT_COUNT> UI_SLOT_ID_TO_EQI = {2,  3,  4,  5, 6,  7, 0,  1,
                                                                        12, 11, 13, 14, 8, 9, 10, 15};
// Server equipment index -> interface slot id.
inline constexpr std::array<int, EQUIP_SLOT_COUNT> EQI_TO_UI_SLOT_ID = {6, 7, 0,  1,  2,  3,  4,  5,
                                                                        12, 13, 14, 9, 8, 10, 11, 15};

namespace detail {
constexpr bool slot_maps_are_inverse() {
    for (int n = 0; n < EQUIP_SLOT_COUNT; ++n) {
        const int e = UI_SLOT_ID_TO_EQI[n];
        const int u = EQI_TO_UI_SLOT_ID[n];
        if (e < 0 || e >= EQUIP_SLOT_COUNT || u < 0 || u >= EQUIP_SLOT_COUNT) return false;
        if (EQI_TO_UI_SLOT_ID[e] != n || UI_SLOT_ID_TO_EQI[u] != n) return false;
    }
    return true;
}
}  // namespace detail
static_assert(detail::slot_maps_are_inverse(), "the two equipment slot numberings must be inverses");

// The server index shown by interface slot `ui_slot`; `dflt` outside 0..15.
constexpr int ui_slot_to_eqi(int ui_slot, int dflt) {
    return ui_slot >= 0 && ui_slot < EQUIP_SLOT_COUNT ? UI_SLOT_ID_TO_EQI[ui_slot] : dflt;
}
// The interface slot of server index `eqi`; `dflt` outside 0..15.
constexpr int eqi_to_ui_slot(int eqi, int dflt) {
    return eqi >= 0 && eqi < EQUIP_SLOT_COUNT ? EQI_TO_UI_SLOT_ID[eqi] : dflt;
}
// The server's name of index `eqi`; nothing past the end of the list.
constexpr std::optional<std::string_view> official_slot_name(int eqi) {
    if (eqi < 0 || eqi >= EQUIP_SLOT_COUNT) return std::nullopt;
    return OFFICIAL_EQUIP_SLOTS[eqi];
}

struct ItemWordSlot {
    std::string_view word;  // lower case
    int eqi;
};

// Lower-case type and slot words of item records -> server index. The bare
// "ring" and "accessory" are deliberately absent: the page decides those.
inline constexpr std::array<ItemWordSlot, 34> ITEM_TYPE_TO_EQI = {{
    {"weapon", 0},       {"shield", 1},        {"head", 2},         {"helm", 2},
    {"cap", 2},          {"shoulder", 3},      {"shoulderguard", 3}, {"chest", 4},
    {"mail", 4},         {"armor", 4},         {"robe", 4},         {"gloves", 5},
    {"hands", 5},        {"gauntlet", 5},      {"pants", 6},        {"legs", 6},
    {"boots", 7},        {"feet", 7},          {"shoes", 7},        {"avatardress", 8},
    {"suit", 8},         {"avatar", 8},        {"job_suit", 8},     {"specialdress", 8},
    {"avatarhat", 9},    {"avatarattach", 10}, {"earring", 11},     {"necklace", 12},
    {"ringl", 13},       {"ring1", 13},        {"ringr", 14},       {"ring2", 14},
    {"avatardevil", 15}, {"devil", 15},
}};

// The server index of a type or slot word as written (the caller lowers
// it); nothing when the word is no key.
constexpr std::optional<int> item_word_to_eqi(std::string_view word) {
    for (const ItemWordSlot& e : ITEM_TYPE_TO_EQI)
        if (e.word == word) return e.eqi;
    return std::nullopt;
}

}  // namespace orvex::inventory
