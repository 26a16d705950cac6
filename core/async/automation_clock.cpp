#include "core/async/automation_clock.h"

#include <QDateTime>
#include <chrono>
#include <utility>

namespace orvex {

AutomationClock::AutomationClock(Source wall, Source monotonic)
    : wall_(wall ? std::move(wall) : Source(&AutomationClock::real_wall)),
      monotonic_(monotonic ? std::move(monotonic) : Source(&AutomationClock::real_monotonic)),
      wall_at_start_(wall_()),
      monotonic_at_start_(monotonic_()) {}

double AutomationClock::now() const { return wall_at_start_ + (monotonic_() - monotonic_at_start_); }

double AutomationClock::wall_now() const { return wall_(); }

double AutomationClock::real_wall() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

double AutomationClock::real_monotonic() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

const AutomationClock& AutomationClock::process() {
    static const AutomationClock clock;
    return clock;
}

}  // namespace orvex
