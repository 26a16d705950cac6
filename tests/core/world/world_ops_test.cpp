/*
 * Drives the world's message handlers through WorldFixture and checks the stored entities, the
 * player's stats, the log and the callbacks. Deltas, zone records and combat events change the
 * entity table; hits on the player also set the last attacker, which a later death record draws on
 * while it is recent enough. The remaining tests call the shared record rules directly on a
 * context. Many rows build a new fixture, because once-only fault reports, the clock and the last
 * attacker would otherwise leak from one row into the next.
 */
#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "world_ops_fixture.h"

namespace bj = boost::json;
using namespace orvex;
using test::WorldFixture;

// ---- state.delta -----------------------------------------------------------

TEST(StateDelta, RemoveAddUpdate) {
    WorldFixture w;
    // The own id has to be known before the delta arrives, since the record with id 99 is left out
    // by comparing with it.
    w.st.stats.entity_id = 99;
    w.delta(R"({"add":[{"id":1,"kind":"monster","hp":50,"maxHp":50},{"id":2,"kind":"npc"},{"id":3},{"id":99,"kind":"player"}]})");
    EXPECT_EQ(w.ids(), (std::vector<qint64>{1, 2, 3}));  // own object never stored
    ASSERT_EQ(w.entity_updates.size(), 1u);

    // Removals may be objects with an id, bare numbers or text. Ids that are not stored do
    // nothing, and an update for the unknown id 55 does not create an entity.
    w.delta(R"({"rem":[{"id":2}, 3, "77", {"noid":1}],
                "upd":[{"entityId":1,"hp":"20","x":5,"z":6},{"id":1,"y":9},{"id":55,"hp":1}]})");
    EXPECT_EQ(w.ids(), (std::vector<qint64>{1}));
    const Entity& e = *w.st.entities.find(1);
    EXPECT_EQ(e.hp, 20);
    EXPECT_EQ(e.max_hp, 50);
    // The second update gave "y" without "x" and "z", so it moved nothing and y stays 0.
    EXPECT_EQ(e.position, (Vector3{5, 0, 6}));
    // One callback covers the whole delta, although it both removed and updated entities.
    EXPECT_EQ(w.entity_updates.size(), 2u);

    // Empty lists fire nothing.
    w.delta(R"({"rem":[],"add":[]})");
    EXPECT_EQ(w.entity_updates.size(), 2u);
}

TEST(StateDelta, BadRecordsAreSkippedNotFatal) {
    WorldFixture w;
    w.delta(R"({"add":[{"id":1,"kind":"monster","hp":10}, "junk", {"id":"x"}, {"id":2,"kind":"npc"}]})");
    EXPECT_EQ(w.ids(), (std::vector<qint64>{1, 2}));

    // A fault costs one field, not the record or the list: the later "maxHp" for id 1 still
    // applies. A position is taken whole or not at all, so the readable "z" beside a bad "x" is
    // dropped too.
    w.delta(R"({"upd":[{"id":1,"hp":"many","x":"bad","z":1}, 5, {"id":2,"x":1,"z":"inf"}, {"id":1,"maxHp":40}],
                "rem":"not a list"})");
    const Entity& e1 = *w.st.entities.find(1);
    EXPECT_EQ(e1.hp, 10);
    EXPECT_EQ(e1.max_hp, 40);
    EXPECT_EQ(e1.position, Vector3{});
    EXPECT_EQ(w.st.entities.find(2)->position, Vector3{});
    EXPECT_EQ(w.ids(), (std::vector<qint64>{1, 2}));
    // Each kind of fault is logged once.
    const int hp_faults = int(w.logs.filter("state.delta.hp").size());
    // This call makes a new context, so the memory of what was already reported has to outlive a
    // single context.
    w.delta(R"({"upd":[{"id":1,"hp":"again"}]})");
    EXPECT_EQ(hp_faults, 1);
    EXPECT_EQ(w.logs.filter("state.delta.hp").size(), 1);
    for (const auto& l : w.logs) EXPECT_TRUE(l.startsWith("[!] ")) << l.toStdString();

    // A huge bad value is cut short in the log.
    const std::string big = R"({"upd":[{"id":1,"maxHp":")" + std::string(5000, 'x') + R"("}]})";
    // The bad value alone has 5000 characters, while the log line must stay below 200.
    w.delta(big.c_str());
    ASSERT_EQ(w.logs.filter("state.delta.maxHp").size(), 1);
    EXPECT_LT(w.logs.filter("state.delta.maxHp")[0].size(), 200);
}

