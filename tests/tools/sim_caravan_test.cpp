// The simulated caravan over the real socket with the real client: the
// server walk that carries the character and its pet from Donwhang's trader
// into Hotan, the pet's hits and the goods it drops, the day's trips, the
// pet's kits and pills, Donwhang's stable, what the server keeps between
// connections, and the test controls (a lost cast end, late purchase
// answers, refused channel switches).

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cmath>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/world/qjson.h"
#include "tests/test_support.h"
#include "tests/tools/sim_client.h"
#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;
using test::wait_until;

QString u(const char* s) { return QString::fromUtf8(s); }
// Lets the client and the simulator talk for `ms`.
void run_for(int ms) { (void)wait_until([] { return false; }, ms); }

SimWorld caravan_world() {
    SimWorld w = SimWorld::demo();
    w.extra_bag.push_back(bj::object{{"slot", 4}, {"itemId", "cos_hp_potion_03"}, {"count", 10}});
    w.extra_bag.push_back(bj::object{{"slot", 5}, {"itemId", "cos_cure_all_02"}, {"count", 10}});
    w.town.caravan.walk_seconds = 2.0;
    w.town.caravan.report_every = 0.25;
    w.town.supply.kit_cooldown = 0.2;
    return w;
}

class SimCaravan : public SimSessionTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(bundle.valid());
        SimConfig config;
        config.assets = bundle.root();
        sim = std::make_unique<GameSimulator>(config, caravan_world());
        ASSERT_TRUE(sim->listen());
        sim->set_move_speed(80.0);
        ASSERT_TRUE(enter(2));
    }
    // A new client of Ayla on `channel`; true once it stands in the world.
    bool enter(int channel) {
        if (ws) ws->stop();
        ws = std::make_unique<VavUvoWsClient>(sim->endpoints().ws_default);
        ws->on_log = [this](const orvex::SourceText& logged) { const QString l = logged.turkish(); logs << l; };
        VavUvoApiClient api(sim->endpoints());
        api.login(QStringLiteral("demo"), QStringLiteral("demo"));
        const bj::object t = api.enter_character(QStringLiteral("11"), channel, 1);
        ws->start(qtext_of(json::get(t, "ticket")), qtext_of(json::get(t, "wsUrl")));
        return wait_until([this] { return ws->state.load() == BotState::IDLE; }, 10000);
    }
    // At Donwhang's trader with the pet summoned and ridden.
    void at_the_trader_riding() {
        ws->teleport_to_preset(QStringLiteral("donwhang"));
        ASSERT_TRUE(wait_until([this] { return ws->zone_id == QStringLiteral("donwhang"); }, 5000));
        ASSERT_TRUE(walk_to(5245.0, 3113.0));
        ws->trade_transport(QStringLiteral("summon"));
        ws->trade_transport(QStringLiteral("mount"));
        ASSERT_TRUE(wait_until([this] { return ws->stats.mount_riding && ws->stats.mount_entity_id != 0; }, 5000));
    }
    void buy(int qty) {
        ws->trade_buy(QStringLiteral("trade_wc_01"), qty);
        ASSERT_TRUE(wait_until([this, qty] { return ws->stats.trade_goods_count == qty; }, 5000));
    }
    // Waits for the server's refusal with `key`.
    bool refused(const char* key) {
        return wait_until([this, key] { return ws->_last_err_key == QLatin1String(key); }, 5000);
    }

    ScopedDemoBundle bundle;
};

