// The engine's pick-up decisions over the catalogue, the overrides, the
// page's switches and the grab pet's state: the gold rule first, catalogue
// items by their rule, the keyword table for the others, and a grab pet
// that counts only when its state says it collects.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "tests/ui/tabs/loot/loot_fixture.h"
#include "ui/tabs/loot/loot_decisions.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

const char* const FILE_JSON = R"J({"items": {
    "hp_potion_05": {"name": "Vitality Draught (XL)", "type": "consumable"},
    "sword01": {"name": "Iron Sword", "type": "weapon"},
    "blade_seal_08": {"name": "Blade of the Star", "type": "weapon", "seal": "Star"},
    "golden_ring": {"name": "Golden Ring", "type": "accessory"},
    "Case_Id": {"name": "Mixed Case", "type": "weapon"}
}})J";

Entity drop(qint64 id, const QString& name, std::optional<QString> code = std::nullopt, const QString& rarity = {}) {
    Entity e;
    e.entity_id = id;
    e.entity_type = QStringLiteral("drop");
    e.name = name;
    e.code_name = code;
    e.item_id = code;
    e.rarity = rarity;
    return e;
}

class LootDecisions : public ::testing::Test {
protected:
    bool pick(const Entity& e, bool pet_active = false) const {
        return decider.should_char_pickup(e, *cat, rules, sw, [pet_active] { return pet_active; });
    }
    std::shared_ptr<const LootCatalog> cat = catalog_of(FILE_JSON);
    LootRules rules;
    LootSwitches sw;
    LootDecider decider;
};

TEST_F(LootDecisions, GetItemRuleFindsByIdThenByLowerCaseNameElseTheFallback) {
    const LootRule pickup{true, true, false, false};
    const LootRule none{false, false, false, false};
    struct Case {
        const char* key;
        LootRule want;
    } cases[] = {
        {"", pickup},
        {"no_such_item", pickup},
        {"sword01", none},
        {"  sword01 \t", none},           // stripped
        {"SWORD01", pickup},               // not the id, and no item is named so
        {"iron sword", none},              // by name
        {"IRON SWORD", none},              // by lower-case name
        {"hp_potion_05", pickup},
        {"case_id", pickup},               // another case: not found (fallback)
        {"Case_Id", none},
        {"MIXED case", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(get_item_rule(*cat, rules, QString::fromUtf8(c.key)), c.want);
    }
    rules.insert_or_assign(QStringLiteral("sword01"), LootRule{false, false, true, false});
    LootRule got = get_item_rule(*cat, rules, QStringLiteral("sword01"));
    EXPECT_EQ(got, (LootRule{false, false, true, false}));
    got.store = false;  // a copy
    EXPECT_TRUE(rules.find(QStringLiteral("sword01"))->store);
}

TEST_F(LootDecisions, TheGoldSwitchDecidesTheGoldDropAloneAndCatalogueItemsKeepTheirRule) {
    rules.insert_or_assign(QStringLiteral("golden_ring"), LootRule{false, false, false, false});  // "do not pick up"
    struct Case {
        Entity e;
        bool by_switch;  // true: follows the gold switch; false: always `ruled`
        bool ruled;
    } cases[] = {
        {drop(1, QStringLiteral("Gold")), true, false},
        {drop(2, QStringLiteral("a pile of GOLD coins")), true, false},
        {drop(3, {}, QStringLiteral(" gold ")), true, false},
        {drop(4, {}, QStringLiteral("GOLD")), true, false},
        {drop(5, QStringLiteral("Gold"), QStringLiteral("gold")), true, false},
        // Catalogue items, by id or by name, follow their own rule.
        {drop(6, QStringLiteral("Golden Ring"), QStringLiteral("golden_ring")), false, false},
        {drop(7, QStringLiteral("Golden Ring")), false, false},
        {drop(8, QStringLiteral("GOLDEN RING"), QStringLiteral("unknown_id")), false, false},
        {drop(9, QStringLiteral("Blade of the Star"), QStringLiteral("blade_seal_08")), false, true},
    };
    for (bool on : {true, false}) {
        sw = LootSwitches{};
        sw.gold = on;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.e.entity_id);
            EXPECT_EQ(pick(c.e), c.by_switch ? on : c.ruled);
        }
    }
    // An unknown drop with an id other than "gold" is no gold drop: the
    // keyword table reads "gold" in its name as a seal.
    const Entity sealed = drop(10, QStringLiteral("Gold Charm"), QStringLiteral("charm_x"));
    sw = LootSwitches{};
    sw.gold = false;
    EXPECT_TRUE(pick(sealed));
    sw.sos = false;
    EXPECT_FALSE(pick(sealed));
}

