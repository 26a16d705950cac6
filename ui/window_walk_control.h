#pragma once

// The engine's view of the window's walks (`MainWindowInputs`): an adapter,
// since the window's field `_pending_teleport_walk` and the interface's
// question of that name cannot live in one class.
//
// "A teleport walk is pending" also holds while a plan of
// `_action_navigate_to` is in flight: for the engine both are a navigation
// in progress. A pending walk older than 60 s counts as given up.
// Interface thread only.

#include "bot/engine_inputs.h"

namespace orvex {

class OrvexMainWindow;

class WindowWalkControl : public MainWindowInputs {
public:
    explicit WindowWalkControl(OrvexMainWindow& w) : w_(w) {}

    void set_saved_spot_before_town(double x, double z) override;
    void set_returned_from_spot(bool on) override;
    void set_resume_bot_after_town(bool on) override;
    // The job page when it answers the engine's questions, else null.
    const JobInputs* page_job() const override;
    void _action_navigate_to(double x, double z) override;
    bool _pending_teleport_walk() const override;
    bool _deferred_walk_after_buff() const override;

private:
    OrvexMainWindow& w_;
};

}  // namespace orvex
