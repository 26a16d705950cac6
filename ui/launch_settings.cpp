#include "ui/launch_settings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include "ui/login_page.h"

namespace orvex {

bool apply_launch_settings(LoginPage& page, const session::LaunchPlan& plan, QObject* context,
                           std::function<void()> login) {
    if (plan.username && page.txt_username) page.txt_username->setText(*plan.username);
    if (plan.password && page.txt_password) page.txt_password->setText(*plan.password);
    if (plan.auto_char && page.txt_auto_char) {
        page.txt_auto_char->setText(*plan.auto_char);
        if (page.chk_auto_char) page.chk_auto_char->setChecked(true);
    }
    if (plan.tick_auto_start && page.chk_auto_start_bot) page.chk_auto_start_bot->setChecked(true);
    if (!plan.schedule_login || !login || !context) return false;
    QTimer::singleShot(session::AUTO_LOGIN_DELAY_MS, context, std::move(login));
    return true;
}

settings::LaunchGiven launch_given(const session::LaunchPlan& plan) {
    settings::LaunchGiven g;
    g.login = plan.username.has_value() || plan.password.has_value();
    g.auto_char = plan.auto_char.has_value();
    g.auto_start_bot = plan.tick_auto_start;
    return g;
}

}  // namespace orvex
