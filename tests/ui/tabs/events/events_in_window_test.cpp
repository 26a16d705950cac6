// The real events panel in the real window: its page row builds it, the
// engine reads it through its inputs, and the sidebar and world entry
// reach it.

#include <gtest/gtest.h>

#include <QCheckBox>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/ui/window_fixture.h"
#include "ui/tabs/events/events_tab.h"

using namespace orvex;
using namespace orvex::test;

TEST(EventsInWindow, TheShellBuildsThePanelAndTheEngineReadsItsBoxes) {
    ScopedUserDir home;
    MainWindowOptions o = fake_window_options();
    o.page_factories.erase("page_events");
    OrvexMainWindow w(std::move(o));
    auto* events = dynamic_cast<EventsTab*>(w.page_events);
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(w.bot_engine->page_events, static_cast<EventsInputs*>(events));
    EXPECT_EQ(events->ws, w.ws.get());
    EXPECT_TRUE(w.bot_engine->page_events->get_event_ai_config().ctf_take_flag);
    events->build_pages();  // the window is not shown here
    events->chk_ctf_take_flag->setChecked(false);
    EXPECT_FALSE(w.bot_engine->page_events->get_event_ai_config().ctf_take_flag);
    w.close();
}
