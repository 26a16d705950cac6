/*
 * Feeds server packets, as a name plus JSON text, into the client's message handling and checks
 * three results: the values stored in `ws`, the callbacks that fire and the log lines written.
 * Most tests seed a `DispatchFixture`, call `feed` and compare the lists and counters it gathers;
 * table-driven tests build a new fixture for each row so that no state leaks between rows. Two
 * tests pass whole messages to `handle_message` through `ActionHarness`, because they also check
 * what the client sends in reply.
 */
#include <gtest/gtest.h>

#include "tests/action_harness.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

using test::DispatchFixture;

// ---- vitals.update ----------------------------------------------------------------

TEST(DispatchVitals, FallToZeroRecordsOneDeath) {
    DispatchFixture f;
    f.ws.stats.current_hp = 120;
    f.ws.stats.name = QStringLiteral("Hero");
    // A death is the step from positive HP to 0. Going from 120 to 0 counts once; the later packet
    // goes from 0 to 0 and adds none, though it still triggers a stats callback.
    f.feed("vitals.update", R"({"hp": 0})");
    EXPECT_EQ(f.ws.stats.current_hp, 0);
    EXPECT_TRUE(f.ws.stats.vitals_known);
    EXPECT_EQ(f.stats_updates, 1);
    ASSERT_EQ(f.deaths.size(), 1u);
    // The order matters: the stats callback comes before the death callback.
    EXPECT_EQ(f.calls, (QStringList{"stats", "player_death"}));
    f.clock += 10;
    f.feed("vitals.update", R"({"hp": 0})");  // previous HP is 0 now
    EXPECT_EQ(f.deaths.size(), 1u);
    EXPECT_EQ(f.stats_updates, 2);
}

TEST(DispatchVitals, VitalsKeepWhatTheyDoNotCarry) {
    struct Case {
        const char* data;
        qint64 hp, mp;
        int stats_calls;
    };
    // Each row starts from HP 120 and MP 30, so those numbers in a result mean the field was kept.
    // Fractions are cut (77.9 gives 77), numeric strings are read, true counts as 1 and null
    // leaves the value alone.
    const Case cases[] = {
        {R"({"mp": 40})", 120, 40, 1},
        {R"({"hp": 77.9, "mp": null})", 77, 30, 1},
        {R"({"hp": "65"})", 65, 30, 1},
        {R"({"hp": true})", 1, 30, 1},
        {R"({"hp": "lots", "mp": [1]})", 120, 30, 1},  // another kind: kept, reported once
        {"[1, 2]", 120, 30, 0},                        // not an object: nothing at all
    };
    for (const Case& c : cases) {
        DispatchFixture f;
        f.ws.stats.current_hp = 120;
        f.ws.stats.current_mp = 30;
        f.feed("vitals.update", c.data);
        EXPECT_EQ(f.ws.stats.current_hp, c.hp) << c.data;
        EXPECT_EQ(f.ws.stats.current_mp, c.mp) << c.data;
        EXPECT_EQ(f.stats_updates, c.stats_calls) << c.data;
        EXPECT_TRUE(f.deaths.empty());
    }
    // The repeat has to go through one fixture, since the report-once memory would start empty in
    // a new one.
    DispatchFixture f;
    f.feed("vitals.update", R"({"hp": "lots"})");
    f.feed("vitals.update", R"({"hp": "lots"})");
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[!] Okunamayan sunucu değeri (vitals.update.hp)")), 1);
}

// The potion rules run after the new vitals are stored (real socket path).
TEST(DispatchVitals, VitalsRunThePotionRules) {
    test::ActionHarness h;
    h.ws->stats.max_hp = 100;
    h.ws->stats.current_hp = 100;
    h.ws->inventory["bag"] = boost::json::parse(R"({"3": {"name": "HP Potion", "count": 5}})");
    // The packet lowers HP from 100 to 69 of 100. Rules that ran on the old value would see full
    // HP, so the single `inv.use` shows they read the new one.
    h.ws->handle_message(boost::json::parse(R"({"t": "vitals.update", "d": {"hp": 69}})"));
    const auto sent = h.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, QStringLiteral("inv.use"));
    // The bag key is the string "3", but both slot fields are sent as the number 3.
    EXPECT_EQ(sent[0].data, test::js(R"({"slot": 3, "bagSlot": 3})"));
    h.ws->handle_message(boost::json::parse(R"({"t": "vitals.update", "d": [69]})"));  // not an object: nothing
    // This relies on the earlier `sent()` having drained the first `inv.use`; otherwise that
    // action would still be listed here.
    EXPECT_TRUE(h.sent().empty());
}

