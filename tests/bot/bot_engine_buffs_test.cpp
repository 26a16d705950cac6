// The buff step: the order of its stages, the imbue, the emergency heals and
// the self buffs (gating, ordering, need tests, marks and confirmations).

#include <gtest/gtest.h>

#include "tests/bot/buff_fixture.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

// ---- The frame -----------------------------------------------------------------------

using BuffFrame = BuffFixture;

// The pass ends before the event intake when there is no skills page. The ended-buff entry, the
// revive flag and the mark are all left alone, so the events are still there for a later pass that
// has a page.
TEST_F(BuffFrame, WithoutASkillsPageNothingRunsNotEvenTheEventIntake) {
    EngineInputs in = inputs();
    in.page_skills = nullptr;
    engine->attach_ui(in);
    ws()._buff_ended_queue.emplace_back(QStringLiteral("b_guard_30"), std::nullopt);
    ws()._revived_flag = true;
    engine->_active_buff_expires.insert(QStringLiteral("b_guard_30"), now() + 50.0);
    pass();
    EXPECT_EQ(ws()._buff_ended_queue.size(), 1u);
    EXPECT_TRUE(ws()._revived_flag);
    EXPECT_TRUE(engine->_active_buff_expires.contains(QStringLiteral("b_guard_30")));
    EXPECT_TRUE(sent().empty());
}

TEST_F(BuffFrame, StagesRunImbueEmergencySelfThenParty) {
    skills.values.cmb_imbue = {QStringLiteral("b_imbue"), 1, QStringLiteral("Imbue")};
    skills.values.chk_emergency_buff = true;
    skills.values.list_emergency_skills = rows({"b_emg_heal"});
    skills.values.list_active_buffs = rows({"b_guard_30"});
    skills.values.party_buff_tasks = {{QStringLiteral("b_pb_aoe_buff"), QStringLiteral("self")}};
    // 40 % is under the default 50 % threshold, so the emergency stage has something to do.
    vitals(40, 100);
    std::vector<QString> order;
    // Four casts are expected; the two extra passes leave room for a pass that casts nothing.
    // Casts after the fourth are not compared.
    for (int i = 0; i < 6; ++i) {
        pass();
        for (const auto& c : casts()) order.push_back(c.skill);
        advance(1.0);  // past every cast lock
    }
    // The imbue does not wait for the lock, so the emergency heal follows in
    // the next call; then the self buff, then the party buff.
    const std::vector<QString> expected{QStringLiteral("b_imbue"), QStringLiteral("b_emg_heal"),
                                        QStringLiteral("b_guard_30"), QStringLiteral("b_pb_aoe_buff")};
    // Must stop the test when it fails: with fewer than four entries, begin() + 4 below would run
    // past the end.
    ASSERT_GE(order.size(), expected.size());
    EXPECT_EQ(std::vector<QString>(order.begin(), order.begin() + 4), expected);
}

TEST_F(BuffFrame, AnImbueCastTakesTheLockSoOnlyThePartyStepsIntakeFollows) {
    skills.values.cmb_imbue = {QStringLiteral("b_imbue"), 1, QStringLiteral("Imbue")};
    skills.values.list_active_buffs = rows({"b_guard_30"});
    skills.values.party_buff_tasks = {{QStringLiteral("b_pb_aoe_buff"), QStringLiteral("self")}};
    // All three stages have work, but the imbue goes first and its cast lock keeps the self and
    // party buffs back in this same pass.
    pass();
    EXPECT_EQ(casts(), (std::vector<SentCast>{{QStringLiteral("b_imbue"), std::nullopt}}));
    EXPECT_DOUBLE_EQ(engine->_last_buff_eval_time, 0.0);  // the self-buff stage did not run
}

