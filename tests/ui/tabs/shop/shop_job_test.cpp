// The two Jangan shops. The job shop: the catalogue reader's price rules,
// the NPC look-up, the walk with its progress watch, and the purchase in gold
// and arena coins. The gift silk shop: the "shop.info" routing, its
// catalogue reader, the NPC rule, the walk and proximity panel, the grid
// with categories and search, and the asked purchase in gift silk.

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <boost/json.hpp>
#include <cmath>
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/text.h"
#include "tests/action_harness.h"
#include "ui/tabs/shop/gift_catalog.h"
#include "ui/tabs/shop/job_catalog.h"
#include "ui/tabs/shop/shop_tab.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
using shop::ShopEntry;
namespace bj = boost::json;

namespace {

shop::JobCatalog read(const char* payload) {
    return shop::read_job_catalog(js(payload).as_object(), [](const QString&) { return std::nullopt; });
}

TEST(JobCatalog, PricesCoinsAndPacks) {
    struct Case {
        const char* item;
        std::int64_t price, coins, pack;
    };
    const Case cases[] = {
        {R"({"itemId":"a","priceGold":100,"priceArena":5})", 100, 5, 1},
        {R"({"itemId":"a","currency":" ARENA ","price":30})", 0, 30, 1},
        {R"({"itemId":"a","priceGold":null,"price":250})", 250, 0, 1},
        {R"({"itemId":"a","price":null,"gold":250})", 0, 0, 1},
        {R"({"itemId":"a","priceArena":0,"coins":9})", 0, 0, 1},
        {R"({"itemId":"a","priceArena":null,"coins":9})", 0, 9, 1},
        {R"({"itemId":"a","pack":0})", 0, 0, 1},
        {R"({"itemId":"a","qty":5})", 0, 0, 5},
        {R"({"itemId":"a","price":"1500","coinPrice":2.9})", 1500, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const std::string doc = std::string(R"({"npcId":"npc_job_shop","shop":{"tabs":[{"name":"T","items":[)") + c.item + "]}]}}";
        const shop::JobCatalog cat = read(doc.c_str());
        ASSERT_EQ(cat.entries.size(), 1u);
        EXPECT_EQ(cat.entries[0].price, c.price);
        EXPECT_EQ(cat.entries[0].coins, c.coins);
        EXPECT_EQ(cat.entries[0].pack_qty, c.pack);
        EXPECT_EQ(cat.entries[0].border, c.coins > 0 ? QStringLiteral("#9333EA") : QStringLiteral("#CA8A04"));
    }
}

TEST(JobCatalog, TabsAndBadItems) {
    const shop::JobCatalog c = read(R"({"npcId":"npc_job_shop","shop":{"tabs":[
        {"name":" Potions ","items":[{"itemId":"p1","price":"abc"},{"itemId":"p2","price":10},"x",{"name":"no id"}]},
        {"label":"POTIONS","items":[{"id":"p3","price":-1},{"id":"p4"}]}, 5]}})");
    EXPECT_EQ(c.cats, (std::vector<QString>{QStringLiteral("potions")}));
    ASSERT_EQ(c.entries.size(), 2u);
    EXPECT_EQ(c.entries[0].cat_label, QStringLiteral("Potions"));
    EXPECT_EQ(c.entries[1].cat_label, QStringLiteral("POTIONS"));
    EXPECT_EQ(c.skipped, 4);
    const shop::JobCatalog none = read(R"({"npcId":"npc_job_shop","items":[{"itemId":"g","price":1}]})");
    EXPECT_EQ(none.cats, (std::vector<QString>{QStringLiteral("genel")}));
    EXPECT_EQ(none.entries.size(), 1u);
}

TEST(JobCatalog, NpcLookUp) {
    struct Case {
        Entity e;
        bool match;
    };
    const Case cases[] = {
        {zone_object(1, "monster", "Job Gold Trader", "", 0, 0), true},
        {zone_object(2, "npc", "Job Master", "", 0, 0), true},
        {zone_object(3, "", "", "", 0, 0, "npc_job_shop"), true},
        {zone_object(4, "monster", "Job Master", "", 0, 0), false},
        {zone_object(5, "npc", "Trader", "", 0, 0), false},
        {zone_object(6, "player", "JobShopKing", "", 0, 0), false},
    };
    for (const Case& c : cases) {
        EntityTable t;
        t.insert_or_assign(c.e);
        EXPECT_EQ(shop::find_job_shop_npc(t).has_value(), c.match) << c.e.name.toStdString();
    }
}

class ShopJobTest : public ::testing::Test {
protected:
    ShopJobTest() {
        set_language_code("tr");
        ShopTab::Hooks hooks;
        hooks.navigate_to = [this](double x, double z) { walks.emplace_back(x, z); };
        hooks.ask = [this](const QString& title, const QString& text) {
            asked << title + QLatin1Char('|') + text;
            if (during_ask) during_ask();
            return answer;
        };
        hooks.warn = [this](const QString& title, const QString& text) { warned << title + QLatin1Char('|') + text; };
        tab = std::make_unique<ShopTab>(h.ws.get(), std::move(hooks));
        h.ws->stats.position = Vector3{1000, 0, 1000};
    }
    void npc_at(double dx) {
        h.ws->entities.insert_or_assign(zone_object(7, "npc", "Job Shop", "", 1000 + dx, 1000));
    }
    std::vector<SentFrame> sent_of(const char* type) {
        std::vector<SentFrame> out;
        for (SentFrame& f : h.sent())
            if (f.type == QLatin1String(type)) out.push_back(std::move(f));
        return out;
    }
    ActionHarness h;
    std::unique_ptr<ShopTab> tab;
    std::vector<std::pair<double, double>> walks;
    QStringList asked;
    QStringList warned;
    bool answer = true;
    std::function<void()> during_ask;
};

}  // namespace

TEST_F(ShopJobTest, AtEighteenMetresTheShopOpensWithoutAWalk) {
    npc_at(18.0);
    QTest::mouseClick(tab->btn_go_job, Qt::LeftButton);
    EXPECT_TRUE(walks.empty());
    EXPECT_FALSE(tab->_job_walk.timer->isActive());
    const std::vector<SentFrame> info = sent_of("shop.info");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].data, js(R"({"npcId":"npc_job_shop"})"));
}