// ---- the world bound ----------------------------------------------------------
// A coordinate beyond the navigation's world bound (or not finite) is no
// position: a new object with such a position is not stored, a known one
// keeps the position it had, each kind reported once.

TEST(WorldBound, EntityRecordsWithFarCoordinates) {
    struct Case {
        const char* record;
        // Whether an entity with the row's id is in the table afterwards; for the last row it was
        // there before.
        bool stored;
        Vector3 at;
        bool fault;
    };
    const Case cases[] = {
        {R"({"id":7,"kind":"monster","x":1e308,"z":1})", false, {}, true},
        {R"({"id":7,"kind":"monster","x":1,"z":-1e308})", false, {}, true},
        {R"({"id":7,"x":1,"y":1e308,"z":1})", false, {}, true},
        {R"({"id":7,"pos":{"x":-1e308,"z":1}})", false, {}, true},
        {R"({"id":7,"x":1000000.5,"z":0})", false, {}, true},
        {R"({"id":7,"x":"nan","z":0})", false, {}, true},
        {R"({"id":7,"x":1e308,"z":1,"pos":{"x":4,"z":5}})", true, {4, 0, 5}, true},  // the record's "pos" serves
        {R"({"id":7,"x":1000000,"z":-1000000})", true, {1e6, 0, -1e6}, false},       // on the bound
        {R"({"id":7,"kind":"monster"})", true, {}, false},                           // no position given
        // A known object keeps where it was; the rest of the record applies.
        {R"({"id":1,"hp":30,"x":1e308,"z":0})", true, {5, 0, 6}, true},
    };
    for (const Case& c : cases) {
        WorldFixture w;
        // Gives the last row a known object at (5, 0, 6) with 50 HP. The other rows use id 7,
        // which is new to the world.
        w.add(R"({"id":1,"kind":"monster","x":5,"z":6,"hp":50})");
        w.add(c.record);
        // Finds the id from the start of the text, so a row about the known object has to begin
        // with exactly {"id":1, to be checked against the right entity.
        const qint64 id = std::string_view(c.record).starts_with(R"({"id":1,)") ? 1 : 7;
        const Entity* e = w.st.entities.find(id);
        ASSERT_EQ(e != nullptr, c.stored) << c.record;
        if (e) { EXPECT_EQ(e->position, c.at) << c.record; }
        // The refused position must not hold back the HP in the same record.
        if (id == 1) { EXPECT_EQ(e->hp, 30); }
        // A row with "pos" as a fallback is stored and still reports its bad outer "x". The count
        // of one relies on the new fixture, as a kind already reported would stay silent.
        EXPECT_EQ(w.logs.filter("değeri (position)").size(), c.fault ? 1 : 0) << c.record << "\n" << w.logs.join('\n').toStdString();
    }
}

TEST(WorldBound, ZoneObjectsAndDeltasWithFarCoordinates) {
    WorldFixture w;
    w.zone_init(R"({"self":{"pos":{"x":1,"z":2}},
                    "ents":[{"id":7,"kind":"monster","x":1e308,"z":0},{"id":8,"kind":"monster","x":-1e308,"z":-1e308},
                            {"id":9,"kind":"monster","x":3,"z":4}]})");
    EXPECT_EQ(w.ids(), (std::vector<qint64>{9}));
    // The three updates fail on x, on y and on x again, so entity 9 stays at (3, 0, 4). The good x
    // and z of the second are dropped along with its bad y.
    w.delta(R"({"add":[{"id":10,"x":0,"z":1e300}],
                "upd":[{"id":9,"x":1e308,"z":1},{"id":9,"x":2,"z":2,"y":-1e308},{"id":9,"x":-1000001,"z":0}]})");
    EXPECT_EQ(w.ids(), (std::vector<qint64>{9}));
    EXPECT_EQ(w.st.entities.find(9)->position, (Vector3{3, 0, 4}));
    // Two updates had a bad x, 1e308 and -1000001, but that kind is reported once.
    EXPECT_EQ(w.logs.filter("state.delta.x").size(), 1) << w.logs.join('\n').toStdString();
    EXPECT_EQ(w.logs.filter("state.delta.y").size(), 1) << w.logs.join('\n').toStdString();
    // Exactly on the bound is still a position: 1000000 passes where 1000001 is refused.
    w.delta(R"({"upd":[{"id":9,"x":-1000000,"z":1000000}]})");
    EXPECT_EQ(w.st.entities.find(9)->position, (Vector3{-1e6, 0, 1e6}));
}

