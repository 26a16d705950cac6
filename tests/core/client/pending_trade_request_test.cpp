// The trade request waiting for an answer: set by "trade.incoming" with the
// requester's name and the time, ended by the window's update or close and
// by either answer (the trade page's and the taxi's), so one request is
// answered once.

#include <gtest/gtest.h>

#include "tests/action_harness.h"
#include "tests/test_support.h"

using namespace orvex;
using namespace orvex::test;

TEST(PendingTradeRequest, AnIncomingRequestWaitsUntilItIsAnsweredOrEnds) {
    struct Case {
        const char* what;
        std::function<void(ActionHarness&)> end;
    };
    const Case cases[] = {
        {"the trade page's answer", [](ActionHarness& h) { h.ws->trade_respond(true); }},
        {"the taxi's answer", [](ActionHarness& h) { h.ws->respond_p2p_trade(false); }},
        {"the window opened", [](ActionHarness& h) { h.ws->_dispatch_msg(js(R"({"t":"trade.update","d":{"rev":1}})")); }},
        {"withdrawn", [](ActionHarness& h) { h.ws->_dispatch_msg(js(R"({"t":"trade.close","d":{"reason":"x"}})")); }},
    };
    for (const Case& c : cases) {
        ActionHarness h;
        h.clock = 500.0;
        h.ws->_dispatch_msg(js(R"({"t":"trade.incoming","d":{"partnerName":"","fromName":"Bora","name":"x"}})"));
        ASSERT_TRUE(h.ws->pending_trade_request) << c.what;
        EXPECT_EQ(h.ws->pending_trade_request->partner, QStringLiteral("Bora")) << c.what;
        EXPECT_DOUBLE_EQ(h.ws->pending_trade_request->at, 500.0) << c.what;
        c.end(h);
        EXPECT_FALSE(h.ws->pending_trade_request) << c.what;
    }
}

TEST(PendingTradeRequest, ASecondRequestReplacesTheFirstAndANamelessOneIsOyuncu) {
    ActionHarness h;
    h.ws->_dispatch_msg(js(R"({"t":"trade.incoming","d":{"partnerName":"Cem"}})"));
    h.ws->_dispatch_msg(js(R"({"t":"trade.incoming","d":{}})"));
    ASSERT_TRUE(h.ws->pending_trade_request);
    EXPECT_EQ(h.ws->pending_trade_request->partner, QStringLiteral("Oyuncu"));
    // An answer that cannot go out still ends the wait.
    h.ws->stop();
    h.ws->trade_respond(true);
    EXPECT_FALSE(h.ws->pending_trade_request);
}