// With the connection gone, no stage may act or note anything. A cooldown or mark written for a
// cast that never left would hold the buff back after the connection returns.
TEST_F(BuffFrame, NothingIsDecidedWhileRequestsCannotReachTheServer) {
    skills.values.cmb_imbue = {QStringLiteral("b_imbue"), 1, QStringLiteral("Imbue")};
    skills.values.list_active_buffs = rows({"b_guard_30"});
    skills.values.party_buff_tasks = {{QStringLiteral("b_pb_aoe_buff"), QStringLiteral("self")}};
    protect.values.chk_buff_before_walk = true;
    // Stands for a weapon swap in progress. Its time-out must not be handled now, as the move that
    // puts the sword back could not be sent; the saved weapon has to survive.
    engine->_sb_saved_primary_weapon = QStringLiteral("sword_01");
    engine->_sb_swap_started_at = now() - 20.0;  // the time-out is due
    ws()._revived_flag = true;
    h.peer.close_all();
    // Closing the peer is noticed by the client only after the event loop has run, so the test
    // waits until the client itself reports that requests no longer get through.
    ASSERT_TRUE(wait_until([&] { return !ws().requests_reach_server(); }, 10000));
    pass();
    // The party tick and the pre-walk step are called directly as well, because each is an entry
    // point of its own and has to hold back without relying on the pass.
    engine->_tick_official_party_buffs(now());
    EXPECT_FALSE(engine->run_pre_walk_buff_step());
    EXPECT_DOUBLE_EQ(engine->last_imbue_time, 0.0);
    EXPECT_DOUBLE_EQ(engine->_last_buff_eval_time, 0.0);
    EXPECT_DOUBLE_EQ(engine->_last_pb_cast_time, 0.0);
    EXPECT_TRUE(engine->_skill_cooldowns.isEmpty());
    EXPECT_TRUE(engine->_active_buff_expires.isEmpty());
    EXPECT_EQ(engine->_sb_saved_primary_weapon, QStringLiteral("sword_01"));
    EXPECT_FALSE(engine->_weapon_return.has_value());
    // The flag stays set, so the revive wipe is put off and not lost.
    EXPECT_TRUE(ws()._revived_flag);
    EXPECT_TRUE(lines.empty());
}

// ---- Imbue ---------------------------------------------------------------------------

using Imbue = BuffFixture;

// Each row changes what feeds the choice: the combo's data, index and text, the race, the enable
// box and the set of unknown skills. An empty `cast` means that nothing may be sent.
TEST_F(Imbue, TheChoiceRaceAndUnknownSetDecideWhatIsCast) {
    struct Case {
        const char* name;
        ComboState combo;
        const char* race;
        bool enabled;
        const char* unknown;
        std::optional<QString> cast;
    };
    // The combo's data wins over its text: "None" in any letter case means no imbue, even at index
    // 3 with a fire text. Without data the text is used, but not at index 0: "Ateş Eli" gives
    // fire_gigongta_a at index 2 and nothing at 0. The unknown-skill test ignores case, so
    // "B_IMBUE" is stopped by "b_imbue".
    const Case cases[] = {
        {"chosen", {QStringLiteral("b_imbue"), 1, QStringLiteral("Imbue")}, "Chinese", true, "", QStringLiteral("b_imbue")},
        {"european", {QStringLiteral("b_imbue"), 1, QStringLiteral("Imbue")}, "European", true, "", std::nullopt},
        {"off", {QStringLiteral("b_imbue"), 1, QStringLiteral("Imbue")}, "Chinese", false, "", std::nullopt},
        {"yok", {QStringLiteral("none"), 0, QStringLiteral("Yok")}, "Chinese", true, "", std::nullopt},
        {"none_caps", {QStringLiteral("NONE"), 0, QStringLiteral("Yok")}, "Chinese", true, "", std::nullopt},
        {"none_mixed", {QStringLiteral("None"), 3, QStringLiteral("Ateş")}, "Chinese", true, "", std::nullopt},
        {"text_at_2", {QString(), 2, QStringLiteral("Ateş Eli")}, "Chinese", true, "", QStringLiteral("fire_gigongta_a")},
        {"text_at_0", {QString(), 0, QStringLiteral("Ateş Eli")}, "Chinese", true, "", std::nullopt},
        {"no_group", {QString(), 2, QStringLiteral("Eli")}, "Chinese", true, "", std::nullopt},
        {"unknown", {QStringLiteral("B_IMBUE"), 1, QStringLiteral("Imbue")}, "Chinese", true, "b_imbue", std::nullopt},
    };
    for (const auto& c : cases) {
        reset();
        // The unknown set is cleared for each row, so a skill marked unknown in one row cannot
        // stop the cast in another.
        ws()._unknown_skills.clear();
        if (*c.unknown) ws()._unknown_skills.insert(QString::fromUtf8(c.unknown));
        skills.values.cmb_imbue = c.combo;
        skills.values.chk_imbue_enable = c.enabled;
        ws().stats.race = QString::fromUtf8(c.race);
        ws().cast_lock_until = 0.0;
        pass();
        std::vector<SentCast> expected;
        if (c.cast) expected.push_back({*c.cast, std::nullopt});
        EXPECT_EQ(casts(), expected) << c.name;
    }
}

