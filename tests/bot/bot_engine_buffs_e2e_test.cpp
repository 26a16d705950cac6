// The buff step over the real socket against the loopback simulator, on an
// accelerated clock shared by both: a self buff's whole life (cast,
// confirmation, expiry, cast again) with the imbue kept up, the hold of an
// effect the server says is already on, an emergency heal under attack, the
// shield sequence with a two-handed spear worn, a party buff on a second
// character after walking up to it, and the pre-walk hold after a teleport.
//
// The harness does what the main window will do: it binds the pages,
// bridges the client's target-loss report to the engine, runs the motion
// timer and starts the engine.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cmath>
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
#include "tools/vavuvo_sim/game_simulator.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;
using sim::GameSimulator;
using sim::ScaledClock;
using sim::SimConfig;
using sim::SimFrameRecord;
using sim::SimWorld;

// The demo training field beyond Jangan's river.
constexpr double CX = 10015.0;
constexpr double CZ = 1610.0;
constexpr qint64 MATE = 5001;

class BuffsEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() { use_engine_game_data(); }

    // Game time runs `k` times faster than real time.
    explicit BuffsEndToEnd(double k = 8.0) : k_(k), clock(k) {}

    // The world before the character enters: a case changes it first.
    SimWorld world = [] {
        SimWorld w = SimWorld::demo();
        w.spawn = {CX, CZ};
        w.monsters.clear();
        for (const char* s : {"b_guard_30", "b_imbue", "b_emg_heal", "fire_shield_a", "b_pb_reach"})
            w.known_skills[QString::fromLatin1(s)] = 1;
        return w;
    }();

    void enter() {
        SimConfig config;
        config.time_scale = k_;
        config.clock = clock;
        // The buff cases' skills are the engine tree's.
        config.assets = test::engine_asset_tree();
        sim = std::make_unique<GameSimulator>(config, world);
        ASSERT_TRUE(sim->listen());
        ws = sim_client(*sim, clock);
        ws->on_log = [](const orvex::SourceText&) {};
        ws->hp_pot_enabled = false;  // only the engine acts on hit points
        ws->on_stats_update = [this](const CharacterStats& s) {
            if (s.vitals_known) hp_seen.emplace_back(clock(), s.current_hp, s.max_hp);
        };
        pages.training.values.spn_x = CX;
        pages.training.values.spn_z = CZ;
        pages.training.values.spn_range = 30;
        pages.protect.values.chk_hp = false;
        pages.skills.values.chk_emergency_buff = false;
        engine = std::make_unique<BotEngine>(*ws, pages.inputs());
        bind_engine(*engine, *ws, motions, k_, lines);
        ASSERT_TRUE(enter_demo_world(*sim, *ws));
        if (world.buffs.mate) {
            ASSERT_TRUE(wait_until([&] { return ws->entities.contains(MATE) && ws->in_party; }, 5000));
        }
        sim->clear_records();
    }
    void TearDown() override {
        motions.stop();
        engine.reset();
        ws.reset();
        sim.reset();
    }

    std::vector<SimFrameRecord> sent(const char* type) const { return sim->frames(QString::fromLatin1(type)); }
    // The casts of one skill as the server received them (game times).
    std::vector<double> casts_of(const char* gid) const {
        std::vector<double> out;
        for (const auto& f : sent("skill.cast"))
            if (qtext_of(json::get(json::get(f.message, "d"), "groupId")) == QLatin1String(gid)) out.push_back(f.received_at);
        return out;
    }
    sim::SimGear gear() const {
        const auto gs = sim->gears();
        return gs.empty() ? sim::SimGear{} : gs.back();
    }
    // Waits `game_seconds` of game time with the event loop running.
    void run_for(double game_seconds) {
        const double until = clock() + game_seconds;
        wait_until([&] { return clock() >= until; }, int(game_seconds * 1000.0 / k_) + 10000);
    }

    double k_;
    ScaledClock clock;
    std::unique_ptr<GameSimulator> sim;
    std::unique_ptr<VavUvoWsClient> ws;
    std::unique_ptr<BotEngine> engine;
    DefaultTabPages pages;
    QTimer motions;
    QStringList lines;
    std::vector<std::tuple<double, qint64, qint64>> hp_seen;  // (game time, HP, max HP)
};

