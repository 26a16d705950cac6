// The simulator's fight, rule by rule on a fake clock: the basic attack and
// skill casts with their refusals, monsters that walk up and hit, statuses
// from hits, the death sequence in both forms, the respawn under a new id,
// experience and the level-up.

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

#include "core/json/json_read.h"
#include "tools/vavuvo_sim/sim_hunt.h"
#include "tools/vavuvo_sim/sim_world.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;

// Without loaded game data every reach is the default 2.5 m (plus the
// rules' tolerance) and no skill has a cooldown of its own.
struct Fight {
    // The lambdas set up in this struct hold `this`, and `rules` points at `players`, so a Fight
    // has to stay where it was built: a copied or moved one would still read the old clock and
    // fill the old lists.
    SimPlayerRules players;
    SimHuntRules rules;
    SimPlayer p;
    SimHunt h;
    // Seconds. It moves when a test adds to it, so nothing here waits in real time and each due
    // moment can be hit exactly.
    double clock = 100.0;
    // The timers the rules asked for, each with the absolute time it is due. They fire when a test
    // calls run_due(); moving the clock alone runs none of them.
    std::vector<std::pair<double, std::function<void(SimPlayer&, SimHunt&, const SimHuntRules::Send&)>>> later;
    // Messages in the order sent. ask() empties the list first, while tick(), run_due(),
    // add_drop() and remove() append to it, so a test clears it by hand before it checks those by
    // index.
    std::vector<std::pair<std::string, bj::value>> sent;
    SimHuntRules::Send send = [this](std::string_view type, const bj::value& data) {
        sent.emplace_back(std::string(type), data);
    };
    Fight() {
        // Both rule sets read the one clock, so that a cooldown, a hit interval and a respawn are
        // measured on the same time line.
        players.clock = rules.clock = [this] { return clock; };
        rules.players = &players;
        // A delay becomes a due time here: 0.4 s asked for at 100.0 is stored as 100.4, whatever
        // the clock does afterwards.
        rules.later = [this](const SimPlayer&, double s, auto f) { later.emplace_back(clock + s, std::move(f)); };
        // The id that marks a drop as the character's own; the loot tests use 4242 for somebody
        // else's.
        p.entity_id = 500;
        p.hp = p.max_hp = 1000;
        p.mp = p.max_mp = 100;
        // The skills a cast may name. A groupId missing here is refused with ERR_UNKNOWN_SKILL, so
        // a test of another skill has to add it first.
        h.known_skills = {{QStringLiteral("sword_slash"), 1}, {QStringLiteral("lightning_gyeonggong_d"), 1}};
    }
    // Puts a full-health monster into the fight and hands it back for further settings. Treat the
    // reference as good until the next add(), which pushes into the same container.
    SimMonster& add(qint64 id, double x, double z, qint64 hp = 200) {
        SimMonsterSpec spec;
        spec.id = id;
        spec.x = x;
        spec.z = z;
        spec.hp = spec.max_hp = hp;
        // Tests that need a monster to come by itself set a radius of their own, as the walking
        // test does with 25 m.
        spec.aggro_radius = 0.0;
        h.monsters.push_back(SimHuntRules::make(spec));
        return h.monsters.back();
    }
    // Sends one request through the rules as if it had come from the client and returns the types
    // it was answered with at once. What the rules put off, such as a cast's hit, is not among
    // them. The text must be valid JSON, as the parser throws otherwise.
    std::vector<std::string> ask(const char* type, const char* data) {
        sent.clear();
        const bj::value d = bj::parse(data);
        rules.handle(p, h, QString::fromLatin1(type), &d, send);
        return types();
    }
    std::vector<std::string> types() const {
        std::vector<std::string> out;
        for (const auto& [t, d] : sent) out.push_back(t);
        return out;
    }
    // Runs the timers due by `clock`.
    void run_due() {
        // Walks the timers in the order they were added, not by due time. After an erase the next
        // timer slides into the same index, so `i` moves on just when a timer is skipped. The size
        // is read afresh each round, so a timer added during the run and already due is run too.
        for (std::size_t i = 0; i < later.size();) {
            // A timer due exactly now runs: one set at 100.0 for 0.4 s fires once the clock has
            // been moved by 0.4.
            if (later[i].first > clock) {
                ++i;
                continue;
            }
            // The function is taken out and its entry erased before the call, because it may
            // itself ask for a timer, and that would grow the vector under a function still stored
            // in it.
            auto f = std::move(later[i].second);
            later.erase(later.begin() + std::ptrdiff_t(i));
            f(p, h, send);
        }
    }
    // The code of the first refusal among the recorded messages, or an empty text when nothing was
    // refused.
    std::string err() const {
        for (const auto& [t, d] : sent)
            if (t == "err") return json::text_of(json::get(d, "code"));
        return {};
    }
};