// The watch re-aims every third tick while the NPC is in view; ticks by
// themselves end nothing: with the clock standing, far more of them than a
// walk takes leave the watch running (a loaded machine's late ticks are
// judged by the clock, not by their count).
TEST_F(ShopJobTest, TheWatchReAimsEveryThirdTickAndCountsNoTicks) {
    QTest::mouseClick(tab->btn_go_job, Qt::LeftButton);
    ASSERT_EQ(walks.size(), 1u);
    EXPECT_EQ(walks[0], (std::pair<double, double>{9653.25, 1609.8}));
    EXPECT_TRUE(tab->_job_walk.timer->isActive());
    EXPECT_EQ(tab->btn_go_job->text(), QStringLiteral("🚶 Gidiliyor..."));
    tab->_job_walk.timer->stop();  // the ticks are driven by hand
    for (int i = 1; i <= 3; ++i) tab->_on_job_nav_tick();
    npc_at(40);
    tab->_on_job_nav_tick();  // 4
    tab->_on_job_nav_tick();  // 5
    EXPECT_TRUE(sent_of("move.click").empty());
    tab->_on_job_nav_tick();  // 6
    EXPECT_EQ(sent_of("move.click").size(), 1u);
    tab->_job_walk.timer->start();
    for (int i = 7; i <= 100; ++i) tab->_on_job_nav_tick();
    EXPECT_TRUE(tab->_job_walk.timer->isActive());
    EXPECT_TRUE(h.ws->steering_owner());
}

// A walk judged on the automation clock, one watch tick every 1.5 s: one
// that keeps getting nearer goes on past the 39 s a count of ticks allowed
// (and past its claim's first bound, renewed as it goes) and arrives; one
// that stands gives up after the stall span with its line; one swinging to
// and fro without getting nearer ends at its overall bound.
TEST_F(ShopJobTest, TheWatchGoesOnWhileTheWalkGetsNearerAndGivesUpWhenItStalls) {
    using shop::WalkProgress;
    struct Case {
        const char* name;
        double npc_at_m;
        std::function<double(int)> x_at_tick;  // her offset towards the NPC, metres
        int ticks;
        bool arrives;
        double ends_after_s;  // the last tick's time since the start
    };
    const double overall = WalkProgress::overall_bound_s(300);
    const Case cases[] = {
        // 300 m at 4.5 m/s: about 63 s, where the fixed watch gave up at 39.
        {"getting nearer slowly", 300, [](int i) { return 4.5 * 1.5 * i; }, 200, true, 42 * 1.5},
        {"standing", 300, [](int) { return 0.0; }, 200, false, WalkProgress::STALL_S},
        // Its bound (150 s) falls on a tick: the next one ends it.
        {"to and fro", 300, [](int i) { return i % 2 ? 10.0 : 0.0; }, 200, false, overall + 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.ws->stats.position = Vector3{1000, 0, 1000};
        npc_at(c.npc_at_m);
        const double t0 = h.clock;
        QTest::mouseClick(tab->btn_go_job, Qt::LeftButton);
        ASSERT_TRUE(h.ws->steering_owner());
        tab->_job_walk.timer->stop();  // the ticks are driven by hand
        h.logs.clear();
        h.sent();
        int i = 0;
        while (tab->_job_walk.claim.held() && i < c.ticks) {
            ++i;
            h.clock = t0 + 1.5 * i;
            h.ws->stats.position = Vector3{1000 + c.x_at_tick(i), 0, 1000};
            tab->_on_job_nav_tick();
            // Nobody else may take the wheel while the walk goes on.
            if (tab->_job_walk.claim.held()) {
                ASSERT_TRUE(h.ws->steering_owner()) << "tick " << i;
                EXPECT_EQ(h.ws->steering_owner()->kind, SteeringKind::ShopWalk);
            }
        }
        EXPECT_DOUBLE_EQ(h.clock - t0, c.ends_after_s);
        // Arrived, the claim stays with her at the NPC; given up, it goes.
        EXPECT_EQ(bool(h.ws->steering_owner()), c.arrives);
        tab->end_walks_for_zone_change();
        if (c.arrives) {
            EXPECT_TRUE(h.logs.empty()) << h.logs.front().toStdString();
            EXPECT_EQ(tab->lbl_job_status->text(), QStringLiteral("Job Shop NPC'sine varıldı — dükkan kataloğu yükleniyor..."));
            EXPECT_EQ(sent_of("shop.info").size(), 1u);
        } else {
            const QString left = text::grouped(qint64(std::lround(c.npc_at_m - c.x_at_tick(i))));
            EXPECT_EQ(h.logs, std::vector<QString>{QStringLiteral("[🚶 Jangan Job Shop] NPC'ye ulaşılamadı, kalan mesafe: ") +
                                                   left + QStringLiteral(" m")});
            EXPECT_EQ(tab->lbl_job_status->text(), QStringLiteral("NPC'ye ulaşılamadı (%1 m kaldı).").arg(left));
            EXPECT_EQ(tab->btn_go_job->text(), QStringLiteral("🚶 Jangan Job Shop'a Git")) << "the far state";
            EXPECT_TRUE(sent_of("shop.info").empty());
        }
        EXPECT_FALSE(tab->_job_walk.timer->isActive());
    }
}

// The walk holds the character's claim while its watch runs. The watch's
// end (here: no progress for its span) leaves the walking state with one line naming the distance left and
// shows the far state; arriving gives the claim back too; a second press
// during the walk sends nothing; another owner refuses the start.
TEST_F(ShopJobTest, TheWalkHoldsTheClaimUntilItArrivesOrItsWatchEnds) {
    QTest::mouseClick(tab->btn_go_job, Qt::LeftButton);
    ASSERT_TRUE(h.ws->steering_owner());
    EXPECT_EQ(h.ws->steering_owner()->kind, SteeringKind::ShopWalk);
    EXPECT_EQ(h.ws->steering_owner()->label, QStringLiteral("Jangan Job Shop"));
    QTest::mouseClick(tab->btn_go_job, Qt::LeftButton);
    EXPECT_EQ(walks.size(), 1u) << "a second press sends nothing";
    tab->_job_walk.timer->stop();
    npc_at(40);
    h.logs.clear();
    tab->_on_job_nav_tick();
    h.clock += shop::WalkProgress::STALL_S;
    tab->_on_job_nav_tick();
    EXPECT_FALSE(h.ws->steering_owner());
    EXPECT_EQ(h.logs, std::vector<QString>{QStringLiteral("[🚶 Jangan Job Shop] NPC'ye ulaşılamadı, kalan mesafe: 40 m")});
    EXPECT_EQ(tab->lbl_job_status->text(), QStringLiteral("NPC'ye ulaşılamadı (40 m kaldı)."));
    EXPECT_EQ(tab->btn_go_job->text(), QStringLiteral("🚶 Jangan Job Shop'a Git")) << "the far state";
    EXPECT_TRUE(tab->_job_det.guard->text().startsWith(QStringLiteral("⚠️ Satın alım için"))) << tab->_job_det.guard->text().toStdString();

    // Arrival asks for the catalogue; the claim stays with her at the NPC,
    // giving way to the next start.
    QTest::mouseClick(tab->btn_go_job, Qt::LeftButton);
    ASSERT_TRUE(h.ws->steering_owner());
    npc_at(10);
    h.sent();
    tab->_on_job_nav_tick();
    EXPECT_FALSE(tab->_job_walk.timer->isActive());
    ASSERT_TRUE(h.ws->steering_owner());
    EXPECT_TRUE(h.ws->steering_owner()->gives_way);
    EXPECT_EQ(sent_of("shop.info").size(), 1u);

    // Another owner holds: refused with its line, nothing sent.
    npc_at(40);
    SteeringToken map = h.ws->claim_steering(SteeringKind::MapWalk);
    walks.clear();
    h.logs.clear();
    QTest::mouseClick(tab->btn_go_gift, Qt::LeftButton);
    EXPECT_TRUE(walks.empty());
    EXPECT_FALSE(tab->_gift_walk.timer->isActive());
    EXPECT_EQ(h.logs, std::vector<QString>{QStringLiteral("[-] Dükkan yürüyüşü başlamadı: karakteri şu an Harita yürüyüşü yönetiyor")});
    EXPECT_EQ(tab->lbl_gift_status->text(),
              QStringLiteral("⚠️ Karakteri şu an Harita yürüyüşü yönetiyor — yürüyüş başlatılmadı."));
}

// The job shop's walk arrives and she stays at the NPC: the buy button is
// open while the stay holds the claim, and the purchase from the job shop
// ends it. A walk that stands 22 m off for the stall span (inside the buy
// reach, short of the 18 m arrival) has arrived there, without a line.
TEST_F(ShopJobTest, AfterArrivalSheStaysUntilThePurchaseAndAStopWithinReachArrives) {
    tab->on_shop_info(js(R"({"npcId":"npc_job_shop","shop":{"tabs":[{"name":"P","items":[
        {"itemId":"pot","name":"Pot","priceGold":10}]}]}})").as_object());
    CharacterStats st = h.ws->stats;
    st.gold = 1000;
    tab->update_balances(st);
    QTest::mouseClick(tab->job_cards->cards()[0], Qt::LeftButton);
    struct Case {
        const char* name;
        double stands_at_m;
        double after_s;
    };
    const Case cases[] = {{"at 10 m", 10, 0}, {"stopped at 22 m", 22, shop::WalkProgress::STALL_S}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        npc_at(120);
        QTest::mouseClick(tab->btn_go_job, Qt::LeftButton);
        tab->_job_walk.timer->stop();  // the ticks are driven by hand
        EXPECT_FALSE(tab->_job_det.buy->isEnabled());
        npc_at(c.stands_at_m);
        h.sent();
        h.logs.clear();
        tab->_on_job_nav_tick();
        h.clock += c.after_s;
        if (c.after_s > 0) tab->_on_job_nav_tick();
        EXPECT_FALSE(tab->_job_walk.timer->isActive());
        EXPECT_TRUE(h.logs.empty()) << h.logs.front().toStdString();
        EXPECT_EQ(sent_of("shop.info").size(), 1u);
        ASSERT_TRUE(tab->_job_det.buy->isEnabled());
        ASSERT_TRUE(h.ws->steering_owner()) << "she stays for the purchase";
        EXPECT_EQ(h.ws->steering_owner()->label, QStringLiteral("Jangan Job Shop"));
        EXPECT_TRUE(tab->_stay_timer->isActive());
        QTest::mouseClick(tab->_job_det.buy, Qt::LeftButton);
        EXPECT_EQ(sent_of("shop.buy").size(), 1u);
        EXPECT_FALSE(h.ws->steering_owner()) << "bought: the hunt may have her back";
        EXPECT_FALSE(tab->_stay_timer->isActive());
    }
}

