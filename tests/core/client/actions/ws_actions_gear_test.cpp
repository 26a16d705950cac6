/*
 * Tests how the client reads worn gear, searches the bag and asks the server to move items for a
 * skill. Inventory is set as raw JSON and item definitions come from DEFS while a
 * ScopedItemDefinitions lives. The equip methods return whether a move was asked for, and h.sent()
 * hands over the frames since its last call. They do not change the inventory themselves, so the
 * tests edit it where a move is to count as done. In the frames, equip place 0 is the weapon and 1
 * the shield.
 */
#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/action_harness.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using json::parse;
using test::js;

// Each entry differs in the field that decides its case. high_shield asks for level 21, one above
// the 20 used below, and lvl_shield states its level under the other key.
const char* DEFS = R"({
    "kind_blade": {"kind": "blade"},
    "def_spear": {"weaponType": "spear"},
    "def_eu_staff": {"weaponType": "eu_staff"},
    "shield_def": {"type": "shield", "race": "chinese", "reqLevel": 10, "name": "Round Shield"},
    "eu_shield": {"type": "shield", "race": "european"},
    "stone_shield": {"type": "shield"},
    "armor_slot_shield": {"type": "armor", "slot": "shield"},
    "plain_slot_shield": {"slot": "shield"},
    "weapon_shield": {"type": "weapon", "weaponType": "shield"},
    "high_shield": {"type": "shield", "reqLevel": 21},
    "lvl_shield": {"type": "shield", "level": 25},
    "bad_lvl_shield": {"type": "shield", "reqLevel": "abc"}
})";

TEST(Weapons, WornWeaponAndTypes) {
    test::ScopedItemDefinitions defs(DEFS);
    test::ActionHarness h(false);
    auto& inv = h.ws->inventory;
    EXPECT_EQ(h.ws->get_equipped_weapon_info(), std::make_pair(QString(), QString()));
    // An empty "weapon" record does not hide place "6". The id keeps its case, and its type stays
    // empty as neither a definition nor the id tells it.
    inv["equip"] = parse(R"({"weapon": {}, "6": {"itemId": "Weird_Stick"}})");
    EXPECT_EQ(h.ws->get_equipped_weapon_info(), std::make_pair(QStringLiteral("Weird_Stick"), QString()));
    // The type comes from the definition, here from "kind" because there is no "weaponType".
    inv["equip"] = parse(R"({"6": {"itemId": "kind_blade"}})");
    EXPECT_EQ(h.ws->get_equipped_weapon_info().second, QStringLiteral("blade"));
    // Worn gear may also be a list, where the "slot" text in any case marks the weapon and "id"
    // serves for a missing itemId.
    inv["equip"] = parse(R"([{"slot": "WEAPON", "id": "my_longbow_01"}])");
    EXPECT_EQ(h.ws->get_equipped_weapon_info().second, QStringLiteral("bow"));  // anywhere in the id
    inv["equip"] = parse(R"({"0": "junk"})");
    EXPECT_EQ(h.ws->get_equipped_weapon_info(), std::make_pair(QString(), QString()));

    EXPECT_FALSE(h.ws->is_two_handed_weapon());
    // A type that is passed in is trimmed and compared in any case, so the unknown id does not
    // matter.
    EXPECT_TRUE(h.ws->is_two_handed_weapon(QStringLiteral("whatever"), QStringLiteral("  EU_HARP ")));
    // With no definition the id itself gives the type; the next two ids get theirs from DEFS,
    // where eu_staff is one-handed and spear two-handed.
    EXPECT_TRUE(h.ws->is_two_handed_weapon(QStringLiteral("eu_tstaff_01")));
    EXPECT_FALSE(h.ws->is_two_handed_weapon(QStringLiteral("def_eu_staff")));
    EXPECT_TRUE(h.ws->is_two_handed_weapon(QStringLiteral("def_spear")));
}

