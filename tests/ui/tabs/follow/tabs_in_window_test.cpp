// Both tabs in the real window: the shell binds their contracts when the
// pages are registered, hands the follow tab the engine and then the
// channel switcher, gives the engine the training area in place of its
// defaults, and reads the activity from the real follow tab.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/ui/window_fixture.h"
#include "ui/tabs/follow/follow_tab.h"
#include "ui/tabs/training/training_tab.h"
#include "ui/training_area.h"

using namespace orvex;
using namespace orvex::test;

TEST(TabsInWindow, TheShellBindsBothTabsAndTheEngineReadsTheArea) {
    ScopedUserDir home;
    MainWindowOptions o = fake_window_options();
    o.page_factories.erase("page_follow");
    OrvexMainWindow w(std::move(o));
    auto* follow = dynamic_cast<FollowTab*>(w.page_follow);
    auto* training = dynamic_cast<TrainingTab*>(w.page_training);
    ASSERT_NE(follow, nullptr);
    ASSERT_NE(training, nullptr);
    EXPECT_EQ(&training->area(), w.training_area.get());
    EXPECT_EQ(w.bot_engine->page_training, w.training_area.get());
    EXPECT_EQ(follow->follow_hooks(), static_cast<FollowHooks*>(w.bot_engine));
    EXPECT_TRUE(follow->has_channel_switcher());
    EXPECT_EQ(follow->ws(), w.ws.get());

    // The engine's bounds follow the tab's edits.
    training->spn_x->setValue(100.0);
    EXPECT_DOUBLE_EQ(w.bot_engine->_get_training_bounds().cx, 100.0);

    // The activity reads the real tab.
    w.ws->is_running = true;
    w.ws->stats.max_hp = 100;
    w.ws->stats.current_hp = 100;
    follow->box_follow_attack->setChecked(true);
    follow->box_follow_buffs->setChecked(true);
    follow->start_follow();
    EXPECT_EQ(w._compute_current_activity().text, "🧭 Takip (Atak+Buff)");
    follow->stop_follow();
    w.ws->is_running = false;
    w.close();
}