// Three separate limits keep the imbue from repeating: 3 s of spacing after the last cast, a 4 s
// cooldown entry and a 15 s mark. The test removes the longer two to see the shortest by itself.
TEST_F(Imbue, SpacingHoldAndMark) {
    skills.values.cmb_imbue = {QStringLiteral("b_imbue"), 1, QStringLiteral("Imbue")};
    const double t0 = now();
    pass();
    ASSERT_EQ(casts().size(), 1u);
    EXPECT_EQ(lines_with("[🔥 İmbue]"), (std::vector<QString>{QStringLiteral("[🔥 İmbue] El yakma yenilendi: b_imbue")}));
    EXPECT_DOUBLE_EQ(engine->last_imbue_time, t0);
    EXPECT_DOUBLE_EQ(engine->_skill_cooldowns.value(QStringLiteral("b_imbue")), t0 + 4.0);
    EXPECT_DOUBLE_EQ(engine->_active_buff_expires.value(QStringLiteral("b_imbue")), t0 + 15.0);

    // With the hold and the mark gone, only the 3 s spacing is left.
    const auto clear_records = [this] {
        engine->_skill_cooldowns.clear();
        engine->_active_buff_expires.clear();
    };
    clear_records();
    // The spacing limit is inclusive: 2.9 s after the cast is too early, exactly 3.0 s is enough.
    h.clock = t0 + 2.9;
    pass();
    EXPECT_TRUE(casts().empty());
    h.clock = t0 + 3.0;
    pass();
    EXPECT_EQ(casts().size(), 1u);

    // Nothing in the client's list: the next cast comes 15 s after.
    const double t1 = now();
    // Counted from the second cast, whose records are left in place this time. The 4 s cooldown is
    // long over by then, so it is the 15 s mark that decides between 14.9 and 15.0.
    h.clock = t1 + 14.9;
    pass();
    EXPECT_TRUE(casts().empty());
    h.clock = t1 + 15.0;
    pass();
    EXPECT_EQ(casts().size(), 1u);
}

TEST_F(Imbue, TheServersListKeepsItFromBeingCast) {
    skills.values.cmb_imbue = {QStringLiteral("b_imbue"), 1, QStringLiteral("Imbue")};
    // The list gives its expiry in milliseconds, hence the factor 1000. The engine has no mark of
    // its own here, so the client's list is enough to stop the cast.
    ws().active_buffs = bj::array{bj::object{{"groupId", "b_imbue"}, {"expiresAt", (now() + 60.0) * 1000.0}}};
    pass();
    EXPECT_TRUE(casts().empty());
}

// ---- Emergency heals -----------------------------------------------------------------

class Emergency : public BuffFixture {
protected:
    // The threshold is left at its default, which acts as 50 %; tests that need another set the
    // combo text themselves.
    Emergency() {
        skills.values.chk_emergency_buff = true;
        skills.values.list_emergency_skills = rows({"b_emg_heal"});
    }
    // Each argument is one member record as JSON text, so a test can leave out a field or give it
    // the wrong type, as a server message might.
    void party(std::initializer_list<const char*> members_json) {
        bj::array members;
        for (const char* m : members_json) members.push_back(json::parse(m));
        ws().set_party(bj::object{{"members", members}});
    }
};

// A cast is due when the hit points are at or under the threshold, compared without rounding: 101
// of 200 is 50.5 %, and cutting that to 50 would wrongly cast. Spaces and the percent sign are
// stripped from the text, and whatever does not then read as a whole number counts as 50.
TEST_F(Emergency, TheThresholdTextAndTheCharactersHitPoints) {
    struct Case {
        const char* threshold;
        qint64 hp, max_hp;
        bool known;
        bool casts;
    };
    const Case cases[] = {
        {"50%", 50, 100, true, true},      // exactly at the threshold
        {"50%", 101, 200, true, false},    // 50.5 %
        {"50%", 0, 1, false, false},       // vitals not reported yet
        {"70%", 69, 100, true, true},
        {" 70 % ", 71, 100, true, false},
        {"abc", 50, 100, true, true},      // not a number: 50
        {"abc", 51, 100, true, false},
        {"%", 50, 100, true, true},        // nothing left: 50
        {"50.5%", 51, 100, true, false},   // not a whole number: 50
    };
    for (const auto& c : cases) {
        // The previous row's cast leaves a cooldown of several seconds, and the clock does not
        // move between rows; without this a later row would fail for the wrong reason.
        engine->_skill_cooldowns.clear();
        ws().cast_lock_until = 0.0;
        skills.values.cmb_emergency_hp = QString::fromUtf8(c.threshold);
        // Fresh stats also forget that vitals were ever reported. In the row with `known` false
        // its 0 and 1 are not applied: the stats stay at their defaults and must not be taken for
        // an empty health bar.
        ws().stats = CharacterStats{};
        ws().stats.entity_id = SELF_ID;
        if (c.known) vitals(c.hp, c.max_hp);
        pass();
        EXPECT_EQ(!casts().empty(), c.casts) << c.threshold << " " << c.hp << "/" << c.max_hp;
    }
}