TEST_F(ShopJobTest, PurchasesSpendGoldAndArenaCoins) {
    npc_at(5);
    tab->on_shop_info(js(R"({"npcId":"npc_job_shop","shop":{"tabs":[{"name":"Arena","items":[
        {"itemId":"elixir","name":"Elixir","priceGold":1500,"priceArena":2}]}]}})").as_object());
    EXPECT_TRUE(tab->_job_loaded_once);
    EXPECT_EQ(tab->lbl_job_status->text(), QStringLiteral("Jangan Job Shop yüklendi (1 ürün)."));
    ASSERT_EQ(tab->job_cards->cards().size(), 1u);
    QTest::mouseClick(tab->job_cards->cards()[0], Qt::LeftButton);
    ASSERT_TRUE(tab->_job_det.buy->isEnabled());
    h.ws->inventory["bag"] = js(R"({"0":{"itemId":"arena_coin","qty":5}})");
    CharacterStats st = h.ws->stats;
    st.gold = 4000;
    tab->update_balances(st);
    tab->_job_det.qty->setValue(3);
    QTest::mouseClick(tab->_job_det.buy, Qt::LeftButton);
    ASSERT_EQ(warned.size(), 1);
    EXPECT_TRUE(warned[0].contains(QStringLiteral("Gerekli Gold: 4,500\nMevcut Gold: 4,000")));
    st.gold = 5000;
    tab->update_balances(st);
    h.ws->inventory["bag"] = js(R"({"0":{"itemId":"arena_coin","qty":5}})");
    QTest::mouseClick(tab->_job_det.buy, Qt::LeftButton);
    ASSERT_EQ(warned.size(), 2);
    EXPECT_TRUE(warned[1].startsWith(QStringLiteral("Yetersiz Arena Coin|")));
    h.ws->inventory["bag"] = js(R"({"0":{"itemId":"arena_coin","qty":6}})");
    QTest::mouseClick(tab->_job_det.buy, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("• Toplam Tutar: 💰 4,500 Gold + 🏅 6 Arena Coin")));
    const std::vector<SentFrame> buys = sent_of("shop.buy");
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0].data, js(R"({"npcId":"npc_job_shop","itemId":"elixir","qty":3})"));
    EXPECT_EQ(tab->_job_det.qty->value(), 1);

    // Coins spent while the question is open: checked again, nothing sent.
    tab->_job_det.qty->setValue(3);
    during_ask = [this] { h.ws->inventory["bag"] = js(R"({"0":{"itemId":"arena_coin","qty":1}})"); };
    QTest::mouseClick(tab->_job_det.buy, Qt::LeftButton);
    EXPECT_EQ(warned.size(), 3);
    EXPECT_TRUE(sent_of("shop.buy").empty());
}

