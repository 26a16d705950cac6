/*
 * Feeds whole zone-entry messages to the world through WorldFixture and checks what they leave
 * behind in the player's stats, the entities, the inventory, the guild state and the buffs. Hooks
 * set by a test stand in for the ingest steps and note their calls, while the fixture's calls and
 * logs show which parts were announced and which fields were rejected. The order matters: hooks
 * and earlier state must be in place before zone_init runs. The tests cover a full message,
 * alternative key names, kept values, position rules, job sources and a step that throws.
 */
#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "world_ops_fixture.h"

namespace bj = boost::json;
using namespace orvex;
using test::WorldFixture;

namespace {

// Odd values are mixed in on purpose: numbers as strings, a style with blanks around it, an
// xpToNext and a physBalancePct of 0, the player's own id 501 among the entities, and an entry
// that is not an object.
const char* kZoneInit = R"({
  "zoneId": "hotan", "name": "Hotan",
  "serverNow": 1700000000000,
  "self": {
    "entityId": 501, "charId": 9001, "name": "Şahin", "level": 42,
    "race": "EU", "gender": "female", "style": " char_eu_f_01 ", "refObjId": "1907",
    "hp": 800, "maxHp": "1000", "mp": 300, "maxMp": 400, "xp": 50, "xpToNext": 0,
    "sp": 1200, "gold": 5000, "silk": 10, "giftSilk": 2,
    "base": {"str": 44, "int": 21, "unspent": 3},
    "derived": {"physAtkMin": 100, "physBalancePct": 0},
    "knownSkills": {"SKILL_A_01": 3}, "masteries": {"blade": 40},
    "job": {"jobType": "trader", "jobActive": true, "alias": "Kervan", "level": 3, "rank": "2"},
    "mount": {"transport": 777, "name": "Camel", "hp": 900, "maxHp": 1000},
    "hwanCount": 3, "hwanMax": 5, "hwanOn": false, "hwanUntil": 1700000060000,
    "inventory": {"bag": [{"slot": 13, "itemId": "ITEM_HP"}], "equip": {"avatarDevil": {"itemId": "ITEM_DEVIL_1"}},
                  "items": [{"slot": 0}], "bank": [{"slot": 1}], "gold": 5000},
    "guildPenaltyUntil": 1700003600,
    "buffs": [{"groupId": 7}]
  },
  "ents": [{"id": 501, "kind": "player"}, {"id": 2, "kind": "monster", "hp": 10}, "junk", {"id": 3, "kind": "npc"}]
})";

}  // namespace

