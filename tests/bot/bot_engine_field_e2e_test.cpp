// The engine's looting, town return and revival over the real socket
// against the loopback simulator, on an accelerated clock shared by both:
// a hunt that picks up its own drops and leaves a foreign one and sells a
// bag item ruled "sell"; a full bag that sends the character home with a
// return scroll and hands over to the town supply loop; a death revived
// in place by a scroll, a death respawned in town and handed over, a
// respawn the server leaves unanswered three times and grants a minute
// later, and a revive offer accepted during the wait.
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
#include <memory>
#include <optional>
#include <set>

#include "bot/bot_engine.h"
#include "bot/engine_input_defaults.h"
#include "core/async/task_wait.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "core/world/qjson.h"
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
using sim::SimMonsterSpec;
using sim::SimWorld;

constexpr double K = 8.0;
constexpr double CX = demo::JANGAN_TRAINING_FIELD.cx();
constexpr double CZ = demo::JANGAN_TRAINING_FIELD.cz();
constexpr int RADIUS = 30;

// A retry the engine spaces on its clock comes never before it is due (the
// tick adds a little); how late it may come is a test margin: on a loaded
// machine an ASan tick slips, and K turns each real millisecond into eight.
constexpr double LATE_MARGIN_S = 12.0;
void expect_spacing(double gap, double due) {
    EXPECT_GE(gap, due - 0.5);
    EXPECT_LE(gap, due + LATE_MARGIN_S);
}

Task<> scaled_pause(double seconds) { co_await delay(std::chrono::milliseconds(std::llround(seconds * 1000.0 / K))); }

SimMonsterSpec monster(qint64 id, double dx, double dz, const char* drop) {
    SimMonsterSpec m;
    m.id = id;
    m.x = CX + dx;
    m.z = CZ + dz;
    m.hp = m.max_hp = 240;
    m.damage = 20;
    m.aggro_radius = 3.0;
    m.respawn_s = 1e6;
    m.drop_item = QString::fromLatin1(drop);
    return m;
}

class Field : public ::testing::Test {
protected:
    static void SetUpTestSuite() { use_engine_game_data(); }

    // The world before it starts; cases add to it.
    SimWorld world = SimWorld::demo();

    void begin() {
        ASSERT_TRUE(QFileInfo(engine_asset_tree()).isDir());
        world.spawn = {CX, CZ};
        // Bag updates carry the capacity (a list alone reads as full).
        world.bag_capacity = 32;
        SimConfig config;
        config.time_scale = K;
        config.clock = clock;
        config.assets = engine_asset_tree();
        sim = std::make_unique<GameSimulator>(config, std::move(world));
        ASSERT_TRUE(sim->listen());

        net::WsSessionOptions opts;
        opts.wall_now = clock;
        opts.monotonic_now = clock;
        // The silence the client watches for is on the clock: its pings too.
        opts.ping_interval_ms = int(std::lround(opts.ping_interval_ms / K));
        ws = std::make_unique<VavUvoWsClient>(sim->endpoints().ws_default, opts);
        ws->action_pause = &scaled_pause;
        ws->hp_pot_threshold = pages.protect.values.spn_hp;
        ws->mp_pot_threshold = pages.protect.values.spn_mp;

        pages.skills.values.list_active_rotation = {{"sword_slash", "Sword Slash"}, {"normal_attack", "Düz Vuruş"}};
        pages.training.values.spn_x = CX;
        pages.training.values.spn_z = CZ;
        pages.training.values.spn_range = RADIUS;
        EngineInputs in = pages.inputs();
        in.page_protect = &prot;
        in.page_loot = &loot;
        in.main_win = &win;
        engine = std::make_unique<BotEngine>(*ws, in);
        bind_engine(*engine, *ws, motions, K, lines);
        QObject::connect(engine.get(), &BotEngine::kill_counted, [this] { ++kills; });
        QObject::connect(engine.get(), &BotEngine::drop_logged,
                         [this](QString n, SourceText, SourceText, SourceText) { drop_log << n; });
        prot.on_town_loop = [this](bool) { handed_over_at = clock(); };

        ASSERT_TRUE(enter_demo_world(*sim, *ws));
        sim->clear_records();
    }
    void TearDown() override {
        motions.stop();
        engine.reset();
        ws.reset();
        sim.reset();
    }
    std::vector<sim::SimFrameRecord> sent(const char* type) const { return sim->frames(QString::fromLatin1(type)); }
    sim::SimHunt hunt() const {
        const auto hs = sim->hunts();
        return hs.empty() ? sim::SimHunt{} : hs.back();
    }
    bool logged(const char* text) const {
        for (const auto& l : lines)
            if (l.contains(QString::fromUtf8(text))) return true;
        return false;
    }
    std::string dump() const { return lines.join('\n').toStdString(); }
    // Dead, then the engine's step sees it.
    void kill_character() {
        sim->set_vitals(0, 100);
        ASSERT_TRUE(wait_until([&] { return ws->stats.is_dead(); }, 5000));
    }

