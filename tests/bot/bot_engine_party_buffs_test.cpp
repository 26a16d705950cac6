// Party-buff tasks: the gates, priority, target resolution, need tests,
// ranges and walking (with the give-up on a member who cannot be reached),
// the weapon cycle and the cast bookkeeping.

#include <gtest/gtest.h>

#include "tests/bot/buff_fixture.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;

// The engine keys its holds, cooldowns and buff marks by skill id, underscore and entity id. The
// tests below spell such keys out, as in "b_pb_might_101", so a change to either number must be
// carried into those strings.
constexpr qint64 ALLY = 101;
constexpr qint64 BARD = 102;

// Sets up one tick's world by hand and runs the party-buff step alone. Time moves only through
// advance(), so the tests can compare deadlines exactly.
class PartyBuffs : public BuffFixture {
protected:
    // The character stands at the origin, so a player's x is also the distance to it. The member
    // list is set but empty: left unset, the client's own party record would be used instead.
    PartyBuffs() {
        ws().stats.position = {0.0, 0.0, 0.0};
        skills.values.live_party_members = bj::array{};
    }
    void tick() { engine->_tick_official_party_buffs(now()); }
    // One tick past the lock and the cast spacing.
    Sent step(double dt = 1.0) {
        // The default second clears the 0.18 s cast spacing, but not the 1.5 s cooldown of a skill
        // on the same target. Tests that need that gone pass 2.0 or call reset().
        advance(dt);
        ws().cast_lock_until = 0.0;
        tick();
        return sent();
    }
    void tasks(std::initializer_list<std::pair<const char*, const char*>> list) {
        // Replaces the whole list. Order matters, because tasks of equal priority are tried as
        // listed.
        skills.values.party_buff_tasks.clear();
        for (const auto& [gid, label] : list)
            skills.values.party_buff_tasks.push_back({QString::fromUtf8(gid), QString::fromUtf8(label)});
    }
    // A party member record (`extra`: further fields as JSON text).
    void member(const char* name, std::optional<qint64> eid, const char* extra = "{}") {
        // The text must hold a JSON object. Name and id are written after parsing and so win over
        // the same fields in it. Without an id the engine can find the member by name only.
        bj::object rec = json::parse(extra).as_object();
        rec["name"] = name;
        if (eid) rec["entityId"] = *eid;
        // Appends, so a loop that wants a fresh record must empty the list first. The list must be
        // set, or this dereferences an empty optional.
        skills.values.live_party_members->push_back(rec);
    }
    // Returns a reference so that a test can change hit points after the entity is in the world.
    Entity& player(qint64 id, double x, const char* name) {
        return add_entity(id, x, 0.0, QStringLiteral("player"), QString::fromUtf8(name));
    }
    // An empty target stands for a cast sent without one, as self-centred skills are.
    static SentCast cast(const char* gid, std::optional<qint64> target) { return {QString::fromUtf8(gid), target}; }
};

TEST_F(PartyBuffs, GatesBeforeAnyTask) {
    member("Ally", ALLY);
    player(ALLY, 5.0, "Ally");
    tasks({{"b_pb_might", "Ally"}});
    wear("bow_01");
    bag_items({"sword_01"});
    // A weapon waiting to go back makes a leak in any gate visible as an equip move, not just as a
    // cast.
    engine->_pb_saved_attack_weapon = QStringLiteral("sword_01");
    // The cast lock, or a party cast less than 0.18 s ago: nothing, and no
    // weapon goes back.
    ws().cast_lock_until = now() + 0.1;
    // Uses tick() and not step(), since step() would lift the very lock under test and let time
    // pass.
    tick();
    engine->_last_pb_cast_time = now() - 0.17;
    ws().cast_lock_until = 0.0;
    tick();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(engine->_pb_saved_attack_weapon, QStringLiteral("sword_01"));
    // No skills page: nothing.
    EngineInputs in = inputs();
    // The gate has to come before both the tasks and the weapon's return, as the saved sword must
    // still be there for the last part.
    in.page_skills = nullptr;
    engine->attach_ui(in);
    advance(1.0);
    tick();
    EXPECT_TRUE(sent().empty());
    // Assignments cleared after a swap: the fighting weapon still goes back.
    engine->attach_ui(inputs());
    tasks({});
    tick();
    // The sword is the only item in the bag, hence slot 0 as the source.
    EXPECT_EQ(sent().moves, (std::vector<SentMove>{{QStringLiteral("bag"), 0, QStringLiteral("equip"), 0}}));
    EXPECT_TRUE(engine->_pb_saved_attack_weapon.isEmpty());
    EXPECT_EQ(lines_with("[🔄 Silah Değişimi]"),
              (std::vector<QString>{
                  QStringLiteral("[🔄 Silah Değişimi] Parti buffları tamamlandı, savaş silahına (sword_01) dönülüyor...")}));
}