TEST(ZoneInit, TakesOverThePlayerAndTheZone) {
    WorldFixture w;
    QStringList ingests;
    w.hooks.ingest_masteries = [&](const bj::value& v) { ingests << "masteries " + QString::fromStdString(json::dump_compact(v)); };
    w.hooks.ingest_skills = [&](const bj::value& v) { ingests << "skills " + QString::fromStdString(json::dump_compact(v)); };
    w.hooks.ingest_job_payload = [&](const bj::object& job, const bj::value* now) {
        ingests << "job " + QString::number(job.size()) + " " + QString::fromStdString(now ? json::dump_compact(*now) : "-");
        w.st.stats.job_exp = 77;  // what the ingest derives stays
    };
    w.hooks.ingest_devil_payload = [&](const bj::object&) { ingests << "devil"; };
    w.hooks.auto_detect_pot_slots = [&] { ingests << "pots"; };
    // Echoing the arguments shows that the icon is looked up with finished values: the trimmed
    // style, the reference id as a number, and the race and gender already turned into display
    // words.
    w.hooks.portrait_icon = [](const QString& style, int ref, const QString& race, const QString& gender) {
        return style + "|" + QString::number(ref) + "|" + race + "|" + gender;
    };
    // Objects of the previous zone go.
    w.add(R"({"id":1234,"kind":"monster"})");
    w.st.seen_drop_ids.insert(1234);

    w.zone_init(kZoneInit);
    const auto& s = w.st.stats;
    EXPECT_EQ(s.entity_id, 501);
    EXPECT_EQ(s.char_id, "9001");
    EXPECT_EQ(s.name, "Şahin");
    EXPECT_EQ(s.level, 42);
    EXPECT_EQ(s.race, "European");
    EXPECT_EQ(s.gender, "Kadın");
    EXPECT_EQ(s.style, "char_eu_f_01");
    EXPECT_EQ(s.ref_obj_id, 1907);
    EXPECT_EQ(s.portrait_icon, "char_eu_f_01|1907|European|Kadın");
    EXPECT_EQ(s.current_hp, 800);
    EXPECT_EQ(s.max_hp, 1000);
    EXPECT_TRUE(s.vitals_known);
    EXPECT_EQ(s.current_mp, 300);
    EXPECT_EQ(s.max_mp, 400);
    EXPECT_EQ(s.exp, 50);
    EXPECT_EQ(s.exp_to_next, 1);  // never below 1
    EXPECT_EQ(s.sp, 1200);
    EXPECT_EQ(s.gold, 5000);
    EXPECT_EQ(s.silk, 10);
    EXPECT_EQ(s.gift_silk, 2);
    EXPECT_EQ(s.str_stat, 44);
    EXPECT_EQ(s.int_stat, 21);
    EXPECT_EQ(s.stat_points, 3);
    EXPECT_EQ(s.phys_atk_min, 100);
    // The message's 0 must not be taken over: the balance ends at 100, which is also the value of
    // a fresh record.
    EXPECT_EQ(s.phys_balance, 100);
    EXPECT_EQ(s.job_type, "trader");
    EXPECT_TRUE(s.job_active);
    EXPECT_EQ(s.job_name, "Kervan");
    EXPECT_EQ(s.job_level, 3);
    EXPECT_EQ(s.job_rank, 2);
    EXPECT_EQ(s.job_exp, 77);
    EXPECT_TRUE(s.mount_active);
    EXPECT_TRUE(s.mount_riding);
    EXPECT_EQ(s.mount_entity_id, 777);
    EXPECT_EQ(s.mount_name, "Camel");
    EXPECT_EQ(s.mount_hp, 900);
    EXPECT_EQ(s.zerk_points, 3);
    EXPECT_EQ(s.max_zerk, 5);
    EXPECT_FALSE(s.zerk_active);
    // The message gives milliseconds and the stats hold seconds: 1700000060000 / 1000. The guild
    // penalty time, by contrast, is kept as it came.
    EXPECT_DOUBLE_EQ(s.zerk_until, 1700000060.0);
    EXPECT_TRUE(s.devil_worn);
    EXPECT_EQ(s.devil_item_id, "ITEM_DEVIL_1");

    // The stored inventory is a rebuilt record, not the message's own: "bank" is filed under
    // "storage", and "full" is added.
    EXPECT_EQ(json::dump_compact(w.st.inventory),
              R"({"bag": [{"slot": 13, "itemId": "ITEM_HP"}], "equip": {"avatarDevil": {"itemId": "ITEM_DEVIL_1"}}, )"
              R"("items": [{"slot": 0}], "storage": [{"slot": 1}], "gold": 5000, "full": true})");
    EXPECT_EQ(json::dump_compact(w.st.guild_state), R"({"penaltyUntil": 1700003600})");
    EXPECT_EQ(json::dump_compact(w.st.active_buffs), R"([{"groupId": 7}])");
    EXPECT_EQ(w.ids(), (std::vector<qint64>{2, 3}));  // own object and junk left out, old zone gone
    EXPECT_TRUE(w.st.seen_drop_ids.isEmpty());

    // This fixes the order of the steps as well as their input. The job ingest gets the record
    // with its 5 keys and the message's serverNow, and the pot slots are detected last.
    EXPECT_EQ(ingests, (QStringList{"masteries {\"blade\": 40}", "skills {\"SKILL_A_01\": 3}", "job 5 1700000000000", "devil", "pots"}));
    // Each part is announced once, in this order, however many of its fields changed.
    EXPECT_EQ(w.calls, (QStringList{"stats", "entities", "inventory", "guild", "buffs"}));
}