    ScaledClock clock{K};
    std::unique_ptr<GameSimulator> sim;
    std::unique_ptr<VavUvoWsClient> ws;
    std::unique_ptr<BotEngine> engine;
    DefaultTabPages pages;
    ReviveProtection prot;
    FakeLoot loot;
    FakeMainWindow win;
    QTimer motions;
    QStringList lines;
    QStringList drop_log;
    int kills = 0;
    std::optional<double> handed_over_at;
};

TEST_F(Field, HuntPicksUpItsOwnDropsLeavesAForeignOneAndSellsTheRuledItem) {
    world.monsters = {monster(8101, 5, 2, "wolf_fang"), monster(8102, -6, 4, "wolf_pelt")};
    // The demo bag fills slots 0 to 3; the world entry lists the bag
    // compactly, so the next slot is also the next position.
    world.extra_bag.push_back(bj::object{{"slot", 4}, {"itemId", "junk_horn"}, {"count", 2}});
    prot.values.chk_ret_bag = false;
    loot.values.chk_sell_junk = true;
    loot.rules.insert(QStringLiteral("junk_horn"), LootRule{true, true, false, true});
    begin();
    const qint64 gold_before = json::to_int(json::get(ws->inventory, "gold"), 0);
    sim->add_drop(QStringLiteral("foreign_gem"), CX + 1.5, CZ + 1.0, 4242);
    engine->start();
    ASSERT_TRUE(wait_until([&] { return kills >= 2 && hunt().stats.pickups >= 2; }, 30000)) << dump();
    ASSERT_TRUE(wait_until([&] { return ws->count_item_in_bag(QStringLiteral("junk_horn")) == 0; }, 10000)) << dump();
    // Long enough for the foreign drop to be asked for again.
    const double t = clock();
    ASSERT_TRUE(wait_until([&] { return clock() > t + 3.0; }, 5000));
    engine->stop();

    EXPECT_EQ(ws->count_item_in_bag(QStringLiteral("wolf_fang")), 1);
    EXPECT_EQ(ws->count_item_in_bag(QStringLiteral("wolf_pelt")), 1);
    // The foreign drop stays on the ground, refused by its owner window.
    bool foreign_left = false;
    for (const auto& [id, e] : ws->entities) foreign_left = foreign_left || e.item_id_text() == QLatin1String("foreign_gem");
    EXPECT_TRUE(foreign_left);
    const sim::SimHunt h = hunt();
    EXPECT_EQ(h.stats.pickups, 2);
    EXPECT_GE(std::count(h.stats.refusals.begin(), h.stats.refusals.end(), QStringLiteral("ERR_LOOT_OWNER")), 1);
    // One drop-log entry per drop, though the foreign one was asked for repeatedly.
    EXPECT_EQ(drop_log.size(), 3);
    // The ruled item was sold for gold.
    ASSERT_EQ(sent("inv.sell").size(), 1u);
    EXPECT_EQ(qtext_of(json::get(json::get(sent("inv.sell")[0].message, "d"), "itemId")), QStringLiteral("junk_horn"));
    EXPECT_GT(json::to_int(json::get(ws->inventory, "gold"), 0), gold_before);
}

TEST_F(Field, AFullBagSendsTheCharacterHomeAndHandsOverToTheTownLoop) {
    world.monsters = {monster(8201, 4, 2, "wolf_fang")};
    world.extra_bag.push_back(bj::object{{"slot", 4}, {"itemId", "return_scroll_01"}, {"count", 3}});
    begin();
    // One more item in the bag reaches the threshold.
    prot.values.spn_ret_bag_free = std::max(0, ws->get_bag_free_slots() - 1);
    engine->start();
    ASSERT_TRUE(wait_until([&] { return handed_over_at.has_value(); }, 40000)) << dump();
    EXPECT_TRUE(logged("[🏰 Şehir Dönüşü] Tetikleyici aktif: Çanta doldu"));
    EXPECT_FALSE(sent("inv.use").empty());  // the return scroll
    EXPECT_TRUE(ws->is_in_town());
    EXPECT_FALSE(engine->is_active());
    EXPECT_TRUE(logged("[✅ Şehir Dönüşü] Şehre ulaşıldı (Çanta doldu"));
    // Once, with the way back wished, 900 ms of game time after the stop.
    const double wait_more = clock();
    ASSERT_TRUE(wait_until([&] { return clock() > wait_more + 2.0; }, 5000));
    EXPECT_EQ(prot.town_loop_starts, std::vector<bool>{true});
    EXPECT_EQ(win.returned_from_spot, true);
    EXPECT_EQ(win.saved_spot, GroundPoint(CX, CZ));
}

