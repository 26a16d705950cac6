// Texts of the window, the status line and its log, the running count.

#include <QLabel>
#include <QPushButton>

#include "core/i18n/layout_direction.h"
#include "core/text.h"
#include "manager/manager_texts.h"
#include "manager/manager_window.h"
#include "ui/widgets/window_direction.h"

namespace orvex {

void OrvexManagerWindow::_apply_texts() {
    // Mirrored in Arabic, as the bot's window: the window, its cards, menus
    // and dialogs follow the application's direction.
    follow_language_direction(lang);
    follow_window_direction();
    setWindowTitle(_s(QStringLiteral("win_title")));
    lbl_sec_multi->setText(_s(QStringLiteral("sec_multi")));
    btn_notifs->setText(_s(QStringLiteral("btn_notifs")));
    btn_settings->setText(_s(QStringLiteral("btn_settings")));
    btn_exit->setText(_s(QStringLiteral("btn_exit")));
    btn_add->setText(_s(QStringLiteral("btn_add")));
    btn_remove->setText(_s(QStringLiteral("btn_remove")));
    btn_start_all->setText(_s(QStringLiteral("btn_start_all")));
    btn_stop_all->setText(_s(QStringLiteral("btn_stop_all")));
    lbl_footer_status->setText(_event_logs.empty() ? _s(QStringLiteral("status_ready"))
                                                   : _event_logs.back().line.text(lang));
    _update_slot_badges();
}

void OrvexManagerWindow::_set_status(const ManagerLine& line) {
    _event_logs.push_back({QLatin1Char('[') + opt_.time_of_day() + QStringLiteral("] "), line});
    if (_event_logs.size() > size_t(EVENT_LOG_MAX))
        _event_logs.erase(_event_logs.begin(), _event_logs.end() - EVENT_LOG_MAX);
    // The store reports while the window is still being built.
    if (lbl_footer_status) lbl_footer_status->setText(line.text(lang));
}

QStringList OrvexManagerWindow::_shown_event_logs() const {
    QStringList out;
    out.reserve(qsizetype(_event_logs.size()));
    for (const EventLogLine& l : _event_logs) out.append(l.stamp + l.line.text(lang));
    return out;
}

int OrvexManagerWindow::_running_count() const { return supervisor_ ? supervisor_->running_count() : 0; }

void OrvexManagerWindow::_update_slot_badges() {
    if (!lbl_app_sub) return;
    const QString count = _s(QStringLiteral("slots")) + QStringLiteral(": ") + QString::number(_running_count());
    const QString sub = QStringLiteral("v1.0  \u2022  ") + count;
    if (lbl_app_sub->text() != sub) lbl_app_sub->setText(sub);
    if (lbl_footer_slots->text() != count) lbl_footer_slots->setText(count);
}

}  // namespace orvex