TEST_F(Emergency, APartyMemberLowCallsForAGroupHealOnly) {
    vitals(90, 100);
    // 400 of 1000 is 40 %, under the threshold, while the character's own 90 % is not. The heal is
    // still aimed at the character itself, as the target below shows.
    party({R"({"charId": "c1", "hp": 400, "maxHp": 1000})"});
    skills.values.list_emergency_skills = rows({"b_emg_guard", "b_emg_heal"});
    pass();
    // "b_emg_guard" holds none of the group-heal words and is passed over.
    EXPECT_EQ(casts(), (std::vector<SentCast>{{QStringLiteral("b_emg_heal"), SELF_ID}}));
    // The line shows the character's own hit points.
    EXPECT_EQ(lines_with("[🚨 Acil Durum]"),
              (std::vector<QString>{QStringLiteral("[🚨 Acil Durum] Emergency Heal uygulandı (HP: %90 <= %50).")}));
}

TEST_F(Emergency, MemberRecordsThatDoNotTellTheirHitPointsAreIgnored) {
    // At 90 % the character gives no reason to heal, so a cast can only come from the member
    // record.
    vitals(90, 100);
    struct Case {
        const char* member;
        bool low;
    };
    // Zero hit points with a real maximum is a valid reading and counts as low. A zero maximum
    // gives no percentage, and a missing, null or text value is not read as a number, so those
    // records are skipped and not treated as 0 %.
    const Case cases[] = {
        {R"({"charId": "c1", "hp": 0, "maxHp": 1000})", true},
        {R"({"charId": "c1", "hp": 0, "maxHp": 0})", false},
        {R"({"charId": "c1", "maxHp": 1000})", false},
        {R"({"charId": "c1", "hp": null, "maxHp": 1000})", false},
        {R"({"charId": "c1", "hp": "10", "maxHp": 1000})", false},
        {R"({"charId": "c1", "hp": 10, "maxHp": "1000"})", false},
    };
    for (const auto& c : cases) {
        engine->_skill_cooldowns.clear();
        ws().cast_lock_until = 0.0;
        party({c.member});
        pass();
        EXPECT_EQ(!casts().empty(), c.low) << c.member;
    }
}

TEST_F(Emergency, ActiveCooldownAndRowTests) {
    vitals(30, 100);
    skills.values.list_emergency_skills = rows({"b_emg_guard", "b_emg_heal"});
    // The guard is on: passed over; a heal is never held back by that test.
    engine->_active_buff_expires.insert(QStringLiteral("b_emg_guard"), now() + 30.0);
    // Both rows carry a mark of 30 s. It stops the guard but not the heal, because a heal may be
    // needed again while an earlier one still counts as active.
    engine->_active_buff_expires.insert(QStringLiteral("b_emg_heal"), now() + 30.0);
    pass();
    EXPECT_EQ(casts(), (std::vector<SentCast>{{QStringLiteral("b_emg_heal"), SELF_ID}}));

    // The engine's cooldown has passed but the server's has not.
    engine->_skill_cooldowns.clear();
    // The engine's own records are emptied so that the client's cooldown table, filled below with
    // 3 s to go, is the one thing left that can stop the heal.
    engine->_active_buff_expires.clear();
    skills.values.list_emergency_skills = rows({"b_emg_heal"});
    ws().cast_lock_until = 0.0;
    ws().skill_cooldowns.set(QStringLiteral("b_emg_heal"), now() + 3.0, now());
    pass();
    EXPECT_TRUE(casts().empty());

    // Rows without item data (role 100) and unknown skills are passed over.
    ws().skill_cooldowns.clear();
    // The row has the id as text but no data. The emergency list does not fall back to the text,
    // unlike the self-buff list, where such a row is cast.
    skills.values.list_emergency_skills = {{QString(), QStringLiteral("b_emg_heal")}};
    pass();
    EXPECT_TRUE(casts().empty());
    skills.values.list_emergency_skills = rows({"b_emg_heal"});
    ws()._unknown_skills.insert(QStringLiteral("b_emg_heal"));
    pass();
    EXPECT_TRUE(casts().empty());
}