TEST_F(PartyBuffs, CuresFirstThenBuffsUsableWithTheWornWeapon) {
    member("Ally", ALLY, R"({"statuses": ["poison"]})");
    player(ALLY, 5.0, "Ally");
    tasks({{"b_pb_bow", "Ally"}, {"b_pb_might", "Ally"}, {"b_pb_cure", "Ally"}});
    bag_items({"bow_01"});
    wear("sword_01");
    // The cure works: the member's statuses are gone after it.
    const auto cured = [this] { (*skills.values.live_party_members)[0].as_object()["statuses"] = bj::array{}; };
    Sent a = step();
    cured();
    // The two initialisers run left to right, so b is the earlier tick.
    Sent b = step(), c = step();
    EXPECT_EQ(a.casts, (std::vector<SentCast>{cast("b_pb_cure", ALLY)}));
    EXPECT_EQ(b.casts, (std::vector<SentCast>{cast("b_pb_might", ALLY)}));
    // The bow buff, though listed first, comes last because it needs a swap. The tick that sends
    // the swap does not cast as well.
    EXPECT_TRUE(c.casts.empty());
    EXPECT_EQ(c.moves.size(), 1u);  // the bow swap

    // Without a known weapon type only cures go first; the rest keep their order.
    reset();
    // With the worn type unknown, the bow buff is cast without waiting for a swap, and the listed
    // order of bow before might stands.
    wear("mystery_item");
    (*skills.values.live_party_members)[0].as_object()["statuses"] = bj::array{"poison"};
    a = step();
    cured();
    b = step(), c = step();
    EXPECT_EQ(a.casts, (std::vector<SentCast>{cast("b_pb_cure", ALLY)}));
    EXPECT_EQ(b.casts, (std::vector<SentCast>{cast("b_pb_bow", ALLY)}));
    EXPECT_EQ(c.casts, (std::vector<SentCast>{cast("b_pb_might", ALLY)}));
}

TEST_F(PartyBuffs, AnAlternativeWeaponTypeFits) {
    member("Ally", ALLY);
    player(ALLY, 5.0, "Ally");
    tasks({{"b_pb_spear", "Ally"}});
    wear("spear_01");
    // A single step is enough: the worn spear already meets the skill's weapon need, so no swap
    // comes before the cast.
    const Sent s = step();
    EXPECT_TRUE(s.moves.empty());
    EXPECT_EQ(s.casts, (std::vector<SentCast>{cast("b_pb_spear", ALLY)}));
}