TEST(ZoneInit, AlternativeSourcesAndWhatStaysUnchanged) {
    WorldFixture w;
    auto& s = w.st.stats;
    s.race = "European";
    s.job_type = "hunter";
    s.job_active = true;
    s.job_name = "Av";
    s.zerk_points = 4;
    w.st.active_buffs.push_back(1);
    w.st.guild_state["penaltyUntil"] = 5;
    QStringList ingests;
    w.hooks.ingest_job_payload = [&](const bj::object& job, const bj::value* now) {
        ingests << QString::fromStdString(json::dump_compact(job)) + " " + QString::fromStdString(now ? json::dump_compact(*now) : "-");
    };
    w.hooks.ingest_skills = [&](const bj::value& v) { ingests << QString::fromStdString(json::dump_compact(v)); };
    // The same facts under other names: "now" for serverNow, "eid" for entityId, "entities" for
    // ents, and "skills" and "hwan" beside self instead of inside it. The empty knownSkills gives
    // way to the outer skill list. Values set before the call show which fields a sparse message
    // leaves alone.
    w.zone_init(R"({
      "now": 5, "skills": [{"id": "S"}], "hwan": {"count": null, "max": 9, "on": 1},
      "self": {"eid": "12", "name": "", "hp": "bad", "job": {"level": 4}, "knownSkills": {}, "mount": null,
               "hwanUntil": "soon", "gold": 7, "storage": {"a": 1}, "capacity": 96},
      "entities": [{"id": 12, "kind": "player"}, {"id": 6, "kind": "drop"}]
    })");
    EXPECT_EQ(s.entity_id, 12);
    EXPECT_EQ(s.name, "");
    EXPECT_EQ(s.race, "European");  // no race words: kept
    EXPECT_FALSE(s.vitals_known);   // "bad" HP is no report
    EXPECT_EQ(s.current_hp, 0);
    // The job record carried only "level": the rest keeps what was there.
    EXPECT_EQ(s.job_type, "hunter");
    EXPECT_TRUE(s.job_active);
    EXPECT_EQ(s.job_name, "Av");
    EXPECT_EQ(s.job_level, 4);
    EXPECT_FALSE(s.mount_active);
    // A null in the chain stops it: the data's "hwan" count is not taken.
    EXPECT_EQ(s.zerk_points, 4);
    // Each field looks for its source separately: the count stops at its null, yet max and on
    // still come from the same outer "hwan" record.
    EXPECT_EQ(s.max_zerk, 9);
    EXPECT_TRUE(s.zerk_active);
    EXPECT_DOUBLE_EQ(s.zerk_until, 0.0);
    EXPECT_EQ(ingests, (QStringList{R"([{"id": "S"}])", R"({"level": 4} 5)"}));
    // Inventory built from self itself, with the capacity it states.
    EXPECT_EQ(json::dump_compact(w.st.inventory),
              R"({"bag": [], "equip": {}, "items": [], "storage": {"a": 1}, "gold": 7, "full": true, "bag_capacity": 96})");
    EXPECT_EQ(json::dump_compact(w.st.active_buffs), "[1]");  // no buff list: kept
    EXPECT_EQ(json::dump_compact(w.st.guild_state), R"({"penaltyUntil": 5})");
    // With no guild or buff data in the message, neither part is announced, and both keep their
    // earlier contents.
    EXPECT_EQ(w.calls, (QStringList{"stats", "entities", "inventory"}));
    EXPECT_EQ(w.ids(), (std::vector<qint64>{6}));
    EXPECT_EQ(w.drops_seen, (std::vector<qint64>{6}));
    EXPECT_EQ(w.logs.filter("zone.init.hp").size(), 1);
    EXPECT_EQ(w.logs.filter("zone.init.hwanUntil").size(), 1);
}

// The player's position comes with the other self fields, by the rules of
// entity positions: flat x/z (y optional) first, else the "pos" record; an
// unreadable or incomplete position keeps the old one.
TEST(ZoneInit, TakesThePlayersPosition) {
    struct Case {
        const char* self;
        Vector3 pos;
        int faults;
    };
    // No component is 0, so a kept position can be told from a reset one, and a missing or null y
    // must read as 0 instead of keeping the old 2.
    const Vector3 old{1, 2, 3};
    // The bound of 1000000 is inclusive on both sides: exactly that much is taken, half a unit
    // more is refused. A coordinate that is unreadable or out of bounds logs one line, while an
    // incomplete or wrongly shaped position is passed over silently.
    const Case cases[] = {
        {R"({"pos": {"x": 6434.5, "y": 12, "z": 1082.4}})", {6434.5, 12, 1082.4}, 0},
        {R"({"pos": {"x": "10", "z": -4}})", {10, 0, -4}, 0},
        {R"({"x": 7, "y": null, "z": 8, "pos": {"x": 1000, "z": 1000}})", {7, 0, 8}, 0},
        {R"({"x": 7, "pos": {"x": 5, "y": 1, "z": 6}})", {5, 1, 6}, 0},  // flat form incomplete
        {R"({"pos": {"x": "far", "z": 1}})", old, 1},
        {R"({"pos": {"x": 1e308, "z": 1}})", old, 1},         // beyond the world bound
        {R"({"x": 2, "z": -1000000.5})", old, 1},
        {R"({"pos": {"x": 1000000, "z": -1000000}})", {1e6, 0, -1e6}, 0},
        {R"({"pos": {"x": 1}})", old, 0},
        {R"({"pos": [1, 2, 3]})", old, 0},
        {R"({})", old, 0},
    };
    for (const auto& c : cases) {
        WorldFixture w;
        w.st.stats.position = old;
        // The joined string is a temporary that lives until the end of this full expression, so
        // the pointer from c_str() stays valid throughout the call.
        w.zone_init((std::string(R"({"self": )") + c.self + "}").c_str());
        EXPECT_EQ(w.st.stats.position, c.pos) << c.self;
        EXPECT_EQ(w.logs.size(), c.faults) << c.self << "\n" << w.logs.join('\n').toStdString();
    }
}

