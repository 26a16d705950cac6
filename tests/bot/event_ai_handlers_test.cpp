// The event handlers' decision tables: capture the flag, arenas, tower
// defence, survival, the Styria clash, boss rooms, hideouts, and the
// normal maps' overlays and cape revive.

#include "tests/bot/event_ai_fixture.h"

namespace orvex::test {
namespace {

using Calls = std::vector<QString>;
using Ids = std::vector<qint64>;

// Sets up small scenes of players, monsters and event state, ticks the event AI once and compares
// the engine calls it made with the expected ones. The recording host turns a call into a line of
// text such as "engage 20" or "walk 8 9", so a decision shows as a short list. Client, clock,
// controller and config live for a whole test, so stages of one test see the entities, config and
// throttle stamps left by the stage before unless they are reset. Distances read from the origin,
// except where a test moves the character.
class EventAIHandlers : public EventAIFixture {
protected:
    // One open-gate tick; the handler's own calls (after protection and buffs).
    Calls run() {
        // Calls left by a direct tick before this one would otherwise show up in the result.
        host.take();
        // The tick's answer is dropped here; tests that need to know whether the engine keeps
        // control call ai.tick themselves and drain the host afterwards.
        tick();
        Calls c = host.take();
        std::erase(c, QStringLiteral("protection"));
        std::erase(c, QStringLiteral("buffs"));
        return c;
    }
};

// ---- Capture the flag ---------------------------------------------------------

TEST_F(EventAIHandlers, CtfFlagStateTable) {
    // A row's JSON holds just the members that differ from a fresh event state, and calls is the
    // whole expected list, so an extra engage or walk fails the row too.
    struct Case {
        const char* name;
        const char* state;  // event state members over the defaults
        Calls calls;
    };
    const Case cases[] = {
        {"carrying, base known", R"({"my_carrying_flag": true, "flag_held_by": "Hero", "our_base": [120.0, 340.0]})",
         {"walk 120 340"}},
        {"carrying, base as text", R"({"my_carrying_flag": true, "flag_held_by": "Hero", "our_base": ["12.5", "3"]})",
         {"walk 12.5 3"}},
        {"carrying, no base", R"({"my_carrying_flag": true, "flag_held_by": "Hero", "our_base": null})",
         {"engage 30"}},
        {"carrying, unreadable base", R"({"my_carrying_flag": true, "flag_held_by": "Hero", "our_base": ["x", 1]})",
         {"engage 30"}},
        {"carrying, own base among bases", R"({"my_carrying_flag": true, "flag_held_by": "Hero",
            "bases": [{"team": "blue", "x": 1, "z": 1}, 7, {"team": "RED", "x": "bad", "z": 2}, {"team": "Red", "x": 8, "z": 9}]})",
         {"walk 8 9"}},
        {"enemy carrier by id", R"({"flag_held_by": 20})", {"engage 20"}},
        {"enemy carrier by id text", R"({"flag_held_by": "20"})", {"engage 20"}},
        {"enemy carrier by name", R"({"flag_held_by": "FLAGMAN"})", {"engage 20"}},
        {"team-mate carrier", R"({"flag_held_by": 21})", {"engage 30"}},
        {"dead carrier", R"({"flag_held_by": 22})", {"engage 30"}},
        {"unknown holder kind", R"({"flag_held_by": [1]})", {"engage 30"}},
        {"free flag far", R"({"flag_pos": [50.0, 60.0]})", {"walk 50 60"}},
        {"free flag, unreadable pos, entity", R"({"flag_pos": ["a", "b"]})", {"walk 100 100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ws().entities.clear();
        // The reset has to come before enter(), which writes active, event_id and my_team into the
        // same object; the row's members go in last so that they win over both.
        es() = EventState{}.event_state;
        enter("sook_ctf", "", "red");
        const boost::json::value state = js(c.state);
        for (const auto& [k, v] : state.as_object()) es()[k] = v;
        // Ids tell which branch decided. Player 30 at 10 m is the nearest living enemy, so "engage
        // 30" means the ordinary fight; enemy 20 at 30 m is picked just when he is found to be the
        // carrier. Mate 21 and corpse 22 stand at the same spot to show that being the holder is
        // not enough.
        player(20, 30, 0, "blue", 100, "Flagman");
        player(21, 30, 0, "red", 100, "Mate");
        player(22, 30, 0, "blue", 0, "Corpse");
        player(23, 100, 0, "blue", 100, "Flagg");  // a player is never the flag
        add(24, "npc", "Red Flagpole", 100, 100);
        player(30, 10, 0, "blue");
        // The clock stands still between the rows, so a move stamp left by one row's walk could
        // hold back the walk of the next.
        ai._last_move_ts = 0.0;
        EXPECT_EQ(run(), c.calls);
    }
}

TEST_F(EventAIHandlers, CtfTakesAFlagWithinReachEveryTwoSeconds) {
    enter("sook_ctf", "", "red");
    es()["flag_pos"] = js("[50.0, 60.0]");
    // The offsets are 3 and 3, and the root of 18 is 4.24, which is within reach; the 4.6 m
    // further down is not, so the limit lies between the two.
    ws().stats.position = {53.0, 0.0, 63.0};  // 4.24 m
    player(30, 55, 60, "blue");
    EXPECT_TRUE(run().empty()) << "no attack while at the flag";
    EXPECT_EQ(sent_of("event.flag"), 1);
    advance(1.9);
    run();
    EXPECT_EQ(sent_of("event.flag"), 0);
    // 1.9 + 0.2 = 2.1 s since the first take. The run at 1.9 s sent nothing and must not have
    // restarted the wait.
    advance(0.2);
    run();
    EXPECT_EQ(sent_of("event.flag"), 1);
    // Enemy 30 is now 0.4 m away and still not attacked: walking to the free flag comes before the
    // fight.
    ws().stats.position = {54.6, 0.0, 60.0};  // 4.6 m
    EXPECT_EQ(run(), Calls{"walk 50 60"});
}

TEST_F(EventAIHandlers, CtfCarryLineIsThrottled) {
    enter("sook_ctf", "", "red");
    es()["my_carrying_flag"] = true;
    es()["our_base"] = js("[1, 2]");
    ai._was_in_event = true;  // no entering line
    // Drops the lines logged during set-up, so the comparison below sees the carry line alone.
    take_logs();
    run();
    advance(4.0);
    run();
    EXPECT_EQ(take_logs(), std::vector<QString>{"[🚩 CTF AI] Bayrak bizde — kendi üssümüze taşınıyor!"});
    // 5.5 s after the first line. The suppressed run at 4.0 s does not restart the wait; if it
    // did, just 1.5 s would have passed and no line would come.
    advance(1.5);
    run();
    EXPECT_EQ(take_logs().size(), 1u);
}

// ---- Battle arena and tower defence --------------------------------------------

TEST_F(EventAIHandlers, ArenaLowHpFocusAndBases) {
    enter("arena_1v1", "", "red");
    // Enemies 1 and 2 tie at 35 HP and the nearer one wins. Enemy 3 is closer than both but
    // healthy, so he is the choice once the low-HP focus is off.
    player(1, 20, 0, "blue", 35);
    player(2, 25, 0, "blue", 35);
    player(3, 5, 0, "blue", 90);
    player(4, 3, 0, "red", 10);  // team mate
    EXPECT_EQ(run(), Calls{"engage 1"});
    cfg.arena_focus_low_hp = false;
    EXPECT_EQ(run(), Calls{"engage 3"});

    cfg = EventAIConfig{};
    ws().entities.clear();
    // Enemy 7 has the least HP but stands at 29 m, so he does not count; 5 at exactly 28 m does,
    // and beats the nearer 6 with 50 HP.
    player(5, 28, 0, "blue", 10);
    player(6, 27, 0, "blue", 50);
    player(7, 29, 0, "blue", 1);
    EXPECT_EQ(run(), Calls{"engage 5"}) << "28 m is close range";

    ws().entities.clear();
    // At 95 m this enemy is out of reach, which leaves the bases to decide.
    player(8, 95, 0, "blue");
    // The own base is skipped whatever its letter case, as are the non-object and the unreadable
    // x. A null team counts as not ours, and numbers may come as text. List order decides, not
    // distance: (12.5, 4) is 13.1 m away and (9, 9) is 12.7 m, yet the earlier entry is taken.
    es()["bases"] = js(R"([{"team": "RED", "x": 1, "z": 1}, "junk", {"team": "blue", "x": "bad", "z": 1},
                          {"team": null, "x": "12.5", "z": 4}, {"team": "blue", "x": 9, "z": 9}])");
    EXPECT_EQ(run(), Calls{"walk 12.5 4"});
    es()["my_team"] = "";
    // Gives the next walk time to pass the move throttle after the one just made.
    advance(1.0);
    EXPECT_EQ(run(), Calls{"walk 1 1"}) << "without a team every base counts";
    cfg.arena_capture_bases = false;
    EXPECT_TRUE(run().empty());
    es()["bases"] = "not a list";
    cfg.arena_capture_bases = true;
    EXPECT_TRUE(run().empty());
}

TEST_F(EventAIHandlers, TowerDefenceRoleTable) {
    struct Case {
        const char* role;
        bool tower;
        double player_dist;  // < 0: no player
        bool kill_players;
        const char* want;  // "" nothing, "tower", "player"
    };
    // With "attack" the tower comes first and a player is fought when there is none; "defend"
    // turns that round. "balanced" takes a player up to 18 m and the tower beyond: 18.0 gives the
    // player, 18.5 the tower. An empty or unknown role gives the balanced results.
    const Case cases[] = {
        {"attack", true, 10, true, "tower"},     {"ATTACK", true, 30, true, "tower"},
        {"defend", true, 30, true, "player"},    {"defend", true, 10, true, "player"},
        {"balanced", true, 18.0, true, "player"}, {"balanced", true, 18.5, true, "tower"},
        {"", true, 18.5, true, "tower"},         {"other", true, 10, true, "player"},
        {"attack", false, 30, true, "player"},   {"balanced", false, -1, true, ""},
        {"defend", true, -1, true, "tower"},     {"defend", true, 5, false, "tower"},
        {"balanced", false, 5, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " " + std::to_string(c.player_dist));
        ws().entities.clear();
        enter("odd_zone", "defend_tower", "red");
        cfg.tdefend_role = QString::fromUtf8(c.role);
        cfg.tdefend_kill_players = c.kill_players;
        // Nearer and added earlier than the enemy tower, so a search that ignored teams would be
        // likely to pick it.
        add(40, "npc", "Red Tower", 50, 0, 100, 100, QStringLiteral("red"));  // own
        // HP of -1 means not reported yet, and the tower still counts as standing.
        add(41, "npc", "Blue Tower", 60, 0, -1, -1, QStringLiteral("blue"));
        // The own tower and the teamless one stay, so the rows without a tower also show that
        // neither is attacked while the character has a team.
        if (!c.tower) ws().entities.erase(41);
        add(42, "npc", "Teamless Tower", 60, 0);
        // The name contains "Tower", but a player must not be taken for one: rows that expect 41
        // would fail if he were.
        if (c.player_dist >= 0) player(44, c.player_dist, 0, "blue", 100, "Towerman");
        const std::string want = c.want;
        const Calls calls = run();
        if (want.empty()) EXPECT_TRUE(calls.empty());
        else EXPECT_EQ(calls, Calls{want == "tower" ? "engage 41" : "engage 44"});
    }
    // Without a team the first tower counts, also the own one.
    ws().entities.clear();
    es()["my_team"] = "";
    cfg = EventAIConfig{};
    add(40, "npc", "Red Tower", 50, 0, 100, 100, QStringLiteral("red"));
    add(45, "npc", "Dead Tower", 50, 0, 0, 100, QStringLiteral("blue"));
    EXPECT_EQ(run(), Calls{"engage 40"});
}

// ---- Survival and the Styria clash ----------------------------------------------

TEST_F(EventAIHandlers, SurvivalRadiiAndFocus) {
    struct Case {
        int radius;
        double player_at, mob_at;
        const char* want;
    };
    // Players are reached up to about 50 m even with a radius of 30 (49.5 yes, 50.5 no), and
    // farther when the radius is larger (119 with 120). Monsters follow the radius itself: 29 yes,
    // 31 no. A radius of zero or less falls back to a default: 44 m is reached with 0, 46 m is not
    // with -3. A player in reach goes before a monster at 5 m.
    const Case cases[] = {
        {30, 49.5, 5, "engage 1"}, {30, 50.5, 29, "engage 2"}, {30, 50.5, 31, ""},
        {120, 119, 5, "engage 1"}, {0, 50.5, 44, "engage 2"},  {-3, 50.5, 46, ""},
    };
    enter("survival_colosseum", "", "red");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        ws().entities.clear();
        cfg.surv_radius = c.radius;
        player(1, c.player_at, 0, "red");  // own event team is no shelter
        monster(2, 0, c.mob_at);
        const Calls calls = run();
        if (std::string(c.want).empty()) EXPECT_TRUE(calls.empty());
        else EXPECT_EQ(calls, Calls{c.want});
    }
    cfg = EventAIConfig{};
    ws().entities.clear();
    player(3, 10, 0, nullptr, 80);
    // Players 4 and 5 are equal in HP, so the nearer is expected; the healthier player 3 at 10 m
    // wins once the focus is off.
    player(4, 24, 0, nullptr, 20);
    player(5, 26, 0, nullptr, 20);
    EXPECT_EQ(run(), Calls{"engage 4"});
    cfg.surv_focus_low_hp = false;
    EXPECT_EQ(run(), Calls{"engage 3"});
    cfg = EventAIConfig{};
    // The member is "Buddy" and the entity "buddy": names are matched without regard to case.
    ws().set_party(js(R"({"members": [{"charId": "p", "name": "Buddy"}]})").as_object());
    ws().entities.clear();
    player(6, 1, 0, nullptr, 100, "buddy");
    add(7, "unique", "Thing", 40, 0);
    monster(8, 5, 0);
    EXPECT_EQ(run(), Calls{"engage 7"}) << "the party mate is spared, the unique comes first";
    cfg.surv_ignore_guild = false;
    EXPECT_EQ(run(), Calls{"engage 6"});
}

