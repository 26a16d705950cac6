/*
 * Runs the sound, the balloon and the taskbar step in separate try blocks, so an exception in one
 * leaves its own flags false and control still reaches the next.
 */
#include "ui/desktop_alert.h"

#include <QApplication>
#include <QWidget>

#include "ui/outside_tip.h"

namespace orvex {

DesktopAlertSteps raise_desktop_alert(const DesktopAlert& alert, QSystemTrayIcon* tray, QWidget* window) {
    DesktopAlertSteps steps;
    try {
        steps.system_sound = play_alert_sound(alert.sound) == AlertSound::played;
        if (!steps.system_sound) {
            QApplication::beep();
            steps.beeped = true;
        }
    } catch (...) {
    }
    try {
        if (tray) {
            tray->showMessage(notification_text(alert.title), notification_text(alert.message), alert.balloon_icon, 8000);
            // Set only after showMessage returns; its 8000 is a time in milliseconds.
            steps.notified = true;
        }
    } catch (...) {
    }
    try {
        if (window) {
            QApplication::alert(window, 5000);
            steps.flashed = true;
        }
    } catch (...) {
    }
    return steps;
}

}  // namespace orvex
