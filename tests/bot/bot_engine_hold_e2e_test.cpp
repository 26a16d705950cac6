// The hunt's hold rules over the real socket against the loopback
// simulator with the demo zones, on an accelerated clock shared by both.
// Each case holds one target the character cannot finish beside one it
// can: the nearest monster standing in the river's deep water, a monster
// behind a wall the server knows and the navigation data does not (across
// a clear sight line), and a unique whose HP barely falls. Each time the
// bot gives the first up with one line, ignores it for a while and kills
// the other.
//
// The harness does what the main window will do: it binds the pages,
// bridges the client's target-loss report to the engine, runs the motion
// timer and starts the engine.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "bot/bot_engine.h"
#include "bot/engine_input_defaults.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "tests/bot/engine_game_data.h"
#include "tests/bot/sim_engine_session.h"
#include "tests/test_support.h"
#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::test {
namespace {

using sim::SimArea;
using sim::SimMonsterSpec;
using sim::SimWorld;

constexpr double K = 8.0;

SimMonsterSpec monster(qint64 id, double x, double z, const char* name = "Mangyang") {
    SimMonsterSpec m;
    m.id = id;
    m.name = QString::fromUtf8(name);
    m.x = x;
    m.z = z;
    m.hp = m.max_hp = 240;
    m.damage = 10;
    m.aggro_radius = 0.0;  // only when attacked
    m.respawn_s = 1e6;
    return m;
}

class Hold : public ::testing::Test {
protected:
    static void SetUpTestSuite() { use_engine_game_data(); }

    SimWorld world = SimWorld::demo();

    // The world with the character at (x, z), the training circle around it.
    void begin(double x, double z, int radius) {
        world.spawn = {x, z};
        world.bag_capacity = 32;
        pages.protect.values.chk_ret_bag = false;
        pages.training.values.spn_x = x;
        pages.training.values.spn_z = z;
        pages.training.values.spn_range = radius;
        ASSERT_TRUE(rig.enter(std::move(world), pages.inputs(), [this](VavUvoWsClient& ws) {
            ws.hp_pot_threshold = pages.protect.values.spn_hp;
            ws.mp_pot_threshold = pages.protect.values.spn_mp;
        }));
        QObject::connect(rig.engine.get(), &BotEngine::kill_counted, [this] { ++kills; });
    }
    bool killed(qint64 id) const { return rig.engine->was_kill_counted(id); }
    int lines_with(const QString& text) const {
        int n = 0;
        for (const auto& l : rig.lines) n += l.contains(text);
        return n;
    }
    std::string dump() const { return rig.lines.join('\n').toStdString(); }
    double clock() const { return rig.clock(); }
    sim::SimHunt hunt() const { return last_hunt(*rig.sim); }