TEST_F(EventAIHandlers, StyriaBoxesThenPointsThenPlayers) {
    enter("styria_clash", "", "red");
    player(1, 5, 0, "blue", 100, "Boxer");  // a player is never a box
    player(2, 60, 0, "blue");
    player(3, 1, 0, "red");
    // About 141 m away, yet it comes before the listed point (7, 8) and the enemy at 5 m.
    add(4, "npc", "Styria Box", 100, 100, -1, -1);  // HP not yet reported: alive
    es()["styria_boxes"] = js(R"([{"x": 7, "z": 8}])");
    EXPECT_EQ(run(), Calls{"engage 4"});
    ws().entities.erase(4);
    add(5, "npc", "storage chest", 100, 100, 0, 100);  // dead
    // The first three entries are unusable: not an object, no z, and an x of "nan", which must not
    // become a coordinate. The last one is read although its z is text.
    es()["styria_boxes"] = js(R"([3, {"x": 1}, {"x": "nan", "z": 1}, {"x": 7, "z": "8"}])");
    EXPECT_EQ(run(), Calls{"walk 7 8"});
    // An object in place of the list is ignored, so the choice falls to the players, where mate 3
    // at 1 m is passed over.
    es()["styria_boxes"] = js(R"({"x": 1, "z": 2})");
    EXPECT_EQ(run(), Calls{"engage 1"});
    cfg.styria_pvp = false;
    EXPECT_TRUE(run().empty());
    cfg = EventAIConfig{};
    cfg.styria_boxes = false;
    add(6, "npc", "Styria Box", 100, 100);
    EXPECT_EQ(run(), Calls{"engage 1"});
}