TEST_F(PartyBuffs, CastRangesOfSkills) {
    struct Case {
        const char* gid;
        double dist;
        // True when the tick should send a click to walk closer instead of the cast; a tick never
        // does both here.
        bool walks;
    };
    const Case cases[] = {
        {"b_pb_might", 18.5, true},  // range 10 counts as 18
        {"b_pb_might", 17.9, false},
        {"b_pb_reach", 12.5, true},  // 12 stays
        {"b_pb_reach", 11.9, false},
        {"b_pb_mystery", 19.9, false},  // no range: 20
        {"b_pb_mystery", 20.5, true},
    };
    member("Ally", ALLY);
    for (const auto& c : cases) {
        // Clears what the previous case left behind but keeps the member list, which is why the
        // member is added once, before the loop.
        reset();
        player(ALLY, c.dist, "Ally");
        tasks({{c.gid, "Ally"}});
        const Sent s = step(2.0);
        EXPECT_EQ(s.clicks.size(), c.walks ? 1u : 0u) << c.gid << " " << c.dist;
        EXPECT_EQ(s.casts.size(), c.walks ? 0u : 1u) << c.gid << " " << c.dist;
    }
}

TEST_F(PartyBuffs, WalkingUpToAMember) {
    member("Ally", ALLY);
    player(ALLY, 30.0, "Ally");
    tasks({{"b_pb_might", "Ally"}});
    // 30 m is beyond the 18 m cast range and within the 45 m buff range, the band in which the
    // engine walks.
    Sent s = step();
    EXPECT_EQ(s.clicks.size(), 1u);
    EXPECT_DOUBLE_EQ(engine->_pb_approaching_until, now() + 2.5);
    EXPECT_EQ(lines_with("[🚶 Parti Buff]"),
              (std::vector<QString>{QStringLiteral("[🚶 Parti Buff] Ally atış menzili dışında (30.0 m / Buff Menzili 45 m) — yaklaşılıyor...")}));
    // Within 1.2 s only the busy mark moves on.
    s = step(0.5);
    EXPECT_TRUE(s.empty());
    EXPECT_DOUBLE_EQ(engine->_pb_approaching_until, now() + 2.5);
    // 0.5 + 0.7 reaches the 1.2 s between clicks, counted from the last click and not from the
    // last tick.
    EXPECT_EQ(step(0.7).clicks.size(), 1u);
    // Walking off: passed over; beyond the buff range: never walked to.
    skills.values.party_buff_range = {45.0, false};
    EXPECT_TRUE(step(2.0).empty());
    skills.values.party_buff_range = {45.0, true};
    // Walking is allowed again, so only the distance of 50 m against 45 m can stop the click.
    ws().entities.find(ALLY)->position.x = 50.0;
    EXPECT_TRUE(step(2.0).empty());
}

TEST_F(PartyBuffs, AMemberWhoCannotBeReachedIsHeldAndCombatResumes) {
    member("Ally", ALLY);
    member("Bard", BARD);
    player(ALLY, 30.0, "Ally");
    player(BARD, 5.0, "Bard");
    tasks({{"b_pb_might", "Ally"}, {"b_pb_might", "Bard"}});
    // The member stays 30 m away, or comes closer by less than a metre.
    double x = 30.0;
    // The first tick starts the walk and the thirteenth comes 9.6 s later, just short of the 10 s
    // limit. Bard is in range all along but must wait while Ally is being approached.
    for (int i = 0; i < 13; ++i) {
        ws().entities.find(ALLY)->position.x = x;
        x -= 0.05;
        const Sent s = step(0.8);
        EXPECT_TRUE(s.casts.empty()) << i;
    }
    // 10 s without a metre of progress: held 15 s on that member, the next
    // target gets the buff in the same tick.
    ws().entities.find(ALLY)->position.x = x;
    // This tick is 10.4 s into the walk, and Ally has come only 13 × 0.05 = 0.65 m closer, so the
    // walk is given up.
    const Sent s = step(0.8);
    EXPECT_EQ(s.casts, (std::vector<SentCast>{cast("b_pb_might", BARD)}));
    EXPECT_DOUBLE_EQ(engine->_pb_hold_until.value(QStringLiteral("b_pb_might_101")), now() + 15.0);
    // The busy mark runs out.
    advance(1.1);
    EXPECT_LT(engine->_pb_approaching_until, now());

    // Real progress keeps the walk going.
    reset();
    engine->_pb_walk.reset();
    x = 30.0;
    // Two steps bring 1.2 m in 1.6 s, so the 10 s limit keeps starting over although the loop
    // spans more than 15 s. The last position is 30 - 19 × 0.6 = 18.6 m, still outside the cast
    // range, so every tick is a walking one.
    for (int i = 0; i < 20; ++i) {
        ws().entities.find(ALLY)->position.x = x;
        x -= 0.6;
        step(0.8);
    }
    EXPECT_FALSE(engine->_pb_hold_until.contains(QStringLiteral("b_pb_might_101")));
}

