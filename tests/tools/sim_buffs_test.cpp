// The simulator's buffs, equipment and party mate, rule by rule on a fake
// clock: casts on the character and the mate with their effects, lists and
// ends, the refusals (already on in both forms, unknown, cooling down, out
// of range, the weapon or shield missing), heals and cures, the weapon and
// shield slots with their refusals and the unanswered mode, and equipment
// of every kind worn by using it from the bag.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/json/json_read.h"
#include "tools/datagen/datagen.h"
#include "tools/vavuvo_sim/sim_alchemy.h"
#include "tools/vavuvo_sim/sim_buffs.h"
#include "tools/vavuvo_sim/sim_reference_data.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;

const bj::object kSkills = bj::parse(R"({
    "guard": {"kind": "buff", "du": 30, "cd": 2000, "castMs": 400},
    "imbue": {"kind": "imbue", "durationMs": 15000},
    "fire_shield_a": {"kind": "buff", "du": 30},
    "bow_focus": {"kind": "buff", "du": 30, "weaponType": "bow|eu_crossbow"},
    "mend": {"kind": "heal", "range": 12},
    "purge": {"kind": "cure"},
    "strike": {"kind": "attack"},
    "raise_r": {"kind": "resurrect", "range": 10},
    "raise_v": {"kind": "revive", "range": 10}
})").as_object();

// Skills the reference table lacks, described only by a tree (the demo's
// party skills are).
const bj::object kTrees = bj::parse(R"({
    "force": {"cells": [
        {"g": "tree_mend", "lv": [{"k": "heal", "r": 12, "cd": 1500, "c": 400, "tg": "ally"}, {"k": "heal", "r": 30}]},
        {"g": "tree_raise", "lv": [{"k": "revive", "r": 10, "tg": "corpse"}]},
        {"n": "no id", "lv": [{"k": "heal"}]},
        {"g": "no_levels"}]},
    "other": {"cells": [{"g": "tree_mend", "lv": [{"k": "attack"}]}]},
    "broken": "not a tree"
})").as_object();

struct Gear {
    SimPlayerRules players;
    SimBuffRules rules;
    SimPlayer p;
    SimHunt h;
    SimGear g;
    double clock = 100.0;
    std::vector<std::pair<double, std::function<void(SimPlayer&, SimGear&, const SimBuffRules::Send&)>>> later;
    std::vector<std::pair<std::string, bj::value>> sent;
    SimBuffRules::Send send = [this](std::string_view type, const bj::value& data) {
        sent.emplace_back(std::string(type), data);
    };
    explicit Gear(SimBuffWorld w = {}) {
        players.clock = rules.clock = [this] { return clock; };
        rules.players = &players;
        rules.later = [this](const SimPlayer&, double s, auto f) { later.emplace_back(clock + s, std::move(f)); };
        rules.skills = [](const QString& group) -> const bj::object* {
            const bj::value* v = kSkills.if_contains(group.toStdString());
            return v ? &v->as_object() : nullptr;
        };
        p.entity_id = 500;
        p.hp = 400;
        p.max_hp = p.mp = p.max_mp = 1000;
        rules.tree_skills = SimBuffRules::tree_skill_records(kTrees);
        for (const char* s : {"guard", "imbue", "fire_shield_a", "bow_focus", "mend", "purge", "strike", "raise_r",
                              "raise_v", "tree_mend", "tree_raise"})
            h.known_skills[QString::fromLatin1(s)] = 1;
        rules.enter(p, g, w, bj::object{}, send);
        sent.clear();
    }
    // Sends one request; the types of what came back ("-" when it was not
    // handled here).
    std::vector<std::string> ask(const char* type, const char* data) {
        sent.clear();
        const bj::value d = bj::parse(data);
        if (!rules.handle(p, h, g, QString::fromLatin1(type), &d, send)) return {"-"};
        std::vector<std::string> out;
        for (const auto& [t, x] : sent) out.push_back(t);
        return out;
    }
    std::string err() const {
        for (const auto& [t, d] : sent)
            if (t == "err") return json::text_of(json::first_non_empty(d.as_object(), {"key", "code"}));
        return {};
    }
    const bj::value* last(const char* type) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->first == type) return &it->second;
        return nullptr;
    }
    void run_until(double t) {
        clock = t;
        for (std::size_t i = 0; i < later.size();) {
            if (later[i].first > clock) {
                ++i;
                continue;
            }
            auto f = std::move(later[i].second);
            later.erase(later.begin() + std::ptrdiff_t(i));
            f(p, g, send);
        }
    }
};

