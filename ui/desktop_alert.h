#pragma once

// A desktop alert in three steps, each on its own (a failing step never
// stops the next): the system's sound of the given kind (Qt's beep where
// the system has none), a balloon on the given tray icon when there is
// one, and the taskbar alert of the window for 5 s. Serves the death alert
// and the seal-drop alert. Interface thread only.

#include <QString>
#include <QSystemTrayIcon>

#include "core/platform/alert_sound.h"

class QWidget;

namespace orvex {

struct DesktopAlert {
    AlertSoundKind sound = AlertSoundKind::critical_stop;
    QString title;
    QString message;
    QSystemTrayIcon::MessageIcon balloon_icon = QSystemTrayIcon::Information;
};

struct DesktopAlertSteps {
    bool system_sound = false;  // the system's sound played
    bool beeped = false;        // Qt's beep stood in
    bool notified = false;      // a balloon was shown
    bool flashed = false;       // the taskbar alert was raised
};

// `tray` may be null (no balloon); `window` may be null (no taskbar alert).
DesktopAlertSteps raise_desktop_alert(const DesktopAlert& alert, QSystemTrayIcon* tray, QWidget* window);

}  // namespace orvex
