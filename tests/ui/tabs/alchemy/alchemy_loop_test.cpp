// The alchemy loop's decisions on a fake clock: pacing and give-up times,
// the unanswered streak, the take-off and its wait for the bag, a stop
// dropping a pending resume, the enhancement step's order (target, +10,
// protective stones, elixir, powder) and the stone step, and the answers to
// events with the attribution of errors.

#include "ui/tabs/alchemy/alchemy_loop.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

using namespace orvex::alchemy;
namespace bj = boost::json;

namespace {

bj::value js(std::string_view t) { return bj::parse(t); }

// The counters go in the order immortal, astral, lucky, so {2, 1, 0} means two immortal stones and
// one astral already applied. The target counts as lying in the bag until a test sets worn and
// equip_key.
Target bag_target(int plus, Counters c = {}) {
    Target t;
    t.present = true;
    t.plus = plus;
    t.degree = 5;
    t.equip_type = "weapon";
    t.counters = c;
    return t;
}

// The numbers are bag slots, picked to be told apart in the results: 7 returns as "Elixir #7" in
// the log line and 3 as the slot of a take-off. With no stone or powder set, a step that needs one
// finds none.
Materials elixir_only() {
    Materials m;
    m.elixir = 7;
    m.free_slot = 3;
    return m;
}

}  // namespace

TEST(AlchemyLoopTick, PacingAndGiveUp) {
    struct Case {
        int delay_ms;
        double pause, give_up;
    };
    // The expected give-up is three pauses but at least 4.5 s: 1350 ms gives 4.05, raised to 4.5,
    // 600 ms gives 1.8, also raised, while 2000 ms gives 6.0 and 5000 ms gives 15.0.
    for (const Case c : {Case{1350, 1.35, 4.5}, Case{2000, 2.0, 6.0}, Case{600, 0.6, 4.5}, Case{5000, 5.0, 15.0}}) {
        LoopOptions o;
        o.delay_ms = c.delay_ms;
        Loop l;
        l.start("enhance");
        // tick takes the time, the options, whether the game is connected and whether a taken-off
        // item has reached the bag. It only decides; the caller sends the request and reports it
        // with sent(), which starts the clock for both the pause and the give-up.
        EXPECT_EQ(l.tick(100.0, o, true, false).kind, TickResult::Step) << "the first step goes at once";
        l.sent(100.0, false);
        // Answered: the next step waits for the pause.
        l.waiting = false;
        EXPECT_EQ(l.tick(100.0 + c.pause - 0.01, o, true, false).kind, TickResult::Nothing) << c.delay_ms;
        EXPECT_EQ(l.tick(100.0 + c.pause + 0.001, o, true, false).kind, TickResult::Step) << c.delay_ms;
        // Unanswered: given up after the give-up time, stepping in the same turn.
        l.sent(200.0, false);
        EXPECT_EQ(l.tick(200.0 + c.give_up - 0.01, o, true, false).kind, TickResult::Nothing) << c.delay_ms;
        // In each case the give-up time is longer than the pause, so once the request is given up
        // the pause has already run out and the same tick can step.
        EXPECT_EQ(l.tick(200.0 + c.give_up + 0.001, o, true, false).kind, TickResult::Step) << c.delay_ms;
        EXPECT_FALSE(l.waiting);
    }
}

