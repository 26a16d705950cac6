// The attack step: the rotation walk, debuffs and debuff-only mode, the
// ranges, the lock and pacing gates, the lock estimate and cooldown
// records, the weapon recovery; closing in by dash, straight move or path
// walk, with the navigation store's sight line against the demo town's wall.

#include <gtest/gtest.h>

#include <cmath>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tests/bot/engine_fakes.h"
#include "tests/bot/field_fixture.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

class AttackStep : public FieldFixture {
protected:
    AttackStep() : FieldFixture(40) { mob(1, 1.0); }
    void rotation(std::initializer_list<const char*> ids) {
        skills.values.list_active_rotation.clear();
        for (const char* id : ids) skills.values.list_active_rotation.push_back({QString::fromUtf8(id), QString()});
    }
    void debuffs(std::initializer_list<const char*> ids) {
        skills.values.chk_debuff_enable = true;
        skills.values.list_debuff_skills.clear();
        for (const char* id : ids) skills.values.list_debuff_skills.push_back({QString::fromUtf8(id), QString()});
    }
    // One attack step on `id`; what it sent.
    std::vector<SentFrame> engage(qint64 id = 1) {
        engine->_engage_target(now(), ws().stats, *ws().entities.find(id));
        return h.sent();
    }
    // The one skill cast or "attack" among the frames, or "" when none.
    static QString action(const std::vector<SentFrame>& frames) {
        for (const auto& f : frames) {
            if (f.type == QLatin1String("combat.attack")) return QStringLiteral("attack");
            if (f.type == QLatin1String("skill.cast")) return qtext_of(json::get(f.data, "groupId"));
        }
        return {};
    }
    void hold(const char* id, double seconds) { engine->_skill_cooldowns.insert(QString::fromUtf8(id), now() + seconds); }
};

TEST_F(AttackStep, TheRotationPassesOverSkillsThatAreNotReady) {
    rotation({"t_r25", "t_r10", "t_r80"});
    engine->attack_rotation_idx = 1;
    hold("t_r10", 5.0);
    EXPECT_EQ(action(engage()), QStringLiteral("t_r80"));
    EXPECT_EQ(engine->attack_rotation_idx, 0);
    EXPECT_EQ(lines.back(), QStringLiteral("[⚡ Beceri] Mob hedefine t_r80 uygulandı."));

    // The server's cooldown counts as well; nothing ready: the basic attack,
    // and the position stays.
    advance(1.0);
    ws().skill_cooldowns.set(QStringLiteral("t_r25"), now() + 9.0, now());
    hold("t_r80", 9.0);
    EXPECT_EQ(action(engage()), QStringLiteral("attack"));
    EXPECT_EQ(engine->attack_rotation_idx, 0);
    // A skill the server does not know is passed over like one cooling down.
    advance(1.0);
    rotation({"t_r79"});
    ws()._unknown_skills.insert(QStringLiteral("t_r79"));
    EXPECT_EQ(action(engage()), QStringLiteral("attack"));
}

TEST_F(AttackStep, WordsOfTheBasicAttackInTheRotation) {
    for (const char* word : {" NORMAL_ATTACK ", "düz vuruş", "ATTACK", "Temel"}) {
        rotation({"t_r25", word});
        engine->attack_rotation_idx = 1;
        advance(1.0);
        EXPECT_EQ(action(engage()), QStringLiteral("attack")) << word;
        EXPECT_EQ(engine->attack_rotation_idx, 0) << word;  // moved past the entry
        EXPECT_EQ(lines.back(), QStringLiteral("[⚔️ Düz Vuruş] Mob hedefine vuruldu."));
    }
}

TEST_F(AttackStep, BasicAttacksArePacedAndWaitForTheWindUp) {
    // (Steps of the clock keep clear of the gates: epoch-sized times carry
    // no exact hundredths.)
    EXPECT_EQ(action(engage()), QStringLiteral("attack"));
    advance(0.37);
    EXPECT_EQ(action(engage()), QString());
    advance(0.02);
    EXPECT_EQ(action(engage()), QStringLiteral("attack"));
    advance(1.0);
    ws().auto_lock_until = now() + 0.01;
    EXPECT_EQ(action(engage()), QString());
    advance(0.01);
    EXPECT_EQ(action(engage()), QStringLiteral("attack"));
}