TEST_F(ShopJobTest, ACatalogueOfOnlyBadItemsKeepsThePreviousOne) {
    tab->on_shop_info(js(R"({"npcId":"npc_job_shop","items":[{"itemId":"a","price":1}]})").as_object());
    ASSERT_EQ(tab->_job_entries.size(), 1u);
    tab->_job_loaded_once = false;
    tab->on_shop_info(js(R"({"npcId":"npc_job_shop","items":[{"itemId":"b","price":"x"}]})").as_object());
    EXPECT_EQ(tab->_job_entries.size(), 1u);
    EXPECT_FALSE(tab->_job_loaded_once);
    bool line = false;
    for (const QString& l : h.logs) line = line || l.contains(QStringLiteral("1 hatalı ürün atlandı (npc_job_shop)"));
    EXPECT_TRUE(line);
}

// ---- Gift silk shop ---------------------------------------------------------------------

namespace {

shop::GiftCatalog read_gift(const char* payload) {
    return shop::read_gift_catalog(js(payload).as_object(), [](const QString& id) -> std::optional<bj::object> {
        if (id == QLatin1String("hp_potion_05")) return bj::object{{"name", "HP Potion"}, {"icon", "hp_icon"}};
        return std::nullopt;
    });
}

TEST(GiftCatalog, ShopInfoGoesToTheShopItNames) {
    const std::pair<const char*, shop::ShopInfoFor> cases[] = {
        {R"({"npcId":"NPC_GIFT_SHOP"})", shop::ShopInfoFor::Gift},
        {R"({"npcId":"npc_merchant_wang","currency":"giftSilk"})", shop::ShopInfoFor::Gift},
        {R"({"npcId":"npc_merchant_wang","shop":{"currency":"GiftSilk"}})", shop::ShopInfoFor::Gift},
        {R"({"npcId":"npc_merchant_wang"})", shop::ShopInfoFor::None},
        {R"({"npcId":"npc_job_shop","currency":"giftSilk"})", shop::ShopInfoFor::Job},
        {R"({"npcId":"","id":"npc_gift_job_shop"})", shop::ShopInfoFor::Job},
        {R"({"npcId":null})", shop::ShopInfoFor::None},
    };
    for (const auto& [doc, want] : cases) EXPECT_EQ(shop::shop_info_target(js(doc).as_object()), want) << doc;
}

TEST(GiftCatalog, PricesPacksNamesAndIcons) {
    struct Case {
        const char* item;
        std::int64_t price, pack;
        const char* name;
        const char* icon;
    };
    const Case cases[] = {
        {R"({"itemId":"a","price":null,"giftSilk":50})", 0, 1, "a", ""},
        {R"({"itemId":"a","giftSilk":" 120 "})", 120, 1, "a", ""},
        {R"({"itemId":"a","cost":7.9,"pack":0})", 7, 1, "a", ""},
        {R"({"itemId":"a","price":3,"qty":"5","bundle":9})", 3, 5, "a", ""},
        {R"({"id":" gift_hp ","giftOf":"hp_potion_05","price":1})", 1, 1, "HP Potion", "hp_icon"},
        {R"({"itemId":"gift_x","giftOf":"x_base","label":"Box"})", 0, 1, "Box", "x_base"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const std::string doc = std::string(R"({"npcId":"npc_gift_shop","shop":{"tabs":[{"name":"T","items":[)") + c.item + "]}]}}";
        const shop::GiftCatalog cat = read_gift(doc.c_str());
        ASSERT_EQ(cat.entries.size(), 1u);
        const ShopEntry& e = cat.entries[0];
        EXPECT_EQ(e.kind, QStringLiteral("gift"));
        EXPECT_EQ(e.price, c.price);
        EXPECT_EQ(e.pack_qty, c.pack);
        EXPECT_EQ(e.name, QString::fromUtf8(c.name));
        EXPECT_EQ(e.icon_name, QString::fromUtf8(c.icon));
        EXPECT_EQ(e.border, QStringLiteral("#0284C7"));
    }
}

TEST(GiftCatalog, TabsFlatListsBalanceAndBadItems) {
    const shop::GiftCatalog c = read_gift(R"({"npcId":"npc_gift_shop","giftSilk":"1500",
        "shop":{"giftSilk":9,"tabs":[{"name":" Boxes ","items":[{"itemId":"b1","price":"abc"},{"itemId":"b2"},"x",{"name":"no id"}]},
        {"label":"BOXES","items":[{"id":"b3","price":-1},{"id":"b4"},{"id":"b5","price":2e15},{"id":"b6","price":"1000000000000001"}]},
        {"name":"Empty"}, {"name":"   "}, 5]}})");
    EXPECT_EQ(c.balance, 1500);
    EXPECT_EQ(c.cats, (std::vector<QString>{QStringLiteral("boxes"), QStringLiteral("empty"), QString()}));
    ASSERT_EQ(c.entries.size(), 2u);
    EXPECT_EQ(c.entries[0].cat_label, QStringLiteral("Boxes"));
    EXPECT_EQ(c.entries[1].cat_label, QStringLiteral("BOXES"));
    EXPECT_EQ(c.skipped, 6);  // "abc", "x", -1, the two above 10^15 and the tab 5; the item without an id is left out

    const shop::GiftCatalog flat = read_gift(R"({"npcId":"npc_gift_shop","giftSilk":"lots","items":[
        {"itemId":"f1","tab":"Pets"},{"itemId":"f2","category":"Boxes"},{"itemId":"f3"}]})");
    EXPECT_FALSE(flat.balance.has_value());
    EXPECT_EQ(flat.cats, (std::vector<QString>{QStringLiteral("pets"), QStringLiteral("boxes"), QStringLiteral("genel")}));
    EXPECT_EQ(flat.entries.size(), 3u);
}

TEST(GiftCatalog, NpcLookUp) {
    struct Case {
        std::vector<Entity> zone;
        qint64 want;  // 0: none
    };
    const Case cases[] = {
        {{zone_object(1, "npc", "Gift Keeper", "", 0, 0)}, 1},
        {{zone_object(2, "monster", "Gift Box", "", 0, 0)}, 0},
        {{zone_object(3, "monster", "gift SILK trader", "", 0, 0)}, 3},
        {{zone_object(4, "", "", "", 0, 0, "npc_gift_shop")}, 4},
        {{zone_object(5, "", "", "npc_gift_shop_m", 0, 0)}, 5},
        // Another player is never taken for the shop NPC, whatever the name.
        {{zone_object(6, "player", "GiftShopX", "", 0, 0), zone_object(7, "Player", "Gift Silk", "", 0, 0)}, 0},
        // The first in the table wins, even when farther.
        {{zone_object(8, "npc", "Gift Shop", "", 500, 0), zone_object(9, "npc", "Gift Shop", "", 1, 0)}, 8},
    };
    for (const Case& c : cases) {
        EntityTable t;
        for (const Entity& e : c.zone) t.insert_or_assign(e);
        const std::optional<Entity> got = shop::find_jangan_shop_npc(t, "npc_gift_shop", "gift", "shop", "silk");
        EXPECT_EQ(got ? got->entity_id : 0, c.want) << c.zone.front().name.toStdString();
    }
}

