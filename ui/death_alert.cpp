#include "ui/death_alert.h"

#include <QApplication>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QWidget>

#include "core/i18n/source_text.h"
#include "core/nav/zone_title.h"
#include "core/text.h"
#include "ui/desktop_alert.h"
#include "core/settings/settings_files.h"
#include "core/world/death_record.h"
#include "core/world/qjson.h"
#include "ui/death_log_view.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The record's text as given, or our word when it has none.
SourceText member(const bj::object& o, std::string_view key, const char* dflt) {
    const QString t = settings::text_member(o, key);
    // The server's words in a desktop notice: one plain line of a bounded length.
    return t.isEmpty() ? SourceText(QString::fromUtf8(dflt)) : as_given(text::shown_line(t));
}

}  // namespace

DeathAlertSteps trigger_death_alert(QWidget* window, QSystemTrayIcon*& tray, const bj::object& rec) {
    const SourceText name = member(rec, "char_name", "Karakter");
    // The record's word for a killer or zone nobody knew is ours, as is
    // the killer's kind; names are shown as given.
    const SourceText killer = death_record_name(text::shown_line(settings::text_member(rec, "killer")));
    const QString type = text::shown_line(settings::text_member(rec, "killer_type"));
    const QString given_zone = settings::text_member(rec, "zone");
    const SourceText zone = given_zone.isEmpty()                          ? SourceText()
                            : given_zone == QLatin1String(DEATH_UNKNOWN) ? death_record_name(given_zone)
                                                                          : as_given(zone_as_shown(given_zone));
    const QString channel = text::shown_line(settings::text_member(rec, "channel"));
    const SourceText place = !zone.is_empty() && !channel.isEmpty() && channel != u"-"
                                 ? SourceText(QStringLiteral("{1} ({2})"), {zone, plain(channel)})
                                 : zone;
    DesktopAlert alert;
    alert.sound = AlertSoundKind::critical_stop;
    // Shown once, in the language in force when it is raised; a killer of
    // no known kind goes without the empty brackets.
    alert.title = render(SourceText(QStringLiteral("💀 {1} Öldü!"), {name}));
    const SourceText by = type.isEmpty() ? SourceText(QStringLiteral("Öldüren: {1}"), {killer})
                                         : SourceText(QStringLiteral("Öldüren: {1} ({2})"), {killer, DeathLogView::stored_word(type)});
    alert.message = render(SourceText(QStringLiteral("{1}\n{2}"), {by, SourceText(QStringLiteral("Konum: {1}"), {place})}));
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