TEST_F(PartyBuffs, DeadAndUnknownHitPoints) {
    member("Ally", ALLY);
    Entity& ally = player(ALLY, 5.0, "Ally");
    tasks({{"b_pb_might", "Ally"}});
    ally.hp = 0;
    EXPECT_TRUE(step().empty());
    // -1 means the hit points are not known, which must not be taken for dead.
    ally.hp = -1;
    EXPECT_EQ(step().casts.size(), 1u);
}

TEST_F(PartyBuffs, HealsAndCures) {
    struct Case {
        const char* name;
        const char* gid;
        const char* record;
        // -1 leaves the entity's value unknown, so that only the member's record can decide.
        qint64 entity_hp, entity_max;
        bool casts;
    };
    // A heal needs less than 75 %: 75 of 100 is not enough, 749 of 1000 is. Hit points given as
    // text are not read as a number, or 10 of 1000 would be healed. For a cure, any one filled
    // status field will do, even when another is an empty list.
    const Case cases[] = {
        {"heal_member_75", "b_pb_heal", R"({"hp": 75, "maxHp": 100})", -1, -1, false},
        {"heal_member_749", "b_pb_heal", R"({"hp": 749, "maxHp": 1000})", -1, -1, true},
        {"heal_from_the_entity", "b_pb_heal", R"({})", 300, 1000, true},
        {"heal_text_hp", "b_pb_heal", R"({"hp": "10", "maxHp": 1000})", -1, -1, false},
        {"cure_debuffs", "b_pb_cure", R"({"statuses": [], "debuffs": ["stun"]})", -1, -1, true},
        {"cure_abnormal", "b_pb_cure", R"({"abnormal": "burn"})", -1, -1, true},
        {"cure_nothing", "b_pb_cure", R"({})", -1, -1, false},
    };
    for (const auto& c : cases) {
        reset();
        // member() appends, so the record of the previous case would otherwise still be in the
        // list.
        skills.values.live_party_members = bj::array{};
        member("Ally", ALLY, c.record);
        Entity& ally = player(ALLY, 5.0, "Ally");
        ally.hp = c.entity_hp;
        ally.max_hp = c.entity_max;
        tasks({{c.gid, "Ally"}});
        EXPECT_EQ(step().casts.size(), c.casts ? 1u : 0u) << c.name;
    }
}

TEST_F(PartyBuffs, OwnStatusesDecideForTheOwnCharacter) {
    member("Me", SELF_ID);
    player(SELF_ID, 0.0, "Me");
    tasks({{"b_pb_cure", "Me"}});
    // The member record carries no statuses, and the character's own are not set yet.
    EXPECT_TRUE(step().empty());
    ws().stats.active_statuses = bj::array{"poison"};
    EXPECT_EQ(step().casts, (std::vector<SentCast>{cast("b_pb_cure", SELF_ID)}));
}

TEST_F(PartyBuffs, ASelfCentredHealCountsMembersInReachAndThoseNotNearby) {
    tasks({{"b_pb_aoe_heal", "Ally"}});
    // The character is at full health, so only Ally's 50 % can call for the heal.
    vitals(1000, 1000);
    member("Ally", ALLY, R"({"hp": 50, "maxHp": 100})");
    player(ALLY, 60.0, "Ally");  // nearby, beyond the buff range: left out
    EXPECT_TRUE(step().empty());
    ws().entities.erase(ALLY);  // not nearby: its record counts
    const Sent s = step();
    EXPECT_EQ(s.casts, (std::vector<SentCast>{cast("b_pb_aoe_heal", std::nullopt)}));
    // Or the character itself.
    skills.values.live_party_members = bj::array{};
    // Drops the cooldown of the heal just cast. The vitals are set afterwards, and 70 % is below
    // the heal limit.
    reset();
    vitals(700, 1000);
    EXPECT_EQ(step().casts.size(), 1u);
}

