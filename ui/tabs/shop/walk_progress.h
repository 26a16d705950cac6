#pragma once

// The watch over a walk towards a point, judged by progress rather than by
// a fixed span: the walk goes on while the distance left keeps falling,
// however slow the machine or the way, and is given up when it has made no
// progress for `STALL_S`, or at its overall bound, which grows with the
// straight distance at the start (so a walk that keeps swinging to and fro
// without getting there still ends).
//
// Progress is a fall of at least `STEP_M` below the distance of the last
// progress; a reading farther than that mark (a detour round a wall, a
// new target farther off) moves the mark out, so the way back in counts
// again. Jitter of less than a step is no progress.
//
// Times are the automation clock's (`ws.now()`); a clock set back counts as
// no time passed. Widget-free; interface thread (the shop tab's watch).

namespace orvex::shop {

class WalkProgress {
public:
    enum class Verdict {
        Going,     // no progress this reading, within both bounds
        Progress,  // the distance fell by a step since the last progress
        Stalled,   // no progress for STALL_S
        Overrun,   // past the overall bound
    };

    static constexpr double STEP_M = 1.0;
    static constexpr double STALL_S = 15.0;
    // The overall bound: BASE_S plus SECONDS_PER_M for each metre of the
    // straight distance at the start (2.5 m/s, a third of a walk's pace,
    // leaves room for the route's turns and a loaded machine).
    static constexpr double BASE_S = 30.0;
    static constexpr double SECONDS_PER_M = 0.4;
    static double overall_bound_s(double distance);

    // A walk starting `distance` metres from its point at `now`.
    void start(double now, double distance);
    // One reading of the distance left at `now`.
    Verdict observe(double now, double distance);

    double started_at() const { return started_at_; }
    double deadline() const { return deadline_; }
    double last_progress_at() const { return last_progress_at_; }
    // How long the walk may still go without progress, seconds: the stall
    // span left, never past the overall bound (for the claim's renewal).
    double span_left(double now) const;

private:
    double started_at_ = 0.0;
    double deadline_ = 0.0;
    double last_progress_at_ = 0.0;
    double mark_ = 0.0;
};

}  // namespace orvex::shop
