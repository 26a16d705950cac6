// Target choice in both regimes, the combat step (keeping, dropping and
// choosing targets, buffer-only mode, the return to the training centre)
// and target loss with its kill counting.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <functional>

#include "tests/bot/engine_fakes.h"
#include "tests/bot/field_fixture.h"

namespace orvex::test {
namespace {

constexpr int R = 30;

class Targeting : public FieldFixture {
protected:
    Targeting() : FieldFixture(R) {
        EngineInputs in = inputs();
        in.page_quests = &quests_fake;
        engine->attach_ui(in);
    }
    qint64 best() {
        const Entity* e = engine->_find_best_target(ws().stats, CX, CZ, R);
        return e ? e->entity_id : 0;
    }
    void fallback() { skills.monster_pref = nullptr; }
    void step() { engine->_check_combat_and_targeting(now(), ws().stats); }
    int sent_of(const char* type) { return int(frames_of_type(h.sent(), type).size()); }
    int lines_starting(const char* prefix) const {
        int n = 0;
        for (const auto& l : lines) n += l.startsWith(QString::fromUtf8(prefix));
        return n;
    }

    FakeQuests quests_fake;
};

// ---- Target choice --------------------------------------------------------------

TEST_F(Targeting, OnlyLivingMonstersInsideTheCircle) {
    EXPECT_EQ(best(), 0);
    mob(1, 1, 0, "", "player");
    mob(2, 1, 0, "", "npc");
    mob(3, 1, 0, "", "drop");
    EXPECT_EQ(best(), 0);
    mob(4, 2, 0).hp = 0;  // dead
    EXPECT_EQ(best(), 0);
    mob(5, 0, R + 0.01);  // a little outside
    EXPECT_EQ(best(), 0);
    Entity& edge = mob(6, 18, 24);  // exactly on the circle (3-4-5)
    edge.position.y = 400.0;        // height plays no part
    EXPECT_EQ(best(), 6);
    mob(7, 10, 0, "", "mob").hp = -1;  // hp not reported yet: a candidate
    EXPECT_EQ(best(), 7);
    // A position that is no number is never chosen.
    mob(8, 1, 0).position.x = std::nan("");
    EXPECT_EQ(best(), 7);
}

TEST_F(Targeting, SeenMonstersAreReportedToTheQuestsTab) {
    mob(1, 100, 0, "", "monster", "Far Wolf");     // outside: still reported
    mob(2, 1, 0, "", "monster", "");               // no name: not reported
    mob(3, 2, 0, "", "monster", "Dead Wolf").hp = 0;
    mob(4, 3, 0, "", "player", "Someone");
    best();
    ASSERT_EQ(quests_fake.seen.size(), 1u);
    EXPECT_EQ(quests_fake.seen[0].name, QStringLiteral("Far Wolf"));
    EXPECT_DOUBLE_EQ(quests_fake.seen[0].x, CX + 100);
}

TEST_F(Targeting, PreferenceRegime) {
    // The component's defaults: the nearest whatever its rarity.
    mob(1, 10, 0, "unique");
    mob(2, 5, 0);
    mob(3, 8, 0, "giant");
    EXPECT_EQ(best(), 2);
    // Vetoes and keys are the component's.
    FakeMonsterPref pref;
    skills.monster_pref = &pref;
    pref.keys[2] = std::nullopt;
    pref.keys[3] = SortKey{0, 99};
    EXPECT_EQ(best(), 3);
    pref.keys[1] = pref.keys[3] = std::nullopt;
    EXPECT_EQ(best(), 0);
    // Equal keys: the first in the table.
    pref.keys.clear();
    pref.keys[1] = pref.keys[2] = pref.keys[3] = SortKey{1, 1, 1};
    EXPECT_EQ(best(), 1);
    // Debuffs play no part in this regime.
    skills.values.chk_debuff_enable = skills.values.chk_debuff_switch_mob = true;
    engine->_mob_debuffs_applied[1] = {{"a", now() + 50}, {"b", now() + 50}};
    EXPECT_EQ(best(), 1);
}

TEST_F(Targeting, QuestHintsLiftTheirMonstersInBothRegimes) {
    FakeMonsterPref pref;
    skills.monster_pref = &pref;
    mob(1, 2, 0, "", "monster", "Mangyang");
    mob(2, 20, 0, "", "monster", "Gray Wolf");
    pref.keys[1] = SortKey{0, 0, 0};
    pref.keys[2] = SortKey{9, 9, 9};
    quests_fake.hints.mob_names = {"wolf"};
    EXPECT_EQ(best(), 2);
    // The fallback regime: quest rank before rarity.
    fallback();
    training.values.chk_prefer_near = false;
    mob(3, 3, 0, "giant");
    EXPECT_EQ(best(), 2);  // (0, 0, 3, d) before (0, 1, 1, d)

    // A quest id matches the model key exactly, never as a part.
    quests_fake.hints = {};
    quests_fake.hints.mob_ids = {"mob_wolf"};
    ws().entities.find(2)->model_key = QStringLiteral("mob_wolf_black");
    EXPECT_EQ(best(), 3);
    ws().entities.find(2)->model_key = QStringLiteral("mob_wolf");
    EXPECT_EQ(best(), 2);
    // Level bands never match: monsters carry no level.
    quests_fake.hints = {};
    quests_fake.hints.bands = {{0, 200}};
    EXPECT_EQ(best(), 3);
}

TEST_F(Targeting, FallbackRegimeRanksRarityThenDistance) {
    fallback();
    training.values.chk_prefer_near = false;
    mob(1, 2, 0);
    mob(2, 4, 0, "champion");
    mob(3, 9, 0, "giant");
    mob(4, 7, 0, "champion_giant");  // ranks as giant
    EXPECT_EQ(best(), 4);            // the nearer of the giants
    mob(5, 29, 0, "", "unique");     // unique by its type
    EXPECT_EQ(best(), 5);
    ws().entities.erase(5);
    mob(6, 28, 0, "unique_boss");
    EXPECT_EQ(best(), 6);
}

TEST_F(Targeting, FallbackNearestFirstKeepsUniquesAndQuestMonstersInFront) {
    fallback();
    mob(1, 9, 0, "giant");
    mob(2, 3, 0);
    mob(3, 5, 0, "champion");
    EXPECT_EQ(best(), 2);
    mob(4, 25, 0, "unique");
    EXPECT_EQ(best(), 4);
    // A quest monster shares the front rank and the two go by distance.
    quests_fake.hints.mob_names = {"wolf"};
    mob(5, 20, 0, "", "monster", "Wolf");
    EXPECT_EQ(best(), 5);
}

TEST_F(Targeting, FallbackDebuffSwitchingPutsDebuffedMonstersLast) {
    fallback();
    skills.values.chk_debuff_enable = skills.values.chk_debuff_switch_mob = true;
    skills.values.spn_debuff_count = 2;
    mob(1, 1, 0, "unique");
    mob(2, 29, 0);
    engine->_mob_debuffs_applied[1] = {{"a", now() + 50}, {"b", now() + 50}};
    EXPECT_EQ(best(), 2);
    engine->_mob_debuffs_applied[1] = {{"a", now() + 50}, {"b", now() - 1}};  // one has run out
    EXPECT_EQ(best(), 1);
    // Switching off: the debuffs change nothing.
    engine->_mob_debuffs_applied[1] = {{"a", now() + 50}, {"b", now() + 50}};
    skills.values.chk_debuff_switch_mob = false;
    EXPECT_EQ(best(), 1);
}

// ---- The combat step ----------------------------------------------------------------

TEST_F(Targeting, SelectsLogsAndEngages) {
    mob(1, 1, 0, "", "monster", "Mangyang\nX");
    step();
    EXPECT_EQ(engine->current_target_id, 1);
    EXPECT_EQ(targets, std::vector<qint64>{1});
    ASSERT_FALSE(lines.empty());
    // Control characters of server names become blanks.
    EXPECT_EQ(lines[0], QStringLiteral("[🎯 Hedef] Mangyang X Lv.? (Normal) seçildi!"));
    EXPECT_EQ(sent_of("combat.attack"), 1);
    take_lines();
    ws().entities.find(1)->rarity = QStringLiteral("giant");
    engine->current_target_id.reset();
    advance(1.0);
    step();
    EXPECT_EQ(lines[0], QStringLiteral("[🎯 Hedef] Mangyang X Lv.? (giant) seçildi!"));
}

TEST_F(Targeting, HeldTargetIsKeptWhileAliveAndDroppedOnDeathWithOneKill) {
    mob(1, 1, 0).hp = -1;
    mob(2, 2, 0);
    engine->current_target_id = 1;
    step();
    EXPECT_EQ(engine->current_target_id, 1);  // hp not reported: kept and attacked
    EXPECT_EQ(sent_of("combat.attack"), 1);
    EXPECT_TRUE(targets.empty());

    ws().entities.find(1)->hp = 0;
    advance(1.0);
    step();
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(engine->was_kill_counted(1));
    EXPECT_EQ(engine->current_target_id, 2);  // the next one in the same call

    // The same death reported again later counts nothing.
    EXPECT_FALSE(ws().book_kill(1));
    // A monster marked dead is dropped too (this one has moved out of the
    // circle, so it is not chosen again).
    Entity& second = *ws().entities.find(2);
    second.is_alive = false;
    second.position.x = CX + R + 5;
    advance(1.0);
    step();
    EXPECT_EQ(kills, 2);
    EXPECT_EQ(engine->current_target_id, std::nullopt);
}

TEST_F(Targeting, VanishedTargetIsClearedSilently) {
    engine->current_target_id = 9;  // not in the table
    mob(2, 2, 0);
    step();
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(engine->current_target_id, 2);
    EXPECT_EQ(targets, std::vector<qint64>{2});
}

TEST_F(Targeting, StayInAreaDropsATargetThatLeftWithoutAKill) {
    mob(1, 27, 36);  // exactly r + 15 from the centre: kept
    engine->current_target_id = 1;
    step();
    EXPECT_EQ(engine->current_target_id, 1);
    ws().entities.find(1)->position.z += 0.01;
    mob(2, 3, 0);
    advance(1.0);
    step();
    EXPECT_EQ(kills, 0);
    EXPECT_FALSE(engine->was_kill_counted(1));
    EXPECT_EQ(engine->current_target_id, 2);
    // With the box off a target far outside is still attacked.
    training.values.chk_stay_in_area = false;
    engine->current_target_id = 1;
    ws().entities.find(1)->position.x = CX + 400;
    advance(1.0);
    step();
    EXPECT_EQ(engine->current_target_id, 1);
}

TEST_F(Targeting, PartySupportHoldChangesNothing) {
    mob(1, 1, 0);
    place(20, 20);  // away from the centre as well
    engine->_pb_approaching_until = now() + 0.5;
    step();
    EXPECT_EQ(engine->current_target_id, std::nullopt);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(h.sent().empty());
    advance(0.5);
    step();
    EXPECT_EQ(engine->current_target_id, 1);
}

TEST_F(Targeting, BufferOnlyClearsTheTargetAndStillWalksBack) {
    skills.values.chk_pb_no_attack = true;
    mob(1, 1, 0);
    mob(2, 2, 0);
    engine->current_target_id = 1;
    place(20, 0);
    step();
    EXPECT_EQ(engine->current_target_id, std::nullopt);
    EXPECT_EQ(targets, std::vector<qint64>{0});
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(lines_starting("[*] Kasma alanına ("), 1);
    EXPECT_EQ(sent_of("combat.attack"), 0);
    // With debuff-only mode as well the character fights (debuffs only).
    skills.values.chk_debuff_enable = skills.values.chk_debuff_no_attack = true;
    skills.values.list_debuff_skills = {{"t_weaken_5", "Weaken"}};
    place(0, 0);
    advance(3.0);
    step();
    EXPECT_EQ(engine->current_target_id, 1);
}

TEST_F(Targeting, CentreReturnByDistanceAndTheReturnBox) {
    struct Case {
        double dx;
        bool box;
        bool walks;
    };
    const Case cases[] = {
        {double(R), false, false},  // on the circle, box off: stays
        {R + 0.5, false, true},     // outside: back whatever the box says
        {5.0, true, false},
        {5.5, true, true},
        {4.0, false, false},
    };
    for (const auto& c : cases) {
        training.values.chk_return_to_center = c.box;
        engine->last_center_return_time = 0.0;
        place(c.dx, 0);
        take_lines();
        step();
        EXPECT_EQ(lines_starting("[*] Kasma alanına ("), c.walks ? 1 : 0) << c.dx << " " << c.box;
    }
    // The line and the spacing of commands.
    training.values.chk_return_to_center = true;
    engine->last_center_return_time = 0.0;
    place(0, 12.25);
    take_lines();
    step();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], QStringLiteral("[*] Kasma alanına (10015.0, 1610.0) doğru yürünülüyor (Mesafe: 12.2 m)..."));
    advance(2.4);
    step();
    EXPECT_EQ(lines.size(), 1u);
    advance(0.1);
    step();
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(Targeting, FarReturnUsesTheRoutePlannerWhenThereIsAMainWindow) {
    FakeMainWindow win;
    place(220.0, 0);
    step();
    EXPECT_EQ(lines_starting("[*] Kasma alanına ("), 1);  // at 220 m: walked directly
    EngineInputs in = inputs();
    in.page_quests = &quests_fake;
    in.main_win = &win;
    engine->attach_ui(in);
    place(220.5, 0);
    advance(3.0);
    take_lines();
    step();
    ASSERT_EQ(win.navigations.size(), 1u);
    EXPECT_EQ(win.navigations[0], GroundPoint(CX, CZ));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], QStringLiteral("[⚡] Kasma alanı uzak (220 m) — en yakın noktaya ışınlanıp yürünüyor "
                                       "(10015.0, 1610.0)..."));
    // A walk after a teleport or one held for buffs is already under way.
    win.pending_teleport_walk = true;
    advance(3.0);
    step();
    EXPECT_EQ(win.navigations.size(), 1u);
}