TEST_F(BuffsEndToEnd, ASelfBuffLivesItsDurationAndTheImbueIsKeptUp) {
    enter();
    pages.skills.values.list_active_buffs = {{QStringLiteral("b_guard_30"), QStringLiteral("Guard")}};
    pages.skills.values.cmb_imbue = {QStringLiteral("b_imbue"), 1, QStringLiteral("Imbue")};
    engine->start();
    ASSERT_TRUE(wait_until([&] { return casts_of("b_guard_30").size() >= 2 && casts_of("b_imbue").size() >= 2; }, 20000))
        << lines.join('\n').toStdString();
    engine->stop();

    // Cast at start; confirmed; not again before its 30 s were up and the
    // server said it had ended, then at once.
    const auto guard = casts_of("b_guard_30");
    const sim::SimGear g = gear();
    EXPECT_TRUE(g.refusals.empty()) << g.refusals.join(',').toStdString();
    EXPECT_GE(guard[1] - guard[0], 30.0 - 0.05);
    EXPECT_LE(guard[1] - guard[0], 32.0);
    EXPECT_EQ(g.ended.count(QStringLiteral("b_guard_30")), 1);
    // The imbue: kept up the same way, never refused.
    const auto imbue = casts_of("b_imbue");
    EXPECT_GE(imbue[1] - imbue[0], 30.0 - 0.05);
    EXPECT_LE(imbue[1] - imbue[0], 32.0);
    EXPECT_TRUE(lines.contains(QStringLiteral("[🔥 İmbue] El yakma yenilendi: b_imbue")));
}

// An effect the server keeps but does not list (a stronger one from
// elsewhere): the refusal holds the buff for 120 s.
class BuffsEndToEndFast : public BuffsEndToEnd {
protected:
    BuffsEndToEndFast() : BuffsEndToEnd(16.0) {}
};

TEST_F(BuffsEndToEndFast, AnAlreadyActiveRefusalHoldsTheBuffFor120Seconds) {
    world.buffs.hidden_effects = {{QStringLiteral("b_guard_30"), 1e6}};
    enter();
    pages.skills.values.list_active_buffs = {{QStringLiteral("b_guard_30"), QStringLiteral("Guard")}};
    engine->start();
    ASSERT_TRUE(wait_until([&] { return casts_of("b_guard_30").size() >= 2; }, 20000)) << lines.join('\n').toStdString();
    engine->stop();
    const auto guard = casts_of("b_guard_30");
    EXPECT_GE(guard[1] - guard[0], 120.0 - 0.05);
    EXPECT_LE(guard[1] - guard[0], 122.0);
    // The cast is recorded as it arrives, its refusal once it is answered.
    ASSERT_TRUE(wait_until([&] { return gear().refusals.size() >= 2; }, 3000));
    const sim::SimGear g = gear();
    EXPECT_EQ(g.refusals[0], QStringLiteral("ERR_BUFF_ACTIVE"));
}

TEST_F(BuffsEndToEnd, AnEmergencyHealWhenTheHitsBringHitPointsToTheThreshold) {
    sim::SimMonsterSpec m;
    m.id = 8101;
    m.x = CX + 3.0;
    m.z = CZ;
    m.hp = m.max_hp = 1000000;  // it outlasts the test
    m.damage = 150;
    m.hit_interval = 1.0;
    m.aggro_radius = 10.0;
    world.monsters = {m};
    enter();
    pages.skills.values.chk_emergency_buff = true;
    pages.skills.values.cmb_emergency_hp = QStringLiteral("50%");
    pages.skills.values.list_emergency_skills = {{QStringLiteral("b_emg_heal"), QStringLiteral("Emergency Heal")}};
    engine->start();
    ASSERT_TRUE(wait_until([&] { return !gear().self_casts.empty(); }, 20000)) << lines.join('\n').toStdString();
    engine->stop();
    const double cast_at = casts_of("b_emg_heal").front();
    // The HP the client knew when the heal went out: at or under half, and
    // over half before the last hit.
    std::optional<std::pair<qint64, qint64>> before;
    for (const auto& [t, hp, max] : hp_seen)
        if (t <= cast_at) before = std::make_pair(hp, max);
    ASSERT_TRUE(before.has_value());
    EXPECT_LE(double(before->first) * 100.0 / double(before->second), 50.0);
    EXPECT_GT(before->first, 0);
    EXPECT_EQ(gear().self_casts.front(), QStringLiteral("b_emg_heal"));
    bool logged = false;
    for (const QString& l : lines) logged = logged || l.startsWith(QStringLiteral("[🚨 Acil Durum] Emergency Heal uygulandı (HP: %"));
    EXPECT_TRUE(logged);
}

