// Raising by hand and automatically, over the page's state with a
// recording sender: what is asked, what is counted, and the texts.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "ui/tabs/skills/skill_raise.h"

namespace orvex::skills {
namespace {

namespace bj = boost::json;

// Raises masteries and skills over a bare SkillState and compares three things: the requests a
// recording sender took, the state afterwards and the messages in Turkish and other languages. A
// test fills the state and the environment, then calls a raise function with sender(), which
// either stores the request or refuses it. A request that left becomes a pending entry, and the
// state's mastery(), skill() and sp() count it on top of the server's figures, so later calls in
// the same test start from the earlier ones. Pending entries go when a sync confirms them, a
// refusal names them or the injected clock runs past the timeout.
struct Bench {
    SkillState s;
    bj::object data;
    TreeCache trees;
    RaiseEnv env;
    std::vector<RaiseRequest> sent;
    int refuse_after = -1;  // -1: every request leaves

    // Members are built in declaration order, so data is already parsed when trees is built from
    // it; declaring trees first would hand it an unconstructed object. env.trees then points into
    // this same Bench, so a copied Bench would still point at the first one's cache.
    explicit Bench(const char* trees_json = R"({})") : data(bj::parse(trees_json).as_object()), trees(data) {
        env.server_cap = 80;
        // The cost is asked for the level to be reached, not the present one: going from 9 to 10
        // costs 10 * 10 = 100 SP.
        env.mastery_cost = [](int lv) { return static_cast<qint64>(lv) * 10; };
        env.race_cap = 300;
        env.now = 1000.0;
        env.trees = &trees;
        s.char_level = 50;
    }
    SendFn sender() {
        // The function keeps a pointer to this Bench and must not outlive it.
        return [this](const RaiseRequest& r) {
            // The limit is compared with the number already recorded: 0 refuses from the start, 1
            // lets one request out and refuses the next. A refused request is not recorded, so
            // sent holds what left, in order.
            if (refuse_after >= 0 && static_cast<int>(sent.size()) >= refuse_after) return false;
            sent.push_back(r);
            return true;
        };
    }
    QStringList ids() const {
        QStringList out;
        for (const RaiseRequest& r : sent) out << (r.mastery ? QStringLiteral("m:") : QStringLiteral("s:")) + r.id;
        return out;
    }
};

// Cell a has three levels and b two, at 10 SP each and with no mastery requirement. A level
// without an "id" is asked for as group and number, such as a_1, while b's first level carries its
// own id, b_first.
const char* kTwoCells = R"({"bicheon": {"cells": [
    {"g": "a", "n": "A", "lv": [{"sp": 10}, {"sp": 10}, {"sp": 10}]},
    {"g": "b", "n": "B", "lv": [{"sp": 10, "id": "b_first"}, {"sp": 10}]}]}})";

TEST(SkillsManualRaise, MasteryCapBeforeSpThenTheRequest) {
    Bench b;
    b.s.mastery_levels[QStringLiteral("bicheon")] = 9;
    b.s.cur_sp = 100;
    ManualOutcome o = raise_mastery_by_hand(b.s, QStringLiteral("bicheon"), b.env, b.sender());
    EXPECT_TRUE(o.sent);
    EXPECT_EQ(o.log.turkish(), QStringLiteral("[*] 'Bicheon' ustalığı seviye 10 için yükseltme isteği gönderildi (-100 SP)."));
    EXPECT_EQ(b.s.sp(), 0);  // equal to the cost is enough
    EXPECT_EQ(b.s.mastery(QStringLiteral("bicheon")), 10);
    EXPECT_EQ(b.s.mastery_levels.find(QStringLiteral("bicheon")) ? *b.s.mastery_levels.find(QStringLiteral("bicheon")) : 0,
              9);  // the server's figure stays

    // The pending level is the new base: the server still says 9, but the next step is 11 at 110
    // SP, and the pending 100 leaves 0 to spend.
    o = raise_mastery_by_hand(b.s, QStringLiteral("bicheon"), b.env, b.sender());
    EXPECT_EQ(o.tooltip.turkish(), QStringLiteral("Yetersiz SP! (110 SP gerekli)"));
    EXPECT_EQ(b.sent.size(), 1u);

    // The cap is tested first.
    b.s.mastery_levels[QStringLiteral("heuksal")] = 290;
    // The total counts the pending level too: 290 + 9 + 1 = 300. SP is still 0 here, so the cap
    // text shows that the cap is tested before the SP.
    o = raise_mastery_by_hand(b.s, QStringLiteral("bicheon"), b.env, b.sender());
    EXPECT_EQ(o.tooltip.turkish(), QStringLiteral("Toplam ustalık sınırına (300/300) ulaşıldı!"));
    // One below the cap goes through; a missing mastery starts at 0.
    b.s.mastery_levels[QStringLiteral("heuksal")] = 289;
    // The total is now 289 + 10 = 299. Of the 200 SP, 100 stays reserved by the pending request,
    // which leaves enough for level 1 at 10 SP.
    b.s.cur_sp = 200;
    o = raise_mastery_by_hand(b.s, QStringLiteral("fire"), b.env, b.sender());
    EXPECT_TRUE(o.sent);
    EXPECT_EQ(b.s.mastery(QStringLiteral("fire")), 1);
}