TEST_F(Field, AnUnansweredReturnIsSentThreeTimesThenGivenUp) {
    begin();
    sim->set_ignore_returns(true);
    prot.values.cmb_ret_method = QStringLiteral("teleport");
    prot.values.spn_ret_bag_free = ws->get_bag_free_slots();  // the need holds from the start
    engine->start();
    ASSERT_TRUE(wait_until([&] { return logged("[!] Şehir Dönüşü: 3 denemede şehre ulaşılamadı"); }, 15000)) << dump();
    engine->stop();
    const auto sends = sent("taction.teleport");
    ASSERT_GE(sends.size(), 3u);
    // About 12 s apart (the tick adds its spacing).
    expect_spacing(sends[1].received_at - sends[0].received_at, 12.0);
    expect_spacing(sends[2].received_at - sends[1].received_at, 12.0);
    EXPECT_TRUE(logged("[🔄 Şehir Dönüşü] Şehre dönüş tekrar deneniyor (2/3)..."));
    EXPECT_TRUE(logged("[🔄 Şehir Dönüşü] Şehre dönüş tekrar deneniyor (3/3)..."));
    EXPECT_FALSE(ws->is_in_town());
}

TEST_F(Field, ADeathRevivedByAScrollThenADeathRespawnedInTown) {
    world.extra_bag.push_back(bj::object{{"slot", 4}, {"itemId", "res_scroll_01"}, {"count", 1}});
    prot.values.spn_revive_wait_sec = 2.0;
    prot.values.chk_revive_use_scroll = true;
    prot.values.chk_revive_return_spot = false;
    begin();
    engine->start();
    kill_character();
    ASSERT_TRUE(wait_until([&] { return !ws->stats.is_dead(); }, 10000)) << dump();
    ASSERT_TRUE(wait_until(
        [&] {
            return !prot.statuses.empty() &&
                   prot.statuses.back().text == QStringLiteral("Canlandı — Bot kaldığı yerden devam ediyor.");
        },
        5000));
    EXPECT_TRUE(sent("respawn.request").empty());
    EXPECT_FALSE(ws->is_in_town());
    EXPECT_TRUE(engine->is_active());
    EXPECT_EQ(prot.scroll_counts, std::vector<int>{1});

    // No scroll left: the respawn in town, arrival and the hand-over.
    kill_character();
    ASSERT_TRUE(wait_until([&] { return handed_over_at.has_value(); }, 20000)) << dump();
    EXPECT_EQ(sent("respawn.request").size(), 1u);
    EXPECT_TRUE(logged("[💀 Şehir Dönüşü] Karakter öldü — şehirde yeniden doğuluyor..."));
    EXPECT_TRUE(logged("[✅ Şehir Dönüşü] Şehre ulaşıldı (Karakter öldü)."));
    // The hand-over carries the revive page's wish for the way back, as the
    // main window got it: off, so the loop ends in town.
    EXPECT_EQ(prot.town_loop_starts, std::vector<bool>{false});
    EXPECT_EQ(win.returned_from_spot, false);
    EXPECT_EQ(win.resume_bot, false);
}

TEST_F(Field, ARespawnLeftUnansweredThreeTimesIsAskedForAgainAMinuteLater) {
    prot.values.chk_revive_wait = false;  // the least wait, 2 s
    prot.values.chk_revive_return_spot = false;
    begin();
    sim->ignore_respawns(3);
    engine->start();
    kill_character();
    ASSERT_TRUE(wait_until([&] { return handed_over_at.has_value(); }, int(120.0 * 1000.0 / K))) << dump();
    const auto sends = sent("respawn.request");
    ASSERT_EQ(sends.size(), 4u);
    expect_spacing(sends[1].received_at - sends[0].received_at, 10.0);
    expect_spacing(sends[2].received_at - sends[1].received_at, 10.0);
    expect_spacing(sends[3].received_at - sends[2].received_at, 60.0);
    EXPECT_TRUE(logged("[!] Şehirde yeniden doğma yanıtsız kaldı — 60 sn arayla yeniden isteniyor (4)")) << dump();
    EXPECT_TRUE(logged("[✅ Şehir Dönüşü] Şehre ulaşıldı (Karakter öldü)."));
    EXPECT_TRUE(ws->is_in_town());
}

