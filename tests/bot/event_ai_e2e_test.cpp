// The engine with its event AI over the real socket against the loopback
// simulator, on an accelerated clock shared by both: a capture-the-flag
// event with locked gates, then a free flag taken and carried home; a
// battle arena with a low-HP enemy, a team mate, a death and the in-event
// revive after the respawn time; an event that ends and the hunt of the
// training area again; a world unique before a nearer ordinary monster;
// and a PvP-cape death revived in place.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

#include "bot/engine_input_defaults.h"
#include "tests/bot/engine_game_data.h"
#include "tests/bot/sim_engine_session.h"
#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;
using sim::GameSimulator;
using sim::ScaledClock;
using sim::SimConfig;
using sim::SimEventSpec;
using sim::SimFrameRecord;
using sim::SimMonsterSpec;
using sim::SimWorld;

constexpr double K = 8.0;
constexpr double CX = demo::JANGAN_TRAINING_FIELD.cx();
constexpr double CZ = demo::JANGAN_TRAINING_FIELD.cz();

SimMonsterSpec opponent(qint64 id, const char* kind, const char* name, double dx, double dz, qint64 hp,
                        qint64 max_hp, const char* team = "") {
    SimMonsterSpec m;
    m.id = id;
    m.kind = QString::fromUtf8(kind);
    m.name = QString::fromUtf8(name);
    m.team = QString::fromUtf8(team);
    m.x = CX + dx;
    m.z = CZ + dz;
    m.hp = hp;
    m.max_hp = max_hp;
    m.damage = 10;
    m.aggro_radius = 0.0;  // fights only when attacked
    m.respawn_s = 1e6;
    return m;
}

// An event whose area lies on the demo training field (open ground for the
// path finder); the character of the red team enters at its centre.
SimEventSpec event_on_the_field(const char* event_id, const char* zone) {
    SimEventSpec spec;
    spec.event_id = QString::fromLatin1(event_id);
    spec.zone = QString::fromLatin1(zone);
    spec.my_team = QStringLiteral("red");
    spec.x = CX;
    spec.z = CZ;
    return spec;
}

class EventAIFlow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { use_engine_game_data(); }

    void SetUp() override {
        ASSERT_TRUE(QFileInfo(engine_asset_tree()).isDir());
        SimWorld world = SimWorld::demo();
        world.spawn = {CX, CZ};
        // The training field: an ordinary monster close by, a world unique
        // farther away.
        world.monsters = {opponent(8101, "monster", "Mangyang", 5, 0, 320, 320),
                          opponent(8102, "unique", "Tiger Girl", 40, 0, 50000, 50000)};
        SimConfig config;
        config.time_scale = K;
        config.clock = clock;
        config.assets = engine_asset_tree();
        sim = std::make_unique<GameSimulator>(config, std::move(world));
        ASSERT_TRUE(sim->listen());

        ws = sim_client(*sim, clock);
        ws->on_log = [this](const orvex::SourceText& logged) { const QString l = logged.turkish(); client_logs << l; };
        pages.skills.values.list_active_rotation = {{"normal_attack", "Düz Vuruş"}};
        pages.training.values.spn_x = CX;
        pages.training.values.spn_z = CZ;
        pages.training.values.spn_range = 30;
        engine = std::make_unique<BotEngine>(*ws, pages.inputs());
        bind_engine(*engine, *ws, motions, K, lines);
        ASSERT_TRUE(enter_demo_world(*sim, *ws));
        sim->clear_records();
    }
    void TearDown() override {
        motions.stop();
        engine.reset();
        ws.reset();
        sim.reset();
    }

    // Lets `game_seconds` of game time pass with the event loop running.
    void pass(double game_seconds) {
        const double until = clock() + game_seconds;
        wait_until([&] { return clock() >= until; }, int(game_seconds * 1000.0 / K) + 5000);
    }
    std::vector<SimFrameRecord> sent(const char* type) const { return sim->frames(QString::fromLatin1(type)); }
    static qint64 target_of(const SimFrameRecord& f) { return json::to_int(json::get(json::get(f.message, "d"), "id"), 0); }
    std::vector<qint64> attacked() const {
        std::vector<qint64> out;
        for (const auto& f : sent("combat.attack")) out.push_back(target_of(f));
        return out;
    }
    sim::SimEventArena arena() const {
        const auto a = sim->arenas();
        return a.empty() ? sim::SimEventArena{} : a.back();
    }
    int client_lines_with(const char* text) const {
        int n = 0;
        for (const auto& l : client_logs) n += l.contains(QString::fromUtf8(text));
        return n;
    }
    std::string dump() const { return (lines + client_logs).join('\n').toStdString(); }

    ScaledClock clock{K};
    std::unique_ptr<GameSimulator> sim;
    std::unique_ptr<VavUvoWsClient> ws;
    std::unique_ptr<BotEngine> engine;
    DefaultTabPages pages;
    QTimer motions;
    QStringList lines;
    QStringList client_logs;
};