// ---- Boss rooms and hideouts ------------------------------------------------------

TEST_F(EventAIHandlers, SoloAndGuildBossFocusAndPreBuffKey) {
    enter("", "solo_unique");
    ws().zone_id.clear();
    add(1, "unique", "Thing", 100, 0);
    monster(2, 20, 0);
    EXPECT_EQ(run(), Calls{"engage 1"});
    EXPECT_EQ(ai._prebuffed_zone, QStringLiteral("solo_unique"));
    cfg.solo_focus_boss = false;
    EXPECT_EQ(run(), Calls{"engage 1"}) << "the all-monster search lists uniques first";
    cfg.solo_kill_adds = false;
    EXPECT_TRUE(run().empty());
    cfg = EventAIConfig{};
    ws().entities.erase(1);
    // At 120.5 m this one is beyond the solo room's reach, so the add at 20 m is fought instead.
    monster(3, 120.5, 0, "Boss");
    EXPECT_EQ(run(), Calls{"engage 2"});

    ws().entities.clear();
    enter("guild_boss_room");
    EXPECT_TRUE(run().empty());
    // The key is not the zone id, which is guild_boss_room here, and it is set although there is
    // nobody to fight.
    EXPECT_EQ(ai._prebuffed_zone, QStringLiteral("guild_boss"));
    monster(4, 10, 0);
    // Both are of the plain monster type; the name is what makes the one at 150 m the boss, ahead
    // of the monster at 10 m. The guild room also reaches farther than the solo room.
    monster(5, 150, 0, "Lord Yarkan");
    EXPECT_EQ(run(), Calls{"engage 5"});
    ws().entities.erase(5);
    EXPECT_EQ(run(), Calls{"engage 4"}) << "the second search takes every monster";
}

