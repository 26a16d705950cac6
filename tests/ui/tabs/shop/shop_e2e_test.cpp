// The shop tab in the real window against the simulator over the real
// socket, on an accelerated clock: the gift silk shop's catalogue asked on
// the way, its walk to the NPC and a purchase that spends gift silk, the
// warning when too little is left; the job shop's purchase in gold and
// arena coins, its walk to the Jangan centre with the NPC out of sight and
// the watch's end; a purchase sent from beyond the NPC's reach; and the
// city page's walk to a shop NPC with its asked purchase, which lands in
// the bag and the gold, and a purchase served where its button enabled;
// the item mall's catalogue from the pack, then from the simulator's
// public route (cached, and kept through a failing and a junk answer),
// and its purchases in silk.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <boost/json.hpp>
#include <cmath>
#include <optional>
#include <set>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "tests/fake_save_timers.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/tabs/shop/arena_coins.h"
#include "ui/tabs/shop/mall_catalog.h"
#include "ui/tabs/shop/shop_tab.h"

using namespace orvex;
using namespace orvex::test;
using shop::ShopEntry;
namespace bj = boost::json;

namespace {

constexpr double K = 4.0;

class ShopFlows : public ::testing::Test {
protected:
    void start(bool hide_job_npc = false) {
        sim::SimWorld world = sim::SimWorld::demo();
        world.monsters.clear();
        world.add_character_page_demo();  // 25 arena coins in the bag
        world.add_shop_tab_demo();
        if (hide_job_npc) world.town.shop_npc(QStringLiteral("npc_job_shop"))->hidden = true;
        sim::SimConfig cfg;
        cfg.time_scale = K;
        cfg.clock = clock;
        cfg.assets = home.path();
        sim_.emplace(cfg, std::move(world));
        ASSERT_TRUE(sim_->listen());
        // The live mall catalogue is asked of the simulator, never of the world.
        endpoints_.emplace(sim_->endpoints());
        open_window();
        tab->_gift_walk.timer->setInterval(int(ShopTab::JANGAN_NAV_TICK_MS / K));
        tab->_job_walk.timer->setInterval(int(ShopTab::JANGAN_NAV_TICK_MS / K));
        w->_apply_language_mode("tr", false);
        accelerate_and_show(*w, K, tab);
        ASSERT_TRUE(enter_demo_world(*sim_, *w));
        sim_->clear_records();
    }
    void open_window() {
        MainWindowOptions o = accelerated_window_options(clock, K, timers);
        o.page_factories.erase("page_shop");  // the real tab
        w.emplace(std::move(o));
        tab = dynamic_cast<ShopTab*>(w->page_shop);
        ASSERT_NE(tab, nullptr);
        mall_at_start = tab->_mall_entries.size();  // before the live answer can come
    }
    const ShopEntry* mall_entry(const char* id) const {
        for (const ShopEntry& e : tab->_mall_entries)
            if (e.id == QLatin1String(id)) return &e;
        return nullptr;
    }
    // Buys `qty` of the mall entry `id`, answering the question with Yes.
    void buy_in_mall(const char* id, int qty) {
        const ShopEntry* e = mall_entry(id);
        ASSERT_NE(e, nullptr) << id;
        tab->_select_mall_entry(*e);
        if (qty > 1) tab->_mall_det.qty->setValue(qty);
        answer_next_box(QMessageBox::Yes);
        tab->_mall_det.buy->click();
    }
    void TearDown() override {
        if (w) {
            w->close();
            w.reset();
        }
        sim_.reset();
        endpoints_.reset();
    }
    std::vector<bj::object> sent(const char* type) const {
        std::vector<bj::object> out;
        for (const auto& f : sim_->frames(QLatin1String(type)))
            if (const bj::object* d = json::as_object(json::get(f.message, "d"))) out.push_back(*d);
        return out;
    }
    double distance_to(qint64 entity_id) const {
        const Entity* e = w->ws->entities.find(entity_id);
        if (!e) return 1e9;
        const Vector3& me = w->ws->stats.position;
        return std::hypot(e->position.x - me.x, e->position.z - me.z);
    }
    // Answers the next message box with `button` and keeps its text.
    void answer_next_box(QMessageBox::StandardButton button) {
        QTimer::singleShot(50, [button, this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->windowTitle() + QLatin1Char('|') + box->text();
                box->button(button)->click();
            }
        });
    }
    QString log_text() const { return w->log_console ? orvex::test::kept_console_text(*w) : QString(); }

    sim::ScaledClock clock{K};
    ScopedUserDir home;
    DemoAssets assets{home.path()};
    FakeSaveTimers timers;
    std::optional<sim::GameSimulator> sim_;
    std::optional<ScopedGameEndpoints> endpoints_;
    std::optional<OrvexMainWindow> w;
    ShopTab* tab = nullptr;
    std::size_t mall_at_start = 0;
    QStringList boxes;
};

