// Shield and weapon swaps for self buffs: the one- and two-handed shield
// sequences, two refusals, a full bag, the preferred shield, the weapon
// check, the time-out (which runs before any stage can re-send), and the
// main weapon's return that is repeated until the equipment shows it.

#include <gtest/gtest.h>

#include "tests/bot/buff_fixture.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

const QString kSword = QStringLiteral("sword_01");
const QString kSpear = QStringLiteral("spear_01");

class Swaps : public BuffFixture {
protected:
    Swaps() { skills.values.list_active_buffs = rows({"fire_shield_a"}); }
    // One call, past the lock and the evaluation spacing.
    Sent step(double dt = 1.0) {
        advance(dt);
        pass();
        return sent();
    }
    static SentMove bag_to(int slot, int equip) {
        return {QStringLiteral("bag"), slot, QStringLiteral("equip"), equip};
    }
    static SentMove equip_to_bag(int equip, int slot) {
        return {QStringLiteral("equip"), equip, QStringLiteral("bag"), slot};
    }
    static constexpr int WEAPON = 0;
    static constexpr int SHIELD = 1;
    const std::vector<SentCast> fire_shield{{QStringLiteral("fire_shield_a"), std::nullopt}};
};

TEST_F(Swaps, OneHandedSwordKeepsItsPlaceAndTheShieldStaysOn) {
    wear("sword_01");
    bag_items({"hp_potion_01", "shield_01"});
    Sent out = step();
    EXPECT_TRUE(out.casts.empty());
    EXPECT_EQ(out.moves, (std::vector<SentMove>{bag_to(1, SHIELD)}));
    EXPECT_EQ(engine->_sb_saved_primary_weapon, kSword);
    EXPECT_GE(ws().cast_lock_until, now() + 0.55);
    EXPECT_EQ(lines_with("[🛡️ Kalkan Değişimi]"),
              (std::vector<QString>{QStringLiteral("[🛡️ Kalkan Değişimi] Fire Shield için [Çanta 1] Wooden Shield takılıyor...")}));

    // The server wore it: the fail count goes back to 0 and the buff is cast.
    wear("sword_01", "shield_01");
    bag_items({"hp_potion_01"});
    engine->_shield_swap_fail_count = 1;
    out = step();
    EXPECT_EQ(out.casts, fire_shield);
    EXPECT_EQ(engine->_shield_swap_fail_count, 0);

    // Nothing else due: the swap ends without a request or a line.
    take_lines();
    out = step(2.0);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(engine->_sb_saved_primary_weapon.isEmpty());
    EXPECT_TRUE(lines_with("[🔄").empty());
}

TEST_F(Swaps, TwoHandedSpearComesOffAndGoesBackAfterTheShield) {
    wear("spear_01");
    bag_items({"hp_potion_01", "", "shield_01"});
    // 1. The spear into the first free slot.
    Sent out = step();
    EXPECT_EQ(out.moves, (std::vector<SentMove>{equip_to_bag(WEAPON, 1)}));
    EXPECT_EQ(engine->_sb_saved_primary_weapon, kSpear);
    EXPECT_EQ(lines_with("[🛡️ Kalkan Değişimi]"),
              (std::vector<QString>{QStringLiteral("[🛡️ Kalkan Değişimi] Fire Shield için 2 elli silah çıkarılıyor (Çanta 1)...")}));
    // 2. No weapon, no shield: the shield.
    wear("");
    bag_items({"hp_potion_01", "spear_01", "shield_01"});
    out = step();
    EXPECT_EQ(out.moves, (std::vector<SentMove>{bag_to(2, SHIELD)}));
    // 3. The buff.
    wear("", "shield_01");
    bag_items({"hp_potion_01", "spear_01"});
    out = step();
    EXPECT_EQ(out.casts, fire_shield);
    ws()._cast_confirmed_queue.emplace_back(QStringLiteral("fire_shield_a"), now());
    // 4. Done: the shield into the bag first (the pass ends there).
    take_lines();
    out = step(2.0);
    EXPECT_EQ(out.moves, (std::vector<SentMove>{equip_to_bag(SHIELD, 2)}));
    EXPECT_EQ(engine->_sb_saved_primary_weapon, kSpear);
    EXPECT_EQ(lines_with("[🔄 Silah Değişimi]"),
              (std::vector<QString>{QStringLiteral("[🔄 Silah Değişimi] 2 elli ana silaha dönmek için kalkan çıkarılıyor (Çanta 2)...")}));
    // 5. Then the spear.
    wear("");
    bag_items({"hp_potion_01", "spear_01", "shield_01"});
    out = step();
    EXPECT_EQ(out.moves, (std::vector<SentMove>{bag_to(1, WEAPON)}));
    EXPECT_TRUE(engine->_sb_saved_primary_weapon.isEmpty());
    EXPECT_EQ(lines_with("[🔄 Silah Değişimi]"),
              (std::vector<QString>{QStringLiteral("[🔄 Silah Değişimi] Kalkan buffı tamamlandı, ana silah geri takıldı.")}));
    // The server wore it: nothing more is asked.
    wear("spear_01");
    bag_items({"hp_potion_01", "", "shield_01"});
    EXPECT_TRUE(step(2.0).moves.empty());
    EXPECT_FALSE(engine->_weapon_return.has_value());
}

