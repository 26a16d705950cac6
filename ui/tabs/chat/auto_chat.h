#pragma once

// The auto chat's countdown, widget-free: whole seconds counted by the
// page's one-second timer (frozen while a message or the connection is
// missing), and the floor on the automation clock: two automatic sends are
// never closer than AUTO_CHAT_MIN_MINUTES, also when a stalled event loop
// delivers its ticks late or in a burst. The user's own "send now" is not
// limited but counts as a send. Interface thread.

#include <QString>
#include <algorithm>
#include <optional>

#include "core/i18n/source_text.h"
#include "core/i18n/units.h"
#include "ui/tabs/chat/chat_log.h"

namespace orvex::chat {

// The interval in seconds: never under the floor.
inline int safe_interval_sec(int minutes) { return std::max(AUTO_CHAT_MIN_MINUTES, minutes) * 60; }

// "Aktif • Sonraki: 09:59" (units::countdown; never below 0).
inline SourceText countdown_text(int remaining_sec) {
    return SourceText(QStringLiteral("Aktif • Sonraki: {1}"), {units::countdown(std::max(0, remaining_sec))});
}

class AutoChatClock {
public:
    int remaining() const { return remaining_; }
    void restart(int interval_sec) { remaining_ = interval_sec; }
    void stop() { remaining_ = 0; }
    // A shorter interval shortens the running wait.
    void shorten_to(int interval_sec) { remaining_ = std::min(remaining_, interval_sec); }
    // A send went out at `now`.
    void sent(double now) { last_send_ = now; }

    // One tick that passed the message and connection checks: true when it
    // is time to send. The countdown reaches its end and then waits there
    // until the floor has passed on the clock.
    bool tick(double now) {
        if (remaining_ > 1) {
            --remaining_;
            return false;
        }
        remaining_ = 1;
        return !last_send_ || now - *last_send_ >= AUTO_CHAT_MIN_MINUTES * 60.0;
    }

private:
    int remaining_ = 0;
    std::optional<double> last_send_;
};

}  // namespace orvex::chat