TEST_F(Field, AReviveOfferDuringTheWaitIsAcceptedAndNoRespawnFollows) {
    prot.values.spn_revive_wait_sec = 20.0;
    begin();
    engine->start();
    kill_character();
    sim->offer_revive(QStringLiteral("Aria"), 2.0);
    ASSERT_TRUE(wait_until([&] { return !ws->stats.is_dead(); }, 10000)) << dump();
    EXPECT_EQ(sent("revive.respond").size(), 1u);
    const double t = clock();
    ASSERT_TRUE(wait_until([&] { return clock() > t + 25.0; }, 10000));
    EXPECT_TRUE(sent("respawn.request").empty());
    EXPECT_TRUE(engine->is_active()) << dump();
}

TEST_F(Field, ADeadPartyMemberIsApproachedAndResurrectedOnce) {
    constexpr qint64 MATE = 7700;
    world.add_mate(MATE, CX + 30.0, CZ);
    world.known_skills[QStringLiteral("t_res_25")] = 1;
    pages.skills.values.chk_auto_ress = true;
    pages.skills.values.cmb_ress_skill = QStringLiteral("t_res_25");
    begin();
    ASSERT_TRUE(wait_until([&] { return ws->in_party; }, 5000));
    sim->kill_mate();
    ASSERT_TRUE(wait_until(
        [&] {
            const Entity* e = ws->entities.find(MATE);
            return e && e->hp == 0;
        },
        5000));
    engine->start();
    ASSERT_TRUE(wait_until(
        [&] {
            const Entity* e = ws->entities.find(MATE);
            return e && e->hp > 0;
        },
        20000))
        << dump();
    const double t = clock();
    ASSERT_TRUE(wait_until([&] { return clock() > t + 4.0; }, 5000));
    engine->stop();
    // It walked into casting range first, then cast once.
    int casts = 0;
    for (const auto& f : sent("skill.cast"))
        casts += qtext_of(json::get(json::get(f.message, "d"), "groupId")) == QLatin1String("t_res_25");
    EXPECT_EQ(casts, 1);
    ASSERT_FALSE(sent("move.click").empty());
    EXPECT_TRUE(logged("[🚶 Diriltme] Ölen 'Aria' atış menzili dışında (30.0 m / Menzil 45 m)"));
    EXPECT_TRUE(logged("[✨ Diriltme] Ölen parti üyesi 'Aria' diriltiliyor (t_res_25)..."));
}

// A heal kept on the mate: nothing while she is at full HP, casts on her
// once her HP has dropped below the engine's line, and none once she is
// back above it.
TEST_F(Field, AMateWhoseHpDropsIsHealedUpAndThenLeftAlone) {
    constexpr qint64 MATE = 7700;
    world.add_mate(MATE, CX + 6.0, CZ);
    pages.skills.values.party_buff_tasks = {{QStringLiteral("water_heal_a"), QStringLiteral("Aria")}};
    world.monsters.clear();  // nothing else to do
    begin();
    ASSERT_TRUE(wait_until([&] { return ws->in_party; }, 5000));
    const auto heals = [&] {
        std::size_t n = 0;
        for (const auto& f : sent("skill.cast")) {
            const bj::value* d = json::get(f.message, "d");
            n += qtext_of(json::get(d, "groupId")) == QLatin1String("water_heal_a") &&
                 json::to_int(json::get(d, "targetId"), 0) == MATE;
        }
        return n;
    };
    const auto mate_hp = [&] {
        const auto gears = sim->gears();
        return gears.empty() || !gears.front().mate ? qint64(-1) : gears.front().mate->hp;
    };
    const auto pass = [&](double seconds) {
        const double until = clock() + seconds;
        ASSERT_TRUE(wait_until([&] { return clock() > until; }, 10000));
    };
    engine->start();
    pass(4.0);
    EXPECT_EQ(heals(), 0u) << dump();
    sim->set_mate_hp(300);
    ASSERT_TRUE(wait_until([&] { return mate_hp() >= 750; }, 20000)) << dump();
    // 300 + 400 is still below the line: healed twice.
    EXPECT_EQ(heals(), 2u) << dump();
    pass(4.0);
    EXPECT_EQ(heals(), 2u) << dump();
    engine->stop();
}

