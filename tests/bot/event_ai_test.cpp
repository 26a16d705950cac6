// The event AI's spine: the event test and the event kind, the order of
// one tick (potions, revive, gates, buffs, handler), the revive waits and
// the bridges' spacing.

#include "tests/bot/event_ai_fixture.h"

namespace orvex::test {
namespace {

using Calls = std::vector<QString>;

// The tests drive whole ticks and read the outcome from three records: the host's calls in order,
// the log lines and the requests sent. Reading through `take`, `take_logs` or `sent_of` also
// empties what was read, so a call whose result is unused is there to discard earlier entries.
// Where a test needs a wait to be over at once, it sets the controller's timestamp back to 0.
class EventAI : public EventAIFixture {};

TEST_F(EventAI, EventTestAndModeOverZonesAndEventState) {
    struct Case {
        const char* zone;
        bool active;
        const char* event_id;
        const char* state_zone;
        bool in_event;
        const char* mode;
    };
    // A known event zone counts even with `active` false, and its name is trimmed and compared
    // without case. Towns and provinces never count here, even when active, and an unknown zone
    // needs `active`. A zone in the event state takes precedence over the current one: "odd_zone"
    // with "samarkand" is no event. For the mode, the event id goes before the zone, so
    // "solo_room" in "guild_boss_room" gives solo_unique.
    const Case cases[] = {
        {"sook_ctf", false, "", "", true, "ctf"},
        {" Sook_CTF ", false, "", "", true, "ctf"},
        {"jangan", true, "", "", false, "generic"},
        {"hotan_province", true, "", "", false, "generic"},
        {"my_province", true, "", "", false, "generic"},
        {"odd_zone", true, "", "", true, "generic"},
        {"odd_zone", true, "", "samarkand", false, "generic"},
        {"odd_zone", true, "", "Europe_Province", false, "generic"},
        {"odd_zone", false, "", "", false, "generic"},
        {"odd_zone", true, "ctf_arena", "", true, "ctf"},
        {"arena_score_8", true, "battle_arena_score", "", true, "battle_arena"},
        {"zealot_hideout", true, "job_unique", "", true, "hideout"},
        {"kalia_hideout", false, "", "", true, "hideout"},
        {"guild_boss_room", false, "", "", true, "guild_boss"},
        {"survival_colosseum", false, "", "", true, "survival"},
        {"odd_zone", true, "defend_tower", "", true, "defend_tower"},
        {"styria_clash", false, "", "", true, "styria_clash"},
        {"arena_1v1", false, "", "", true, "battle_arena"},
        {"odd_zone", true, "solo_room", "guild_boss_room", true, "solo_unique"},
        {"odd_zone", true, "", "survival_colosseum", true, "survival"},
    };
    for (const Case& c : cases) {
        // All four inputs are written on every pass, because the rows share one world and a
        // leftover value could decide the next answer.
        ws().zone_id = QString::fromUtf8(c.zone);
        es()["active"] = c.active;
        es()["event_id"] = c.event_id;
        es()["zone_id"] = c.state_zone;
        SCOPED_TRACE(std::string(c.zone) + " / " + c.event_id + " / " + c.state_zone);
        EXPECT_EQ(ai.is_event_active(), c.in_event);
        EXPECT_EQ(ai._detect_mode(), QString::fromUtf8(c.mode));
    }
}

TEST_F(EventAI, DisabledSettingsTakeNothingAndKeepTheEventFlag) {
    enter("sook_ctf");
    cfg.enabled = false;
    EXPECT_FALSE(tick());
    // The flag stays unset while disabled, so switching the settings on inside the zone can still
    // be noticed as an entry.
    EXPECT_FALSE(ai._was_in_event);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(take_logs().empty());
}

TEST_F(EventAI, EnteringAndLeavingLinesOnceEach) {
    enter("sook_ctf");
    EXPECT_TRUE(tick());
    EXPECT_TRUE(tick());
    // Set by hand, so that finding it empty after the exit proves the exit cleared it.
    ai._prebuffed_zone = QStringLiteral("x");
    const auto entering = take_logs();
    ASSERT_EQ(entering.size(), 1u);
    EXPECT_EQ(entering[0], QStringLiteral("[🏆 Etkinlik AI] Etkinlik modu aktif (ctf) — normal kasma yürüyüşü askıya alındı."));

    // The first tick outside returns false and logs the leaving line. The second finds the flag
    // already cleared and stays silent.
    ws().zone_id = QStringLiteral("jangan");
    EXPECT_FALSE(tick()) << "no overlay target";
    EXPECT_FALSE(tick());
    const auto leaving = take_logs();
    ASSERT_EQ(leaving.size(), 1u);
    EXPECT_EQ(leaving[0], QStringLiteral("[🏆 Etkinlik AI] Etkinlik sona erdi — normal bot/kasma döngüsüne dönülüyor."));
    EXPECT_TRUE(ai._prebuffed_zone.isEmpty());
}

TEST_F(EventAI, OrderOfAnOpenGateTick) {
    enter("odd_zone", "whatever");
    // A monster within range gives the handler something to do, otherwise its place in the order
    // would not show.
    monster(5, 3, 0);
    EXPECT_TRUE(tick());
    EXPECT_EQ(host.take(), (Calls{"protection", "buffs", "engage 5"}));
}

TEST_F(EventAI, LockedGatesBuffAndThrottleTheirLine) {
    struct Case {
        bool ctf_gate_buff, arena_gate_buff;
        Calls calls;
    };
    // Either setting alone is enough for the buffs, even the arena one in this ctf zone. Only with
    // both off does a locked tick stop after protection.
    const Case cases[] = {
        {true, true, {"protection", "buffs"}},
        {false, true, {"protection", "buffs"}},
        {true, false, {"protection", "buffs"}},
        {false, false, {"protection"}},
    };
    ai._was_in_event = true;  // no entering line
    for (const Case& c : cases) {
        // Zeroing the timestamp makes the line due at once, so each row counts its lines from the
        // same start.
        ai._last_log_ts = 0.0;
        take_logs();
        enter("sook_ctf");
        es()["gates_open"] = false;
        monster(5, 3, 0);
        cfg.ctf_gate_buff = c.ctf_gate_buff;
        cfg.arena_gate_buff = c.arena_gate_buff;
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(tick());
            EXPECT_EQ(host.take(), c.calls) << "no handler while locked";
            advance(3.0);
        }
        // Ticks at 0, 3 and 6 s: one line; the next at 9 s passes 8 s.
        EXPECT_EQ(take_logs().size(), 1u);
        EXPECT_TRUE(tick());
        host.take();
        const auto logs = take_logs();
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0], QStringLiteral("[🏆 Etkinlik AI] Kapılar kilitli — bufflar tazelenip açılış bekleniyor..."));
    }
    // A null gate value reads as locked; a missing one as open.
    cfg = EventAIConfig{};
    es()["gates_open"] = nullptr;
    tick();
    EXPECT_EQ(host.take(), (Calls{"protection", "buffs"}));
    // The monster of the last row is still there, so opening the gate brings the handler back with
    // "engage 5".
    es().erase("gates_open");
    tick();
    EXPECT_EQ(host.take(), (Calls{"protection", "buffs", "engage 5"}));
}

