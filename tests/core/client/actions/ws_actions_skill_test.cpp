/*
 * Feeds raw JSON to the client's skill and mastery ingestion and reads the resulting levels from
 * its stats, then checks what goes out when a mastery is raised or a skill is learned. The ingest
 * tests use a client that is never connected and call its handlers directly. Repeated calls on one
 * client matter there, because earlier levels decide what a later message may change. The request
 * tests go through the action harness, which collects sent frames and log lines for comparison.
 */
#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/action_harness.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using json::parse;
using test::js;

// Gives -1 for a missing key, so an entry that was dropped can be told from one stored at the
// fallback level 1.
int level(const OrderedMap<QString, int>& m, const char* key) {
    const int* v = m.find(QString::fromUtf8(key));
    return v ? *v : -1;
}

TEST(SkillIngest, EmptyAndOddInputsChangeNothing) {
    VavUvoWsClient ws(QStringLiteral("ws://127.0.0.1:1/ws"));
    // The quoted skill_1 is a bare JSON string: even text that could name a skill is ignored
    // unless it sits in a list or map.
    for (const char* raw : {"null", "[]", "{}", "\"skill_1\"", "5", "false", "0"}) {
        ws._ingest_skills(parse(raw));
        ws._ingest_masteries(parse(raw));
    }
    EXPECT_TRUE(ws.stats.skills.empty());
    EXPECT_TRUE(ws.stats.masteries.empty());
}

TEST(SkillIngest, SkillShapesAndLevelSuffixes) {
    struct Case {
        const char* raw;
        std::vector<std::pair<const char*, int>> expect;
    };
    // A numeric suffix also files the skill under its base name, at the higher of suffix and
    // level: A_03 at 2 gives A = max(3, 2) = 3, at 5 it gives 5. A list entry without a level
    // takes the suffix. Levels below 1 or unreadable become 1; the number 2.9 is cut to 2, but the
    // text "2.5" counts as unreadable.
    const Case cases[] = {
        {R"({"A_03": 2})", {{"A_03", 2}, {"A", 3}}},
        {R"({"A_03": 5})", {{"A_03", 5}, {"A", 5}}},
        {R"(["A_03"])", {{"A_03", 3}, {"A", 3}}},
        {R"(["A"])", {{"A", 1}}},
        {R"([{"id": "A_07", "l": 0}])", {{"A_07", 1}, {"A", 7}}},
        {R"([{"groupId": "B", "level": 4}])", {{"B", 4}}},
        {R"([{"id": 123, "level": 2}, 5, null, [1], "  "])", {{"123", 2}}},
        {R"({"B": null, "C": "2.5", "D": 2.9, " E ": "3"})", {{"B", 1}, {"C", 1}, {"D", 2}, {"E", 3}}},
        {R"([{"skillId": "S", "level": "x"}])", {{"S", 1}}},
    };
    for (const auto& c : cases) {
        VavUvoWsClient ws(QStringLiteral("ws://127.0.0.1:1/ws"));
        ws._ingest_skills(parse(c.raw));
        // The size check catches surplus entries, such as one made from the 5, null, [1] or blank
        // text.
        EXPECT_EQ(ws.stats.skills.size(), c.expect.size()) << c.raw;
        for (const auto& [k, l] : c.expect) EXPECT_EQ(level(ws.stats.skills, k), l) << c.raw << " " << k;
    }
}

TEST(SkillIngest, SkillsKeepTheHigherLevel) {
    VavUvoWsClient ws(QStringLiteral("ws://127.0.0.1:1/ws"));
    ws._ingest_skills(parse(R"({"fire_05": 5})"));
    // Here fire_02 would put the base at max(2, 1) = 2, which must not lower the 5 already held.
    ws._ingest_skills(parse(R"({"fire_05": 2, "fire_02": 1})"));
    EXPECT_EQ(level(ws.stats.skills, "fire_05"), 5);
    EXPECT_EQ(level(ws.stats.skills, "fire"), 5);
    EXPECT_EQ(level(ws.stats.skills, "fire_02"), 1);
}