TEST_F(EventAIHandlers, HideoutJobTable) {
    struct Case {
        const char* own_label;
        Ids fought;  // of trader 1, hunter 2, thief 3, jobless 4, in this order of distance
    };
    // Traders and hunters are on one side, so either label leaves the thief and the jobless
    // player; a thief fights all but thieves. An empty label or "Yok" means no job, and then
    // everybody is an opponent.
    const Case cases[] = {
        {"trader", {3, 4}},
        {"merchant", {3, 4}},
        {"hunter", {3, 4}},
        {"thief", {1, 2, 4}},
        {"", {1, 2, 3, 4}},
        {"Yok", {1, 2, 3, 4}},
    };
    enter("zealot_hideout");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own_label);
        ws().stats.job_type = QString::fromUtf8(c.own_label);
        Ids fought;
        const char* jobs[] = {"trader", "hunter", "thief", nullptr};
        // Each round puts one candidate at 5 m and the others at 40 m. If he may be fought he is
        // the nearest target and is recorded; if not, the call names somebody else and the
        // comparison below fails.
        for (qint64 first = 1; first <= 4; ++first) {
            // Place `first` nearest; the rest farther.
            ws().entities.clear();
            for (qint64 id = 1; id <= 4; ++id) {
                Entity& p = player(id, id == first ? 5 : 40, 0);
                if (jobs[id - 1]) p.job_type = QString::fromUtf8(jobs[id - 1]);
            }
            const Calls calls = run();
            if (calls == Calls{QStringLiteral("engage %1").arg(first)}) fought.push_back(first);
        }
        EXPECT_EQ(fought, c.fought);
    }
    // Nobody to fight: the monsters within 90 m; a player at 56 m is out of reach.
    ws().stats.job_type = QStringLiteral("thief");
    ws().entities.clear();
    player(5, 56, 0);
    monster(6, 89, 0);
    EXPECT_EQ(run(), Calls{"engage 6"});
    cfg.hideout_kill_mobs = false;
    EXPECT_TRUE(run().empty());
    // Still engaged with ordinary monsters switched off and at 119 m, beyond their 90 m: the name
    // sets it apart.
    monster(7, 119, 0, "Zealot Guard");
    EXPECT_EQ(run(), Calls{"engage 7"});
}