class ShopGiftTest : public ShopJobTest {
protected:
    void gift_npc_at(double dx) {
        h.ws->entities.insert_or_assign(zone_object(8, "npc", "Gift Shop", "", 1000 + dx, 1000));
    }
    void catalogue(const char* items) {
        const std::string doc =
            std::string(R"({"npcId":"npc_gift_shop","giftSilk":120,"shop":{"tabs":[{"name":"Boxes","items":[)") + items +
            R"(]},{"name":"Pets","items":[{"itemId":"pet_cat","name":"Cat","price":10}]}]}})";
        tab->on_shop_info(js(doc.c_str()).as_object());
    }
};

}  // namespace

TEST_F(ShopGiftTest, GoAsksAtTheNpcWalksFromAfarAndAsksOnArrival) {
    gift_npc_at(18.0);
    QTest::mouseClick(tab->btn_go_gift, Qt::LeftButton);
    EXPECT_TRUE(walks.empty());
    EXPECT_FALSE(tab->_gift_walk.timer->isActive());
    EXPECT_EQ(tab->lbl_gift_status->text(), QStringLiteral("Gift Shop NPC'nin yanındasınız — dükkan açılıyor..."));
    std::vector<SentFrame> info = sent_of("shop.info");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].data, js(R"({"npcId":"npc_gift_shop"})"));

    gift_npc_at(42.5);
    QTest::mouseClick(tab->btn_go_gift, Qt::LeftButton);
    ASSERT_EQ(walks.size(), 1u);
    EXPECT_EQ(walks[0], (std::pair<double, double>{1042.5, 1000}));
    EXPECT_EQ(tab->lbl_gift_status->text(), QStringLiteral("Gift Shop NPC'sine yürünülüyor (42 m)..."));
    EXPECT_TRUE(tab->_gift_walk.timer->isActive());
    EXPECT_EQ(tab->btn_go_gift->text(), QStringLiteral("🚶 Gidiliyor... (42 m)"));
    EXPECT_EQ(tab->_gift_det.buy->text(), QStringLiteral("🚶 NPC'ye Gidiliyor..."));
    EXPECT_FALSE(tab->_job_walk.timer->isActive());  // the other shop's watch is its own
    tab->_gift_walk.timer->stop();
    h.ws->stats.position = Vector3{1030, 0, 1000};
    tab->_on_gift_nav_tick();
    EXPECT_EQ(tab->lbl_gift_status->text(), QStringLiteral("Gift Shop NPC'sine varıldı — dükkan kataloğu yükleniyor..."));
    EXPECT_EQ(sent_of("shop.info").size(), 1u);

    // Out of sight: the Jangan centre, and the watch gives up once the walk
    // has made no progress for its span.
    h.ws->entities.erase(8);
    QTest::mouseClick(tab->btn_go_gift, Qt::LeftButton);
    ASSERT_EQ(walks.size(), 2u);
    EXPECT_EQ(walks[1], (std::pair<double, double>{9653.25, 1609.8}));
    EXPECT_EQ(tab->_gift_det.guard->text(), QStringLiteral("🚶 Jangan Gift Shop NPC'sine gidiliyor..."));
    const double t0 = h.clock;
    for (int i = 1; i <= 9; ++i) {
        h.clock = t0 + 1.5 * i;
        tab->_on_gift_nav_tick();
    }
    EXPECT_TRUE(tab->_gift_walk.timer->isActive());
    h.clock = t0 + shop::WalkProgress::STALL_S;
    tab->_on_gift_nav_tick();
    EXPECT_FALSE(tab->_gift_walk.timer->isActive());
    // The watch's end says how far the walk's target still is.
    EXPECT_EQ(tab->lbl_gift_status->text(), QStringLiteral("NPC'ye ulaşılamadı (8645 m kaldı)."));
}

TEST_F(ShopGiftTest, TheBuyButtonOpensWithinTwentyFiveMetresOfTheNpc) {
    catalogue(R"({"itemId":"box","name":"Box","price":40})");
    QTest::mouseClick(tab->gift_cards->cards()[0], Qt::LeftButton);
    struct Case {
        double dx;
        bool near;
        const char* guard;
    };
    const Case cases[] = {
        {25.0, true,
         "✅ Jangan Gift Shop NPC'sinin yanındasınız. Satın Al butonuna basıldığında Gift Silk harcamadan önce onay penceresi "
         "açılır."},
        {25.1, false,
         "⚠️ Satın alım için Jangan Gift Shop NPC'sinin yanında olmalısınız (Mesafe: 25 m). Yukarıdaki '🚶 Jangan Gift "
         "Shop'a Git' butonunu kullanın."},
    };
    for (const Case& c : cases) {
        gift_npc_at(c.dx);
        tab->update_balances(h.ws->stats);
        EXPECT_EQ(tab->_gift_det.buy->isEnabled(), c.near) << c.dx;
        EXPECT_EQ(tab->_gift_det.guard->text(), QString::fromUtf8(c.guard));
        EXPECT_EQ(tab->_gift_det.buy->text(), c.near ? QStringLiteral("🛒 Satın Al (Onay İster)") : QStringLiteral("🔒 NPC'ye Yaklaşın"));
    }
}