constexpr qint64 GIFT_NPC = 7120;
constexpr qint64 JOB_NPC = 7121;

}  // namespace

TEST_F(ShopFlows, TheGiftShopWalksToItsNpcAndSpendsGiftSilk) {
    start();
    tab->sub_tabs->setCurrentIndex(1);  // asks for the catalogue: not loaded yet
    ASSERT_TRUE(wait_until([&] { return tab->_gift_loaded_once; }, 8000));
    EXPECT_EQ(sent("shop.info").size(), 1u);
    EXPECT_EQ(tab->_gift_cats.size(), 3u);
    EXPECT_EQ(tab->lbl_gift_bal->text(), QStringLiteral("🎁 Gift Silk Bakiyesi: 120"));
    ASSERT_EQ(tab->gift_cards->cards().size(), 1u);  // the first category's one box
    EXPECT_GT(distance_to(GIFT_NPC), 25.0);
    EXPECT_FALSE(tab->_gift_det.buy->isEnabled());

    tab->btn_go_gift->click();
    EXPECT_TRUE(tab->_gift_walk.timer->isActive());
    ASSERT_TRUE(wait_until([&] { return !tab->_gift_walk.timer->isActive(); }, 20000));
    EXPECT_LE(distance_to(GIFT_NPC), 18.0 + 1.0);
    // Asked again on arrival, and shown again.
    ASSERT_TRUE(wait_until([&] { return sent("shop.info").size() == 2u; }, 5000));
    ASSERT_TRUE(wait_until(
        [&] {
            return tab->lbl_gift_status->text() == QStringLiteral("Jangan Gift Shop yüklendi (3 ürün).");
        },
        5000));

    QTest::mouseClick(tab->gift_cards->cards()[0], Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return tab->_gift_det.buy->isEnabled(); }, 5000));
    tab->_gift_det.qty->setValue(3);
    answer_next_box(QMessageBox::Yes);
    tab->_gift_det.buy->click();
    ASSERT_TRUE(wait_until([&] { return tab->_gift_silk == 30; }, 8000));
    const std::vector<bj::object> buys = sent("shop.buy");
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0], bj::parse(R"({"npcId":"npc_gift_shop","itemId":"gift_lucky_box","qty":3})").as_object());
    EXPECT_EQ(tab->lbl_gift_bal->text(), QStringLiteral("🎁 Gift Silk Bakiyesi: 30"));
    EXPECT_EQ(tab->_gift_det.qty->value(), 1);
    EXPECT_EQ(w->ws->count_item_in_bag(QStringLiteral("gift_lucky_box")), 3);

    // Too little left: the warning, nothing sent.
    tab->_gift_det.qty->setValue(2);
    answer_next_box(QMessageBox::Ok);
    tab->_gift_det.buy->click();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Yetersiz Gift Silk Bakiyesi|"))) << boxes[1].toStdString();
    drain();
    EXPECT_EQ(sent("shop.buy").size(), 1u);
}

TEST_F(ShopFlows, TheJobShopSellsForGoldAndArenaCoins) {
    start();
    tab->btn_go_job->click();
    ASSERT_TRUE(wait_until([&] { return tab->_job_loaded_once; }, 20000));  // asked on arrival
    ASSERT_TRUE(wait_until([&] { return tab->_job_det.buy->isEnabled() || !tab->job_cards->cards().empty(); }, 5000));
    ASSERT_FALSE(tab->job_cards->cards().empty());
    shop::ShopCard* elixir = nullptr;
    for (shop::ShopCard* c : tab->job_cards->cards())
        if (c->entry().id == QLatin1String("arena_elixir")) elixir = c;
    ASSERT_NE(elixir, nullptr);
    QTest::mouseClick(elixir, Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return tab->_job_det.buy->isEnabled(); }, 5000));
    const qint64 gold = w->ws->stats.gold;
    ASSERT_GE(gold, 3000);
    tab->_job_det.qty->setValue(2);
    answer_next_box(QMessageBox::Yes);
    tab->_job_det.buy->click();
    ASSERT_TRUE(wait_until([&] { return w->ws->count_item_in_bag(QStringLiteral("arena_elixir")) == 2; }, 8000));
    ASSERT_TRUE(wait_until([&] { return w->ws->stats.gold == gold - 3000; }, 5000));
    EXPECT_EQ(shop::count_arena_coins(json::get(w->ws->inventory, "bag")), 21);
    ASSERT_TRUE(wait_until([&] { return tab->lbl_job_arena_bal->text() == QStringLiteral("🏅 Arena Coin: 21"); }, 5000));
    EXPECT_EQ(sent("shop.buy").size(), 1u);
}

