// The engine hunting over the real socket against the loopback simulator,
// on an accelerated clock shared by both: five monsters that fight back on
// the demo training field are approached and killed with a rotation of two
// skills and the basic attack, each kill counted once, no skill cast before
// its server cooldown allows, a refused cast tried again, HP potions when
// the hits bring HP under half; then a return scroll that holds everything
// but protection, and a dropped connection that stops the engine.
//
// The harness does what the main window will do: it binds the pages,
// bridges the client's target-loss report to the engine, runs the motion
// timer and starts the engine.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "bot/bot_engine.h"
#include "bot/engine_input_defaults.h"
#include "core/async/task_wait.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/world/qjson.h"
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
using sim::SimFrameRecord;
using sim::SimMonsterSpec;
using sim::SimWorld;

// Game time runs this many times faster than real time.
constexpr double K = 8.0;
// The training field beyond Jangan's river, outside the town's safe area.
constexpr double CX = demo::JANGAN_TRAINING_FIELD.cx();
constexpr double CZ = demo::JANGAN_TRAINING_FIELD.cz();
constexpr int RADIUS = 30;
constexpr int RETURN_SCROLL_SLOT = 5;

SimMonsterSpec monster(qint64 id, double dx, double dz) {
    SimMonsterSpec m;
    m.id = id;
    m.name = QStringLiteral("Mangyang");
    m.x = CX + dx;
    m.z = CZ + dz;
    m.hp = m.max_hp = 320;
    m.damage = 170;
    m.hit_interval = 1.5;
    m.aggro_radius = 3.0;  // the character walks up to them
    m.respawn_s = 1e6;     // five monsters, five kills
    return m;
}

class Hunt : public ::testing::Test {
protected:
    static void SetUpTestSuite() { use_engine_game_data(); }

    void SetUp() override {
        ASSERT_TRUE(QFileInfo(engine_asset_tree()).isDir());
        SimWorld world = SimWorld::demo();
        world.spawn = {CX, CZ};
        world.monsters = {monster(8001, 6, 2), monster(8002, -12, 5), monster(8003, 3, -15), monster(8004, 20, 8),
                          monster(8005, -8, -22)};
        world.extra_bag.push_back(bj::object{{"slot", RETURN_SCROLL_SLOT}, {"itemId", "return_scroll_01"}, {"count", 3}});
        SimConfig config;
        config.time_scale = K;
        config.clock = clock;
        config.assets = engine_asset_tree();
        config.first_casts_out_of_reach = 1;
        config.death_by_message = deaths_by_message;
        sim = std::make_unique<GameSimulator>(config, std::move(world));
        ASSERT_TRUE(sim->listen());

        ws = sim_client(*sim, clock);
        ws->on_log = [this](const orvex::SourceText& logged) { const QString l = logged.turkish(); client_logs << l; };
        ws->on_stats_update = [this](const CharacterStats& s) {
            if (s.vitals_known) hp_seen.emplace_back(clock(), s.current_hp);
        };
        // The client's own potion rules as the window copies them from the
        // protection tab (its defaults).
        ws->hp_pot_threshold = pages.protect.values.spn_hp;
        ws->mp_pot_threshold = pages.protect.values.spn_mp;
        // The picked-up drops fill the bag; this hunt stays on the field.
        pages.protect.values.chk_ret_bag = false;

        pages.skills.values.list_active_rotation = {{"sword_slash", "Sword Slash"},
                                                    {"sword_blade_dance", "Blade Dance"},
                                                    {"normal_attack", "Düz Vuruş"}};
        pages.training.values.spn_x = CX;
        pages.training.values.spn_z = CZ;
        pages.training.values.spn_range = RADIUS;
        engine = std::make_unique<BotEngine>(*ws, pages.inputs());
        bind_engine(*engine, *ws, motions, K, lines);
        QObject::connect(engine.get(), &BotEngine::kill_counted, [this] { ++kills; });
        ASSERT_TRUE(enter_demo_world(*sim, *ws));
        sim->clear_records();
    }
    void TearDown() override {
        motions.stop();
        engine.reset();
        ws.reset();
        sim.reset();
    }

    // Starts the engine and checks the whole hunt of the five monsters.
    void hunt_five();
    std::vector<SimFrameRecord> sent(const char* type) const { return sim->frames(QString::fromLatin1(type)); }
    sim::SimHunt hunt() const {
        const auto hs = sim->hunts();
        return hs.empty() ? sim::SimHunt{} : hs.back();
    }
    int lines_with(const char* text) const {
        int n = 0;
        for (const auto& l : lines) n += l.contains(QString::fromUtf8(text));
        return n;
    }

    // Monster deaths as "combat.death" messages instead of lethal events.
    bool deaths_by_message = false;
    ScaledClock clock{K};
    std::unique_ptr<GameSimulator> sim;
    std::unique_ptr<VavUvoWsClient> ws;
    std::unique_ptr<BotEngine> engine;
    DefaultTabPages pages;
    QTimer motions;
    QStringList lines;
    QStringList client_logs;
    std::vector<std::pair<double, qint64>> hp_seen;  // (game time, HP) as the client learnt it
    int kills = 0;
};

TEST_F(Hunt, FiveMonstersAreApproachedAndKilledWithTheRotation) { hunt_five(); }

// Deaths reported as "combat.death" and then the experience effect: still
// one kill per monster.
class HuntDeathMessages : public Hunt {
protected:
    HuntDeathMessages() { deaths_by_message = true; }
};

TEST_F(HuntDeathMessages, FiveMonstersFiveKills) { hunt_five(); }