TEST_F(SimCaravan, TheServerWalkCarriesTheCaravanIntoHotanThroughTheFerryAndAPause) {
    at_the_trader_riding();
    buy(5);
    // The Donwhang trader, the stable and the zone's objects are in sight.
    int npcs = 0;
    for (const auto& [id, e] : ws->entities)
        npcs += e.name == u("Specialty Shop Elder Leegak") || e.name == u("Stable-Keeper Makgo");
    EXPECT_EQ(npcs, 2);

    QStringList phases;
    double min_x = 1e9;
    ws->on_stats_update = [&](const CharacterStats& s) {
        if (phases.isEmpty() || phases.back() != s.trade_walk_phase) phases << s.trade_walk_phase;
        if (ws->zone_id == QStringLiteral("donwhang")) min_x = std::min(min_x, s.position.x);
    };
    ws->trade_walk(QStringLiteral("start"));
    ASSERT_TRUE(wait_until([this] { return ws->stats.trade_walk_progress >= 0.25; }, 5000));
    // Held where it stands: no report until the next start.
    ws->trade_walk(QStringLiteral("pause"));
    ASSERT_TRUE(wait_until([this] { return ws->stats.trade_walk_phase == QStringLiteral("paused"); }, 5000));
    const double held = player().trade_walk_done;
    const double held_x = player().x;
    run_for(600);
    EXPECT_DOUBLE_EQ(player().trade_walk_done, held);
    EXPECT_DOUBLE_EQ(player().x, held_x);
    EXPECT_LT(held_x, 5245.0);  // on its way west
    ws->trade_walk(QStringLiteral("start"));
    ASSERT_TRUE(wait_until([this] { return ws->stats.trade_walk_phase == QStringLiteral("arrived"); }, 10000));

    EXPECT_TRUE(phases.contains(QStringLiteral("ferry")));
    EXPECT_EQ(phases.filter(QStringLiteral("arrived")).size(), 1);
    EXPECT_LT(min_x, demo::TOWNS[1].walls.x0 + 10.0);  // at the west gate when the zone changed
    EXPECT_EQ(ws->zone_id, QStringLiteral("hotan"));
    // Beside Hotan's trader, pet and goods along, the trader in sight.
    EXPECT_LT(std::hypot(ws->stats.position.x - 227.33, ws->stats.position.z - 135.68), 6.5);
    EXPECT_LT(std::hypot(ws->stats.mount_pos_x.value_or(0.0) - 227.33, ws->stats.mount_pos_z.value_or(0.0) - 135.68), 6.5);
    EXPECT_TRUE(ws->stats.mount_active);
    EXPECT_EQ(ws->stats.trade_goods_count, 5);
    bool sanmok = false;
    for (const auto& [id, e] : ws->entities) sanmok = sanmok || e.name == u("Specialty Trader Sanmok");
    EXPECT_TRUE(sanmok);
    ws->on_stats_update = nullptr;

    ws->trade_deliver(QStringLiteral("npc_kt_special"));
    ASSERT_TRUE(wait_until([this] { return ws->stats.trade_goods_count == 0 && ws->stats.trade_total_payout == 170000; }, 5000));
    EXPECT_EQ(ws->stats.trade_total_net_profit, 70000);
}

TEST_F(SimCaravan, AKilledPetDropsItsGoodsWhichASummonedPetPicksUpNearBy) {
    at_the_trader_riding();
    buy(3);
    sim->hit_transport(500);
    ASSERT_TRUE(wait_until([this] { return ws->stats.mount_hp == 1500; }, 5000));
    EXPECT_EQ(ws->stats.mount_max_hp, 2000);
    EXPECT_TRUE(ws->stats.mount_active);
    sim->hit_transport(5000);
    ASSERT_TRUE(wait_until([this] { return !ws->stats.mount_active && ws->stats.trade_drops.size() == 1; }, 5000));
    EXPECT_EQ(ws->stats.trade_goods_count, 0);
    const TradeDrop drop = ws->stats.trade_drops.begin()->second;
    const double d = std::hypot(drop.x - ws->stats.position.x, drop.z - ws->stats.position.z);
    EXPECT_GE(d, 10.0);
    EXPECT_LE(d, 20.0);
    EXPECT_GT(drop.expiresAt, ws->now() * 1000.0);
    EXPECT_EQ(json::dump_compact(drop.goods), R"([{"id": "trade_wc_01", "name": "Leather", "qty": 3}])");

    // Too far, then without a pet: refused; near with a pet: the goods are back.
    ws->trade_pick(drop.id);
    ASSERT_TRUE(refused("err.trade.too_far"));
    ASSERT_TRUE(walk_to(drop.x - 2.0, drop.z));
    ws->trade_pick(drop.id);
    ASSERT_TRUE(refused("err.trade.no_transport"));
    ws->trade_transport(QStringLiteral("summon"));
    // The button's message marks the pet out; its health comes after, with
    // its cargo record (the killed pet's health read 0).
    ASSERT_TRUE(wait_until([this] { return ws->stats.mount_active && ws->stats.mount_hp > 0; }, 5000));
    EXPECT_EQ(ws->stats.mount_hp, 2000);
    ws->trade_pick(drop.id);
    ASSERT_TRUE(wait_until([this] { return ws->stats.trade_goods_count == 3 && ws->stats.trade_drops.empty(); }, 5000));
}

