// End to end over the real socket against the simulator, on an accelerated
// clock: a return scroll holds everything but protection while it is cast,
// and a dropped connection stops the engine.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "bot/bot_engine.h"
#include "bot/engine_input_defaults.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/bot/engine_game_data.h"
#include "tests/test_support.h"
#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

constexpr double kScale = 10.0;  // game seconds per real second

TEST(EngineEndToEnd, ReturnScrollHoldsAllButProtectionAndADroppedConnectionStopsTheEngine) {
    ScopedUserDir user_dir;
    const sim::ScaledClock clock(kScale);
    sim::SimConfig config;
    config.time_scale = kScale;
    config.clock = clock;
    config.return_cast_ms = 3000;
    config.assets = test::engine_asset_tree();
    sim::SimWorld world = sim::SimWorld::demo();
    world.extra_bag.push_back(bj::object{{"slot", 3}, {"itemId", "scroll_return_01"}, {"count", 2}});
    // A monster beside the spawn, inside the training circle.
    world.extra_entities.push_back(bj::object{{"id", 7050}, {"name", "Mangyang"}, {"type", "monster"},
                                              {"x", demo::SPAWN.x + 3.0}, {"z", demo::SPAWN.z}, {"hp", 320},
                                              {"maxHp", 320}});
    sim::GameSimulator sim(config, world);
    ASSERT_TRUE(sim.listen());

    net::WsSessionOptions opts;
    opts.wall_now = clock;
    opts.monotonic_now = clock;
    VavUvoWsClient ws(sim.endpoints().ws_default, opts);
    QStringList logs;
    ws.on_log = [&](const orvex::SourceText& logged) { const QString l = logged.turkish(); logs << l; };
    VavUvoApiClient api(sim.endpoints());
    api.login(QStringLiteral("demo"), QStringLiteral("demo"));
    const bj::object t = api.enter_character(QStringLiteral("11"), 1);
    ws.start(QString::fromStdString(json::text_of(json::get(t, "ticket"))),
             QString::fromStdString(json::text_of(json::get(t, "wsUrl"))), api.build_version());
    ASSERT_TRUE(wait_until([&] { return ws.state.load() == BotState::IDLE; }, 10000));

    DefaultTabPages pages;
    pages.training.values.spn_x = demo::SPAWN.x;
    pages.training.values.spn_z = demo::SPAWN.z;
    pages.training.values.spn_range = 30;
    BotEngine engine(ws, pages.inputs());
    std::vector<QString> lines;
    QObject::connect(&engine, &BotEngine::log_signal, [&](const orvex::SourceText& logged) { const QString l = logged.turkish(); lines.push_back(l); });
    ws.on_target_lost = [&](std::optional<qint64> id) { engine.report_target_lost(id); };
    engine.set_tick_interval_ms(int(80 / kScale));
    engine.start();

    const auto frames_of = [&](const char* type) { return sim.frames(QString::fromLatin1(type)); };
    ASSERT_TRUE(wait_until([&] { return !frames_of("combat.attack").empty(); }, 10000)) << "the engine hunts";

    // The scroll: cast for 3 game seconds, then the town.
    ws.use_item(3);
    ASSERT_TRUE(wait_until([&] { return ws._return_channel_until > 0.0; }, 5000));
    const double hold_from = ws.now();
    sim.set_vitals(300, 800);  // hit meanwhile: protection still acts
    ASSERT_TRUE(wait_until([&] { return ws._return_channel_until == 0.0; }, 10000));
    const double hold_to = ws.now();
    EXPECT_GE(hold_to - hold_from, 2.5);

    int potions_in_hold = 0;
    for (const auto& f : frames_of("inv.use"))
        if (f.received_at > hold_from && f.received_at < hold_to &&
            json::to_int(json::get(json::get(f.message, "d"), "slot"), -1) == 0)
            ++potions_in_hold;
    EXPECT_GE(potions_in_hold, 1) << "protection runs during the hold";
    // Requests already on their way when the hold began are let through.
    const double margin = 0.3;
    for (const char* type : {"combat.attack", "skill.cast", "move.click"})
        for (const auto& f : frames_of(type))
            EXPECT_FALSE(f.received_at > hold_from + margin && f.received_at < hold_to - margin)
                << type << " during the hold at +" << f.received_at - hold_from;

    // After the town arrival the engine walks back to its training centre.
    const std::size_t clicks = frames_of("move.click").size();
    EXPECT_TRUE(wait_until([&] { return frames_of("move.click").size() > clicks; }, 10000));

    // The server drops the connection: the engine stops itself.
    sim.drop_all();
    ASSERT_TRUE(wait_until([&] { return !engine.is_active(); }, 10000));
    EXPECT_EQ(lines.back(), QStringLiteral("[-] Bot Motoru Durduruldu."));
    ws.on_log = nullptr;
    ws.on_target_lost = nullptr;
}

}  // namespace
}  // namespace orvex::test
