// The close path with a worker's REST call held by the simulator: the call
// is cancelled, the close stays within its bound, the pool is idle
// afterwards, nothing is logged about the cancelled call, and a window
// destroyed without a close leaves no worker behind to report into it.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/ui/window_fixture.h"
#include "tests/timed_figure.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/login_page.h"

using namespace orvex;
using namespace orvex::test;
using sim::GameSimulator;

namespace {

constexpr int HOLD_MS = 4000;

struct HeldWorker {
    const char* name;
    QString route;                                // the request the simulator holds
    bool refresh_at_start;                        // the construction's channel refresh
    std::function<void(OrvexMainWindow&)> start;  // starts the worker, if not the refresh
};

std::vector<HeldWorker> held_workers() {
    return {
        {"channel refresh", GameSimulator::route_channels(), true, {}},
        {"login", GameSimulator::route_login(), false,
         [](OrvexMainWindow& w) {
             auto* page = qobject_cast<LoginPage*>(w.page_login);
             ASSERT_NE(page, nullptr);
             page->txt_username->setText("demo");
             page->txt_password->setText("demo");
             w._action_login();
         }},
        {"world entry", GameSimulator::route_enter(), false,
         [](OrvexMainWindow& w) {
             ASSERT_NO_THROW(w.api->login("demo", "demo"));
             w._enter_character_world(boost::json::object{{"id", 11}, {"name", "Ayla"}, {"level", 42}});
         }},
    };
}

QString console_text(const OrvexMainWindow& w) { return w.log_console ? orvex::test::kept_console_text(w) : QString(); }

// A window pointed at a simulator that holds `c`'s request for `hold_ms`,
// with that request in flight once `ready`. The window goes first.
struct HeldWindow {
    HeldWindow(const HeldWorker& c, int hold_ms) {
        if (!sim.listen()) return;
        sim.set_latency(c.route, hold_ms);
        endpoints = std::make_unique<ScopedGameEndpoints>(sim.endpoints());
        MainWindowOptions o = fake_window_options();
        o.refresh_channels_at_start = c.refresh_at_start;
        w = std::make_unique<OrvexMainWindow>(o);
        if (c.start) c.start(*w);
        ready = wait_until([&] { return !sim.requests(c.route).empty(); }, 3000);
    }
    ScopedUserDir home;
    GameSimulator sim;
    std::unique_ptr<ScopedGameEndpoints> endpoints;
    std::unique_ptr<OrvexMainWindow> w;
    bool ready = false;
};

}  // namespace

TEST(MainWindowCloseWorkers, AHeldCallIsCancelledSilentlyAndTheCloseStaysBounded) {
    for (const HeldWorker& c : held_workers()) {
        SCOPED_TRACE(c.name);
        HeldWindow held(c, HOLD_MS);
        ASSERT_TRUE(held.ready);
        OrvexMainWindow& w = *held.w;
        const GameSimulator& sim = held.sim;
        drain();
        const QString before = console_text(w);

        w.show();
        QElapsedTimer t;
        t.start();
        w.close();
        const qint64 ms = orvex::test::timed_figure("close", t.elapsed());
        // The close's join is bounded by itself; an idle pool right after it
        // shows that the call really ended instead of being left behind.
        EXPECT_LT(ms, 1000);
        EXPECT_EQ(w.worker_pool().activeThreadCount(), 0);

        drain();
        const QString after = console_text(w).mid(before.size());
        EXPECT_FALSE(after.contains("[-]")) << after.toStdString();
        EXPECT_FALSE(after.contains("iptal")) << after.toStdString();
        EXPECT_FALSE(w._login_in_flight);
        EXPECT_EQ(w.session_workers_running(), 0);
        EXPECT_FALSE(w.ws->is_running.load());
        // No retry, no next step of the cancelled flow.
        EXPECT_EQ(sim.requests(c.route).size(), 1u);
        EXPECT_TRUE(sim.requests(GameSimulator::route_characters_list()).empty());
    }
}

TEST(MainWindowCloseWorkers, AWindowDestroyedWithoutACloseLeavesNoWorkerToReportIntoIt) {
    // ASan watches this one: a worker still running after the window went
    // would post into freed memory or emit on the freed bridge.
    for (const HeldWorker& c : held_workers()) {
        SCOPED_TRACE(c.name);
        HeldWindow held(c, 800);
        ASSERT_TRUE(held.ready);
        const GameSimulator& sim = held.sim;
        QElapsedTimer t;
        t.start();
        held.w.reset();
        EXPECT_LT(orvex::test::timed_figure("destroy", t.elapsed()), 1000);
        // Past the hold: the held reply went nowhere and nothing followed it.
        wait_until([] { return false; }, 1000);
        drain();
        EXPECT_EQ(sim.requests(c.route).size(), 1u);
        EXPECT_TRUE(sim.requests(GameSimulator::route_characters_list()).empty());
        EXPECT_EQ(sim.connections_accepted(), 0);
    }
}
