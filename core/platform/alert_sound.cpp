#include "core/platform/alert_sound.h"

#include <QtGlobal>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace orvex {

AlertSound play_alert_sound() {
#ifdef Q_OS_WIN
    return MessageBeep(MB_ICONHAND) ? AlertSound::played : AlertSound::failed;
#else
    return AlertSound::not_available;
#endif
}

}  // namespace orvex
