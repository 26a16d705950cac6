#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <stdexcept>
#include <thread>

#include "core/errors.h"
#include "core/i18n/i18n.h"
#include "core/i18n/source_text.h"
#include "tests/bot/engine_fixture.h"
#include "tests/core/client/rendered_line_check.h"
#include "tests/test_support.h"

namespace orvex::test {
namespace {

using Calls = std::vector<std::string>;

// An event AI whose answers a case sets; records its calls.
class FakeEventAI : public EventAI {
public:
    explicit FakeEventAI(Calls& calls) : calls_(calls) {}
    bool in_event = false;
    bool acts = false;
    bool is_event_active() const override { return in_event; }
    bool tick(EventAIHost&, const EventAIConfig&) override {
        calls_.push_back("event_ai.tick");
        return acts;
    }

private:
    Calls& calls_;
};

class RecordingProtection : public DefaultProtectionInputs {
public:
    std::vector<std::pair<QString, QString>> statuses;
    void set_revive_status(const SourceText& text, const QString& colour) override { statuses.emplace_back(text.turkish(), colour); }
};

class RecordingSkills : public DefaultSkillsInputs {
public:
    explicit RecordingSkills(Calls& calls) : calls_(calls) {}
    void start_lure_loop() override {
        calls_.push_back("start_lure_loop");
        values.lure_running = true;
    }
    void tick_lure_engine() override { calls_.push_back("tick_lure_engine"); }
    std::optional<LureCentreFight> lure_centre_fight() override {
        calls_.push_back("lure_centre_fight");
        return centre;
    }
    std::optional<LureCentreFight> centre;
    void stop_lure_loop() override {
        calls_.push_back("stop_lure_loop");
        values.lure_running = false;
        values.chk_lure_enable = false;
    }

private:
    Calls& calls_;
};

class RecordingQuests : public DefaultQuestsInputs {
public:
    explicit RecordingQuests(Calls& calls) : calls_(calls) {}
    void run_automation_tick() override { calls_.push_back("run_automation_tick"); }

private:
    Calls& calls_;
};

// Every step of the table replaced by a recorder; answers set per case.
class Tick : public EngineFixture {
protected:
    Tick() : rec_skills(calls), rec_quests(calls) {
        EngineInputs in = inputs();
        in.page_protect = &rec_protect;
        in.page_skills = &rec_skills;
        in.page_quests = &rec_quests;
        engine->attach_ui(in);
        auto ai = std::make_unique<FakeEventAI>(calls);
        ai_ = ai.get();
        engine->event_ai = std::move(ai);
        vitals(100, 100);
        TickSteps& s = engine->steps;
        s._tick_pvp_cape_revive = [this](double t, const EventAIConfig&) { return note("_tick_pvp_cape_revive", t), true; };
        s._handle_character_death = [this](double t) { note("_handle_character_death", t); };
        s._check_protection = [this](double t, const CharacterStats& st) { note("_check_protection", t, &st); };
        s._check_town_return_triggers = [this](double t, const CharacterStats& st) {
            note("_check_town_return_triggers", t, &st);
            return town_owns;
        };
        s._check_buffs_and_imbue = [this](double t) { note("_check_buffs_and_imbue", t); };
        s._check_party_resurrect = [this](double t, const CharacterStats& st) { note("_check_party_resurrect", t, &st); };
        s._is_buff_before_walk_enabled = [this] { return note("_is_buff_before_walk_enabled"), buff_before_walk; };
        s.has_pending_self_buffs = [this](double t) { return note("has_pending_self_buffs", t), pending_buffs; };
        s._is_buffer_only_mode = [this] { return note("_is_buffer_only_mode"), buffer_only; };
        s._check_combat_and_targeting = [this](double t, const CharacterStats& st) {
            note("_check_combat_and_targeting", t, &st);
        };
        s._check_looting = [this](const CharacterStats& st) { note("_check_looting", now(), &st); };
        s._check_quest_slot_navigation = [this](double t, const CharacterStats& st) {
            note("_check_quest_slot_navigation", t, &st);
        };
        engine->start();
        // Ticks run by hand here.
        engine->timer->stop();
        take_lines();
    }
    // Every step gets the tick's one `now` and the live record itself.
    void note(const char* step, double t = -1.0, const CharacterStats* st = nullptr) {
        calls.push_back(step);
        if (t >= 0.0) {
            EXPECT_EQ(t, now()) << step;
        }
        if (st) {
            EXPECT_EQ(st, &ws().stats) << step;
        }
    }
    Calls tick() {
        calls.clear();
        engine->_do_bot_tick();
        return std::exchange(calls, {});
    }