TEST_F(ShopFlows, WithTheJobShopNpcOutOfSightTheWalkGoesToTheCentreAndTheWatchEnds) {
    start(/*hide_job_npc=*/true);
    tab->btn_go_job->click();
    EXPECT_EQ(tab->lbl_job_status->text(), QStringLiteral("Jangan merkezine gidiliyor, ardından Job Shop açılacak..."));
    // At the centre with the NPC never in view the walk gets no nearer: the
    // watch gives it up once its stall span has passed, with its line.
    ASSERT_TRUE(wait_until([&] { return !tab->_job_walk.timer->isActive(); }, 40000));
    EXPECT_GE(w->ws->now() - tab->_job_walk.progress.last_progress_at(), shop::WalkProgress::STALL_S);
    EXPECT_TRUE(log_text().contains(QStringLiteral("[🚶 Jangan Job Shop] NPC'ye ulaşılamadı, kalan mesafe: ")))
        << log_text().toStdString();
    EXPECT_FALSE(w->ws->steering_owner());
    EXPECT_TRUE(sent("shop.info").empty());
    // The character went towards the centre.
    const Vector3& me = w->ws->stats.position;
    EXPECT_LT(std::hypot(me.x - 9653.25, me.z - 1609.8), 10.0);
}

TEST_F(ShopFlows, APurchaseFromBeyondTheNpcsReachIsRefused) {
    start();
    ASSERT_GT(distance_to(GIFT_NPC), 31.0);
    w->ws->buy_gift_shop_item(QStringLiteral("gift_lucky_box"), 1, QStringLiteral("npc_gift_shop"));
    ASSERT_TRUE(wait_until([&] { return sim_->frames(QStringLiteral("shop.buy")).size() == 1u; }, 5000));
    ASSERT_TRUE(wait_until([&] { return log_text().contains(QStringLiteral("[ERR_RANGE]")); }, 5000));
    EXPECT_EQ(w->ws->stats.gift_silk, 120);
    EXPECT_EQ(w->ws->count_item_in_bag(QStringLiteral("gift_lucky_box")), 0);
}

// The city page's walk in the real window, the question first and the one
// purchase after Yes.
TEST_F(ShopFlows, ACityShopPurchaseWalksToTheNpcAndIsAskedFirst) {
    start();
    tab->sub_tabs->setCurrentIndex(3);
    // Jangan's smith: the demo pack's shop document has no potion shop
    // under the city table's id.
    QTest::mouseClick(tab->_npc_shop_buttons.at(QStringLiteral("npc_ch_smith")), Qt::LeftButton);
    ASSERT_EQ(tab->_npc_active_id, QStringLiteral("npc_ch_smith"));
    shop::ShopCard* sword = nullptr;
    for (shop::ShopCard* c : tab->npc_cards->cards())
        if (c->entry().id == QStringLiteral("sword01")) sword = c;
    ASSERT_NE(sword, nullptr);
    QTest::mouseClick(sword, Qt::LeftButton);
    const ShopEntry e = *tab->_npc_selected;
    const qint64 gold = w->ws->stats.gold;
    tab->btn_go_npc->click();
    ASSERT_TRUE(wait_until([&] { return tab->_npc_det.buy->isEnabled(); }, 20000)) << log_text().toStdString();
    ASSERT_GE(w->ws->stats.gold, 3 * e.price);

    // No: nothing sent, the quantity stays.
    tab->_npc_det.qty->setValue(3);
    answer_next_box(QMessageBox::No);
    tab->_npc_det.buy->click();
    ASSERT_EQ(boxes.size(), 1);
    drain();
    EXPECT_TRUE(sent("shop.buy").empty());
    EXPECT_EQ(tab->_npc_det.qty->value(), 3);

    answer_next_box(QMessageBox::Yes);
    tab->_npc_det.buy->click();
    ASSERT_TRUE(wait_until([&] { return sent("shop.buy").size() == 1u; }, 8000)) << log_text().toStdString();
    const std::vector<bj::object> buys = sent("shop.buy");
    EXPECT_EQ(json::text_of(json::get(buys[0], "npcId")), "npc_ch_smith");
    EXPECT_EQ(qtext_of(json::get(buys[0], "itemId")), e.id);
    EXPECT_EQ(json::to_int(json::get(buys[0], "qty"), 0), 3);
    EXPECT_EQ(tab->_npc_det.qty->value(), 1);
    // The purchase lands: served wherever the enabled button was pressed.
    ASSERT_TRUE(wait_until([&] { return w->ws->count_item_in_bag(QStringLiteral("sword01")) == 3; }, 8000))
        << log_text().toStdString();
    ASSERT_TRUE(wait_until([&] { return w->ws->stats.gold == gold - 3 * 1200; }, 5000));
    EXPECT_FALSE(log_text().contains(QStringLiteral("[ERR_RANGE]")));
}