// ---- combat.event ------------------------------------------------------------

TEST(CombatEvent, HitsOnEntities) {
    struct Case {
        const char* entity;  // record added first
        const char* event;
        qint64 hp_after;     // -2 = removed
        bool lost;
    };
    // Damage and target may be numbers or text; an unreadable damage, a null target or an unknown
    // target changes nothing. HP is lowered by the damage and the entity is removed at 0 or below,
    // so 20 - 30 removes it and 100 - 30 leaves 70. Unknown HP stays at -1 and is not counted
    // down.
    const Case cases[] = {
        {R"({"id":5,"kind":"monster","hp":100,"maxHp":100})", R"({"dst":5,"dmg":30})", 70, false},
        {R"({"id":5,"kind":"monster","hp":20,"maxHp":100})", R"({"dst":5,"dmg":"30"})", -2, true},
        {R"({"id":5,"kind":"monster","hp":100,"maxHp":100})", R"({"dst":5,"dmg":1,"lethal":true})", -2, true},
        // HP 0 reported but max known: the hit counts from the maximum.
        {R"({"id":5,"kind":"monster","hp":0,"maxHp":100})", R"({"dst":5,"dmg":10})", 90, false},
        // HP never reported: a hit, even a miss, does not kill it...
        {R"({"id":5,"kind":"monster"})", R"({"dst":5,"dmg":0})", -1, false},
        {R"({"id":5,"kind":"monster"})", R"({"dst":5,"dmg":500})", -1, false},
        // ...unless the server says it was lethal.
        {R"({"id":5,"kind":"monster"})", R"({"dst":5,"dmg":1,"lethal":1})", -2, true},
        {R"({"id":5,"kind":"monster","hp":50})", R"({"dst":"5","dmg":50})", -2, true},
        {R"({"id":5,"kind":"monster","hp":50})", R"({"dst":6,"dmg":50})", 50, false},
        {R"({"id":5,"kind":"monster","hp":50})", R"({"dst":5,"dmg":"x"})", 50, false},
        {R"({"id":5,"kind":"monster","hp":50})", R"({"dst":null,"dmg":50})", 50, false},
        // Extreme damage values neither overflow nor heal past the limits.
        {R"({"id":5,"kind":"monster","hp":50})", R"({"dst":5,"dmg":-9223372036854775808})", 9223372036854775807, false},
        {R"({"id":5,"kind":"monster","hp":50})", R"({"dst":5,"dmg":9223372036854775807})", -2, true},
    };
    for (const auto& c : cases) {
        WorldFixture w;
        // With the own id set to 1, target 5 is handled as an entity and not as the player.
        w.st.stats.entity_id = 1;
        w.add(c.entity);
        w.combat(c.event);
        const Entity* e = w.st.entities.find(5);
        if (c.hp_after == -2) {
            EXPECT_FALSE(e) << c.event;
            // Adding the entity fired no update, so the single one comes from its removal.
            EXPECT_EQ(w.entity_updates.size(), 1u) << c.event;
        } else {
            ASSERT_TRUE(e) << c.event;
            // The lowest damage would give 50 + 9223372036854775808, which is past the qint64
            // range, so HP stops at 9223372036854775807 instead of wrapping round.
            EXPECT_EQ(e->hp, c.hp_after) << c.entity << c.event;
            EXPECT_TRUE(e->is_alive);
            EXPECT_TRUE(w.entity_updates.empty()) << c.event;  // a hit that does not kill fires nothing
        }
        EXPECT_EQ(w.targets_lost, c.lost ? std::vector<qint64>{5} : std::vector<qint64>{}) << c.event;
    }
}