TEST(SimHunt, BasicAttackWithinReachAndItsRefusals) {
    Fight f;
    // 2 m away, inside the 3.1 m that the default reach and its tolerance allow.
    f.add(1, 2.0, 0.0);
    EXPECT_EQ(f.ask("combat.attack", R"({"id": 1})"), (std::vector<std::string>{"auto.windup", "entity.hp"}));
    // A basic attack takes 80 of the 200 health. The tests of deaths rely on this by giving their
    // monsters 80, so that one attack kills.
    EXPECT_EQ(json::to_int(json::get(f.sent[1].second, "hp"), 0), 120);
    EXPECT_TRUE(f.h.monsters[0].chasing);  // an attacked monster fights back
    f.ask("combat.attack", R"({"id": 9})");
    EXPECT_EQ(f.err(), "ERR_NOT_FOUND");
    f.h.monsters[0].x = 3.2;  // beyond 2.5 + 0.6
    f.ask("combat.attack", R"({"id": 1})");
    EXPECT_EQ(f.err(), "ERR_RANGE");
    // It still stands at 3.2 m, so getting ERR_TARGET_DEAD and not ERR_RANGE shows that death is
    // checked before the reach.
    f.h.monsters[0].alive = false;
    f.ask("combat.attack", R"({"id": 1})");
    EXPECT_EQ(f.err(), "ERR_TARGET_DEAD");
    // Refusals are recorded in the order they happened, and the successful first attack adds none.
    EXPECT_EQ(f.h.stats.refusals, (std::vector<QString>{"ERR_NOT_FOUND", "ERR_RANGE", "ERR_TARGET_DEAD"}));
}