// An area set far from her (the quest spot's area left for one across the
// map, a restart far off): the monsters the client knows there are not
// chosen or chased straight across the map; the planner's far return takes
// her to the area now set, also when the return to the area before it is
// still under way.
TEST_F(Targeting, AFarAreaIsReachedByTheFarReturnNotByChasingItsMonsters) {
    FakeMainWindow win;
    EngineInputs in = inputs();
    in.page_quests = &quests_fake;
    in.main_win = &win;
    engine->attach_ui(in);
    mob(7, 5.0, 0.0, "", "monster", "Mangyang");
    struct Case {
        const char* name;
        bool held;  // the area's monster already held (chosen before the area moved)
    };
    for (const Case c : {Case{"nothing held", false}, Case{"its monster held", true}}) {
        SCOPED_TRACE(c.name);
        win.navigations.clear();
        engine->current_target_id.reset();
        if (c.held) engine->current_target_id = 7;
        place(-8300.0, 0.0);
        advance(3.0);
        h.sent();
        step();
        EXPECT_FALSE(engine->current_target_id) << "no monster of the far area";
        EXPECT_TRUE(h.sent().empty()) << "no click straight at it";
        ASSERT_EQ(win.navigations.size(), 1u);
        EXPECT_EQ(win.navigations[0], GroundPoint(CX, CZ));
    }

    // The return's hop is under way when the area moves again: planned
    // anew for the area now set; for the same area it is left to go on.
    win.navigations.clear();
    win.pending_teleport_walk = true;
    advance(3.0);
    step();
    EXPECT_TRUE(win.navigations.empty()) << "the hop to this area is under way";
    training.values.spn_z = CZ - 1500.0;
    advance(3.0);
    step();
    ASSERT_EQ(win.navigations.size(), 1u);
    EXPECT_EQ(win.navigations[0], GroundPoint(CX, CZ - 1500.0));
    advance(3.0);
    step();
    EXPECT_EQ(win.navigations.size(), 1u);
}

