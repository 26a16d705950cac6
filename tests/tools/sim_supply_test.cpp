// The town supply trip and the mount and pet requests end to end: the real
// client over the real socket against the loopback simulator's supply town
// (its NPCs, decoys, shops, repairs and mount), with the demo data as the
// bundle. The client's pauses run at a quarter of their length; its clock
// is the real one.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <boost/json.hpp>
#include <chrono>
#include <cmath>
#include <memory>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/async/task_wait.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tests/test_support.h"
#include "tests/tools/sim_client.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;
using test::wait_until;

Task<> quarter_pause(double seconds) {
    co_await delay(std::chrono::milliseconds(std::llround(std::max(0.0, seconds) * 250.0)));
}

QString u(const char* s) { return QString::fromUtf8(s); }

class SimSupply : public SimSessionTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(bundle.valid());
        SimConfig config;
        config.assets = bundle.root();
        sim = std::make_unique<GameSimulator>(config);
        ASSERT_TRUE(sim->listen());
        sim->set_move_speed(60.0);
        sim->change_town([](SimTown& t) { t.supply.start = SimStart::Town; });
        ws = std::make_unique<VavUvoWsClient>(sim->endpoints().ws_default);
        ws->on_log = [this](const orvex::SourceText& logged) { const QString l = logged.turkish(); logs << l; };
        ws->action_pause = [](double s) { return quarter_pause(s); };
        ASSERT_TRUE(enter_as_ayla(*sim, *ws));
        sim->clear_records();
    }
    bool logged(const char* line) const { return logs.contains(u(line)); }
    // Runs one trip to its end; the arrival hook counts.
    void trip(const char* buy, std::optional<std::pair<double, double>> spot) {
        ws->start_town_loop(json::parse(buy).as_object(), nullptr, [this](const SourceText& s) { statuses << s.turkish(); }, spot,
                            [this] { ++arrivals; });
        ASSERT_TRUE(ws->_town_loop_running);
        // A whole trip (walks, quartered pauses, side steps) took up to 18.1 s
        // in the ASan build at twice the cores' load; four times that.
        ASSERT_TRUE(wait_until([this] { return !ws->_town_loop_running; }, 75000)) << logs.join(u("\n")).toStdString();
    }

    ScopedDemoBundle bundle;
    QStringList statuses;
    int arrivals = 0;
};

TEST_F(SimSupply, AFullTripInTownThenTheWalkBackPastABlockedStrip) {
    ws->auto_repair_in_town = true;
    sim->wear_gear(30);
    ASSERT_TRUE(wait_until([this] { return ws->get_min_equip_durability_pct().first < 50.0; }, 5000));
    // A strip across the way to the training field: the walk stops short
    // there until a side step gets it past.
    sim->set_blocked({SimArea{9800.0, 1618.0, 9801.0, 1630.0}});
    const qint64 gold_before = player().gold;

    trip(R"({"hp": [true, "hp_potion_05", 200], "ammo": [true, "arrow_01", 500]})",
         std::make_pair(demo::JANGAN_TRAINING_FIELD.cx(), demo::JANGAN_TRAINING_FIELD.cz()));

    // Each NPC was found as itself: the player named like the seller, the
    // guide with its code and the potion on the ground were passed over.
    EXPECT_TRUE(logged("[🏰 Şehir Döngüsü] Potçu NPC (npc_merchant_wang / Herbalist Yangyun) yanına yürünüyor "
                       "(9668.0, 1636.0)..."));
    EXPECT_TRUE(logged("[🏰 Şehir Döngüsü] Demirci NPC (npc_ch_smith / Blacksmith Chulsan) yanına yürünüyor "
                       "(9638.0, 1638.0)..."));
    EXPECT_TRUE(logged("[🛒 Şehir Döngüsü] npc_merchant_wang -> hp_potion_05 x170 satın alındı (shop.buy)."));
    EXPECT_TRUE(logged("[🔨 Şehir Döngüsü] npc_ch_smith -> Tüm ekipmanlar tamir edildi (item.repair)."));
    EXPECT_TRUE(logged("[🛒 Şehir Döngüsü] npc_ch_smith -> arrow_01 x400 satın alındı (shop.buy)."));
    EXPECT_TRUE(logged("[✅ Şehir Döngüsü] Tüm şehir tedarikleri başarıyla tamamlandı!"));
    EXPECT_GE(logs.filter(u("[🧭 Takılma Kurtarma]")).size(), 1);
    EXPECT_TRUE(logged("[✅ Şehir Döngüsü] Kasma alanına ulaşıldı! Kasma devam ediyor."));
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(statuses.back(), u("✅ Kasma alanına dönüldü"));

    // What the server holds agrees: each order bought once, the gear whole.
    EXPECT_EQ(count("shop.buy"), 2);
    EXPECT_EQ(count("item.repair"), 1);
    EXPECT_EQ(ws->count_town_supply(u("hp")), 200);
    EXPECT_EQ(ws->count_town_supply(u("ammo"), u("arrow_01")), 500);
    EXPECT_DOUBLE_EQ(ws->get_min_equip_durability_pct().first, 100.0);
    EXPECT_FALSE(ws->_gear_broken_flag);
    const SimPlayer p = player();
    EXPECT_EQ(p.gold, gold_before - 170 * 200 - 400 * 2 - (42 + 28) * 3);
    EXPECT_LE(std::hypot(p.x - demo::JANGAN_TRAINING_FIELD.cx(), p.z - demo::JANGAN_TRAINING_FIELD.cz()), 15.0);
    EXPECT_FALSE(ws->_town_loop_running);
}