TEST(SkillsManualRaise, NothingChangesWhenTheRequestDoesNotLeave) {
    Bench b;
    b.s.cur_sp = 5000;
    b.refuse_after = 0;
    ManualOutcome o = raise_mastery_by_hand(b.s, QStringLiteral("bicheon"), b.env, b.sender());
    EXPECT_FALSE(o.sent);
    EXPECT_EQ(o.tooltip.turkish(), QStringLiteral("⚠️ Oyuna bağlı değil; istek gönderilmedi."));
    EXPECT_TRUE(o.log.is_empty());
    // An empty SendFn stands for a missing client and has to end in the same text as a sender that
    // returns false, without being called.
    o = learn_skill_by_hand(b.s, QStringLiteral("a_1"), QStringLiteral("a"), QStringLiteral("A"), 1250, b.env, {});
    EXPECT_EQ(o.tooltip, not_connected_text());  // no client at all
    EXPECT_EQ(b.s.sp(), 5000);
    // The pending entry may be made only after the sender returned true; otherwise the page would
    // show a level and an SP cost that nobody asked for.
    EXPECT_TRUE(b.s.pending.empty());
}

TEST(SkillsManualLearn, SpGroupedTwiceCountsTwo) {
    Bench b;
    b.s.cur_sp = 900;
    ManualOutcome o =
        learn_skill_by_hand(b.s, QStringLiteral("a_1"), QStringLiteral("a"), QStringLiteral("A"), 1250, b.env, b.sender());
    EXPECT_EQ(o.tooltip.turkish(), QStringLiteral("Yetersiz SP! (1,250 SP gerekli)"));
    EXPECT_TRUE(b.sent.empty());
    // Enough for both requests below: 3000 - 1250 - 1000 = 750. Neither is confirmed, so the
    // second builds on the first one's pending level and SP.
    b.s.cur_sp = 3000;
    o = learn_skill_by_hand(b.s, QStringLiteral("a_1"), QStringLiteral("a"), QStringLiteral("A"), 1250, b.env, b.sender());
    EXPECT_EQ(o.log.turkish(), QStringLiteral("[*] 'A' becerisi seviye yükseltme gönderildi (-1,250 SP)."));
    learn_skill_by_hand(b.s, QStringLiteral("a_2"), QStringLiteral("a"), QStringLiteral("A"), 1000, b.env, b.sender());
    EXPECT_EQ(b.s.skill(QStringLiteral("a")), 2);
    EXPECT_EQ(b.s.sp(), 750);
    // The group travels beside the full id, a_2 here, so that the request can be matched to its
    // skill whatever the level's id looks like.
    EXPECT_EQ(b.sent[1].group, QStringLiteral("a"));
}