TEST_F(ShopGiftTest, TheCatalogueFillsCategoriesAndAGridThatSearchNarrows) {
    catalogue(R"({"itemId":"b1","name":"Lucky Box","price":1},{"itemId":"b2","name":"Box 2"},{"itemId":"b3","name":"Box 3"},
                 {"itemId":"b4","name":"Box 4"},{"itemId":"b5","name":"Box 5"},{"itemId":"b6","name":"Box 6"},
                 {"itemId":"b7","name":"Box 7"})");
    EXPECT_TRUE(tab->_gift_loaded_once);
    EXPECT_EQ(tab->lbl_gift_bal->text(), QStringLiteral("🎁 Gift Silk Bakiyesi: 120"));
    EXPECT_EQ(tab->lbl_gift_status->text(),
              QStringLiteral("Jangan Gift Shop yüklendi (8 ürün)."));
    ASSERT_EQ(tab->_gift_cat_buttons.size(), 2u);
    EXPECT_TRUE(tab->_gift_cat_buttons.at(QStringLiteral("boxes"))->isChecked());
    EXPECT_EQ(tab->_gift_cat_buttons.at(QStringLiteral("boxes"))->text(), QStringLiteral("Boxes"));
    ASSERT_EQ(tab->gift_cards->cards().size(), 7u);
    int row = -1, col = -1, span = 0;
    tab->gift_grid->getItemPosition(tab->gift_grid->indexOf(tab->gift_cards->cards()[6]), &row, &col, &span, &span);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 0);

    QTest::mouseClick(tab->_gift_cat_buttons.at(QStringLiteral("pets")), Qt::LeftButton);
    ASSERT_EQ(tab->gift_cards->cards().size(), 1u);
    EXPECT_EQ(tab->gift_cards->cards()[0]->entry().id, QStringLiteral("pet_cat"));

    tab->_on_gift_cat_selected(QStringLiteral("boxes"));
    const int before = tab->gift_cards->rebuilds();
    QTest::keyClicks(tab->txt_gift_search, QStringLiteral("  LUCKY "));
    QCoreApplication::processEvents();
    EXPECT_EQ(tab->gift_cards->rebuilds(), before + 1);  // one rebuild for the whole burst of keys
    ASSERT_EQ(tab->gift_cards->cards().size(), 1u);
    EXPECT_EQ(tab->gift_cards->cards()[0]->entry().id, QStringLiteral("b1"));
    tab->txt_gift_search->setText(QStringLiteral("b7"));
    QCoreApplication::processEvents();
    ASSERT_EQ(tab->gift_cards->cards().size(), 1u);

    // A later catalogue of only bad items keeps this one and says so.
    tab->on_shop_info(js(R"({"npcId":"npc_gift_shop","giftSilk":1000000,"items":[{"itemId":"z","price":"x"}]})").as_object());
    EXPECT_EQ(tab->_gift_entries.size(), 8u);
    EXPECT_EQ(tab->lbl_gift_bal->text(), QStringLiteral("🎁 Gift Silk Bakiyesi: 1,000,000"));
    bool line = false;
    for (const QString& l : h.logs) line = line || l.contains(QStringLiteral("1 hatalı ürün atlandı (npc_gift_shop)"));
    EXPECT_TRUE(line);
}

TEST_F(ShopGiftTest, APurchaseChecksTheGiftSilkAsksAndSends) {
    gift_npc_at(5);
    catalogue(R"({"itemId":"box","name":"<b>Box</b>","price":40,"pack":5})");
    QTest::mouseClick(tab->gift_cards->cards()[0], Qt::LeftButton);
    ASSERT_TRUE(tab->_gift_det.buy->isEnabled());
    CharacterStats st = h.ws->stats;
    st.gift_silk = 119;
    tab->update_balances(st);
    tab->_gift_det.qty->setValue(3);
    QTest::mouseClick(tab->_gift_det.buy, Qt::LeftButton);
    ASSERT_EQ(warned.size(), 1);
    EXPECT_EQ(warned[0], QStringLiteral("Yetersiz Gift Silk Bakiyesi|Gift Silk bakiyeniz yetersiz!\n\nÜrün: <b>Box</b> (x3)\n"
                                        "Gerekli Tutar: 120 Gift Silk\nMevcut Gift Silk: 119 Gift Silk"));
    EXPECT_EQ(tab->_gift_det.qty->value(), 3);

    st.gift_silk = 120;
    tab->update_balances(st);
    answer = false;
    QTest::mouseClick(tab->_gift_det.buy, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("🎁 Jangan Gift Shop — Satın Alma Onayı|Aşağıdaki ürünü GIFT SILK ile satın almak "
                                       "istediğinize emin misiniz?\n\n• Ürün: <b>Box</b> (Paket x5)\n• Adet: 3\n"
                                       "• Toplam Tutar: 120 Gift Silk\n• Mevcut Gift Silk: 120 Gift Silk\n"
                                       "• İşlem Sonrası Kalan: 0 Gift Silk\n\nBu işlem geri alınamaz!"));
    EXPECT_TRUE(sent_of("shop.buy").empty());
    EXPECT_EQ(tab->_gift_det.qty->value(), 3);

    answer = true;
    QTest::mouseClick(tab->_gift_det.buy, Qt::LeftButton);
    const std::vector<SentFrame> buys = sent_of("shop.buy");
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0].data, js(R"({"npcId":"npc_gift_shop","itemId":"box","qty":3})"));
    EXPECT_EQ(tab->_gift_det.qty->value(), 1);

    // Gift silk spent while the question is open: checked again, nothing sent.
    tab->_gift_det.qty->setValue(3);
    during_ask = [&] {
        st.gift_silk = 80;
        tab->update_balances(st);
    };
    QTest::mouseClick(tab->_gift_det.buy, Qt::LeftButton);
    EXPECT_EQ(warned.size(), 2);
    EXPECT_TRUE(sent_of("shop.buy").empty());
}

namespace {

// One of the two Jangan shops under the purchase's checks.
struct JanganShopCase {
    const char* name;
    ShopTab::JanganWalk ShopTab::*walk;
    shop::DetailWidgets ShopTab::*det;
    QPushButton* ShopTab::*go;
    shop::ShopGrid* ShopTab::*cards;
    const char* npc_id;
};
const JanganShopCase kJanganShops[] = {
    {"job shop", &ShopTab::_job_walk, &ShopTab::_job_det, &ShopTab::btn_go_job, &ShopTab::job_cards, "npc_job_shop"},
    {"gift shop", &ShopTab::_gift_walk, &ShopTab::_gift_det, &ShopTab::btn_go_gift, &ShopTab::gift_cards,
     "npc_gift_shop"},
};

class ShopPurchaseTest : public ShopGiftTest {
public:
    // The cases' steps reach these from outside.
    using ShopGiftTest::h;
    using ShopGiftTest::tab;
    ShopPurchaseTest() {
        tab->on_shop_info(js(R"({"npcId":"npc_job_shop","shop":{"tabs":[{"name":"P","items":[
            {"itemId":"pot","name":"Pot","priceGold":10}]}]}})").as_object());
        catalogue(R"({"itemId":"box","name":"Box","price":10})");
        CharacterStats st = h.ws->stats;
        st.gold = 1000;
        st.gift_silk = 1000;
        tab->update_balances(st);
    }
    void shop_npc_at(const JanganShopCase& s, double dx) {
        if (std::string_view(s.npc_id) == "npc_job_shop")
            npc_at(dx);
        else
            gift_npc_at(dx);
    }
    // The walk from 120 m arrives at 10 m: the stay holds her there.
    void arrive(const JanganShopCase& s) {
        QTest::mouseClick(((*tab).*s.cards)->cards()[0], Qt::LeftButton);
        shop_npc_at(s, 120);
        QTest::mouseClick((*tab).*s.go, Qt::LeftButton);
        ((*tab).*s.walk).timer->stop();  // the ticks are driven by hand
        shop_npc_at(s, 10);
        tab->_on_jangan_walk_tick((*tab).*s.walk);
        h.sent();
        h.logs.clear();
    }
    // The server's refusal as the dispatcher takes it.
    void refused(const char* code, const char* key) {
        bj::object d{{"code", code}};
        if (key) d["key"] = key;
        h.ws->handle_message(bj::value(bj::object{{"t", "err"}, {"d", std::move(d)}}));
    }
    QString result(const JanganShopCase& s) {
        const shop::DetailWidgets& d = (*tab).*s.det;
        return d.result->isHidden() ? QString() : kept_source(d.result).turkish();
    }
};

}  // namespace