TEST(CombatEvent, HitsOnThePlayerAndTheMount) {
    WorldFixture w;
    w.st.stats.entity_id = 1;
    w.st.stats.name = "Me";
    // The attacker's name and label are looked up in the entity table, so Tiger has to be there
    // before it strikes.
    w.add(R"({"id":8,"kind":"monster","name":"Tiger","rarity":"champion"})");
    w.combat(R"({"kind":"attack","src":8,"dst":1,"dmg":40,"skillId":"x"})");
    ASSERT_EQ(w.logs.size(), 1);
    EXPECT_EQ(w.logs[0], "[⚔] 8→1 x DMG:40");
    ASSERT_TRUE(w.st.last_attacker);
    // A plain attack is stored under the basic attack's name, while the log line above keeps the
    // raw skill id "x". The 1000.0 is the fixture's clock.
    EXPECT_EQ(*w.st.last_attacker, (LastAttacker{"Tiger", "Şampiyon", 0, 40, "Normal Saldırı", 1000.0, 8}));
    EXPECT_TRUE(w.deaths.empty());

    w.hooks.skill_display_name = [](const QString& id) { return id == "SKILL_FIRE" ? QString("Ateş") : QString(); };
    w.combat(R"({"kind":"skill","src":1234,"dst":1,"dmg":"7","skillId":"SKILL_FIRE"})");
    // Attacker 1234 is not in the table, so name and type are empty, but its id is kept.
    EXPECT_EQ(*w.st.last_attacker, (LastAttacker{"", "", 0, 7, "Ateş", 1000.0, 1234}));
    w.combat(R"({"kind":"skill","src":1234,"dst":1,"dmg":7,"skillId":"SKILL_ICE"})");
    // The name hook answers with an empty string here, so the skill id itself is stored.
    EXPECT_EQ(w.st.last_attacker->skill, "SKILL_ICE");
    // Hits between others are not logged.
    w.combat(R"({"kind":"attack","src":8,"dst":9,"dmg":1})");
    EXPECT_EQ(w.logs.size(), 3);

    // Mount hits: explicit HP, else lowered by the damage, never below 0.
    w.st.stats.mount_hp = 100;
    w.combat(R"({"dst":1,"dmg":30,"mountHit":true})");
    EXPECT_EQ(w.st.stats.mount_hp, 70);
    // The reported 55 wins; counting down would have given 70 - 30 = 40.
    w.combat(R"({"dst":1,"dmg":30,"mountHit":true,"mountHp":"55","mountMaxHp":200})");
    EXPECT_EQ(w.st.stats.mount_hp, 55);
    EXPECT_EQ(w.st.stats.mount_max_hp, 200);
    // A null "mountHp" counts as not given, so 55 - 999 applies and stops at 0. A "mountMaxHp" of
    // 0 is ignored and 200 stays.
    w.combat(R"({"dst":1,"dmg":999,"mountHit":1,"mountHp":null,"mountMaxHp":0})");
    EXPECT_EQ(w.st.stats.mount_hp, 0);
    EXPECT_EQ(w.st.stats.mount_max_hp, 200);
    // One update per mount hit; the earlier hits on the player fired none.
    EXPECT_EQ(w.stats_updates, 3);
    EXPECT_EQ(w.st.last_attacker->skill, "SKILL_ICE");  // mount hits leave the attacker

    // A lethal hit records the death with the attacker.
    w.combat(R"({"kind":"attack","src":8,"dst":1,"dmg":99,"lethal":true})");
    ASSERT_EQ(w.deaths.size(), 1u);
    EXPECT_EQ(w.deaths[0].killer, "Tiger");
    EXPECT_EQ(w.deaths[0].dmg, 99);
    // Nothing happens for an event that is not an object.
    w.combat("[1]");
    EXPECT_EQ(w.deaths.size(), 1u);
}

// An own id of 0 means not known yet. Without that rule, target 0 would match it and the hit would
// count as one on the player; here it takes 10 from 10 HP and removes entity 0.
TEST(CombatEvent, UnknownOwnIdIsNotThePlayer) {
    WorldFixture w;  // entity_id still 0
    w.add(R"({"id":0,"kind":"monster","hp":10})");
    w.combat(R"({"kind":"attack","src":3,"dst":0,"dmg":10})");
    EXPECT_FALSE(w.st.last_attacker);
    EXPECT_FALSE(w.st.entities.contains(0));
    EXPECT_TRUE(w.logs.isEmpty());
}

// ---- player deaths -----------------------------------------------------------