TEST_F(AttackStep, CastLockAndSkillPacing) {
    rotation({"t_r25"});
    ws().cast_lock_until = now() + 0.1;  // may go 0.12 s early
    EXPECT_EQ(action(engage()), QStringLiteral("t_r25"));
    engine->_skill_cooldowns.clear();
    advance(0.27);
    ws().cast_lock_until = 0.0;
    EXPECT_EQ(action(engage()), QString());  // 0.28 s since the last send
    advance(0.02);
    ws().cast_lock_until = now() + 0.2;
    EXPECT_EQ(action(engage()), QString());
    ws().cast_lock_until = 0.0;
    EXPECT_EQ(action(engage()), QStringLiteral("t_r25"));
}

TEST_F(AttackStep, LockEstimateCooldownsAndTheirRecords) {
    struct Case {
        const char* id;
        double lock;     // cast lock after the step (the client's own 0.65 s included)
        double full_cd;  // the pending entry's full ready time
    };
    const Case cases[] = {
        {"t_cast_slow", 0.75 * 2.2, 3.0},  // 5000 ms capped at 2.2 s; no "cd": 3 s
        {"t_cast_fast", 0.65, 1.0},        // 0.35 s estimate; a 500 ms "cd" counts 1 s
        {"t_r25", 0.65, 3.0},              // no timing: 0.65 s estimate
        {"t_far_bolt", 0.65, 4.0},
        {"t_bad_numbers", 0.65, 3.0},      // a "cd" that is no number counts as absent
    };
    for (const auto& c : cases) {
        rotation({c.id});
        advance(5.0);
        ws().cast_lock_until = 0.0;
        ASSERT_EQ(action(engage()), QString::fromLatin1(c.id));
        EXPECT_NEAR(ws().cast_lock_until, now() + c.lock, 1e-6) << c.id;
        EXPECT_DOUBLE_EQ(engine->_skill_cooldowns.value(QString::fromLatin1(c.id)), now() + 1.0) << c.id;
        const PendingAttackCooldown p = engine->_pending_attack_cd.value(QString::fromLatin1(c.id));
        EXPECT_DOUBLE_EQ(p.full_ready_at, now() + c.full_cd) << c.id;
        EXPECT_DOUBLE_EQ(p.deadline, now() + 2.5) << c.id;
    }
    // The id as cast keys the engine's cooldown; the pending entry is lower-case.
    rotation({"T_R25"});
    advance(5.0);
    ASSERT_EQ(action(engage()), QStringLiteral("T_R25"));
    EXPECT_TRUE(engine->_skill_cooldowns.contains(QStringLiteral("T_R25")));
    EXPECT_EQ(engine->_pending_attack_cd.value(QStringLiteral("t_r25")).skill_id, QStringLiteral("T_R25"));
}

TEST_F(AttackStep, RangesOfTheGameDataLessTheirMargins) {
    struct Case {
        const char* id;
        double range;
    };
    const Case cases[] = {{"t_r25", 2.35}, {"t_r10", 1.8}, {"t_r80", 7.5}, {"t_r79", 7.75}, {"attack", 2.85}};
    for (const auto& c : cases) {
        rotation({c.id});
        for (const auto& [dx, inside] : std::vector<std::pair<double, bool>>{{c.range - 0.01, true}, {c.range + 0.01, false}}) {
            ws().entities.find(1)->position.x = CX + dx;
            advance(5.0);
            engine->_skill_cooldowns.clear();
            const auto frames = engage();
            EXPECT_EQ(!action(frames).isEmpty(), inside) << c.id << " " << dx;
            EXPECT_EQ(frames_of_type(frames, "move.click").size(), inside ? 0u : 1u) << c.id << " " << dx;
        }
    }
    // Exactly at the range is in range.
    rotation({"t_r80"});
    ws().entities.find(1)->position.x = CX + 7.5;
    advance(5.0);
    EXPECT_EQ(action(engage()), QStringLiteral("t_r80"));
}

