// The whole town cycle over the real socket against the loopback
// simulator's supply town, with the zone data, on an accelerated clock: the
// engine hunts on Jangan's training field, a reason sends the character home
// by teleport, the engine hands over to the town supply trip, the trip buys
// and walks back, and its arrival starts the engine again (as the
// protection tab does). A trip that cannot lift the stock above the return
// threshold (an empty purchase list, too little gold) stops in town with one
// line instead of walking back into the same trigger; a trip that did
// refill leaves the next trigger as it was. A death on the walk back ends
// the trip and hands over to the engine's death step, which asks for the
// respawn; a trip started by hand just stops.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTimer>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "bot/bot_engine.h"
#include "bot/engine_input_defaults.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "tests/bot/engine_fakes.h"
#include "tests/bot/engine_game_data.h"
#include "tests/bot/sim_engine_session.h"
#include "tests/test_support.h"
#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;
using sim::GameSimulator;
using sim::ScaledClock;
using sim::SimConfig;
using sim::SimStart;
using sim::SimWorld;

constexpr double K = 8.0;
constexpr double CX = demo::JANGAN_TRAINING_FIELD.cx();
constexpr double CZ = demo::JANGAN_TRAINING_FIELD.cz();
constexpr int RADIUS = 30;
// What the demo character carries of HP potions.
constexpr int HP_IN_BAG = 30;

QString u(const char* s) { return QString::fromUtf8(s); }

class TownTrips : public ::testing::Test {
protected:
    static void SetUpTestSuite() { use_engine_game_data(); }

    // The character on the training field of the supply town, nothing to
    // hunt there; `buy` is the purchase list the trip gets. `field` moves
    // the field (and the training area on it) elsewhere.
    void begin(const char* buy, std::optional<std::pair<double, double>> field = std::nullopt) {
        ASSERT_TRUE(QFileInfo(engine_asset_tree()).isDir());
        SimWorld world = SimWorld::demo();
        world.monsters.clear();
        world.town.supply.start = SimStart::TrainingField;
        world.town.supply.monsters = bj::array();
        world.bag_capacity = 32;
        if (field) std::tie(world.town.supply.field_x, world.town.supply.field_z) = *field;
        SimConfig config;
        config.time_scale = K;
        config.clock = clock;
        config.assets = engine_asset_tree();
        sim = std::make_unique<GameSimulator>(config, std::move(world));
        ASSERT_TRUE(sim->listen());
        sim->set_move_speed(25.0);

        ws = sim_client(*sim, clock);
        ws->auto_buy_cfg = json::parse(buy).as_object();
        pages.training.values.spn_x = field ? field->first : CX;
        pages.training.values.spn_z = field ? field->second : CZ;
        pages.training.values.spn_range = RADIUS;
        prot.values.cmb_ret_method = QStringLiteral("teleport");
        prot.values.spn_revive_wait_sec = 2.0;
        EngineInputs in = pages.inputs();
        in.page_protect = &prot;
        in.main_win = &win;
        engine = std::make_unique<BotEngine>(*ws, in);
        motions = std::make_unique<QTimer>();
        bind_engine(*engine, *ws, *motions, K, lines);
        ws->on_log = [this](const orvex::SourceText& logged) { const QString l = logged.turkish(); lines << l; };
        prot.on_town_loop = [this](bool from_spot) { start_trip(from_spot); };

        ASSERT_TRUE(enter_demo_world(*sim, *ws));
        ASSERT_EQ(ws->count_town_supply(u("hp")), HP_IN_BAG);
        if (!field) {
            ASSERT_FALSE(ws->is_in_town());
        }
        sim->clear_records();
    }
    void TearDown() override {
        motions.reset();
        engine.reset();
        ws.reset();
        sim.reset();
    }

    // The protection tab's town-loop start: the purchase list, the way back
    // to the spot the engine saved, and on arrival the bot started again.
    void start_trip(bool from_spot) {
        ++trips;
        std::optional<std::pair<double, double>> spot;
        if (from_spot && win.saved_spot) spot = *win.saved_spot;
        ws->start_town_loop(ws->auto_buy_cfg, nullptr, [this](const SourceText& s) { statuses << s.turkish(); }, spot, [this] {
            ++arrivals;
            if (win.resume_bot.value_or(false))
                QTimer::singleShot(0, engine.get(), [this] {
                    if (!engine->is_active()) engine->start();
                });
        });
    }

    int count(const char* text) const {
        int n = 0;
        for (const auto& l : lines) n += l.contains(u(text)) ? 1 : 0;
        return n;
    }
    std::string dump() const { return lines.join('\n').toStdString(); }
    // Game time goes by (the engine, the trip and the simulator run on).
    void let_pass(double game_seconds) {
        const double until = clock() + game_seconds;
        ASSERT_TRUE(wait_until([&] { return clock() > until; }, int(game_seconds * 1000.0 / K) + 5000));
    }
    int clicks_since(double t) const {
        int n = 0;
        for (const auto& f : sim->frames(u("move.click"))) n += f.received_at > t ? 1 : 0;
        return n;
    }