TEST(SimHunt, SkillCastsStartConfirmAndLandAfterTheirCastTime) {
    Fight f;
    f.add(1, 2.0, 0.0);
    f.rules.default_cast_ms = 400;
    // Both answers come within the request. The damage waits in `later` for the cast time, which
    // is why no entity.hp is among them.
    EXPECT_EQ(f.ask("skill.cast", R"({"groupId": "sword_slash", "targetId": 1})"),
              (std::vector<std::string>{"cast.start", "cast.ok"}));
    EXPECT_EQ(json::to_int(json::get(f.sent[0].second, "castMs"), 0), 400);
    // The time goes out in milliseconds: 100.0 s on the fake clock becomes 100000.
    EXPECT_EQ(json::to_int(json::get(f.sent[1].second, "readyAt"), 0), 100000);  // no cooldown in the data
    f.clock += 0.4;
    f.sent.clear();
    f.run_due();
    EXPECT_EQ(f.types(), std::vector<std::string>{"entity.hp"});
    // The skill takes 160, twice the basic attack: 200 - 160 = 40.
    EXPECT_EQ(f.h.monsters[0].hp, 40);

    f.ask("skill.cast", R"({"groupId": "cold_frost_nova", "targetId": 1})");
    EXPECT_EQ(f.err(), "ERR_UNKNOWN_SKILL");
    // One second ahead of the clock, in seconds like the clock itself, since the skill brings no
    // cooldown that could cause the refusal.
    f.h.skill_ready[QStringLiteral("sword_slash")] = f.clock + 1.0;
    f.ask("skill.cast", R"({"groupId": "sword_slash", "targetId": 1})");
    EXPECT_EQ(f.err(), "ERR_COOLDOWN");
    f.h.skill_ready.clear();
    // Uses itself up: the next cast is refused although the monster is still at 2 m, and the one
    // after it goes through.
    f.h.casts_out_of_reach = 1;  // stepped away as the cast went out
    f.ask("skill.cast", R"({"groupId": "sword_slash", "targetId": 1})");
    EXPECT_EQ(f.err(), "ERR_RANGE");
    EXPECT_EQ(f.ask("skill.cast", R"({"groupId": "sword_slash", "targetId": 1})"),
              (std::vector<std::string>{"cast.start", "cast.ok"}));
    // Cleared so that no ready time left by the last cast can answer in place of the reach check
    // that follows.
    f.h.skill_ready.clear();
    f.h.monsters[0].x = 10.0;
    f.ask("skill.cast", R"({"groupId": "sword_slash", "targetId": 1})");
    EXPECT_EQ(f.err(), "ERR_RANGE");
}

TEST(SimHunt, ADashCarriesTheCharacterToItsPoint) {
    Fight f;
    // A point and no target, in a fight without monsters. The teleport is sent within the request,
    // so no timer has to be run for it.
    f.ask("skill.cast", R"({"groupId": "lightning_gyeonggong_d", "x": 12.5, "z": -3})");
    ASSERT_EQ(f.types(), (std::vector<std::string>{"cast.start", "cast.ok", "entity.teleport"}));
    EXPECT_TRUE(json::get(f.sent[2].second, "blink")->as_bool());
    EXPECT_DOUBLE_EQ(f.p.x, 12.5);
    EXPECT_DOUBLE_EQ(f.p.z, -3.0);
}

// Follows one monster through its walk, four hits and the character's death. The steps build on
// each other: health goes 1000, 700, 400, 100, 0, and each clock step is chosen against the 1.9 s
// walk or the 1.5 s interval.
TEST(SimHunt, MonstersWalkUpHitAtTheirIntervalAndSpareTheDead) {
    Fight f;
    SimMonster& m = f.add(1, 20.0, 0.0);
    m.spec.aggro_radius = 25.0;
    m.spec.move_speed = 10.0;
    m.spec.damage = 300;
    m.spec.hit_interval = 1.5;
    m.spec.status_on_hit = QStringLiteral("poison");
    // The status comes with every second hit, so the first hit brings none and the second sends
    // statuses.update.
    m.spec.status_every = 2;
    f.rules.tick(f.p, f.h, f.send);
    ASSERT_EQ(f.types(), std::vector<std::string>{"entity.move"});
    EXPECT_DOUBLE_EQ(json::to_float(json::get(f.sent[0].second, "tx"), 0), 1.0);  // stops short of the character
    f.sent.clear();
    f.clock += 1.9;  // 19 m at 10 m/s: arrived
    f.rules.tick(f.p, f.h, f.send);
    // The first hit falls in the very tick of the arrival; the interval counts from that hit on.
    EXPECT_EQ(f.types(), (std::vector<std::string>{"entity.stop", "combat.event", "vitals.update"}));
    EXPECT_EQ(f.p.hp, 700);
    f.sent.clear();
    f.clock += 1.0;
    f.rules.tick(f.p, f.h, f.send);
    EXPECT_TRUE(f.sent.empty());  // not before its interval
    // 1.0 + 0.5 makes up the full 1.5 s interval, so the second hit falls now and leaves 400.
    f.clock += 0.5;
    f.rules.tick(f.p, f.h, f.send);
    EXPECT_EQ(f.types(), (std::vector<std::string>{"combat.event", "vitals.update", "statuses.update"}));
    EXPECT_EQ(f.p.statuses, (bj::array{"poison"}));
    // Hits down to 0, then no more.
    f.clock += 1.5;
    // The third hit, 400 down to 100. Its messages are dropped below so that index 0 belongs to
    // the fourth.
    f.rules.tick(f.p, f.h, f.send);
    f.clock += 1.5;
    f.sent.clear();
    f.rules.tick(f.p, f.h, f.send);
    // 300 damage against the 100 left stops at 0; health does not go negative.
    EXPECT_EQ(f.p.hp, 0);
    EXPECT_TRUE(json::get(f.sent[0].second, "lethal")->as_bool());
    f.sent.clear();
    // More than three intervals. A monster that still struck the dead would send something here
    // and raise hits_taken above 4.
    f.clock += 5.0;
    f.rules.tick(f.p, f.h, f.send);
    EXPECT_TRUE(f.sent.empty());
    EXPECT_EQ(f.h.stats.hits_taken, 4);
}