using Types = std::vector<std::string>;

TEST(SimBuffs, ABuffOnTheCharacterLastsItsDurationAndEnds) {
    Gear f;
    EXPECT_EQ(f.ask("skill.cast", R"({"groupId": "guard"})"), (Types{"cast.start", "cast.ok", "buffs.update"}));
    EXPECT_EQ(json::to_int(json::get(*f.last("cast.start"), "castMs"), 0), 400);
    const bj::array& list = json::get(*f.last("buffs.update"), "buffs")->as_array();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(json::to_int(json::get(list[0], "expiresAt"), 0), 130000);
    // On the character's own id too; already on, then cooling down.
    f.h.skill_ready.clear();
    EXPECT_EQ(f.ask("skill.cast", R"({"groupId": "guard", "targetId": 500})"), (Types{"err"}));
    EXPECT_EQ(f.err(), "ERR_BUFF_ACTIVE");
    f.run_until(130.0);
    EXPECT_EQ(f.sent.back().first, "buffs.update");
    EXPECT_EQ(json::get(*f.last("buff.ended"), "groupId")->as_string(), "guard");
    EXPECT_TRUE(json::get(*f.last("buffs.update"), "buffs")->as_array().empty());
    EXPECT_EQ(f.g.ended, QStringList{QStringLiteral("guard")});
    EXPECT_EQ(f.ask("skill.cast", R"({"groupId": "guard"})").front(), "cast.start");
    f.clock += 1.0;
    f.g.effects.clear();
    EXPECT_EQ(f.ask("skill.cast", R"({"groupId": "guard"})"), (Types{"err"}));
    EXPECT_EQ(f.err(), "ERR_COOLDOWN");
}

TEST(SimBuffs, AnEffectWhoseTimerIsLateHasEndedAllTheSame) {
    Gear f;
    f.ask("skill.cast", R"({"groupId": "imbue"})");
    f.clock = 115.0;  // the end timer has not run yet
    EXPECT_EQ(f.ask("skill.cast", R"({"groupId": "imbue"})"), (Types{"buff.ended", "buffs.update", "cast.start", "cast.ok", "buffs.update"}));
}

TEST(SimBuffs, AlreadyOnAsAKeyAndHiddenEffects) {
    SimBuffWorld w;
    w.active_as_key = true;
    w.hidden_effects = {{QStringLiteral("guard"), 1000.0}};
    Gear f(w);
    EXPECT_EQ(f.ask("skill.cast", R"({"groupId": "guard"})"), (Types{"err"}));
    EXPECT_EQ(f.err(), "err.skill.overlap_active");
    // A hidden effect is never listed.
    f.ask("skill.cast", R"({"groupId": "imbue"})");
    EXPECT_EQ(json::get(*f.last("buffs.update"), "buffs")->as_array().size(), 1u);
}

TEST(SimBuffs, RefusalsOfTheCast) {
    Gear f;
    f.h.known_skills.erase(QStringLiteral("guard"));
    f.ask("skill.cast", R"({"groupId": "guard"})");
    EXPECT_EQ(f.err(), "ERR_UNKNOWN_SKILL");
    // A shield buff without a shield, a bow buff with a sword.
    f.ask("skill.cast", R"({"groupId": "fire_shield_a"})");
    EXPECT_EQ(f.err(), "ERR_REQ_WEAPON");
    f.g.equip["weapon"] = bj::object{{"itemId", "sword_01"}};
    f.ask("skill.cast", R"({"groupId": "bow_focus"})");
    EXPECT_EQ(f.err(), "ERR_REQ_WEAPON");
    f.g.equip["weapon"] = bj::object{{"itemId", "eu_crossbow_02"}};
    EXPECT_EQ(f.ask("skill.cast", R"({"groupId": "bow_focus"})").front(), "cast.start");
    // Attacks, casts on monsters and dashes are the fight's.
    EXPECT_EQ(f.ask("skill.cast", R"({"groupId": "strike"})"), Types{"-"});
    EXPECT_EQ(f.ask("skill.cast", R"({"groupId": "guard", "targetId": 777})"), Types{"-"});
    EXPECT_EQ(f.ask("skill.cast", R"({"groupId": "guard", "x": 1, "z": 2})"), Types{"-"});
}