    Calls calls;
    RecordingProtection rec_protect;
    RecordingSkills rec_skills;
    RecordingQuests rec_quests;
    FakeEventAI* ai_ = nullptr;
    bool town_owns = false;
    bool buff_before_walk = false;
    bool pending_buffs = false;
    bool buffer_only = false;
};

const Calls kFullTick = {"_tick_pvp_cape_revive",   "_check_protection",           "_check_town_return_triggers",
                         "_check_buffs_and_imbue",  "_check_party_resurrect",      "_is_buff_before_walk_enabled",
                         "_is_buffer_only_mode",    "event_ai.tick",               "_check_combat_and_targeting",
                         "_check_looting",          "run_automation_tick",         "_check_quest_slot_navigation"};

TEST_F(Tick, FullOrderAndTheEventAIOutsideEvents) {
    EXPECT_EQ(tick(), kFullTick);
    // Without an events page the settings say "enabled": same order.
    EngineInputs in = inputs();
    in.page_protect = &rec_protect;
    in.page_skills = &rec_skills;
    in.page_quests = &rec_quests;
    in.page_events = nullptr;
    engine->attach_ui(in);
    EXPECT_EQ(tick(), kFullTick);
}

TEST_F(Tick, EventTakeOver) {
    ai_->in_event = true;
    ai_->acts = true;
    EXPECT_EQ(tick(), Calls{"event_ai.tick"});
    // Switched off in its settings: neither call, and combat runs.
    events.values.enabled = false;
    Calls expected = kFullTick;
    expected.erase(std::find(expected.begin(), expected.end(), "event_ai.tick"));
    EXPECT_EQ(tick(), expected);
    // Acting on the world map (outside events) only skips combat.
    events.values.enabled = true;
    ai_->in_event = false;
    expected = kFullTick;
    expected.erase(std::find(expected.begin(), expected.end(), "_check_combat_and_targeting"));
    EXPECT_EQ(tick(), expected);
    // No controller: combat runs.
    engine->event_ai.reset();
    expected = kFullTick;
    expected.erase(std::find(expected.begin(), expected.end(), "event_ai.tick"));
    EXPECT_EQ(tick(), expected);
}

TEST_F(Tick, DeathEndsTheTickAndTheRevivalGoesOn) {
    vitals(0, 100);
    EXPECT_EQ(tick(), (Calls{"_tick_pvp_cape_revive", "_handle_character_death"}));
    engine->steps._handle_character_death = nullptr;
    EXPECT_EQ(tick(), Calls{"_tick_pvp_cape_revive"}) << "the death test ends the tick without a handler";

    // Not dead: vitals not reported yet, or no maximum.
    ws().stats = CharacterStats{};
    EXPECT_EQ(tick(), kFullTick);
    vitals(0, 0);
    EXPECT_EQ(tick(), kFullTick);

    // The first tick after a revival shows it and goes on.
    engine->_death_handled = true;
    engine->_death_detected_at = 5.0;
    engine->_death_scroll_tried_at = 6.0;
    vitals(50, 100);
    EXPECT_EQ(tick(), kFullTick);
    EXPECT_FALSE(engine->_death_handled);
    EXPECT_EQ(engine->_death_detected_at, 0.0);
    EXPECT_EQ(engine->_death_scroll_tried_at, 0.0);
    ASSERT_EQ(rec_protect.statuses.size(), 1u);
    EXPECT_EQ(rec_protect.statuses[0],
              std::make_pair(QStringLiteral("Canlandı — Bot kaldığı yerden devam ediyor."), QStringLiteral("#4ADE80")));
}

TEST_F(Tick, HoldsAndSkips) {
    // Return scroll being cast: protection only.
    ws()._return_channel_until = now() + 3.0;
    EXPECT_EQ(tick(), (Calls{"_tick_pvp_cape_revive", "_check_protection"}));
    advance(3.0);
    EXPECT_EQ(tick(), kFullTick) << "the hold ends with its time";

    // Town return owns the tick.
    town_owns = true;
    EXPECT_EQ(tick(), (Calls{"_tick_pvp_cape_revive", "_check_protection", "_check_town_return_triggers"}));
    town_owns = false;

    // Pre-walk buffs due.
    const Calls to_hold = {"_tick_pvp_cape_revive",  "_check_protection",      "_check_town_return_triggers",
                           "_check_buffs_and_imbue", "_check_party_resurrect", "_is_buff_before_walk_enabled",
                           "has_pending_self_buffs"};
    buff_before_walk = true;
    pending_buffs = true;
    h.sent();
    EXPECT_EQ(tick(), to_hold);
    EXPECT_TRUE(frames_of_type(h.sent(), "move.stop").empty()) << "standing: no move stop";
    ws().stats.motion = Motion{0, 0, 10, 10, 5, now()};
    EXPECT_EQ(tick(), to_hold);
    EXPECT_EQ(frames_of_type(h.sent(), "move.stop").size(), 1u);
    EXPECT_FALSE(ws().stats.motion);
    // A swap in progress holds too, without asking for pending buffs.
    pending_buffs = false;
    engine->_sb_saved_primary_weapon = QStringLiteral("sword_01");
    Calls swap_hold(to_hold.begin(), to_hold.end() - 1);
    EXPECT_EQ(tick(), swap_hold);

    // The swap without buff-before-walk: no lure, no event AI, no combat;
    // looting and the quest steps still run.
    buff_before_walk = false;
    rec_skills.values.chk_lure_enable = true;
    EXPECT_EQ(tick(), (Calls{"_tick_pvp_cape_revive", "_check_protection", "_check_town_return_triggers",
                             "_check_buffs_and_imbue", "_check_party_resurrect", "_is_buff_before_walk_enabled",
                             "_check_looting", "run_automation_tick", "_check_quest_slot_navigation"}));
}

TEST_F(Tick, LureAndBufferOnly) {
    const Calls head = {"_tick_pvp_cape_revive",  "_check_protection",      "_check_town_return_triggers",
                        "_check_buffs_and_imbue", "_check_party_resurrect", "_is_buff_before_walk_enabled",
                        "_is_buffer_only_mode"};
    const Calls tail = {"_check_looting", "run_automation_tick", "_check_quest_slot_navigation"};
    const auto with = [&](Calls mid) {
        Calls c = head;
        c.insert(c.end(), mid.begin(), mid.end());
        c.insert(c.end(), tail.begin(), tail.end());
        return c;
    };
    rec_skills.values.chk_lure_enable = true;
    EXPECT_EQ(tick(), with({"start_lure_loop", "tick_lure_engine"}));
    EXPECT_EQ(tick(), with({"tick_lure_engine"})) << "running: not started again";
    buffer_only = true;
    EXPECT_EQ(tick(), with({"event_ai.tick", "_check_combat_and_targeting"})) << "buffer-only: no lure";
}

// Under another owner's claim nothing steers but one exception: the lure
// loop, holding the claim and waiting at its centre, has the combat step
// fight in its circle (not the training area), unless a buff's weapon swap
// or buffer-only mode keeps combat out.
TEST_F(Tick, UnderALureClaimOnlyTheCentreFightRuns) {
    std::vector<TrainingBounds> fought_in;
    engine->steps._check_combat_and_targeting = [&](double, const CharacterStats&) {
        calls.push_back("_check_combat_and_targeting");
        fought_in.push_back(engine->_get_training_bounds());
    };
    const auto count = [](const Calls& c, const char* step) { return std::count(c.begin(), c.end(), step); };
    struct Case {
        const char* what;
        SteeringKind owner;
        bool centre, swapping, buffer;
        int fights;
    };
    const Case cases[] = {
        {"lure waits at its centre", SteeringKind::Lure, true, false, false, 1},
        {"lure walks its route", SteeringKind::Lure, false, false, false, 0},
        {"another owner", SteeringKind::ShopWalk, true, false, false, 0},
        {"a buff's weapon swap", SteeringKind::Lure, true, true, false, 0},
        {"buffer-only", SteeringKind::Lure, true, false, true, 0},
    };
    for (const Case& c : cases) {
        SteeringToken held = ws().claim_steering(c.owner);
        ASSERT_TRUE(held.held()) << c.what;
        rec_skills.centre = c.centre ? std::optional<LureCentreFight>(LureCentreFight{120.0, -40.0, 20.0}) : std::nullopt;
        engine->_sb_saved_primary_weapon = c.swapping ? QStringLiteral("shield_01") : QString();
        buffer_only = c.buffer;
        rec_skills.values.chk_pb_no_attack = c.buffer;
        fought_in.clear();
        const Calls got = tick();
        EXPECT_EQ(count(got, "_check_combat_and_targeting"), c.fights) << c.what;
        for (const char* step : {"_check_buffs_and_imbue", "start_lure_loop", "tick_lure_engine", "event_ai.tick",
                                 "_check_looting"})
            EXPECT_EQ(count(got, step), 0) << c.what << ": " << step;
        if (c.fights) {
            ASSERT_EQ(fought_in.size(), 1u);
            EXPECT_EQ(fought_in[0], (TrainingBounds{120.0, -40.0, 20.0}));
        }
        // The training area is the hunt's own again after the step.
        EXPECT_NE(engine->_get_training_bounds(), (TrainingBounds{120.0, -40.0, 20.0})) << c.what;
    }
}

// "Botu Durdur" stops a running lure, as the town return does; an idle
// one is left alone.
TEST_F(Tick, StoppingTheBotStopsTheLure) {
    rec_skills.values.chk_lure_enable = true;
    EXPECT_EQ(tick().size(), 12u);  // the tick starts the loop
    ASSERT_TRUE(rec_skills.values.lure_running);
    engine->stop();
    EXPECT_EQ(calls, Calls{"stop_lure_loop"});
    EXPECT_FALSE(rec_skills.values.lure_running);
    EXPECT_FALSE(rec_skills.values.chk_lure_enable);
    calls.clear();
    engine->stop();  // idle: left alone
    EXPECT_TRUE(calls.empty());
}

// The event take-over holds the character's claim while the event is on:
// another owner asking meanwhile is refused; the event's own steps run as
// before; its end gives the claim back.
TEST_F(Tick, TheEventTakeOverHoldsTheClaim) {
    ai_->in_event = true;
    ai_->acts = true;
    EXPECT_EQ(tick(), Calls{"event_ai.tick"});
    ASSERT_TRUE(ws().steering_owner());
    EXPECT_EQ(ws().steering_owner()->kind, SteeringKind::Event);
    EXPECT_FALSE(ws().claim_steering(SteeringKind::ShopWalk, QStringLiteral("Blacksmith")).held());
    // A tick the controller leaves to the hunt runs the hunt's steps.
    ai_->acts = false;
    Calls expected = kFullTick;
    expected.insert(std::find(expected.begin(), expected.end(), "_tick_pvp_cape_revive"), "event_ai.tick");
    EXPECT_EQ(tick(), expected);
    ai_->in_event = false;
    tick();
    EXPECT_FALSE(ws().steering_owner()) << "the event's end gives the claim back";

    // Another owner came first: the event takes the claim once it is free.
    SteeringToken walk = ws().claim_steering(SteeringKind::ShopWalk, QStringLiteral("Blacksmith"));
    ai_->in_event = ai_->acts = true;
    tick();
    EXPECT_EQ(ws().steering_owner()->kind, SteeringKind::ShopWalk);
    walk.release();
    tick();
    EXPECT_EQ(ws().steering_owner()->kind, SteeringKind::Event);
    engine->stop();
    EXPECT_FALSE(ws().steering_owner()) << "the bot's stop gives it back";
}

// While another owner holds the character's claim the steps up to the town
// return run as always, quest automation (it moves nothing) goes on, and
// every steering step waits; with the claim given back the full tick runs.
TEST_F(Tick, StepsByTheClaimsOwner) {
    const Calls under_claim = {"_tick_pvp_cape_revive", "_check_protection", "_check_town_return_triggers",
                               "run_automation_tick"};
    rec_skills.values.chk_lure_enable = false;
    for (SteeringKind kind : {SteeringKind::NpcWalk, SteeringKind::ShopWalk, SteeringKind::MapWalk,
                              SteeringKind::Follow, SteeringKind::Alchemy, SteeringKind::Caravan,
                              SteeringKind::TownTrip, SteeringKind::Event}) {
        SCOPED_TRACE(render(steering_kind_text(kind), QStringLiteral("en")).toStdString());
        SteeringToken held = ws().claim_steering(kind, QStringLiteral("x"));
        ASSERT_TRUE(held.held());
        // Buffs due and a lure switched on change nothing under the claim.
        buff_before_walk = pending_buffs = true;
        EXPECT_EQ(tick(), under_claim);
        buff_before_walk = pending_buffs = false;
        // The return scroll's hold and a town return owning the tick still end it first.
        town_owns = true;
        EXPECT_EQ(tick(), (Calls{"_tick_pvp_cape_revive", "_check_protection", "_check_town_return_triggers"}));
        town_owns = false;
        held.release();
        EXPECT_EQ(tick(), kFullTick);
    }
    // Past its bound the claim goes with its line and the hunt resumes.
    SteeringToken walk = ws().claim_steering(SteeringKind::ShopWalk, QStringLiteral("Blacksmith"), 5.0);
    EXPECT_EQ(tick(), under_claim);
    h.take_logs();
    advance(6.0);
    EXPECT_EQ(tick(), kFullTick);
    EXPECT_FALSE(walk.held());
    const std::vector<QString> lines = h.take_logs();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Blacksmith"))) << lines[0].toStdString();
}

TEST_F(Tick, EachStepHasItsOwnGuard) {
    engine->steps._check_looting = [this](const CharacterStats&) {
        calls.push_back("_check_looting");
        throw std::runtime_error("loot broke");
    };
    engine->steps._check_town_return_triggers = [this](double, const CharacterStats&) -> bool {
        calls.push_back("_check_town_return_triggers");
        throw std::logic_error("town broke");
    };
    EXPECT_EQ(tick(), kFullTick) << "a failing early end does not end the tick; later steps still run";
    EXPECT_EQ(take_lines(), (std::vector<QString>{QStringLiteral("[-] Bot motoru tick hatası: town broke"),
                                                  QStringLiteral("[-] Bot motoru tick hatası: loot broke")}));
    // The same failures within a minute: no more lines, the steps still run.
    advance(30.0);
    EXPECT_EQ(tick(), kFullTick);
    EXPECT_TRUE(take_lines().empty());
    advance(30.0);
    tick();
    EXPECT_EQ(take_lines().size(), 2u);
}

TEST_F(Tick, SessionCheck) {
    // Socket closing: the tick ends at once and the engine keeps running.
    h.peer.close_all();
    ASSERT_TRUE(wait_until([&] { return !ws().requests_reach_server(); }, 10000));
    if (ws().connected_for_requests()) {
        EXPECT_EQ(tick(), Calls{});
        EXPECT_TRUE(engine->is_active());
    }
    // The session gone: the engine stops itself.
    ASSERT_TRUE(wait_until([&] { return !ws().connected_for_requests(); }, 10000));
    EXPECT_EQ(tick(), Calls{});
    EXPECT_FALSE(engine->is_active());
    EXPECT_FALSE(engine->timer->isActive());
    EXPECT_EQ(take_lines(), std::vector<QString>{QStringLiteral("[-] Bot Motoru Durduruldu.")});
}

TEST_F(Tick, PendingTargetLossReportsComeFirst) {
    add_entity(77, 0, 0);
    engine->current_target_id = 77;
    ws().entities.erase(77);  // the dispatcher removed it, then reported it
    engine->report_target_lost(77);
    std::optional<qint64> target_seen = 1;
    engine->steps._check_protection = [&](double, const CharacterStats&) { target_seen = engine->current_target_id; };
    tick();
    EXPECT_EQ(target_seen, std::nullopt);
    // The queued call finds nothing left to do; the death is the client's
    // to count, where it read it.
    const std::vector<qint64> changes = targets;
    QCoreApplication::processEvents();
    EXPECT_EQ(targets, changes);
    EXPECT_EQ(kills, 0);
}

// ---- Life cycle -----------------------------------------------------------------

class LifeCycle : public EngineFixture {};

class CountingLoot : public DefaultLootInputs {
public:
    int syncs = 0;
    bool fail = false;
    void _on_sync_pet_settings() override {
        ++syncs;
        if (fail) throw std::runtime_error("no pet");
    }
};

TEST_F(LifeCycle, StartResetsItsFieldsEveryTime) {
    CountingLoot loot_page;
    EngineInputs in = inputs();
    in.page_loot = &loot_page;
    engine->attach_ui(in);
    EXPECT_FALSE(engine->is_active());
    EXPECT_FALSE(engine->timer->isActive());
    for (int run = 0; run < 2; ++run) {
        engine->attack_rotation_idx = 3;
        engine->current_target_id = 9;
        engine->_skill_cooldowns.insert(QStringLiteral("a"), 1.0);
        engine->_active_buff_expires.insert(QStringLiteral("b"), 1.0);
        engine->_last_pb_cast_time = 4.0;
        engine->_death_handled = true;
        engine->_death_detected_at = 4.0;
        engine->_death_scroll_tried_at = 4.0;
        engine->_pb_hold_until.insert(QStringLiteral("c"), 1.0);
        engine->last_center_return_time = 7.0;
        engine->start();
        EXPECT_TRUE(engine->is_active());
        EXPECT_TRUE(engine->timer->isActive());
        EXPECT_EQ(engine->timer->interval(), 80);
        EXPECT_EQ(engine->attack_rotation_idx, 0);
        EXPECT_FALSE(engine->current_target_id);
        EXPECT_TRUE(engine->_skill_cooldowns.isEmpty());
        EXPECT_TRUE(engine->_active_buff_expires.isEmpty());
        EXPECT_EQ(engine->_last_pb_cast_time, 0.0);
        EXPECT_FALSE(engine->_death_handled);
        EXPECT_EQ(engine->_death_detected_at, 0.0);
        // Left as they were.
        EXPECT_EQ(engine->_death_scroll_tried_at, 4.0);
        EXPECT_EQ(engine->_pb_hold_until.size(), 1);
        EXPECT_EQ(engine->last_center_return_time, 7.0);
        EXPECT_EQ(take_lines(),
                  std::vector<QString>{QStringLiteral("[+] Bot Motoru Başlatıldı! Otomatik avlanma ve koruma devrede.")});
    }
    EXPECT_EQ(loot_page.syncs, 2);

    // A failing pet sync does not stop the start.
    loot_page.fail = true;
    engine->start();
    EXPECT_TRUE(engine->is_active());
    EXPECT_EQ(take_lines().size(), 1u);

    // Without a loot page, or without a running client: no sync.
    engine->attach_ui(inputs());
    engine->start();
    ws().stop(1.0);
    engine->attach_ui(in);
    const int before = loot_page.syncs;
    engine->start();
    EXPECT_EQ(loot_page.syncs, before);
    EXPECT_TRUE(engine->timer->isActive());
}

TEST_F(LifeCycle, StopSendsAMoveStopOnlyWithASession) {
    engine->start();
    engine->current_target_id = 4;
    h.sent();
    take_lines();
    engine->stop();
    EXPECT_FALSE(engine->is_active());
    EXPECT_FALSE(engine->timer->isActive());
    EXPECT_FALSE(engine->current_target_id);
    EXPECT_EQ(frames_of_type(h.sent(), "move.stop").size(), 1u);
    EXPECT_EQ(take_lines(), std::vector<QString>{QStringLiteral("[-] Bot Motoru Durduruldu.")});

    ws().stop(1.0);
    engine->stop();
    EXPECT_EQ(take_lines(), std::vector<QString>{QStringLiteral("[-] Bot Motoru Durduruldu.")});
}

TEST_F(LifeCycle, StartWithoutASessionStopsAtTheFirstTick) {
    ws().stop(1.0);
    engine->set_tick_interval_ms(5);
    engine->start();
    ASSERT_TRUE(wait_until([&] { return !engine->is_active(); }, 5000));
    EXPECT_EQ(take_lines(), (std::vector<QString>{QStringLiteral("[+] Bot Motoru Başlatıldı! Otomatik avlanma ve koruma devrede."),
                                                  QStringLiteral("[-] Bot Motoru Durduruldu.")}));
}

TEST_F(LifeCycle, NeverAttachedTicksWithEveryPageAbsent) {
    BotEngine bare(ws(), EngineInputs{});
    std::vector<QString> bare_lines;
    QObject::connect(&bare, &BotEngine::log_signal, [&](const orvex::SourceText& logged) { const QString l = logged.turkish(); bare_lines.push_back(l); });
    vitals(10, 100, 10, 100);
    bag(R"({"0": {"itemId": "hp_potion_01", "count": 5}})");
    ws().stats.position = {9651.0, 0.0, 1445.0};  // in the fixed training area
    h.sent();
    bare.start();
    bare.timer->stop();
    bare._do_bot_tick();
    EXPECT_TRUE(frames_of_type(h.sent(), "inv.use").empty()) << "no protection without the page";
    EXPECT_EQ(bare_lines.size(), 1u);
}

TEST_F(LifeCycle, OtherThreadsAreRefused) {
    std::thread t([&] {
        engine->start();
        engine->stop();
    });
    t.join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(engine->is_active());
    EXPECT_EQ(take_lines(),
              (std::vector<QString>{
                  QStringLiteral("[-] İç hata: BotEngine.start arayüz iş parçacığı dışından çağrıldı; çalıştırılmadı."),
                  QStringLiteral("[-] İç hata: BotEngine.stop arayüz iş parçacığı dışından çağrıldı; çalıştırılmadı.")}));
}

// ---- The error file -----------------------------------------------------------------

TEST_F(Tick, ErrorFileInTheDataDirectoryOncePerMinute) {
    engine->steps._check_protection = [](double, const CharacterStats&) { throw std::runtime_error("pot\nbroke"); };
    for (int i = 0; i < 5; ++i) {
        tick();
        advance(0.08);
    }
    const QString path = user_dir.file(QStringLiteral("data/bot_tick_error.log"));
    QString text = QString::fromUtf8(read_all(path));
    EXPECT_EQ(text.count(QStringLiteral("std::runtime_error: pot broke\n\n")), 1) << text.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\] _check_protection\\n"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();
    advance(60.0);
    tick();
    text = QString::fromUtf8(read_all(path));
    EXPECT_EQ(text.count(QStringLiteral("std::runtime_error: pot broke")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("_check_protection (son kayıttan beri 4 aynı hata yazılmadı)\n")))
        << text.toStdString();
}

// A step's failure reaches the user's log in the user's language (the
// program's own words translated, a failure of no std::exception as
// "unknown error"); the file keeps the Turkish form in its format.
TEST_F(Tick, AStepsFailureShowsInTheReadersLanguageAndTheFileInTurkish) {
    engine->steps._check_looting = [](const CharacterStats&) {
        throw ConversionError(SourceText(QStringLiteral("geçersiz koordinat")));
    };
    engine->steps._check_town_return_triggers = [](double, const CharacterStats&) -> bool { throw 42; };
    std::vector<SourceText> logged;
    QObject::connect(engine.get(), &BotEngine::log_signal, [&](const SourceText& line) { logged.push_back(line); });
    tick();
    ASSERT_EQ(logged.size(), 2u);
    struct Case {
        const char* turkish;
        const char* english;
    };
    const Case cases[] = {
        {"[-] Bot motoru tick hatası: bilinmeyen hata", "[-] Bot engine tick error: unknown error"},
        {"[-] Bot motoru tick hatası: geçersiz koordinat", "[-] Bot engine tick error: invalid coordinate"},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(render(logged[i], "tr"), QString::fromUtf8(cases[i].turkish));
        expect_renders_whole(logged[i], cases[i].english);
    }
    const QString text = QString::fromUtf8(read_all(user_dir.file(QStringLiteral("data/bot_tick_error.log"))));
    EXPECT_TRUE(text.contains(QStringLiteral("\nunknown: bilinmeyen hata\n\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\norvex::ConversionError: geçersiz koordinat\n\n"))) << text.toStdString();
}

TEST(TickErrorLog, RotatesBeyondOneMebibyteAndSurvivesAnUnwritableFile) {
    ScopedUserDir dir;
    const QString path = dir.file(QStringLiteral("errors.log"));
    write_all(path, QByteArray(TickErrorLog::MAX_FILE_BYTES - 10, 'x'));
    double clock = 0.0;
    std::vector<QString> lines;
    TickErrorLog log([&](const SourceText& l) { lines.push_back(l.turkish()); }, [&] { return clock; }, path);
    EXPECT_TRUE(log.report(u"step", QStringLiteral("E"), as_given(QStringLiteral("one"))));
    EXPECT_EQ(QFileInfo(path + QStringLiteral(".1")).size(), TickErrorLog::MAX_FILE_BYTES - 10);
    EXPECT_TRUE(QString::fromUtf8(read_all(path)).endsWith(QStringLiteral("E: one\n\n")));
    // Distinct messages are distinct errors.
    EXPECT_TRUE(log.report(u"step", QStringLiteral("E"), as_given(QStringLiteral("two"))));
    EXPECT_FALSE(log.report(u"step", QStringLiteral("E"), as_given(QStringLiteral("one"))));

    TickErrorLog bad([&](const SourceText& l) { lines.push_back(l.turkish()); }, [&] { return clock; },
                     dir.file(QStringLiteral("no/such/dir/errors.log")));
    EXPECT_TRUE(bad.report(u"step", QStringLiteral("E"), as_given(QStringLiteral("three"))));
    EXPECT_EQ(lines.back(), QStringLiteral("[-] Bot motoru tick hatası: three"));
}

}  // namespace
}  // namespace orvex::test