TEST(SimHunt, DeathDropExperienceLevelUpAndRespawn) {
    for (const bool by_message : {false, true}) {
        // A new fight for each form, so that level, experience and ids start alike. The two forms
        // differ in the second message alone, and the rest must follow in the same order.
        Fight f;
        f.rules.death_by_message = by_message;
        // 250 experience against 200 needed gives one level and carries the other 50 over.
        f.h.xp_to_next = 200;
        SimMonster& m = f.add(7, 1.0, 0.0, 80);
        m.spec.xp = 250;
        m.spec.respawn_s = 10.0;
        f.ask("combat.attack", R"({"id": 7})");
        EXPECT_EQ(f.types(), (std::vector<std::string>{"auto.windup", by_message ? "combat.death" : "combat.event",
                                                       "progress.gainFx", "state.delta", "progress.levelUp",
                                                       "progress.update"}))
            << by_message;
        if (!by_message) {
            EXPECT_TRUE(json::get(f.sent[1].second, "lethal")->as_bool());
        }
        EXPECT_EQ(json::to_int(json::get(f.sent[2].second, "sourceId"), 0), 7);
        const bj::value& drop = f.sent[3].second.at("add").at(0);
        EXPECT_EQ(json::text_of(json::get(drop, "kind")), "drop");
        EXPECT_EQ(f.h.level, 2);
        EXPECT_EQ(f.h.xp, 50);
        EXPECT_EQ(f.h.stats.kills, 1);
        // Back after its delay under a new id, with full health.
        f.clock += 10.0;
        f.sent.clear();
        f.run_due();
        ASSERT_EQ(f.types(), std::vector<std::string>{"state.delta"});
        // The respawn is announced as an added entity, and its id has to match the one the monster
        // now carries, or an attack on the announced id would find nothing.
        const qint64 fresh = json::to_int(json::get(f.sent[0].second.at("add").at(0), "id"), 0);
        EXPECT_NE(fresh, 7);
        EXPECT_TRUE(f.h.monsters[0].alive);
        EXPECT_EQ(f.h.monsters[0].hp, 80);
        EXPECT_EQ(f.h.monsters[0].id, fresh);
    }
}

