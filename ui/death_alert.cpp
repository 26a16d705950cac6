#include "ui/death_alert.h"

#include <QApplication>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QWidget>

#include "ui/desktop_alert.h"
#include "core/settings/settings_files.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

QString member(const bj::object& o, std::string_view key, const QString& dflt) {
    const QString t = settings::text_member(o, key);
    return t.isEmpty() ? dflt : t;
}

}  // namespace

DeathAlertSteps trigger_death_alert(QWidget* window, QSystemTrayIcon*& tray, const bj::object& rec) {
    const QString name = member(rec, "char_name", QStringLiteral("Karakter"));
    const QString killer = member(rec, "killer", QStringLiteral("Bilinmeyen"));
    const QString type = settings::text_member(rec, "killer_type");
    const QString zone = settings::text_member(rec, "zone");
    const QString channel = settings::text_member(rec, "channel");
    const QString place = !zone.isEmpty() && !channel.isEmpty() && channel != u"-"
                              ? zone + QStringLiteral(" (") + channel + u')'
                              : zone;
    DesktopAlert alert;
    alert.sound = AlertSoundKind::critical_stop;
    alert.title = QStringLiteral("💀 ") + name + QStringLiteral(" Öldü!");
    alert.message = QStringLiteral("Öldüren: ") + killer + QStringLiteral(" (") + type + QStringLiteral(")\nKonum: ") + place;
    alert.balloon_icon = QSystemTrayIcon::Warning;
    try {
        if (QSystemTrayIcon::isSystemTrayAvailable() && !tray) {
            tray = new QSystemTrayIcon(window);
            QIcon icon = window ? window->windowIcon() : QIcon();
            if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
            tray->setIcon(icon);
            tray->setToolTip(QStringLiteral("ORVEX Clientless"));
            tray->show();
        }
    } catch (...) {
    }
    const DesktopAlertSteps done =
        raise_desktop_alert(alert, QSystemTrayIcon::isSystemTrayAvailable() ? tray : nullptr, window);
    DeathAlertSteps steps;
    steps.system_sound = done.system_sound;
    steps.beeped = done.beeped;
    steps.notified = done.notified;
    steps.title = alert.title;
    steps.message = alert.message;
    return steps;
}

bj::object test_death_record(const QString& live_char_name) {
    return bj::object{{"char_name", to_json_string(live_char_name.isEmpty() ? QStringLiteral("Karakter") : live_char_name)},
                      {"killer", "Test Saldırganı"},
                      {"killer_type", "Oyuncu"},
                      {"zone", "Hotan"},
                      {"channel", "CH 1"}};
}

}  // namespace orvex