TEST(PlayerDeath, RecordFromAttackerAndMessage) {
    WorldFixture w;
    auto& s = w.st.stats;
    s.name = "Şahin";
    s.level = 40;
    s.position = {12.34, 0, -5.66};
    w.st.ws_url = "wss://h.example/ws?ch=3&a=1";
    w.hooks.current_zone = [] { return QStringLiteral("hotan"); };
    // Struck at 990.0 with the clock at 1000.0, so the attacker is 10 seconds old and still
    // counts.
    w.st.last_attacker = LastAttacker{"Wolf", "Canavar", 0, 25, "Normal Saldırı", 990.0};
    auto c = w.ctx();
    world::record_player_death(c);
    ASSERT_EQ(w.deaths.size(), 1u);
    const DeathRecord& r = w.deaths[0];
    // Coordinates are rounded to one decimal, 12.34 to 12.3 and -5.66 to -5.7, and the channel is
    // read from the "ch" in the socket address.
    EXPECT_EQ(r, (DeathRecord{"T1000", "Şahin", 40, "Wolf", "Canavar", 0, 25, "Normal Saldırı", "hotan", "CH 3", 12.3, -5.7}));
    EXPECT_EQ(w.logs.last(), "[💀 Ölüm Kaydı] Şahin öldü! Öldüren: Wolf (Canavar) | Hasar: 25 (Normal Saldırı) | Konum: hotan (12.3, -5.7)");

    // A second report within 3.5 s is the same death.
    w.clock = 1003.4;
    world::record_player_death(c);
    EXPECT_EQ(w.deaths.size(), 1u);

    // A clock set back is no reason to drop the next death.
    w.clock = 500.0;
    world::record_player_death(c);
    EXPECT_EQ(w.deaths.size(), 2u);
    // Drops the extra record so that the next one lands at index 1.
    w.deaths.pop_back();

    // The message's killer id, then its name, then its damage take over.
    w.clock = 1003.5;
    w.add(R"({"id":44,"kind":"player","name":"Ali"})");
    // Null and empty entries are passed over: "attackerId" finds Ali and so the type "Oyuncu",
    // then "killerName" replaces the name with Veli. The type still comes from the entity behind
    // the id.
    const bj::value pkt = bj::parse(R"({"killerId":null,"attackerId":44,"attackerName":"","killerName":"Veli","dmg":"0"})");
    world::record_player_death(c, &pkt);
    ASSERT_EQ(w.deaths.size(), 2u);
    EXPECT_EQ(w.deaths[1].killer, "Veli");
    EXPECT_EQ(w.deaths[1].killer_type, "Oyuncu");
    // The clock reads 1003.5 and the attacker 990.0, an age of 13.5 seconds.
    EXPECT_EQ(w.deaths[1].dmg, 25);  // last attacker still within 15 s; "0" does not replace it
}

TEST(PlayerDeath, DefaultsAndAttackerAge) {
    struct Case { double attacker_ts; const char* killer; };
    // With the clock at 1000.0, 985.0 is exactly 15 seconds old and still counts, while 984.9 is
    // just past the limit.
    const Case cases[] = {{985.0, "Wolf"}, {984.9, "Bilinmeyen"}};
    for (const auto& c : cases) {
        WorldFixture w;
        w.st.last_attacker = LastAttacker{"Wolf", "", 0, 0, "", c.attacker_ts};
        // Replaces the fixture's hook. It stores the record before throwing, so the test can see
        // that the call was made and that the exception did not come out of record_player_death.
        w.hooks.on_player_death = [&](const DeathRecord& r) {
            w.deaths.push_back(r);
            throw std::runtime_error("receiver failed");  // swallowed
        };
        auto ctx = w.ctx();
        // Neither value is readable, so the message adds nothing and the defaults below show
        // through.
        const bj::value pkt = bj::parse(R"({"src":"nobody","dmg":"x"})");
        world::record_player_death(ctx, &pkt);
        ASSERT_EQ(w.deaths.size(), 1u);
        const DeathRecord& r = w.deaths[0];
        EXPECT_EQ(r.killer, c.killer);
        EXPECT_EQ(r.killer_type, "Bilinmiyor");
        EXPECT_EQ(r.dmg, 0);
        EXPECT_EQ(r.skill, "-");
        EXPECT_EQ(r.zone, "Bilinmeyen");
        EXPECT_EQ(r.channel, "-");
        EXPECT_EQ(r.char_name, "-");
        EXPECT_EQ(r.char_level, 1);
    }
}

