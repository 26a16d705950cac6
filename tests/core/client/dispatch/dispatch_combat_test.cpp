/*
 * Covers combat messages: cast and attack locks, the queues of confirmed casts and ended buffs,
 * cooldown tables, buff and status lists, revival and deaths. The tests feed JSON and read the
 * client's fields, while the fixture's call records show which callbacks ran and in what order.
 * Much turns on whose message it is, so CombatFixture gives the character a known object id and
 * character id. Time comes from the fixture's clock, which the tests move by hand to reach the
 * sweeps. Queues and tables filled from server messages are checked for their bounds.
 */
#include <gtest/gtest.h>

#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

using test::DispatchFixture;

// The character answers to object id 555 and to character id "c-1"; other ids in the messages
// stand for someone else.
struct CombatFixture : DispatchFixture {
    CombatFixture() {
        ws.stats.entity_id = 555;
        ws.stats.char_id = QStringLiteral("c-1");
        ws.stats.name = QStringLiteral("Hero");
    }
};

// The lock is the cast time plus 0.05 s, but at least 0.30 s: 2000 ms gives 2.05, while 100 ms
// gives 0.30 and not 0.15. A missing, zero or null "castMs" counts as 1000 ms, except that "ms" is
// read when "castMs" is absent. A null "castMs" does not fall back to "ms".
TEST(DispatchCombat, CastStartLocksAndQueues) {
    struct Case {
        const char* data;
        double lock;  // seconds after now
    };
    const Case cases[] = {
        {R"({"id": 555, "groupId": "G", "castMs": 100})", 0.30},
        {R"({"id": 555, "groupId": "G", "castMs": 2000})", 2.05},
        {R"({"id": 555, "groupId": "G", "castMs": 0})", 1.05},
        {R"({"id": 555, "groupId": "G"})", 1.05},
        {R"({"id": 555, "groupId": "G", "ms": 800})", 0.85},
        {R"({"id": 555, "groupId": "G", "castMs": null, "ms": 800})", 1.05},
    };
    for (const Case& c : cases) {
        CombatFixture f;
        f.feed("cast.start", c.data);
        EXPECT_NEAR(f.ws.cast_lock_until, f.clock + c.lock, 1e-6) << c.data;
    }
    CombatFixture f;
    // A cast may lengthen the lock but not shorten it, so the 10 s already set survive. The queue
    // holds the group in lower case for later matching, while the log shows it as sent.
    f.ws.cast_lock_until = f.clock + 10;
    f.feed("cast.start", R"({"id": 555, "groupId": "FireBall"})");
    EXPECT_EQ(f.ws.cast_lock_until, f.clock + 10);
    ASSERT_EQ(f.ws._cast_confirmed_queue.size(), 1u);
    EXPECT_EQ(f.ws._cast_confirmed_queue[0], (std::pair<QString, double>{QStringLiteral("fireball"), f.clock}));
    EXPECT_EQ(f.logs.value(0), QStringLiteral("[*] Skill kullanılıyor: FireBall"));
    // An empty group is logged but not queued; an absent one is queued as "?".
    f.feed("cast.start", R"({"id": 555, "groupId": ""})");
    EXPECT_EQ(f.ws._cast_confirmed_queue.size(), 1u);
    EXPECT_EQ(f.logs.value(1), QStringLiteral("[*] Skill kullanılıyor: "));
    f.feed("cast.start", R"({"id": 555})");
    EXPECT_EQ(f.ws._cast_confirmed_queue.back().first, QStringLiteral("?"));
    // Neither another object's id nor the own id as text counts as the character's cast here, so
    // the log stays at three lines. buffs.update is more lenient and accepts "555".
    f.feed("cast.start", R"({"id": 556, "groupId": "X"})");
    f.feed("cast.start", R"({"id": "555", "groupId": "X"})");
    EXPECT_EQ(f.logs.size(), 3);
}

// Of 31 casts the 11 oldest are dropped, which leaves g12 to g31.
TEST(DispatchCombat, ConfirmedCastsKeepTheNewestTwenty) {
    CombatFixture f;
    for (int i = 1; i <= 31; ++i) f.feed("cast.start", (R"({"id": 555, "groupId": "g)" + std::to_string(i) + "\"}").c_str());
    ASSERT_EQ(f.ws._cast_confirmed_queue.size(), 20u);
    EXPECT_EQ(f.ws._cast_confirmed_queue.front().first, QStringLiteral("g12"));
    EXPECT_EQ(f.ws._cast_confirmed_queue.back().first, QStringLiteral("g31"));
}