TEST_F(EventAIFlow, CaptureTheFlagWaitsAtLockedGatesThenCarriesTheFlagHome) {
    SimEventSpec spec = event_on_the_field("ctf", "sook_ctf");
    spec.gates_locked = true;
    spec.bases = bj::array{bj::object{{"team", "blue"}, {"x", CX + 60}, {"z", CZ}},
                           bj::object{{"team", "RED"}, {"x", CX - 20}, {"z", CZ + 5}}};
    spec.flag = std::pair{CX + 25, CZ + 3};
    spec.opponents = {opponent(9001, "player", "Bluebird", 8, 0, 900, 1000, "blue")};
    engine->start();
    sim->start_event(spec);
    ASSERT_TRUE(wait_until([&] { return ws->zone_id == QLatin1String("sook_ctf"); }, 5000));
    // What the hunt sent before the event's entry reached her (a loaded
    // machine delays it) is not the event's.
    const std::size_t moves_before = sent("move.click").size();
    pass(10.0);
    EXPECT_TRUE(attacked().empty()) << "no attack while the gates are locked";
    EXPECT_EQ(sent("move.click").size(), moves_before) << "no move while the gates are locked";
    const int gate_lines = client_lines_with("Kapılar kilitli");
    EXPECT_GE(gate_lines, 1);
    EXPECT_LE(gate_lines, 2) << "at most one line every 8 s";
    EXPECT_EQ(client_lines_with("Etkinlik modu aktif (ctf)"), 1);

    sim->open_event_gates();
    ASSERT_TRUE(wait_until([&] { return arena().captures == 1; }, 30000)) << dump();
    const auto a = arena();
    EXPECT_EQ(a.flag_takes, 1);
    EXPECT_FALSE(a.carrying);
    EXPECT_GE(client_lines_with("Bayrak bizde"), 1);
    // The take went out within reach of the flag and no sooner than 2 s
    // after another.
    const auto takes = sent("event.flag");
    ASSERT_FALSE(takes.empty());
    for (std::size_t i = 1; i < takes.size(); ++i) EXPECT_GE(takes[i].received_at - takes[i - 1].received_at, 2.0 - 0.05);
    EXPECT_TRUE(wait_until([&] { return !json::truthy(json::get(ws->event_state, "my_carrying_flag")); }, 5000));
}

