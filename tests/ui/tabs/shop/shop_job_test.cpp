// The Jangan job shop: the catalogue reader's price rules, the NPC look-up,
// the walk with its watch limits, and the purchase in gold and arena coins.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <boost/json.hpp>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "tests/action_harness.h"
#include "ui/tabs/shop/job_catalog.h"
#include "ui/tabs/shop/shop_tab.h"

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
    EXPECT_FALSE(tab->_job_nav_timer->isActive());
    const std::vector<SentFrame> info = sent_of("shop.info");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].data, js(R"({"npcId":"npc_job_shop"})"));
}

TEST_F(ShopJobTest, TheWatchWalksReAimsEveryThirdTickAndStopsOnTheTwentySixth) {
    QTest::mouseClick(tab->btn_go_job, Qt::LeftButton);
    ASSERT_EQ(walks.size(), 1u);
    EXPECT_EQ(walks[0], (std::pair<double, double>{9653.25, 1609.8}));
    EXPECT_TRUE(tab->_job_nav_timer->isActive());
    EXPECT_EQ(tab->btn_go_job->text(), QStringLiteral("🚶 Gidiliyor..."));
    tab->_job_nav_timer->stop();  // the ticks are driven by hand
    for (int i = 1; i <= 3; ++i) tab->_on_job_nav_tick();
    npc_at(40);
    tab->_on_job_nav_tick();  // 4
    tab->_on_job_nav_tick();  // 5
    EXPECT_TRUE(sent_of("move.click").empty());
    tab->_on_job_nav_tick();  // 6
    EXPECT_EQ(sent_of("move.click").size(), 1u);
    tab->_job_nav_timer->start();
    for (int i = 7; i <= 25; ++i) tab->_on_job_nav_tick();
    EXPECT_TRUE(tab->_job_nav_timer->isActive());
    tab->_on_job_nav_tick();  // 26
    EXPECT_FALSE(tab->_job_nav_timer->isActive());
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