    ScaledClock clock{K};
    std::unique_ptr<GameSimulator> sim;
    std::unique_ptr<VavUvoWsClient> ws;
    std::unique_ptr<BotEngine> engine;
    DefaultTabPages pages;
    ReviveProtection prot;
    FakeMainWindow win;
    std::unique_ptr<QTimer> motions;
    QStringList lines;
    QStringList statuses;
    int trips = 0;
    int arrivals = 0;
};

TEST_F(TownTrips, ATripThatCannotLiftTheStockStopsInTownOnceWithTheShortItem) {
    struct Case {
        const char* name;
        const char* buy;
        int threshold;
        const char* missed;  // the trip's own line for the order it could not fill; none: nothing ordered
        const char* stop_line;
    };
    const Case cases[] = {
        {"an empty purchase list", "{}", HP_IN_BAG, nullptr,
         "[-] Şehir dönüşü tedariki tamamlayamadı: HP İksiri 30 ≤ 30; bot şehirde durduruldu."},
        // 4970 potions cost far more than the character's gold: the order
        // is cut to the 625 it pays for, and the stock is still short.
        {"a threshold above what the gold buys", R"({"hp": [true, "hp_potion_05", 5000]})", 4000,
         "[🛒 Şehir Döngüsü] Gold yetmediği için sipariş azaltıldı: hp_potion_05 x4970 -> x625 (Gold: 125,000).",
         "[-] Şehir dönüşü tedariki tamamlayamadı: hp_potion_05 655 ≤ 4000; bot şehirde durduruldu."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin(c.buy);
        prot.values.spn_ret_hp_pot = c.threshold;
        engine->start();
        ASSERT_TRUE(wait_until([&] { return trips == 1 && !ws->_town_loop_running; }, 30000)) << dump();
        // Long enough for several more trips as it was.
        let_pass(90.0);

        EXPECT_EQ(trips, 1) << dump();
        EXPECT_EQ(count("[🏰 Şehir Dönüşü] Tetikleyici aktif: HP İksiri azaldı"), 1);
        EXPECT_EQ(sim->frames(u("taction.teleport")).size(), 1u);
        if (c.missed) {
            EXPECT_EQ(count(c.missed), 1) << dump();
        }
        EXPECT_EQ(count(c.stop_line), 1) << dump();
        // No walk back: the character stays in town, the engine stopped.
        EXPECT_EQ(count("Kasma alanına geri dönülüyor"), 0);
        EXPECT_EQ(arrivals, 0);
        EXPECT_TRUE(ws->is_in_town());
        EXPECT_FALSE(engine->is_active());
        // What the window's activity shows until the bot is started again.
        EXPECT_EQ(ws->_town_trip_short, std::optional<QString>(QString::fromUtf8(c.stop_line).section(u(": "), 1).section(u(";"), 0, 0)));
        engine->start();
        EXPECT_FALSE(ws->_town_trip_short.has_value());
        TearDown();
        lines.clear();
        trips = arrivals = 0;
        win = FakeMainWindow{};
    }
}

TEST_F(TownTrips, AShortageAtATrainingAreaInsideTheTownIsNamedThereAndTheTripStopsThere) {
    // The demo's hunting ground lies inside Jangan's safe bounds: the
    // engine counts her in town there and hands over at once, and the
    // lines and the status name the training area, not the town.
    begin("{}", std::make_pair(demo::JANGAN_HUNTING_GROUND.x, demo::JANGAN_HUNTING_GROUND.z));
    ASSERT_TRUE(ws->is_in_town());
    prot.values.spn_ret_hp_pot = HP_IN_BAG;
    engine->start();
    ASSERT_TRUE(wait_until([&] { return trips == 1 && !ws->_town_loop_running; }, 30000)) << dump();
    let_pass(20.0);

    EXPECT_EQ(trips, 1) << dump();
    EXPECT_EQ(count("[🏰 Şehir Döngüsü] Kasma alanında eksik tespit edildi ("), 1) << dump();
    EXPECT_EQ(count("Şehirdeyken eksik tespit edildi"), 0);
    EXPECT_EQ(count("[-] Şehir Döngüsü tedariki tamamlayamadı: HP İksiri 30 ≤ 30; bot kasma alanında durduruldu."), 1)
        << dump();
    EXPECT_EQ(count("bot şehirde durduruldu"), 0);
    EXPECT_TRUE(sim->frames(u("taction.teleport")).empty());
    EXPECT_FALSE(engine->is_active());
    EXPECT_TRUE(ws->_town_trip_short_at_area);
    engine->start();
    EXPECT_FALSE(ws->_town_trip_short_at_area);
}

TEST_F(TownTrips, ATripThatRefillsWalksBackAndTheNextTriggerSendsTheCharacterHomeAgain) {
    begin(R"({"hp": [true, "hp_potion_05", 200]})");
    prot.values.spn_ret_hp_pot = HP_IN_BAG;
    engine->start();
    ASSERT_TRUE(wait_until([&] { return arrivals == 1 && engine->is_active(); }, 60000)) << dump();
    EXPECT_EQ(ws->count_town_supply(u("hp")), 200);
    EXPECT_EQ(count("Şehir dönüşü tedariki tamamlayamadı"), 0);
    EXPECT_FALSE(ws->is_in_town());
    EXPECT_FALSE(ws->_town_trip_short.has_value());

    // The same reason again, and the list buys above it once more.
    ws->auto_buy_cfg = json::parse(R"({"hp": [true, "hp_potion_05", 300]})").as_object();
    prot.values.spn_ret_hp_pot = 250;
    ASSERT_TRUE(wait_until([&] { return arrivals == 2 && engine->is_active(); }, 60000)) << dump();
    EXPECT_EQ(trips, 2);
    EXPECT_EQ(count("[🏰 Şehir Dönüşü] Tetikleyici aktif: HP İksiri azaldı"), 2);
    EXPECT_EQ(ws->count_town_supply(u("hp")), 300);
    EXPECT_EQ(count("Şehir dönüşü tedariki tamamlayamadı"), 0);
}

TEST_F(TownTrips, ADeathOnTheWalkBackHandsOverToTheEnginesDeathStep) {
    begin(R"({"hp": [true, "hp_potion_05", 200]})");
    prot.values.spn_ret_hp_pot = HP_IN_BAG;
    engine->start();
    ASSERT_TRUE(wait_until([&] { return count("Kasma alanına geri dönülüyor") == 1; }, 60000)) << dump();
    // Killed outside the town, half way.
    ASSERT_TRUE(wait_until([&] { return !ws->is_in_town(); }, 20000)) << dump();
    sim->set_vitals(0, 100);
    ASSERT_TRUE(wait_until([&] { return ws->stats.is_dead(); }, 5000));
    const double died_at = sim->now();

    ASSERT_TRUE(wait_until([&] { return !ws->_town_loop_running; }, 5000)) << dump();
    EXPECT_EQ(count("[💀 Şehir Döngüsü] Karakter öldü — şehir döngüsü bitti, bot motoru devralıyor."), 1) << dump();
    EXPECT_EQ(arrivals, 0);
    // The engine is back; after its wait its death step asks for the respawn.
    ASSERT_TRUE(wait_until([&] { return !sim->frames(u("respawn.request")).empty(); }, 10000)) << dump();
    EXPECT_TRUE(engine->is_active());
    // No clicks for the dead character (the trip after the respawn walks
    // again), no stuck nudges.
    const double respawn_at = sim->frames(u("respawn.request")).front().received_at;
    for (const auto& f : sim->frames(u("move.click")))
        if (f.received_at > died_at + 0.5) { EXPECT_GT(f.received_at, respawn_at); }
    EXPECT_EQ(count("[🧭 Takılma Kurtarma]"), 0);
}

TEST_F(TownTrips, ADeathOnTheWalkBackOfATripStartedByHandJustStopsIt) {
    begin("{}");
    sim->set_vitals(0, 100);  // the town is reached by respawning there
    ASSERT_TRUE(wait_until([&] { return ws->stats.is_dead(); }, 5000));
    ws->respawn_in_town();
    ASSERT_TRUE(wait_until([&] { return ws->is_in_town() && !ws->stats.is_dead(); }, 5000));
    ws->start_town_loop(std::nullopt, nullptr, nullptr, std::make_pair(CX, CZ), [this] { ++arrivals; });
    ASSERT_TRUE(wait_until([&] { return count("Kasma alanına geri dönülüyor") == 1; }, 20000)) << dump();
    let_pass(3.0);
    sim->set_vitals(0, 100);
    ASSERT_TRUE(wait_until([&] { return ws->stats.is_dead(); }, 5000));
    const double died_at = sim->now();

    ASSERT_TRUE(wait_until([&] { return !ws->_town_loop_running; }, 5000)) << dump();
    EXPECT_EQ(count("[💀 Şehir Döngüsü] Karakter öldü — şehir döngüsü durduruldu."), 1) << dump();
    let_pass(10.0);
    EXPECT_EQ(clicks_since(died_at + 0.5), 0);
    EXPECT_FALSE(engine->is_active());
    EXPECT_TRUE(sim->frames(u("respawn.request")).size() == 1u);  // only the one before the trip
    EXPECT_EQ(arrivals, 0);
}

}  // namespace
}  // namespace orvex::test