TEST_F(Targeting, AMoveOrARouteToTheCentreSuppressesCommands) {
    place(20, 0);
    ws().stats.motion = Motion{.fx = CX + 20, .fz = CZ, .tx = CX + 1.9, .tz = CZ, .speed = 7.5, .t0 = now()};
    step();
    EXPECT_EQ(lines_starting("[*]"), 0);
    ws().stats.motion->tx = CX + 2.0;
    step();
    EXPECT_EQ(lines_starting("[*]"), 1);

    FakeRadar radar;
    EngineInputs in = inputs();
    in.page_quests = &quests_fake;
    in.page_radar = &radar;
    engine->attach_ui(in);
    radar.route = {{CX + 10, CZ}, {CX + 11.9, CZ}};
    radar.destination = GroundPoint{CX + 11.9, CZ};
    ws().stats.motion->tx = CX + 10;  // moving, along the map's route
    advance(30.0);
    step();
    EXPECT_EQ(lines_starting("[*]"), 1);
    // Standing: trusted for 20 s after the last command.
    ws().stats.motion.reset();
    engine->last_center_return_time = now() - 19.9;
    step();
    EXPECT_EQ(lines_starting("[*]"), 1);
    engine->last_center_return_time = now() - 20.0;
    step();
    EXPECT_EQ(lines_starting("[*]"), 2);
}