TEST_F(Swaps, ShieldsThatCannotBeWorn) {
    struct Case {
        const char* name;
        const char* weapon;
        std::vector<const char*> bag;
        int capacity;
        double hold;
        const char* line;
    };
    const Case cases[] = {
        {"no_shield_in_bag", "sword_01", {"hp_potion_01"}, 96, 30.0, nullptr},
        {"two_handed_and_bag_full", "spear_01", {"shield_01"}, 1, 30.0,
         "[⚠️ Kalkan Değişimi] 2 elli silahı çıkarmak için çantada boş yer yok!"},
    };
    for (const auto& c : cases) {
        reset();
        take_lines();
        wear(c.weapon);
        boost::json::object bag;
        for (std::size_t i = 0; i < c.bag.size(); ++i) bag[std::to_string(i)] = bj::object{{"itemId", c.bag[i]}, {"count", 1}};
        ws().inventory["bag"] = bag;
        ws().inventory["bag_capacity"] = c.capacity;
        const double t = now() + 1.0;
        EXPECT_TRUE(step().empty()) << c.name;
        EXPECT_DOUBLE_EQ(engine->_skill_cooldowns.value(QStringLiteral("fire_shield_a")), t + c.hold) << c.name;
        const auto lines = lines_with("[⚠️");
        if (c.line) EXPECT_EQ(lines, (std::vector<QString>{QString::fromUtf8(c.line)})) << c.name;
        else EXPECT_TRUE(lines.empty()) << c.name;
    }
}

TEST_F(Swaps, RefusalsOfTheShield) {
    wear("");
    bag_items({"sword_01", "shield_01"});
    // The shield goes out; the server refuses it 0.5 s later.
    Sent out = step();
    EXPECT_EQ(out.moves, (std::vector<SentMove>{bag_to(1, SHIELD)}));
    ws()._last_equip_error = std::make_pair(QStringLiteral("ERR_REQ_WEAPON"), now() + 0.5);
    // First refusal, no weapon worn: a one-handed weapon first.
    out = step();
    EXPECT_EQ(out.moves, (std::vector<SentMove>{bag_to(0, WEAPON)}));
    EXPECT_EQ(engine->_shield_swap_fail_count, 1);
    EXPECT_EQ(lines_with("[🛡️ Kalkan Değişimi]").back(),
              QStringLiteral("[🛡️ Kalkan Değişimi] Kalkan için 1 elli silah (sword) takılıyor..."));
    // The next call asks for the shield again, which is refused again.
    wear("sword_01");
    bag_items({"", "shield_01"});
    out = step();
    EXPECT_EQ(out.moves, (std::vector<SentMove>{bag_to(1, SHIELD)}));
    ws()._last_equip_error = std::make_pair(QStringLiteral("ERR_TWO_HANDED"), now() + 0.2);
    const double t = now() + 1.0;
    out = step();
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(engine->_shield_swap_fail_count, 0);
    EXPECT_DOUBLE_EQ(engine->_skill_cooldowns.value(QStringLiteral("fire_shield_a")), t + 60.0);
    EXPECT_EQ(lines_with("[⚠️ Kalkan Değişimi]"),
              (std::vector<QString>{QStringLiteral(
                  "[⚠️ Kalkan Değişimi] Sunucu kalkanı kuşandırmadı (ERR_TWO_HANDED); 60 sn sonra tekrar denenecek.")}));
}