TEST(Weapons, FreeBagSlot) {
    test::ActionHarness h(false);
    auto& inv = h.ws->inventory;
    inv["bag"] = parse(R"({"0": {"itemId": "a"}, "1": {"itemId": "b"}, "3": {"itemId": "c"}})");
    EXPECT_EQ(h.ws->find_empty_bag_slot(), 2);
    // A record with an empty itemId leaves its slot free, and the key "x" is no slot.
    inv["bag"] = parse(R"({"0": {"itemId": "a"}, "1": {"itemId": "b"}, "2": {"itemId": ""}, "x": {"itemId": "q"}})");
    EXPECT_EQ(h.ws->find_empty_bag_slot(), 2);
    inv["bag_capacity"] = 2;
    // Capacity 2 allows slots 0 and 1, both taken. The item in slot 5 lies beyond it and changes
    // nothing.
    inv["bag"] = parse(R"({"0": {"itemId": "a"}, "1": {"itemId": "b"}, "5": {"itemId": "c"}})");
    EXPECT_EQ(h.ws->find_empty_bag_slot(), std::nullopt);
    inv["bag_capacity"] = 0;  // counts as 96
    bj::array list;
    for (int i = 0; i < 10; ++i) list.push_back(bj::object{{"itemId", "x"}});
    inv["bag"] = list;
    EXPECT_EQ(h.ws->find_empty_bag_slot(), 10);
    list.clear();
    // A list is searched to its end even past the capacity: slot 97 is returned although the
    // capacity is 96.
    for (int i = 0; i < 100; ++i) list.push_back(i == 97 ? bj::object{} : bj::object{{"itemId", "x"}});
    inv["bag"] = list;
    inv["bag_capacity"] = 96;
    EXPECT_EQ(h.ws->find_empty_bag_slot(), 97);
    // A bag that is neither list nor object gives no slot, rather than slot 0.
    inv["bag"] = 5;
    EXPECT_EQ(h.ws->find_empty_bag_slot(), std::nullopt);
}

TEST(Weapons, SwapForASkill) {
    test::ScopedItemDefinitions defs(DEFS);
    test::ActionHarness h;
    auto& inv = h.ws->inventory;
    inv["equip"] = parse(R"({"weapon": {"itemId": "def_spear"}})");
    // No wish, a blank wish, a fitting type and a fitting id all return false: there is nothing to
    // move, and nothing is sent.
    EXPECT_FALSE(h.ws->equip_weapon_for_skill());
    EXPECT_FALSE(h.ws->equip_weapon_for_skill(QStringLiteral(" | ")));
    EXPECT_FALSE(h.ws->equip_weapon_for_skill(QStringLiteral("SPEAR|GLAVIE")));
    EXPECT_FALSE(h.ws->equip_weapon_for_skill({}, QStringLiteral("  DEF_Spear ")));
    EXPECT_TRUE(h.sent().empty());

    inv["bag"] = parse(R"({"0": {"name": "no id", "weaponType": "bow"}, "1": {"itemId": "x_bow_01"},
                           "2": {"itemId": "eu_crossbow_03"}, "3": {"itemId": "blade_01"}, "4": {"itemId": "my_sword"}})");
    EXPECT_FALSE(h.ws->equip_weapon_for_skill(QStringLiteral("bow")));  // "bow" inside an id does not count in the bag
    // Slot 2 fits a type and slot 4 is the item named; the first frame below shows that slot 2 is
    // taken. The next call names no type and gets slot 4.
    EXPECT_TRUE(h.ws->equip_weapon_for_skill(QStringLiteral("eu_crossbow|blade"), QStringLiteral("my_sword")));
    EXPECT_TRUE(h.ws->equip_weapon_for_skill({}, QStringLiteral("my_sword")));
    auto f = h.sent();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].data, js(R"({"from": {"c": "bag", "i": 2}, "to": {"c": "equip", "i": 0}})"));
    EXPECT_EQ(f[1].data, js(R"({"from": {"c": "bag", "i": 4}, "to": {"c": "equip", "i": 0}})"));

    // A two-handed weapon with a shield worn: the shield goes first.
    inv["equip"] = parse(R"({"weapon": {"itemId": "blade_02"}, "shield": {"itemId": "shield_def"}})");
    bj::object bag;
    // Slots 0 to 11 are filled, with the bow in 5, so the first free slot for the shield is 12.
    for (int i = 0; i < 12; ++i) bag[std::to_string(i)] = bj::object{{"itemId", "junk"}};
    bag["5"] = bj::object{{"itemId", "bow_07"}};
    inv["bag"] = bag;
    EXPECT_TRUE(h.ws->equip_weapon_for_skill(QStringLiteral("bow")));
    f = h.sent();
    // One frame only: the bow is not asked for in the same call. The caller has to call again once
    // the shield is off.
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].data, js(R"({"from": {"c": "equip", "i": 1}, "to": {"c": "bag", "i": 12}})"));
    // Plays the server's part, since the call left the shield in the inventory.
    inv["equip"].as_object().erase("shield");
    EXPECT_TRUE(h.ws->equip_weapon_for_skill(QStringLiteral("bow")));
    EXPECT_EQ(h.sent()[0].data, js(R"({"from": {"c": "bag", "i": 5}, "to": {"c": "equip", "i": 0}})"));
    // No free slot: the weapon is asked for with the shield still worn.
    inv["equip"].as_object()["shield"] = bj::object{{"itemId", "shield_def"}};
    // With 12 slots, all full, the shield has nowhere to go.
    inv["bag_capacity"] = 12;
    EXPECT_TRUE(h.ws->equip_weapon_for_skill(QStringLiteral("bow")));
    EXPECT_EQ(h.sent()[0].data, js(R"({"from": {"c": "bag", "i": 5}, "to": {"c": "equip", "i": 0}})"));
}