TEST_F(LootDecisions, CatalogueItemsFollowTheirRuleAndThePetOnlyRuleYieldsToAnActivePet) {
    // Default rules: the potion and the sealed blade, not the plain sword.
    EXPECT_TRUE(pick(drop(1, QStringLiteral("Vitality Draught (XL)"), QStringLiteral("hp_potion_05"))));
    EXPECT_TRUE(pick(drop(2, QStringLiteral("whatever"), QStringLiteral("blade_seal_08"))));
    EXPECT_FALSE(pick(drop(3, QStringLiteral("Iron Sword"), QStringLiteral("sword01"))));
    // By name when the code is unknown or missing, in any case.
    EXPECT_FALSE(pick(drop(4, QStringLiteral("IRON SWORD"))));
    EXPECT_TRUE(pick(drop(5, QStringLiteral("vitality draught (xl)"), QStringLiteral("unknown"))));
    // The switches play no part for a catalogue item.
    sw = LootSwitches{false, false, false, false, false, true, true, true};
    EXPECT_FALSE(pick(drop(6, QStringLiteral("Iron Sword"), QStringLiteral("sword01"))));
    sw = LootSwitches{};
    // Pet only: the character takes it while no pet collects.
    rules.insert_or_assign(QStringLiteral("hp_potion_05"), LootRule{false, true, false, false});
    const Entity pot = drop(7, QStringLiteral("Vitality Draught (XL)"), QStringLiteral("hp_potion_05"));
    EXPECT_TRUE(pick(pot, false));
    EXPECT_FALSE(pick(pot, true));
    // Neither: never.
    rules.insert_or_assign(QStringLiteral("hp_potion_05"), LootRule{false, false, true, false});
    EXPECT_FALSE(pick(pot, false));
}

TEST_F(LootDecisions, DropsOutsideTheCatalogueFollowTheKeywordTable) {
    struct Case {
        const char* name;
        const char* rarity;
        bool LootSwitches::*decides;  // null: equipment or other
    } cases[] = {
        {"Sun Stone", "", &LootSwitches::sos},          // row 1 before row 3
        {"elixir stone", "", &LootSwitches::elixir},    // row 2 before row 3
        {"Plain Thing", "sos", &LootSwitches::sos},
        {"Thing", "SILVER", &LootSwitches::sos},
        {"Seal of Moon", "", &LootSwitches::sos},
        {"Lucky Powder", "", &LootSwitches::elixir},
        {"Stone Tablet", "", &LootSwitches::stones},
        {"HP Potion", "", &LootSwitches::pots},
        {"Universal Pill", "", &LootSwitches::pots},
        {"Vigor Draught", "", &LootSwitches::pots},
        {"Return Scroll", "", &LootSwitches::pots},
        {"Wolf Fang", "", nullptr},
        {"", "", nullptr},
        {"a.*(stone", "", &LootSwitches::stones},  // plain substrings, never a pattern
    };
    qint64 id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Entity e = drop(++id, QString::fromUtf8(c.name), std::nullopt, QString::fromUtf8(c.rarity).toLower());
        if (c.decides) {
            sw = LootSwitches{};
            sw.*(c.decides) = false;
            EXPECT_FALSE(pick(e));
            sw.*(c.decides) = true;
            EXPECT_TRUE(pick(e));
        } else {
            sw = LootSwitches{};
            sw.equip = false;
            sw.quest = false;
            EXPECT_FALSE(pick(e));
            sw.equip = true;
            EXPECT_TRUE(pick(e));
            sw.equip = false;
            sw.quest = true;
            EXPECT_TRUE(pick(e));
        }
    }
}

