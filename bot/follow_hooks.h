#pragma once

// What the follow tab's tick asks of the engine: the buff, resurrection and
// attack steps of follow mode, the training radius (the leash's scale) and
// whether a buff-time weapon swap or the event take-over is under way.
// `BotEngine` implements it (bot/bot_engine_follow.cpp); the tick's table
// tests use a recording fake. Interface thread only.

#include <QString>

namespace orvex {

class FollowHooks {
public:
    virtual ~FollowHooks() = default;
    virtual void run_follow_buffs() = 0;
    virtual bool run_follow_resurrect() = 0;
    virtual bool has_active_follow_target(const QString& mob_type) = 0;
    virtual bool run_follow_attack(const QString& mob_type) = 0;
    virtual void clear_follow_target() = 0;
    // The training area's radius in metres (0 when there is none).
    virtual double follow_training_radius() const = 0;
    // A weapon or shield swapped in for buffing is not swapped back yet.
    virtual bool follow_weapon_swap_active() const = 0;
    // The engine's event take-over steers the character (the engine runs,
    // the character is in an event and the event AI is on).
    virtual bool follow_event_holds() const = 0;
};

}  // namespace orvex
