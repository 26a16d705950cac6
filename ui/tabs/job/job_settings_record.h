#pragma once

// The twelve keys of the "job" settings section in their stored order,
// with the widget each one belongs to, its kind and its default. Shared by
// the page's write and read and by the tests. No widgets.

#include <array>
#include <string_view>

namespace orvex::job {

enum class SettingKind { Index, DataText, Int, Bool };

struct SettingKey {
    std::string_view key;
    std::string_view widget;  // object name on the page
    SettingKind kind;
    std::string_view default_text;  // Index/Int: digits; Bool: "true"/"false"; DataText: the item data
};

inline constexpr std::array<SettingKey, 12> JOB_SETTINGS{{
    {"caravan_dir", "cmb_caravan_route", SettingKind::Index, "0"},
    {"trade_good", "cmb_trade_good", SettingKind::DataText, "trade_wc_01"},
    {"trade_qty", "spn_trade_qty", SettingKind::Int, "5"},
    {"safe_1star", "chk_safe_1star", SettingKind::Bool, "false"},
    {"auto_caravan", "chk_auto_caravan", SettingKind::Bool, "true"},
    {"thief_strategy", "cmb_thief_strategy", SettingKind::DataText, "tank"},
    {"auto_resupply", "chk_auto_resupply", SettingKind::Bool, "false"},
    {"auto_recover_drop", "chk_auto_recover_drop", SettingKind::Bool, "true"},
    {"job_suit", "chk_job_suit", SettingKind::Bool, "true"},
    {"auto_pet_hp", "chk_auto_pet_hp", SettingKind::Bool, "true"},
    {"pet_hp_pct", "spn_pet_hp_pct", SettingKind::Int, "75"},
    {"auto_abnormal", "chk_auto_abnormal", SettingKind::Bool, "true"},
}};

}  // namespace orvex::job
