// The server's buff events: confirmations (level-free keys, both kinds,
// deadlines), revive and teleport, ended buffs and every refusal tag with
// its key rule.

#include <gtest/gtest.h>

#include "tests/bot/buff_fixture.h"

namespace orvex::test {
namespace {

using Keys = QStringList;

// Test bench for the event intake by itself: each test puts entries straight into the client's
// queues or flags and calls the engine's intake step, so no cast or socket timing is involved. The
// engine's maps are then read directly.
class BuffEvents : public BuffFixture {
protected:
    void consume() { engine->_consume_macro_buff_events(now()); }
    // Sorted so that comparisons do not depend on the container's own key order. Expected lists
    // must therefore be written in sorted order too.
    Keys expiry_keys() const {
        Keys k = engine->_active_buff_expires.keys();
        std::sort(k.begin(), k.end());
        return k;
    }
    void mark(std::initializer_list<const char*> keys, double until) {
        for (const char* k : keys) engine->_active_buff_expires.insert(QString::fromUtf8(k), until);
    }
};

TEST_F(BuffEvents, ConfirmationsCompleteTheirPendingEntries) {
    const double t = now();
    // The map key is the level-free id, while the entry carries the id that was cast. The expiry
    // has to end up under the carried id, "fire_shield_a_3", and not under the map key.
    engine->_pending_buff_confirms.insert(QStringLiteral("fire_shield_a"),
                                          PendingBuffConfirm{QStringLiteral("fire_shield_a_3"), t + 28.5, t + 4.0});
    // Here the key is the lower-case id with its level, and the entry keeps the original spelling.
    // The cooldown must be stored under "Fire_Shield_A_3", so the single confirmation below has to
    // find two differently keyed entries.
    engine->_pending_attack_cd.insert(QStringLiteral("fire_shield_a_3"),
                                      PendingAttackCooldown{QStringLiteral("Fire_Shield_A_3"), t + 9.0, t + 2.5});
    // A confirmation with a level suffix; its deadlines passed just before
    // the call (a queued confirmation still counts).
    ws()._cast_confirmed_queue.emplace_back(QStringLiteral("fire_shield_a_3"), t);
    // Five seconds pass both deadlines (4.0 and 2.5), so this works because the intake handles
    // confirmations before it drops overdue entries. In the other order both entries would be gone
    // before the confirmation was looked at.
    advance(5.0);
    consume();
    // The expiry was fixed when the entry was filed: it stays t + 28.5 and does not move by the 5
    // s the confirmation was late.
    EXPECT_DOUBLE_EQ(engine->_active_buff_expires.value(QStringLiteral("fire_shield_a_3")), t + 28.5);
    EXPECT_DOUBLE_EQ(engine->_skill_cooldowns.value(QStringLiteral("Fire_Shield_A_3")), t + 9.0);
    EXPECT_TRUE(engine->_pending_buff_confirms.isEmpty());
    EXPECT_TRUE(engine->_pending_attack_cd.isEmpty());
    EXPECT_TRUE(ws()._cast_confirmed_queue.empty());
    // A confirmation without a pending entry is dropped.
    ws()._cast_confirmed_queue.emplace_back(QStringLiteral("other"), now());
    // The queue is drained even when nothing matches, and no expiry is made up for the unmatched
    // id.
    consume();
    EXPECT_TRUE(ws()._cast_confirmed_queue.empty());
    EXPECT_FALSE(engine->_active_buff_expires.contains(QStringLiteral("other")));
}

TEST_F(BuffEvents, PendingEntriesGoOncePastTheirDeadline) {
    const double t = now();
    // The last field is the deadline and the comparison is strict: an entry whose deadline equals
    // the current time stays, one that is 0.01 s over goes. Both pending maps follow the same
    // rule.
    engine->_pending_buff_confirms.insert(QStringLiteral("at"), PendingBuffConfirm{QStringLiteral("at"), t + 30.0, t});
    engine->_pending_buff_confirms.insert(QStringLiteral("past"),
                                          PendingBuffConfirm{QStringLiteral("past"), t + 30.0, t - 0.01});
    engine->_pending_attack_cd.insert(QStringLiteral("past"), PendingAttackCooldown{QStringLiteral("past"), t + 3.0, t - 0.01});
    engine->_pending_attack_cd.insert(QStringLiteral("at"), PendingAttackCooldown{QStringLiteral("at"), t + 3.0, t});
    consume();
    EXPECT_EQ(engine->_pending_buff_confirms.keys(), Keys{QStringLiteral("at")});
    EXPECT_EQ(engine->_pending_attack_cd.keys(), Keys{QStringLiteral("at")});
}

TEST_F(BuffEvents, ReviveAndTeleportWipeTheRecord) {
    struct Case {
        const char* name;
        bool revived;
        bool teleported;
        std::vector<const char*> lines;
    };
    const char* revive = "[✨ Buff Senkron] Karakter dirildi — tüm kendi/parti buffları yeniden basılacak.";
    const char* teleport = "[✨ Buff Senkron] Işınlanma tamamlandı — önce eksik bufflar basılacak, sonra yürünecek.";
    const Case cases[] = {
        {"revive", true, false, {revive}},
        {"teleport", false, true, {teleport}},
        {"both", true, true, {revive, teleport}},
        {"neither", false, false, {}},
    };
    for (const auto& c : cases) {
        // Drops the lines of the previous case, so the check below sees this case's messages
        // alone.
        take_lines();
        const double t = now();
        // A confirmation in the same call: set, then wiped with the rest.
        engine->_pending_buff_confirms.insert(QStringLiteral("abc"), PendingBuffConfirm{QStringLiteral("abc"), t + 30.0, t + 4.0});
        // In the "neither" case this confirmation leaves a mark, which makes the emptiness check
        // fail as wanted. In the other cases the mark is set first and must still be wiped, so the
        // wipe has to come after the confirmations.
        ws()._cast_confirmed_queue.emplace_back(QStringLiteral("abc"), t);
        // A pending attack cooldown is not part of the wipe. Its deadline, t + 2.0, is still
        // ahead, so the overdue rule does not remove it either.
        engine->_pending_attack_cd.insert(QStringLiteral("kept"), PendingAttackCooldown{QStringLiteral("kept"), t + 3.0, t + 2.0});
        engine->_skill_cooldowns.insert(QStringLiteral("x"), t + 9.0);
        engine->_pb_hold_until.insert(QStringLiteral("x_5"), t + 9.0);
        ws()._revived_flag = c.revived;
        ws()._teleported_flag = c.teleported;
        consume();
        const bool wiped = c.revived || c.teleported;
        EXPECT_EQ(engine->_active_buff_expires.isEmpty(), wiped) << c.name;
        EXPECT_EQ(engine->_skill_cooldowns.isEmpty(), wiped) << c.name;
        EXPECT_EQ(engine->_pb_hold_until.isEmpty(), wiped) << c.name;
        EXPECT_TRUE(engine->_pending_attack_cd.contains(QStringLiteral("kept"))) << c.name;
        // Both flags are used up by the call; a flag left standing would wipe the record again on
        // the next pass.
        EXPECT_FALSE(ws()._revived_flag || ws()._teleported_flag) << c.name;
        // When both flags are set, the revive line comes before the teleport line.
        std::vector<QString> expected;
        for (const char* l : c.lines) expected.push_back(QString::fromUtf8(l));
        EXPECT_EQ(lines_with("[✨"), expected) << c.name;
        // The "abc" mark survives a case without a wipe, so it is cleared by hand.
        engine->_active_buff_expires.clear();
    }
}

TEST_F(BuffEvents, AnEndedBuffGoesOnTheCharacterAndEveryMember) {
    mark({"abc", "abc_12", "abc_3_99", "abcd", "abc2"}, now() + 60.0);
    // The id is matched without regard to case, and the 12 does not narrow the removal: "abc",
    // "abc_12" and "abc_3_99" all go. "abcd" and "abc2" stay because the id must be followed by
    // nothing or by an underscore and numbers.
    ws()._buff_ended_queue.emplace_back(QStringLiteral("ABC"), 12);
    consume();
    EXPECT_EQ(expiry_keys(), (Keys{QStringLiteral("abc2"), QStringLiteral("abcd")}));
    EXPECT_TRUE(ws()._buff_ended_queue.empty());
}

TEST_F(BuffEvents, RefusalsAndTheirKeys) {
    struct Case {
        const char* tag;
        std::optional<qint64> target;
        Keys expiries_left;       // of abc, abc_77, abc_5, abc_x, other
        const char* held_key;     // in the hold map, empty: none
        double hold;
        const char* cooldown_key;  // in the cooldowns, empty: none
        std::optional<double> marked_until;  // of held_key, when set
    };
    // Three groups. Range, not-found and validation refusals remove the "abc_" keys, and the bare
    // key too when there is no target; they hold for 3.5 s and set a cooldown. A weapon refusal
    // removes the bare key and the target's key, with a 0.7 s hold and no cooldown. The
    // already-active refusals remove nothing, hold for 120 s and move the mark to the same moment.
    const Case cases[] = {
        {"ERR_RANGE", 77, {QStringLiteral("abc"), QStringLiteral("other")}, "abc_77", 3.5, "abc_77", std::nullopt},
        {"ERR_NOT_FOUND", 77, {QStringLiteral("abc"), QStringLiteral("other")}, "abc_77", 3.5, "abc_77", std::nullopt},
        {"ERR_VALIDATION", std::nullopt, {QStringLiteral("other")}, "abc", 3.5, "abc", std::nullopt},
        {"ERR_REQ_WEAPON", 5, {QStringLiteral("abc_77"), QStringLiteral("abc_x"), QStringLiteral("other")}, "abc_5", 0.7, "",
         std::nullopt},
        {"err.skill.overlap_active", std::nullopt,
         {QStringLiteral("abc"), QStringLiteral("abc_5"), QStringLiteral("abc_77"), QStringLiteral("abc_x"), QStringLiteral("other")},
         "abc", 120.0, "", 120.0},
        {"ERR_BUFF_ACTIVE", 77,
         {QStringLiteral("abc"), QStringLiteral("abc_5"), QStringLiteral("abc_77"), QStringLiteral("abc_x"), QStringLiteral("other")},
         "abc_77", 120.0, "", 120.0},
        {"err.skill.stronger_active", 5,
         {QStringLiteral("abc"), QStringLiteral("abc_5"), QStringLiteral("abc_77"), QStringLiteral("abc_x"), QStringLiteral("other")},
         "abc_5", 120.0, "", 120.0},
    };
    for (const auto& c : cases) {
        engine->_active_buff_expires.clear();
        engine->_pb_hold_until.clear();
        engine->_skill_cooldowns.clear();
        mark({"abc", "abc_77", "abc_5", "abc_x", "other"}, now() + 60.0);
        // The report is stamped one second in the past, yet the hold is counted from the moment of
        // intake: a 3.5 s hold ends at now() + 3.5, not 2.5.
        ws()._pb_error_feedback.push_back(PbErrorFeedback{QString::fromUtf8(c.tag), QStringLiteral("ABC"), c.target, now() - 1.0});
        consume();
        EXPECT_EQ(expiry_keys(), c.expiries_left) << c.tag;
        // Comparing the whole key list also proves that no second key is held, for example the
        // bare one next to "abc_77".
        EXPECT_EQ(engine->_pb_hold_until.keys(), Keys{QString::fromUtf8(c.held_key)}) << c.tag;
        EXPECT_DOUBLE_EQ(engine->_pb_hold_until.value(QString::fromUtf8(c.held_key)), now() + c.hold) << c.tag;
        if (*c.cooldown_key) {
            EXPECT_EQ(engine->_skill_cooldowns.keys(), Keys{QString::fromUtf8(c.cooldown_key)}) << c.tag;
            EXPECT_DOUBLE_EQ(engine->_skill_cooldowns.value(QString::fromUtf8(c.cooldown_key)), now() + c.hold) << c.tag;
        } else {
            EXPECT_TRUE(engine->_skill_cooldowns.isEmpty()) << c.tag;
        }
        if (c.marked_until) {
            // The mark stood at now() + 60, so reading 120 shows that it was overwritten and not
            // merely kept.
            EXPECT_DOUBLE_EQ(engine->_active_buff_expires.value(QString::fromUtf8(c.held_key)), now() + *c.marked_until)
                << c.tag;
        }
        EXPECT_TRUE(ws()._pb_error_feedback.empty()) << c.tag;
    }
}

TEST_F(BuffEvents, OtherTagsChangeNothing) {
    // These reports are taken off the list like the others, but leave marks, holds and cooldowns
    // as they were.
    for (const char* tag : {"ERR_COOLDOWN", "ERR_TWO_HANDED", "ERR_UNKNOWN_SKILL", "ERR_SOMETHING_ELSE"}) {
        engine->_active_buff_expires.clear();
        mark({"abc", "abc_77"}, now() + 60.0);
        ws()._pb_error_feedback.push_back(PbErrorFeedback{QString::fromUtf8(tag), QStringLiteral("abc"), 77, now()});
        consume();
        EXPECT_EQ(expiry_keys(), (Keys{QStringLiteral("abc"), QStringLiteral("abc_77")})) << tag;
        EXPECT_TRUE(engine->_pb_hold_until.isEmpty()) << tag;
        EXPECT_TRUE(engine->_skill_cooldowns.isEmpty()) << tag;
        EXPECT_TRUE(ws()._pb_error_feedback.empty()) << tag;
    }
}

TEST_F(BuffEvents, AnAlreadyActiveSelfBuffIsNotCastAgainFor120Seconds) {
    skills.values.list_active_buffs = rows({"b_guard_30"});
    pass();
    EXPECT_EQ(casts().size(), 1u);
    const double t = now();
    ws()._pb_error_feedback.push_back(PbErrorFeedback{QStringLiteral("ERR_BUFF_ACTIVE"), QStringLiteral("b_guard_30"), std::nullopt, t});
    consume();
    for (double dt : {1.0, 60.0, 119.8}) {
        h.clock = t + dt;
        // Without a cast lock, the refusal's 120 s hold and mark are what keeps the buff back. The
        // cast's own provisional mark would have run out long before the 60 s sample.
        ws().cast_lock_until = 0.0;
        pass();
        EXPECT_TRUE(casts().empty()) << dt;
    }
    // The limit is exclusive: at exactly t + 120 the buff may be cast again.
    h.clock = t + 120.0;
    pass();
    EXPECT_EQ(casts().size(), 1u);
}

}  // namespace
}  // namespace orvex::test
