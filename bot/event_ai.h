#pragma once

// The event AI as the engine sees it: a controller that takes over the tick
// inside game events (and runs a few duties on the world map), and the four
// engine calls it makes back. The engine owns one controller and passes
// itself as the host at every call. Interface thread only.

#include "bot/event_ai_config.h"

namespace orvex {

struct CharacterStats;
struct Entity;

// What the controller may ask of the engine.
class EventAIHost {
public:
    // One attack step on `target` (approach, debuffs, rotation or basic
    // attack); may throw, the caller decides what follows.
    virtual void _engage_target(double now, const CharacterStats& st, const Entity& target) = 0;
    // One buff and imbue pass.
    virtual void _check_buffs_and_imbue(double now) = 0;
    // One protection pass (potions, pills, pet cure, scrolls).
    virtual void _check_protection(double now, const CharacterStats& st) = 0;
    // One walking step toward a ground point; never throws.
    virtual void _walk_to(double target_x, double target_z) = 0;

protected:
    ~EventAIHost() = default;
};

// The controller.
class EventAI {
public:
    virtual ~EventAI() = default;
    // The character is inside a game event.
    virtual bool is_event_active() const = 0;
    // One pass; true when the controller acted in this call (inside an event
    // it always answers true unless `cfg.enabled` is false).
    virtual bool tick(EventAIHost& host, const EventAIConfig& cfg) = 0;
};

}  // namespace orvex