// A monster taken out of the world (a test clearing a pause): it goes at
// once, leaves nothing and never comes back.
TEST(SimHunt, ARemovedMonsterLeavesNothingAndStaysAway) {
    Fight f;
    f.add(7, 1.0, 0.0);
    f.add(8, 2.0, 0.0);
    // An id that is not there returns false and sends nothing.
    EXPECT_FALSE(f.rules.remove(f.h, 9, f.send));
    EXPECT_TRUE(f.sent.empty());
    ASSERT_TRUE(f.rules.remove(f.h, 7, f.send));
    ASSERT_EQ(f.types(), std::vector<std::string>{"state.delta"});
    // The whole message is compared, so an added entity or a second id would show.
    EXPECT_EQ(bj::serialize(f.sent[0].second), R"({"rem":[7]})");
    ASSERT_EQ(f.h.monsters.size(), 1u);
    EXPECT_EQ(f.h.monsters[0].id, 8);
    EXPECT_EQ(f.h.stats.kills, 0);
    EXPECT_TRUE(f.h.drops.empty());
    // No respawn timer was left behind, which is what separates a removal from a death.
    EXPECT_TRUE(f.later.empty());
    EXPECT_EQ(f.ask("combat.attack", R"({"id": 7})"), std::vector<std::string>{"err"});
    EXPECT_EQ(f.err(), "ERR_NOT_FOUND");
}

// A monster of the hunting ground: gold at every death, its drop at the
// first and then at every third, counted across its respawns.
TEST(SimHunt, GoldAtEveryDeathAndADropNowAndThen) {
    Fight f;
    f.p.gold = 1000;
    SimMonster& m = f.add(7, 1.0, 0.0, 80);
    m.spec.gold = 45;
    m.spec.drop_every = 3;
    m.spec.respawn_s = 1.0;
    std::vector<int> dropped;
    for (int death = 1; death <= 6; ++death) {
        // Read anew each round, because a respawn gives the monster a new id and the old one would
        // be answered with ERR_NOT_FOUND.
        const qint64 id = f.h.monsters[0].id;
        f.ask("combat.attack", ("{\"id\": " + std::to_string(id) + "}").c_str());
        const auto t = f.types();
        EXPECT_EQ(std::count(t.begin(), t.end(), "inv.update"), 1) << death;
        // `t` was taken before the respawn runs, so a state.delta in it is the drop and not the
        // monster's return.
        if (std::count(t.begin(), t.end(), "state.delta") == 1) dropped.push_back(death);
        f.clock += 1.0;
        f.run_due();
    }
    // With drop_every at 3 the drop falls at deaths 1 and 4; the next would be at 7.
    EXPECT_EQ(dropped, (std::vector<int>{1, 4}));
    EXPECT_EQ(f.p.gold, 1000 + 6 * 45);
    EXPECT_EQ(f.h.drops.size(), 2u);
    EXPECT_EQ(f.h.stats.kills, 6);
}

// Every n-th drop of one monster name is its seal item, counted over all
// the monsters of that name; other names keep their drops. The demo world's
// switch turns it on for the Langs alone, and without it nothing drops a seal.
TEST(SimHunt, EveryNthDropOfAMonsterNameIsItsSealItem) {
    Fight f;
    const auto monster = [&](qint64 id, const char* name, const char* item, bool sealed) {
        SimMonster& m = f.add(id, 1.0, 0.0, 80);
        m.spec.name = QString::fromLatin1(name);
        m.spec.drop_item = QString::fromLatin1(item);
        m.spec.respawn_s = 1.0;
        if (sealed) {
            m.spec.seal_item = QStringLiteral("blade_seal_08");
            m.spec.seal_every = 2;
        }
    };
    monster(1, "Lang", "ring_01", true);
    monster(2, "Lang", "ring_01", true);
    monster(3, "Mangyang", "hp_potion_05", false);
    std::vector<std::string> dropped;
    // The Langs die in the order 0, 1, 0, 1, 0 with two Mangyang deaths between. Counted by name,
    // drops 2 and 4 are seals. Counted per monster, the second entry would be a ring, so the order
    // tells the two ways of counting apart.
    for (const std::size_t which : {0u, 1u, 2u, 2u, 0u, 1u, 0u}) {
        const qint64 id = f.h.monsters[which].id;
        f.ask("combat.attack", ("{\"id\": " + std::to_string(id) + "}").c_str());
        for (const auto& [t, d] : f.sent)
            if (t == "state.delta") dropped.push_back(json::text_of(json::get(d.at("add").at(0), "itemId")));
        f.clock += 1.0;
        f.run_due();
    }
    EXPECT_EQ(dropped, (std::vector<std::string>{"ring_01", "blade_seal_08", "hp_potion_05", "hp_potion_05",
                                                 "ring_01", "blade_seal_08", "ring_01"}));

    SimWorld plain = SimWorld::demo();
    EXPECT_TRUE(std::none_of(plain.monsters.begin(), plain.monsters.end(),
                             [](const SimMonsterSpec& s) { return s.seal_every > 0 || !s.seal_item.isEmpty(); }));
    plain.add_seal_drops(3);
    int sealed = 0;
    for (const SimMonsterSpec& s : plain.monsters) {
        const bool lang = s.name == QLatin1String("Lang");
        EXPECT_EQ(s.seal_every, lang ? 3 : 0) << s.name.toStdString();
        EXPECT_EQ(s.seal_item, lang ? QStringLiteral("blade_seal_08") : QString()) << s.name.toStdString();
        sealed += lang ? 1 : 0;
    }
    // The loop above would also pass for a world without any Lang; this makes sure it had some to
    // check.
    EXPECT_EQ(sealed, 4);
}