// The follow tab's step in its order, as the tab will run it every 450 ms:
// buffs, resurrection, the leash, then the attack on monsters of the
// chosen type, else a walk toward the leader.
class FollowStep {
public:
    FollowStep(BotEngine& e, VavUvoWsClient& c, QString leader, QString mob_type)
        : engine(e), ws(c), leader_name(std::move(leader)), type(std::move(mob_type)) {}
    void tick() {
        if (!ws.is_running.load() || ws.stats.is_dead()) return;
        engine.run_follow_buffs();
        if (!engine._sb_saved_primary_weapon.isEmpty()) return;
        if (engine.run_follow_resurrect()) return;
        const Entity* leader = nullptr;
        for (const auto& [id, e] : ws.entities)
            if (e.entity_type == QLatin1String("player") && e.name == leader_name) leader = &e;
        constexpr double keep = 3.5;
        const double r = engine._get_training_bounds().r;
        const double leash = std::max(keep + 15.0, std::min(40.0, r != 0.0 ? 0.85 * r : 30.0));
        const double d = leader ? ground_distance(leader->position.x, leader->position.z, ws.stats.position.x,
                                                  ws.stats.position.z)
                                : 0.0;
        if (leader && d > leash) {
            engine.clear_follow_target();
            ws.move_to(leader->position.x, leader->position.z);
            return;
        }
        if (engine.has_active_follow_target(type) && engine.run_follow_attack(type)) {
            ++attack_steps;
            return;
        }
        if (leader && d > keep) ws.move_to(leader->position.x, leader->position.z);
    }
    BotEngine& engine;
    VavUvoWsClient& ws;
    QString leader_name;
    QString type;
    int attack_steps = 0;
};

TEST_F(Field, FollowingTheLeaderAttacksOnlyTheChosenTypeNearTheCharacter) {
    // The leader walks from beside the character past two elite monsters and
    // three ordinary ones; the follow mode fights elites only.
    sim::SimOtherPlayer* leader = world.town.find_by_name(QStringLiteral("Bora"));
    ASSERT_TRUE(leader);
    leader->x = CX + 3.0;
    leader->z = CZ;
    auto mob = [](qint64 id, double dx, double dz, const char* rarity) {
        SimMonsterSpec m = monster(id, dx, dz, "wolf_fang");
        m.rarity = QString::fromLatin1(rarity);
        m.aggro_radius = 0.0;  // only when attacked
        return m;
    };
    world.monsters = {mob(8301, 12, 6, "elite"), mob(8302, 14, -6, ""), mob(8303, 30, 8, ""),
                      mob(8304, 34, 20, "elite"), mob(8305, 26, 26, "")};
    pages.training.values.spn_range = 15;
    begin();
    FollowStep step(*engine, *ws, QStringLiteral("Bora"), QStringLiteral("elite"));
    QTimer follow;
    follow.setInterval(int(std::lround(450.0 / K)));
    QObject::connect(&follow, &QTimer::timeout, [&] { step.tick(); });
    follow.start();
    const std::pair<double, double> route[] = {{CX + 20.0, CZ}, {CX + 32.0, CZ + 14.0}, {CX + 30.0, CZ + 30.0}};
    for (const auto& [x, z] : route) {
        sim->walk_other(QStringLiteral("Bora"), x, z);
        ASSERT_TRUE(wait_until(
            [&] {
                for (const auto& [id, e] : ws->entities)
                    if (e.name == QLatin1String("Bora"))
                        return std::hypot(e.position.x - x, e.position.z - z) < 0.5;
                return false;
            },
            20000))
            << dump();
        const double t = clock();
        ASSERT_TRUE(wait_until([&] { return clock() > t + 6.0; }, 5000));
    }
    follow.stop();
    // Only the elites were fought, and both of them.
    std::set<qint64> targets;
    for (const char* type : {"combat.attack", "skill.cast"})
        for (const auto& f : sent(type)) {
            const bj::value* d = json::get(f.message, "d");
            const auto id = json::try_int(json::first_non_empty(d->as_object(), {"id", "targetId"}));
            if (id) targets.insert(*id);
        }
    EXPECT_GT(step.attack_steps, 0);
    for (qint64 id : targets) EXPECT_TRUE(id == 8301 || id == 8304) << id;
    EXPECT_TRUE(targets.count(8301)) << dump();
    EXPECT_TRUE(targets.count(8304)) << dump();
}

}  // namespace
}  // namespace orvex::test