TEST(DispatchVitals, StateDeltaGoesToTheWorldModel) {
    DispatchFixture f;
    f.put(5);
    // One packet that both removes and adds must give one entity update, not one for each half.
    f.feed("state.delta", R"({"rem": [5], "add": [{"id": 6, "type": "monster", "name": "Wolf"}]})");
    EXPECT_FALSE(f.ws.entities.contains(5));
    EXPECT_TRUE(f.ws.entities.contains(6));
    ASSERT_EQ(f.entity_updates.size(), 1u);
}

// Many removals at once keep the order and the look-ups of the rest.
TEST(DispatchVitals, StateDeltaRemovesManyInOnePass) {
    DispatchFixture f;
    for (qint64 id = 1; id <= 6; ++id) f.put(id);
    // Removal entries may be plain ids, objects with an `id` or numeric strings. The second 3 and
    // the unknown 99 are ignored, so 1, 3 and 6 go and 2, 4, 5 stay in their order.
    f.feed("state.delta", R"({"rem": [1, {"id": 3}, 3, 99, "6"]})");
    EXPECT_EQ(f.entity_updates.back(), (std::vector<qint64>{2, 4, 5}));
    // Entities behind the removed ones are the risky look-ups: a stale position would return
    // nothing or an entity with another id.
    ASSERT_NE(f.ws.entities.find(5), nullptr);
    EXPECT_EQ(f.ws.entities.find(5)->entity_id, 5);
    // The container must still take changes after the bulk removal: 2, 4, 5 becomes 2, 4, 5, 7 and
    // then, without 4, iterates as 2, 5, 7.
    f.put(7);
    f.ws.entities.erase(4);
    std::vector<qint64> ids;
    for (const auto& [id, e] : f.ws.entities) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<qint64>{2, 5, 7}));
    EXPECT_EQ(f.ws.entities.find(7)->entity_id, 7);
}

// ---- stats.update -------------------------------------------------------------------

TEST(DispatchVitals, StatsUpdateDerivedRows) {
    struct Case {
        const char* data;
        qint64 max_hp, max_mp;
        int hit, balance;
    };
    // Any non-empty `derived` map rewrites all four values, and fields it lacks take the same
    // fallbacks as zero ones: 1, 1, 0 and 100. That is why a row with only `hitRatio` also sets
    // the maximums to 1.
    const Case cases[] = {
        {R"({"derived": {"maxHp": 0}})", 1, 1, 0, 100},         // zero fields take their fallbacks
        {R"({"derived": {"hitRatio": 12.5}})", 1, 1, 12, 100},  // halves to even
        {R"({"derived": {"hitRatio": 13.5, "maxHp": 900}})", 900, 1, 14, 100},
        {R"({"derived": {}})", 0, 0, 0, 0},                     // empty map: nothing changes
    };
    for (const Case& c : cases) {
        DispatchFixture f;
        // Seeding 0 makes a fallback (1 or 100) distinguishable from a value left untouched.
        f.ws.stats.max_hp = 0;
        f.ws.stats.max_mp = 0;
        f.ws.stats.phys_balance = 0;
        f.feed("stats.update", c.data);
        EXPECT_EQ(f.ws.stats.max_hp, c.max_hp) << c.data;
        EXPECT_EQ(f.ws.stats.max_mp, c.max_mp) << c.data;
        EXPECT_EQ(f.ws.stats.hit_rate, c.hit) << c.data;
        EXPECT_EQ(f.ws.stats.phys_balance, c.balance) << c.data;
        EXPECT_EQ(f.stats_updates, 1);
    }
}

