/*
 * Picks on each call the injected clock function if one is set, else AutomationClock's real clock.
 */
#include "core/net/ws_session_options.h"

#include "core/async/automation_clock.h"

namespace orvex::net {

double WsSessionOptions::monotonic() const { return monotonic_now ? monotonic_now() : AutomationClock::real_monotonic(); }

double WsSessionOptions::wall() const { return wall_now ? wall_now() : AutomationClock::real_wall(); }

}  // namespace orvex::net