// ---- Normal maps ------------------------------------------------------------------

TEST_F(EventAIHandlers, OverlaysCapeFightAndWorldUniques) {
    ws().zone_id = QStringLiteral("jangan");
    add(1, "unique", "Roamer", 50, 0);
    EXPECT_EQ(run(), Calls{"engage 1"});
    // Repeats the tick for its answer, which run() does not pass on: true means the event AI took
    // this tick and the engine should not hunt.
    EXPECT_TRUE(ai.tick(host, cfg));
    host.take();
    ws().entities.erase(1);
    add(1, "unique", "Roamer", 56, 0);
    EXPECT_FALSE(ai.tick(host, cfg));
    EXPECT_TRUE(host.take().empty()) << "no protection or buffs outside events";

    es()["pvp_cape_on"] = true;
    // Written with a capital on purpose: player 3 in "red" must still count as the same colour.
    // Unique 1 stays at 56 m, out of reach, so it cannot take the tick.
    es()["pvp_cape_colour"] = "Red";
    player(2, 10, 0);               // no cape
    player(3, 20, 0, "red");        // same colour
    player(4, 30, 0, "blue");
    player(5, 35.5, 0, "yellow");   // out of reach
    EXPECT_FALSE(ai.tick(host, cfg)) << "cape fight is off by default";
    cfg.pvp_auto_fight = true;
    EXPECT_EQ(run(), Calls{"engage 4"});
    // With a different own colour player 3 becomes an opponent, and at 20 m he is nearer than 4.
    es()["pvp_cape_colour"] = "white";
    EXPECT_EQ(run(), Calls{"engage 3"});
    es()["pvp_cape_on"] = false;
    EXPECT_FALSE(ai.tick(host, cfg));
    die();
    es()["pvp_cape_on"] = true;
    EXPECT_FALSE(ai.tick(host, cfg)) << "a dead character fights nobody";
}