TEST(DispatchVitals, StatsUpdateUnspentPointsAndBase) {
    struct Case {
        const char* data;
        int points, str, intl;
    };
    // Points start at 2, and 20 is the untouched STR and INT. A null `unspent` hides `statPoints`,
    // yet `free_points` inside `base` can still supply the count, giving 9 instead of 2.
    const Case cases[] = {
        {R"({"unspent": 4})", 4, 20, 20},
        {R"({"statPoints": 6, "base": {"str": 31, "int": "25"}})", 6, 31, 25},
        {R"({"unspent": null, "statPoints": 5})", 2, 20, 20},  // null ends the look-up; base has none
        {R"({"unspent": null, "statPoints": 5, "base": {"free_points": 9}})", 9, 20, 20},
        {R"({"unspent": "x", "base": {"str": 30}})", 2, 30, 20},  // unreadable count alone is kept
        {R"({"pts": 3.9})", 3, 20, 20},
    };
    for (const Case& c : cases) {
        DispatchFixture f;
        f.ws.stats.stat_points = 2;
        f.feed("stats.update", c.data);
        EXPECT_EQ(f.ws.stats.stat_points, c.points) << c.data;
        EXPECT_EQ(f.ws.stats.str_stat, c.str) << c.data;
        EXPECT_EQ(f.ws.stats.int_stat, c.intl) << c.data;
        EXPECT_EQ(f.stats_updates, 1) << c.data;
        // An unreadable point count is not a packet failure: `base` is still applied and the
        // callback still runs.
        EXPECT_EQ(f.count_logs_starting(QStringLiteral("[-]")), 0) << c.data;
    }
}

TEST(DispatchVitals, StatsUpdateBadBaseSkipsTheRestButKeepsWhatWasApplied) {
    DispatchFixture f;
    // Fields are applied in turn without a rollback: points 3 and STR 40 are stored before "many"
    // fails on INT. The failure then skips the stats callback and logs one line.
    f.feed("stats.update", R"({"unspent": 3, "base": {"str": 40, "int": "many"}})");
    EXPECT_EQ(f.ws.stats.stat_points, 3);
    EXPECT_EQ(f.ws.stats.str_stat, 40);
    EXPECT_EQ(f.ws.stats.int_stat, 20);
    EXPECT_EQ(f.stats_updates, 0);
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[-] Paket işlenemedi [stats.update]: ")), 1);
}

TEST(DispatchVitals, StatsUpdateRunsAutomaticStatsBeforeTheCallback) {
    test::ActionHarness h;
    h.ws->auto_stat_enabled = true;
    h.ws->auto_stat_mode = QStringLiteral("1:1 Hibrit");
    std::vector<int> points_seen;
    std::size_t logs_before_callback = 0;
    h.ws->on_stats_update = [&](const CharacterStats& s) {
        points_seen.push_back(s.stat_points);  // unchanged until the server says so
        logs_before_callback = h.logs.size();
    };
    // Empties the log first, so that the count taken in the callback covers this packet alone.
    h.take_logs();
    h.ws->handle_message(boost::json::parse(R"({"t": "stats.update", "d": {"statPoints": 7}})"));
    EXPECT_EQ(points_seen, std::vector<int>{7});
    // One line already logged when the callback runs proves that the allocation came first.
    EXPECT_EQ(logs_before_callback, 1u);
    const auto sent = h.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, QStringLiteral("stats.allocate"));
    // An odd total cannot be split evenly, so the spare point goes to STR: 7 becomes 4 and 3.
    EXPECT_EQ(sent[0].data, test::js(R"({"str": 4, "int": 3})"));
    const auto lines = h.take_logs();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], QStringLiteral("[*] Otomatik Stat Dağıtılıyor (1:1 Hibrit): +4 STR, +3 INT"));
}

// ---- progress -----------------------------------------------------------------------

TEST(DispatchVitals, LevelUp) {
    struct Case {
        const char* data;
        int level, points;
        const char* line;
    };
    // From level 10 with 2 points, a missing level adds 1 and a missing count adds 3, giving 11
    // and 5. Here `statPoints` is looked up before `unspent`, so its null hides the 4 and the
    // default gain applies.
    const Case cases[] = {
        {"{}", 11, 5, "[★] TEBRİKLER! Seviye Atlandı: Lv.11! (Stat Puanı: 5)"},
        {R"({"level": 15, "statPoints": 9})", 15, 9, "[★] TEBRİKLER! Seviye Atlandı: Lv.15! (Stat Puanı: 9)"},
        {R"({"statPoints": null, "unspent": 4})", 11, 5, "[★] TEBRİKLER! Seviye Atlandı: Lv.11! (Stat Puanı: 5)"},
        {R"({"unspent": "6"})", 11, 6, "[★] TEBRİKLER! Seviye Atlandı: Lv.11! (Stat Puanı: 6)"},
    };
    for (const Case& c : cases) {
        DispatchFixture f;
        f.ws.stats.level = 10;
        f.ws.stats.stat_points = 2;
        f.feed("progress.levelUp", c.data);
        EXPECT_EQ(f.ws.stats.level, c.level) << c.data;
        EXPECT_EQ(f.ws.stats.stat_points, c.points) << c.data;
        EXPECT_EQ(f.logs.value(0), QString::fromUtf8(c.line)) << c.data;
        EXPECT_EQ(f.stats_updates, 1);
    }
}