// ---- Target loss -------------------------------------------------------------------------

class TargetLoss : public Targeting {
protected:
    TargetLoss() {
        engine->set_tick_interval_ms(1000000);  // ticks only when a test calls one
        engine->start();
        take_lines();
        targets.clear();
    }
};

TEST_F(TargetLoss, ReportsForOtherEntitiesOrWithoutATargetChangeNothing) {
    mob(1, 1, 0);
    mob(2, 2, 0);
    engine->current_target_id = 1;
    engine->on_target_lost(2);
    EXPECT_EQ(engine->current_target_id, 1);
    engine->current_target_id.reset();
    engine->on_target_lost(1);
    engine->on_target_lost(std::nullopt);
    EXPECT_TRUE(targets.empty());
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(engine->current_target_id, std::nullopt);
}

TEST_F(TargetLoss, TheHeldTargetsDeathCountsOnceAndTheNextIsEngagedAtOnce) {
    mob(1, 1, 0);
    mob(2, 2, 0);
    engine->current_target_id = 1;
    // The client reads the death, counts it and reports the loss, which the
    // engine handles queued (as the window's bridge hands it on).
    ws().on_target_lost = [this](std::optional<qint64> id) { engine->report_target_lost(id); };
    ws().handle_message(js(R"({"t":"combat.death","d":{"id":1}})"));
    EXPECT_EQ(kills, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(kills, 1);  // the engine counts it no second time
    EXPECT_EQ(targets, (std::vector<qint64>{0, 2}));
    EXPECT_EQ(engine->current_target_id, 2);
    EXPECT_EQ(sent_of("combat.attack"), 1);
    // The same death reported again: no second count.
    EXPECT_FALSE(ws().book_kill(1));
}

TEST_F(TargetLoss, AReportWithoutAnIdCountsOnlyAfterOurRequestToTheTarget) {
    std::vector<std::vector<qint64>> updates;
    ws().on_entities_update = [&](const EntityTable& t) {
        std::vector<qint64> ids;
        for (const auto& [id, e] : t) ids.push_back(id);
        updates.push_back(ids);
    };
    mob(1, 1, 0);
    mob(2, 2, 0);
    step();  // attacks 1
    ASSERT_EQ(engine->current_target_id, 1);
    targets.clear();
    // Too late after the attack: some other request's refusal.
    advance(2.3);
    engine->on_target_lost(std::nullopt);
    EXPECT_EQ(engine->current_target_id, 1);
    EXPECT_TRUE(ws().entities.contains(1));
    // Within 2.2 s of the attack: the target leaves the table, the map hears
    // of it, no kill is counted and the next target is taken.
    advance(1.0);
    step();
    advance(2.1);
    engine->on_target_lost(std::nullopt);
    EXPECT_FALSE(ws().entities.contains(1));
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0], std::vector<qint64>{2});
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(engine->current_target_id, 2);
}

