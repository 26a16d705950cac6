#pragma once

// The protection and automation settings the engine and the actions read
// (`ws.hp_pot_threshold`, `ws.return_on_death`, ...). Written by the window
// and its tabs, read by the client's actions; owner (interface) thread. The
// defaults are the values the readers assume until a tab writes one.

#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <algorithm>
#include <optional>

namespace orvex {

struct ProtectionSettings {
    bool hp_pot_enabled = true;
    int hp_pot_threshold = 70;
    int hp_pot_slot = -1;
    bool mp_pot_enabled = true;
    int mp_pot_threshold = 50;
    int mp_pot_slot = -1;
    bool vigor_pot_enabled = true;
    int vigor_pot_threshold = 35;
    int vigor_pot_slot = -1;
    bool cure_pill_enabled = true;
    double pot_cooldown = 1.0;
    bool auto_zerk_enabled = false;
    int zerk_rule = 0;
    bool auto_devil_enabled = false;
    bool speed_scroll_enabled = false;
    bool return_on_death = true;
    bool auto_accept_revive = true;
    bool revive_return_spot = true;
    bool revive_use_scroll = false;
    bool revive_limit_scroll = false;
    int revive_scroll_limit = 1;
    bool revive_wait_enabled = true;
    int revive_wait_sec = 60;
    bool return_on_no_pot = true;
    bool return_on_hp_pot = true;
    int return_hp_pot_min = 10;
    bool return_on_mp_pot = true;
    int return_mp_pot_min = 10;
    bool return_on_pill = false;
    int return_pill_min = 5;
    bool return_on_bag_full = true;
    int return_bag_free_min = 2;
    bool return_on_durability = false;
    int return_durability_pct = 0;
    bool return_on_no_arrow = false;
    int return_arrow_min = 50;
    bool return_on_pet_pot = false;
    QString return_method = QStringLiteral("auto");
    bool auto_town_loop_enabled = true;
    bool auto_repair_in_town = false;
    bool auto_stat_enabled = false;
    QString auto_stat_mode = QStringLiteral("Manuel");
    bool _auto_stat_synced = false;

    // Written only from outside the client.
    bool hp_grain_enabled = false;
    int hp_grain_threshold = 50;
    bool mp_grain_enabled = false;
    int mp_grain_threshold = 30;
    bool vigor_mp_enabled = false;
    int vigor_mp_threshold = 50;
    bool vigor_grain_enabled = false;
    int vigor_grain_threshold = 40;
    bool purif_pill_enabled = true;
    bool gpet_hp_enabled = false;
    int gpet_hp_threshold = 0;
    bool gpet_cure_enabled = false;
    QString gpet_cure_mode;
    bool gpet_hgp_enabled = false;
    int gpet_hgp_threshold = 0;
    std::optional<boost::json::object> auto_buy_cfg;  // town supply purchases, absent until set
    QStringList auto_scroll_ids;

    // Seconds between two items of one potion group as both potion rule
    // sets apply it: 0 counts as 1.0, and never less than 0.5 s.
    double effective_pot_cooldown() const { return std::max(0.5, pot_cooldown == 0.0 ? 1.0 : pot_cooldown); }
};

}  // namespace orvex