TEST(SimBuffs, HealsCuresAndTheMate) {
    SimBuffWorld w;
    SimMate m;
    m.id = 900;
    m.x = 12.0;
    m.hp = 100;
    m.statuses = bj::array{"poison"};
    w.mate = m;
    Gear f(w);
    f.p.statuses = bj::array{"burn"};
    EXPECT_EQ(f.ask("skill.cast", R"({"groupId": "mend"})"), (Types{"cast.start", "cast.ok", "vitals.update"}));
    EXPECT_EQ(f.p.hp, 800);
    EXPECT_EQ(f.ask("skill.cast", R"({"groupId": "purge"})"), (Types{"cast.start", "cast.ok", "statuses.update"}));
    EXPECT_TRUE(f.p.statuses.empty());
    // The mate: within the skill's range (12 m and the tolerance), then beyond.
    f.h.skill_ready.clear();
    EXPECT_EQ(f.ask("skill.cast", R"({"groupId": "mend", "targetId": 900})"), (Types{"cast.start", "cast.ok", "party.update"}));
    EXPECT_EQ(f.g.mate->hp, 500);
    EXPECT_EQ(f.g.mate_casts, QStringList{QStringLiteral("mend")});
    f.g.mate->x = 13.0;
    f.h.skill_ready.clear();
    f.ask("skill.cast", R"({"groupId": "mend", "targetId": 900})");
    EXPECT_EQ(f.err(), "ERR_RANGE");
    // A buff on the mate shows in its party record.
    f.g.mate->x = 5.0;
    f.ask("skill.cast", R"({"groupId": "guard", "targetId": 900})");
    const bj::array& members = json::get(*f.last("party.update"), "members")->as_array();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(json::to_int(json::get(members[1], "entityId"), 0), 900);
    EXPECT_EQ(json::get(members[1], "buffs")->as_array().size(), 1u);
    f.run_until(200.0);
    EXPECT_EQ(json::to_int(json::get(*f.last("buff.ended"), "targetId"), 0), 900);
}

TEST(SimBuffs, SkillsOnlyATreeDescribesAreReadFromTheirFirstLevel) {
    const auto recs = SimBuffRules::tree_skill_records(kTrees);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(bj::serialize(recs.at(QStringLiteral("tree_mend"))),
              R"({"kind":"heal","range":12,"cd":1500,"castMs":400,"target":"ally"})");
    EXPECT_EQ(bj::serialize(recs.at(QStringLiteral("tree_raise"))), R"({"kind":"revive","range":10,"target":"corpse"})");
    // A tree heal on the mate: its range is the tree's 12 m.
    SimBuffWorld w;
    SimMate m;
    m.id = 900;
    m.x = 12.0;
    m.hp = 100;
    w.mate = m;
    Gear f(w);
    ASSERT_EQ(f.ask("skill.cast", R"({"groupId": "tree_mend", "targetId": 900})"),
              (Types{"cast.start", "cast.ok", "party.update"}));
    EXPECT_EQ(f.g.mate->hp, 500);
    EXPECT_EQ(json::to_int(json::get(*f.last("cast.start"), "castMs"), 0), 400);
    f.h.skill_ready.clear();
    f.g.mate->x = 13.0;
    f.ask("skill.cast", R"({"groupId": "tree_mend", "targetId": 900})");
    EXPECT_EQ(f.err(), "ERR_RANGE");
}