TEST(AlchemyLoopTick, ThreeUnansweredRequestsStopAndAnAnswerResetsTheStreak) {
    LoopOptions o;
    Loop l;
    l.start("enhance");
    double t = 10.0;
    // Each turn of 5.0 s passes the 4.5 s give-up of the default delay, so the two ticks at 15 and
    // 20 each add one unanswered request. Two are still tolerated and the run steps on.
    for (int i = 0; i < 2; ++i) {
        l.sent(t, false);
        t += 5.0;
        EXPECT_EQ(l.tick(t, o, true, false).kind, TickResult::Step);
    }
    // A counted result in between resets the streak.
    l.sent(t, false);
    // A failed enhancement is an answer like a success: it clears the streak of two. Its +2 lies
    // below the target, so the run does not end here for another reason.
    l.on_event("item.enhanced", js(R"({"success": false, "plus": 2})"), t + 1, o, false);
    EXPECT_EQ(l.unanswered, 0);
    for (int i = 0; i < 2; ++i) {
        l.sent(t, false);
        t += 5.0;
        EXPECT_EQ(l.tick(t, o, true, false).kind, TickResult::Step);
    }
    // "alchemy.result" answers without counting: the third in a row stops.
    l.sent(t, false);
    // The two silences before this one came from ticks at 25 and 30. The request sent at 30 is
    // closed by an event that carries no outcome, which brings the streak to three, so the stop
    // comes back through EventResult and not through a tick.
    const EventResult r = l.on_event("alchemy.result", js("{}"), t + 0.5, o, false);
    ASSERT_TRUE(r.stop);
    EXPECT_EQ(*r.stop, reason_no_answer());
}

// A single step's request keeps the timer until its answer or its give-up,
// which ends the step (and wears a piece taken off for it again).
TEST(AlchemyLoopTick, ASingleStepsRequestIsGivenUpLikeARuns) {
    LoopOptions o;
    Loop l;
    EXPECT_FALSE(l.needs_timer());
    // No start() came before, so the mode is empty and the request belongs to a single step. The
    // pending request alone keeps the timer needed.
    l.sent(100.0, false);
    EXPECT_TRUE(l.needs_timer());
    EXPECT_EQ(l.tick(104.49, o, true, false).kind, TickResult::Nothing);
    // A run would step again after its first silence; a single step has nothing to repeat, so one
    // unanswered request already ends it with the no-answer reason.
    const TickResult r = l.tick(104.51, o, true, false);
    EXPECT_EQ(r.kind, TickResult::Stop);
    EXPECT_EQ(r.reason, reason_no_answer());
    EXPECT_FALSE(l.waiting);
    EXPECT_FALSE(l.needs_timer());
    // Answered in time: nothing left to watch.
    l.sent(200.0, false);
    l.on_event("item.enhanced", js(R"({"success": true, "plus": 2})"), 201.0, o, false);
    EXPECT_FALSE(l.needs_timer());
}

TEST(AlchemyLoopTick, DisconnectStopsRunsAndPendingTakeOffs) {
    LoopOptions o;
    Loop idle;
    EXPECT_EQ(idle.tick(1.0, o, false, false).kind, TickResult::Nothing) << "an idle page does nothing";
    Loop run;
    run.start("stone");
    const TickResult r = run.tick(1.0, o, false, false);
    EXPECT_EQ(r.kind, TickResult::Stop);
    EXPECT_EQ(r.reason, reason_disconnected());
    Loop single;
    single.took_off("weapon", 4, 1.0, "single_enhance");
    // Only 0.3 s have passed since the take-off, too early for it to resume or to fail. The stop
    // therefore comes from the lost connection, which is looked at before the wait for the bag.
    EXPECT_EQ(single.tick(1.3, o, false, false).kind, TickResult::Stop);
}

TEST(AlchemyLoopTick, TakeOffResumesOnlyOnceTheItemIsInTheBag) {
    LoopOptions o;
    struct Case {
        const char* name;
        double at;
        bool arrived;
        TickResult::Kind want;
    };
    // Resuming needs both the elapsed time and the item in the bag. At 10.5 the item is there but
    // 0.5 s is under the 850 ms; at 11.0 the time is enough but the item is missing; at 15.01 it
    // is still missing and the wait ends with a failure.
    const Case cases[] = {
        {"arrived too early", 0.5, true, TickResult::Nothing},
        {"not yet in the bag", 1.0, false, TickResult::Nothing},
        {"in the bag after 850 ms", 0.9, true, TickResult::Resume},
        {"never arrived", 5.01, false, TickResult::Stop},
    };
    for (const Case& c : cases) {
        Loop l;
        // The last argument names the action to repeat once the item has arrived. tick hands it
        // back in resume, and the caller carries it out.
        l.took_off("weapon", 4, 10.0, "single_enhance");
        const TickResult r = l.tick(10.0 + c.at, o, true, c.arrived);
        EXPECT_EQ(r.kind, c.want) << c.name;
        if (c.want == TickResult::Resume) { EXPECT_EQ(r.resume, "single_enhance"); }
        if (c.want == TickResult::Stop) { EXPECT_EQ(r.reason, reason_take_off_failed()); }
    }
    // An automatic run waits the same way, then paces from the take-off.
    Loop run;
    run.start("enhance");
    // An empty name means there is no single action to repeat: the run's own mode goes on, so the
    // end of the wait shows as a Step and not as a Resume.
    run.took_off("weapon", 4, 10.0, "");
    EXPECT_EQ(run.tick(11.0, o, true, false).kind, TickResult::Nothing);
    // At 1.2 s the wait for the bag is over, but the take-off counts as the last request for
    // pacing, so the step comes only after 1.35 s, as the tick at 11.4 shows.
    EXPECT_EQ(run.tick(11.2, o, true, true).kind, TickResult::Nothing) << "1.35 s pause from the take-off";
    EXPECT_EQ(run.tick(11.4, o, true, true).kind, TickResult::Step);
}

