#pragma once

// The supervisor's stop, restart and responsiveness constants in one place;
// tests shorten them. Times are seconds of the manager's monotonic clock.

#include <algorithm>
#include <cmath>

namespace orvex {

struct RestartPolicy {
    // A bot asked to close is killed when it still runs this long after.
    double stop_kill_after_s = 2.5;
    // The first automatic restart waits this long; each further end of a
    // streak doubles it, up to max_restart_delay_s.
    double first_restart_delay_s = 5.0;
    double max_restart_delay_s = 300.0;
    // Automatic restarts one streak allows; the next end is not restarted.
    int max_restarts_per_streak = 5;
    // A run at least this long ends the streak.
    double streak_reset_run_s = 600.0;
    // A running bot is unresponsive when no record of its run appeared
    // within first_record_within_s of its start, or none newer for
    // record_stale_after_s once one was seen.
    double first_record_within_s = 120.0;
    double record_stale_after_s = 60.0;

    // The delay before the restart that follows `restarts_so_far`
    // automatic restarts of the streak.
    double restart_delay(int restarts_so_far) const {
        double d = first_restart_delay_s * std::pow(2.0, std::max(0, restarts_so_far));
        return std::min(d, max_restart_delay_s);
    }
};

}  // namespace orvex
