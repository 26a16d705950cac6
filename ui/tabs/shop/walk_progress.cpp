/*
 * Judges a walk by readings of the distance left: start() sets the marks and the deadline, then
 * each observe() moves the marks and gives the verdict, so start() must come first.
 */
#include "ui/tabs/shop/walk_progress.h"

#include <algorithm>
#include <cmath>

namespace orvex::shop {

double WalkProgress::overall_bound_s(double distance) {
    // A walk of 100 m gets 30 + 0.4 * 100 = 70 s; a negative or non-finite distance gets the bare
    // 30 s.
    return BASE_S + SECONDS_PER_M * (std::isfinite(distance) ? std::max(0.0, distance) : 0.0);
}

void WalkProgress::start(double now, double distance) {
    started_at_ = now;
    last_progress_at_ = now;
    deadline_ = now + overall_bound_s(distance);
    mark_ = std::isfinite(distance) ? distance : 0.0;
}

WalkProgress::Verdict WalkProgress::observe(double now, double distance) {
    // A clock set back: the marks move with it, so no span is negative.
    if (now < last_progress_at_) last_progress_at_ = now;
    bool progressed = false;
    if (std::isfinite(distance)) {
        if (distance <= mark_ - STEP_M) {
            mark_ = distance;
            last_progress_at_ = now;
            progressed = true;
        } else if (distance > mark_) {
            mark_ = distance;
        }
    }
    // Tested before progress, so a step made past the deadline still ends as Overrun.
    if (now > deadline_) return Verdict::Overrun;
    if (now - last_progress_at_ >= STALL_S) return Verdict::Stalled;
    return progressed ? Verdict::Progress : Verdict::Going;
}

double WalkProgress::span_left(double now) const {
    return std::max(0.0, std::min(last_progress_at_ + STALL_S, deadline_) - now);
}

}  // namespace orvex::shop