// The question of the page is open for a minute, past the stay's span and
// the wheel's own bound: the stay holds, the hunt cannot have her, and Yes
// buys. Moved out of reach (or the NPC out of view) while the question was
// open: nothing goes out, the page says why.
TEST_F(ShopPurchaseTest, TheStayHoldsUnderTheQuestionAndYesChecksTheReachAgain) {
    struct Case {
        const char* name;
        std::function<void(ShopPurchaseTest&, const JanganShopCase&)> meanwhile;
        int buys;
        const char* line;  // under the buy button; empty: nothing
    };
    const Case cases[] = {
        {"she stayed", [](ShopPurchaseTest&, const JanganShopCase&) {}, 1, ""},
        {"moved 40 m off", [](ShopPurchaseTest& t, const JanganShopCase& s) { t.shop_npc_at(s, 40); }, 0,
         "❌ NPC'den uzaklaştınız (40 m) — satın alma gönderilmedi."},
        {"the NPC out of view", [](ShopPurchaseTest& t, const JanganShopCase&) { t.h.ws->entities.clear(); }, 0,
         "❌ NPC görünmüyor — satın alma gönderilmedi."},
    };
    for (const JanganShopCase& s : kJanganShops)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(s.name) + ": " + c.name);
            arrive(s);
            ASSERT_TRUE(tab->_stay.active());
            ASSERT_TRUE(((*tab).*s.det).buy->isEnabled());
            during_ask = [&] {
                // A minute under the question, the stay's watch ticking.
                for (int i = 0; i < 60; ++i) {
                    h.clock += 1.0;
                    tab->_on_stay_tick();
                }
                EXPECT_TRUE(tab->_stay.active()) << "the stay holds under the question";
                ASSERT_TRUE(h.ws->steering_owner());
                EXPECT_EQ(h.ws->steering_owner()->kind, SteeringKind::ShopWalk);
                c.meanwhile(*this, s);
            };
            QTest::mouseClick(((*tab).*s.det).buy, Qt::LeftButton);
            during_ask = nullptr;
            EXPECT_EQ(int(sent_of("shop.buy").size()), c.buys);
            EXPECT_EQ(result(s), QString::fromUtf8(c.line));
            if (c.buys == 0) {
                EXPECT_EQ(std::count_if(h.logs.begin(), h.logs.end(),
                                        [&](const QString& l) { return l.contains(QString::fromUtf8(c.line)); }),
                          1);
                // Not bought: the stay runs on from where the question found it.
                EXPECT_TRUE(tab->_stay.active());
                h.clock += shop::ArrivalStay::SPAN_S;
                tab->_on_stay_tick();
            }
            EXPECT_FALSE(tab->_stay.active());
            EXPECT_FALSE(h.ws->steering_owner());
        }
}

// The server's answer to a purchase shows under its buy button in the
// user's words; a key the table does not know is shown as given, on one
// line. The hunt's own refusals, another page's, one from before the
// purchase, one after its answer time and one after the bought item came
// into the bag answer nothing.
TEST_F(ShopPurchaseTest, ARefusalOfThePurchaseShowsOnItsPage) {
    struct Case {
        const char* name;
        std::function<void(ShopPurchaseTest&)> answer;
        const char* line;
    };
    const Case cases[] = {
        {"out of range", [](ShopPurchaseTest& t) { t.refused("ERR_RANGE", "err.shop.too_far"); },
         "❌ NPC'ye çok uzaksınız — satın alma yapılmadı."},
        {"a range refusal without a key", [](ShopPurchaseTest& t) { t.refused("ERR_RANGE", nullptr); },
         "❌ NPC'ye çok uzaksınız — satın alma yapılmadı."},
        {"too little gold", [](ShopPurchaseTest& t) { t.refused("ERR_SHOP", "err.shop.not_enough_gold"); },
         "❌ Gold yetmedi — satın alma yapılmadı."},
        {"in combat", [](ShopPurchaseTest& t) { t.refused("ERR_BUSY", "err.busy.in_combat"); },
         "❌ Savaş sürerken satın alınamaz — satın alma yapılmadı."},
        {"a key the table does not know", [](ShopPurchaseTest& t) { t.refused("ERR_GIFT", "err.gift.weekly_cap"); },
         "❌ Satın alma reddedildi: err.gift.weekly_cap"},
        {"an unknown key with line breaks", [](ShopPurchaseTest& t) { t.refused("ERR_X", "err.shop.x\nsecond\u2028line"); },
         "❌ Satın alma reddedildi: err.shop.x second line"},
        {"a shop's code without a key", [](ShopPurchaseTest& t) { t.refused("ERR_GIFT_SILK", nullptr); },
         "❌ Satın alma reddedildi: ERR_GIFT_SILK"},
        {"another code without a key", [](ShopPurchaseTest& t) { t.refused("ERR_SOMETHING", nullptr); }, ""},
        {"another page's refusal", [](ShopPurchaseTest& t) { t.refused("ERR_GUILD", "err.guild.no_such_player"); }, ""},
        {"another page's refusal, then the shop's", [](ShopPurchaseTest& t) {
             t.refused("ERR_GUILD", "err.guild.no_such_player");
             t.refused("ERR_BANK", "err.bank.not_near");
             t.refused("ERR_SHOP", "err.shop.not_enough_gold");
         },
         "❌ Gold yetmedi — satın alma yapılmadı."},
        {"served: the item came into the bag", [](ShopPurchaseTest& t) {
             bj::object bag;
             for (const char* id : {"pot", "box"}) {
                 const std::int64_t had = t.tab->_bag_stock(QString::fromLatin1(id)).value_or(0);
                 bag[std::to_string(bag.size())] = bj::object{{"itemId", id}, {"count", had + 1}};
             }
             t.h.ws->inventory["bag"] = std::move(bag);
             t.tab->_on_answer_tick();
             EXPECT_FALSE(t.tab->_answer_timer->isActive()) << "a success ends the watch";
             t.refused("ERR_RANGE", "err.shop.too_far");
         },
         ""},
        {"the hunt's refusals first", [](ShopPurchaseTest& t) {
             t.refused("ERR_TARGET_DEAD", "err.combat.target_dead");
             t.refused("ERR_RANGE", "err.skill.out_of_range");
             t.refused("ERR_RANGE", "err.shop.too_far");
         },
         "❌ NPC'ye çok uzaksınız — satın alma yapılmadı."},
        {"only the hunt's refusals", [](ShopPurchaseTest& t) { t.refused("ERR_RANGE", "err.skill.out_of_range"); }, ""},
        {"past the answer time", [](ShopPurchaseTest& t) {
             t.h.clock += shop::PurchaseWatch::ANSWER_S + 0.1;
             t.tab->_on_answer_tick();
             t.refused("ERR_RANGE", "err.shop.too_far");
         },
         ""},
    };
    for (const JanganShopCase& s : kJanganShops)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(s.name) + ": " + c.name);
            shop_npc_at(s, 5);
            QTest::mouseClick(((*tab).*s.cards)->cards()[0], Qt::LeftButton);
            refused("ERR_RANGE", "err.shop.too_far");  // before the purchase: not its answer
            QTest::mouseClick(((*tab).*s.det).buy, Qt::LeftButton);
            ASSERT_EQ(sent_of("shop.buy").size(), 1u);
            ASSERT_TRUE(tab->_answer_timer->isActive());
            tab->_on_answer_tick();
            EXPECT_EQ(result(s), QString()) << "nothing yet";
            c.answer(*this);
            tab->_on_answer_tick();
            EXPECT_EQ(result(s), QString::fromUtf8(c.line));
            h.clock += shop::PurchaseWatch::ANSWER_S + 0.1;
            tab->_on_answer_tick();
            EXPECT_FALSE(tab->_answer_timer->isActive()) << "the watch is bounded";
            EXPECT_EQ(result(s), QString::fromUtf8(c.line)) << "the line stays until the next purchase";
            // The next purchase clears it.
            answer = false;
            QTest::mouseClick(((*tab).*s.det).buy, Qt::LeftButton);
            answer = true;
            EXPECT_EQ(result(s), QString());
        }
}