// Both kinds the reference data gives a resurrection raise the dead mate,
// from the table or from a tree; the living are not raised, and a cast
// without the mate as target is the fight's.
TEST(SimBuffs, TheDeadMateIsRaisedByAResurrectionOfEitherKind) {
    for (const char* group : {"raise_r", "raise_v", "tree_raise"}) {
        SCOPED_TRACE(group);
        SimBuffWorld w;
        SimMate m;
        m.id = 900;
        m.x = 10.0;
        w.mate = m;
        Gear f(w);
        const std::string on_mate = std::string(R"({"targetId": 900, "groupId": ")") + group + "\"}";
        const std::string on_self = std::string(R"({"groupId": ")") + group + "\"}";
        EXPECT_EQ(f.ask("skill.cast", on_self.c_str()), Types{"-"});
        EXPECT_EQ(f.ask("skill.cast", on_mate.c_str()), (Types{"cast.start", "cast.ok"}));
        EXPECT_EQ(f.g.mate->hp, 1000);
        f.sent.clear();
        f.rules.kill_mate(f.p, f.g, f.send);
        EXPECT_EQ(json::to_int(json::get(*f.last("entity.hp"), "hp"), -1), 0);
        EXPECT_EQ(json::to_int(json::get(json::get(*f.last("party.update"), "members")->as_array()[1], "hp"), -1), 0);
        f.h.skill_ready.clear();
        EXPECT_EQ(f.ask("skill.cast", on_mate.c_str()), (Types{"cast.start", "cast.ok", "entity.hp", "party.delta"}));
        EXPECT_EQ(f.g.mate->hp, 500);
        EXPECT_EQ(f.g.mate_casts, (QStringList{QString::fromLatin1(group), QString::fromLatin1(group)}));
    }
}

TEST(SimBuffs, TheMatesHpIsSetWithinItsBounds) {
    SimBuffWorld w;
    w.mate = SimMate{};
    w.mate->id = 900;
    Gear f(w);
    for (const auto& [hp, want] : std::vector<std::pair<qint64, qint64>>{{300, 300}, {5000, 1000}, {-4, 0}}) {
        f.sent.clear();
        f.rules.set_mate_hp(f.p, f.g, hp, f.send);
        EXPECT_EQ(f.g.mate->hp, want);
        EXPECT_EQ(json::to_int(json::get(*f.last("entity.hp"), "hp"), -1), want);
        EXPECT_EQ(json::to_int(json::get(json::get(*f.last("party.update"), "members")->as_array()[1], "hp"), -1), want);
    }
    // Without a mate nothing goes out.
    Gear alone;
    alone.rules.set_mate_hp(alone.p, alone.g, 300, alone.send);
    EXPECT_TRUE(alone.sent.empty());
}

TEST(SimBuffs, WeaponAndShieldSlots) {
    SimBuffWorld w;
    w.equip = bj::object{{"weapon", bj::object{{"itemId", "spear_01"}}}};
    Gear f(w);
    f.p.bag = bj::array{bj::object{{"itemId", "shield_01"}}, nullptr};
    // Beside a two-handed spear: refused.
    EXPECT_EQ(f.ask("inv.move", R"({"from": {"c": "bag", "i": 0}, "to": {"c": "equip", "i": 1}})"), Types{"err"});
    EXPECT_EQ(f.err(), "ERR_TWO_HANDED");
    // The spear into the bag, then no weapon: refused (configurable).
    EXPECT_EQ(f.ask("inv.move", R"({"from": {"c": "equip", "i": 0}, "to": {"c": "bag", "i": 1}})"), Types{"inv.update"});
    const bj::value& up = *f.last("inv.update");
    EXPECT_TRUE(json::get(json::get(up, "equip"), "weapon")->is_null());
    EXPECT_EQ(json::text_of(json::get(json::get(json::get(up, "bag"), "1"), "itemId")), "spear_01");
    f.ask("inv.move", R"({"from": {"c": "bag", "i": 0}, "to": {"c": "equip", "i": 1}})");
    EXPECT_EQ(f.err(), "ERR_REQ_WEAPON");
    f.g.world.shield_needs_weapon = false;
    EXPECT_EQ(f.ask("inv.move", R"({"from": {"c": "bag", "i": 0}, "to": {"c": "equip", "i": 1}})"), Types{"inv.update"});
    // The spear beside the shield: refused.
    f.ask("inv.move", R"({"from": {"c": "bag", "i": 1}, "to": {"c": "equip", "i": 0}})");
    EXPECT_EQ(f.err(), "ERR_TWO_HANDED");
    EXPECT_EQ(f.g.equipment_moves, 2);
    // Unanswered: nothing comes back and nothing changes.
    f.g.world.answer_equipment = false;
    EXPECT_EQ(f.ask("inv.move", R"({"from": {"c": "equip", "i": 1}, "to": {"c": "bag", "i": 0}})"), Types{});
    EXPECT_EQ(f.g.equipment_unanswered, 1);
    EXPECT_EQ(json::text_of(json::get(json::get(f.g.equip, "shield"), "itemId")), "shield_01");
    // Moves inside the bag are another rule's.
    EXPECT_EQ(f.ask("inv.move", R"({"from": {"c": "bag", "i": 0}, "to": {"c": "bag", "i": 1}})"), Types{"-"});
}