TEST_F(LootDecisions, ADropSeenBeforeFollowsEveryLaterChangeOfTheOverrides) {
    const Entity sword = drop(1, QStringLiteral("Iron Sword"), QStringLiteral("sword01"));
    const Entity ring = drop(2, QStringLiteral("Golden Ring"), QStringLiteral("golden_ring"));
    const Entity pot = drop(3, QStringLiteral("Vitality Draught (XL)"), QStringLiteral("hp_potion_05"));
    EXPECT_FALSE(pick(sword));
    EXPECT_TRUE(pick(pot));
    rules.insert_or_assign(QStringLiteral("hp_potion_05"), LootRule{false, false, false, false});
    rules.insert_or_assign(QStringLiteral("sword01"), LootRule{true, false, false, false});
    EXPECT_TRUE(pick(sword));
    EXPECT_FALSE(pick(pot));
    rules.find(QStringLiteral("sword01"))->char_ = false;  // in place
    EXPECT_FALSE(pick(sword));
    rules.erase(QStringLiteral("hp_potion_05"));  // the sword's override moves up
    rules.find(QStringLiteral("sword01"))->char_ = true;
    EXPECT_TRUE(pick(sword));
    EXPECT_TRUE(pick(pot));
    rules.erase_if([](const QString&, const LootRule&) { return true; });
    EXPECT_FALSE(pick(sword));
    (void)pick(ring);
    LootRules other;  // another table of the same keys
    other.insert_or_assign(QStringLiteral("sword01"), LootRule{true, false, false, false});
    rules = other;
    EXPECT_TRUE(pick(sword));
    rules.clear();
    EXPECT_FALSE(pick(sword));
}

TEST_F(LootDecisions, AChangedNameIsDecidedAgainAndTheMemoStaysBounded) {
    Entity e = drop(1, QStringLiteral("Iron Sword"));
    EXPECT_FALSE(pick(e));
    e.name = QStringLiteral("Vitality Draught (XL)");
    EXPECT_TRUE(pick(e));
    // Ids seen once each: those not asked about again go.
    for (qint64 i = 0; i < 5000; ++i) pick(drop(10 + i, QStringLiteral("Wolf Fang")));
    EXPECT_LE(decider.memo_size(), std::size_t(LootDecider::MEMO_CAP));
    for (qint64 i = 0; i < 20000; ++i) pick(drop(50000 + i, QStringLiteral("Wolf Fang")));
    EXPECT_LE(decider.memo_size(), std::size_t(LootDecider::MEMO_CAP));
    // A view of 1,200 drops asked about every pass settles and stays.
    for (int pass = 0; pass < 6; ++pass)
        for (qint64 i = 0; i < 1200; ++i) pick(drop(200000 + i, QStringLiteral("Wolf Fang")));
    const std::size_t settled = decider.memo_size();
    EXPECT_GE(settled, 1200u);
    for (qint64 i = 0; i < 1200; ++i) pick(drop(200000 + i, QStringLiteral("Wolf Fang")));
    EXPECT_EQ(decider.memo_size(), settled);
}

TEST(LootGrabPet, ActiveOnlyWhenTheSwitchTheClientAndThePetStateSaySo) {
    struct Case {
        const char* state;  // null: no "pet.state" yet
        bool active;
    } cases[] = {
        {nullptr, false},
        {R"({})", false},
        {R"({"active": true})", true},
        {R"({"grab_active": 1})", true},
        {R"({"summoned": "yes"})", true},
        {R"({"id": 5})", true},                       // no activity key: the id counts
        {R"({"id": ""})", false},
        {R"({"id": 5, "active": false})", false},     // the activity keys decide
        {R"({"id": 5, "summoned": 0})", false},
        {R"({"id": 5, "active": false, "grab_active": true})", true},
        {R"({"active": null})", false},
        {R"({"active": [], "id": 9})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state ? c.state : "none");
        std::optional<bj::object> st;
        if (c.state) st = json::parse(c.state).as_object();
        const bj::object* p = st ? &*st : nullptr;
        EXPECT_EQ(has_active_grab_pet(true, true, p), c.active);
        EXPECT_FALSE(has_active_grab_pet(false, true, p));
        EXPECT_FALSE(has_active_grab_pet(true, false, p));
    }
}

}  // namespace