TEST_F(AttackStep, InRangeTheCharacterStopsFirst) {
    ws().stats.motion = Motion{.fx = CX, .fz = CZ, .tx = CX + 10, .tz = CZ, .speed = 7.5, .t0 = now()};
    ws().cast_lock_until = now() + 5.0;  // and the lock then ends the step
    const auto frames = engage();
    EXPECT_EQ(frames_of_type(frames, "move.stop").size(), 1u);
    EXPECT_EQ(action(frames), QString());
}

TEST_F(AttackStep, DebuffsBeforeTheRotation) {
    debuffs({"t_weaken_5", "t_weaken_30"});
    rotation({"t_r25"});
    engine->_mob_debuffs_applied[1] = {{"t_weaken_5", now() + 5.0}};
    EXPECT_EQ(action(engage()), QStringLiteral("t_weaken_30"));
    EXPECT_EQ(engine->attack_rotation_idx, 0);  // a debuff does not move the rotation
    EXPECT_EQ(lines.back(), QStringLiteral("[☠️ Zayıflatma] Mob hedefine t_weaken_30 uygulandı."));
    // Both active: the rotation.
    advance(1.0);
    EXPECT_EQ(action(engage()), QStringLiteral("t_r25"));
    // One active, the other cooling down: the rotation.
    engine->_mob_debuffs_applied[1] = {{"t_weaken_5", now() + 5.0}};
    hold("t_weaken_30", 9.0);
    engine->_skill_cooldowns.remove(QStringLiteral("t_r25"));
    advance(1.0);
    EXPECT_EQ(action(engage()), QStringLiteral("t_r25"));
}

TEST_F(AttackStep, DebuffHoldTimes) {
    struct Case {
        const char* id;
        double hold;
    };
    const Case cases[] = {{"t_weaken_none", 18.0}, {"t_weaken_5", 12.0}, {"t_weaken_30", 30.0}};
    for (const auto& c : cases) {
        debuffs({c.id});
        advance(5.0);
        ASSERT_EQ(action(engage()), QString::fromLatin1(c.id));
        EXPECT_DOUBLE_EQ(engine->_mob_debuffs_applied.value(1).value(QString::fromLatin1(c.id)), now() + c.hold) << c.id;
    }
}

TEST_F(AttackStep, DebuffOnlyModeSendsNothingElse) {
    debuffs({"t_weaken_5", "t_weaken_30"});
    skills.values.chk_debuff_no_attack = true;
    ws().entities.find(1)->position.x = CX + 30;  // far away: not approached either
    engine->_mob_debuffs_applied[1] = {{"t_weaken_5", now() + 9.0}};
    hold("t_weaken_30", 9.0);
    EXPECT_TRUE(engage().empty());
    // A debuff to cast: the character closes in for it.
    engine->_skill_cooldowns.clear();
    EXPECT_EQ(frames_of_type(engage(), "move.click").size(), 1u);
}

