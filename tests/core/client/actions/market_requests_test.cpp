/*
 * Checks the market calls of VavUvoWsClient: the frames they send, the lines they log, the values
 * they return, and that a search does not depend on the caller's object after the call. Table rows
 * cover the requests, including how a sale's price, currency and quantity are adjusted or refused
 * before sending.
 */
#include <gtest/gtest.h>

#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using Json = VavUvoWsClient::Json;
using test::js;

// Builds an expected log line with the market prefix; the claim line below has a prefix of its
// own.
QString market(const char* body) { return QStringLiteral("[🏪 Market] ") + QString::fromUtf8(body); }
// The claim line names no box, so one text fits a single box, all boxes and a claim without an id.
const QString kClaim = QStringLiteral("[📦 Market Kutusu] Eşya/kazanç çekiliyor (market.claim).");
// Expected whenever the price is below 1.
const QString kNoFreeListing = QStringLiteral("[-] Market: fiyat en az 1 olmalı, ilan gönderilmedi.");

TEST(MarketRequests, FramesAndLines) {
    test::ActionHarness h;
    // A quantity below 1 is raised to 1, so 0 and -3 both sell one item. The currency goes out in
    // lower case and is logged in upper case, with an empty one taken as gold. Prices are logged
    // with thousands separators: 2500000 reads 2,500,000 and 999 stays as it is. Prices of 0 and
    // -50 send nothing. Listing ids keep their type, and a claim without an id still goes out,
    // with boxId null.
    test::check_requests(
        h,
        {
            {"open", [](auto& ws) { ws.market_open(); }, {{"market.open", "{}"}}, {}},
            {"list without filters", [](auto& ws) { ws.market_list(); }, {{"market.list", "{}"}}, {}},
            {"list with the page's filters",
             [](auto& ws) {
                 // Two raw strings that the language joins into one JSON text. The filters are
                 // passed on unchanged, the empty "cat" included.
                 ws.market_list(js(R"({"currency": "gold", "cat": "", "sort": "cheap", "q": "blade", "page": 2,)"
                                   R"( "degree": 8})")
                                    .as_object());
             },
             {{"market.list", R"({"currency": "gold", "cat": "", "sort": "cheap", "q": "blade", "page": 2, "degree": 8})"}},
             {}},
            {"mine", [](auto& ws) { ws.market_mine(); }, {{"market.mine", "{}"}}, {}},
            {"box", [](auto& ws) { ws.market_box(); }, {{"market.box", "{}"}}, {}},
            {"sell", [](auto& ws) { ws.market_sell(4, 2'500'000, QStringLiteral("SILK"), 0); },
             {{"market.sell", R"({"bagSlot": 4, "price": 2500000, "currency": "silk", "qty": 1})"}},
             {market("Slot 4 (x1) → 2,500,000 SILK ile satışa çıkarıldı.")}},
            {"sell, empty currency is gold", [](auto& ws) { ws.market_sell(0, 999, QString(), -3); },
             {{"market.sell", R"({"bagSlot": 0, "price": 999, "currency": "gold", "qty": 1})"}},
             {market("Slot 0 (x1) → 999 GOLD ile satışa çıkarıldı.")}},
            {"sell a stack", [](auto& ws) { ws.market_sell(12, 1000, QStringLiteral("gold"), 25); },
             {{"market.sell", R"({"bagSlot": 12, "price": 1000, "currency": "gold", "qty": 25})"}},
             {market("Slot 12 (x25) → 1,000 GOLD ile satışa çıkarıldı.")}},
            {"sell at 0 is refused", [](auto& ws) { ws.market_sell(4, 0); }, {}, {kNoFreeListing}},
            {"sell below 0 is refused", [](auto& ws) { ws.market_sell(4, -50); }, {}, {kNoFreeListing}},
            {"buy, a text id unchanged", [](auto& ws) { ws.market_buy(Json("L-0042")); },
             {{"market.buy", R"({"id": "L-0042"})"}}, {market("İlan #L-0042 için satın alma gönderildi (market.buy).")}},
            {"buy, a number id unchanged", [](auto& ws) { ws.market_buy(Json(5001)); },
             {{"market.buy", R"({"id": 5001})"}}, {market("İlan #5001 için satın alma gönderildi (market.buy).")}},
            {"cancel", [](auto& ws) { ws.market_cancel(Json(77)); }, {{"market.cancel", R"({"id": 77})"}},
             {market("İlan #77 iptal ediliyor (market.cancel).")}},
            {"claim one", [](auto& ws) { ws.market_claim(Json("bx3")); }, {{"market.claim", R"({"boxId": "bx3"})"}},
             {kClaim}},
            {"claim all ignores the id", [](auto& ws) { ws.market_claim(Json("bx3"), true); },
             {{"market.claim", R"({"all": true})"}}, {kClaim}},
            {"claim without an id", [](auto& ws) { ws.market_claim(); }, {{"market.claim", R"({"boxId": null})"}},
             {kClaim}},
        });
}

// A sale at price 0 is refused and returns false; the other calls shown send their frame.
TEST(MarketRequests, ResultsTellWhetherTheFrameWentOut) {
    test::ActionHarness h;
    test::check_results(h, {
                               {"sell", [](auto& ws) { return ws.market_sell(1, 10); }},
                               {"sell at 0", [](auto& ws) { return ws.market_sell(1, 0); }, false},
                               {"buy", [](auto& ws) { return ws.market_buy(Json(1)); }},
                               {"cancel", [](auto& ws) { return ws.market_cancel(Json(1)); }},
                               {"claim", [](auto& ws) { return ws.market_claim(Json(1)); }},
                           });
}

// The caller may reuse its filter object right after the call without altering the search.
TEST(MarketRequests, TheSearchSendsACopyOfTheCallersRecord) {
    test::ActionHarness h;
    bj::object filters{{"q", "blade"}, {"page", 1}};
    h.ws->market_list(filters);
    // Both edits come after market_list but before the frame is read, so a frame still tied to
    // filters would show page 9 and no "q".
    filters["page"] = 9;
    filters.erase("q");
    const auto f = h.sent();
    ASSERT_EQ(f.size(), 1u);
    // Compared as text, so the caller's key order must survive as well.
    EXPECT_EQ(test::ordered(f[0].data), R"({"q": "blade", "page": 1})");
}

}  // namespace
}  // namespace orvex
