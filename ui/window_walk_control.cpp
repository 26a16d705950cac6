/*
 * Passes the engine's walk orders and questions straight to the window's fields and methods, so
 * the window holds all the state.
 */
#include "ui/window_walk_control.h"

#include "core/client/vavuvo_ws_client.h"
#include "ui/main_window.h"

namespace orvex {

void WindowWalkControl::set_saved_spot_before_town(double x, double z) { w_._saved_spot_before_town = GroundPoint{x, z}; }

void WindowWalkControl::set_returned_from_spot(bool on) { w_._returned_from_spot = on; }

void WindowWalkControl::set_resume_bot_after_town(bool on) { w_._resume_bot_after_town = on; }

// Null both when there is no page and when the page does not implement JobInputs.
const JobInputs* WindowWalkControl::page_job() const { return dynamic_cast<const JobInputs*>(w_.page_job); }

void WindowWalkControl::_action_navigate_to(double x, double z) { w_._action_navigate_to(x, z); }

bool WindowWalkControl::_pending_teleport_walk() const {
    if (w_.navigation_planning()) return true;
    const auto& walk = w_._pending_teleport_walk;
    // Age is measured on the client's clock, so without `ws` a stored walk reads as not pending;
    // an expired one is only ignored here, not cleared.
    return walk && w_.ws && !teleport_walk_expired(*walk, w_.ws->now());
}

bool WindowWalkControl::_deferred_walk_after_buff() const { return w_._deferred_walk_after_buff.has_value(); }

}  // namespace orvex