TEST_F(AttackStep, DebuffSwitchingMovesOnToALessDebuffedMonster) {
    debuffs({"t_weaken_5", "t_weaken_30"});
    skills.values.chk_debuff_switch_mob = true;
    skills.values.spn_debuff_count = 2;
    engine->current_target_id = 1;
    engine->_mob_debuffs_applied[1] = {{"t_weaken_5", now() + 9.0}, {"t_weaken_30", now() + 9.0}};
    // The component ranks the debuffed monster first: it is offered again
    // and the target stays.
    mob(2, 2.0).name = QStringLiteral("Other");
    EXPECT_EQ(action(engage()), QStringLiteral("attack"));
    EXPECT_EQ(engine->current_target_id, 1);
    // Offered a monster with one debuff: switch, and debuff it in this call.
    FakeMonsterPref pref;
    skills.monster_pref = &pref;
    pref.keys[1] = SortKey{5};
    engine->_mob_debuffs_applied[2] = {{"t_weaken_5", now() + 9.0}};
    advance(1.0);
    const auto frames = engage();
    EXPECT_EQ(engine->current_target_id, 2);
    EXPECT_EQ(targets, std::vector<qint64>{2});
    EXPECT_EQ(action(frames), QStringLiteral("t_weaken_30"));
    EXPECT_EQ(json::to_int(json::get(frames_of_type(frames, "skill.cast")[0].data, "targetId"), 0), 2);
    EXPECT_TRUE(std::find(lines.begin(), lines.end(),
                          QStringLiteral("[☠️ Zayıflatma] Mob zayıflatıldı → yeni hedef: Other")) != lines.end());
    // An offered monster as debuffed as the target: no switch.
    engine->_mob_debuffs_applied[2] = {{"t_weaken_5", now() + 9.0}, {"t_weaken_30", now() + 9.0}};
    engine->current_target_id = 1;
    advance(1.0);
    engage(1);
    EXPECT_EQ(engine->current_target_id, 1);
}

TEST_F(AttackStep, WeaponRecoveryThenTheWeaponInHand) {
    ws().inventory["equip"] = js(R"({"weapon": {"itemId": "sword01"}})");
    ws().inventory["bag"] = js(R"({"0": {"itemId": "spear01", "count": 1}})");
    rotation({"spear_pierce", "t_r25"});
    auto frames = engage();
    EXPECT_EQ(frames_of_type(frames, "inv.move").size(), 1u);
    EXPECT_EQ(action(frames), QString());  // not cast in this tick
    EXPECT_EQ(engine->attack_rotation_idx, 1);  // yet the rotation moved on
    EXPECT_EQ(lines.back(),
              QStringLiteral("[⚔️ Silah Kurtarma] 'spear_pierce' için gereken silah (spear|glavie) otomatik takılıyor..."));
    // Within 1.2 s no further swap: cast with the weapon in hand.
    engine->attack_rotation_idx = 0;
    advance(0.5);
    frames = engage();
    EXPECT_TRUE(frames_of_type(frames, "inv.move").empty());
    EXPECT_EQ(action(frames), QStringLiteral("spear_pierce"));
}

TEST_F(AttackStep, BasicAttackWords) {
    struct Case {
        const char* id;
        bool basic;
    };
    const Case cases[] = {
        {"", false},
        {"normal_attack", true},
        {"  Normal Saldırı ", true},
        {"DÜZ", true},
        {"Temel", true},
        {"attack_1", false},
        {"abnormal_thing", true},       // unknown to the game data: the loose rule
        {"t_abnormal_strike", false},   // a real skill is never the basic attack
        {"super_düz_hit", true},
        {"sword_slash", false},
    };
    for (const auto& c : cases) EXPECT_EQ(engine->_is_basic_attack(QString::fromUtf8(c.id)), c.basic) << c.id;
}

TEST_F(AttackStep, RotationRowsAndRangedWeapon) {
    skills.values.list_active_rotation = {{"b", "B"}, {"", "Text Only"}, {"", ""}, {"a", "A"}};
    EXPECT_EQ(engine->_get_attack_rotation(), (QStringList{"b", "Text Only", "a"}));
    struct Case {
        const char* equip;
        bool ranged;
    };
    const Case cases[] = {
        {R"({"6": {"itemId": "CH_BOW_05"}})", true},
        {R"({"weapon": {"name": "Ancient Harp"}})", true},
        {R"({"weapon": {"itemId": "eu_crossbow_01"}})", true},
        {R"({"weapon": {"itemId": "sword01", "name": "Bow-like"}})", false},  // the id decides
        {R"({"weapon": {"itemId": "blade01"}})", false},
        {R"({})", false},
    };
    for (const auto& c : cases) {
        ws().inventory["equip"] = js(c.equip);
        EXPECT_EQ(engine->_is_ranged_character(), c.ranged) << c.equip;
    }
}

