#pragma once

// The system's alert sounds: critical stop for a death, asterisk for a
// seal drop. Any thread.

namespace orvex {

enum class AlertSound { played, not_available, failed };
enum class AlertSoundKind { critical_stop, asterisk };

// Windows: MessageBeep(MB_ICONHAND) or MessageBeep(MB_ICONASTERISK).
// Elsewhere there is no such call and the result is `not_available`; the
// caller then uses QApplication::beep().
AlertSound play_alert_sound(AlertSoundKind kind = AlertSoundKind::critical_stop);

}  // namespace orvex