TEST_F(PartyBuffs, AMembersOwnBuffListCounts) {
    player(ALLY, 5.0, "Ally");
    tasks({{"b_pb_might", "Ally"}});
    // A listed buff matches with a level suffix on its group id, and as plain text in any letter
    // case.
    for (const char* list : {R"({"buffs": [{"groupId": "b_pb_might_3"}]})", R"({"buffs": ["B_PB_MIGHT"]})"}) {
        skills.values.live_party_members = bj::array{};
        member("Ally", ALLY, list);
        EXPECT_TRUE(step().empty()) << list;
    }
    // Entries that are neither records nor text, or a list that is not one.
    for (const char* list : {R"({"buffs": [5, null, {"name": "x"}]})", R"({"buffs": "b_pb_might"})"}) {
        // Needed here because each round casts; the cooldown and buff mark of the first would hide
        // the result of the second.
        reset();
        skills.values.live_party_members = bj::array{};
        member("Ally", ALLY, list);
        EXPECT_EQ(step().casts.size(), 1u) << list;
    }
}

TEST_F(PartyBuffs, TheWholePartyInPartyOrderOnlyThoseNearby) {
    member("Ally", ALLY);
    member("Far", 103);
    member("Bard", std::nullopt);  // found by name
    player(ALLY, 5.0, "Ally");
    // The padded, lower-case name must still match the record's "Bard", so names are compared
    // without outer spaces and letter case.
    player(BARD, 6.0, " bard ");
    tasks({{"b_pb_might", "★ Tüm Parti (Otomatik)"}});
    EXPECT_EQ(step().casts, (std::vector<SentCast>{cast("b_pb_might", ALLY)}));
    EXPECT_EQ(step().casts, (std::vector<SentCast>{cast("b_pb_might", BARD)}));
    // Ally was buffed 2 s ago, so the 1.5 s cooldown is over. The buff mark, which lasts 2.5 s
    // until confirmed, is what keeps the tick silent.
    EXPECT_TRUE(step().empty());
    EXPECT_EQ(lines_with("[🛡️ Parti Buff]").back(), QStringLiteral("[🛡️ Parti Buff] Party Might -> Bard"));
}

TEST_F(PartyBuffs, MemberRecordsOfTheWrongShape) {
    // The first three entries give no name to look for. They must be skipped without ending the
    // pass over the list.
    skills.values.live_party_members = bj::array{5, "text", bj::object{{"hp", 1}},
                                                 bj::object{{"name", "Ally"}, {"entityId", "12x"}},
                                                 bj::object{{"name", "Bard"}, {"entityId", "99999999999999999999"}}};
    player(ALLY, 5.0, "Ally");
    player(BARD, 6.0, "Bard");
    tasks({{"b_pb_might", "★ Tüm Parti (Otomatik)"}});
    // Ids that are not digits or do not fit 64 bits: found by name instead.
    EXPECT_EQ(step().casts, (std::vector<SentCast>{cast("b_pb_might", ALLY)}));
    EXPECT_EQ(step().casts, (std::vector<SentCast>{cast("b_pb_might", BARD)}));
}

