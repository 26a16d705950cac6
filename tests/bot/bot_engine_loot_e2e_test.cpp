// Drops the server never grants, over the real socket against the loopback
// simulator with the zone data, on an accelerated clock shared by both: an
// idle character on the training field beside a drop that is another
// character's for good, a drop the full bag cannot take, and a drop whose
// requests go unanswered. The character asks three times, leaves the drop
// alone for a minute with one line, and with the return-to-centre box on
// walks no farther for loot than the centre return lets it stay; a drop
// whose owner window ends is picked up once the minute is over.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTimer>
#include <cmath>
#include <memory>

#include "bot/bot_engine.h"
#include "bot/engine_input_defaults.h"
#include "core/async/task_wait.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/world/vector3.h"
#include "tests/bot/engine_game_data.h"
#include "tests/bot/sim_engine_session.h"
#include "tests/test_support.h"
#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::test {
namespace {

using sim::GameSimulator;
using sim::ScaledClock;
using sim::SimConfig;
using sim::SimWorld;

constexpr double K = 8.0;
constexpr double CX = demo::JANGAN_TRAINING_FIELD.cx();
constexpr double CZ = demo::JANGAN_TRAINING_FIELD.cz();
constexpr qint64 OTHER_CHARACTER = 4242;
const QString SKIP_LINE = QStringLiteral("[-] Yerdeki eşya alınamadı, 60 sn atlanıyor (3 istek reddedildi ya da yanıtsız kaldı):");

enum class Refusal { foreign_owner, bag_full, no_answer };

class LootNeverGranted : public ::testing::Test {
protected:
    static void SetUpTestSuite() { use_engine_game_data(); }

    // The character idle at the centre of an empty field, a drop `dx` east
    // of it; `window` is the owner window of a foreign drop.
    void begin(Refusal refusal, double dx, bool return_box, double window = 1e6) {
        ASSERT_TRUE(QFileInfo(engine_asset_tree()).isDir());
        SimWorld world = SimWorld::demo();
        world.monsters.clear();
        world.spawn = {CX, CZ};
        // The demo bag fills four slots: a capacity of four is a full bag.
        world.bag_capacity = refusal == Refusal::bag_full ? 4 : 32;
        SimConfig config;
        config.time_scale = K;
        config.clock = clock;
        config.assets = engine_asset_tree();
        config.loot_owner_window_s = window;
        config.answer_pickups = refusal != Refusal::no_answer;
        sim = std::make_unique<GameSimulator>(config, std::move(world));
        ASSERT_TRUE(sim->listen());
        ws = sim_client(*sim, clock);

        pages.training.values.spn_x = CX;
        pages.training.values.spn_z = CZ;
        pages.training.values.spn_range = 30;
        pages.training.values.chk_return_to_center = return_box;
        // The full bag must not send the character home.
        pages.protect.values.chk_ret_bag = false;
        engine = std::make_unique<BotEngine>(*ws, pages.inputs());
        motions = std::make_unique<QTimer>();
        bind_engine(*engine, *ws, *motions, K, lines);
        ASSERT_TRUE(enter_demo_world(*sim, *ws));
        drop_x = CX + dx;
        sim->add_drop(QStringLiteral("wolf_fang"), drop_x, CZ,
                      refusal == Refusal::foreign_owner ? OTHER_CHARACTER : ws->stats.entity_id);
        ASSERT_TRUE(wait_until([&] { return drop_in_view(); }, 5000));
        sim->clear_records();
        engine->start();
    }
    void TearDown() override {
        motions.reset();
        engine.reset();
        ws.reset();
        sim.reset();
    }
    bool drop_in_view() const {
        for (const auto& [id, e] : ws->entities)
            if (e.entity_type == QLatin1String("drop")) return true;
        return false;
    }
    // Lets `seconds` of game time pass.
    void run_for(double seconds) {
        const double until = clock() + seconds;
        ASSERT_TRUE(wait_until([&] { return clock() >= until; }, int(seconds * 1000.0 / K) + 10000));
    }
    int requests() const { return int(sim->frames(QStringLiteral("loot.pickup")).size()); }
    // Clicks that end within `m` metres of (x, z).
    int clicks_near(double x, double z, double m) const {
        int n = 0;
        for (const auto& f : sim->frames(QStringLiteral("move.click"))) {
            const auto* d = json::get(f.message, "d");
            if (std::hypot(json::to_float(json::get(d, "x"), 0.0) - x, json::to_float(json::get(d, "z"), 0.0) - z) <= m)
                ++n;
        }
        return n;
    }
    int lines_with(const QString& text) const {
        int n = 0;
        for (const QString& l : lines) n += l.contains(text) ? 1 : 0;
        return n;
    }
    std::string dump() const { return lines.join('\n').toStdString(); }