TEST(SkillsAutoRaise, MasteryThenSkillsLevelByLevel) {
    Bench b(kTwoCells);
    // Free masteries leave the whole SP to the skills. Mastery 50 already equals the character's
    // level, so no mastery request is due.
    b.env.mastery_cost = [](int) { return qint64(0); };
    b.s.mastery_levels[QStringLiteral("bicheon")] = 50;
    // Pays for three of the five levels. The raise goes round the cells one level at a time
    // instead of finishing cell a first, so a_3 and b's second level are left out.
    b.s.cur_sp = 30;
    const AutoOutcome o = auto_max_mastery(b.s, QStringLiteral("bicheon"), b.env, b.sender());
    EXPECT_EQ(b.ids(), (QStringList{"s:a_1", "s:b_first", "s:a_2"}));  // A1, B1, A2
    EXPECT_EQ(o.text.turkish(), QStringLiteral("'Bicheon' ustalığı ve becerileri Lv.50'e kadar: yükseltme istekleri gönderildi.\n+0 Ustalık, +3 Beceri "
                                     "Seviyesi istendi (-30 SP)"));
    // The log line is the same message on one line: the break becomes a space and "[+]" goes in
    // front.
    EXPECT_EQ(o.log.turkish(), QStringLiteral("[+] 'Bicheon' ustalığı ve becerileri Lv.50'e kadar: yükseltme istekleri gönderildi. +0 Ustalık, +3 Beceri "
                                    "Seviyesi istendi (-30 SP)"));
    // What was sent reads in the reader's language, the name as given.
    EXPECT_EQ(render(o.text, QStringLiteral("en")),
              QStringLiteral("Mastery 'Bicheon' and its skills up to Lv.50: raise requests sent.\n"
                             "+0 Mastery, +3 Skill Levels requested (-30 SP)"));
    EXPECT_EQ(render(o.log, QStringLiteral("es")),
              QStringLiteral("[+] Maestría 'Bicheon' y sus habilidades hasta Nv.50: solicitudes de subida enviadas. "
                             "+0 Maestría, +3 Niveles de habilidad solicitados (-30 SP)"));
}

// The summary comes once every request of the raise is answered: what the
// server's report confirmed, what it refused, and what ran out unanswered.
TEST(SkillsAutoRaise, TheSummaryWaitsForEveryAnswerThenCountsConfirmedRefusedAndUnanswered) {
    Bench b(kTwoCells);
    b.env.mastery_cost = [](int) { return qint64(0); };
    b.s.mastery_levels[QStringLiteral("bicheon")] = 50;
    b.s.cur_sp = 30;
    CharacterStats st;
    st.level = 50;
    st.sp = 30;
    // The sync sets the baseline for the report below. Its stats name no mastery, and the 50 set
    // by hand must survive that: a reset mastery would add requests of its own to the three
    // expected.
    b.s.sync(st);
    auto_max_mastery(b.s, QStringLiteral("bicheon"), b.env, b.sender());
    ASSERT_EQ(b.s.pending.size(), 3u);  // a_1, b_first, a_2
    EXPECT_TRUE(b.s.take_settled().empty());
    // The report confirms a_1; b is refused; a_2 stays pending.
    st.skills.insert_or_assign(QStringLiteral("a_1"), 1);
    // The server's SP falls by the 10 that a_1 cost. The reported id a_1 also counts as group a at
    // level 1, which confirms the first request but not a_2.
    st.sp = 20;
    b.s.sync(st);
    // The refusal names the group b, although the request went out as b_first; the entry is found
    // by its group.
    b.s.settle_refusals({ServerRefusal{1, 0, QStringLiteral("ERR_SP"), QStringLiteral("b")}});
    EXPECT_EQ(b.s.pending.size(), 1u);
    EXPECT_TRUE(b.s.take_settled().empty());
    // The requests were made at env.now, so this is the exact moment of the timeout, and an entry
    // of that age already counts as expired.
    b.s.expire(b.env.now + PENDING_TIMEOUT_S);
    const std::vector<RaiseSummary> done = b.s.take_settled();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].name, "Bicheon");
    EXPECT_EQ(done[0].masteries, 0);
    // The three requests end up in three different counts: a_1 confirmed, b refused, a_2
    // unanswered.
    EXPECT_EQ(done[0].skill_levels, 1);
    EXPECT_EQ(done[0].refused, 1);
    EXPECT_EQ(done[0].unanswered, 1);
    EXPECT_EQ(raise_summary_line(done[0]).turkish(),
              "[+] 'Bicheon' otomatik yükseltme: sunucu 0 ustalık ve 1 beceri seviyesini onayladı, 1 isteği reddetti, "
              "1 istek yanıtsız kaldı.");
    EXPECT_EQ(render(raise_summary_line(done[0]), QStringLiteral("en")),
              "[+] 'Bicheon' automatic raise: the server confirmed 0 mastery and 1 skill levels, refused 1 requests, "
              "left 1 unanswered.");
    EXPECT_TRUE(b.s.take_settled().empty());  // once
    // A raise that sent nothing leaves no summary; a request by hand is in
    // no batch.
    auto_max_mastery(b.s, QStringLiteral("bicheon"), b.env, [](const RaiseRequest&) { return false; });
    // This request does leave and becomes pending, so the expiry below has something to drop and
    // still must not produce a summary.
    raise_mastery_by_hand(b.s, QStringLiteral("bicheon"), b.env, b.sender());
    b.s.expire(b.env.now + 2 * PENDING_TIMEOUT_S);
    EXPECT_TRUE(b.s.take_settled().empty());
}

