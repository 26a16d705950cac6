#include "core/platform/alert_sound.h"

#include <QtGlobal>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace orvex {

AlertSound play_alert_sound(AlertSoundKind kind) {
#ifdef Q_OS_WIN
    const UINT type = kind == AlertSoundKind::asterisk ? MB_ICONASTERISK : MB_ICONHAND;
    return MessageBeep(type) ? AlertSound::played : AlertSound::failed;
#else
    (void)kind;
    return AlertSound::not_available;
#endif
}

}  // namespace orvex