// Every equipment index takes its piece from the bag and gives the worn one
// back; the update names all sixteen slots.
TEST(SimBuffs, EveryEquipmentSlotSwapsWithTheBag) {
    SimBuffWorld w;
    w.equip = bj::object{{"ringL", bj::object{{"itemId", "ring_01"}}}};
    Gear f(w);
    f.p.bag = bj::array{bj::object{{"itemId", "ring_02"}}, bj::object{{"itemId", "necklace_01"}}, nullptr};
    EXPECT_EQ(f.ask("inv.move", R"({"from": {"c": "bag", "i": 0}, "to": {"c": "equip", "i": 13}})"), Types{"inv.update"});
    const bj::value& up = *f.last("inv.update");
    EXPECT_EQ(json::get(up, "equip")->as_object().size(), 16u);
    EXPECT_EQ(json::text_of(json::get(json::get(json::get(up, "equip"), "ringL"), "itemId")), "ring_02");
    EXPECT_EQ(json::text_of(json::get(json::get(json::get(up, "bag"), "0"), "itemId")), "ring_01");
    EXPECT_EQ(f.ask("inv.move", R"({"from": {"c": "bag", "i": 1}, "to": {"c": "equip", "i": 12}})"), Types{"inv.update"});
    EXPECT_EQ(f.ask("inv.move", R"({"from": {"c": "equip", "i": 12}, "to": {"c": "bag", "i": 2}})"), Types{"inv.update"});
    EXPECT_EQ(json::text_of(json::get(json::get(json::get(*f.last("inv.update"), "bag"), "2"), "itemId")), "necklace_01");
    EXPECT_EQ(f.ask("inv.move", R"({"from": {"c": "bag", "i": 2}, "to": {"c": "equip", "i": 16}})"), Types{"err"});
}