TEST_F(BuffsEndToEnd, AShieldBuffWithATwoHandedSpearWorn) {
    world.buffs.equip = bj::object{{"weapon", bj::object{{"itemId", "spear_01"}}}};
    world.buffs.shield_needs_weapon = false;
    world.extra_bag.push_back(bj::object{{"slot", 2}, {"itemId", "shield_01"}, {"count", 1}});
    // A monster in reach: the engine would fight it if it could.
    sim::SimMonsterSpec m;
    m.id = 8102;
    m.x = CX + 2.0;
    m.z = CZ;
    m.hp = m.max_hp = 1000000;
    m.damage = 1;
    m.aggro_radius = 0.0;
    world.monsters = {m};
    enter();
    ASSERT_TRUE(wait_until([&] { return ws->get_equipped_weapon_info().first == QStringLiteral("spear_01"); }, 5000));
    pages.skills.values.list_active_buffs = {{QStringLiteral("fire_shield_a"), QStringLiteral("Fire Shield")}};
    engine->start();
    ASSERT_TRUE(wait_until([&] { return gear().equipment_moves >= 4; }, 20000)) << lines.join('\n').toStdString();
    run_for(2.0);
    engine->stop();

    // Weapon off, shield on, cast, shield off, spear on.
    std::vector<std::pair<double, QString>> steps;
    for (const auto& f : sent("inv.move")) {
        const bj::value* d = json::get(f.message, "d");
        const QString from = qtext_of(json::get(json::get(d, "from"), "c"));
        const std::int64_t to_i = json::to_int(json::get(json::get(d, "to"), "i"), -1);
        const std::int64_t from_i = json::to_int(json::get(json::get(d, "from"), "i"), -1);
        steps.emplace_back(f.received_at, from == QLatin1String("equip") ? (from_i == 0 ? QStringLiteral("weapon off")
                                                                                         : QStringLiteral("shield off"))
                                                                          : (to_i == 0 ? QStringLiteral("weapon on")
                                                                                       : QStringLiteral("shield on")));
    }
    const auto shield_casts = casts_of("fire_shield_a");
    ASSERT_EQ(shield_casts.size(), 1u);
    steps.emplace_back(shield_casts.front(), QStringLiteral("cast"));
    std::sort(steps.begin(), steps.end());
    QStringList order;
    for (const auto& [t, s] : steps) order << s;
    EXPECT_EQ(order, (QStringList{QStringLiteral("weapon off"), QStringLiteral("shield on"), QStringLiteral("cast"),
                                  QStringLiteral("shield off"), QStringLiteral("weapon on")}));
    // No combat frame in between, and the spear is worn at the end.
    const double from = steps.front().first, to = steps.back().first;
    for (const auto& f : sent("combat.attack")) EXPECT_FALSE(f.received_at > from && f.received_at < to);
    for (const auto& f : sent("skill.cast")) {
        if (qtext_of(json::get(json::get(f.message, "d"), "groupId")) != QLatin1String("fire_shield_a")) {
            EXPECT_FALSE(f.received_at > from && f.received_at < to);
        }
    }
    const sim::SimGear g = gear();
    EXPECT_EQ(qtext_of(json::get(json::get(g.equip, "weapon"), "itemId")), QStringLiteral("spear_01"));
    EXPECT_TRUE(json::get(g.equip, "shield")->is_null());
    EXPECT_EQ(ws->get_equipped_weapon_info().first, QStringLiteral("spear_01"));
    EXPECT_TRUE(g.refusals.empty()) << g.refusals.join(',').toStdString();
}