TEST(ZoneInit, JobPostStepAndSources) {
    struct Case { const char* zone; const char* type; bool active; const char* name; };
    // The name comes from jobName unless that is empty, then from alias: "" with "B" gives "B",
    // and "" without an alias clears the name. With neither key the old "x" stays. A given jobType
    // is taken even when empty or unfamiliar. In the last row the outer job record still leads to
    // one ingest, but the type stays "t".
    const Case cases[] = {
        {R"({"self":{"job":{"jobType":"hunter","jobActive":0,"jobName":"A","alias":"B"}}})", "hunter", false, "A"},
        {R"({"self":{"job":{"jobType":"thief","jobName":"","alias":"B"}}})", "thief", true, "B"},
        {R"({"self":{"job":{"jobType":"merchant","jobName":""}}})", "merchant", true, ""},
        {R"({"self":{"job":{"jobType":"Pirate"}}})", "Pirate", true, "x"},
        {R"({"self":{"job":{"jobType":""}}})", "", true, "x"},
        {R"({"self":{"job":{}}, "job":{"jobType":"hunter"}})", "t", true, "x"},  // empty self job: no post-step
    };
    for (const auto& c : cases) {
        WorldFixture w;
        w.st.stats.job_type = "t";
        w.st.stats.job_active = true;
        w.st.stats.job_name = "x";
        int ingested = 0;
        w.hooks.ingest_job_payload = [&](const bj::object&, const bj::value*) { ++ingested; };
        w.zone_init(c.zone);
        EXPECT_EQ(w.st.stats.job_type, QString::fromUtf8(c.type)) << c.zone;
        EXPECT_EQ(w.st.stats.job_active, c.active) << c.zone;
        EXPECT_EQ(w.st.stats.job_name, c.name) << c.zone;
        EXPECT_EQ(ingested, 1) << c.zone;
    }
    // Flat job keys on self make self the job record; nothing else: no ingest.
    WorldFixture w;
    int ingested = 0;
    // The weights tell the cases apart: 10 means the record held "name", so it was self, and 1
    // means some other record. A total of exactly 10 therefore proves one ingest from the first
    // message and none from the second.
    w.hooks.ingest_job_payload = [&](const bj::object& job, const bj::value*) { ingested += job.contains("name") ? 10 : 1; };
    w.zone_init(R"({"self":{"name":"N","switchLocked":true}})");
    w.zone_init(R"({"self":{"name":"N"}})");
    EXPECT_EQ(ingested, 10);
}

TEST(ZoneInit, AThrowingStepSkipsOnlyItself) {
    WorldFixture w;
    // The exception must be caught around this one step: the player's id, the entities and the
    // announcements still arrive, and a single log line names the failed step.
    w.hooks.ingest_skills = [](const bj::value&) { throw std::runtime_error("bad skills"); };
    w.zone_init(R"({"self":{"entityId":5,"hp":10},"ents":[{"id":6,"kind":"npc"}]})");
    EXPECT_EQ(w.st.stats.entity_id, 5);
    EXPECT_EQ(w.ids(), (std::vector<qint64>{6}));
    EXPECT_EQ(w.calls, (QStringList{"stats", "entities", "inventory"}));
    ASSERT_EQ(w.logs.size(), 1);
    EXPECT_TRUE(w.logs[0].startsWith("[!] zone.init/skills")) << w.logs[0].toStdString();
}
