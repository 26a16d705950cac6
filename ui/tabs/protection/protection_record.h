#pragma once

// The protection tab's settings record ("protection" section): its 85 keys
// in writing order, each with its kind, the widget behind it, the value a
// fresh tab writes, for whole keys the range a value is clamped to and for
// item keys the combo's items and the text written when it has no data.
// The tab's fields, its get_settings and apply_settings and their tests
// walk this one table. No widgets here.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace orvex::protection {

enum class KeyKind {
    truth,        // a check box: on/off
    whole,        // a spin box: its value (restored clamped)
    item,         // a combo box: its current item data (restored by data)
    scroll_list,  // the ticked scroll ids (restored only from a list)
    fixed_slot,   // always -1, never read back
    fixed_cd,     // always 1.0, never read back
    either_pot,   // on when either potion trigger is on; the triggers' fallback
};

// One item of an item key's combo.
struct ItemChoice {
    std::string_view text;  // its Turkish text, as the combo shows it
    std::string_view data;  // the item id (or mode) the record holds
};

struct RecordKey {
    std::string_view key;
    KeyKind kind;
    std::string_view widget;  // the widget's object name; empty when none
    std::string_view fresh;   // a fresh tab's value as JSON text
    std::string_view empty_item = {};  // item keys: written when the combo has no data
    std::span<const ItemChoice> choices = {};  // item keys: the combo's items in order
    int lo = 0, hi = 0;                        // whole keys: the spin box's range
};

// The item keys' choices.
inline constexpr ItemChoice PET_CURE_MODES[] = {{"Otomatik (çantadaki en iyi)", "auto"},
                                                {"Abnormal Pill (Large)", "cos_cure_all_02"},
                                                {"Abnormal Pill (Small)", "cos_cure_all_01"}};
inline constexpr ItemChoice HP_POTIONS[] = {{"Herb", "hp_potion_01"},
                                            {"Küçük (Small)", "hp_potion_02"},
                                            {"Orta (Medium)", "hp_potion_03"},
                                            {"Büyük (Large)", "hp_potion_04"},
                                            {"X-Large", "hp_potion_05"}};
inline constexpr ItemChoice MP_POTIONS[] = {{"Herb", "mp_potion_01"},
                                            {"Küçük (Small)", "mp_potion_02"},
                                            {"Orta (Medium)", "mp_potion_03"},
                                            {"Büyük (Large)", "mp_potion_04"},
                                            {"X-Large", "mp_potion_05"}};
inline constexpr ItemChoice VIGOR_POTIONS[] = {{"Herb", "vigor_potion_01"},
                                               {"Küçük (Small)", "vigor_potion_02"},
                                               {"Orta (Medium)", "vigor_potion_03"},
                                               {"Büyük (Large)", "vigor_potion_04"},
                                               {"X-Large", "vigor_potion_05"}};
inline constexpr ItemChoice UNIVERSAL_PILLS[] = {{"Universal Pill (Small)", "pill_universal_01"},
                                                 {"Universal Pill (Medium)", "pill_universal_02"},
                                                 {"Universal Pill (Large)", "pill_universal_03"},
                                                 {"Special Universal Pill (Small)", "pill_universal_04"},
                                                 {"Special Universal Pill (Medium)", "pill_universal_05"}};
inline constexpr ItemChoice PURIFICATION_PILLS[] = {{"Purification Pill (Small)", "pill_purification_01"},
                                                    {"Purification Pill (Medium)", "pill_purification_02"},
                                                    {"Purification Pill (Large)", "pill_purification_03"},
                                                    {"Purification Pill (X-Large)", "pill_purification_04"}};
inline constexpr ItemChoice PET_HP_KITS[] = {{"Recovery Kit (Small)", "cos_hp_potion_01"},
                                             {"Recovery Kit (Large)", "cos_hp_potion_02"},
                                             {"Recovery Kit (X-Large)", "cos_hp_potion_03"}};