TEST(SkillsAutoRaise, TargetLevels) {
    // The target is the lower of character level and server cap: 90 against 80 gives 80, 42
    // against 80 gives 42. For a mastery it is at least 1, so at level 0 the two targets differ.
    struct Case {
        int char_level, server_cap, mastery_target, skill_target;
    } cases[] = {{0, 80, 1, 0}, {90, 80, 80, 80}, {42, 80, 42, 42}};
    for (const Case& k : cases) {
        Bench b(R"({"fire": {"cells": [{"g": "f", "lv": [{"rm": 1}]}]}})");
        b.s.char_level = k.char_level;
        b.env.server_cap = k.server_cap;
        b.s.cur_sp = 1'000'000;
        EXPECT_EQ(auto_max_mastery(b.s, QStringLiteral("fire"), b.env, b.sender()).target, k.mastery_target);
        // A separate state keeps the pending levels of the mastery raise above out of the skill's
        // result. Mastery 5 meets the cell's "rm" of 1, so at level 0 it is the target of 0 that
        // blocks the skill.
        SkillState fresh;
        fresh.char_level = k.char_level;
        fresh.mastery_levels[QStringLiteral("fire")] = 5;
        const AutoOutcome o = auto_max_single_skill(fresh, QStringLiteral("f"), b.env, b.sender());
        EXPECT_EQ(o.target, k.skill_target);
        if (k.char_level == 0) {
            EXPECT_EQ(o.text.turkish(), QStringLiteral("⚠️ 'f' seviyenizdeki en üst sınıra ulaşmıştır."));
        }
    }
}

// The target would be 80, but 260 + 30 leaves 10 points up to the race cap of 300. The raise stops
// at 40 with plenty of SP left.
TEST(SkillsAutoRaise, TheRaceCapStopsTheMasteryRaise) {
    Bench b;
    b.s.char_level = 80;
    b.s.mastery_levels[QStringLiteral("heuksal")] = 260;
    b.s.mastery_levels[QStringLiteral("bicheon")] = 30;
    b.s.cur_sp = 1'000'000;
    const AutoOutcome o = auto_max_mastery(b.s, QStringLiteral("bicheon"), b.env, b.sender());
    EXPECT_EQ(o.masteries, 10);
    EXPECT_EQ(b.s.mastery(QStringLiteral("bicheon")), 40);
}

TEST(SkillsAutoRaise, StopsAtTheFirstRequestThatDoesNotLeave) {
    Bench b(kTwoCells);
    // Levels 49 and 50 are due. The first leaves and the second is refused, which ends the whole
    // raise: the skills are not tried, although there is SP for them.
    b.s.mastery_levels[QStringLiteral("bicheon")] = 48;
    b.s.cur_sp = 100000;
    b.refuse_after = 1;
    AutoOutcome o = auto_max_mastery(b.s, QStringLiteral("bicheon"), b.env, b.sender());
    EXPECT_EQ(b.sent.size(), 1u);
    EXPECT_TRUE(o.unsent);
    EXPECT_EQ(o.masteries, 1);
    EXPECT_EQ(o.skill_levels, 0);
    EXPECT_EQ(b.s.pending.size(), 1u);
    // Nothing left at all: the not-connected text, no "[+]" line.
    b.refuse_after = 0;
    b.sent.clear();
    // Level 49 is still pending from the first call, so this one starts at 50 and fails at once.
    // With nothing sent there is no success to log.
    o = auto_max_mastery(b.s, QStringLiteral("bicheon"), b.env, b.sender());
    EXPECT_EQ(o.text, not_connected_text());
    EXPECT_TRUE(o.log.is_empty());
}