TEST(SkillIngest, MasteryMapReplacesListKeepsHighest) {
    VavUvoWsClient ws(QStringLiteral("ws://127.0.0.1:1/ws"));
    // Keys are trimmed and lowercased. An unreadable level drops the mastery, whereas a skill
    // would get 1.
    ws._ingest_masteries(parse(R"({" FiRe ": 120, "bad": "x", "ice": 3})"));
    EXPECT_EQ(level(ws.stats.masteries, "fire"), 120);
    EXPECT_EQ(level(ws.stats.masteries, "bad"), -1);
    EXPECT_EQ(level(ws.stats.masteries, "ice"), 3);
    ws._ingest_masteries(parse(R"([{"id": "FIRE", "level": 90}])"));
    EXPECT_EQ(level(ws.stats.masteries, "fire"), 120);
    // A map lowers 120 to 100, which the list with 90 above could not do.
    ws._ingest_masteries(parse(R"({"fire": 100})"));
    EXPECT_EQ(level(ws.stats.masteries, "fire"), 100);
}

TEST(SkillIngest, MasteryTexts) {
    VavUvoWsClient ws(QStringLiteral("ws://127.0.0.1:1/ws"));
    // Both a colon and a dash may part name and level. Spear_x_5 yields spear at 1, not 5.
    ws._ingest_masteries(parse(R"(["Bow:45", "blade-40", "Spear_x_5", "cold", {"masteryId": "light", "l": "7"}])"));
    EXPECT_EQ(level(ws.stats.masteries, "bow"), 45);
    EXPECT_EQ(level(ws.stats.masteries, "blade"), 40);
    EXPECT_EQ(level(ws.stats.masteries, "spear"), 1);
    EXPECT_EQ(level(ws.stats.masteries, "cold"), 1);
    EXPECT_EQ(level(ws.stats.masteries, "light"), 7);
}

TEST(SkillRequests, RaiseAndLearnSendTheirPairs) {
    test::ActionHarness h;
    ASSERT_TRUE(h.ws->has_ws());
    // Each says that its pair left.
    EXPECT_TRUE(h.ws->raise_mastery(QStringLiteral("Fire")));
    EXPECT_TRUE(h.ws->learn_skill(QStringLiteral("fire_ball_03")));
    EXPECT_TRUE(h.ws->learn_skill(QStringLiteral("fire_ball_03"), QStringLiteral("fire_ball")));
    // A null group falls back to the skill id, just like an omitted one.
    EXPECT_TRUE(h.ws->learn_skill(QStringLiteral("x"), QString()));
    const auto f = h.sent();
    // Four calls with two frames each, so the calls start at indexes 0, 2, 4 and 6.
    ASSERT_EQ(f.size(), 8u);
    EXPECT_EQ(f[0].type, QStringLiteral("mastery.raise"));
    EXPECT_EQ(f[1].type, QStringLiteral("mastery.up"));
    EXPECT_EQ(f[0].data, js(R"({"masteryId": "fire", "mastery": "fire"})"));
    EXPECT_EQ(f[1].data, f[0].data);
    EXPECT_EQ(f[2].type, QStringLiteral("skill.learn"));
    EXPECT_EQ(f[3].type, QStringLiteral("skill.up"));
    EXPECT_EQ(f[2].data, js(R"({"skillId": "fire_ball_03", "gid": "fire_ball_03", "groupId": "fire_ball_03"})"));
    EXPECT_EQ(f[4].data, js(R"({"skillId": "fire_ball_03", "gid": "fire_ball", "groupId": "fire_ball"})"));
    EXPECT_EQ(f[6].data, js(R"({"skillId": "x", "gid": "x", "groupId": "x"})"));
    const auto logs = h.take_logs();
    ASSERT_EQ(logs.size(), 4u);
    // The log keeps the caller's spelling, while the frame carries the lowercased id.
    EXPECT_EQ(logs[0], QStringLiteral("[*] Mastery seviye yükseltme talebi: Fire"));
    EXPECT_EQ(logs[1], QStringLiteral("[*] Beceri açma/yükseltme talebi: fire_ball_03"));
}

TEST(SkillRequests, NothingWithoutAConnection) {
    test::ActionHarness h(false);
    EXPECT_FALSE(h.ws->raise_mastery(QStringLiteral("fire")));
    EXPECT_FALSE(h.ws->learn_skill(QStringLiteral("x")));
    EXPECT_TRUE(h.take_logs().empty());
    EXPECT_TRUE(h.sent().empty());
}

}  // namespace
}  // namespace orvex