TEST(Shields, WornShield) {
    test::ActionHarness h(false);
    auto& inv = h.ws->inventory;
    // The worn shield is looked for under "shield", "1" and "7". As with the weapon, an empty
    // record does not stop the search.
    inv["equip"] = parse(R"({"7": {"itemId": "s7"}})");
    EXPECT_EQ(h.ws->get_equipped_shield_info(), std::make_pair(QStringLiteral("s7"), true));
    inv["equip"] = parse(R"({"shield": {}, "1": {"id": "s1"}})");
    EXPECT_EQ(h.ws->get_equipped_shield_info(), std::make_pair(QStringLiteral("s1"), true));
    inv["equip"] = parse(R"([{"slot": "SHIELD", "itemId": "a"}])");
    EXPECT_TRUE(h.ws->get_equipped_shield_info().second);
    // Unlike its case, a blank in the slot text counts: " shield" is not recognised.
    inv["equip"] = parse(R"([{"slot": " shield", "itemId": "a"}])");
    EXPECT_FALSE(h.ws->get_equipped_shield_info().second);
    inv["equip"] = parse(R"({"shield": {"name": "no id"}})");
    EXPECT_EQ(h.ws->get_equipped_shield_info(), std::make_pair(QString(), false));
}

TEST(Shields, UsableShieldInTheBag) {
    test::ScopedItemDefinitions defs(DEFS);
    test::ActionHarness h(false);
    auto& inv = h.ws->inventory;
    auto& s = h.ws->stats;
    s.race = QStringLiteral("Chinese");
    s.level = 20;
    const auto slot_of = [&](const QString& target = {}) {
        const auto m = h.ws->find_usable_shield_in_bag(target);
        return m ? m->slot : -1;
    };
    // Without a target the first slot that passes is taken, here 6. Slots 1 to 5 fail by type,
    // race or level, a level that is no number included. Slot 0 is passed over in all the searches
    // below, although its definition calls it a shield.
    inv["bag"] = parse(R"({"0": {"itemId": "stone_shield"}, "1": {"itemId": "armor_slot_shield"},
        "2": {"itemId": "eu_shield"}, "3": {"itemId": "high_shield"}, "4": {"itemId": "lvl_shield"},
        "5": {"itemId": "bad_lvl_shield"}, "6": {"itemId": "plain_slot_shield"}, "7": {"itemId": "shield_def"},
        "8": {"itemId": "weapon_shield"}, "9": {"itemId": "my_Shield_x", "name": "Old Shield"}})");
    EXPECT_EQ(slot_of(), 6);
    EXPECT_EQ(slot_of(QStringLiteral("MY_shield_x")), 9);
    // A target that is not in the bag is no failure; the search falls back to the first usable
    // shield.
    EXPECT_EQ(slot_of(QStringLiteral("missing")), 6);
    const auto m = h.ws->find_usable_shield_in_bag(QStringLiteral("shield_def"));
    ASSERT_TRUE(m.has_value());
    // The bag record has no name, so the one in the match comes from the definition.
    EXPECT_EQ(*m, (VavUvoWsClient::BagMatch{7, QStringLiteral("shield_def"), QStringLiteral("Round Shield")}));
    // Level 0 switches the test off, and high_shield in slot 3 now passes.
    s.level = 0;  // no level test
    EXPECT_EQ(slot_of(), 3);
    s.race = QStringLiteral("European");
    EXPECT_EQ(slot_of(), 2);
    inv["bag"] = parse(R"({"1": {"itemId": "tower_shield_nodef"}})");  // no definition: the id decides
    EXPECT_EQ(slot_of(), 1);
}

