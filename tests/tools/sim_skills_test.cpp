// The simulator's skill tree requests: one pair raises one level, each
// refusal names its reason, and the test hooks' frames.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "tools/vavuvo_sim/sim_skills.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;

// Calls the skill rules directly, without a connection, and keeps the frames they send. The send
// callback captures this, so a Bench must stay where it was built: a copy would still append to
// the first one's list.
struct Bench {
    SimWorld w;
    SimHunt h;
    std::vector<std::pair<std::string, bj::value>> sent;
    SimSkillRules::Send send = [this](std::string_view t, const bj::value& d) { sent.emplace_back(std::string(t), d); };

    Bench() {
        // Group "a" has two levels: mastery 20 is enough for the first (1) but not for the second
        // (30). Group "w" sits in a tree that a Chinese character cannot learn from.
        w.skill_trees = bj::parse(R"({"bicheon": {"cells": [{"g": "a", "lv": [{"rm": 1, "sp": 100}, {"rm": 30, "sp": 100}]}]},
                                      "warrior": {"cells": [{"g": "w", "lv": [{"sp": 1}]}]}})").as_object();
        w.masteries = {{QStringLiteral("bicheon"), 20}, {QStringLiteral("heuksal"), 270}};
        w.sp = 1000;
        w.skill_max_level = 80;
        // The world must be filled before this call, which carries its points and masteries into
        // the hunt state that the tests then read and change.
        SimSkillRules::enter(w, h, QStringLiteral("chinese"));
        h.level = 42;
    }
    // True means the type belongs to the skill rules, not that a reply was sent: the second frame
    // of a pair is taken silently.
    bool ask(const char* type, const char* data) {
        const bj::value d = bj::parse(data);
        return SimSkillRules::handle(w, h, QString::fromLatin1(type), &d, send);
    }
    // Gives the frame's type when it is no refusal, so an unexpected success shows up by name. At
    // least one frame must have been sent.
    std::string last_code() const {
        const auto& [t, d] = sent.back();
        return t == "err" ? std::string(d.at("code").as_string()) : t;
    }
};

TEST(SimSkills, OnePairRaisesOneLevel) {
    Bench b;
    ASSERT_TRUE(b.ask("mastery.raise", R"({"masteryId": "bicheon", "mastery": "bicheon"})"));
    ASSERT_TRUE(b.ask("mastery.up", R"({"masteryId": "bicheon", "mastery": "bicheon"})"));
    ASSERT_EQ(b.sent.size(), 1u);
    EXPECT_EQ(b.sent[0].first, "mastery.raised");
    // The raise from 20 to 21 took 105 points: 1000 - 105 = 895. The skill below takes 100 more,
    // leaving 795.
    EXPECT_EQ(b.sent[0].second, bj::parse(R"({"mastery": "bicheon", "level": 21, "sp": 895})"));
    EXPECT_EQ(b.h.book.masteries[QStringLiteral("bicheon")], 21);
    EXPECT_EQ(b.h.book.second_frames, std::vector<QString>{QStringLiteral("mastery.up")});

    ASSERT_TRUE(b.ask("skill.learn", R"({"skillId": "a_1", "gid": "a", "groupId": "a"})"));
    ASSERT_TRUE(b.ask("skill.up", R"({"skillId": "a_1", "gid": "a", "groupId": "a"})"));
    EXPECT_EQ(b.sent.back().first, "skill.learned");
    EXPECT_EQ(b.sent.back().second, bj::parse(R"({"skill": "a", "level": 1, "sp": 795})"));
    EXPECT_EQ(b.h.known_skills[QStringLiteral("a")], 1);
    EXPECT_EQ(b.sent.size(), 2u);
    EXPECT_FALSE(SimSkillRules::handle(b.w, b.h, QStringLiteral("combat.attack"), nullptr, b.send));
}

TEST(SimSkills, RefusalsNameTheirReason) {
    Bench b;
    b.ask("skill.learn", R"({"groupId": "w"})");  // another race's tree
    EXPECT_EQ(b.last_code(), "ERR_UNKNOWN_SKILL");
    b.ask("skill.learn", R"({"groupId": "a"})");
    // The first request took "a" to level 1, so this one asks for level 2, which needs mastery 30
    // against 20.
    b.ask("skill.learn", R"({"groupId": "a"})");
    EXPECT_EQ(b.last_code(), "ERR_REQ_MASTERY");
    b.ask("mastery.raise", R"({"mastery": "warrior"})");
    EXPECT_EQ(b.last_code(), "ERR_LEVEL");
    // Together with bicheon's 20 this makes 300, and the raise is refused; at 270 + 20 it went
    // through in the test above.
    b.h.book.masteries[QStringLiteral("heuksal")] = 280;
    b.ask("mastery.raise", R"({"mastery": "bicheon"})");
    EXPECT_EQ(b.last_code(), "ERR_MASTERY_CAP");
    // Lifts the cap again so that the lack of points is what refuses: 10 is less than the 105 this
    // raise costs.
    b.h.book.masteries[QStringLiteral("heuksal")] = 0;
    b.h.sp = 10;
    b.ask("mastery.raise", R"({"mastery": "bicheon"})");
    EXPECT_EQ(b.last_code(), "ERR_SP");
    b.h.sp = 100000;
    b.h.book.masteries[QStringLiteral("bicheon")] = 42;
    b.ask("mastery.raise", R"({"mastery": "bicheon"})");
    EXPECT_EQ(b.last_code(), "ERR_LEVEL");  // not past the character's level
    // Mastery 30 now allows level 2, the last in the tree, so the second request has no level left
    // to reach.
    b.h.book.masteries[QStringLiteral("bicheon")] = 30;
    b.ask("skill.learn", R"({"groupId": "a"})");
    b.ask("skill.learn", R"({"groupId": "a"})");
    EXPECT_EQ(b.last_code(), "ERR_MAX_LEVEL");
}

TEST(SimSkills, TheHooks) {
    Bench b;
    b.h.book.refuse_left = 1;
    b.h.book.refuse_code = QStringLiteral("ERR_SP");
    b.ask("skill.learn", R"({"groupId": "a"})");
    EXPECT_EQ(b.last_code(), "ERR_SP");
    b.h.book.refuse_left = 1;
    // With no code set, the refused request gets no reply at all, as if it had been lost.
    b.h.book.refuse_code.clear();
    const std::size_t before = b.sent.size();
    b.ask("skill.learn", R"({"groupId": "a"})");
    EXPECT_EQ(b.sent.size(), before);  // unanswered
    EXPECT_EQ(b.h.known_skills[QStringLiteral("a")], 0);

    SimSkillRules::set_skills(b.h, 5000, {{QStringLiteral("fire"), 9}}, {{QStringLiteral("a"), 2}}, b.send);
    EXPECT_EQ(b.sent.back().first, "skills.update");
    // Only the given entries appear: bicheon, held since the entry, is not merged in.
    EXPECT_EQ(b.sent.back().second, bj::parse(R"({"sp": 5000, "masteries": {"fire": 9}, "skills": {"a": 2}})"));
    SimSkillRules::gain_level(b.h, b.send);
    // Gaining a level sends two frames, the new level (42 + 1) first and the progress after it.
    EXPECT_EQ(b.sent[b.sent.size() - 2].second, bj::parse(R"({"level": 43})"));
    EXPECT_EQ(b.sent.back().first, "progress.update");
}

}  // namespace
}  // namespace orvex::sim