TEST(AlchemyLoopTick, StopAndStartDropAPendingResume) {
    LoopOptions o;
    Loop l;
    l.took_off("weapon", 4, 10.0, "single_stone");
    l.stop();
    EXPECT_FALSE(l.needs_timer());
    // The item is in the bag and 1.0 s has passed, so a take-off still pending would resume here.
    // Nothing shows that stop() dropped it.
    EXPECT_EQ(l.tick(11.0, o, true, true).kind, TickResult::Nothing);
    l.took_off("weapon", 4, 10.0, "adv");
    // Starting a run must drop the older take-off too, or its "adv" action would be resumed in the
    // middle of the new run.
    l.start("enhance");
    EXPECT_FALSE(l.take_off);
}

TEST(AlchemyLoopStep, EnhancementOrder) {
    LoopOptions o;  // target 5, powder from +0, immortal and astral on, stop without protection
    Loop l;
    struct Case {
        const char* name;
        Target t;
        Materials m;
        bool single;
        Action::Kind kind;
        const char* text;  // reason or line
    };
    // Every material is at hand, each in its own slot, so the slot in a line tells which one was
    // picked. The lucky stone in 13 goes unused in the order table because its option is off by
    // default.
    Materials stones = elixir_only();
    stones.immortal = 11;
    stones.astral = 12;
    stones.lucky = 13;
    stones.powder = 9;
    Target worn = bag_target(2);
    worn.worn = true;
    worn.equip_key = "weapon";
    Materials no_room = elixir_only();
    no_room.free_slot.reset();
    Target at5 = bag_target(5);
    Target worn_at5 = at5;
    worn_at5.worn = true;
    worn_at5.equip_key = "weapon";
    Target worn_at10 = bag_target(10);
    worn_at10.worn = true;
    worn_at10.equip_key = "weapon";
    // The rows pin which check wins when several apply. The worn +2 piece comes off into slot 3
    // when an elixir is there, but without one the missing elixir is reported and it stays on.
    // Protection begins at +4: the +3 row goes straight to the elixir with all stones in the bag.
    // The +7 row has no stones in its bag yet goes on, since its counters already show one
    // immortal and one astral.
    const Case cases[] = {
        {"no target", Target{}, elixir_only(), false, Action::Stop, "Hedef eşya bulunamadı (kırılmış veya taşınmış olabilir)"},
        {"worn: taken off first", worn, elixir_only(), false, Action::TakeOff, ""},
        {"worn, bag full", worn, no_room, false, Action::Stop, "Çantada boş yer yok — giyili ekipman çıkarılamadı!"},
        // A run that would stop at once leaves a worn piece on.
        {"worn at its target: stays worn", worn_at5, elixir_only(), false, Action::Stop, "Hedef artıya (+5) ulaşıldı! 🎉"},
        {"worn at +10, single step: stays worn", worn_at10, elixir_only(), true, Action::Stop,
         "Maksimum artı (+10) sınırına ulaşıldı."},
        {"worn without elixir: stays worn", worn, Materials{}, false, Action::Stop, "Çantada uygun Elixir (Silah) kalmadı"},
        {"target reached", at5, elixir_only(), false, Action::Stop, "Hedef artıya (+5) ulaşıldı! 🎉"},
        {"single step past the target", bag_target(7, {1, 1, 0}), elixir_only(), true, Action::SendEnhance,
         "⚗️ +7 → +8 basılıyor (Elixir #7)..."},
        {"single step at +10", bag_target(10), elixir_only(), true, Action::Stop, "Maksimum artı (+10) sınırına ulaşıldı."},
        {"+3: no protective stone looked for", bag_target(3), stones, false, Action::SendEnhance,
         "⚗️ +3 → +4 basılıyor (Elixir #7 + Powder #9)..."},
        {"+4: immortal first", bag_target(4), stones, false, Action::SendStone,
         "🛡️ +4 öncesi Immortal Taşı basılıyor (Slot #11)..."},
        {"+4 without immortal stone: safe stop", bag_target(4), elixir_only(), false, Action::Stop,
         "+4 üstünde Immortal Taşı bitti — güvenli durduruldu"},
        {"+4 immortal 2, astral 0: astral", bag_target(4, {2, 0, 0}), stones, false, Action::SendStone,
         "🔮 +4 öncesi Astral Taşı basılıyor (Slot #12)..."},
        {"+4 protected: elixir", bag_target(4, {2, 1, 0}), stones, false, Action::SendEnhance,
         "⚗️ +4 → +5 basılıyor (Elixir #7 + Powder #9)..."},
        {"no elixir", bag_target(1), Materials{}, false, Action::Stop, "Çantada uygun Elixir (Silah) kalmadı"},
    };
    for (const Case& c : cases) {
        // single lifts the chosen target but not the +10 limit, which is why a +7 piece goes on to
        // +8 with a target of 5.
        const Action a = l.enhance_step(c.t, c.m, o, c.single);
        EXPECT_EQ(a.kind, c.kind) << c.name;
        // The text column holds the stop reason or the log line depending on the kind, so each is
        // compared only where that kind fills it. A take-off is checked by its slot instead.
        if (c.kind == Action::Stop) { EXPECT_EQ(a.reason.turkish(), QString::fromUtf8(c.text)) << c.name; }
        if (c.kind == Action::SendEnhance || c.kind == Action::SendStone) { EXPECT_EQ(a.line.turkish(), QString::fromUtf8(c.text)) << c.name; }
        if (c.kind == Action::TakeOff) { EXPECT_EQ(a.slot, 3) << c.name; }
    }
}

