// The system tray icon and the window's state changes.

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "core/assets/asset_pack.h"
#include "ui/main_window.h"
#include "ui/page_sight.h"
#include "ui/settings_controller.h"

namespace orvex {

// The check in options_, when one is set, replaces Qt's own query. The answer is asked for anew on
// each call and never stored, so setup and a later minimise can get different ones.
bool OrvexMainWindow::tray_available() const {
    if (options_.tray_available) return options_.tray_available();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// With no tray at this moment the method leaves before setting _main_tray_icon, and without that
// icon changeEvent does not hide a minimised window.
void OrvexMainWindow::_setup_main_tray() {
    if (!tray_available()) return;
    QIcon icon = windowIcon();
    if (icon.isNull()) {
        // Tried in order: the first file that gives a usable pixmap ends the loop.
        for (const char* rel : {"ui/icons/orvex_icon.ico", "ui/icons/orvex_icon.png"}) {
            QPixmap pm;
            try {
                pm = ASSETS().load_pixmap(QString::fromLatin1(rel));
            } catch (...) {
                // A damaged entry falls back like a missing one.
            }
            if (!pm.isNull()) {
                icon = QIcon(pm);
                break;
            }
        }
    }
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_ComputerIcon);

    auto* tray = new QSystemTrayIcon(icon, this);
    tray->setToolTip(windowTitle().isEmpty() ? QStringLiteral("ORVEX") : windowTitle());
    auto* menu = new QMenu(this);
    auto* show = new QAction(QStringLiteral("ORVEX Göster"), this);
    connect(show, &QAction::triggered, this, [this] { _restore_from_tray(); });
    menu->addAction(show);
    menu->addSeparator();
    act_tray_exit = new QAction(QStringLiteral("Çıkış"), this);
    act_tray_exit->setShortcut(QKeySequence::Quit);
    connect(act_tray_exit, &QAction::triggered, this, [this] { quit_asked(); });
    menu->addAction(act_tray_exit);
    tray->setContextMenu(menu);
    connect(tray, &QSystemTrayIcon::activated, this, &OrvexMainWindow::_on_main_tray_activated);
    tray->show();
    // The window owns the icon as its parent; both members and the settings controller refer to
    // this one object.
    _main_tray_icon = tray;
    _death_tray_icon = tray;
    if (settings_ctl) settings_ctl->set_death_tray_icon(tray);
}

void OrvexMainWindow::_on_main_tray_activated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) _restore_from_tray();
}

void OrvexMainWindow::_restore_from_tray() {
    // The minimised bit is cleared first because the hide queued by changeEvent tests it again: a
    // restore that comes before the queued call cancels it.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    showNormal();
    raise();
    activateWindow();
}

void OrvexMainWindow::changeEvent(QEvent* event) {
    // Hide to the tray only while a tray is there at this moment: a tray
    // host that went away must not leave the window hidden for good.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && _main_tray_icon &&
        tray_available()) {
        // The zero timer lets the state change finish before the window is hidden. Both conditions
        // are tested again then, since the window may have been restored or begun closing
        // meanwhile.
        QTimer::singleShot(0, this, [this] {
            if (!closing_ && (windowState() & Qt::WindowMinimized)) hide();
        });
    }
    if (event->type() == QEvent::WindowStateChange) follow_window_sight(this);
    QMainWindow::changeEvent(event);
}

}  // namespace orvex