// The line reads the client's own words (a basic attack, the killer's and
// the zone's defaults) in the reader's language; a name from the world,
// even one spelt like a default, stays as given.
TEST(PlayerDeath, TheLineReadsOurWordsInTheReadersLanguage) {
    struct Case {
        const char* killer;  // the last attacker's name ("" for none)
        const char* skill;
        const char* zone;  // what the zone hook answers ("" for none)
        const char* english;
    };
    const Case cases[] = {
        {"Wolf", "Normal Saldırı", "hotan",
         "[💀 Death Log] Ece died! Killer: Wolf (Monster) | Damage: 35 (Normal Attack) | Position: hotan (1.0, 2.0)"},
        {"", "Normal Saldırı", "",
         "[💀 Death Log] Ece died! Killer: Unknown (Monster) | Damage: 35 (Normal Attack) | Position: Unknown (1.0, 2.0)"},
        {"Bilinmeyen", "Kılıç Dansı", "Bilinmeyen",
         "[💀 Death Log] Ece died! Killer: Bilinmeyen (Monster) | Damage: 35 (Kılıç Dansı) | Position: Bilinmeyen (1.0, "
         "2.0)"},
    };
    for (const Case& k : cases) {
        WorldFixture w;
        QStringList shown;
        // Renders the line in English, where the fixture's own hook would keep the Turkish form.
        w.hooks.log = [&](const SourceText& l) { shown << render(l, QStringLiteral("en")); };
        w.st.stats.name = "Ece";
        w.st.stats.position = {1.0, 0, 2.0};
        const QString zone = QString::fromUtf8(k.zone);
        w.hooks.current_zone = [zone] { return zone; };
        // An empty killer and a killer spelt "Bilinmeyen" must come out differently, "Unknown"
        // against the name as given. Comparing the text with the default cannot tell them apart,
        // so the line has to know where the word came from.
        w.st.last_attacker = LastAttacker{QString::fromUtf8(k.killer), "Canavar", 0, 35, QString::fromUtf8(k.skill), 990.0};
        auto c = w.ctx();
        world::record_player_death(c);
        ASSERT_EQ(shown.size(), 1) << k.english;
        EXPECT_EQ(shown[0], QString::fromUtf8(k.english));
    }
}

// The key must be exactly "ch": "search=1" also ends in "ch=1", so a plain text search would
// wrongly give "CH 1". An empty value counts as no channel.
TEST(PlayerDeath, ChannelFromTheAddress) {
    struct Case { const char* url; const char* label; };
    const Case cases[] = {
        {"wss://h/ws?ch=3&a=1", "CH 3"}, {"wss://h/ws?a=1&ch=12", "CH 12"}, {"wss://h/ws?ch=&a=1", "-"},
        {"wss://h/ws?search=1", "-"},    {"wss://h/ws", "-"},               {"", "-"},
    };
    for (const auto& c : cases) EXPECT_EQ(world::channel_label(c.url), c.label) << c.url;
}

// ---- shared record rules -------------------------------------------------------

TEST(RecordRules, DerivedAttributes) {
    WorldFixture w;
    auto c = w.ctx();
    auto& s = w.st.stats;
    s.phys_def = 7;
    // A maximum of 0 is raised to 1, numeric text is accepted, and fractions are rounded, so
    // "10.4" gives 10 and 13.5 gives 14.
    world::apply_derived_stats(c, bj::parse(R"({"maxHp":0,"hitRatio":12.5,"parryRatio":13.5,"physAtkMin":"10.4"})").as_object());
    EXPECT_EQ(s.max_hp, 1);
    EXPECT_EQ(s.hit_rate, 12);  // ties to even
    EXPECT_EQ(s.parry_ratio, 14);
    EXPECT_EQ(s.phys_atk_min, 10);
    EXPECT_EQ(s.phys_def, 7);  // missing key keeps the value
    // The record has no such key, and the field ends at its fallback of 100.
    EXPECT_EQ(s.phys_balance, 100);
    s.mag_balance = 0;
    world::apply_derived_stats(c, bj::parse(R"({"maxMp":"x","physDef":null})").as_object());
    EXPECT_EQ(s.max_mp, 1);  // unreadable: unchanged
    // A null is not the same as a missing key: it sets the defence to 0, where the first record
    // left 7 in place.
    EXPECT_EQ(s.phys_def, 0);
    EXPECT_EQ(s.mag_balance, 100);  // a zero field becomes the fallback
}