    ScaledClock clock{K};
    std::unique_ptr<GameSimulator> sim;
    std::unique_ptr<VavUvoWsClient> ws;
    std::unique_ptr<BotEngine> engine;
    DefaultTabPages pages;
    std::unique_ptr<QTimer> motions;
    QStringList lines;
    double drop_x = 0.0;
};

// The drop is reached (with the box off, or with the box on when the
// character can stand within the centre slack and reach it), asked for
// three times, then left alone: one line, no pacing, the character stays.
TEST_F(LootNeverGranted, ThreeRequestsThenTheDropIsLeftAloneForAMinute) {
    struct Case {
        const char* name;
        Refusal refusal;
        double dx;
        bool return_box;
    } cases[] = {
        {"another character's drop, box off", Refusal::foreign_owner, 10.0, false},
        {"full bag, box on, reachable from within the slack", Refusal::bag_full, 7.0, true},
        {"never answered, box off", Refusal::no_answer, 10.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin(c.refusal, c.dx, c.return_box);
        run_for(60.0);
        engine->stop();
        EXPECT_EQ(requests(), 3) << dump();
        EXPECT_EQ(lines_with(SKIP_LINE), 1) << dump();
        // No walk back to the centre: the character stays by the drop.
        EXPECT_EQ(clicks_near(CX, CZ, 1.0), 0) << dump();
        EXPECT_EQ(lines_with(QStringLiteral("[*] Kasma alanına")), 0) << dump();
        const Vector3& at = ws->stats.position;
        EXPECT_LE(std::hypot(at.x - drop_x, at.z - CZ), 4.0);
        if (c.return_box) { EXPECT_LE(std::hypot(at.x - CX, at.z - CZ), CENTRE_SLACK_M); }
        TearDown();
        lines.clear();
    }
}

TEST_F(LootNeverGranted, WithTheReturnBoxOnAFarDropIsNotWalkedTo) {
    begin(Refusal::foreign_owner, 10.0, true);
    run_for(60.0);
    engine->stop();
    EXPECT_EQ(clicks_near(drop_x, CZ, 6.0), 0) << dump();
    EXPECT_EQ(requests(), 0) << dump();
    EXPECT_EQ(lines_with(QStringLiteral("[*] Kasma alanına")), 0) << dump();
    const Vector3& at = ws->stats.position;
    EXPECT_LE(std::hypot(at.x - CX, at.z - CZ), CENTRE_SLACK_M);
}

TEST_F(LootNeverGranted, ADropWhoseOwnerWindowEndsIsPickedUpAfterTheMinute) {
    begin(Refusal::foreign_owner, 10.0, false, 30.0);
    ASSERT_TRUE(wait_until([&] { return !drop_in_view(); }, int(150.0 * 1000.0 / K))) << dump();
    engine->stop();
    // Three refused, the fourth a minute later granted.
    EXPECT_EQ(requests(), 4) << dump();
    EXPECT_EQ(lines_with(SKIP_LINE), 1) << dump();
    EXPECT_EQ(ws->count_item_in_bag(QStringLiteral("wolf_fang")), 1);
}

}  // namespace
}  // namespace orvex::test
