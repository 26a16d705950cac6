#pragma once

// The town supply plan without widgets: the ten plan rows in table order
// (supply key, category, the three purchase widgets, the NPC) and the texts
// of a row ("✅ Aktif" / "⏸️ Kapalı", "120 / 200 (+80)").

#include <QString>
#include <array>
#include <cstdint>
#include <string_view>

#include "core/i18n/source_text.h"

namespace orvex::protection {

struct PlanRow {
    std::string_view key;
    const char* category;
    const char* npc;
    std::string_view chk, cmb, spn;  // the potions page's purchase widgets
};

inline constexpr std::array<PlanRow, 10> PLAN_ROWS = {{
    {"hp", "HP Pot", "Potçu NPC", "chk_buy_hp", "cmb_buy_hp", "spn_buy_hp_qty"},
    {"mp", "MP Pot", "Potçu NPC", "chk_buy_mp", "cmb_buy_mp", "spn_buy_mp_qty"},
    {"vigor", "Vigor Pot", "Potçu NPC", "chk_buy_vigor", "cmb_buy_vigor", "spn_buy_vigor_qty"},
    {"pill", "Universal Pill", "Potçu NPC", "chk_buy_pill", "cmb_buy_pill", "spn_buy_pill_qty"},
    {"purif_pill", "Purification Pill", "Potçu NPC", "chk_buy_purif_pill", "cmb_buy_purif_pill",
     "spn_buy_purif_pill_qty"},
    {"pet_hp", "Atak Pet HP Kit", "Ahır (Stable)", "chk_buy_pet_hp", "cmb_buy_pet_hp", "spn_buy_pet_hp_qty"},
    {"pet_cure", "Atak Pet Abnormal Pill", "Ahır (Stable)", "chk_buy_pet_cure", "cmb_buy_pet_cure",
     "spn_buy_pet_cure_qty"},
    {"pet_hgp", "Atak Pet HGP Recovery", "Ahır (Stable)", "chk_buy_pet_hgp", "cmb_buy_pet_hgp", "spn_buy_pet_hgp_qty"},
    {"pet_revive", "Atak Pet Diriltme (Grass of Life)", "Ahır (Stable)", "chk_buy_pet_revive", "cmb_buy_pet_revive",
     "spn_buy_pet_revive_qty"},
    {"ammo", "Ok / Bolt", "Demirci NPC", "chk_buy_ammo", "cmb_buy_ammo", "spn_buy_ammo_qty"},
}};

inline const char* plan_status_text(bool enabled) { return enabled ? "✅ Aktif" : "⏸️ Kapalı"; }

// "have / target", then " (+need)" while short, else " (Tam)" when on;
// numbers grouped by thousands.
SourceText plan_count_text(std::int64_t have, std::int64_t target, bool enabled);

// Whether the row's count comes from the bag scan's counts (when they hold
// it) rather than from the client: every key but "ammo" (and
// "pet_revive", which the scan never counts).
inline bool plan_uses_scan_count(std::string_view key) { return key != "ammo"; }

}  // namespace orvex::protection
