// Return to town: the seven reasons in their order with their texts, the
// run's resends and give-up at 12, 24 and 36 s, arrival and the hand-over
// 900 ms later, the in-town branch, the caravan and unsynced-bag holds,
// the saved spot, the map's route cleared, and a death return revived
// outside town.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "core/json/json_read.h"
#include "tests/bot/engine_fakes.h"
#include "tests/bot/field_fixture.h"

namespace orvex::test {
namespace {

// Comfortable stock: no reason with the default settings.
constexpr const char* FULL_BAG = R"({"0":{"itemId":"hp_potion_05","count":100},"1":{"itemId":"mp_potion_05","count":100}})";

// Calls the reason evaluator directly, so a case sees just the text it yields for the given
// settings, bag and pet, without the pacing or the holds of the full trigger check.
class TownReasons : public FieldFixture {
protected:
    TownReasons() {
        // Every reason off; each case switches on what it tests.
        auto& v = protect.values;
        v.chk_ret_hp_pot = v.chk_ret_mp_pot = v.chk_ret_bag = false;
        // With 32 slots and the short test bags, the free-slot count stays far above the bag
        // threshold of 2.
        ws().inventory["bag_capacity"] = 32;
    }
    std::optional<QString> reason() { return engine->_evaluate_town_return_reason(ws().stats); }
};

TEST_F(TownReasons, EachReasonWithItsTextAndThreshold) {
    // A reference into the page: it stays valid when the loop assigns fresh defaults to the
    // struct, and the case lambdas write through it.
    auto& v = protect.values;
    // One row: setup changes settings or world state, bag is the inventory used with them, and
    // want is the exact text, or nullopt when no reason may fire.
    struct Case {
        const char* name;
        std::function<void()> setup;
        const char* bag;
        std::optional<QString> want;
    };
    // Thresholds are inclusive: 10 potions against 10 fire, 11 do not. The bag row has capacity 3
    // with one item, so 2 free slots against 2 fire.
    const Case cases[] = {
        {"hp at threshold", [&] { v.chk_ret_hp_pot = true; }, R"({"0":{"itemId":"hp_potion_05","count":10}})",
         QStringLiteral("HP İksiri azaldı (10 ≤ 10)")},
        {"hp above", [&] { v.chk_ret_hp_pot = true; }, R"({"0":{"itemId":"hp_potion_05","count":11}})", std::nullopt},
        {"grains are no potions", [&] { v.chk_ret_hp_pot = true; }, R"({"0":{"itemId":"hp_grain_03","count":500}})",
         QStringLiteral("HP İksiri azaldı (0 ≤ 10)")},
        {"mp zero threshold", [&] { v.chk_ret_mp_pot = true; v.spn_ret_mp_pot = 0; }, "{}",
         QStringLiteral("MP İksiri azaldı (0 ≤ 0)")},
        {"pills summed", [&] { v.chk_ret_pill = true; },
         R"({"0":{"itemId":"pill_03","name":"Universal Pill","count":3},"1":{"itemId":"pill_purification_04","count":2}})",
         QStringLiteral("Pill (Hap) azaldı (5 ≤ 5)")},
        {"bag", [&] { v.chk_ret_bag = true; ws().inventory["bag_capacity"] = 3; },
         R"({"0":{"itemId":"a"}})", QStringLiteral("Çanta doldu (boş slot: 2 ≤ 2)")},
        {"durability half down", [&] { v.chk_ret_dur = true; v.spn_ret_dur_pct = 10;
                                        // 4.5 of 100 prints as 4 and 5.5 below prints as 6, which
                                        // pins rounding of halves to the even number. Rounding
                                        // halves up would give 5 here, and cutting off the
                                        // fraction would give 5 there.
                                        ws().inventory["equip"] = js(R"({"shield":{"itemId":"sh","name":"Kalkan","durability":4.5,"maxDurability":100}})"); },
         "{}", QStringLiteral("Ekipman dayanıklılığı düştü (Kalkan: %4 ≤ %10)")},
        {"durability half up", [&] { v.chk_ret_dur = true; v.spn_ret_dur_pct = 10;
                                      ws().inventory["equip"] = js(R"({"shield":{"itemId":"sh","name":"Kalkan","durability":5.5,"maxDurability":100}})"); },
         "{}", QStringLiteral("Ekipman dayanıklılığı düştü (Kalkan: %6 ≤ %10)")},
        {"arrows", [&] { v.chk_ret_arrow = true; }, R"({"0":{"itemId":"item_etc_arrow_01","count":50}})",
         QStringLiteral("Ok / Bolt azaldı (50 ≤ 50)")},
        {"bolts do not count arrows", [&] { v.chk_ret_arrow = true; v.cmb_buy_ammo = QStringLiteral("bolt_01"); },
         R"({"0":{"itemId":"item_etc_arrow_01","count":900}})", QStringLiteral("Ok / Bolt azaldı (0 ≤ 50)")},
        {"pet out, no hp potion", [&] { v.chk_ret_pet_pot = true; ws().gpet_state = js(R"({"active":true})").as_object(); },
         "{}", QStringLiteral("Atak Peti HP İksiri bitti")},
        {"pet hp off: hunger", [&] { v.chk_ret_pet_pot = true; v.chk_pet_hp = false;
                                      // The 40 pet HP potions in the bag do not count as food:
                                      // with the pet HP switch off the check moves on to hunger
                                      // and still finds nothing.
                                      ws().gpet_state = js(R"({"active":true})").as_object(); },
         R"({"0":{"itemId":"cos_hp_potion_03","count":40}})", QStringLiteral("Atak Peti HGP (Açlık) iksiri bitti")},
        {"pet dead: no pet reason", [&] { v.chk_ret_pet_pot = true; ws().gpet_state = js(R"({"active":true,"dead":true})").as_object(); },
         "{}", std::nullopt},
        {"first wins", [&] { v.chk_ret_mp_pot = true; v.chk_ret_bag = true; ws().inventory["bag_capacity"] = 1; },
         "{}", QStringLiteral("MP İksiri azaldı (0 ≤ 10)")},
        {"all off", [] {}, "{}", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything a case may have changed is put back before its setup runs, so an earlier
        // row's switch, equipment or pet cannot produce the reason seen here.
        protect.values = ProtectionDefaults{};
        v.chk_ret_hp_pot = v.chk_ret_mp_pot = v.chk_ret_bag = false;
        ws().inventory["bag_capacity"] = 32;
        ws().inventory["equip"] = boost::json::object();
        ws().gpet_state.reset();
        // Runs after the resets, or they would undo the row's own settings.
        c.setup();
        bag(c.bag);
        EXPECT_EQ(reason(), c.want);
    }
    // A null protection page is a valid input: there are no settings to read, so no reason comes
    // out.
    EngineInputs in = inputs();
    in.page_protect = nullptr;
    engine->attach_ui(in);
    EXPECT_EQ(reason(), std::nullopt);
}

// Drives the whole trigger check one step at a time. Two clocks are in play: advance() moves the
// game time that the resends and the pacing use, while the hand-over to the town loop runs on a
// real timer and needs QTest::qWait.
class TownRun : public FieldFixture {
protected:
    TownRun() {
        EngineInputs in = inputs();
        // From here the engine reads prot and not the fixture's protect page, so settings for
        // these tests belong in prot.values. It also records the town loop starts.
        in.page_protect = &prot;
        in.page_radar = &radar;
        in.main_win = &win;
        engine->attach_ui(in);
        engine->set_tick_interval_ms(8);  // hand-over delays a tenth
        ws().inventory["bag_capacity"] = 32;
        bag(FULL_BAG);
        h.fake_pauses();
        radar.route = {{1, 1}};
    }
    // True means the town return takes this tick, be it starting, waiting, arriving or giving up;
    // false leaves the tick to normal control.
    bool step() { return engine->_check_town_return_triggers(now(), ws().stats); }
    // Stands in for the effect of the teleport: the engine learns of the arrival from the position
    // alone.
    void in_town() { ws().stats.position = {9651.0, 0.0, 1445.0}; }
    ReviveProtection prot;
    FakeRadar radar;
    FakeMainWindow win;
    FakeJob job;
};

// Each of the three attempts gets 12 s: sends at 0, 12 and 24 s, then the run is dropped at 36 s.
TEST_F(TownRun, TriggerReturnResendsAt12And24AndGivesUpAt36) {
    // No HP potions but plenty of MP potions, so the reason can only be the HP one.
    bag(R"({"0":{"itemId":"mp_potion_05","count":100}})");
    prot.values.cmb_ret_method = QStringLiteral("teleport");
    EXPECT_TRUE(step());
    ASSERT_TRUE(engine->_pending_town_return);
    EXPECT_EQ(engine->_pending_town_return->reason.turkish(), QStringLiteral("HP İksiri azaldı (0 ≤ 10)"));
    EXPECT_EQ(engine->_pending_town_return->method, QStringLiteral("teleport"));
    EXPECT_EQ(radar.clears, 1);
    EXPECT_EQ(win.saved_spot, GroundPoint(CX, CZ));
    EXPECT_EQ(win.returned_from_spot, true);
    EXPECT_EQ(win.resume_bot, true);
    EXPECT_EQ(take_lines().back(),
              QStringLiteral("[🏰 Şehir Dönüşü] Tetikleyici aktif: HP İksiri azaldı (0 ≤ 10). Şehre dönülüyor..."));
    // The teleport is sent from a task, so the task has to finish before the frames are counted.
    ASSERT_TRUE(h.tasks_done());
    EXPECT_EQ(frames_of_type(h.sent(), "taction.teleport").size(), 1u);
    // The method was stored in the pending return at its start, so the resends below still go out
    // as teleport.
    prot.values.cmb_ret_method = QStringLiteral("scroll");  // no effect on the run
    for (int attempt : {2, 3}) {
        // 11.9 s is just short of the interval and must stay silent; the next 0.1 s completes the
        // 12 s and triggers the resend.
        advance(11.9);
        EXPECT_TRUE(step());
        EXPECT_TRUE(take_lines().empty());
        advance(0.1);
        EXPECT_TRUE(step());
        EXPECT_EQ(take_lines().back(), QStringLiteral("[🔄 Şehir Dönüşü] Şehre dönüş tekrar deneniyor (%1/3)...").arg(attempt));
        ASSERT_TRUE(h.tasks_done());
        // One frame per round and not a growing total, as sent() yields what was sent since it was
        // last read.
        EXPECT_EQ(frames_of_type(h.sent(), "taction.teleport").size(), 1u);
    }
    advance(12.0);
    EXPECT_TRUE(step());
    EXPECT_FALSE(engine->_pending_town_return);
    EXPECT_EQ(take_lines().back(), QStringLiteral("[!] Şehir Dönüşü: 3 denemede şehre ulaşılamadı, normal kontrole dönülüyor."));
    // The need persists: the next evaluation starts afresh.
    EXPECT_TRUE(step());
    ASSERT_TRUE(engine->_pending_town_return);
    // The count restarts at 1, so the new run has its full three attempts again.
    EXPECT_EQ(engine->_pending_town_return->attempts, 1);
}

TEST_F(TownRun, ArrivalStopsAndHandsOverOnce900msLater) {
    bag("{}");
    // The engine must be running for the stop on arrival to show. It is started before the return
    // is triggered because start() drops a pending one.
    engine->start();
    EXPECT_TRUE(step());
    in_town();
    // A position inside the town is not enough: with HP at 0 the return stays pending, and it
    // completes on the step after HP is back.
    ws().stats.current_hp = 0;  // not yet arrived while HP reads 0
    EXPECT_TRUE(step());
    EXPECT_TRUE(engine->_pending_town_return);
    ws().stats.current_hp = 1000;
    take_lines();
    EXPECT_TRUE(step());
    EXPECT_FALSE(engine->_pending_town_return);
    EXPECT_FALSE(engine->is_active());
    const auto l = take_lines();
    EXPECT_EQ(l.front(), QStringLiteral("[✅ Şehir Dönüşü] Şehre ulaşıldı (HP İksiri azaldı (0 ≤ 10))."));
    EXPECT_TRUE(prot.town_loop_starts.empty());
    // The tick set in the fixture shortens 900 ms to 90 ms, so nothing may have started at 60 ms,
    // while the wait up to 210 ms leaves ample room.
    QTest::qWait(60);  // 90 ms at this tick
    EXPECT_TRUE(prot.town_loop_starts.empty());
    QTest::qWait(150);
    // Exactly one start, and true asks for the walk back to the saved spot.
    EXPECT_EQ(prot.town_loop_starts, std::vector<bool>{true});
}

TEST_F(TownRun, WithoutTheLoopTheEngineStopsInTown) {
    bag("{}");
    prot.offers = false;
    EXPECT_TRUE(step());
    in_town();
    EXPECT_TRUE(step());
    EXPECT_EQ(take_lines().back(),
              QStringLiteral("[🏰 Şehir Dönüşü] Otomatik şehir döngüsü kapalı — bot şehirde güvenle durduruldu."));
    // Well past the 90 ms a hand-over would take, so an unwanted late start would show up here.
    QTest::qWait(200);
    EXPECT_TRUE(prot.town_loop_starts.empty());
}

TEST_F(TownRun, NeedFoundInTown) {
    bag("{}");
    in_town();
    // With the automatic loop off, a need found in town leads to nothing: no pending return, and
    // the tick goes on to normal control.
    prot.values.chk_auto_town_loop = false;
    EXPECT_FALSE(step());
    EXPECT_FALSE(engine->_pending_town_return);
    prot.values.chk_auto_town_loop = true;
    // The refused evaluation above also counts for the pacing, so the next one is due 1.5 s later.
    advance(1.5);
    engine->start();
    EXPECT_TRUE(step());
    EXPECT_FALSE(engine->is_active());
    EXPECT_FALSE(engine->_pending_town_return);
    // Already in town, so the engine stops and hands over without a teleport or a pending return.
    EXPECT_TRUE(frames_of_type(h.sent(), "taction.teleport").empty());
    QTest::qWait(150);  // 50 ms at this tick
    EXPECT_EQ(prot.town_loop_starts, std::vector<bool>{true});
}

TEST_F(TownRun, HoldsPaceAndLoopRunning) {
    bag("{}");
    // The caravan and the unsynced bag hold new evaluations, which then
    // wait 1.5 s.
    job.caravan = true;
    win.job = &job;
    EXPECT_FALSE(step());
    job.caravan = false;
    // The evaluation held by the caravan used up its turn: 1.4 s later the check is still closed
    // although the caravan is gone.
    advance(1.4);
    EXPECT_FALSE(step());
    // The 1.5 s are now complete, so the false below comes from the unsynced bag, with the zone
    // loaded 3 s ago.
    advance(0.1);
    ws()._inv_full_synced = false;
    ws()._zone_loaded_at = now() - 3.0;
    EXPECT_FALSE(step());
    // The bag is still marked unsynced, but 4.5 s after the zone load it is taken as it is, so a
    // missing sync delays the return without blocking it for good.
    advance(1.5);  // 4.5 s after the zone load
    EXPECT_TRUE(step());
    EXPECT_TRUE(engine->_pending_town_return);
    // A pending return is followed during the caravan too; the town loop
    // holds everything.
    job.caravan = true;
    EXPECT_TRUE(step());
    ws()._town_loop_running = true;
    // In town with HP above 0 this would count as arrival; the running loop keeps the return from
    // being completed.
    in_town();
    EXPECT_TRUE(step());
    EXPECT_TRUE(engine->_pending_town_return);
}

// While another owner steers the character the return waits, with one line
// when the wait begins, and starts once the claim is free; a lure loop does
// not hold it (the return ends the loop itself).
TEST_F(TownRun, TheReturnWaitsForAnotherOwnerWithOneLine) {
    bag(R"({"0":{"itemId":"mp_potion_05","count":100}})");
    // The claim lasts as long as the token holds it, so walk has to stay in scope until it is
    // released below.
    SteeringToken walk = ws().claim_steering(SteeringKind::ShopWalk, QStringLiteral("Herbalist Yangyun"));
    take_lines();
    // Steps 1.5 s apart, so each one is a real evaluation that meets the claim and not one skipped
    // by the pacing; still just one line may appear.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(step());
        advance(1.5);
    }
    EXPECT_FALSE(engine->_pending_town_return);
    EXPECT_EQ(radar.clears, 0) << "the walk's route stays";
    EXPECT_EQ(take_lines(), std::vector<QString>{QStringLiteral(
                                "[🏰 Şehir Dönüşü] Dükkan yürüyüşü: Herbalist Yangyun bitene kadar bekleniyor (HP "
                                "İksiri azaldı (0 ≤ 10)).")});
    walk.release();
    EXPECT_TRUE(step());
    EXPECT_TRUE(engine->_pending_town_return);
    ASSERT_TRUE(h.tasks_done());

    // Clears the first return by hand so that the next step has to evaluate again with the lure
    // claim in place.
    engine->_pending_town_return.reset();
    advance(1.5);
    SteeringToken lure = ws().claim_steering(SteeringKind::Lure);
    EXPECT_TRUE(step()) << "the lure does not hold the return";
    EXPECT_TRUE(engine->_pending_town_return);
}

TEST_F(TownRun, DeathReturnRevivedOutsideTownIsDroppedAfter10s) {
    prot.values.chk_revive_return_spot = false;
    // The last argument marks a return caused by death: it asks for a respawn in place of the
    // configured return method.
    engine->_initiate_town_return(QStringLiteral("Karakter öldü"), now(), true);
    EXPECT_EQ(win.returned_from_spot, false);
    EXPECT_EQ(win.resume_bot, false);
    EXPECT_EQ(take_lines().back(), QStringLiteral("[💀 Şehir Dönüşü] Karakter öldü — şehirde yeniden doğuluyor..."));
    EXPECT_EQ(frames_of_type(h.sent(), "respawn.request").size(), 1u);
    // The time before the character is seen alive does not count: the 10 s begin at the next step,
    // so 9.9 s still waits and a further 0.1 s drops the return.
    advance(30.0);
    EXPECT_TRUE(step());  // first seen alive outside town
    advance(9.9);
    EXPECT_TRUE(step());
    EXPECT_TRUE(frames_of_type(h.sent(), "respawn.request").empty());  // never resent here
    advance(0.1);
    EXPECT_FALSE(step());
    EXPECT_FALSE(engine->_pending_town_return);
    EXPECT_EQ(take_lines().back(),
              QStringLiteral("[🏰 Şehir Dönüşü] Karakter şehir dışında dirildi — şehir dönüşü bırakıldı, normal "
                             "kontrole dönülüyor."));
}

TEST_F(TownRun, TheHandOverCarriesTheWalkBackWishOfTheReturnsStart) {
    // A death return walks back only when the revive page wished it as the
    // return began; a later click does not change the wish. A trigger
    // return always walks back.
    struct Case {
        const char* name;
        bool from_death;
        bool wish_at_start;
        bool want;
    };
    const Case cases[] = {{"death, switch off", true, false, false},
                          {"death, switch on", true, true, true},
                          {"trigger, switch off", false, false, true}};
    // The stop on arrival says whether it hands over to a trip that walks
    // back (the window then keeps the user's "bot running").
    std::vector<bool> stops;
    // The flag is read inside the signal because it holds just while the engine is stopping; after
    // the hand-over it is false again.
    QObject::connect(engine.get(), &BotEngine::running_changed, [&](bool active) {
        if (!active) stops.push_back(engine->stopping_for_town_loop());
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prot.town_loop_starts.clear();
        stops.clear();
        // Back outside the town, since the previous case left the character inside it.
        ws().stats.position = {0.0, 0.0, 0.0};
        prot.values.chk_revive_return_spot = c.wish_at_start;
        engine->start();
        // Cleared again after start(), so that only the stop on arrival is recorded.
        stops.clear();
        engine->_initiate_town_return(QStringLiteral("Karakter öldü"), now(), c.from_death);
        ASSERT_TRUE(engine->_pending_town_return);
        EXPECT_EQ(engine->_pending_town_return->return_to_spot, c.want);
        // Flips the switch while the return is pending: a hand-over that read the page again would
        // give the opposite result in the death cases.
        prot.values.chk_revive_return_spot = !c.wish_at_start;
        in_town();
        ws().stats.current_hp = 1000;
        EXPECT_TRUE(step());
        QTest::qWait(200);
        EXPECT_EQ(prot.town_loop_starts, std::vector<bool>{c.want});
        EXPECT_EQ(stops, std::vector<bool>{c.want});
        EXPECT_FALSE(engine->stopping_for_town_loop());
    }
}

// A fresh start must not inherit an old return, which would otherwise go on resending or stop the
// engine on reaching town.
TEST_F(TownRun, StartDropsThePendingReturn) {
    engine->_initiate_town_return(QStringLiteral("x"), now());
    engine->start();
    EXPECT_FALSE(engine->_pending_town_return);
    engine->stop();
}

}  // namespace
}  // namespace orvex::test