TEST_F(PartyBuffs, ANamedPlayerOutsideThePartyWithTheEntitysHitPoints) {
    // The client's party record stands in when the tab has none.
    skills.values.live_party_members.reset();
    ws().set_party(bj::object{{"members", bj::array{}}});
    Entity& stranger = player(200, 5.0, "Stranger");
    // 20 % of the maximum, read from the entity since there is no member record to take it from.
    stranger.hp = 200;
    stranger.max_hp = 1000;
    // The label differs from the entity's name in letter case, and the log line shows the label's
    // spelling.
    tasks({{"b_pb_heal", "stranger"}});
    EXPECT_EQ(step().casts, (std::vector<SentCast>{cast("b_pb_heal", 200)}));
    EXPECT_EQ(lines_with("[🛡️ Parti Buff]").back(), QStringLiteral("[🛡️ Parti Buff] Party Heal -> stranger"));
}

TEST_F(PartyBuffs, WeaponSwapsRefusedOrSwitchedOff) {
    member("Ally", ALLY);
    member("Bard", BARD);
    player(ALLY, 5.0, "Ally");
    player(BARD, 6.0, "Bard");
    tasks({{"b_pb_bow", "★ Tüm Parti (Otomatik)"}});
    wear("sword_01");
    bag_items({"hp_potion_01"});
    // No bow: the task is held 15 s on the first member, and the next one
    // is tried in the same tick.
    EXPECT_TRUE(step().empty());
    EXPECT_DOUBLE_EQ(engine->_pb_hold_until.value(QStringLiteral("b_pb_bow_101")), now() + 15.0);
    EXPECT_DOUBLE_EQ(engine->_pb_hold_until.value(QStringLiteral("b_pb_bow_102")), now() + 15.0);
    // Swapping off: passed over on every tick, never held.
    reset();
    skills.values.chk_pb_auto_weapon_switch = false;
    // A bow is now at hand, so the setting alone prevents the swap.
    bag_items({"bow_01"});
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(step().moves.empty());
    EXPECT_FALSE(engine->_pb_hold_until.contains(QStringLiteral("b_pb_bow_101")));
}

TEST_F(PartyBuffs, TheWeaponWornBeforeTheFirstSwapGoesBackOnce) {
    member("Ally", ALLY);
    player(ALLY, 5.0, "Ally");
    tasks({{"b_pb_bow", "Ally"}, {"b_pb_staff", "Ally"}});
    wear("sword_01");
    bag_items({"bow_01", "eu_staff_01"});
    EXPECT_EQ(step().moves.size(), 1u);
    EXPECT_EQ(lines_with("[🔄 Silah Değişimi]"),
              (std::vector<QString>{QStringLiteral("[🔄 Silah Değişimi] Parti buff için 'bow' takılıyor...")}));
    // The engine only sends the move; the test plays the server's part by changing the worn item
    // and the bag to match.
    wear("bow_01");
    bag_items({"sword_01", "eu_staff_01"});
    EXPECT_EQ(step().casts, (std::vector<SentCast>{cast("b_pb_bow", ALLY)}));
    // Marks the buff as confirmed. Otherwise its short provisional mark would run out before the
    // last step, about 3 s after this cast, and the bow would be wanted again instead of the
    // sword.
    ws()._cast_confirmed_queue.emplace_back(QStringLiteral("b_pb_bow"), now());
    EXPECT_EQ(step().moves.size(), 1u);  // the staff
    wear("eu_staff_01");
    bag_items({"sword_01", "bow_01"});
    EXPECT_EQ(step().casts, (std::vector<SentCast>{cast("b_pb_staff", ALLY)}));
    ws()._cast_confirmed_queue.emplace_back(QStringLiteral("b_pb_staff"), now());
    // The second swap started from the bow, yet the saved weapon is still the one worn before the
    // first.
    EXPECT_EQ(engine->_pb_saved_attack_weapon, QStringLiteral("sword_01"));
    // Nothing left to do: the sword, once.
    EXPECT_EQ(step().moves, (std::vector<SentMove>{{QStringLiteral("bag"), 0, QStringLiteral("equip"), 0}}));
    EXPECT_TRUE(engine->_pb_saved_attack_weapon.isEmpty());
    wear("sword_01");
    bag_items({"eu_staff_01", "bow_01"});
    EXPECT_TRUE(step().moves.empty());

    // Cleared even when the return is refused (the weapon is gone).
    engine->_pb_saved_attack_weapon = QStringLiteral("axe_99");
    step();
    EXPECT_TRUE(engine->_pb_saved_attack_weapon.isEmpty());
}