TEST(SimHunt, PickUpsByOwnerReachAndRoom) {
    Fight f;
    // Room for the potions and one more item. The wolf fang picked up first takes the second slot,
    // which sets up the full bag for the gem.
    f.p.bag_capacity = 2;
    f.p.bag = bj::array{bj::object{{"itemId", "hp_potion_01"}, {"count", 3}}};
    const auto drop = [&](double x, qint64 owner) {
        f.sent.clear();
        f.rules.add_drop(f.h, QStringLiteral("wolf_fang"), x, 0.0, owner, f.send);
        return json::to_int(json::get(f.sent.back().second.at("add").at(0), "id"), 0);
    };
    const auto pick = [&](qint64 id) { return f.ask("loot.pickup", ("{\"id\": " + std::to_string(id) + "}").c_str()); };
    // Another character's drop is refused within its window, anyone's after.
    const qint64 foreign = drop(1.0, 4242);
    pick(foreign);
    EXPECT_EQ(f.err(), "ERR_LOOT_OWNER");
    f.clock += 30.0;
    EXPECT_EQ(pick(foreign), (std::vector<std::string>{"state.delta", "inv.update"}));
    EXPECT_EQ(f.sent[0].second.at("rem").at(0).as_int64(), foreign);
    EXPECT_EQ(json::to_int(json::get(f.sent[1].second, "capacity"), 0), 2);
    EXPECT_EQ(f.h.drops.size(), 0u);
    // Out of reach (4 m + 0.6 m), then a full bag; a stack still takes one more.
    const qint64 far = drop(4.7, f.p.entity_id);
    pick(far);
    EXPECT_EQ(f.err(), "ERR_RANGE");
    const qint64 other = drop(1.0, f.p.entity_id);
    f.sent.clear();
    f.rules.add_drop(f.h, QStringLiteral("gem"), 1.0, 0.0, f.p.entity_id, f.send);
    const qint64 gem = json::to_int(json::get(f.sent.back().second.at("add").at(0), "id"), 0);
    pick(gem);
    EXPECT_EQ(f.err(), "ERR_BAG_FULL");
    // The bag is just as full as for the gem, but this is a second wolf fang and goes onto the
    // stack.
    EXPECT_EQ(pick(other), (std::vector<std::string>{"state.delta", "inv.update"}));
    EXPECT_EQ(f.h.stats.pickups, 2);
    // The dead pick nothing up.
    f.p.hp = 0;
    // `far` lies beyond the reach, so ERR_DEAD also shows that the character's death is checked
    // before the distance.
    pick(far);
    EXPECT_EQ(f.err(), "ERR_DEAD");
}

