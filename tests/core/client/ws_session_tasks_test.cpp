/*
 * Checks that coroutines spawned on the client's session scope end with the session, and that the
 * routines which spawn them are refused off the interface thread. A coroutine counts its steps
 * around a 60-second delay, so the count tells whether it started and whether it ran on past the
 * delay. Sessions are ended by stop(), by a second connect and by the peer, and the scope must
 * then have no active task.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "core/client/vavuvo_ws_client.h"
#include "core/async/task_wait.h"
#include "tests/action_harness.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

using namespace std::chrono_literals;

// The counter goes up once at the start and again only when the delay has run out, so a cancelled
// run adds exactly 1. The counter belongs to the caller and must outlive the coroutine.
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
    // One step from each of the two waits; neither was resumed after its co_await.
    EXPECT_EQ(steps, 2);
}

TEST(WsSessionTasks, AConnectionDroppedByTheServerCancelsThem) {
    test::ActionHarness h;
    int steps = 0;
    h.ws->session_tasks().spawn(wait_long(&steps), "long wait");
    h.peer.close_all();
    // The client learns of the drop asynchronously, so is_running has to fall before the scope is
    // looked at.
    ASSERT_TRUE(test::wait_until([&] { return !h.ws->is_running.load(); }, 10000));
    EXPECT_EQ(h.ws->session_tasks().active_count(), 0);
    EXPECT_EQ(steps, 1);
}

// The routines that spawn tasks (or queue work for them) refuse a call
// from another thread, in every build, and say so through the client's log.
TEST(WsSessionTasks, RoutinesCalledOffTheInterfaceThreadAreRefusedAndLogged) {
    test::ActionHarness h;
    h.fake_pauses();
    // Each name is compared with the logged text, so it must be spelled as the routine reports
    // itself.
    const std::vector<std::pair<const char*, std::function<void(VavUvoWsClient&)>>> rows = {
        {"return_to_town", [](VavUvoWsClient& ws) { ws.return_to_town(QStringLiteral("teleport")); }},
        {"deposit_to_storage", [](VavUvoWsClient& ws) { ws.deposit_to_storage(3, 1, std::nullopt, false, false); }},
        {"withdraw_from_storage", [](VavUvoWsClient& ws) { ws.withdraw_from_storage(3, 1, false, false); }},
        {"deposit_storage_gold", [](VavUvoWsClient& ws) { ws.deposit_storage_gold(10, false, false); }},
        {"withdraw_storage_gold", [](VavUvoWsClient& ws) { ws.withdraw_storage_gold(10, false, false); }},
        {"open_storage", [](VavUvoWsClient& ws) { ws.open_storage(false); }},
    };
    for (const auto& [routine, call] : rows) {
        std::thread worker([&, call = call] { call(*h.ws); });
        worker.join();
        const QString line = QStringLiteral("[-] İç hata: %1 arayüz iş parçacığı dışından çağrıldı; çalıştırılmadı.")
                                 .arg(QLatin1String(routine));
        // The line can arrive after the worker has ended, so it is waited for. take_logs() then
        // empties the list, which lets each row expect exactly one line.
        ASSERT_TRUE(test::wait_until([&] { return !h.logs.empty(); })) << routine;
        EXPECT_EQ(h.take_logs(), std::vector<QString>{line}) << routine;
        EXPECT_EQ(h.ws->session_tasks().active_count(), 0) << routine;
        EXPECT_TRUE(h.sent().empty()) << routine;
    }
    // A spawn on the session's scope from a worker is refused the same way.
    int steps = 0;
    std::thread worker([&] { h.ws->session_tasks().spawn(wait_long(&steps), "long wait"); });
    worker.join();
    ASSERT_TRUE(test::wait_until([&] { return !h.logs.empty(); }));
    EXPECT_EQ(h.take_logs(), std::vector<QString>{QStringLiteral(
                                 "[-] İç hata: long wait arayüz iş parçacığı dışından çağrıldı; çalıştırılmadı.")});
    // The refused coroutine did not even reach its first increment.
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(h.ws->session_tasks().active_count(), 0);
}

}  // namespace
}  // namespace orvex