// The buy button enables within 25 m of the NPC, before any walk: Jangan's
// smith, 17.6 m from the spawn point (beyond the client table's 14.5 m
// reach), serves the purchase from there.
TEST_F(ShopFlows, AnEnabledCityBuyButtonIsServedWhereItEnabled) {
    start();
    tab->sub_tabs->setCurrentIndex(3);
    QTest::mouseClick(tab->_npc_shop_buttons.at(QStringLiteral("npc_ch_smith")), Qt::LeftButton);
    shop::ShopCard* sword = nullptr;
    for (shop::ShopCard* c : tab->npc_cards->cards())
        if (c->entry().id == QStringLiteral("sword01")) sword = c;
    ASSERT_NE(sword, nullptr);
    QTest::mouseClick(sword, Qt::LeftButton);
    const qint64 gold = w->ws->stats.gold;
    ASSERT_TRUE(wait_until([&] { return tab->_npc_det.buy->isEnabled(); }, 5000));
    constexpr qint64 SMITH = 7102;
    ASSERT_GT(distance_to(SMITH), 16.0);
    answer_next_box(QMessageBox::Yes);
    tab->_npc_det.buy->click();
    ASSERT_TRUE(wait_until([&] { return w->ws->count_item_in_bag(QStringLiteral("sword01")) == 1; }, 8000))
        << log_text().toStdString();
    ASSERT_TRUE(wait_until([&] { return w->ws->stats.gold == gold - 1200; }, 5000));
    EXPECT_FALSE(log_text().contains(QStringLiteral("[ERR_RANGE]")));
}

TEST_F(ShopFlows, TheMallShowsThePacksCatalogueThenTheLiveOneAndSpendsSilk) {
    start();
    EXPECT_EQ(mall_at_start, 5u);  // the pack's older catalogue: four items and one plan
    ASSERT_TRUE(wait_until([&] { return tab->_mall_entries.size() == 9u; }, 8000));
    EXPECT_EQ(mall_entry("mall_hat_panda")->price, 19);  // the live price
    const QString cache = home.file(QStringLiteral("data/") + QString::fromLatin1(shop::MALL_CACHE_FILE));
    ASSERT_TRUE(wait_until([&] { return QFile::exists(cache); }, 3000)) << cache.toStdString();
    const QByteArray cached = read_all(cache);

    tab->btn_mall_refresh->click();  // the wallet
    ASSERT_TRUE(wait_until([&] { return tab->_silk == 2500; }, 8000));
    buy_in_mall("mall_hat_panda", 4);
    ASSERT_TRUE(wait_until([&] { return tab->_silk == 2500 - 4 * 19; }, 8000));
    const std::vector<bj::object> buys = sent("mall.buy");
    ASSERT_EQ(buys.size(), 4u);
    std::set<std::string> ids;
    for (const bj::object& b : buys) {
        EXPECT_EQ(json::text_of(json::get(b, "itemId")), "mall_hat_panda");
        ids.insert(json::text_of(json::get(b, "purchaseId")));
    }
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(w->ws->count_item_in_bag(QStringLiteral("mall_hat_panda")), 4);
    EXPECT_EQ(tab->_mall_det.qty->value(), 1);

    buy_in_mall("gold", 1);
    ASSERT_TRUE(wait_until([&] { return tab->_silk == 2500 - 4 * 19 - 50; }, 8000));
    ASSERT_EQ(sent("premium.buy").size(), 1u);
    EXPECT_EQ(json::text_of(json::get(sent("premium.buy")[0], "tier")), "gold");

    // A failing and a junk answer leave the page and the cache as they were.
    const QString route = sim::GameSimulator::route_mall();
    sim_->script(route, sim::SimHttpReply::of(500, R"({"error": "busy"})"));
    sim_->script(route, sim::SimHttpReply::of(200, "<html>maintenance</html>", "text/html"));
    for (int i = 0; i < 2; ++i) {
        const std::size_t asked = sim_->requests(route).size();
        tab->btn_mall_refresh->click();
        ASSERT_TRUE(wait_until([&] { return sim_->requests(route).size() == asked + 1 && !tab->mall_fetch_running(); }, 8000));
    }
    EXPECT_EQ(tab->_mall_entries.size(), 9u);
    EXPECT_EQ(read_all(cache), cached);

    // A second start shows the cached catalogue at once.
    w->close();
    w.reset();
    open_window();
    EXPECT_EQ(mall_at_start, 9u);
}
