#pragma once

// The event AI's settings as the events panel hands them to the engine: a
// plain record, one field per setting, each initialised to the value a new
// panel shows. A record built without a panel is therefore the same as one
// from a panel nobody touched. The engine's tick reads only `enabled` and
// passes the whole record on to the event AI.

#include <QString>

namespace orvex {

struct EventAIConfig {
    // The panel's master switch.
    bool enabled = true;

    // Capture the flag.
    bool ctf_take_flag = true;
    bool ctf_carry_home = true;
    bool ctf_focus_carrier = true;
    bool ctf_kill_players = true;
    bool ctf_kill_mobs = true;
    bool ctf_gate_buff = true;
    bool ctf_auto_revive = true;

    // Battle arenas.
    bool arena_capture_bases = true;
    bool arena_focus_low_hp = true;
    bool arena_respect_base = true;  // carried for the panel; nothing reads it yet
    bool arena_gate_buff = true;
    bool arena_auto_revive = true;

    // Tower defence: "balanced", "defend" or "attack" (any other text acts
    // as "balanced").
    QString tdefend_role = QStringLiteral("balanced");
    bool tdefend_kill_players = true;
    bool tdefend_auto_revive = true;

    // Survival: the search radius in metres (0 or less reads as 45).
    int surv_radius = 45;
    bool surv_ignore_guild = true;
    bool surv_focus_low_hp = true;
    bool surv_auto_revive = true;

    // Styria clash.
    bool styria_boxes = true;
    bool styria_pvp = true;
    bool styria_auto_revive = true;

    // Solo unique room: "auto", "str" or "int"; carried for the panel.
    QString solo_room = QStringLiteral("auto");
    bool solo_focus_boss = true;
    bool solo_kill_adds = true;
    bool solo_prebuff = true;

    // Guild boss room.
    bool gboss_focus_boss = true;
    bool gboss_prebuff = true;
    bool gboss_auto_revive = true;

    // Job hideouts.
    bool hideout_focus_boss = true;
    bool hideout_pvp_job = true;
    bool hideout_kill_mobs = true;

    // Normal maps.
    bool world_unique_focus = true;
    bool pvp_auto_fight = false;
    bool pvp_auto_revive = false;
};

}  // namespace orvex