// cast.queued locks for 0.55 s although its id is not the character's. An attack windup locks for
// its own length with a minimum of 0.2 s, and a length of 0 counts as 0.35 s. A stop ends the lock
// when it names the character; one for id 9 changes nothing.
TEST(DispatchCombat, CastQueuedAndAutoAttack) {
    CombatFixture f;
    f.feed("cast.queued", R"({"id": 1})");
    EXPECT_NEAR(f.ws.cast_lock_until, f.clock + 0.55, 1e-9);
    f.feed("auto.windup", R"({"id": 555, "castMs": 100})");
    EXPECT_NEAR(f.ws.auto_lock_until, f.clock + 0.2, 1e-9);
    f.feed("auto.windup", R"({"id": 555, "castMs": 0})");
    EXPECT_NEAR(f.ws.auto_lock_until, f.clock + 0.35, 1e-9);
    f.feed("auto.windup", R"({"id": 555, "castMs": 250})");
    EXPECT_NEAR(f.ws.auto_lock_until, f.clock + 0.25, 1e-9);  // may go down
    f.feed("auto.stop", R"({"id": 9})");
    EXPECT_NEAR(f.ws.auto_lock_until, f.clock + 0.25, 1e-9);
    f.feed("auto.stop", R"({"id": 555})");
    EXPECT_EQ(f.ws.auto_lock_until, 0.0);
    f.feed("skill.fire", R"({"id": 555})");
    EXPECT_TRUE(f.logs.isEmpty());
}

// The group is the first truthy one of "groupId", "id" and "skill", trimmed; a blank result queues
// nothing. For the target a present "targetId" decides, even as null, so "entityId" 7 is not used
// in that row. A target that cannot be read as a number drops the entry altogether.
TEST(DispatchCombat, BuffEnded) {
    struct Case {
        const char* data;
        bool queued;
        const char* group;
        std::optional<qint64> target;
    };
    const Case cases[] = {
        {R"({"groupId": 0, "id": 0, "skill": "  Guard  ", "targetId": 7})", true, "Guard", 7},
        {R"({"groupId": "   "})", false, "", std::nullopt},
        {R"({"groupId": "g", "targetId": null, "entityId": 7})", true, "g", std::nullopt},
        {R"({"groupId": 12, "targetId": "88"})", true, "12", 88},
        {R"({"groupId": "g", "entityId": 5})", true, "g", 5},
        {R"({"groupId": "g", "targetId": "x"})", false, "", std::nullopt},
    };
    for (const Case& c : cases) {
        CombatFixture f;
        f.feed("buff.ended", c.data);
        ASSERT_EQ(f.ws._buff_ended_queue.size(), c.queued ? 1u : 0u) << c.data;
        // Without an entry there is nothing to index below.
        if (!c.queued) continue;
        EXPECT_EQ(f.ws._buff_ended_queue[0].first, QString::fromLatin1(c.group)) << c.data;
        EXPECT_EQ(f.ws._buff_ended_queue[0].second, c.target) << c.data;
    }
}

// 201 ended buffs leave the newest 100, b102 to b201, so the queue stays bounded even if nobody
// drains it.
TEST(DispatchCombat, BuffEndedQueueIsBounded) {
    CombatFixture f;
    for (int i = 1; i <= 201; ++i) f.feed("buff.ended", (R"({"groupId": "b)" + std::to_string(i) + "\"}").c_str());
    ASSERT_EQ(f.ws._buff_ended_queue.size(), 100u);
    EXPECT_EQ(f.ws._buff_ended_queue.front().first, QStringLiteral("b102"));
    EXPECT_EQ(f.ws._buff_ended_queue.back().first, QStringLiteral("b201"));
}

// A result counts when "ok" is truthy and its id is the character's or absent; the first two
// messages fail one condition each. A missing "mp" keeps the old 9.
TEST(DispatchCombat, ReviveResult) {
    CombatFixture f;
    f.ws.stats.current_mp = 9;
    f.feed("revive.result", R"({"ok": false, "hp": 1})");
    f.feed("revive.result", R"({"ok": true, "id": 9, "hp": 1})");
    EXPECT_FALSE(f.ws._revived_flag);
    f.feed("revive.result", R"({"ok": true, "hp": 500})");
    EXPECT_TRUE(f.ws._revived_flag);
    EXPECT_EQ(f.ws.stats.current_hp, 500);
    EXPECT_EQ(f.ws.stats.current_mp, 9);
    EXPECT_EQ(f.stats_updates, 1);
    // Health is stored before mana is read, so the unreadable "x" leaves the new 20 in place but
    // prevents the second stats update.
    f.feed("revive.result", R"({"ok": 1, "id": 555, "hp": 20, "mp": "x"})");
    EXPECT_EQ(f.ws.stats.current_hp, 20);
    EXPECT_EQ(f.stats_updates, 1);
}