TEST(SkillsAutoRaise, NothingToRaiseSaysWhy) {
    Bench b(R"({"bicheon": {"cells": [{"g": "top", "n": "Top", "lv": [{"sp": 1}]},
        {"g": "deep", "n": "Deep", "lv": [{"rm": 40, "sp": 1}]},
        {"g": "dear", "n": "Dear", "lv": [{"sp": 1850}]}]}})");
    b.s.learned_skills[QStringLiteral("top")] = 1;
    b.s.mastery_levels[QStringLiteral("bicheon")] = 45;
    // Mastery 45 would satisfy the "rm" of 40, but character level 35 does not. The "deep" case
    // thus gets the level text, not the mastery text.
    b.s.char_level = 35;
    b.s.cur_sp = 1200;
    EXPECT_EQ(auto_max_single_skill(b.s, QStringLiteral("top"), b.env, b.sender()).text.turkish(),
              QStringLiteral("⚠️ 'Top' zaten maksimum seviyededir!"));
    EXPECT_EQ(auto_max_single_skill(b.s, QStringLiteral("deep"), b.env, b.sender()).text.turkish(),
              QStringLiteral("⚠️ 'Deep' seviyenizdeki en üst sınıra ulaşmıştır."));
    EXPECT_EQ(auto_max_single_skill(b.s, QStringLiteral("dear"), b.env, b.sender()).text.turkish(),
              QStringLiteral("⚠️ 'Dear' için yetersiz SP! (Gereken: 1,850 SP, Mevcut: 1,200 SP)"));
    // Now the reverse: the character's level allows 40 and the mastery of 30 is what is short, so
    // the text names both mastery figures.
    b.s.mastery_levels[QStringLiteral("bicheon")] = 30;
    b.s.char_level = 50;
    EXPECT_EQ(auto_max_single_skill(b.s, QStringLiteral("deep"), b.env, b.sender()).text.turkish(),
              QStringLiteral("⚠️ 'Deep' için ustalık seviyesi yetersiz! (Gereken: Lv.40, Mevcut Ustalık: Lv.30)"));
    // A group that is in no tree is told apart by found, so a caller can distinguish it from a
    // skill that merely cannot be raised.
    EXPECT_FALSE(auto_max_single_skill(b.s, QStringLiteral("nowhere"), b.env, b.sender()).found);
    EXPECT_TRUE(b.sent.empty());
    // Zero SP and nothing free: the "zaten" text of the mastery raise.
    b.s.cur_sp = 0;
    // Mastery 31 would cost 310 SP. The target of 50 is not reached, yet the same text serves,
    // since it names both reasons.
    EXPECT_EQ(auto_max_mastery(b.s, QStringLiteral("bicheon"), b.env, b.sender()).text.turkish(),
              QStringLiteral("'Bicheon' zaten Lv.50 seviyenizdeki maksimum düzeydedir veya SP yetersizdir."));
}

TEST(SkillsAutoRaise, SingleSkillSuccessText) {
    Bench b(R"({"bicheon": {"cells": [{"g": "a", "n": "A", "lv": [{"sp": 600}, {"sp": 600}, {"sp": 600}]}]}})");
    // Two levels cost 1,200 and leave 300, short of the third's 600. The raise takes what it can
    // pay for and reports the level reached.
    b.s.cur_sp = 1500;
    const AutoOutcome o = auto_max_single_skill(b.s, QStringLiteral("a"), b.env, b.sender());
    EXPECT_EQ(o.text.turkish(), QStringLiteral("⚡ 'A' becerisi +2 seviye için istek gönderildi (-1,200 SP) -> Lv.2"));
    EXPECT_EQ(o.log.turkish(), QStringLiteral("[+] 'A' becerisi +2 seviye için istek gönderildi (-1,200 SP) -> Lv.2"));
    EXPECT_EQ(b.ids(), (QStringList{"s:a_1", "s:a_2"}));
    EXPECT_EQ(render(o.text, QStringLiteral("en")),
              QStringLiteral("⚡ Request for skill 'A' +2 levels sent (-1,200 SP) -> Lv.2"));
}

TEST(SkillsSwitchLines, OnAndOff) {
    // The mastery line receives an id and looks up the name to show, while the skill line receives
    // the name itself.
    EXPECT_EQ(mastery_switch_line(QStringLiteral("bicheon"), true).turkish(),
              QStringLiteral("[*] 'Bicheon' ustalığı için otomatik aç/yükseltme AÇILDI."));
    EXPECT_EQ(skill_switch_line(QStringLiteral("Sword Slash"), false).turkish(),
              QStringLiteral("[*] 'Sword Slash' becerisi için otomatik aç/yükselt KAPATILDI."));
    // A name that looks like a place or a word of ours is shown as given.
    EXPECT_EQ(render(mastery_switch_line(QStringLiteral("{2}"), false), QStringLiteral("en")),
              QStringLiteral("[*] Auto unlock/raise for mastery '{2}' turned OFF."));
    EXPECT_EQ(render(skill_switch_line(QStringLiteral("Aktif"), true), QStringLiteral("en")),
              QStringLiteral("[*] Auto unlock/raise for skill 'Aktif' turned ON."));
}

}  // namespace
}  // namespace orvex::skills