TEST_F(TargetLoss, NoNewTargetWhenTheEngineMayNotFight) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        bool chooses;
    };
    const Case cases[] = {
        {"buffer only", [&] { skills.values.chk_pb_no_attack = true; }, false},
        {"buffer and debuff only",
         [&] {
             skills.values.chk_pb_no_attack = true;
             skills.values.chk_debuff_enable = skills.values.chk_debuff_no_attack = true;
             skills.values.list_debuff_skills = {{"t_weaken_5", ""}};
         },
         false},
        {"stopped", [&] { engine->stop(); }, false},
        {"dead", [&] { vitals(0, 1000); }, false},
        {"vitals not reported", [&] { ws().stats = CharacterStats{}; place(0, 0); }, true},
        {"party-support hold", [&] { engine->_pb_approaching_until = now() + 10; }, true},
    };
    for (const auto& c : cases) {
        skills.values = SkillsDefaults{};
        vitals(1000, 1000);
        engine->_pb_approaching_until = 0.0;
        if (!engine->is_active()) engine->start();
        ws().entities.clear();
        mob(2, 2, 0);
        kills = 0;
        c.setup();
        engine->current_target_id = 1;  // (a stop clears it; held again here)
        engine->on_target_lost(1);
        EXPECT_EQ(kills, 0) << c.name;  // the target is cleared; its death is the client's to count
        EXPECT_EQ(engine->current_target_id.has_value(), c.chooses) << c.name;
        ws().killed_ids = {};
    }
}

TEST_F(TargetLoss, AReportHandledBeforeTheNextTickIsNeverLost) {
    mob(1, 1, 0);
    engine->current_target_id = 1;
    // The client removes the dead monster and reports it; the timer fires
    // before the queued call is delivered.
    ws().entities.erase(1);
    engine->report_target_lost(1);
    engine->_do_bot_tick();
    EXPECT_EQ(engine->current_target_id, std::nullopt);
    EXPECT_EQ(targets, std::vector<qint64>{0});
    // The queued delivery finds nothing left to do.
    QCoreApplication::processEvents();
    EXPECT_EQ(targets, std::vector<qint64>{0});
    EXPECT_EQ(kills, 0);  // the death is the client's to count
}

TEST_F(TargetLoss, NothingIsDecidedWhileRequestsCannotGoOut) {
    mob(1, 1, 0);
    engine->current_target_id = 1;
    ws().stop();
    engine->on_target_lost(1);
    EXPECT_EQ(engine->current_target_id, 1);
    EXPECT_EQ(kills, 0);
    EXPECT_TRUE(targets.empty());
}

}  // namespace
}  // namespace orvex::test