TEST(AlchemyLoopStep, PowderStartAndOptionsOff) {
    LoopOptions o;
    o.powder_min_plus = 3;
    o.immortal = false;
    // The +4 step below has no protective stone in its bag. With this off the lack does not end
    // the run, unlike the +4 row without an immortal stone in the order test.
    o.stop_if_no_protect = false;
    o.lucky_stone = true;
    Loop l;
    Materials m = elixir_only();
    m.powder = 9;
    EXPECT_FALSE(l.enhance_step(bag_target(2), m, o, false).powder) << "+2 -> +3 without powder";
    EXPECT_EQ(l.enhance_step(bag_target(3), m, o, false).powder, 9);
    // Lucky stone wanted but none: the step goes on to the elixir.
    EXPECT_EQ(l.enhance_step(bag_target(4), m, o, false).kind, Action::SendEnhance);
    m.lucky = 13;
    // The lucky stone is asked for already at +1, below the level where protection starts. Once
    // its counter is 1, the next call goes on to the elixir, so one stone is applied per piece and
    // not one per step.
    EXPECT_EQ(l.enhance_step(bag_target(1), m, o, false).slot, 13);
    EXPECT_EQ(l.enhance_step(bag_target(1, {0, 0, 1}), m, o, false).kind, Action::SendEnhance);
}