    DefaultTabPages pages;
    SimEngineRig rig{K};
    int kills = 0;
};

// The river east of Jangan runs north-south at x 9905 to 9935, its water
// deep (a 6 m trench) outside the bridge at z 1596 to 1624. The character
// stands on the east bank; the nearest monster stands in mid-stream, 28 m
// off, the other on the bank 35 m off.
TEST_F(Hold, AMonsterInDeepWaterIsGivenUpForTheOneOnTheBank) {
    constexpr double X = 9955.0, Z = 1700.0;
    world.monsters = {monster(8301, X - 28.0, Z, "River Mangyang"), monster(8302, X, Z + 35.0)};
    begin(X, Z, 40);
    const double t0 = clock();
    rig.engine->start();
    ASSERT_TRUE(wait_until([&] { return killed(8302); }, 40000)) << dump();
    rig.engine->stop();

    EXPECT_FALSE(killed(8301));
    // Its route ends on the bank; given up at once, before any walk.
    EXPECT_EQ(lines_with(QStringLiteral("[-] Hedef bırakıldı: River Mangyang — yol hedefe ulaşmıyor")), 1) << dump();
    EXPECT_EQ(lines_with(QStringLiteral("[-] Hedef bırakıldı: ")), 1) << dump();
    // The walk of 35 m and four hits take a few seconds.
    EXPECT_LT(clock() - t0, 20.0);
    EXPECT_EQ(hunt().stats.kills, 1);
}

// A wall across the training field that only the server knows: the sight
// line to the monster 17 m east is clear to the navigation data, so the
// character walks straight at it and is stopped 10 m short of it, escapes
// sideways along the wall, gives it up and kills the reachable one.
TEST_F(Hold, AWallOnlyTheServerKnowsIsGivenUpAfterTheStuckEscape) {
    constexpr double X = demo::JANGAN_TRAINING_FIELD.cx();
    constexpr double Z = demo::JANGAN_TRAINING_FIELD.cz();
    world.monsters = {monster(8401, X + 17.0, Z, "Walled Mangyang"), monster(8402, X - 5.0, Z - 19.0)};
    begin(X, Z, 30);
    rig.sim->set_blocked({SimArea{X + 6.5, Z - 28.0, X + 7.0, Z + 28.0}});
    rig.engine->start();
    ASSERT_TRUE(wait_until([&] { return killed(8402); }, 40000)) << dump();
    rig.engine->stop();

    EXPECT_FALSE(killed(8401));
    EXPECT_EQ(lines_with(QStringLiteral("[-] Hedef bırakıldı: Walled Mangyang — 5 sn içinde yaklaşılamadı")), 1)
        << dump();
    // The stuck escape ran: side-steps of 4.5 m along the wall.
    int side_steps = 0;
    for (const auto& f : rig.sim->frames(QStringLiteral("move.click"))) {
        const double z = json::to_float(json::get(json::get(f.message, "d"), "z"), 0);
        const double x = json::to_float(json::get(json::get(f.message, "d"), "x"), 0);
        side_steps += x < X + 7.0 && std::abs(std::abs(z - Z) - 4.5) < 1.0;
    }
    EXPECT_GT(side_steps, 0);
    EXPECT_EQ(hunt().stats.kills, 1);
}

// The world-unique overlay (on by default) engages any unique within 55 m.
// This one has 52,000 HP and heals almost as fast as the basic attack's
// 80 a hit takes off: within 20 s its HP falls by less than 2 %.
TEST_F(Hold, AUniqueWhoseHpDoesNotFallIsGivenUpForTheOrdinaryMonster) {
    constexpr double X = demo::JANGAN_TRAINING_FIELD.cx();
    constexpr double Z = demo::JANGAN_TRAINING_FIELD.cz();
    SimMonsterSpec unique = monster(8501, X + 6.0, Z, "Tiger Girl");
    unique.kind = QStringLiteral("unique");
    unique.rarity = QStringLiteral("unique");
    unique.hp = unique.max_hp = 52000;
    unique.regen_per_s = 180.0;
    world.monsters = {unique, monster(8502, X - 12.0, Z + 4.0)};
    begin(X, Z, 30);
    const double t0 = clock();
    rig.engine->start();
    ASSERT_TRUE(wait_until([&] { return lines_with(QStringLiteral("[-] Hedef bırakıldı: Tiger Girl — HP")) > 0; },
                           10000))
        << dump();
    const double given_up_after = clock() - t0;
    ASSERT_TRUE(wait_until([&] { return killed(8502); }, 20000)) << dump();
    rig.engine->stop();

    // About 20 s of attacking, plus the walk up and the first hits.
    EXPECT_LT(given_up_after, 30.0);
    EXPECT_GT(given_up_after, 19.0);
    EXPECT_FALSE(killed(8501));
    EXPECT_EQ(lines_with(QStringLiteral("[-] Hedef bırakıldı: Tiger Girl — ")), 1) << dump();
    EXPECT_GT(hunt().stats.attacks, 20);
}

}  // namespace
}  // namespace orvex::test
