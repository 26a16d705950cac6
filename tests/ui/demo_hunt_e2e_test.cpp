// What a new user sees after ./scripts/run: the real program in a fresh
// data folder with the demo data set, logged in and started by the launch
// environment against the simulator's demo world, walks to the hunting
// ground of its default training area and fights there. Watched through
// the manager's telemetry file, as a manager would.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <boost/json.hpp>

#include "core/json/json_read.h"
#include "tests/test_support.h"
#include "tests/ui/login_window_fixture.h"
#include "tests/ui/program_run.h"
#include "tools/datagen/datagen.h"
#include "tools/vavuvo_sim/game_simulator.h"

using namespace orvex;
using namespace orvex::test;

TEST(DemoHuntEndToEnd, AFreshStartWalksToTheHuntingGroundAndKills) {
    const ProgramBundle bundle;
    if (!bundle.ok()) GTEST_SKIP() << "ORVEX not built";
    // The demo data set, packed where the program looks for it.
    {
        QTemporaryDir stage;
        ASSERT_TRUE(stage.isValid());
        datagen::write_asset_tree(stage.path());
        ASSERT_TRUE(QDir().mkpath(bundle.file_path("data")));
        ASSERT_GT(datagen::pack_asset_tree(stage.path(), bundle.file_path("data/assets.pack")), 0);
    }
    sim::SimConfig cfg;
    cfg.assets = bundle.file_path("data/assets.pack");
    sim::GameSimulator sim(cfg);
    ASSERT_TRUE(sim.listen());
    ASSERT_TRUE(QDir().mkpath(bundle.file_path("tele")));
    const QString telemetry = bundle.file_path("tele/bot.json");

    ProgramRun run(bundle.exe(), sim, telemetry, {{"ORVEX_AUTO_START", "1"}});
    ASSERT_TRUE(run.proc.waitForStarted(10000));

    boost::json::object first, last;
    const auto flag = [](const boost::json::object& o, const char* key) {
        const boost::json::value* v = json::get(o, key);
        return v && v->is_bool() && v->get_bool();
    };
    const auto kills = [&sim] {
        int n = 0;
        for (const auto& h : sim.hunts()) n += h.stats.kills;
        return n;
    };
    const auto progress = [](const boost::json::object& o) {
        return double(json::to_int(json::get(o, "level"), 0)) * 1000.0 + json::to_float(json::get(o, "exp_pct"), 0.0);
    };
    const bool fought = wait_until(
        [&] {
            if (run.proc.state() == QProcess::NotRunning) return true;
            last = read_json_object(telemetry);
            if (last.empty() || !flag(last, "online")) return false;
            if (first.empty()) first = last;
            return flag(last, "bot_running") && kills() >= 3 && json::to_int(json::get(last, "kills"), 0) >= 3 &&
                   progress(last) > progress(first);
        },
        120000);
    const std::string seen = boost::json::serialize(last);
    ASSERT_TRUE(fought) << seen;
    ASSERT_NE(run.proc.state(), QProcess::NotRunning) << run.proc.readAll().toStdString();
    EXPECT_TRUE(flag(last, "bot_running")) << seen;
    EXPECT_GE(kills(), 3) << seen;
    // The telemetry counts them too (the shell's own count until the item
    // log page exists).
    EXPECT_GE(json::to_int(json::get(last, "kills"), 0), 3) << seen;
    EXPECT_GT(progress(last), progress(first)) << seen;
    EXPECT_GT(json::to_int(json::get(last, "gold"), 0), json::to_int(json::get(first, "gold"), 0)) << seen;
    // And it goes on: the fight is not ended by a bag that only looks full.
    const qint64 kills_then = json::to_int(json::get(last, "kills"), 0);
    EXPECT_TRUE(wait_until(
        [&] {
            last = read_json_object(telemetry);
            return json::to_int(json::get(last, "kills"), 0) >= kills_then + 6;
        },
        // Six more fights took up to 24 s of an ASan program at twice the
        // cores' load; four times that.
        100000))
        << boost::json::serialize(last);
    EXPECT_TRUE(flag(last, "bot_running")) << boost::json::serialize(last);
    // Drops lie on the field and the character picks them up.
    int pickups = 0;
    for (const auto& h : sim.hunts()) pickups += h.stats.pickups;
    EXPECT_GT(pickups, 0);
}