TEST(DispatchVitals, ProgressUpdate) {
    DispatchFixture f;
    f.ws.stats.sp = 3;
    f.feed("progress.update", R"({"xp": 100})");
    EXPECT_EQ(f.ws.stats.exp, 100);
    // `max_exp` stays without a value until a packet carries `xpToNext`, so unknown differs from
    // zero.
    EXPECT_FALSE(f.ws.stats.max_exp.has_value());
    EXPECT_EQ(f.ws.stats.sp, 3);
    EXPECT_EQ(f.stats_updates, 1);
    f.feed("progress.update", R"({"xpToNext": "5000", "sp": 7.8})");
    EXPECT_EQ(f.ws.stats.max_exp, 5000);
    EXPECT_EQ(f.ws.stats.exp_to_next, 1);  // the zone entry's value is separate
    EXPECT_EQ(f.ws.stats.sp, 7);
    // An empty packet changes nothing but still counts as the third stats callback.
    f.feed("progress.update", "{}");
    EXPECT_EQ(f.stats_updates, 3);
}

TEST(DispatchVitals, GainFxRemovesTheDefeatedObject) {
    DispatchFixture f;
    f.put(42);
    f.put(43);
    // The id is accepted as a numeric string. The entity update lists who remains, while the
    // lost-target callback carries the id that went.
    f.feed("progress.gainFx", R"({"sourceId": "42", "xp": 10})");
    EXPECT_FALSE(f.ws.entities.contains(42));
    ASSERT_EQ(f.entity_updates.size(), 1u);
    EXPECT_EQ(f.entity_updates[0], std::vector<qint64>{43});
    EXPECT_EQ(f.targets_lost, (std::vector<std::optional<qint64>>{42}));
    f.feed("progress.gainFx", R"({"sourceId": 999})");  // unknown: still reported
    EXPECT_EQ(f.entity_updates.size(), 2u);
    EXPECT_EQ(f.targets_lost.size(), 2u);
    // A source that cannot be read as an id, or is null, is dropped silently: no callback and no
    // log line.
    f.feed("progress.gainFx", R"({"sourceId": "abc"})");
    f.feed("progress.gainFx", R"({"sourceId": null})");
    EXPECT_EQ(f.entity_updates.size(), 2u);
    EXPECT_TRUE(f.logs.isEmpty());
}

// ---- skills and masteries --------------------------------------------------------------

TEST(DispatchSkills, SingleSkillAndMastery) {
    DispatchFixture f;
    f.feed("skill.learned", R"({"skill": 1203, "level": 3})");
    // `find` gives a pointer that is null for a missing skill; the -1 turns that into a failed
    // check instead of a crash. The numeric id is stored under its text form.
    EXPECT_EQ(f.ws.stats.skills.find(QStringLiteral("1203")) ? *f.ws.stats.skills.find(QStringLiteral("1203")) : -1, 3);
    EXPECT_EQ(f.logs.value(0), QStringLiteral("[★] Beceri Öğrenildi/Yükseltildi: 1203 (Seviye 3)"));
    f.feed("mastery.raised", R"({"mastery": "Bicheon", "l": 12})");
    // Masteries are keyed in lower case, while the log line keeps the spelling the server sent.
    EXPECT_EQ(*f.ws.stats.masteries.find(QStringLiteral("bicheon")), 12);
    EXPECT_EQ(f.logs.value(1), QStringLiteral("[★] Ustalık (Mastery) Yükseltildi: Bicheon -> Lv.12"));
    // A single raised mastery replaces the level, also with a lower one.
    f.feed("mastery.update", R"({"mid": "bicheon", "level": 5})");
    EXPECT_EQ(*f.ws.stats.masteries.find(QStringLiteral("bicheon")), 5);
    // A single skill keeps the higher level.
    f.feed("skills.update", R"({"skillId": "1203", "level": 1})");
    EXPECT_EQ(*f.ws.stats.skills.find(QStringLiteral("1203")), 3);
    // The packet with the lower skill level changed nothing, yet it is counted like the other
    // three.
    EXPECT_EQ(f.stats_updates, 4);
}