// Group names are trimmed and lowercased, and a missing group means "hp". A duration of 0 does not
// clear a running cooldown: "mp" keeps its 15 s.
TEST(DispatchCombat, PotionCooldown) {
    CombatFixture f;
    f.feed("potion.cooldown", R"({"group": "MP ", "durationMs": 15000})");
    EXPECT_EQ(f.ws._potion_ready_at.value(QStringLiteral("mp")), f.clock + 15.0);
    f.feed("potion.cooldown", R"({"durationMs": "2000"})");
    EXPECT_EQ(f.ws._potion_ready_at.value(QStringLiteral("hp")), f.clock + 2.0);
    f.feed("potion.cooldown", R"({"group": "mp", "durationMs": 0})");
    EXPECT_EQ(f.ws._potion_ready_at.value(QStringLiteral("mp")), f.clock + 15.0);
    EXPECT_EQ(f.ws._potion_ready_at.size(), 2);
}

// Potion groups are server texts: groups whose time has passed are swept
// once a minute, so a stream of new group names cannot grow the table.
TEST(DispatchCombat, PastPotionGroupsAreSwept) {
    // One new group arrives per second and is ready a second later, so about sixty can gather
    // between two sweeps; without sweeping there would be 500. The last one becomes ready at
    // exactly the final clock value.
    CombatFixture f;
    for (int i = 0; i < 500; ++i) {
        f.feed("potion.cooldown", QStringLiteral(R"({"group": "g%1", "durationMs": 1000})").arg(i).toStdString().c_str());
        f.clock += 1.0;
    }
    EXPECT_LE(f.ws._potion_ready_at.size(), 62);
    EXPECT_EQ(f.ws._potion_ready_at.value(QStringLiteral("g499")), f.clock);
}

// The character's hit of 40 exceeds the 30 health left, so the object is removed and reported as a
// lost target. Data that is a list must pass without harm.
TEST(DispatchCombat, CombatEventGoesToTheWorldModel) {
    CombatFixture f;
    f.put(9).hp = 30;
    f.feed("combat.event", R"({"kind": "attack", "src": 555, "dst": 9, "dmg": 40, "skillId": "s"})");
    EXPECT_FALSE(f.ws.entities.contains(9));
    EXPECT_EQ(f.targets_lost, (std::vector<std::optional<qint64>>{9}));
    f.feed("combat.event", "[1]");
}

// ---- cast.ok, buffs, statuses, deaths ---------------------------------------------

// Ready times past their time are swept once a minute, when one is stored.
TEST(DispatchBuffs, PastReadyTimesAreSweptOnceAMinute) {
    CombatFixture f;
    // Builds "readyAt" as epoch milliseconds relative to the clock at the time of the call;
    // capturing f by reference lets later calls see the moved clock.
    const auto at = [&f](double ahead_s) { return std::to_string(static_cast<long long>((f.clock + ahead_s) * 1000.0)); };
    f.feed("cast.ok", (R"({"groupId": "A", "readyAt": )" + at(10) + "}").c_str());
    f.feed("cast.ok", (R"({"groupId": "B", "readyAt": )" + at(200) + "}").c_str());
    f.clock += 30;
    f.feed("cast.ok", (R"({"groupId": "C", "readyAt": )" + at(1) + "}").c_str());
    EXPECT_EQ(f.ws.skill_cooldowns.size(), 3);  // within the minute: no sweep
    // At 61 s a sweep is due when D is stored. A (ready at 10 s) and C (ready at 31 s) have
    // passed, while B (200 s) and D (62 s) are still ahead.
    f.clock += 31;
    f.feed("cast.ok", (R"({"groupId": "D", "readyAt": )" + at(1) + "}").c_str());
    EXPECT_FALSE(f.ws.skill_cooldowns.contains(QStringLiteral("A")));
    EXPECT_FALSE(f.ws.skill_cooldowns.contains(QStringLiteral("C")));
    EXPECT_TRUE(f.ws.skill_cooldowns.contains(QStringLiteral("B")));
    EXPECT_TRUE(f.ws.skill_cooldowns.contains(QStringLiteral("D")));
}

