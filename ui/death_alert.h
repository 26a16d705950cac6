#pragma once

// The death alert, raised through the shared desktop alert
// (ui/desktop_alert.h): the critical-stop sound (Qt's beep where the system has
// none), a tray notification when the desktop has a tray, and a taskbar
// flash. Each step fails on its own and the next one still runs. The
// alert reads the record only. Interface thread only.

#include <QString>
#include <boost/json/object.hpp>

class QSystemTrayIcon;
class QWidget;

namespace orvex {

struct DeathAlertSteps {
    bool system_sound = false;  // the system's sound played
    bool beeped = false;        // Qt's beep stood in
    bool notified = false;      // a tray message was shown
    QString title;              // the notification's texts (also without a tray)
    QString message;
};

// `tray`: the window's tray icon, or null; a new one is made (parent
// `window`) and stored there when the desktop has a tray and none is set.
DeathAlertSteps trigger_death_alert(QWidget* window, QSystemTrayIcon*& tray, const boost::json::object& record);

// The test button's record: five keys, the live name or "Karakter".
boost::json::object test_death_record(const QString& live_char_name);

}  // namespace orvex