TEST_F(AttackStep, AMonsterWithoutANumericPositionIsNeverApproached) {
    ws().entities.find(1)->position.x = std::nan("");
    EXPECT_TRUE(engage().empty());
    EXPECT_TRUE(lines.empty());
}

// ---- Closing in ------------------------------------------------------------------------

class CloseIn : public AttackStep {
protected:
    CloseIn() {
        ws().stats.skills.insert_or_assign(QStringLiteral("lightning_gyeonggong_d"), 1);
        EngineInputs in = inputs();
        in.page_radar = &radar;
        engine->attach_ui(in);
    }
    // The target at `dist` metres along +x; one step; what went out.
    std::vector<SentFrame> at(double dist) {
        ws().entities.find(1)->position = {CX + dist, 0.0, CZ};
        return engage();
    }
    static std::vector<QString> types(const std::vector<SentFrame>& frames) {
        std::vector<QString> out;
        for (const auto& f : frames) out.push_back(f.type);
        return out;
    }
    FakeRadar radar;
};

TEST_F(CloseIn, DashesFromEightMetres) {
    EXPECT_EQ(types(at(7.9)), std::vector<QString>{"move.click"});  // too near for a dash: walks

    advance(1.0);
    auto frames = at(10.0);
    ASSERT_EQ(types(frames), (std::vector<QString>{"move.click", "skill.cast"}));
    EXPECT_EQ(qtext_of(json::get(frames[1].data, "groupId")), QStringLiteral("lightning_gyeonggong_d"));
    EXPECT_DOUBLE_EQ(json::to_float(json::get(frames[1].data, "x"), 0), CX + 10.0);
    EXPECT_FALSE(json::get(frames[1].data, "targetId"));
    EXPECT_EQ(lines.back(),
              QStringLiteral("[⚡ Teleport] Mob hedefine hızlı yaklaşmak için lightning_gyeonggong_d kullanıldı (10.0 m)."));
    // Held 5.5 s even though the server's cooldown is over; the rest walks.
    advance(5.0);
    ws().cast_lock_until = 0.0;
    EXPECT_EQ(types(at(20.0)), std::vector<QString>{"move.click"});
    advance(0.5);
    EXPECT_EQ(types(at(20.0)), std::vector<QString>{"skill.cast"});  // beyond 18 m: the cast alone
}

TEST_F(CloseIn, DashConditions) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        bool dashes;
    };
    const Case cases[] = {
        {"box off", [&] { skills.values.chk_range_dash = false; }, false},
        {"cast lock", [&] { ws().cast_lock_until = now() + 0.05; }, false},
        {"not learned", [&] { ws().stats.skills = {}; }, false},
        {"unknown to the server", [&] { ws()._unknown_skills.insert(QStringLiteral("lightning_gyeonggong_d")); }, false},
        {"direction refused",
         [&] { ws()._direction_blocked_skills.set(QStringLiteral("lightning_gyeonggong_d"), now() + 1, now()); }, false},
        {"server cooldown",
         [&] { ws().skill_cooldowns.set(QStringLiteral("lightning_gyeonggong_d"), now() + 1, now()); }, false},
        {"usable", [] {}, true},
    };
    for (const auto& c : cases) {
        skills.values.chk_range_dash = true;
        ws().cast_lock_until = 0.0;
        ws().stats.skills = {};
        ws().stats.skills.insert_or_assign(QStringLiteral("lightning_gyeonggong_d"), 1);
        ws()._unknown_skills.clear();
        ws()._direction_blocked_skills.clear();
        ws().skill_cooldowns.clear();
        engine->_skill_cooldowns.clear();
        advance(1.0);
        c.setup();
        const auto frames = at(12.0);
        EXPECT_EQ(frames_of_type(frames, "skill.cast").size(), c.dashes ? 1u : 0u) << c.name;
        EXPECT_EQ(frames_of_type(frames, "move.click").size(), 1u) << c.name;  // walking goes on
    }
}