inline constexpr ItemChoice PET_CURE_PILLS[] = {{"Abnormal Pill (Small)", "cos_cure_all_01"},
                                                {"Abnormal Pill (Large)", "cos_cure_all_02"}};
inline constexpr ItemChoice PET_HGP_POTIONS[] = {{"HGP Recovery Potion", "pet_hgp_potion_01"}};
inline constexpr ItemChoice PET_REVIVE_ITEMS[] = {{"Grass of Life", "pet_revival_grass"}};
inline constexpr ItemChoice AMMUNITION[] = {{"Arrow (Ok)", "arrow_01"}, {"Bolt (Arbalet Oku)", "bolt_01"}};
inline constexpr ItemChoice RETURN_METHODS[] = {{"Önce Return Scroll, yoksa Işınlan", "auto"},
                                                {"Sadece Return Scroll (inv.use)", "scroll"},
                                                {"Sadece Hızlı Işınlan (taction.teleport)", "teleport"}};

// "ret_hp_pot" and "ret_mp_pot" take "ret_pot" when the record lacks them.
inline constexpr std::string_view EITHER_POT_KEY = "ret_pot";

inline constexpr std::array<RecordKey, 85> RECORD_KEYS = {{
    {"hp_enabled", KeyKind::truth, "chk_hp", "true"},
    {"hp_threshold", KeyKind::whole, "spn_hp", "50", {}, {}, 5, 95},
    {"hp_slot", KeyKind::fixed_slot, "", "-1"},
    {"hp_grain_enabled", KeyKind::truth, "chk_hp_grain", "false"},
    {"hp_grain_threshold", KeyKind::whole, "spn_hp_grain", "50", {}, {}, 5, 95},
    {"mp_enabled", KeyKind::truth, "chk_mp", "true"},
    {"mp_threshold", KeyKind::whole, "spn_mp", "30", {}, {}, 5, 95},
    {"mp_slot", KeyKind::fixed_slot, "", "-1"},
    {"mp_grain_enabled", KeyKind::truth, "chk_mp_grain", "false"},
    {"mp_grain_threshold", KeyKind::whole, "spn_mp_grain", "30", {}, {}, 5, 95},
    {"vigor_enabled", KeyKind::truth, "chk_vigor", "false"},
    {"vigor_threshold", KeyKind::whole, "spn_vigor", "60", {}, {}, 5, 95},
    {"vigor_slot", KeyKind::fixed_slot, "", "-1"},
    {"vigor_mp_enabled", KeyKind::truth, "chk_vigor_mp", "false"},
    {"vigor_mp_threshold", KeyKind::whole, "spn_vigor_mp", "50", {}, {}, 5, 95},
    {"vigor_grain_enabled", KeyKind::truth, "chk_vigor_grain", "false"},
    {"vigor_grain_threshold", KeyKind::whole, "spn_vigor_grain", "40", {}, {}, 5, 95},
    {"pill_enabled", KeyKind::truth, "chk_pill", "true"},
    {"purif_pill_enabled", KeyKind::truth, "chk_purif_pill", "true"},
    {"pot_cd", KeyKind::fixed_cd, "", "1.0"},
    {"pet_hp_enabled", KeyKind::truth, "chk_pet_hp", "true"},
    {"pet_hp_threshold", KeyKind::whole, "spn_pet_hp", "70", {}, {}, 5, 95},
    {"pet_cure_enabled", KeyKind::truth, "chk_pet_cure", "true"},
    {"pet_cure_mode", KeyKind::item, "cmb_pet_cure", "\"auto\"", "auto", PET_CURE_MODES},
    {"pet_hgp_enabled", KeyKind::truth, "chk_pet_feed", "true"},
    {"pet_hgp_threshold", KeyKind::whole, "spn_pet_hgp", "50", {}, {}, 5, 95},
    {"buy_hp_enabled", KeyKind::truth, "chk_buy_hp", "false"},
    {"buy_hp_item", KeyKind::item, "cmb_buy_hp", "\"hp_potion_05\"", "hp_potion_05", HP_POTIONS},
    {"buy_hp_qty", KeyKind::whole, "spn_buy_hp_qty", "200", {}, {}, 10, 2000},
    {"buy_mp_enabled", KeyKind::truth, "chk_buy_mp", "false"},
    {"buy_mp_item", KeyKind::item, "cmb_buy_mp", "\"mp_potion_05\"", "mp_potion_05", MP_POTIONS},
    {"buy_mp_qty", KeyKind::whole, "spn_buy_mp_qty", "200", {}, {}, 10, 2000},
    {"buy_vigor_enabled", KeyKind::truth, "chk_buy_vigor", "false"},
    {"buy_vigor_item", KeyKind::item, "cmb_buy_vigor", "\"vigor_potion_05\"", "vigor_potion_05", VIGOR_POTIONS},
    {"buy_vigor_qty", KeyKind::whole, "spn_buy_vigor_qty", "100", {}, {}, 10, 2000},
    {"buy_pill_enabled", KeyKind::truth, "chk_buy_pill", "false"},
    {"buy_pill_item", KeyKind::item, "cmb_buy_pill", "\"pill_universal_03\"", "pill_universal_03", UNIVERSAL_PILLS},
    {"buy_pill_qty", KeyKind::whole, "spn_buy_pill_qty", "100", {}, {}, 10, 2000},
    {"buy_purif_pill_enabled", KeyKind::truth, "chk_buy_purif_pill", "false"},
    {"buy_purif_pill_item", KeyKind::item, "cmb_buy_purif_pill", "\"pill_purification_04\"", "pill_purification_04", PURIFICATION_PILLS},
    {"buy_purif_pill_qty", KeyKind::whole, "spn_buy_purif_pill_qty", "100", {}, {}, 10, 2000},
    {"buy_pet_hp_enabled", KeyKind::truth, "chk_buy_pet_hp", "false"},
    {"buy_pet_hp_item", KeyKind::item, "cmb_buy_pet_hp", "\"cos_hp_potion_03\"", "cos_hp_potion_03", PET_HP_KITS},
    {"buy_pet_hp_qty", KeyKind::whole, "spn_buy_pet_hp_qty", "200", {}, {}, 10, 2000},
    {"buy_pet_cure_enabled", KeyKind::truth, "chk_buy_pet_cure", "false"},
    {"buy_pet_cure_item", KeyKind::item, "cmb_buy_pet_cure", "\"cos_cure_all_02\"", "cos_cure_all_02", PET_CURE_PILLS},
    {"buy_pet_cure_qty", KeyKind::whole, "spn_buy_pet_cure_qty", "100", {}, {}, 10, 2000},
    {"buy_pet_hgp_enabled", KeyKind::truth, "chk_buy_pet_hgp", "false"},
    {"buy_pet_hgp_item", KeyKind::item, "cmb_buy_pet_hgp", "\"pet_hgp_potion_01\"", "pet_hgp_potion_01", PET_HGP_POTIONS},
    {"buy_pet_hgp_qty", KeyKind::whole, "spn_buy_pet_hgp_qty", "50", {}, {}, 10, 2000},
    {"buy_pet_revive_enabled", KeyKind::truth, "chk_buy_pet_revive", "false"},
    {"buy_pet_revive_item", KeyKind::item, "cmb_buy_pet_revive", "\"pet_revival_grass\"", "pet_revival_grass", PET_REVIVE_ITEMS},
    {"buy_pet_revive_qty", KeyKind::whole, "spn_buy_pet_revive_qty", "10", {}, {}, 1, 200},
    {"buy_ammo_enabled", KeyKind::truth, "chk_buy_ammo", "false"},
    {"buy_ammo_item", KeyKind::item, "cmb_buy_ammo", "\"arrow_01\"", "arrow_01", AMMUNITION},
    {"buy_ammo_qty", KeyKind::whole, "spn_buy_ammo_qty", "1000", {}, {}, 100, 10000},
    {"speed_scroll", KeyKind::truth, "chk_speed_scroll", "true"},
    {"auto_scrolls", KeyKind::scroll_list, "", "[]"},
    {"ret_death", KeyKind::truth, "chk_ret_death", "true"},
    {"accept_revive", KeyKind::truth, "chk_accept_revive", "true"},
    {"revive_return_spot", KeyKind::truth, "chk_revive_return_spot", "true"},
    {"revive_use_scroll", KeyKind::truth, "chk_revive_use_scroll", "false"},
    {"revive_limit_scroll", KeyKind::truth, "chk_revive_limit_scroll", "false"},
    {"revive_scroll_limit", KeyKind::whole, "spn_revive_scroll_limit", "1", {}, {}, 1, 50},
    {"revive_wait", KeyKind::truth, "chk_revive_wait", "true"},
    {"revive_wait_sec", KeyKind::whole, "spn_revive_wait_sec", "60", {}, {}, 2, 1800},
    {"ret_pot", KeyKind::either_pot, "", "true"},
    {"ret_hp_pot", KeyKind::truth, "chk_ret_hp_pot", "true"},
    {"ret_hp_pot_min", KeyKind::whole, "spn_ret_hp_pot", "10", {}, {}, 0, 500},
    {"ret_mp_pot", KeyKind::truth, "chk_ret_mp_pot", "true"},
    {"ret_mp_pot_min", KeyKind::whole, "spn_ret_mp_pot", "10", {}, {}, 0, 500},
    {"ret_pill", KeyKind::truth, "chk_ret_pill", "false"},
    {"ret_pill_min", KeyKind::whole, "spn_ret_pill", "5", {}, {}, 0, 200},
    {"ret_bag", KeyKind::truth, "chk_ret_bag", "true"},
    {"ret_bag_free", KeyKind::whole, "spn_ret_bag_free", "2", {}, {}, 0, 20},
    {"ret_dur", KeyKind::truth, "chk_ret_dur", "false"},
    {"ret_dur_pct", KeyKind::whole, "spn_ret_dur_pct", "0", {}, {}, 0, 50},
    {"ret_arrow", KeyKind::truth, "chk_ret_arrow", "false"},
    {"ret_arrow_min", KeyKind::whole, "spn_ret_arrow", "50", {}, {}, 0, 2000},
    {"ret_pet_pot", KeyKind::truth, "chk_ret_pet_pot", "false"},
    {"ret_method", KeyKind::item, "cmb_ret_method", "\"auto\"", "auto", RETURN_METHODS},
    {"auto_town_loop", KeyKind::truth, "chk_auto_town_loop", "true"},
    {"auto_repair", KeyKind::truth, "chk_auto_repair", "false"},
    {"town_return_to_spot", KeyKind::truth, "chk_town_return_to_spot", "true"},
    {"buff_before_walk", KeyKind::truth, "chk_buff_before_walk", "false"},
}};

// Whether `apply_settings` reads the key back at all.
constexpr bool is_restored(KeyKind k) {
    return k != KeyKind::fixed_slot && k != KeyKind::fixed_cd && k != KeyKind::either_pot;
}

// The RECORD_KEYS index of the key behind `widget`. A name no key has does
// not compile.
consteval std::size_t slot(std::string_view widget) {
    for (std::size_t i = 0; i < RECORD_KEYS.size(); ++i)
        if (!widget.empty() && RECORD_KEYS[i].widget == widget) return i;
    throw "no key of the record has this widget";
}

// The same at run time; RECORD_KEYS.size() when none.
constexpr std::size_t slot_of(std::string_view widget) {
    for (std::size_t i = 0; i < RECORD_KEYS.size(); ++i)
        if (!widget.empty() && RECORD_KEYS[i].widget == widget) return i;
    return RECORD_KEYS.size();
}

// The entry of `key`, or null.
constexpr const RecordKey* record_key(std::string_view key) {
    for (const RecordKey& k : RECORD_KEYS)
        if (k.key == key) return &k;
    return nullptr;
}

}  // namespace orvex::protection