TEST_F(SimCaravan, TheDaysTripsComeAtWorldEntryAndAFullDayRefusesPurchases) {
    EXPECT_EQ(ws->stats.trade_trip_max, 15);
    EXPECT_EQ(ws->stats.trade_trip_used, 0);
    at_the_trader_riding();
    sim->set_trips(15, 15);
    ASSERT_TRUE(wait_until([this] { return ws->stats.trade_daily_capped; }, 5000));
    ws->trade_buy(QStringLiteral("trade_wc_01"), 1);
    ASSERT_TRUE(refused("trade.daily_cap"));
    EXPECT_EQ(ws->stats.trade_goods_count, 0);
    EXPECT_EQ(player().cargo.size(), 0u);
    // A new day: room again.
    sim->set_trips(0, 15);
    ASSERT_TRUE(wait_until([this] { return !ws->stats.trade_daily_capped; }, 5000));
    buy(1);
}

TEST_F(SimCaravan, KitsHealThePetAndPillsCureItsOwnStatusesUnlessTheyStay) {
    at_the_trader_riding();
    sim->hit_transport(1500);
    ASSERT_TRUE(wait_until([this] { return ws->stats.mount_hp == 500; }, 5000));
    ASSERT_TRUE(ws->heal_mount());
    // The pet's health and the bag come in two messages: wait for both.
    ASSERT_TRUE(wait_until(
        [this] { return ws->stats.mount_hp == 900 && ws->count_item_in_bag(u("cos_hp_potion_03")) == 9; }, 5000));

    sim->set_pet_statuses({QStringLiteral("poison"), QStringLiteral("bleed")});
    ASSERT_TRUE(wait_until([this] { return ws->stats.mount_statuses.size() == 2; }, 5000));
    EXPECT_TRUE(ws->stats.active_statuses.empty());  // the pet's, not the character's
    ASSERT_TRUE(ws->cure_abnormal_status());
    ASSERT_TRUE(wait_until(
        [this] { return ws->stats.mount_statuses.empty() && ws->count_item_in_bag(u("cos_cure_all_02")) == 9; },
        5000));

    // A status that stays: the pill is taken, the status answered again.
    sim->set_pet_statuses({QStringLiteral("curse")}, true);
    ASSERT_TRUE(wait_until([this] { return ws->stats.mount_statuses.size() == 1; }, 5000));
    ASSERT_TRUE(ws->cure_abnormal_status());
    ASSERT_TRUE(wait_until([this] { return ws->count_item_in_bag(u("cos_cure_all_02")) == 8; }, 5000));
    EXPECT_EQ(json::dump_compact(bj::value(ws->stats.mount_statuses)), R"(["curse"])");
    EXPECT_EQ(count("statuses.update"), 0);  // never the client's to send
}

TEST_F(SimCaravan, DonwhangsStableSellsKitsAndPillsWithinItsReach) {
    ws->teleport_to_preset(QStringLiteral("donwhang"));
    ASSERT_TRUE(wait_until([this] { return ws->zone_id == QStringLiteral("donwhang"); }, 5000));
    ws->buy_supply_item(QStringLiteral("npc_wc_horse"), QStringLiteral("cos_hp_potion_03"), 20);
    ws->buy_supply_item(QStringLiteral("npc_wc_horse"), QStringLiteral("cos_cure_all_02"), 5);
    ASSERT_TRUE(wait_until([this] { return ws->count_item_in_bag(u("cos_cure_all_02")) == 15; }, 5000));
    EXPECT_EQ(ws->count_item_in_bag(u("cos_hp_potion_03")), 30);
    // From the trader, 88 m away, the stable is out of reach.
    ASSERT_TRUE(walk_to(5245.0, 3113.0));
    ws->buy_supply_item(QStringLiteral("npc_wc_horse"), QStringLiteral("cos_hp_potion_03"), 1);
    ASSERT_TRUE(refused("err.shop.too_far"));
    EXPECT_EQ(ws->count_item_in_bag(u("cos_hp_potion_03")), 30);
}