TEST(Shields, EquipForASkill) {
    test::ScopedItemDefinitions defs(DEFS);
    test::ActionHarness h;
    auto& inv = h.ws->inventory;
    inv["equip"] = parse(R"({"shield": {"itemId": "Shield_Def"}})");
    inv["bag"] = parse(R"({"3": {"itemId": "plain_slot_shield"}})");
    // Any worn shield will do when none is named. A named one is compared in any case and is
    // fetched only if another is worn.
    EXPECT_FALSE(h.ws->equip_shield_for_skill());
    EXPECT_FALSE(h.ws->equip_shield_for_skill(QStringLiteral("shield_def")));
    EXPECT_TRUE(h.ws->equip_shield_for_skill(QStringLiteral("plain_slot_shield")));
    inv["equip"] = bj::object();
    inv["bag"] = bj::object();
    EXPECT_FALSE(h.ws->equip_shield_for_skill());
    const auto f = h.sent();
    ASSERT_EQ(f.size(), 1u);
    // The worn shield is not taken off first, unlike before a two-handed weapon: one frame from
    // bag 3 to place 1 is all.
    EXPECT_EQ(f[0].data, js(R"({"from": {"c": "bag", "i": 3}, "to": {"c": "equip", "i": 1}})"));
}

TEST(BagMatching, ExactWinsPrefixTakesTheLast) {
    test::ActionHarness h(false);
    auto& inv = h.ws->inventory;
    // A missing quantity counts as in stock, but a "qty" of 0 does not, even with a "count" of 5
    // beside it. That leaves slots 1 and 2 for the grain prefix, and the later one wins.
    inv["bag"] = parse(R"({"1": {"itemId": "hp_grain_01", "qty": 2}, "2": {"itemId": "hp_grain_02"},
        "3": {"itemId": "hp_grain_03", "qty": 0, "count": 5}, "4": {"itemId": "pill_x", "qty": "bad"},
        "5": {"itemId": "Mp_Potion", "name": "Blue"}})");
    const auto slot = [&](const QString& exact, const QStringList& p) {
        const auto m = h.ws->find_bag_slot_matching(exact, p);
        return m ? m->slot : -1;
    };
    EXPECT_EQ(slot({}, {QStringLiteral("HP_GRAIN")}), 2);
    EXPECT_EQ(slot(QStringLiteral("hp_grain_01"), {QStringLiteral("hp_grain")}), 1);
    // An empty prefix is ignored; if it matched everything, slot 5 would be returned.
    EXPECT_EQ(slot({}, {QString(), QStringLiteral("pill")}), -1);  // unreadable quantity: skipped
    EXPECT_EQ(slot({}, {}), -1);
    EXPECT_EQ(slot({}, {QStringLiteral(" ")}), 5);  // blank after trimming matches every item
    // An exact id is found in any case, and the match carries the id as the bag spells it.
    const auto m = h.ws->find_bag_slot_matching(QStringLiteral("mp_potion"));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(*m, (VavUvoWsClient::BagMatch{5, QStringLiteral("Mp_Potion"), QStringLiteral("Blue")}));
}

}  // namespace
}  // namespace orvex