TEST(RecordRules, MountRecord) {
    WorldFixture w;
    auto c = w.ctx();
    auto& s = w.st.stats;
    // "transport" supplies the entity id, and an empty "name" gives way to "itemId".
    EXPECT_TRUE(world::apply_mount_record(c, bj::parse(R"({"transport":77,"name":"","itemId":"ITEM_COS","hp":"50","maxHp":100})"), true));
    EXPECT_TRUE(s.mount_active);
    EXPECT_TRUE(s.mount_riding);
    EXPECT_EQ(s.mount_entity_id, 77);
    EXPECT_EQ(s.mount_name, "ITEM_COS");
    EXPECT_EQ(s.mount_hp, 50);
    EXPECT_EQ(s.mount_max_hp, 100);
    // "mounted" goes before "riding", so the mount stays active without a rider, and a null
    // "mountHp" reads as 0.
    EXPECT_TRUE(world::apply_mount_record(c, bj::parse(R"({"active":true,"riding":true,"mounted":false,"mountHp":null})"), true));
    EXPECT_TRUE(s.mount_active);
    EXPECT_FALSE(s.mount_riding);
    EXPECT_EQ(s.mount_hp, 0);
    s.trade_walk_phase = "walking";
    // A bare false ends the mount but keeps its entity id. The last argument decides whether
    // trade_walk_phase is cleared with it: false keeps "walking", and the null record below,
    // passed with true, empties it.
    EXPECT_TRUE(world::apply_mount_record(c, bj::value(false), false));
    EXPECT_FALSE(s.mount_active);
    EXPECT_EQ(s.mount_entity_id, 77);
    EXPECT_EQ(s.trade_walk_phase, "walking");
    EXPECT_TRUE(world::apply_mount_record(c, bj::value(nullptr), true));
    EXPECT_EQ(s.trade_walk_phase, "");
    // A number is not a form of mount record, which the caller learns from the false result.
    EXPECT_FALSE(world::apply_mount_record(c, bj::value(5), true));
}

TEST(RecordRules, MessageIdMatching) {
    // matches_plain compares numbers, so 555.0 matches but the text "555" does not. matches_text
    // takes both forms, and a null pointer, meaning no id, does not match.
    const bj::value n = 555, t = "555", f = 555.0, other = "556";
    EXPECT_TRUE(world::matches_plain(&n, 555));
    EXPECT_TRUE(world::matches_plain(&f, 555));
    EXPECT_FALSE(world::matches_plain(&t, 555));
    EXPECT_TRUE(world::matches_text(&t, 555));
    EXPECT_TRUE(world::matches_text(&n, 555));
    EXPECT_FALSE(world::matches_text(&other, 555));
    EXPECT_FALSE(world::matches_text(nullptr, 555));
}

TEST(RecordRules, CharacterAppearance) {
    struct Case { const char* rec; bool race_needs_words; const char* race; const char* gender; const char* style; };
    // The flag decides what happens when the record has no race words: true keeps the old race,
    // false sets "Chinese". A style name can supply race and gender too; "CHAR_EU_WOMAN_2" also
    // contains "MAN", so the woman's word has to win.
    const Case cases[] = {
        {R"({"race":"Europe","gender":"WOMAN"})", true, "European", "Kadın", "old"},
        {R"({"country":"eu","sex":"Male"})", true, "European", "Erkek", "old"},
        {R"({"race":"china","gender":"kadın"})", true, "Chinese", "Kadın", "old"},
        {R"({"gender":"robot"})", true, "start", "start", "old"},   // no race words: kept; unknown gender: kept
        {R"({"gender":"robot"})", false, "Chinese", "start", "old"},
        {R"({"style":"CHAR_EU_WOMAN_2"})", true, "European", "Kadın", "CHAR_EU_WOMAN_2"},
        {R"({"preset":"","model":" m1 "})", true, "start", "start", "m1"},
        {R"({"preset":"  ","model":"m1"})", true, "start", "start", "old"},  // blanks win, then trim to nothing
    };
    for (const auto& c : cases) {
        WorldFixture w;
        // These starting values match no real result, so a field the record left alone can be told
        // from one it set.
        w.st.stats.race = "start";
        w.st.stats.gender = "start";
        w.st.stats.style = "old";
        auto ctx = w.ctx();
        world::apply_character_appearance(ctx, bj::parse(c.rec).as_object(), c.race_needs_words);
        EXPECT_EQ(w.st.stats.race, c.race) << c.rec;
        EXPECT_EQ(w.st.stats.gender, QString::fromUtf8(c.gender)) << c.rec;
        EXPECT_EQ(w.st.stats.style, c.style) << c.rec;
    }
}