TEST(AlchemyLoopStep, StoneRunToItsMaximum) {
    LoopOptions o;
    o.stone_max = 3;
    Loop l;
    l.start("stone");
    for (int i = 1; i <= 3; ++i) {
        const Action a = l.stone_step(bag_target(0), true, 8, 3, o);
        ASSERT_EQ(a.kind, Action::SendStone);
        EXPECT_EQ(a.line.turkish(), QStringLiteral("💎 Taş basılıyor (Slot #8, Deneme #") + QString::number(i) + ")...");
        // run_stone tells sent() to count this request as an attempt of the run. The count feeds
        // both the number in the next line and the limit: after three sends the fourth call finds
        // 3 of 3 used.
        l.sent(double(i), a.run_stone);
    }
    const Action last = l.stone_step(bag_target(0), true, 8, 3, o);
    EXPECT_EQ(last.kind, Action::Stop);
    EXPECT_EQ(last.reason.turkish(), "Maksimum taş deneme sayısına (3) ulaşıldı");
    // The run is already at its maximum here, yet a missing target, and below it a missing stone,
    // are the reasons given. Both checks come before the limit.
    EXPECT_EQ(l.stone_step(Target{}, true, 8, 3, o).reason.turkish(), "Hedef ekipman seçili değil");
    EXPECT_EQ(l.stone_step(bag_target(0), false, 8, 3, o).reason.turkish(), "Çantada seçili taş kalmadı");
    // A worn piece stays on when the run would stop at once, and comes off
    // for a request.
    Target worn = bag_target(0);
    worn.worn = true;
    worn.equip_key = "weapon";
    EXPECT_EQ(l.stone_step(worn, true, 8, 3, o).kind, Action::Stop) << "at its maximum";
    EXPECT_EQ(l.stone_step(worn, false, 8, 3, o).kind, Action::Stop) << "no stone";
    // A single step has no limit and counts on.
    l.mode.clear();
    EXPECT_EQ(l.stone_step(bag_target(0), true, 8, 3, o).line.turkish(), "💎 Taş basılıyor (Slot #8, Deneme #4)...");
    EXPECT_EQ(l.stone_step(worn, true, 8, 3, o).kind, Action::TakeOff);
}

TEST(AlchemyLoopEvents, AnswersCountStopAndNameADestruction) {
    struct Case {
        const char* name;
        const char* mode;
        const char* type;
        const char* data;
        int target;
        int ok, fail;
        const char* line;
        const char* stop;  // "" none
        bool destroyed;
    };
    // A record without "success" is read differently by type: for item.enhanced it is a failure,
    // for stone.applied a success. Values are taken by truth, so 1 succeeds and 0 fails. A plus
    // that is no number shows as "+?" and cannot reach the target, even with the target at 1. A
    // stone success ends a stone run but not an enhancement run, which still has its elixir step
    // to do.
    const Case cases[] = {
        {"success at the target", "enhance", "item.enhanced", R"({"success": true, "plus": 7})", 7, 1, 0,
         "🟢 BAŞARILI! Yeni seviye: +7", "Hedef artıya (+7) ulaşıldı! 🎉", false},
        {"success below the target", "enhance", "item.enhanced", R"({"success": true, "plus": 7})", 8, 1, 0,
         "🟢 BAŞARILI! Yeni seviye: +7", "", false},
        {"a plus in words never ends the run", "enhance", "item.enhanced", R"({"success": 1, "plus": "seven"})", 1, 1, 0,
         "🟢 BAŞARILI! Yeni seviye: +?", "", false},
        {"destroyed", "enhance", "item.enhanced", R"({"success": false, "destroyed": true})", 5, 0, 1,
         "💥 Eşya KIRILDI (destroyed)!", "Eşya kırıldığı için durduruldu", true},
        {"failure goes on", "enhance", "item.enhanced", R"({"success": false, "plus": 3})", 5, 0, 1,
         "🔴 Başarısız. Mevcut seviye: +3", "", false},
        {"empty record is a failure", "enhance", "item.enhanced", "{}", 5, 0, 1, "🔴 Başarısız. Mevcut seviye: +?", "", false},
        {"stone success ends a stone run", "stone", "stone.applied", "{}", 5, 1, 0, "🟢 Taş basma BAŞARILI!",
         "Taş başarıyla eklendi!", false},
        {"stone success in an enhancement run", "enhance", "stone.applied", R"({"success": true})", 5, 1, 0,
         "🟢 Taş basma BAŞARILI!", "", false},
        {"stone failure", "stone", "stone.applied", R"({"success": 0})", 5, 0, 1, "🔴 Taş basma başarısız.", "", false},
        {"advanced elixir", "", "item.adv_applied", "{}", 5, 1, 0, "✨ Advanced Elixir başarıyla uygulandı!", "", false},
    };
    for (const Case& c : cases) {
        LoopOptions o;
        o.target_plus = c.target;
        Loop l;
        // The mode is set directly because the advanced elixir row has none: its answer must be
        // counted outside a run as well.
        l.mode = c.mode;
        l.sent(10.0, false);
        const EventResult r = l.on_event(c.type, js(c.data), 10.5, o, false);
        EXPECT_FALSE(l.waiting) << c.name;
        EXPECT_EQ(r.ok, c.ok) << c.name;
        EXPECT_EQ(r.fail, c.fail) << c.name;
        EXPECT_EQ(r.line.turkish(), QString::fromUtf8(c.line)) << c.name;
        // An absent stop is turned into an empty text, so "" in the table also proves that the run
        // was left going.
        EXPECT_EQ(r.stop.value_or(orvex::SourceText()).turkish(), QString::fromUtf8(c.stop)) << c.name;
        EXPECT_EQ(r.destroyed, c.destroyed) << c.name;
    }
}