// A large "readyAt" is taken as milliseconds and divided by 1000, while a small one such as 99999
// is kept as seconds. Zero, a missing group or unreadable text stores nothing and is not logged as
// a failure.
TEST(DispatchBuffs, CastOkRecordsReadyTimes) {
    CombatFixture f;
    f.feed("cast.ok", R"({"groupId": "G1", "readyAt": 1700000123456})");
    EXPECT_DOUBLE_EQ(f.ws.skill_cooldowns.value(QStringLiteral("G1")), 1700000123.456);
    f.feed("cast.ok", R"({"groupId": "G2", "readyAt": 99999})");
    EXPECT_EQ(f.ws.skill_cooldowns.value(QStringLiteral("G2")), 99999.0);
    f.feed("cast.ok", R"({"groupId": "G3", "readyAt": 0})");
    f.feed("cast.ok", R"({"readyAt": 5})");
    f.feed("cast.ok", R"({"groupId": "G4", "readyAt": "soon"})");
    EXPECT_EQ(f.ws.skill_cooldowns.size(), 2);
    EXPECT_TRUE(f.logs.isEmpty());
}

// A list is refused when its id is a positive number other than the character's and the own id is
// known. With the own id still 0, or with -1, "c-1" or no id, it is taken. A null "buffs" falls
// back to "statuses", a list may also be the whole message, and any other shape is stored as an
// empty list.
TEST(DispatchBuffs, BuffsUpdateOwnerRule) {
    struct Case {
        const char* data;
        qint64 own;
        bool taken;
        const char* buffs;
    };
    const Case cases[] = {
        {R"({"buffs": [{"id": 1}, {"id": 2}]})", 555, true, R"([{"id": 1}, {"id": 2}])"},
        {R"({"id": 777, "buffs": [1]})", 555, false, "[]"},
        {R"({"id": "555", "buffs": [1]})", 555, true, "[1]"},
        {R"({"id": 777, "buffs": [1]})", 0, true, "[1]"},
        {R"({"id": -1, "buffs": [1]})", 555, true, "[1]"},
        {R"({"id": "c-1", "buffs": [1]})", 555, true, "[1]"},
        {R"({"buffs": null, "statuses": [3]})", 555, true, "[3]"},
        {R"({"buffs": {"a": 1}})", 555, true, "[]"},
        {R"([4])", 555, true, "[4]"},
        {R"(7)", 555, true, "[]"},
    };
    for (const Case& c : cases) {
        CombatFixture f;
        f.ws.stats.entity_id = c.own;
        f.feed("buffs.update", c.data);
        EXPECT_EQ(json::dump_compact(f.ws.active_buffs), c.buffs) << c.data;
        ASSERT_EQ(f.buffs.size(), c.taken ? 1u : 0u) << c.data;
        if (c.taken) {
            // The callback receives the list as stored, after the shape has been settled.
            EXPECT_EQ(f.buffs[0], f.ws.active_buffs);
        }
    }
}

// A record of statuses becomes the list of its keys with truthy values, in their order, so
// "poison" false is left out. The client and its stats record hold the same list, and both start
// with "old" to show that another object's message changes neither.
TEST(DispatchBuffs, StatusesUpdate) {
    struct Case {
        const char* data;
        const char* statuses;
        bool taken;
    };
    const Case cases[] = {
        {R"({"statuses": {"stun": true, "poison": false, "freeze": 1}})", R"(["stun", "freeze"])", true},
        {R"({"debuffs": ["freeze"]})", R"(["freeze"])", true},
        {R"({"id": 777, "statuses": ["stun"]})", R"(["old"])", false},
        {R"(["burn"])", R"(["burn"])", true},
        {R"("x")", "[]", true},
    };
    for (const Case& c : cases) {
        CombatFixture f;
        f.ws.active_statuses = boost::json::array{"old"};
        f.ws.stats.active_statuses = boost::json::array{"old"};
        f.feed("statuses.update", c.data);
        EXPECT_EQ(json::dump_compact(f.ws.active_statuses), c.statuses) << c.data;
        EXPECT_EQ(json::dump_compact(f.ws.stats.active_statuses), c.statuses) << c.data;
        EXPECT_EQ(f.stats_updates, c.taken ? 1 : 0) << c.data;
    }
}