void Hunt::hunt_five() {
    engine->start();
    ASSERT_TRUE(wait_until([&] { return kills >= 5; }, 45000)) << kills << " kills; " << lines.join('\n').toStdString();
    engine->stop();
    QCoreApplication::processEvents();

    // Exactly five kills, each counted once, and the server saw five deaths.
    EXPECT_EQ(kills, 5);
    const sim::SimHunt h = hunt();
    EXPECT_EQ(h.stats.kills, 5);
    for (qint64 id = 8001; id <= 8005; ++id) EXPECT_TRUE(engine->was_kill_counted(id)) << id;
    // The character walked up to monsters beyond its reach.
    EXPECT_GE(sent("move.click").size(), 3u);
    // Both skills and the basic attack were used.
    EXPECT_GT(h.stats.attacks, 0);
    int slash = 0, dance = 0;
    for (const auto& f : sent("skill.cast")) {
        const QString g = qtext_of(json::get(json::get(f.message, "d"), "groupId"));
        slash += g == QLatin1String("sword_slash");
        dance += g == QLatin1String("sword_blade_dance");
    }
    EXPECT_GT(slash, 1);
    EXPECT_GT(dance, 0);

    // No skill went out before the server's cooldown allowed it or was
    // refused as unknown; the first cast found its monster just out of
    // reach, and that skill was tried again and went through.
    ASSERT_FALSE(h.stats.refusals.empty());
    EXPECT_EQ(h.stats.refusals.front(), QStringLiteral("ERR_RANGE"));
    for (const QString& code : h.stats.refusals) {
        EXPECT_NE(code, QStringLiteral("ERR_COOLDOWN"));
        EXPECT_NE(code, QStringLiteral("ERR_UNKNOWN_SKILL"));
    }
    const auto casts = sent("skill.cast");
    ASSERT_GE(casts.size(), 2u);
    const QString refused = qtext_of(json::get(json::get(casts[0].message, "d"), "groupId"));
    int retried = 0;
    for (std::size_t i = 1; i < casts.size(); ++i)
        retried += qtext_of(json::get(json::get(casts[i].message, "d"), "groupId")) == refused;
    EXPECT_GT(retried, 0) << refused.toStdString();
    // Accepted casts of one skill lie at least its cooldown apart (1 s and
    // 5 s in the demo data).
    std::map<QString, double> last_cast;
    for (std::size_t i = 1; i < casts.size(); ++i) {
        const QString g = qtext_of(json::get(json::get(casts[i].message, "d"), "groupId"));
        const double cd = g == QLatin1String("sword_blade_dance") ? 5.0 : 1.0;
        if (auto it = last_cast.find(g); it != last_cast.end()) {
            EXPECT_GE(casts[i].received_at - it->second, cd - 1e-3) << g.toStdString();
        }
        last_cast[g] = casts[i].received_at;
    }

    // Each time the hits brought HP under half, a potion followed within a
    // second and a half of game time; the character never died.
    const auto uses = sent("inv.use");
    int dips = 0;
    bool below = false;
    for (const auto& [t, hp] : hp_seen) {
        EXPECT_GT(hp, 0);
        const bool now_below = hp * 100 < 1200 * 50;
        if (now_below && !below) {
            ++dips;
            bool potion = false;
            for (const auto& u : uses) potion = potion || (u.received_at >= t - 0.05 && u.received_at <= t + 1.5);
            EXPECT_TRUE(potion) << "HP " << hp << " at " << t;
        }
        below = now_below;
    }
    EXPECT_GT(dips, 0);
}

TEST_F(Hunt, AReturnScrollHoldsAllButProtectionAndADroppedConnectionStopsTheEngine) {
    // Only the engine drinks here, so its protection shows in the hold.
    ws->hp_pot_enabled = false;
    engine->start();
    ASSERT_TRUE(wait_until([&] { return !sent("combat.attack").empty() || !sent("skill.cast").empty(); }, 20000));

    ws->use_item(RETURN_SCROLL_SLOT);
    ASSERT_TRUE(wait_until([&] { return ws->_return_channel_until > clock(); }, 10000));
    const double begin = clock();
    sim->set_vitals(400, 800);  // hurt as the scroll is read
    ASSERT_TRUE(wait_until([&] { return !sent("return.end").empty() || ws->_return_channel_until == 0.0; }, 20000));
    ASSERT_TRUE(wait_until([&] { return clock() > ws->_return_channel_until; }, 10000));
    const double end = clock();

    int combat_in_hold = 0;
    for (const char* type : {"combat.attack", "skill.cast", "move.click"})
        for (const auto& f : sent(type)) combat_in_hold += (f.received_at > begin + 0.2 && f.received_at < end - 0.5);
    EXPECT_EQ(combat_in_hold, 0);
    int potions_in_hold = 0;
    for (const auto& f : sent("inv.use"))
        potions_in_hold += f.received_at > begin && f.received_at < end &&
                           json::to_int(json::get(json::get(f.message, "d"), "slot"), -1) == 0;
    EXPECT_GE(potions_in_hold, 1);
    EXPECT_GE(lines_with("[💊 HP Pot]"), 1);

    // The server drops the connection: the next tick stops the engine.
    lines.clear();
    sim->drop_all();
    ASSERT_TRUE(wait_until([&] { return !engine->is_active(); }, 10000));
    EXPECT_TRUE(lines.contains(QStringLiteral("[-] Bot Motoru Durduruldu.")));
}

}  // namespace
}  // namespace orvex::test
