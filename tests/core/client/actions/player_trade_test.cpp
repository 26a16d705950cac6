/*
 * Pins the player-to-player trade calls of the client: the frames they send, the Turkish log lines
 * they write and the result they return. The request tables go through the shared checkers, which
 * run a row on a connected client and on clients without an open socket. One test sends the same
 * request through the page's call and the taxi's call and compares the two frames. The last test
 * goes the other way: it feeds server messages in and records what the trade, market and stall
 * slots receive.
 */
#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "core/world/qjson.h"
#include "tests/core/client/actions/request_cases.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

// The lines are compared whole, so the prefix has to match the client's text exactly, emoji and
// space included.
QString takas(const char* body) { return QStringLiteral("[🤝 Takas] ") + QString::fromUtf8(body); }

TEST(PlayerTrade, TradePageFramesAndLines) {
    test::ActionHarness h;
    // No row gives offline lines, so the clients without a connection must stay silent. A quantity
    // of 0 is raised to 1, negative gold becomes 0, and revision 0 counts as no revision: the
    // frame then carries an empty record without "rev". The gold row uses 9000000000, more than 32
    // bits hold, so an amount narrowed on its way would show in the frame.
    test::check_requests(
        h,
        {
            {"request", [](auto& ws) { ws.trade_request(4411); }, {{"trade.request", R"({"targetId": 4411})"}},
             {takas("Oyuncu #4411 için takas isteği gönderildi (trade.request).")}},
            {"accept", [](auto& ws) { ws.trade_respond(true); }, {{"trade.respond", R"({"accept": true})"}},
             {takas("Takas isteği KABUL edildi.")}},
            {"decline", [](auto& ws) { ws.trade_respond(false); }, {{"trade.respond", R"({"accept": false})"}},
             {takas("Takas isteği REDDEDİLDİ.")}},
            {"offer one", [](auto& ws) { ws.trade_offer_item(6); }, {{"trade.offerItem", R"({"bagSlot": 6, "qty": 1})"}},
             {}},
            {"offer 0 is one", [](auto& ws) { ws.trade_offer_item(6, 0); },
             {{"trade.offerItem", R"({"bagSlot": 6, "qty": 1})"}}, {}},
            {"offer a stack", [](auto& ws) { ws.trade_offer_item(6, 40); },
             {{"trade.offerItem", R"({"bagSlot": 6, "qty": 40})"}}, {}},
            {"retract", [](auto& ws) { ws.trade_retract_item(2); }, {{"trade.retract", R"({"slot": 2})"}}, {}},
            {"gold", [](auto& ws) { ws.trade_set_gold(9'000'000'000); },
             {{"trade.setGold", R"({"gold": 9000000000})"}}, {}},
            {"negative gold is 0", [](auto& ws) { ws.trade_set_gold(-5); }, {{"trade.setGold", R"({"gold": 0})"}}, {}},
            {"approve without a revision", [](auto& ws) { ws.trade_approve(); }, {{"trade.approve", "{}"}}, {}},
            {"approve revision 0", [](auto& ws) { ws.trade_approve(0); }, {{"trade.approve", "{}"}}, {}},
            {"approve revision 7", [](auto& ws) { ws.trade_approve(7); }, {{"trade.approve", R"({"rev": 7})"}}, {}},
            {"unapprove", [](auto& ws) { ws.trade_unapprove(); }, {{"trade.unapprove", "{}"}}, {}},
            {"confirm", [](auto& ws) { ws.trade_confirm(); }, {{"trade.confirm", "{}"}}, {}},
            {"confirm revision 7", [](auto& ws) { ws.trade_confirm(7); }, {{"trade.confirm", R"({"rev": 7})"}}, {}},
            {"cancel", [](auto& ws) { ws.trade_cancel(); }, {{"trade.cancel", "{}"}}, {}},
        });
}

TEST(PlayerTrade, TheTaxiPutsTheSameFramesOnTheWireWithoutLines) {
    struct Pair {
        const char* name;
        std::function<void(VavUvoWsClient&)> page, taxi;
    } pairs[] = {
        {"respond", [](auto& ws) { ws.trade_respond(true); }, [](auto& ws) { ws.respond_p2p_trade(true); }},
        {"approve", [](auto& ws) { ws.trade_approve(3); }, [](auto& ws) { ws.approve_p2p_trade(3); }},
        {"approve", [](auto& ws) { ws.trade_approve(); }, [](auto& ws) { ws.approve_p2p_trade(); }},
        {"confirm", [](auto& ws) { ws.trade_confirm(4); }, [](auto& ws) { ws.confirm_p2p_trade(4); }},
        {"cancel", [](auto& ws) { ws.trade_cancel(); }, [](auto& ws) { ws.cancel_p2p_trade(); }},
    };
    test::ActionHarness h;
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        p.page(*h.ws);
        // Reading the frames also empties the record. Without this read the taxi's count below
        // would be 2, the page's frame included.
        const auto page = h.sent();
        // Throws away the page's lines, so that the check after the taxi call sees only what that
        // call wrote.
        h.take_logs();
        p.taxi(*h.ws);
        const auto taxi = h.sent();
        EXPECT_TRUE(h.take_logs().empty());
        // Both counts are asserted, not just expected, because index 0 is read next and an empty
        // vector would be out of range.
        ASSERT_EQ(page.size(), 1u);
        ASSERT_EQ(taxi.size(), 1u);
        EXPECT_EQ(taxi[0].type, page[0].type);
        EXPECT_EQ(test::ordered(taxi[0].data), test::ordered(page[0].data));
    }
}

TEST(PlayerTrade, ResultsTellWhetherTheFrameWentOut) {
    test::ActionHarness h;
    // Rows without a third field expect true on the connected client. The taxi calls are held to
    // the same rule as the page's calls.
    test::check_results(h, {
                               {"request", [](auto& ws) { return ws.trade_request(1); }},
                               {"respond", [](auto& ws) { return ws.trade_respond(true); }},
                               {"offer", [](auto& ws) { return ws.trade_offer_item(1); }},
                               {"retract", [](auto& ws) { return ws.trade_retract_item(1); }},
                               {"gold", [](auto& ws) { return ws.trade_set_gold(1); }},
                               {"approve", [](auto& ws) { return ws.trade_approve(2); }},
                               {"unapprove", [](auto& ws) { return ws.trade_unapprove(); }},
                               {"confirm", [](auto& ws) { return ws.trade_confirm(2); }},
                               {"cancel", [](auto& ws) { return ws.trade_cancel(); }},
                               {"taxi respond", [](auto& ws) { return ws.respond_p2p_trade(true); }},
                               {"taxi approve", [](auto& ws) { return ws.approve_p2p_trade(2); }},
                               {"taxi confirm", [](auto& ws) { return ws.confirm_p2p_trade(); }},
                               {"taxi cancel", [](auto& ws) { return ws.cancel_p2p_trade(); }},
                           });
}

// The trade, market and stall replies reach their slots as they came: data
// that is not a record is dropped without a line, a message without data
// arrives as an empty record.
TEST(PlayerTrade, RepliesReachTheirSlotsAsTheyCame) {
    // The JSON text "null" and a null pointer are different cases: the first is data that is
    // present but no record, so it is dropped, while the second leaves "d" out and arrives as {}.
    struct Reply {
        const char* type;
        const char* data;  // nullptr: no "d"
        const char* seen;  // "" when dropped
    } replies[] = {
        {"trade.update", R"({"rev": 3, "other": {"gold": 5}})", R"(trade.update {"rev": 3, "other": {"gold": 5}})"},
        {"trade.update", "null", ""},
        {"trade.update", nullptr, "trade.update {}"},
        {"trade.close", R"([{"reason": "completed"}])", ""},
        {"trade.incoming", R"({"fromName": "Bora"})", R"(trade.incoming {"fromName": "Bora"})"},
        {"market.box", nullptr, "market.box {}"},
        {"market.result", "\"ok\"", ""},
        {"stall.update", R"({"earned": 1500})", R"(stall.update {"earned": 1500})"},
        {"stall.viewClosed", "[]", ""},
    };
    for (const Reply& r : replies) {
        // A new client for each reply, so lines and events of one case cannot be counted in the
        // next.
        test::DispatchFixture f;
        QStringList seen;
        // One recorder serves the three slots and puts the type in front. A reply that reached two
        // slots would give two entries joined by ";" and fail the comparison.
        const auto record = [&](const QString& t, const VavUvoWsClient::Json& d) {
            seen << t + QLatin1Char(' ') + to_qstring(json::dump_compact(d));
        };
        f.ws.on_p2p_trade_event = record;
        f.ws.on_market_event = record;
        f.ws.on_stall_event = record;
        f.feed(r.type, r.data);
        // An empty list joins to an empty string, which is how a dropped reply matches its "" in
        // the table.
        EXPECT_EQ(seen.join(QLatin1Char(';')), QString::fromUtf8(r.seen)) << r.type << " " << (r.data ? r.data : "-");
        EXPECT_TRUE(f.logs.isEmpty()) << r.type;
    }
}

}  // namespace
}  // namespace orvex
