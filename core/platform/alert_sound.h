#pragma once

// The system's critical-stop sound, for the death alert. Any thread.

namespace orvex {

enum class AlertSound { played, not_available, failed };

// Windows: MessageBeep(MB_ICONHAND). Elsewhere there is no such call and
// the result is `not_available`; the window then uses QApplication::beep().
AlertSound play_alert_sound();

}  // namespace orvex