TEST_F(SimSupply, OutOfRangeRetriesStepAsideUntilServed) {
    // The seller's object shows it 2.2 m west of where it serves from, with
    // a short reach: on arrival the first two tries are out of range, the
    // second side step (2.2 m east) reaches it.
    sim->change_town([](SimTown& t) {
        SimSupplyNpc* seller = t.supply.npc(QStringLiteral("npc_merchant_wang"));
        seller->shown_dx = -2.2;
        seller->reach = 1.5;
    });
    ws->stop(2.0);
    ASSERT_TRUE(enter_as_ayla(*sim, *ws));
    sim->clear_records();
    logs.clear();

    trip(R"({"hp": [true, "hp_potion_05", 100]})", std::nullopt);
    EXPECT_EQ(logs.filter(u("ERR_RANGE (mesafe:")).size(), 2);
    EXPECT_TRUE(logs.filter(u("(9665.8,1636.0) deneniyor (1/6)...")).size() == 1);
    EXPECT_TRUE(logs.filter(u("(9668.0,1636.0) deneniyor (2/6)...")).size() == 1);
    EXPECT_TRUE(logged("[🛒 Şehir Döngüsü] npc_merchant_wang -> hp_potion_05 x70 satın alındı (shop.buy)."));
    EXPECT_TRUE(logged("[✅ Şehir Döngüsü] Tüm şehir tedarikleri başarıyla tamamlandı!"));
    EXPECT_EQ(count("shop.buy"), 3);
    EXPECT_EQ(count("shop.open"), 3);  // on arrival and after each side step
    EXPECT_EQ(ws->count_town_supply(u("hp")), 100);
}

TEST_F(SimSupply, AMountSummonedAndHealedWithinTheKitCooldown) {
    sim->change_town([](SimTown& t) { t.supply.kit_cooldown = 2.0; });
    ws->summon_mount();
    ASSERT_TRUE(wait_until([this] { return ws->stats.mount_active; }, 5000));
    EXPECT_EQ(json::dump_compact(*json::get(sim->frames(u("mount.use")).at(0).message, "d")), R"({"bagSlot": 4})");
    EXPECT_EQ(ws->stats.mount_hp, 400);
    EXPECT_EQ(ws->stats.mount_max_hp, 1000);
    // Its poison is its own, addressed to its object.
    ASSERT_TRUE(wait_until([this] { return ws->stats.mount_statuses.size() == 1; }, 5000));
    EXPECT_EQ(json::dump_compact(bj::value(ws->stats.mount_statuses)), R"(["poison"])");
    EXPECT_TRUE(ws->stats.active_statuses.empty());

    // One kit heals; the cooldown the server reports holds the next one.
    ASSERT_TRUE(ws->heal_mount());
    ASSERT_TRUE(wait_until([this] { return ws->stats.mount_hp == 800; }, 5000));
    ASSERT_TRUE(wait_until([this] { return ws->stats.trade_kit_cd_until > ws->now() + 1.5; }, 5000));
    EXPECT_EQ(ws->count_item_in_bag(u("cos_hp_potion_02")), 4);
    EXPECT_FALSE(ws->heal_mount());
    EXPECT_EQ(count("inv.use"), 1);
    // A kit the client sends anyway within the cooldown is refused with its
    // remaining time, which the client takes over.
    ws->_send_msg("inv.use", VavUvoWsClient::Json(bj::object{{"slot", 5}, {"bagSlot", 5}, {"petTarget", "mount"}}));
    ASSERT_TRUE(wait_until([this] { return !logs.filter(u("[!] Sunucu Hatası [ERR_COOLDOWN]")).isEmpty(); }, 5000));
    EXPECT_TRUE(logs.filter(u("[!] Sunucu Hatası [ERR_COOLDOWN]")).front().contains(u("trade.kit_cooldown")));
    EXPECT_GT(ws->stats.trade_kit_cd_until, ws->now());
    EXPECT_EQ(ws->stats.mount_hp, 800);
    EXPECT_EQ(ws->count_item_in_bag(u("cos_hp_potion_02")), 4);
    // After the cooldown the next kit heals up to the top.
    ASSERT_TRUE(wait_until([this] { return ws->now() >= ws->stats.trade_kit_cd_until; }, 8000));
    ASSERT_TRUE(ws->heal_mount());
    ASSERT_TRUE(wait_until([this] { return ws->stats.mount_hp == 1000; }, 5000));

    // The abnormal pill clears the mount's statuses ("statuses.update" with
    // its id, not the grab pet's record); the pet settings are answered with
    // the grab pet's record (no grab pet out), never the attack pet's.
    ASSERT_TRUE(ws->cure_abnormal_status());
    ASSERT_TRUE(wait_until([this] { return ws->stats.mount_statuses.empty(); }, 5000));
    EXPECT_TRUE(player().mount_statuses.isEmpty());
    EXPECT_FALSE(ws->pet_state.has_value());
    ws->send_pet_settings(json::parse(R"({"grab": true, "scope": "own", "gold": true})").as_object());
    ASSERT_TRUE(wait_until([this] { return ws->pet_state && ws->pet_state->contains("settings"); }, 5000));
    EXPECT_EQ(json::dump_compact(bj::value(*ws->pet_state)),
              R"({"grab_active": false, "active": false, "settings": {"grab": true, "scope": "own", "gold": true}})");
    EXPECT_FALSE(ws->gpet_state.has_value());

    ws->dismount_mount();
    ASSERT_TRUE(wait_until([this] { return !ws->stats.mount_active; }, 5000));
    EXPECT_EQ(player().mount_id, 0);
}

}  // namespace
}  // namespace orvex::sim
