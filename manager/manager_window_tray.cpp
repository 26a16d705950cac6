// The tray icon and the window's trips to and from it.

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QStyle>
#include <QTimer>

#include "manager/manager_window.h"

namespace orvex {

void OrvexManagerWindow::_setup_tray() {
    tray = new QSystemTrayIcon(this);
    // A tray entry without a picture shows nothing on most desktops: with
    // no application icon the style's computer icon stands in.
    tray->setIcon(!_app_icon.isNull() ? _app_icon : style()->standardIcon(QStyle::SP_ComputerIcon));
    tray_menu_ = new QMenu(this);
    tray_menu_->addAction(QStringLiteral("ORVEX Manager"), this, &QWidget::showNormal);
    tray_menu_->addAction(QStringLiteral("Stop All"), this, &OrvexManagerWindow::_stop_all);
    tray_menu_->addSeparator();
    // Exit asks while bots run, after any open dialog or menu is closed.
    tray_menu_->addAction(QStringLiteral("Exit"), this, [this] { request_close(true); });
    tray->setContextMenu(tray_menu_);
    tray->setToolTip(QStringLiteral("ORVEX Manager"));
    connect(tray, &QSystemTrayIcon::activated, this, &OrvexManagerWindow::_on_tray_activated);
    tray->show();
}

void OrvexManagerWindow::_on_tray_activated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) _restore_from_tray();
}

void OrvexManagerWindow::_restore_from_tray() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    showNormal();
    raise();
    activateWindow();
}

void OrvexManagerWindow::changeEvent(QEvent* event) {
    // Hidden to the tray only while a tray is there to bring it back.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && tray && tray->isVisible() &&
        opt_.tray_available())
        QTimer::singleShot(0, this, [this] {
            if (isMinimized()) hide();
        });
    QMainWindow::changeEvent(event);
}

}  // namespace orvex
