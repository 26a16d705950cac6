#pragma once

// What the bot is doing, as one (text, colour) pair: a Turkish source text
// beginning with a pictogram and a "#RRGGBB" colour. The window gathers the
// facts once per status tick (interface thread); the rules are a pure
// function over them, tried in order, the first that holds deciding:
// offline, dead, then the owner of the steering claim, then the rest.

#include <QString>
#include <functional>
#include <optional>

#include "core/client/steering_claim.h"
#include "core/i18n/source_text.h"

namespace orvex {

struct ActivityFacts {
    bool client_running = false;
    // Who holds the character's claim, if anybody: after "offline" and
    // "dead" the owner's row decides.
    std::optional<SteeringOwner> steering_owner;
    // The lure loop: the step under way, of the script's steps, and
    // whether the engine fights at its centre.
    int lure_step = 0, lure_steps = 0;
    bool lure_fights_at_centre = false;
    // Dead only once the server has reported HP: a fresh record (0 of 1)
    // while connecting is no death.
    bool vitals_known = false;
    qint64 current_hp = 0;
    qint64 max_hp = 1;
    bool auto_caravan_running = false;
    // The event AI's check; empty when there is no controller. May throw: a
    // throwing check counts as "no event".
    std::function<bool()> event_active;
    QString alchemy_mode;  // empty: no alchemy run
    bool stall_active = false;
    bool trade_active = false;
    bool town_loop_running = false;
    bool pending_town_return = false;
    // A town trip stopped in town with its return reason still holding.
    bool town_trip_short = false;
    // ... while she stood at her training area (inside the town's bounds).
    bool town_trip_short_at_area = false;
    // A trip stopped in town: its walk back found no way.
    bool town_trip_lost_way = false;
    // A walk back given up outside the town: the metres it had left (the
    // hunt goes on where she stood).
    std::optional<double> town_trip_walk_gave_up;
    bool following = false;
    bool follow_attack = false;
    bool follow_buffs = false;
    bool follow_ress = false;
    bool taxi_active = false;
    bool bot_running = false;
    // The running rules.
    bool buffer_only = false;
    double now = 0.0;                   // automation clock
    double pb_approaching_until = 0.0;  // same clock
    QString target_name;                // the held target's name as stored; empty: none or unknown
    // Idle rules.
    bool auto_ltp_join = false;
    bool in_party = false;
    bool has_waypoints = false;
};

struct Activity {
    QString text;  // Turkish, figures filled in
    QString colour;
    // The text with its figures as places, for a row that has figures;
    // none: `text` is the source text itself.
    std::optional<SourceText> source;
    SourceText source_text() const { return source ? *source : SourceText(text); }
    bool operator==(const Activity&) const = default;
};

Activity compute_current_activity(const ActivityFacts& f);

}  // namespace orvex