TEST_F(CloseIn, TheWizardsTeleportNeedsATwoHandedStaffWhenAWeaponIsKnown) {
    ws().stats.skills = {};
    ws().stats.skills.insert_or_assign(QStringLiteral("wizard_psychica_teleport_b"), 3);
    struct Case {
        const char* equip;
        bool dashes;
    };
    const Case cases[] = {
        {R"({"weapon": {"itemId": "eu_staff01"}})", false},
        {R"({"weapon": {"itemId": "eu_tstaff01"}})", true},
        {R"({})", true},
    };
    for (const auto& c : cases) {
        ws().inventory["equip"] = js(c.equip);
        engine->_skill_cooldowns.clear();
        ws().cast_lock_until = 0.0;
        advance(1.0);
        EXPECT_EQ(frames_of_type(at(20.0), "skill.cast").size(), c.dashes ? 1u : 0u) << c.equip;
    }
}

TEST_F(CloseIn, MovesUnderWayAndTheSpacingOfWalkingCommands) {
    skills.values.chk_range_dash = false;
    ws().stats.motion = Motion{.fx = CX, .fz = CZ, .tx = CX + 10 - 1.2, .tz = CZ, .speed = 7.5, .t0 = now()};
    EXPECT_TRUE(at(10.0).empty());  // on its way
    ws().stats.motion->tx = CX + 10 - 1.6;
    EXPECT_EQ(types(at(10.0)), std::vector<QString>{"move.click"});
    ws().stats.motion.reset();
    advance(0.2);
    EXPECT_TRUE(at(10.0).empty());
    advance(0.16);
    EXPECT_EQ(types(at(10.0)), std::vector<QString>{"move.click"});
}

TEST_F(CloseIn, AMapRouteNearTheTargetIsLeftToRun) {
    skills.values.chk_range_dash = false;
    radar.route = {{CX + 10, CZ}, {CX + 22, CZ}};
    radar.destination = GroundPoint{CX + 22, CZ};  // 3 m from the target
    ws().stats.motion = Motion{.fx = CX, .fz = CZ, .tx = CX + 10, .tz = CZ, .speed = 7.5, .t0 = now()};
    EXPECT_TRUE(at(25.0).empty());
    EXPECT_EQ(radar.clears, 0);
    // A route that no longer leads there is dropped.
    radar.destination = GroundPoint{CX + 10, CZ};
    at(25.0);
    EXPECT_EQ(radar.clears, 1);
}

// The demo town's keeper wall runs east-west at z 1598.25 to 1599.75 from
// x 9627 to 9677: a sight line across it is blocked.
TEST_F(CloseIn, StraightMoveInAClearLineElseAPathWalk) {
    skills.values.chk_range_dash = false;
    struct Case {
        const char* name;
        double from_z, to_z;
        bool straight;
    };
    const Case cases[] = {
        {"17 m, clear", 1625.0, 1608.0, true},
        {"16 m, through the wall", 1607.0, 1591.0, false},
        {"19 m, clear", 1627.0, 1608.0, false},
    };
    for (const auto& c : cases) {
        ws().stats.position = {9650.0, 0.0, c.from_z};
        ws().entities.find(1)->position = {9650.0, 0.0, c.to_z};
        radar.route.clear();
        advance(1.0);
        const auto moves = frames_of_type(engage(), "move.click");
        ASSERT_EQ(moves.size(), 1u) << c.name;
        const double z = json::to_float(json::get(moves[0].data, "z"), 0);
        if (c.straight) {
            EXPECT_DOUBLE_EQ(z, c.to_z) << c.name;
            EXPECT_TRUE(radar.route.empty()) << c.name;
        } else {
            EXPECT_FALSE(radar.route.empty()) << c.name;  // the path walk shows its route
            EXPECT_EQ(radar.destination, GroundPoint(9650.0, c.to_z)) << c.name;
        }
    }
}

}  // namespace
}  // namespace orvex::test