TEST_F(PartyBuffs, CastBookkeeping) {
    struct Case {
        const char* gid;
        double cooldown;
        // Empty for cures and heals, which leave no running buff behind and are repeated as the
        // need returns.
        std::optional<double> expiry;
    };
    const Case cases[] = {
        {"b_pb_might", 1.5, 58.5},
        {"b_pb_haste", 3.0, 4.0},
        {"b_pb_mystery", 1.5, 120.0},
        {"b_pb_cure", 1.5, std::nullopt},
        {"b_pb_heal", 1.5, std::nullopt},
    };
    // One record meets every case: a status for the cure, and 10 % health for the heal.
    member("Ally", ALLY, R"({"statuses": ["x"], "hp": 10, "maxHp": 100})");
    player(ALLY, 5.0, "Ally");
    for (const auto& c : cases) {
        // Also clears the pending confirmations. An entry left by a buff case would fail the
        // isEmpty() check of the cure.
        reset();
        tasks({{c.gid, "Ally"}});
        advance(1.0);
        // Taken before the tick, as all deadlines count from the moment of the cast.
        const double t = now();
        tick();
        const QString key = QString::fromUtf8(c.gid) + QStringLiteral("_101");
        EXPECT_EQ(casts(), (std::vector<SentCast>{cast(c.gid, ALLY)})) << c.gid;
        EXPECT_DOUBLE_EQ(engine->_last_pb_cast_time, t) << c.gid;
        EXPECT_DOUBLE_EQ(engine->_skill_cooldowns.value(key), t + c.cooldown) << c.gid;
        EXPECT_DOUBLE_EQ(engine->_pb_approaching_until, t + 1.0) << c.gid;
        if (c.expiry) {
            // A sent buff counts as running for 2.5 s only, and the full time waits in the pending
            // entry. For might cast at t = 100 the mark ends at 102.5, while the entry holds 158.5
            // and 104.
            EXPECT_DOUBLE_EQ(engine->_active_buff_expires.value(key), t + 2.5) << c.gid;
            EXPECT_EQ(engine->_pending_buff_confirms.value(BotEngine::_norm_buff_gid(QString::fromUtf8(c.gid))),
                      (PendingBuffConfirm{key, t + *c.expiry, t + 4.0}))
                << c.gid;
        } else {
            EXPECT_FALSE(engine->_active_buff_expires.contains(key)) << c.gid;
            EXPECT_TRUE(engine->_pending_buff_confirms.isEmpty()) << c.gid;
        }
    }
}

TEST_F(PartyBuffs, ASelfCentredSkillIsCastOnceWithoutATarget) {
    member("Ally", ALLY);
    member("Bard", BARD);
    player(ALLY, 5.0, "Ally");
    player(BARD, 6.0, "Bard");
    tasks({{"b_pb_aoe_buff", "Ally"}, {"b_pb_aoe_buff", "Bard"}});
    EXPECT_EQ(step().casts, (std::vector<SentCast>{cast("b_pb_aoe_buff", std::nullopt)}));
    // The key ends in "self" rather than a member's id, so both tasks share one cooldown and one
    // mark.
    EXPECT_TRUE(engine->_skill_cooldowns.contains(QStringLiteral("b_pb_aoe_buff_self")));
    EXPECT_EQ(lines_with("[🛡️ Parti Buff]"), (std::vector<QString>{QStringLiteral("[🛡️ Parti Buff] Circle Might -> self")}));
    // After 2 s the cooldown is over but the buff mark is not, so the task for Bard must not cast
    // the circle again.
    EXPECT_TRUE(step(2.0).empty());
}

}  // namespace
}  // namespace orvex::test