TEST_F(Swaps, ErrorsThatDoNotAnswerTheLastShieldRequestAreNotCounted) {
    struct Case {
        const char* name;
        double error_after_request;  // seconds, may be negative
        double now_after_error;
    };
    const Case cases[] = {
        {"too_old", 0.5, 3.5},
        {"before_the_request", -0.2, 0.5},
    };
    for (const auto& c : cases) {
        reset();
        engine->_shield_swap_fail_count = 0;
        wear("sword_01");
        bag_items({"shield_01"});
        const double requested = now();
        engine->_last_shield_equip_at = requested;
        ws()._last_equip_error = std::make_pair(QStringLiteral("ERR_REQ_WEAPON"), requested + c.error_after_request);
        h.clock = requested + c.error_after_request + c.now_after_error;
        pass();
        EXPECT_EQ(engine->_shield_swap_fail_count, 0) << c.name;
        // Not counted: the shield is simply asked for again.
        EXPECT_EQ(sent().moves, (std::vector<SentMove>{bag_to(0, SHIELD)})) << c.name;
    }
}

TEST_F(Swaps, APreferredShieldOnlyFromARecordWithATrueIsShield) {
    wear("sword_01");
    bag_items({"shield_01", "123"});
    // "123" counts as a shield only when asked for by id; give it a kind.
    ScopedItemDefinitions defs(R"({"123": {"type": "shield", "name": "Tower"}})");
    struct Case {
        const char* name;
        std::optional<const char*> data;
        int slot;
    };
    const Case cases[] = {
        {"number_id", R"({"is_shield": true, "item_id": 123})", 1},
        {"text_id", R"({"is_shield": true, "item_id": "123"})", 1},
        {"not_a_shield", R"({"is_shield": false, "item_id": 123})", 0},
        {"no_flag", R"({"item_id": 123})", 0},
        {"no_data", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        reset();
        if (c.data) skills.values.cmb_buff_weapon = json::parse(*c.data).as_object();
        else skills.values.cmb_buff_weapon.reset();
        EXPECT_EQ(step().moves, (std::vector<SentMove>{bag_to(c.slot, SHIELD)})) << c.name;
    }
}

TEST_F(Swaps, TheWeaponCheck) {
    // A staff needed while no weapon is worn: a swap is tried; none in the
    // bag: held 30 s.
    skills.values.list_active_buffs = rows({"b_staff_buff"});
    wear("");
    bag_items({"hp_potion_01"});
    double t = now() + 1.0;
    EXPECT_TRUE(step().empty());
    EXPECT_DOUBLE_EQ(engine->_skill_cooldowns.value(QStringLiteral("b_staff_buff")), t + 30.0);

    // With a staff in the bag: the swap goes out, the stage stops (no line,
    // nothing remembered); once it is worn the buff is cast.
    reset();
    bag_items({"eu_staff_01"});
    t = now() + 1.0;
    Sent out = step();
    EXPECT_EQ(out.moves, (std::vector<SentMove>{bag_to(0, WEAPON)}));
    EXPECT_TRUE(out.casts.empty());
    EXPECT_GE(ws().cast_lock_until, t + 0.22);
    EXPECT_TRUE(engine->_sb_saved_primary_weapon.isEmpty());
    wear("eu_staff_01");
    EXPECT_EQ(step().casts, (std::vector<SentCast>{{QStringLiteral("b_staff_buff"), std::nullopt}}));

    // A record that names "shield" as its weapon needs the shield, not a
    // shield worn as the weapon.
    reset();
    skills.values.list_active_buffs = rows({"b_shield_type"});
    wear("sword_01", "shield_01");
    bag_items({"shield_02"});
    out = step();
    EXPECT_TRUE(out.moves.empty());
    EXPECT_EQ(out.casts.size(), 1u);
}

TEST_F(Swaps, ATimedOutSwapIsUndoneBeforeAnyStageCanSendAgain) {
    // A shield equip the server never answers, a shield worn from before
    // and a free slot: 8.1 s later the shield comes off and the sword goes
    // back in the same call, and the party step still runs.
    wear("", "shield_old");
    bag_items({"sword_01", "", "shield_01"});
    skills.values.party_buff_tasks = {{QStringLiteral("b_pb_aoe_buff"), QStringLiteral("self")}};
    engine->_sb_saved_primary_weapon = kSword;
    engine->_sb_swap_started_at = now();
    advance(8.1);
    ws().cast_lock_until = now() + 5.0;  // the time-out neither asks nor raises the lock
    pass();
    Sent out = sent();
    EXPECT_EQ(out.moves, (std::vector<SentMove>{equip_to_bag(SHIELD, 1), bag_to(0, WEAPON)}));
    EXPECT_TRUE(engine->_sb_saved_primary_weapon.isEmpty());
    EXPECT_EQ(lines_with("[🔄 Silah Değişimi]"),
              (std::vector<QString>{QStringLiteral("[🔄 Silah Değişimi] Zaman aşımı nedeniyle ana silah geri takıldı.")}));

    // With the lock free the party step casts in the same call as the time-out.
    reset();
    engine->_sb_saved_primary_weapon = kSword;
    engine->_sb_swap_started_at = now();
    skills.values.list_active_buffs.clear();
    advance(8.1);
    pass();
    out = sent();
    EXPECT_EQ(out.casts, (std::vector<SentCast>{{QStringLiteral("b_pb_aoe_buff"), std::nullopt}}));
}

TEST_F(Swaps, AfterATimeOutNoNewSwapHoldsCombatOff) {
    // The shield equip is never answered: after the time-out the buff is
    // held instead of starting the same swap again.
    wear("sword_01");
    bag_items({"shield_01"});
    EXPECT_EQ(step().moves, (std::vector<SentMove>{bag_to(0, SHIELD)}));
    int shield_requests = 1;
    for (int i = 0; i < 20; ++i) shield_requests += int(step(0.6).moves.size());
    EXPECT_TRUE(engine->_sb_saved_primary_weapon.isEmpty());
    EXPECT_GT(engine->_skill_cooldowns.value(QStringLiteral("fire_shield_a")), now());
    const int before = shield_requests;
    for (int i = 0; i < 20; ++i) shield_requests += int(step(0.6).moves.size());
    EXPECT_EQ(shield_requests, before);
    EXPECT_TRUE(engine->_sb_saved_primary_weapon.isEmpty());
}

TEST_F(Swaps, AReturnThatDoesNotShowIsRepeatedAndGivenUpAfterEightSeconds) {
    // The sword is not in the bag yet: nothing goes out, nothing is said.
    engine->_sb_saved_primary_weapon = kSword;
    engine->_sb_swap_started_at = now();
    wear("");
    bag_items({"hp_potion_01"});
    skills.values.list_active_buffs.clear();
    advance(8.1);
    pass();
    EXPECT_TRUE(sent().moves.empty());
    EXPECT_TRUE(lines_with("[🔄").empty());
    ASSERT_TRUE(engine->_weapon_return.has_value());

    // It arrives: asked for again within a second.
    bag_items({"sword_01"});
    advance(0.5);
    pass();
    EXPECT_TRUE(sent().moves.empty());
    advance(0.5);
    pass();
    EXPECT_EQ(sent().moves, (std::vector<SentMove>{bag_to(0, WEAPON)}));
    // Asked and not shown: again 3 s after the request, not sooner.
    advance(2.9);
    pass();
    EXPECT_TRUE(sent().moves.empty());
    advance(0.1);
    pass();
    EXPECT_EQ(sent().moves.size(), 1u);
    // 8 s after the return began: given up with one line.
    advance(4.1);
    pass();
    EXPECT_EQ(lines_with("[⚠️ Silah Değişimi]"),
              (std::vector<QString>{QStringLiteral("[⚠️ Silah Değişimi] Ana silah geri takılamadı (sword_01).")}));
    EXPECT_FALSE(engine->_weapon_return.has_value());
    advance(5.0);
    pass();
    EXPECT_TRUE(sent().moves.empty());
    EXPECT_TRUE(lines_with("[⚠️").empty());
}

TEST_F(Swaps, AReturnThatShowsEndsQuietly) {
    engine->_sb_saved_primary_weapon = kSword;
    engine->_sb_swap_started_at = now();
    wear("");
    bag_items({"sword_01"});
    skills.values.list_active_buffs.clear();
    advance(8.1);
    pass();
    EXPECT_EQ(sent().moves.size(), 1u);
    wear("sword_01");
    advance(3.5);
    pass();
    EXPECT_TRUE(sent().moves.empty());
    EXPECT_FALSE(engine->_weapon_return.has_value());
}

}  // namespace
}  // namespace orvex::test
