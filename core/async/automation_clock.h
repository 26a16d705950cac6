#pragma once

// The automation clock: the one time base of the client, the dispatcher and
// the engine for rate limits, locks, cooldowns, queues and walks. It reads
// the wall clock once, when it is made, and from then on advances with the
// monotonic clock, so its readings are epoch-sized seconds like the
// server's times, yet a wall-clock step (time sync, the user changing the
// time) never ends a cooldown early or freezes one. Texts that show a date
// take `wall_now` (the real wall clock) instead.
//
// Immutable after construction: every member may be called from any thread
// (the sources must be callable from any thread).

#include <functional>

namespace orvex {

class AutomationClock {
public:
    using Source = std::function<double()>;

    // Empty sources stand for the real clocks (`real_wall`, `real_monotonic`).
    explicit AutomationClock(Source wall = {}, Source monotonic = {});

    // Wall-clock seconds at construction + monotonic seconds elapsed since.
    double now() const;
    // The wall clock as it reads now: for texts that show a date or a time
    // of day, never for measuring time.
    double wall_now() const;

    // Seconds since the epoch (the system clock) / a steady clock's seconds.
    static double real_wall();
    static double real_monotonic();
    // A process-wide clock on the real sources, for code that runs without
    // a client (it starts at the first call).
    static const AutomationClock& process();

private:
    Source wall_;
    Source monotonic_;
    double wall_at_start_;
    double monotonic_at_start_;
};

}  // namespace orvex
