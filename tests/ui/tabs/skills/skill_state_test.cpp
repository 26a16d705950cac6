// The page's character state without the page: the live sync's rules, the
// character change, the change detection, the level-up trigger and the
// pending overlay on an injected clock.

#include <gtest/gtest.h>

#include <functional>

#include "ui/tabs/skills/mastery_tables.h"
#include "ui/tabs/skills/skill_state.h"

namespace orvex::skills {
namespace {

CharacterStats ayla() {
    CharacterStats st;
    st.char_id = QStringLiteral("11");
    st.name = QStringLiteral("Ayla");
    st.level = 42;
    st.sp = 1000;
    st.race = QStringLiteral("chinese");
    return st;
}

int lv(const OrderedMap<QString, int>& m, const char* k) {
    const int* v = m.find(QString::fromLatin1(k));
    return v ? *v : -1;
}

TEST(SkillsSync, SkillIdsAndLevels) {
    SkillState s;
    CharacterStats st = ayla();
    st.skills[QStringLiteral("x_y_7")] = 3;
    st.skills[QStringLiteral(" abc_ ")] = 2;
    st.skills[QStringLiteral("abc_x")] = 4;
    st.skills[QStringLiteral("  ")] = 9;
    st.masteries[QStringLiteral("Bicheon")] = 12;
    s.sync(st);
    EXPECT_GE(lv(s.learned_skills, "x_y_7"), 3);
    EXPECT_GE(lv(s.learned_skills, "x_y"), 7);
    EXPECT_EQ(lv(s.learned_skills, "abc_"), 2);  // trimmed; no base entry
    EXPECT_EQ(lv(s.learned_skills, "abc_x"), 4);
    EXPECT_EQ(lv(s.learned_skills, "abc"), -1);
    EXPECT_EQ(s.learned_skills.size(), 4u);  // the blank key is skipped
    EXPECT_EQ(lv(s.mastery_levels, "bicheon"), 12);

    // A lower skill level is kept, a lower mastery level is taken.
    st.skills.clear();
    st.skills[QStringLiteral("x_y_7")] = 1;
    st.masteries.clear();
    st.masteries[QStringLiteral("bicheon")] = 10;
    s.sync(st);
    EXPECT_EQ(lv(s.learned_skills, "x_y_7"), 3);
    EXPECT_EQ(lv(s.mastery_levels, "bicheon"), 10);
}

TEST(SkillsSync, AnotherCharacterStartsClean) {
    SkillState s;
    CharacterStats a = ayla();
    a.skills[QStringLiteral("sword_slash")] = 3;
    a.masteries[QStringLiteral("bicheon")] = 40;
    s.mastery_auto_raise[QStringLiteral("bicheon")] = true;
    s.sync(a);
    s.ask({false, QStringLiteral("sword_slash"), 4, 10, 0, QStringLiteral("Slash")});

    // At world entry the name is new while the id is still the old one.
    CharacterStats b;
    b.char_id = a.char_id;
    b.name = QStringLiteral("Bora");
    b.level = 60;
    b.skills[QStringLiteral("spear_pierce")] = 1;
    const SkillState::Sync r = s.sync(b);
    EXPECT_TRUE(r.character_changed);
    EXPECT_FALSE(r.level_up);  // 42 -> 60 is not a level-up: another character
    EXPECT_EQ(lv(s.learned_skills, "sword_slash"), -1);
    EXPECT_EQ(lv(s.mastery_levels, "bicheon"), -1);
    EXPECT_TRUE(s.pending.empty());
    EXPECT_EQ(lv(s.learned_skills, "spear_pierce"), 1);
    EXPECT_TRUE(s.mastery_auto_raise.contains(QStringLiteral("bicheon")));  // settings stay
    // Then the id follows.
    b.char_id = QStringLiteral("12");
    EXPECT_TRUE(s.sync(b).character_changed);
    EXPECT_FALSE(s.sync(b).character_changed);
}

TEST(SkillsSync, AnUnchangedRecordChangesNoInput) {
    SkillState s;
    CharacterStats st = ayla();
    st.skills[QStringLiteral("sword_slash")] = 3;
    st.masteries[QStringLiteral("bicheon")] = 40;
    EXPECT_TRUE(s.sync(st).inputs_changed);
    st.current_hp = 10;  // only HP and position
    st.position.x = 500;
    EXPECT_FALSE(s.sync(st).inputs_changed);
    struct Change {
        const char* what;
        std::function<void(CharacterStats&)> apply;
    } changes[] = {
        {"sp", [](CharacterStats& c) { c.sp += 1; }},
        {"level", [](CharacterStats& c) { c.level += 1; }},
        {"race", [](CharacterStats& c) { c.race = QStringLiteral("European"); }},
        {"mastery", [](CharacterStats& c) { c.masteries[QStringLiteral("bicheon")] = 41; }},
        {"skill", [](CharacterStats& c) { c.skills[QStringLiteral("sword_slash")] = 4; }},
    };
    for (const Change& c : changes) {
        SkillState t;
        CharacterStats base = st;
        t.sync(base);
        t.char_race = race_of(base.race);
        c.apply(base);
        EXPECT_TRUE(t.sync(base).inputs_changed) << c.what;
    }
}

TEST(SkillsSync, TheLevelUpTrigger) {
    struct Case {
        std::vector<int> levels;
        std::vector<bool> raises;
    } cases[] = {
        {{50}, {false}},                             // the first update never raises
        {{50, 52, 52}, {false, true, false}},        // once per rise
        {{50, 48, 49}, {false, false, true}},        // a fall, then a rise
    };
    for (const Case& k : cases) {
        SkillState s;
        CharacterStats st = ayla();
        for (std::size_t i = 0; i < k.levels.size(); ++i) {
            st.level = k.levels[i];
            EXPECT_EQ(s.sync(st).level_up, k.raises[i]) << i;
        }
    }
}

TEST(SkillsOverlay, ConfirmedByTheServerOrDroppedAfterFiveSeconds) {
    SkillState s;
    CharacterStats st = ayla();
    st.masteries[QStringLiteral("bicheon")] = 40;
    s.sync(st);
    s.ask({true, QStringLiteral("bicheon"), 41, 300, 100.0, QStringLiteral("Bicheon")});
    s.ask({false, QStringLiteral("sword_slash"), 1, 200, 100.0, QStringLiteral("Sword Slash")});
    EXPECT_EQ(s.mastery(QStringLiteral("bicheon")), 41);
    EXPECT_EQ(s.skill(QStringLiteral("sword_slash")), 1);
    EXPECT_EQ(s.sp(), 500);

    // An unrelated update (HP) keeps what is shown.
    st.current_hp = 5;
    s.sync(st);
    EXPECT_EQ(s.mastery(QStringLiteral("bicheon")), 41);
    EXPECT_EQ(s.sp(), 500);

    // The server reports the mastery: its entry goes, its SP is the server's.
    st.masteries[QStringLiteral("bicheon")] = 41;
    st.sp = 700;
    EXPECT_TRUE(s.sync(st).inputs_changed);
    ASSERT_EQ(s.pending.size(), 1u);
    EXPECT_EQ(s.sp(), 500);

    // The skill is never confirmed.
    EXPECT_TRUE(s.expire(104.9).empty());
    const std::vector<SourceText> expired = s.expire(105.0);
    ASSERT_EQ(expired.size(), 1u);
    EXPECT_EQ(expired[0].turkish(), QStringLiteral("[!] Sunucu 'Sword Slash' yükseltmesini onaylamadı; seviye geri alındı."));
    EXPECT_EQ(render(expired[0], QStringLiteral("en")),
              QStringLiteral("[!] The server did not confirm the 'Sword Slash' raise; the level was reverted."));
    EXPECT_EQ(s.skill(QStringLiteral("sword_slash")), 0);
    EXPECT_EQ(s.sp(), 700);
    EXPECT_FALSE(s.next_expiry());
}

// A refusal is the answer to the request it names: the pending entry of
// the highest level with that id (case aside) goes at once, one line per
// name with the first reason; a refusal naming nothing pending, or naming
// nothing at all, is someone else's and changes nothing.
TEST(SkillsOverlay, ARefusalSettlesTheHighestPendingLevelItNames) {
    struct Case {
        const char* what;
        std::vector<ServerRefusal> refusals;
        int bicheon;    // the mastery shown after
        int slash;      // the skill shown after
        QStringList lines;
    } cases[] = {
        {"one refusal of the skill", {{1, 0, "ERR_SP", "sword_slash"}}, 42, 1,
         {"[!] Sunucu 'Sword Slash' yükseltmesini reddetti (ERR_SP); seviye geri alındı."}},
        {"two of the skill, one line", {{1, 0, "ERR_SP", "sword_slash"}, {2, 0, "ERR_LEVEL", "SWORD_SLASH "}}, 42, 0,
         {"[!] Sunucu 'Sword Slash' yükseltmesini reddetti (ERR_SP); seviye geri alındı."}},
        {"the mastery's top level",
         {{1, 0, "ERR_MASTERY_CAP", "bicheon"}},
         41,
         2,
         {"[!] Sunucu 'Bicheon' yükseltmesini reddetti (ERR_MASTERY_CAP); seviye geri alındı."}},
        {"the reason is the key without a code", {{1, 0, "", "bicheon"}}, 41, 2,
         {"[!] Sunucu 'Bicheon' yükseltmesini reddetti (bicheon); seviye geri alındı."}},
        {"someone else's refusals", {{1, 0, "ERR_RANGE", "err.skill.range"}, {2, 0, "ERR_SP", ""}}, 42, 2, {}},
        {"more refusals than requests", {{1, 0, "ERR_SP", "sword_slash"}, {2, 0, "ERR_SP", "sword_slash"},
                                        {3, 0, "ERR_SP", "sword_slash"}}, 42, 0,
         {"[!] Sunucu 'Sword Slash' yükseltmesini reddetti (ERR_SP); seviye geri alındı."}},
    };
    for (const Case& c : cases) {
        SkillState s;
        CharacterStats st = ayla();
        st.masteries[QStringLiteral("bicheon")] = 40;
        s.sync(st);
        s.begin_batch(QStringLiteral("Bicheon"));
        s.ask({true, QStringLiteral("bicheon"), 41, 100, 100.0, QStringLiteral("Bicheon")});
        s.ask({true, QStringLiteral("bicheon"), 42, 100, 100.0, QStringLiteral("Bicheon")});
        s.ask({false, QStringLiteral("sword_slash"), 1, 100, 100.0, QStringLiteral("Sword Slash")});
        s.ask({false, QStringLiteral("sword_slash"), 2, 100, 100.0, QStringLiteral("Sword Slash")});
        s.end_batch();
        QStringList lines;
        for (const SourceText& l : s.settle_refusals(c.refusals)) lines << l.turkish();
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(s.mastery(QStringLiteral("bicheon")), c.bicheon) << c.what;
        EXPECT_EQ(s.skill(QStringLiteral("sword_slash")), c.slash) << c.what;
        EXPECT_EQ(s.sp(), 1000 - 100 * qint64(s.pending.size())) << c.what;
        // The rest runs out: the batch counts each refusal once.
        s.expire(105.0);
        const std::vector<RaiseSummary> done = s.take_settled();
        ASSERT_EQ(done.size(), 1u) << c.what;
        EXPECT_EQ(done[0].refused + done[0].unanswered, 4) << c.what;
        EXPECT_EQ(done[0].refused, (42 - c.bicheon) + (2 - c.slash)) << c.what;
    }
}

}  // namespace
}  // namespace orvex::skills