TEST(DispatchSkills, AddresseeCheck) {
    struct Case {
        const char* data;
        qint64 own_id;
        bool taken;
    };
    // `sp` starts at 0, so 10 shows the packet was taken. A null `id` does not end this search:
    // `entityId` 5001 is checked next and the packet is refused as someone else's.
    const Case cases[] = {
        {R"({"entityId": 5001, "sp": 10})", 7, false},
        {R"({"targetId": -1, "sp": 10})", 7, true},
        {R"({"targetId": "-1", "sp": 10})", 7, false},  // only the number counts as -1
        {R"({"id": "self", "sp": 10})", 7, true},
        {R"({"entityId": "7", "sp": 10})", 7, true},
        {R"({"id": 77, "sp": 10})", 7, true},  // the character id
        {R"({"id": null, "entityId": 5001, "sp": 10})", 7, false},
        {R"({"entityId": 5001, "sp": 10})", 0, true},  // before the zone entry: taken
    };
    for (const Case& c : cases) {
        DispatchFixture f;
        f.ws.stats.entity_id = c.own_id;
        f.ws.stats.char_id = QStringLiteral("77");
        f.feed("skills.update", c.data);
        EXPECT_EQ(f.ws.stats.sp, c.taken ? 10 : 0) << c.data;
        EXPECT_EQ(f.stats_updates, c.taken ? 1 : 0) << c.data;
    }
}

TEST(DispatchSkills, KeyAlternativesAndFailures) {
    DispatchFixture f;
    f.ws.stats.sp = 4;
    // The null ends the look-up, so `skillPoints` is not used and 4 stays; the callback still
    // runs.
    f.feed("skills.update", R"({"sp": null, "skillPoints": 8})");
    EXPECT_EQ(f.ws.stats.sp, 4);
    // Unlike null, an empty `knownSkills` list lets the look-up go on to `skills`. The entry "a_2"
    // is stored under its full key and also under "a".
    f.feed("skills.update", R"({"knownSkills": [], "skills": {"a_2": 2}})");
    EXPECT_EQ(*f.ws.stats.skills.find(QStringLiteral("a_2")), 2);
    EXPECT_EQ(*f.ws.stats.skills.find(QStringLiteral("a")), 2);
    // A raised mastery without a name logs nothing but still triggers the third stats callback.
    f.feed("sys.skills.mastery_raised", R"({"level": 5})");
    EXPECT_TRUE(f.logs.isEmpty());
    EXPECT_EQ(f.stats_updates, 3);
    // A null level makes the handler fail before anything is stored, reported or announced.
    f.feed("skill.learned", R"({"skill": 1203, "level": null})");
    EXPECT_EQ(f.stats_updates, 3);
    EXPECT_FALSE(f.ws.stats.skills.contains(QStringLiteral("1203")));
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[-] Paket işlenemedi [skill.learned]: ")), 1);
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[★]")), 0);
}

TEST(DispatchSkills, TimingsTeleportsAndCarrier) {
    DispatchFixture f;
    // Timing groups are merged across packets in order of arrival, and a list in place of the map
    // is ignored.
    f.feed("skill.timing", R"({"groups": {"g2": 2}})");
    f.feed("skill.timing", R"({"groups": {"g1": 1}})");
    f.feed("skill.timing", R"({"groups": [1]})");
    EXPECT_EQ(json::dump_compact(f.ws.skill_timings), R"({"g2": 2, "g1": 1})");
    f.feed("teleport.points", R"({"points": [{"id": "a"}]})");
    EXPECT_EQ(f.ws.teleport_points.size(), 1u);
    // `points` of the wrong kind keeps the old list, whereas a packet without `points` empties it.
    f.feed("teleport.points", R"({"points": {"a": 1}})");
    EXPECT_EQ(f.ws.teleport_points.size(), 1u);
    f.feed("teleport.bar", "{}");
    EXPECT_TRUE(f.ws.teleport_points.empty());
    f.feed("carrier.state", R"({"hp": 5, "slots": [1]})");
    // The slots packet replaces the whole carrier state instead of merging into it, so the earlier
    // `hp` is gone.
    f.feed("carrier.slots", R"({"slots": []})");
    EXPECT_EQ(json::dump_compact(f.ws.carrier_state), R"({"slots": []})");
    EXPECT_EQ(f.stats_updates, 0);
    EXPECT_TRUE(f.logs.isEmpty());
}

}  // namespace
}  // namespace orvex
