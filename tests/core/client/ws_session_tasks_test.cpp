#include <gtest/gtest.h>

#include <chrono>

#include "core/client/vavuvo_ws_client.h"
#include "core/async/task_wait.h"
#include "tests/core/client/action_harness.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

using namespace std::chrono_literals;

Task<> wait_long(int* steps) {
    ++*steps;
    co_await delay(60s);
    ++*steps;
}

TEST(WsSessionTasks, StopAndANewSessionCancelTheRoutinesOfTheOldOne) {
    test::ActionHarness h;
    int steps = 0;
    h.ws->session_tasks().spawn(wait_long(&steps), "long wait");
    EXPECT_EQ(h.ws->session_tasks().active_count(), 1);
    h.ws->stop(0.5);
    EXPECT_EQ(h.ws->session_tasks().active_count(), 0);
    EXPECT_EQ(steps, 1);

    ASSERT_TRUE(h.connect());
    h.ws->session_tasks().spawn(wait_long(&steps), "long wait");
    ASSERT_TRUE(h.connect());  // a new start ends the old session first
    EXPECT_EQ(h.ws->session_tasks().active_count(), 0);
    EXPECT_EQ(steps, 2);
}

TEST(WsSessionTasks, AConnectionDroppedByTheServerCancelsThem) {
    test::ActionHarness h;
    int steps = 0;
    h.ws->session_tasks().spawn(wait_long(&steps), "long wait");
    h.peer.close_all();
    ASSERT_TRUE(test::wait_until([&] { return !h.ws->is_running.load(); }, 10000));
    EXPECT_EQ(h.ws->session_tasks().active_count(), 0);
    EXPECT_EQ(steps, 1);
}

}  // namespace
}  // namespace orvex