TEST_F(EventAIFlow, BattleArenaFocusesTheLowHpEnemyDiesAndRevivesAfterTheRespawnTime) {
    SimEventSpec spec = event_on_the_field("battle_arena_score", "arena_score_8");
    spec.spawn_x = CX - 6;
    spec.spawn_z = CZ - 6;
    spec.respawn_sec = 6.0;
    SimMonsterSpec weak = opponent(9102, "player", "Weakling", 12, 0, 300, 1000, "blue");
    weak.damage = 5000;  // fights back hard: one hit kills the character
    weak.hit_interval = 1.0;
    spec.opponents = {opponent(9101, "player", "Healthy", 4, 0, 1000, 1000, "blue"), weak,
                      opponent(9103, "player", "Mate", 2, 0, 100, 1000, "red")};
    engine->start();
    sim->start_event(spec);
    ASSERT_TRUE(wait_until([&] { return arena().revives >= 1; }, 40000))
        << dump() << "\nattacks " << attacked().size() << " refused " << arena().revives_refused << " hp "
        << ws->stats.current_hp << " revive requests " << sent("event.revive").size();
    const double revived_at = clock();
    ASSERT_TRUE(wait_until(
        [&] {
            for (const auto& f : sent("combat.attack"))
                if (f.received_at > revived_at) return true;
            return false;
        },
        20000))
        << "the character fights again after its revive";

    const auto targets = attacked();
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.front(), 9102) << "the low-HP enemy within 28 m first";
    for (qint64 t : targets) EXPECT_NE(t, 9103) << "never a team mate";
    const auto a = arena();
    EXPECT_GE(a.revives_refused, 1) << "a revive before the respawn time is refused";
    const auto revives = sent("event.revive");
    ASSERT_GE(revives.size(), 2u);
    for (std::size_t i = 1; i < revives.size(); ++i)
        EXPECT_GE(revives[i].received_at - revives[i - 1].received_at, 6.0 - 0.05);
}

TEST_F(EventAIFlow, TheEventEndsWithOneLineAndTheTrainingAreaIsHuntedAgain) {
    pages.events.values.world_unique_focus = false;
    const SimEventSpec spec = event_on_the_field("odd_fair", "fair_ground");
    engine->start();
    sim->start_event(spec);
    ASSERT_TRUE(wait_until([&] { return client_lines_with("Etkinlik modu aktif (generic)") == 1; }, 5000)) << dump();
    pass(2.0);
    EXPECT_TRUE(attacked().empty());
    sim->end_event();
    ASSERT_TRUE(wait_until([&] { return !attacked().empty(); }, 20000)) << dump();
    EXPECT_EQ(attacked().front(), 8101);
    EXPECT_EQ(client_lines_with("Etkinlik sona erdi"), 1);
}

TEST_F(EventAIFlow, AWorldUniqueIsAttackedBeforeANearerMonster) {
    engine->start();
    ASSERT_TRUE(wait_until([&] { return !attacked().empty(); }, 20000)) << dump();
    EXPECT_EQ(attacked().front(), 8102);
}

TEST_F(EventAIFlow, APvpCapeDeathIsRevivedInPlace) {
    pages.events.values.world_unique_focus = false;
    pages.events.values.pvp_auto_revive = true;
    ws->set_pvp_cape(true, QStringLiteral("red"));
    ASSERT_TRUE(wait_until([&] { return json::truthy(json::get(ws->event_state, "pvp_cape_on")); }, 5000));
    engine->start();
    pass(1.0);
    // Where she falls: the hunt may still be walking her when the death
    // comes (a loaded machine), and a dead character stands.
    sim->set_vitals(0, 100);
    const auto before = sim->players().back();
    ASSERT_TRUE(wait_until([&] { return arena().cape_revives == 1; }, 10000)) << dump();
    ASSERT_TRUE(wait_until([&] { return ws->stats.current_hp > 0; }, 5000));
    const auto after = sim->players().back();
    EXPECT_NEAR(after.x, before.x, 3.0) << "in place, not in town";
    EXPECT_NEAR(after.z, before.z, 3.0);
    for (const auto& f : sent("pvp.cape.revive"))
        EXPECT_EQ(qtext_of(json::get(json::get(f.message, "d"), "mode")), QStringLiteral("here"));
}

}  // namespace
}  // namespace orvex::test