// Shows how the hold follows from the skill's "cd", given in milliseconds: 1000 is one second and
// is raised to the minimum of 2 s, while a skill without the field gets 5 s.
TEST_F(Emergency, CooldownEntryAndTarget) {
    vitals(30, 100);
    struct Case {
        const char* gid;
        double hold;
        std::optional<qint64> target;
    };
    const Case cases[] = {
        {"b_emg_heal", 5.0, SELF_ID},          // no "cd": 5 s; "ALLY / SELF "
        {"b_emg_heal_cd1", 2.0, std::nullopt},  // "cd" 1000: at least 2 s; no target
    };
    for (const auto& c : cases) {
        ws().cast_lock_until = 0.0;
        skills.values.list_emergency_skills = rows({c.gid});
        const double t = now();
        pass();
        EXPECT_EQ(casts(), (std::vector<SentCast>{{QString::fromUtf8(c.gid), c.target}})) << c.gid;
        EXPECT_DOUBLE_EQ(engine->_skill_cooldowns.value(QString::fromUtf8(c.gid)), t + c.hold) << c.gid;
        // The emergency cast locks further casts for about a second, so a following row has to
        // wait for a later pass.
        EXPECT_GE(ws().cast_lock_until, t + 0.95);
        // No mark and no confirmation for an emergency skill.
        EXPECT_FALSE(engine->_active_buff_expires.contains(QString::fromUtf8(c.gid)));
        // Without a pending entry, a late confirmation for the skill finds nothing to complete and
        // cannot create a mark.
        EXPECT_TRUE(engine->_pending_buff_confirms.isEmpty());
    }
}

TEST_F(Emergency, WeaponNeeds) {
    vitals(30, 100);
    // A blade fits "sword|blade": cast without a swap.
    wear("blade_01");
    skills.values.list_emergency_skills = rows({"b_emg_blade"});
    pass();
    auto out = sent();
    EXPECT_TRUE(out.moves.empty());
    EXPECT_EQ(out.casts.size(), 1u);

    // A worn weapon of unknown type never causes a swap.
    ws().cast_lock_until = 0.0;
    // When the type of the worn weapon cannot be told, the engine casts and leaves the decision to
    // the server; a swap on a guess might take off a weapon that fits.
    wear("mystery_item");
    skills.values.list_emergency_skills = rows({"cleric_emg_rod"});
    pass();
    out = sent();
    EXPECT_TRUE(out.moves.empty());
    EXPECT_EQ(out.casts.size(), 1u);

    // A rod needed with a sword worn and none in the bag: held 15 s, the
    // next row is cast in the same call.
    engine->_skill_cooldowns.clear();
    ws().cast_lock_until = 0.0;
    wear("sword_01");
    // There is no rod to swap to, so the row can't be cast now. The 15 s hold keeps it from being
    // tried on each pass, and the loop goes on to the next row so that the character still gets a
    // heal.
    bag_items({"hp_potion_01"});
    skills.values.list_emergency_skills = rows({"cleric_emg_rod", "b_emg_heal"});
    const double t = now();
    pass();
    EXPECT_EQ(casts(), (std::vector<SentCast>{{QStringLiteral("b_emg_heal"), SELF_ID}}));
    EXPECT_DOUBLE_EQ(engine->_skill_cooldowns.value(QStringLiteral("cleric_emg_rod")), t + 15.0);

    // With a rod in the bag: the swap, the lock, the sword remembered, the
    // call ends; once the rod is worn the row is cast.
    engine->_skill_cooldowns.clear();
    ws().cast_lock_until = 0.0;
    take_lines();
    // The first bag slot is left empty on purpose: the move has to name the rod's real slot, 1,
    // and not its position among the items found.
    bag_items({"", "eu_staff_01"});
    skills.values.list_emergency_skills = rows({"cleric_emg_rod"});
    pass();
    out = sent();
    // The swap and the cast are never in the same pass, because the new weapon is not worn until
    // the server has answered the move.
    EXPECT_TRUE(out.casts.empty());
    EXPECT_EQ(out.moves, (std::vector<SentMove>{{QStringLiteral("bag"), 1, QStringLiteral("equip"), 0}}));
    EXPECT_GE(ws().cast_lock_until, now() + 0.35);
    // The sword is remembered when the swap starts; this is what the engine later needs to put the
    // original weapon back.
    EXPECT_EQ(engine->_sb_saved_primary_weapon, QStringLiteral("sword_01"));
    EXPECT_EQ(lines_with("[🚨 Acil Durum]"),
              (std::vector<QString>{QStringLiteral("[🚨 Acil Durum] Rod Heal için silah (eu_staff) değiştiriliyor...")}));
    // Longer than the lock set by the swap, so the next pass may cast.
    advance(0.5);
    // The test plays the server's part: the rod is now worn and the sword lies in the slot it came
    // from. Without this the engine would still see the sword.
    wear("eu_staff_01");
    bag_items({"", "sword_01"});
    pass();
    EXPECT_EQ(casts(), (std::vector<SentCast>{{QStringLiteral("cleric_emg_rod"), std::nullopt}}));
}

