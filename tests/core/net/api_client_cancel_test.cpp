// The REST client's cancellation token: a call held by the server, a retry
// wait and a call made after the stop all end promptly with ApiCancelled,
// and nothing more reaches the server.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>

#include "core/net/api_error.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/test_support.h"
#include "tests/timed_figure.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex {
namespace {

using sim::GameSimulator;

// How a call ended: "cancelled", "ok", or the error text.
std::string outcome_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const net::ApiCancelled&) {
        return "cancelled";
    } catch (const std::exception& e) {
        return e.what();
    }
    return "ok";
}

class ApiClientCancelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.listen());
        api = std::make_unique<VavUvoApiClient>(sim.endpoints());
        api->set_cancel_token(stop.get_token());
    }

    // Runs `call` on a thread; once `route` has a request in flight (plus
    // `settle_ms`), stops the token. Returns the outcome and how long the
    // call took after the stop.
    std::pair<std::string, qint64> cancel_while_held(const QString& route, std::function<void()> call,
                                                     int settle_ms = 0) {
        std::string outcome;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            outcome = outcome_of(call);
            done = true;
        });
        const bool in_flight = test::wait_until([&] { return !sim.requests(route).empty(); }, 3000);
        if (settle_ms > 0) test::wait_until([] { return false; }, settle_ms);
        QElapsedTimer t;
        t.start();
        stop.request_stop();
        test::wait_until([&] { return done.load(); }, 4000);
        const qint64 ms = orvex::test::timed_figure("stop to the end", t.elapsed());
        worker.join();
        EXPECT_TRUE(in_flight) << route.toStdString();
        return {outcome, ms};
    }

    GameSimulator sim;
    std::unique_ptr<VavUvoApiClient> api;
    std::stop_source stop;
};

TEST_F(ApiClientCancelTest, ACallHeldByTheServerEndsPromptlyAsCancelled) {
    struct Case {
        const char* name;
        QString route;
        bool signed_in;
        std::function<void(VavUvoApiClient&)> call;
    };
    const Case cases[] = {
        {"channels", GameSimulator::route_channels(), false, [](VavUvoApiClient& a) { a.get_channels(); }},
        {"login", GameSimulator::route_login(), false,
         [](VavUvoApiClient& a) { a.login(QStringLiteral("demo"), QStringLiteral("demo")); }},
        {"characters", GameSimulator::route_characters_list(), true, [](VavUvoApiClient& a) { a.get_characters(); }},
        {"enter", GameSimulator::route_enter(), true,
         [](VavUvoApiClient& a) { a.enter_character(QStringLiteral("11"), 1); }},
    };
    for (const Case& c : cases) {
        stop = std::stop_source();
        api->set_cancel_token(stop.get_token());
        if (c.signed_in) {
            ASSERT_NO_THROW(api->login(QStringLiteral("demo"), QStringLiteral("demo"))) << c.name;
        }
        sim.set_latency(c.route, 5000);
        const auto [outcome, ms] = cancel_while_held(c.route, [&] { c.call(*api); });
        EXPECT_EQ(outcome, "cancelled") << c.name;
        EXPECT_LT(ms, 1000) << c.name;
        // The login's game session, the ticket's retries: nothing follows.
        EXPECT_TRUE(sim.requests(GameSimulator::route_session()).size() <= (c.signed_in ? 1u : 0u)) << c.name;
        EXPECT_EQ(sim.requests(c.route).size(), 1u) << c.name;
        sim.set_latency(c.route, 0);
        sim.clear_records();
    }
}

TEST_F(ApiClientCancelTest, ARetryWaitIsCutShortAndNotFollowedByARetry) {
    ASSERT_NO_THROW(api->login(QStringLiteral("demo"), QStringLiteral("demo")));
    sim.clear_records();
    // 409 with retryMs 4000: the real wait would be 4.5 s before the retry.
    sim.script(GameSimulator::route_characters_list(),
               sim::SimHttpReply::of(409, R"({"code": "ERR_BUSY", "retryMs": 4000})"), 4);
    const auto [outcome, ms] =
        cancel_while_held(GameSimulator::route_characters_list(), [&] { api->get_characters(); }, 150);
    EXPECT_EQ(outcome, "cancelled");
    EXPECT_LT(ms, 1000);
    EXPECT_EQ(sim.requests(GameSimulator::route_characters_list()).size(), 1u);
}

TEST_F(ApiClientCancelTest, AStopDuringAReplacedWaitEndsTheCallBeforeTheRetry) {
    ASSERT_NO_THROW(api->login(QStringLiteral("demo"), QStringLiteral("demo")));
    sim.clear_records();
    int waits = 0;
    api->set_sleeper([&](double) {
        ++waits;
        stop.request_stop();
    });
    sim.script(GameSimulator::route_session(), sim::SimHttpReply::of(409, R"({"code": "ERR_BUSY"})"), 4);
    EXPECT_EQ(outcome_of([&] { api->create_session(3); }), "cancelled");
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(sim.requests(GameSimulator::route_session()).size(), 1u);
}

TEST_F(ApiClientCancelTest, ACallAfterTheStopSendsNothing) {
    stop.request_stop();
    EXPECT_EQ(outcome_of([&] { api->get_channels(); }), "cancelled");
    // The login does not swallow the stop with the advisory manifest.
    EXPECT_EQ(outcome_of([&] { api->login(QStringLiteral("demo"), QStringLiteral("demo")); }), "cancelled");
    EXPECT_EQ(outcome_of([&] { api->enter_character(QStringLiteral("11"), 3); }), "cancelled");
    EXPECT_TRUE(sim.requests().empty());
    // A client without a token is not affected by another's stop.
    VavUvoApiClient other(sim.endpoints());
    EXPECT_EQ(outcome_of([&] { other.get_channels(); }), "ok");
}

}  // namespace
}  // namespace orvex