TEST(AlchemyLoopEvents, ErrorsEndARunOnlyAsTheAnswerToItsRequest) {
    LoopOptions o;
    struct Case {
        const char* name;
        bool waiting;
        double after;
        bool hunt_owned;
        const char* data;
        const char* stop;
    };
    // An error ends the run only while a request is pending, within the give-up time and when the
    // hunt does not own it: 5.0 s is past the 4.5 s of the default delay. The text is the first
    // usable one of message, msg and code, so an empty message falls through to "yok", which also
    // wins over the code 4.
    const Case cases[] = {
        {"refusal of the request", true, 1.0, false, R"({"code": "ERR_NO_ITEM"})", "Sunucu reddetti: ERR_NO_ITEM"},
        {"message before msg", true, 1.0, false, R"({"message": "", "msg": "yok", "code": 4})", "Sunucu reddetti: yok"},
        {"no text at all", true, 1.0, false, "{}", "Sunucu reddetti: Sunucu hatası"},
        {"nothing in flight", false, 1.0, false, R"({"code": "ERR_X"})", ""},
        {"too late", true, 5.0, false, R"({"code": "ERR_X"})", ""},
        {"the hunt's refusal", true, 1.0, true, R"({"code": "ERR_RANGE"})", ""},
    };
    for (const Case& c : cases) {
        Loop l;
        l.start("enhance");
        l.sent(10.0, false);
        // The flag is overwritten after sent(), so the send time stays recent. The row with
        // nothing in flight thus shows that the flag decides and not the time alone.
        l.waiting = c.waiting;
        const EventResult r = l.on_event("err", js(c.data), 10.0 + c.after, o, c.hunt_owned);
        EXPECT_EQ(r.stop.value_or(orvex::SourceText()).turkish(), QString::fromUtf8(c.stop)) << c.name;
        // Even the error that came too late leaves the request marked as waiting; giving it up is
        // left to tick.
        if (!r.stop) { EXPECT_EQ(l.waiting, c.waiting) << c.name << ": the mark stays for the real answer"; }
    }
    // Data that is no record is ignored; the rates keep the mark.
    Loop l;
    l.sent(1.0, false);
    // An array is valid JSON but no record, so the event is reported as not handled and must not
    // pass for the answer. The check of waiting at the end covers this event and the rates
    // together.
    EXPECT_FALSE(l.on_event("item.enhanced", js("[1]"), 1.5, o, false).handled);
    EXPECT_TRUE(l.on_event("alchemy.rates", js("{}"), 1.5, o, false).preview);
    EXPECT_TRUE(l.waiting);
}