// ---- Self buffs ----------------------------------------------------------------------

class SelfBuffs : public BuffFixture {
protected:
    // One plain 30 s buff is the default list; tests replace it where they need other needs or an
    // order.
    SelfBuffs() { skills.values.list_active_buffs = rows({"b_guard_30"}); }
    // One evaluation, past the lock and the spacing.
    std::vector<SentCast> evaluate() {
        // More than the 0.125 s spacing between evaluations, yet short enough that the 1.5 s hold
        // of a cast made just before is still in force on the next call.
        advance(0.2);
        ws().cast_lock_until = 0.0;
        pass();
        return casts();
    }
};

// With the box for buffing during an attack cleared, a living target keeps the self-buff stage
// from running. Unknown hit points (-1) count as alive; zero hit points, a cleared alive flag or a
// target no longer in the table count as no fight. A weapon swap under way overrides the gate, as
// stopping halfway would leave the character fighting with the wrong weapon.
TEST_F(SelfBuffs, TheCombatGate) {
    skills.values.chk_buff_during_attack = false;
    struct Case {
        const char* name;
        qint64 hp;
        bool alive;
        bool in_table;
        bool swap;
        bool evaluated;
    };
    const Case cases[] = {
        {"live_unknown_hp", -1, true, true, false, false},
        {"live", 300, true, true, false, false},
        {"dead_hp", 0, true, true, false, true},
        {"not_alive", 300, false, true, false, true},
        {"gone", 300, true, false, false, true},
        {"swap_under_way", 300, true, true, true, true},
    };
    for (const auto& c : cases) {
        reset();
        engine->current_target_id = 50;
        // Removes the target left by the previous row, so that the "gone" case really has an id
        // without an entity.
        ws().entities.erase(50);
        if (c.in_table) {
            Entity& e = add_entity(50, 0.0, 0.0);
            e.hp = c.hp;
            e.is_alive = c.alive;
        }
        if (c.swap) {
            engine->_sb_saved_primary_weapon = QStringLiteral("sword_01");
            engine->_sb_swap_started_at = now();
        }
        pass();
        // The evaluation time is checked besides the casts because it tells a stage that did not
        // run from one that ran and found nothing to cast.
        EXPECT_EQ(engine->_last_buff_eval_time != 0.0, c.evaluated) << c.name;
        EXPECT_EQ(!casts().empty(), c.evaluated) << c.name;
    }
}

TEST_F(SelfBuffs, EvaluationsAreSpaced) {
    skills.values.list_active_buffs = rows({"b_guard_30", "b_haste_3"});
    pass();
    EXPECT_EQ(casts().size(), 1u);
    // The lock is lifted so that the spacing alone decides: 0.10 s is too soon, 0.125 s is enough.
    // The second buff in the list is then the one that is still due.
    ws().cast_lock_until = 0.0;
    const double t = now();
    h.clock = t + 0.10;
    pass();
    EXPECT_TRUE(casts().empty());
    h.clock = t + 0.125;
    pass();
    EXPECT_EQ(casts().size(), 1u);
}

TEST_F(SelfBuffs, CandidatesEachOnceInListOrderWithTheRowTextAsFallback) {
    // A row without data takes its text as the id, and a row with neither is skipped. "b_haste_3"
    // also appears in the switch list below but is a single candidate, so the second evaluation
    // moves on to "b_mystery".
    skills.values.list_active_buffs = {{QString(), QStringLiteral("b_haste_3")}, {QString(), QString()}};
    skills.values.list_switch_buffs = rows({"b_haste_3", "b_mystery"});
    EXPECT_EQ(evaluate(), (std::vector<SentCast>{{QStringLiteral("b_haste_3"), std::nullopt}}));
    EXPECT_EQ(evaluate(), (std::vector<SentCast>{{QStringLiteral("b_mystery"), std::nullopt}}));
    EXPECT_TRUE(evaluate().empty());
}