TEST_F(SimCaravan, TheServerKeepsTheCaravanAcrossConnections) {
    ws->set_job_mode(true);
    ASSERT_TRUE(wait_until([this] { return ws->stats.job_active && !ws->stats.job_cast_active; }, 5000));
    at_the_trader_riding();
    buy(2);
    ws->trade_walk(QStringLiteral("start"));
    ASSERT_TRUE(wait_until([this] { return ws->stats.trade_walk_progress >= 0.25; }, 5000));
    ws->trade_walk(QStringLiteral("pause"));
    ASSERT_TRUE(wait_until([this] { return ws->stats.trade_walk_phase == QStringLiteral("paused"); }, 5000));
    const SimPlayer before = player();
    sim->drop_all();
    ASSERT_TRUE(wait_until([this] { return ws->state.load() == BotState::DISCONNECTED; }, 5000));

    // In job mode only the trader channel takes the character (once the
    // unsaved exit's busy time is over).
    VavUvoApiClient api(sim->endpoints());
    api.login(QStringLiteral("demo"), QStringLiteral("demo"));
    run_for(3300);
    try {
        api.enter_character(QStringLiteral("11"), 3, 1);
        ADD_FAILURE() << "entered channel 3 in job mode";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u("ERR_TRADE_MODE")), -1) << e.what();
    }
    ASSERT_TRUE(enter(2));
    EXPECT_TRUE(ws->stats.job_active);
    EXPECT_EQ(ws->zone_id, QStringLiteral("donwhang"));
    EXPECT_NEAR(ws->stats.position.x, before.x, 0.01);
    ASSERT_TRUE(wait_until([this] { return ws->stats.trade_goods_count == 2 && ws->stats.mount_active; }, 5000));
    EXPECT_TRUE(ws->stats.mount_riding);
    EXPECT_EQ(ws->stats.trade_trip_max, 15);
    // The walk goes on from where it was held.
    ws->trade_walk(QStringLiteral("start"));
    ASSERT_TRUE(wait_until([this] { return ws->stats.trade_walk_phase == QStringLiteral("arrived"); }, 10000));
    EXPECT_EQ(ws->zone_id, QStringLiteral("hotan"));
}

TEST_F(SimCaravan, TestControlsDropACastEndHoldPurchasesAndRefuseSwitches) {
    sim->drop_suit_cast_ends(1);
    ws->set_job_mode(true);
    ASSERT_TRUE(wait_until([this] { return !sim->frames(QStringLiteral("job.activate")).empty(); }, 5000));
    run_for(800);  // twice the cast
    EXPECT_FALSE(player().job_active);
    EXPECT_TRUE(ws->stats.job_cast_active);  // the client never heard the end
    ws->set_job_mode(true);  // the next cast ends
    ASSERT_TRUE(wait_until([this] { return player().job_active; }, 5000));

    at_the_trader_riding();
    sim->hold_trade_buys(0.8);
    sim->clear_records();
    ws->trade_buy(QStringLiteral("trade_wc_01"), 1);
    run_for(400);
    EXPECT_EQ(count("trade.buy"), 1);
    EXPECT_TRUE(player().cargo.empty());  // not yet carried out
    ASSERT_TRUE(wait_until([this] { return ws->stats.trade_goods_count == 1; }, 5000));

    sim->refuse_switches(3, 2);
    VavUvoApiClient api(sim->endpoints());
    api.login(QStringLiteral("demo"), QStringLiteral("demo"));
    for (int i = 0; i < 2; ++i) {
        try {
            api.enter_character(QStringLiteral("12"), 3, 1);
            ADD_FAILURE() << "switch " << i << " went through";
        } catch (const std::exception& e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u("503")), -1) << e.what();
        }
    }
    EXPECT_FALSE(qtext_of(json::get(api.enter_character(QStringLiteral("12"), 3, 1), "ticket")).isEmpty());
}

}  // namespace
}  // namespace orvex::sim