TEST_F(EventAIHandlers, TheOverlaysPassOverTargetsTheEngineGaveUp) {
    ws().zone_id = QStringLiteral("jangan");
    add(1, "unique", "Roamer", 20, 0);
    add(2, "unique", "Wanderer", 40, 0);
    host.ignored = {1};
    EXPECT_EQ(run(), Calls{"engage 2"});
    host.ignored = {1, 2};
    EXPECT_FALSE(ai.tick(host, cfg)) << "the engine hunts as usual";
    EXPECT_TRUE(host.take().empty());

    es()["pvp_cape_on"] = true;
    es()["pvp_cape_colour"] = "red";
    cfg.pvp_auto_fight = true;
    player(3, 10, 0, "blue");
    player(4, 30, 0, "yellow");
    // The uniques must stay ignored, or they could take the tick before the cape fight. Opponent 3
    // is the nearest but given up, so 4 at 30 m is next.
    host.ignored = {1, 2, 3};
    EXPECT_EQ(run(), Calls{"engage 4"});
}

TEST_F(EventAIHandlers, TheUniqueFocusPassesOverMonstersTheUsersRulesRefuse) {
    ws().zone_id = QStringLiteral("jangan");
    add(1, "unique", "Tiger Girl", 10, 0);
    add(2, "unique", "Wanderer", 40, 0);
    // The refusal by rules is a separate question to the host from the ignored list, so it is
    // tested with that list empty.
    host.refused = {1};
    EXPECT_EQ(run(), Calls{"engage 2"});
    host.refused = {1, 2};
    EXPECT_FALSE(ai.tick(host, cfg)) << "the engine hunts as usual";
    EXPECT_TRUE(host.take().empty());
}

TEST_F(EventAIHandlers, CapeReviveOnTheNormalMaps) {
    ws().zone_id = QStringLiteral("jangan");
    es()["pvp_cape_on"] = true;
    cfg.pvp_auto_revive = true;
    EXPECT_FALSE(ai._tick_pvp_cape_revive(cfg)) << "alive";
    die();
    EXPECT_TRUE(ai._tick_pvp_cape_revive(cfg));
    EXPECT_EQ(sent_of("pvp.cape.revive"), 1);
    advance(3.9);
    // True although nothing is sent: while she waits for the next request the tick still belongs
    // to the revive. The request goes out again at 3.9 + 0.2 = 4.1 s.
    EXPECT_TRUE(ai._tick_pvp_cape_revive(cfg));
    EXPECT_EQ(sent_of("pvp.cape.revive"), 0);
    advance(0.2);
    ai._tick_pvp_cape_revive(cfg);
    EXPECT_EQ(sent_of("pvp.cape.revive"), 1);

    // Lets the throttle run out, so the refusals below come from the switch, the cape, the zone
    // and the master setting in turn, not from the wait.
    advance(5.0);
    cfg.pvp_auto_revive = false;
    EXPECT_FALSE(ai._tick_pvp_cape_revive(cfg));
    cfg.pvp_auto_revive = true;
    es()["pvp_cape_on"] = false;
    EXPECT_FALSE(ai._tick_pvp_cape_revive(cfg));
    es()["pvp_cape_on"] = true;
    ws().zone_id = QStringLiteral("sook_ctf");
    EXPECT_FALSE(ai._tick_pvp_cape_revive(cfg)) << "inside an event the in-event revive decides";
    // Back on a normal map, so that the disabled setting is the one reason left to refuse.
    ws().zone_id = QStringLiteral("jangan");
    cfg.enabled = false;
    EXPECT_FALSE(ai._tick_pvp_cape_revive(cfg));
    EXPECT_EQ(sent_of("pvp.cape.revive"), 0);
}

}  // namespace
}  // namespace orvex::test