TEST_F(SelfBuffs, NoSwapNeededFirstAndShieldBuffsFirstDuringASwap) {
    // A needs a shield, B a bow (a sword is worn), C nothing.
    skills.values.list_active_buffs = rows({"fire_shield_a", "b_bow_buff", "b_guard_30"});
    wear("sword_01", "shield_01");
    bag_items({"bow_01"});
    std::vector<QString> order;
    // Three casts are expected from four passes, since the pass that sends the swap move casts
    // nothing.
    for (int i = 0; i < 4; ++i) {
        const Sent out = [&] {
            advance(0.2);
            ws().cast_lock_until = 0.0;
            pass();
            return sent();
        }();
        for (const auto& c : out.casts) order.push_back(c.skill);
        // Nothing answers the move in this test, so the worn bow is set by hand; otherwise the bow
        // buff would go on waiting for its weapon.
        if (!out.moves.empty()) wear("bow_01", "shield_01");  // the server did the swap
    }
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("b_guard_30"), QStringLiteral("b_bow_buff"),
                                           QStringLiteral("fire_shield_a")}));

    // During a swap: A first, B passed over (not held), then C.
    reset();
    wear("sword_01", "shield_01");
    engine->_sb_saved_primary_weapon = QStringLiteral("sword_01");
    // The swap starts now, so its time-out is far off and the three evaluations all run in the
    // middle of it.
    engine->_sb_swap_started_at = now();
    order.clear();
    for (int i = 0; i < 3; ++i)
        for (const auto& c : evaluate()) order.push_back(c.skill);
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("fire_shield_a"), QStringLiteral("b_guard_30")}));
    // Passed over without a cooldown entry, the bow buff is free to be considered as soon as the
    // swap has ended. A hold here would delay it for no reason.
    EXPECT_FALSE(engine->_skill_cooldowns.contains(QStringLiteral("b_bow_buff")));
}

// The skill accepts more than one weapon type and the worn blade is among them, so it is cast as
// it stands, with no item move.
TEST_F(SelfBuffs, AFittingAlternativeNeedsNoSwap) {
    skills.values.list_active_buffs = rows({"b_blade_buff"});
    wear("blade_01");
    pass();
    const Sent out = sent();
    EXPECT_TRUE(out.moves.empty());
    EXPECT_EQ(out.casts.size(), 1u);
}

TEST_F(SelfBuffs, RebuffingAnActiveBuffFollowsTheBox) {
    // The client's list gives the buff another 600 s. With the box set that stops the cast; with
    // the box cleared the listed buff is cast again.
    ws().active_buffs = bj::array{bj::object{{"groupId", "b_guard_30"}, {"expiresAt", (now() + 600.0) * 1000.0}}};
    EXPECT_TRUE(evaluate().empty());
    skills.values.chk_auto_rebuff = false;
    EXPECT_EQ(evaluate().size(), 1u);
}

// Cures and heals without a duration are cast on need. A cure wants an active status. A heal wants
// hit points below 75 %: 749 of 1000 is cast, 750 is not. A low party member counts for
// "b_quick_heal" but not for "b_heal". A heal with a duration is handled as an ordinary buff and
// goes out at full health.
TEST_F(SelfBuffs, NeedTestsOfCuresAndHeals) {
    struct Case {
        const char* name;
        const char* gid;
        qint64 hp;
        bool status;
        const char* member;
        bool casts;
    };
    const Case cases[] = {
        {"cure_without_status", "b_cure", 100, false, nullptr, false},
        {"cure_with_status", "b_cure", 100, true, nullptr, true},
        {"heal_749", "b_heal", 749, false, nullptr, true},
        {"heal_750", "b_heal", 750, false, nullptr, false},
        {"heal_member_low", "b_heal", 1000, false, R"({"charId": "c1", "hp": 10, "maxHp": 100})", false},
        {"quick_heal_member_low", "b_quick_heal", 1000, false, R"({"charId": "c1", "hp": 10, "maxHp": 100})", true},
        {"quick_heal_member_fine", "b_quick_heal", 1000, false, R"({"charId": "c1", "hp": 80, "maxHp": 100})", false},
        {"heal_with_duration", "b_heal_dur", 1000, false, nullptr, true},
    };
    for (const auto& c : cases) {
        reset();
        skills.values.list_active_buffs = rows({c.gid});
        vitals(c.hp, 1000);
        ws().stats.active_statuses = c.status ? bj::array{bj::object{{"id", "poison"}}} : bj::array{};
        // A row without a member clears the party, so that the low member of an earlier row can't
        // cause its cast.
        if (c.member) ws().set_party(bj::object{{"members", bj::array{json::parse(c.member)}}});
        else ws().clear_party();
        EXPECT_EQ(!evaluate().empty(), c.casts) << c.name;
    }
}

