#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>

#include "core/session/launch_env.h"
#include "tests/test_support.h"
#include "ui/launch_settings.h"
#include "ui/login_page.h"

namespace orvex {
namespace {

TEST(LaunchSettings, FillsTicksAndSchedulesTheLoginOnce) {
    LoginPage page;
    page.txt_username->setText(QStringLiteral("saved"));
    page.chk_auto_char->setChecked(false);
    session::LaunchPlan plan;
    plan.username = QStringLiteral("demo");
    plan.password = QStringLiteral(" pw ");
    plan.auto_char = QStringLiteral("Ayla");
    plan.tick_auto_start = true;
    plan.schedule_login = true;
    int logins = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 fired_at = -1;
    EXPECT_TRUE(apply_launch_settings(page, plan, &page, [&] {
        ++logins;
        fired_at = clock.elapsed();
    }));
    EXPECT_EQ(page.txt_username->text(), QStringLiteral("demo"));
    EXPECT_EQ(page.txt_password->text(), QStringLiteral(" pw "));
    EXPECT_EQ(page.txt_auto_char->text(), QStringLiteral("Ayla"));
    EXPECT_TRUE(page.chk_auto_char->isChecked());
    EXPECT_TRUE(page.chk_auto_start_bot->isChecked());
    EXPECT_EQ(logins, 0);  // not before the delay
    ASSERT_TRUE(test::wait_until([&] { return logins > 0; }, 3000));
    EXPECT_GE(fired_at, session::AUTO_LOGIN_DELAY_MS - 20);
    test::wait_until([] { return false; }, 200);
    EXPECT_EQ(logins, 1);
}

TEST(LaunchSettings, AnEmptyPlanChangesNothing) {
    LoginPage page;
    page.txt_username->setText(QStringLiteral("saved"));
    page.txt_password->setText(QStringLiteral("kept"));
    page.chk_auto_start_bot->setChecked(true);
    page.chk_auto_char->setChecked(false);
    int logins = 0;
    EXPECT_FALSE(apply_launch_settings(page, session::LaunchPlan{}, &page, [&] { ++logins; }));
    EXPECT_EQ(page.txt_username->text(), QStringLiteral("saved"));
    EXPECT_EQ(page.txt_password->text(), QStringLiteral("kept"));
    EXPECT_TRUE(page.chk_auto_start_bot->isChecked());
    EXPECT_FALSE(page.chk_auto_char->isChecked());
    test::wait_until([] { return false; }, 700);
    EXPECT_EQ(logins, 0);
}

}  // namespace
}  // namespace orvex