// Using a piece of equipment from the bag wears it, as the game does, in
// the slot its kind is worn in (the demo data's slot words, else the
// record's type), whatever was worn there going to its bag slot; a ring
// takes the free hand. The alchemy's record keeps every such use; a potion
// is no equipment, and nothing is worn while the character is dead.
TEST(SimBuffs, UsingEquipmentFromTheBagWearsItWhereItsKindIsWorn) {
    QTemporaryDir dir;
    datagen::write_asset_tree(dir.path());
    const SimReferenceData ref(dir.path());
    struct Case {
        const char* record;  // the bag item
        const char* worn;    // equipment worn before, by slot
        const char* slot;    // where it is worn after; null: not worn
        const char* back;    // the item id in its bag slot after
    };
    const Case cases[] = {
        {R"({"itemId": "armor_chest_01"})", R"({"chest": {"itemId": "armor_moon_09"}})", "chest", "armor_moon_09"},
        {R"({"itemId": "necklace_star_07", "type": "accessory"})", "{}", "necklace", nullptr},
        {R"({"itemId": "earring_02"})", "{}", "earring", nullptr},
        {R"({"itemId": "eu_boots_01"})", "{}", "boots", nullptr},
        {R"({"itemId": "sword01"})", R"({"weapon": {"itemId": "spear_01"}})", "weapon", "spear_01"},
        {R"({"itemId": "ring_01"})", R"({"ringL": {"itemId": "ring_02"}})", "ringR", nullptr},
        {R"({"itemId": "ring_01"})", R"({"ringL": {"itemId": "ring_02"}, "ringR": {"itemId": "ring_02"}})", "ringL",
         "ring_02"},
        {R"({"itemId": "zz_unknown_ring", "type": "ringL"})", "{}", "ringL", nullptr},
        {R"({"itemId": "hp_potion_05", "count": 3})", "{}", nullptr, "hp_potion_05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        SimBuffWorld w;
        w.equip = bj::parse(c.worn).as_object();
        Gear f(w);
        f.rules.data = &ref.data();
        f.p.bag = bj::array{nullptr, bj::parse(c.record)};
        SimAlchemy a;
        const bj::value d = bj::parse(R"({"slot": 1})");
        EXPECT_FALSE(SimAlchemyRules::handle(a, f.p, f.g, QStringLiteral("inv.use"), &d, 0.0, &ref.data(), f.send));
        EXPECT_EQ(a.of(QStringLiteral("inv.use")).size(), c.slot ? 1u : 0u);
        const Types answered = f.ask("inv.use", R"({"slot": 1})");
        EXPECT_EQ(answered, c.slot ? Types{"inv.update"} : Types{"-"});
        if (c.slot && f.last("inv.update")) {
            const bj::value* on = json::get(json::get(*f.last("inv.update"), "equip"), c.slot);
            EXPECT_EQ(json::text_of(json::get(on, "itemId")), json::text_of(json::get(bj::parse(c.record), "itemId")));
        }
        EXPECT_EQ(json::text_of(json::get(f.p.bag[1], "itemId")), c.back ? c.back : "");
    }
    // The dead wear nothing.
    Gear dead;
    dead.rules.data = &ref.data();
    dead.p.hp = 0;
    dead.p.bag = bj::array{bj::object{{"itemId", "armor_chest_01"}}};
    EXPECT_EQ(dead.ask("inv.use", R"({"slot": 0})"), Types{"-"});
    EXPECT_EQ(json::text_of(json::get(dead.p.bag[0], "itemId")), "armor_chest_01");
}

TEST(SimBuffs, AutostackMergesStacksAndPacksTheBag) {
    // What stacks is the reference data's word (the pack's whole table:
    // tests/tools/vavuvo_sim/sim_pack_test.cpp).
    QTemporaryDir dir;
    datagen::write_asset_tree(dir.path());
    const SimReferenceData ref(dir.path());
    SimBuffWorld w;
    w.autostack = true;
    Gear f(w);
    f.rules.data = &ref.data();
    f.p.bag = bj::array{nullptr, bj::object{{"itemId", "hp_potion_05"}, {"count", 30}}, nullptr,
                        bj::object{{"itemId", "ring_01"}}, bj::object{{"itemId", "hp_potion_05"}, {"count", 12}}};
    EXPECT_EQ(f.ask("inv.autostack", "{}"), Types{"inv.update"});
    const bj::value* bag = json::get(*f.last("inv.update"), "bag");
    EXPECT_EQ(json::to_int(json::get(json::get(bag, "0"), "count"), 0), 42);
    EXPECT_EQ(json::text_of(json::get(json::get(bag, "1"), "itemId")), "ring_01");
    for (const char* k : {"2", "3", "4"}) EXPECT_TRUE(json::get(bag, k)->is_null()) << k;
    // A world that keeps its bag's places answers the pack with the bag as
    // it stands.
    Gear kept;
    kept.p.bag = bj::array{nullptr, bj::object{{"itemId", "hp_potion_05"}, {"count", 30}}};
    EXPECT_EQ(kept.ask("inv.autostack", "{}"), Types{"inv.update"});
    EXPECT_EQ(bj::value(kept.p.bag), bj::value(bj::array{nullptr, bj::object{{"itemId", "hp_potion_05"}, {"count", 30}}}));
}

TEST(SimBuffs, ARespawnOfTheDeadCharacterIsAnnouncedAsARevive) {
    Gear f;
    f.p.hp = 0;
    EXPECT_EQ(f.ask("respawn.request", "{}"), Types{"-"});  // the player rules answer the rest
    ASSERT_NE(f.last("revive.result"), nullptr);
    EXPECT_TRUE(json::get(*f.last("revive.result"), "ok")->as_bool());
}

}  // namespace
}  // namespace orvex::sim