TEST(SimHunt, PickUpsLeftUnansweredAndALongOwnerWindow) {
    Fight f;
    f.rules.loot_owner_window_s = 1e6;
    f.sent.clear();
    f.rules.add_drop(f.h, QStringLiteral("wolf_fang"), 1.0, 0.0, 4242, f.send);
    const qint64 id = json::to_int(json::get(f.sent.back().second.at("add").at(0), "id"), 0);
    const std::string ask = "{\"id\": " + std::to_string(id) + "}";
    // Far longer than the 30 s that freed the drop in the test above, yet still inside the window
    // of 1e6 s.
    f.clock += 600.0;
    f.ask("loot.pickup", ask.c_str());
    EXPECT_EQ(f.err(), "ERR_LOOT_OWNER");
    // Not answered at all: no message, the drop stays, nothing counts.
    f.rules.answer_pickups = false;
    EXPECT_TRUE(f.ask("loot.pickup", ask.c_str()).empty());
    EXPECT_EQ(f.h.drops.size(), 1u);
    // The one refusal is the earlier ERR_LOOT_OWNER; the unanswered request adds none.
    EXPECT_EQ(f.h.stats.refused, 1);
    EXPECT_EQ(f.h.stats.pickups, 0);
}


TEST(SimHunt, DropRecordsNameTheItemAndItsSealAndGoldRaisesTheGold) {
    Fight f;
    auto items = std::make_shared<std::map<QString, SimHuntRules::ItemLook>>();
    (*items)[QStringLiteral("blade_sos_04")] = {QStringLiteral("Blade of Nova"), QStringLiteral("bronze")};
    (*items)[QStringLiteral("hp_potion_05")] = {QStringLiteral("Vitality Draught (XL)"), QString()};
    f.rules.items = items;
    // Returns the drop's record by value, since the next call clears the list it came from.
    const auto drop = [&](const char* item) {
        f.sent.clear();
        f.rules.add_drop(f.h, QLatin1String(item), 1.0, 0.0, f.p.entity_id, f.send);
        return f.sent.back().second.at("add").at(0).as_object();
    };
    // The table's key is in small letters, so this also checks that the lookup ignores case.
    const bj::object sealed = drop("Blade_Sos_04");
    EXPECT_EQ(sealed.at("name"), bj::value("Blade of Nova"));
    EXPECT_EQ(sealed.at("rarity"), bj::value("bronze"));
    const bj::object pot = drop("hp_potion_05");
    EXPECT_EQ(pot.at("name"), bj::value("Vitality Draught (XL)"));
    // An empty rarity leaves the field out instead of sending an empty text, and an item missing
    // from the table gets no name at all.
    EXPECT_FALSE(pot.contains("rarity"));
    EXPECT_FALSE(drop("wolf_fang").contains("name"));
    // Gold: into the purse, also with a full bag.
    f.p.bag_capacity = 1;
    // The one slot is taken by potions, so an ordinary new item would be refused with
    // ERR_BAG_FULL; gold never asks for a slot.
    f.p.bag = bj::array{bj::object{{"itemId", "hp_potion_01"}, {"count", 3}}};
    const bj::object gold = drop("gold");
    EXPECT_EQ(gold.at("name"), bj::value("Gold"));
    const qint64 before = f.p.gold;
    EXPECT_EQ(f.ask("loot.pickup", ("{\"id\": " + std::to_string(gold.at("id").as_int64()) + "}").c_str()),
              (std::vector<std::string>{"state.delta", "inv.update"}));
    EXPECT_EQ(f.p.gold, before + SimHuntRules::GOLD_DROP_AMOUNT);
    EXPECT_EQ(json::to_int(json::get(f.sent[1].second, "gold"), 0), f.p.gold);
    EXPECT_EQ(f.p.bag.size(), 1u);
}

}  // namespace
}  // namespace orvex::sim