// Each line in every language of the interface: none is left in Turkish.
TEST_F(ShopPurchaseTest, TheRefusalLinesReadInTheUsersLanguage) {
    const ServerRefusal refusals[] = {
        {1, 0, QStringLiteral("ERR_RANGE"), QStringLiteral("err.shop.too_far")},
        {2, 0, QStringLiteral("ERR_SHOP"), QStringLiteral("err.shop.not_enough_gold")},
        {3, 0, QStringLiteral("ERR_GIFT_SILK"), QStringLiteral("err.shop.not_enough_gift_silk")},
        {4, 0, QStringLiteral("ERR_SHOP"), QStringLiteral("err.shop.not_enough_arena")},
        {5, 0, QStringLiteral("ERR_SHOP"), QStringLiteral("err.shop.not_sold")},
        {6, 0, QStringLiteral("ERR_BUSY"), QStringLiteral("err.busy.in_combat")},
        {7, 0, QStringLiteral("ERR_BAG_FULL"), QStringLiteral("err.inv.full")},
        {8, 0, QStringLiteral("ERR_GIFT"), QStringLiteral("err.gift.weekly_cap")},
    };
    std::vector<SourceText> lines;
    for (const ServerRefusal& r : refusals) lines.push_back(shop::purchase_refusal_text(r));
    lines.push_back(*ShopTab::out_of_reach_line(40.0));
    lines.push_back(*ShopTab::out_of_reach_line(std::nullopt));
    EXPECT_FALSE(ShopTab::out_of_reach_line(ShopTab::NEAR_M));
    for (const char* lang : {"en", "ar", "vi", "es"})
        for (const SourceText& l : lines) {
            const QString shown = render(l, QString::fromLatin1(lang));
            EXPECT_NE(shown, l.turkish()) << lang << ": " << l.turkish().toStdString();
            EXPECT_FALSE(shown.contains(QStringLiteral("satın"))) << lang << ": " << shown.toStdString();
        }
    EXPECT_EQ(render(lines[7], QStringLiteral("en")), QStringLiteral("❌ Purchase refused: err.gift.weekly_cap"));
    EXPECT_EQ(render(lines[8], QStringLiteral("en")),
              QStringLiteral("❌ You moved away from the NPC (40 m) — the purchase was not sent."));
}

// The status line and the go button tell the same way left as the walk
// goes on: one line, the current state.
TEST_F(ShopJobTest, TheStatusLineFollowsTheWayLeftAsTheButtonDoes) {
    npc_at(100);
    // The watch runs (the button shows the walk) but its ticks are driven by hand.
    tab->_job_walk.timer->setInterval(1 << 30);
    QTest::mouseClick(tab->btn_go_job, Qt::LeftButton);
    ASSERT_TRUE(tab->_job_walk.timer->isActive());
    EXPECT_EQ(tab->lbl_job_status->text(), QStringLiteral("Job Shop NPC'sine yürünülüyor (100 m)..."));
    for (double left : {80.0, 57.0}) {
        npc_at(left);
        h.clock += 1.0;
        tab->_on_job_nav_tick();
        const QString m = QString::number(int(left)) + QStringLiteral(" m");
        EXPECT_EQ(tab->lbl_job_status->text(), QStringLiteral("Job Shop NPC'sine yürünülüyor (") + m + QStringLiteral(")..."));
        EXPECT_TRUE(tab->btn_go_job->text().contains(m)) << tab->btn_go_job->text().toStdString();
    }
}

// The job and gift shops' status line says where she stands and what a
// purchase needs: a long sentence wraps within the page instead of making
// the page (and the window's page area) wider.
TEST_F(ShopJobTest, ALongStatusLineWrapsAndLeavesThePageAsNarrowAsBefore) {
    for (QLabel* status : {tab->lbl_job_status, tab->lbl_gift_status}) {
        QWidget* page = status->parentWidget()->parentWidget();
        ASSERT_NE(page, nullptr);
        status->setText(QStringLiteral("x"));
        const int narrow = page->minimumSizeHint().width();
        status->setText(QString(40, u' ').replace(u' ', QStringLiteral("palabra ")));
        // At most its longest word wider (unwrapped, the line alone is some
        // 2,500 px).
        EXPECT_LT(page->minimumSizeHint().width(), narrow + 100) << status->objectName().toStdString();
        EXPECT_TRUE(status->wordWrap());
    }
}