// A cast writes a cooldown entry, a short mark of 2.5 s and a pending confirmation that holds the
// full expiry. If the server never confirms, the short mark runs out and the buff is tried again,
// instead of being counted as on for its whole duration.
TEST_F(SelfBuffs, CastBookkeeping) {
    struct Case {
        const char* gid;
        double hold;                   // the cooldown entry, from the cast
        std::optional<double> expiry;  // the pending full expiry, when one is filed
        std::optional<qint64> target;
        double lock;                   // the cast lock at least
    };
    // The hold is 1.5 s unless the skill's own cooldown is longer, as with 10 s for "b_cd10". The
    // full expiry of a 30 s buff is 28.5, so it is renewed slightly early. A plain heal files no
    // expiry, since there is nothing to keep up. The shield skill needs a longer cast lock than
    // the others.
    const Case cases[] = {
        {"b_guard_30", 1.5, 28.5, std::nullopt, 0.65},
        {"b_haste_3", 1.5, 4.0, std::nullopt, 0.65},
        {"b_mystery", 1.5, 120.0, std::nullopt, 0.65},
        {"b_cd10", 10.0, 28.5, std::nullopt, 0.65},
        {"b_ally_buff", 1.5, 28.5, SELF_ID, 0.65},
        {"b_self_buff", 1.5, 28.5, std::nullopt, 0.65},
        {"b_heal", 1.5, std::nullopt, std::nullopt, 0.65},
        {"fire_shield_a", 1.5, 28.5, std::nullopt, 1.6},
    };
    // With a shield already worn, the shield skill can be cast without an item move, which would
    // otherwise take up the pass.
    wear("sword_01", "shield_01");
    vitals(100, 1000);  // the heal is needed
    for (const auto& c : cases) {
        reset();
        skills.values.list_active_buffs = rows({c.gid});
        advance(2.0);
        const double t = now();
        pass();
        const QString gid = QString::fromUtf8(c.gid);
        EXPECT_EQ(casts(), (std::vector<SentCast>{{gid, c.target}})) << c.gid;
        EXPECT_DOUBLE_EQ(engine->_skill_cooldowns.value(gid), t + c.hold) << c.gid;
        EXPECT_GE(ws().cast_lock_until, t + c.lock) << c.gid;
        if (c.expiry) {
            EXPECT_DOUBLE_EQ(engine->_active_buff_expires.value(gid), t + 2.5) << c.gid;
            // The pending entry is found by the normalised id but keeps the listed one, so a
            // confirmation that arrives with a different level suffix still completes the right
            // mark.
            EXPECT_EQ(engine->_pending_buff_confirms.value(BotEngine::_norm_buff_gid(gid)),
                      (PendingBuffConfirm{gid, t + *c.expiry, t + 4.0}))
                << c.gid;
        } else {
            EXPECT_FALSE(engine->_active_buff_expires.contains(gid)) << c.gid;
            EXPECT_TRUE(engine->_pending_buff_confirms.isEmpty()) << c.gid;
        }
    }
    EXPECT_EQ(lines_with("[🛡️ Buff]").back(), QStringLiteral("[🛡️ Buff] Fire Shield uygulandı (Süresi bittiği için tazelendi)."));
}

TEST_F(SelfBuffs, OneCastPerEvaluationAndTheConfirmationGivesTheFullExpiry) {
    skills.values.list_active_buffs = rows({"b_guard_30", "b_haste_3"});
    // The full expiry is counted from this moment, the cast, and not from the confirmation 0.3 s
    // later.
    const double t = now();
    pass();
    EXPECT_EQ(casts(), (std::vector<SentCast>{{QStringLiteral("b_guard_30"), std::nullopt}}));
    // The server starts the cast: the provisional mark becomes the full one.
    ws()._cast_confirmed_queue.emplace_back(QStringLiteral("b_guard_30"), t + 0.3);
    advance(0.3);
    // The cast lock of at least 0.65 s is still on, yet the confirmation is taken in: the lock
    // stops casts, not the event intake. It also keeps "b_haste_3" from going out here.
    pass();
    EXPECT_DOUBLE_EQ(engine->_active_buff_expires.value(QStringLiteral("b_guard_30")), t + 28.5);
    // Not cast again before 28.5 s.
    h.clock = t + 28.3;
    ws().cast_lock_until = 0.0;
    // Clearing the cooldowns leaves the mark as the one thing that holds the guard back, and the
    // long mark on "b_haste_3" keeps that buff out of the way.
    engine->_skill_cooldowns.clear();
    engine->_active_buff_expires.insert(QStringLiteral("b_haste_3"), t + 100.0);
    pass();
    EXPECT_TRUE(casts().empty());
    // The mark ends exactly at t + 28.5: at that moment the buff counts as missing and is cast
    // again.
    h.clock = t + 28.5;
    pass();
    EXPECT_EQ(casts(), (std::vector<SentCast>{{QStringLiteral("b_guard_30"), std::nullopt}}));
}

}  // namespace
}  // namespace orvex::test