TEST_F(EventAI, ReviveRulePerModeWithItsWaits) {
    struct Case {
        const char* zone;
        const char* event_id;
        void (*setting_off)(EventAIConfig&);
        bool revives;
    };
    // The first six rows switch off the setting of their own mode, which stops the revive. The
    // last three switch off a setting that belongs to another mode, and the revive must still go
    // out.
    const Case cases[] = {
        {"sook_ctf", "", [](EventAIConfig& c) { c.ctf_auto_revive = false; }, false},
        {"arena_1v1", "", [](EventAIConfig& c) { c.arena_auto_revive = false; }, false},
        {"survival_colosseum", "", [](EventAIConfig& c) { c.surv_auto_revive = false; }, false},
        {"styria_clash", "", [](EventAIConfig& c) { c.styria_auto_revive = false; }, false},
        {"guild_boss_room", "", [](EventAIConfig& c) { c.gboss_auto_revive = false; }, false},
        {"odd_zone", "defend_tower", [](EventAIConfig& c) { c.tdefend_auto_revive = false; }, false},
        {"odd_zone", "", [](EventAIConfig& c) { c.tdefend_auto_revive = false; }, true},  // generic: always
        {"zealot_hideout", "", [](EventAIConfig& c) { c.ctf_auto_revive = false; }, true},
        {"odd_zone", "solo_unique", [](EventAIConfig& c) { c.gboss_auto_revive = false; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.event_id);
        cfg = EventAIConfig{};
        c.setting_off(cfg);
        enter(c.zone, c.event_id);
        die();
        // Without this the wait begun by the previous row's request could hold back this one, and
        // a row would fail for the wrong reason.
        ai._last_revive_ts = 0.0;
        sent_of("event.revive");
        EXPECT_TRUE(tick());
        EXPECT_TRUE(host.take().empty()) << "dead: no protection, buffs or handler";
        EXPECT_EQ(sent_of("event.revive"), c.revives ? 1 : 0);
    }
}

TEST_F(EventAI, ReviveWaitIsTheRespawnTimeWithAFloor) {
    struct Case {
        boost::json::value respawn;
        double wait;
    };
    // The wait is the larger of the respawn time and 3.5 s. A numeric text such as "12" is read as
    // a number, while null, "abc" and negative values fall back to the floor.
    const Case cases[] = {{10.0, 10.0}, {2.0, 3.5}, {nullptr, 3.5}, {"abc", 3.5}, {-20.0, 3.5}, {"12", 12.0}};
    enter("sook_ctf");
    die();
    for (const Case& c : cases) {
        SCOPED_TRACE(boost::json::serialize(c.respawn));
        es()["respawn_sec"] = c.respawn;
        ai._last_revive_ts = 0.0;
        sent_of("event.revive");
        tick();
        EXPECT_EQ(sent_of("event.revive"), 1) << "the first request at once";
        // Both sides of the limit are checked: for a respawn of 10 the request at 0 s is followed
        // by none at 9.9 s and by a second at 10.1 s.
        advance(c.wait - 0.1);
        tick();
        EXPECT_EQ(sent_of("event.revive"), 0);
        advance(0.2);
        tick();
        EXPECT_EQ(sent_of("event.revive"), 1);
    }
}

TEST_F(EventAI, AFreshRecordIsNotDead) {
    enter("sook_ctf");
    ws().stats = CharacterStats{};  // 0 of 1, vitals never reported
    tick();
    EXPECT_EQ(sent_of("event.revive"), 0);
    // Protection as the first call shows that the tick went past the death check, where a dead
    // character's tick would make no calls.
    EXPECT_EQ(host.take().front(), QStringLiteral("protection"));
}

TEST_F(EventAI, GenericModeMonstersFirstThenNearestPlayer) {
    enter("odd_zone");
    // The farther player is added first, so choosing 2 shows that distance decides and not table
    // order.
    player(1, 30, 0);
    player(2, 10, 0);
    tick();
    EXPECT_EQ(host.engaged(), std::vector<qint64>{2});
    // Drops the engagement of player 2, so that the next check sees only what the second tick did.
    host.take();
    monster(3, 70, 0);
    tick();
    EXPECT_EQ(host.engaged(), std::vector<qint64>{3}) << "monsters always come first";
}

TEST_F(EventAI, WalkStepAndThrottledLineSpacing) {
    enter("odd_zone");
    tick();  // sets the tick's moment
    host.take();
    ai._walk_step(host, 1, 2);
    advance(0.6);
    // Advancing the clock alone changes nothing for the walk step, which measures against the
    // moment stored by the last tick.
    tick();
    host.take();
    ai._walk_step(host, 3, 4);
    EXPECT_TRUE(host.take().empty());
    // This makes 0.75 s since the accepted step but only 0.15 s since the refused one, so the step
    // below passes only if a refusal leaves the spacing untouched.
    advance(0.15);
    tick();
    host.take();
    ai._walk_step(host, 5, 6);
    EXPECT_EQ(host.take(), Calls{"walk 5 6"}) << "0.7 s after the first step, not after the refused one";

    take_logs();
    ai._log_throttled(QStringLiteral("a"));
    advance(3.0);
    tick();
    // At 3 s after "a", a spacing of 5 refuses "b" and a spacing of 2 lets "c" through. The texts
    // share one timestamp, each call brings its own spacing, and a refused line must not renew the
    // timestamp, or "c" would be lost too.
    ai._log_throttled(QStringLiteral("b"), 5.0);
    ai._log_throttled(QStringLiteral("c"), 2.0);
    EXPECT_EQ(take_logs(), (std::vector<QString>{"a", "c"}));
}

}  // namespace
}  // namespace orvex::test