// The character's pet keeps its list (the pet cure reads it); other
// objects keep none, and the character's own list stays.
TEST(DispatchBuffs, StatusesOfThePet) {
    CombatFixture f;
    f.ws.stats.mount_entity_id = 900;
    f.put(900, "pet");
    f.put(901);
    f.feed("statuses.update", R"({"id": 900, "statuses": ["stun"]})");
    // Object 901 is known to the client but is not the mount, so its statuses are not kept.
    f.feed("statuses.update", R"({"id": "901", "statuses": ["stun"]})");
    EXPECT_EQ(json::dump_compact(f.ws.entities.find(900)->active_statuses), R"(["stun"])");
    EXPECT_TRUE(f.ws.entities.find(901)->active_statuses.empty());
    EXPECT_TRUE(f.ws.stats.active_statuses.empty());
    f.feed("statuses.update", R"({"id": "900", "statuses": {"freeze": true}})");
    EXPECT_EQ(json::dump_compact(f.ws.entities.find(900)->active_statuses), R"(["freeze"])");
    // An empty list is a real update and clears the pet's statuses.
    f.feed("statuses.update", R"({"id": 900, "statuses": []})");
    EXPECT_TRUE(f.ws.entities.find(900)->active_statuses.empty());
}

// The trade pet's own statuses are kept on the record for its pill (the
// player's stay apart), reported as a record update, and go with the pet.
TEST(DispatchBuffs, TradePetStatusesOnTheRecord) {
    // No object 900 is put into the world here: the match goes by mount_entity_id, so the record
    // is filled even when the pet is not among the known objects.
    CombatFixture f;
    f.ws.stats.mount_entity_id = 900;
    f.ws.stats.active_statuses = boost::json::array{"own"};
    f.feed("statuses.update", R"({"id": 900, "statuses": ["stun"]})");
    EXPECT_EQ(json::dump_compact(f.ws.stats.mount_statuses), R"(["stun"])");
    EXPECT_EQ(json::dump_compact(f.ws.stats.active_statuses), R"(["own"])");
    EXPECT_EQ(f.stats_updates, 1);
    f.feed("statuses.update", R"({"id": 901, "statuses": ["burn"]})");
    EXPECT_EQ(json::dump_compact(f.ws.stats.mount_statuses), R"(["stun"])");
    f.feed("statuses.update", R"({"id": "900", "statuses": []})");
    EXPECT_TRUE(f.ws.stats.mount_statuses.empty());
    f.feed("statuses.update", R"({"id": 900, "statuses": ["stun"]})");
    f.feed("trade.transport_button", R"({"summoned": false, "show": false})");
    EXPECT_TRUE(f.ws.stats.mount_statuses.empty());
}

// A death is passed on as combat_death whether or not the id is known. For a known object the
// removal and the lost target come first, so listeners to combat_death already see the world
// without it. An id of 0 falls back to "targetId".
TEST(DispatchBuffs, CombatDeath) {
    CombatFixture f;
    f.put(9001);
    f.put(42);
    f.feed("combat.death", R"({"id": "9001"})");
    EXPECT_FALSE(f.ws.entities.contains(9001));
    EXPECT_EQ(f.targets_lost, (std::vector<std::optional<qint64>>{9001}));
    EXPECT_EQ(f.calls, (QStringList{"entities", "target_lost", "combat_death"}));
    f.feed("combat.death", R"({"id": 0, "targetId": 42})");
    EXPECT_FALSE(f.ws.entities.contains(42));
    f.calls.clear();
    f.feed("combat.death", R"({"id": "nobody"})");
    f.feed("combat.death", "{}");
    EXPECT_EQ(f.calls, (QStringList{"combat_death", "combat_death"}));
    // The player's own death, by object id or by character id.
    f.put(555, "player");
    // The character's own death is recorded before combat_death is passed on, and the character's
    // object stays in the world.
    f.calls.clear();
    f.feed("combat.death", R"({"id": 555, "killerName": "Bandit"})");
    EXPECT_TRUE(f.ws.entities.contains(555));
    ASSERT_EQ(f.deaths.size(), 1u);
    EXPECT_EQ(f.deaths[0].killer, QStringLiteral("Bandit"));
    EXPECT_EQ(f.calls, (QStringList{"player_death", "combat_death"}));
    f.feed("combat.death", R"({"entityId": "c-1"})");  // within 3.5 s: not recorded again
    EXPECT_EQ(f.deaths.size(), 1u);
    // Six deaths were passed on: 9001, 42, the unknown one, the empty one and the character's two.
    // The pause after an own death holds back the record, not this event.
    EXPECT_EQ(f.combat_deaths.size(), 6u);
    EXPECT_EQ(f.ws.state.load(), BotState::DISCONNECTED);
    // Data that is not an object is not passed on at all, even if it holds the own id.
    f.feed("combat.death", "[555]");
    EXPECT_EQ(f.combat_deaths.size(), 6u);
}

}  // namespace
}  // namespace orvex