TEST_F(BuffsEndToEnd, APartyBuffWalksUpToTheSecondCharacterAndLandsOnIt) {
    world.add_mate(MATE, CX + 30.0, CZ);
    enter();
    pages.skills.values.party_buff_tasks = {{QStringLiteral("b_pb_reach"), QStringLiteral("Aria")}};
    engine->start();
    ASSERT_TRUE(wait_until([&] { return !gear().mate_casts.empty(); }, 20000)) << lines.join('\n').toStdString();
    run_for(1.0);
    engine->stop();
    // It walked first, then cast on the mate within the skill's range.
    EXPECT_FALSE(sent("move.click").empty());
    const auto casts = sent("skill.cast");
    ASSERT_FALSE(casts.empty());
    EXPECT_EQ(json::to_int(json::get(json::get(casts.back().message, "d"), "targetId"), 0), MATE);
    EXPECT_LT(sent("move.click").front().received_at, casts.back().received_at);
    EXPECT_TRUE(gear().refusals.empty()) << gear().refusals.join(',').toStdString();
    // The mate's record lists the buff, and the engine counts it as on.
    bool listed = false;
    for (const auto& m : json::get(ws->party_data, "members")->as_array())
        if (json::to_int(json::get(m, "entityId"), 0) == MATE)
            for (const auto& b : json::get(m, "buffs")->as_array())
                listed = listed || qtext_of(json::get(b, "groupId")) == QLatin1String("b_pb_reach");
    EXPECT_TRUE(listed);
    EXPECT_TRUE(lines.contains(QStringLiteral("[🛡️ Parti Buff] Party Reach -> Aria")));
}

TEST_F(BuffsEndToEnd, AfterATeleportTheCharacterWaitsForTheMissingBuff) {
    enter();
    pages.protect.values.chk_buff_before_walk = true;
    // A buff is missing from the start, and a cast runs until after the
    // teleport: the engine holds at the training centre. Were the buff
    // missing only after the teleport, the engine could already have
    // stepped off in town, and such a step still in flight would reach the
    // server after the records were cleared below.
    pages.skills.values.list_active_buffs = {{QStringLiteral("b_guard_30"), QStringLiteral("Guard")}};
    ws->cast_lock_until = clock() + 1e6;
    engine->start();
    run_for(1.0);
    // To town, far from the training centre: the engine wants to walk back.
    ws->teleport_to_preset(QStringLiteral("jangan"));
    const auto far = [&] { return std::hypot(ws->stats.position.x - CX, ws->stats.position.z - CZ) > 100.0; };
    ASSERT_TRUE(wait_until(far, 10000));
    EXPECT_TRUE(casts_of("b_guard_30").empty());
    EXPECT_TRUE(sent("move.click").empty());
    // The cast still runs for three seconds.
    ws->cast_lock_until = clock() + 3.0;
    sim->clear_records();
    const double held_from = clock();
    ASSERT_TRUE(wait_until([&] { return !casts_of("b_guard_30").empty(); }, 20000)) << lines.join('\n').toStdString();
    ASSERT_TRUE(wait_until([&] { return !sent("move.click").empty(); }, 20000));
    engine->stop();
    // No step before the buff went out, and it went out once the cast was done.
    const double cast_at = casts_of("b_guard_30").front() - held_from;
    const double step_at = sent("move.click").front().received_at - held_from;
    EXPECT_GE(cast_at, 2.9);
    EXPECT_LT(cast_at, step_at);
    EXPECT_TRUE(far());
    EXPECT_TRUE(lines.contains(
        QStringLiteral("[✨ Buff Senkron] Işınlanma tamamlandı — önce eksik bufflar basılacak, sonra yürünecek.")));
}

}  // namespace
}  // namespace orvex::test
