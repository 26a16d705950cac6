/*
 * Checks the purchases in the gift shop, the job shop and the item mall. Shop calls send one frame
 * and go through the request table. Mall calls go on in a task that sends purchases with pauses
 * between them and then asks for the wallet, so they are checked with a timeline. Further tests
 * end the session during a pause or make the random source fail, and pin what must then not be
 * sent.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "core/crypto.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tests/core/client/actions/request_cases.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::js;

// `n` is the quantity after it was limited, the same number the frame carries, not the one passed
// to the call.
QString gift_line(const char* npc, const char* item, int n) {
    return QStringLiteral("[🎁 Gift Shop] Satın alma isteği gönderiliyor (") + QString::fromUtf8(npc) +
           QStringLiteral("): ") + QString::fromUtf8(item) + QStringLiteral(" x") + QString::number(n);
}

TEST(ShopRequests, FramesAndLines) {
    test::ActionHarness h;
    // The limit depends on the shop: the gift shop takes 1 to 50, so 99 becomes 50, while the job
    // shop lets 99 through and stops at 10000. Quantities of 0 and -5 become 1. A missing shop,
    // item or tier sends nothing and writes nothing.
    test::check_requests(
        h, {
               {"shop info default", [](auto& ws) { ws.request_shop_info(); },
                {{"shop.info", R"({"npcId": "npc_gift_shop"})"}}, {}},
               {"shop info other", [](auto& ws) { ws.request_shop_info(QStringLiteral("npc_job_shop")); },
                {{"shop.info", R"({"npcId": "npc_job_shop"})"}}, {}},
               {"shop info empty", [](auto& ws) { ws.request_shop_info(QString()); }, {}, {}},
               {"gift qty 0", [](auto& ws) { ws.buy_gift_shop_item(QStringLiteral("gift_pot"), 0); },
                {{"shop.buy", R"({"npcId": "npc_gift_shop", "itemId": "gift_pot", "qty": 1})"}},
                {gift_line("npc_gift_shop", "gift_pot", 1)}},
               {"gift qty 99 capped at 50", [](auto& ws) { ws.buy_gift_shop_item(QStringLiteral("gift_pot"), 99); },
                {{"shop.buy", R"({"npcId": "npc_gift_shop", "itemId": "gift_pot", "qty": 50})"}},
                {gift_line("npc_gift_shop", "gift_pot", 50)}},
               {"job shop 99",
                [](auto& ws) { ws.buy_gift_shop_item(QStringLiteral("job_kit"), 99, QStringLiteral("npc_job_shop")); },
                {{"shop.buy", R"({"npcId": "npc_job_shop", "itemId": "job_kit", "qty": 99})"}},
                {gift_line("npc_job_shop", "job_kit", 99)}},
               {"job shop 20000 capped at 10000",
                [](auto& ws) {
                    ws.buy_gift_shop_item(QStringLiteral("job_kit"), 20000, QStringLiteral("npc_job_shop"));
                },
                {{"shop.buy", R"({"npcId": "npc_job_shop", "itemId": "job_kit", "qty": 10000})"}},
                {gift_line("npc_job_shop", "job_kit", 10000)}},
               {"gift qty -5", [](auto& ws) { ws.buy_gift_shop_item(QStringLiteral("gift_pot"), -5); },
                {{"shop.buy", R"({"npcId": "npc_gift_shop", "itemId": "gift_pot", "qty": 1})"}},
                {gift_line("npc_gift_shop", "gift_pot", 1)}},
               {"gift without item", [](auto& ws) { ws.buy_gift_shop_item(QString(), 3); }, {}, {}},
               {"wallet", [](auto& ws) { ws.request_mall_balance(); }, {{"exch.open", "{}"}}, {}},
               {"premium without tier", [](auto& ws) { ws.buy_mall_premium(QString()); }, {}, {}},
               {"mall without item", [](auto& ws) { ws.buy_mall_item(QString(), 3); }, {}, {}},
           });
}

class MallPurchases : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a connection the purchases would send nothing, so the fixture stops at once
        // instead of letting later checks fail for another reason.
        ASSERT_TRUE(h.ws->has_ws());
        h.fake_pauses();
    }
    test::ActionHarness h;
};

TEST_F(MallPurchases, PacedPurchasesWithFreshIdsThenTheWallet) {
    struct Case {
        qint64 qty;
        int purchases;
    };
    // Pairs of requested quantity and purchases made: one frame buys one piece, 80 is cut to 50
    // and 0 is raised to 1.
    for (const Case c : {Case{1, 1}, Case{3, 3}, Case{80, 50}, Case{0, 1}}) {
        SCOPED_TRACE(c.qty);
        // Made anew in each round, so it starts empty and takes its hooks off the harness before
        // the next one is attached.
        test::Timeline tl(h);
        h.ws->buy_mall_item(QStringLiteral("mall_scroll"), c.qty);
        ASSERT_TRUE(h.tasks_done());
        std::vector<QString> want;
        for (int i = 0; i < c.purchases; ++i) {
            want.push_back(QStringLiteral("mall.buy"));
            // The long pause stands only between purchases. For 3 pieces the order is buy, 0.28,
            // buy, 0.28, buy, then 0.25 and the wallet request, which makes 4 frames.
            if (i + 1 < c.purchases) want.push_back(QStringLiteral("pause 0.28"));
        }
        want.push_back(QStringLiteral("pause 0.25"));
        want.push_back(QStringLiteral("exch.open"));
        EXPECT_EQ(tl.events, want);

        const auto f = h.sent();
        ASSERT_EQ(f.size(), std::size_t(c.purchases + 1));
        QSet<QString> ids;
        for (int i = 0; i < c.purchases; ++i) {
            const auto& d = f[i].data.as_object();
            // The id differs on each run, so the text is compared only up to where the id begins;
            // this still pins the order of the keys.
            EXPECT_EQ(test::ordered(f[i].data).find(R"({"itemId": "mall_scroll", "purchaseId": ")"), 0u);
            const QString id = qtext_of(json::get(d, "purchaseId"));
            EXPECT_EQ(id.size(), 16);
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(id).hasMatch()) << id.toStdString();
            ids.insert(id);
        }
        // A set keeps equal ids once, so a repeated id makes it smaller than the number of
        // purchases.
        EXPECT_EQ(ids.size(), c.purchases);
        EXPECT_EQ(f.back().type, QStringLiteral("exch.open"));
        EXPECT_EQ(f.back().data, js("{}"));
        // One line covers the whole batch and shows the limited number, "x50" for a quantity of
        // 80.
        EXPECT_EQ(h.take_logs(), std::vector<QString>{QStringLiteral("[💎 Item Mall] Satın alma isteği gönderiliyor: "
                                                                     "mall_scroll x") +
                                                      QString::number(c.purchases)});
    }
}

TEST_F(MallPurchases, PremiumThenTheWallet) {
    test::Timeline tl(h);
    h.ws->buy_mall_premium(QStringLiteral("vip_30"));
    ASSERT_TRUE(h.tasks_done());
    EXPECT_EQ(tl.events, (std::vector<QString>{"premium.buy", "pause 0.25", "exch.open"}));
    const auto f = h.sent();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(test::ordered(f[0].data).find(R"({"tier": "vip_30", "purchaseId": ")"), 0u);
    EXPECT_EQ(qtext_of(json::get(f[0].data, "purchaseId")).size(), 16);
    EXPECT_EQ(h.take_logs(),
              std::vector<QString>{QStringLiteral("[👑 Item Mall] Premium aktivasyon isteği gönderiliyor: vip_30")});
}

TEST_F(MallPurchases, TheSessionsEndStopsThePurchases) {
    test::Timeline tl(h);
    int pauses = 0;
    // Replaces the hook the timeline had set, so this one must record the pause itself before it
    // may stop the session.
    h.on_pause = [&](double s) {
        tl.events.push_back(QStringLiteral("pause ") + QString::number(s));
        if (++pauses == 2) h.ws->stop(0.5);
    };
    h.ws->buy_mall_item(QStringLiteral("mall_scroll"), 5);
    ASSERT_TRUE(h.tasks_done());
    // The session ends in the second pause: two of the five purchases are out, and neither the
    // third nor the wallet request follows.
    EXPECT_EQ(tl.events, (std::vector<QString>{"mall.buy", "pause 0.28", "mall.buy", "pause 0.28"}));
    EXPECT_EQ(pauses, 2);
}

TEST_F(MallPurchases, TheSessionsEndStopsThePremiumsWalletRefresh) {
    test::Timeline tl(h);
    h.on_pause = [&](double s) {
        tl.events.push_back(QStringLiteral("pause ") + QString::number(s));
        h.ws->stop(0.5);
    };
    h.ws->buy_mall_premium(QStringLiteral("vip_30"));
    ASSERT_TRUE(h.tasks_done());
    // The premium frame went out before the pause, so only the wallet request is missing.
    EXPECT_EQ(tl.events, (std::vector<QString>{"premium.buy", "pause 0.25"}));
}

bool failing_fill(unsigned char*, int) { return false; }

TEST_F(MallPurchases, NoPurchaseWithoutASecureRandomSource) {
    // Each purchase needs random bytes for its id. With this source failing no id can be made, and
    // no frame may go out with a weaker one.
    crypto::set_random_fill(&failing_fill);
    h.ws->buy_mall_item(QStringLiteral("mall_scroll"), 3);
    h.ws->buy_mall_premium(QStringLiteral("vip_30"));
    // Put back before the tasks are awaited, so the refusals expected below must come from the
    // calls themselves. It also keeps the failing source from reaching later tests.
    crypto::set_random_fill(nullptr);
    EXPECT_TRUE(h.tasks_done());
    EXPECT_TRUE(h.sent().empty());
    const QString refused = QStringLiteral("[-] Güvenli rastgele sayı üretilemedi; istek gönderilmedi.");
    // One line per call, not per piece: the purchase of 3 is refused once, the premium once.
    EXPECT_EQ(h.take_logs(), (std::vector<QString>{refused, refused}));
}

}  // namespace
}  // namespace orvex
