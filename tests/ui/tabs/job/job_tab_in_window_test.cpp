// The job page in the real window: row 18 builds it over the window's
// client, the shell binds its contracts, the
// engine's walk control hands it as `page_job()`, the statistics delivery
// reaches it with the live record, and the activity reads its caravan flag.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QStackedWidget>
#include <QTest>

#include "core/client/vavuvo_ws_client.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/test_support.h"
#include "tests/ui/window_fixture.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/window_walk_control.h"

using namespace orvex;
using namespace orvex::test;

namespace {

// The window over fake pages but the real job page.
MainWindowOptions real_job_page() {
    MainWindowOptions o = fake_window_options();
    o.page_factories.erase("page_job");
    return o;
}

}  // namespace

TEST(JobTabInWindow, TheShellBindsTheRealPage) {
    ScopedUserDir home;
    OrvexMainWindow w(real_job_page());
    auto* job = dynamic_cast<JobTab*>(w.page_job);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->ws(), w.ws.get());
    WindowWalkControl walk(w);
    EXPECT_EQ(walk.page_job(), static_cast<const JobInputs*>(job));
    EXPECT_FALSE(walk.page_job()->_auto_caravan_running());
    // The hooks read the window: the trader channel of its list, the
    // REST client's channel.
    EXPECT_EQ(job->_get_trade_channel(), qint64(w._get_trader_channel_id()));
    EXPECT_EQ(job->_get_current_channel(), qint64(w.api->current_channel()));
    // The caravan's switch goes through the window's own: no channel is no
    // switch, and the window's switch state is what the tab sees.
    EXPECT_FALSE(job->hooks().switch_to_channel(0));
    EXPECT_FALSE(job->hooks().channel_switch_active());
    w._channel_switch_active = true;
    EXPECT_TRUE(job->hooks().channel_switch_active());
    w._channel_switch_active = false;

    // The statistics delivery hands the live record.
    w.ws->stats.job_type = QStringLiteral("trader");
    w.ws->stats.job_name = QStringLiteral("AylaTüccar");
    if (w.ws->on_stats_update) w.ws->on_stats_update(w.ws->stats);
    ASSERT_TRUE(wait_until([&] { return job->_last_stats != nullptr; }, 2000));
    EXPECT_EQ(job->_last_stats, &w.ws->stats);
    // Drawn once the page is in sight.
    w.show();
    w.stacked_pages->setCurrentWidget(job);
    EXPECT_TRUE(job->lbl_job_alias->text().contains(QStringLiteral("AylaTüccar")));
    EXPECT_NE(w._compute_current_activity().text, QStringLiteral("🐪 Kervan"));
    w.close();
}

// The page draws only in sight: with its window minimised a new record
// waits, the window paints nothing, and both come back with the window.
TEST(JobTabInWindow, AMinimisedWindowDrawsNothingUntilRestored) {
    ScopedUserDir home;
    OrvexMainWindow w(real_job_page());
    auto* job = dynamic_cast<JobTab*>(w.page_job);
    ASSERT_TRUE(job);
    w.show();
    w.stacked_pages->setCurrentWidget(job);
    w.ws->stats.job_type = QStringLiteral("trader");
    w.ws->stats.job_name = QStringLiteral("AylaTüccar");
    job->update_stats(w.ws->stats);
    EXPECT_TRUE(job->lbl_job_alias->text().contains(QStringLiteral("AylaTüccar")));
    EXPECT_TRUE(w.updatesEnabled());

    w.showMinimized();
    EXPECT_FALSE(w.updatesEnabled());
    w.ws->stats.job_name = QStringLiteral("BoraTüccar");
    job->update_stats(w.ws->stats);
    EXPECT_FALSE(job->lbl_job_alias->text().contains(QStringLiteral("BoraTüccar")));

    w.showNormal();
    EXPECT_TRUE(w.updatesEnabled());
    EXPECT_TRUE(job->lbl_job_alias->text().contains(QStringLiteral("BoraTüccar")));
    w.close();
}
