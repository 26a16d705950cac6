// The inventory page's widget-free rules as tables: the bag filter's
// search and categories and the first free slot; the wear rules (gear,
// race, target index, avatar kinds, ring choice, dead); the equipment
// summary's rounding, the aura tiers and the shield rule.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "ui/tabs/inventory/bag_filter.h"
#include "ui/tabs/inventory/equip_rules.h"
#include "ui/tabs/inventory/equip_summary.h"
#include "ui/tabs/inventory/inventory_tab.h"

using namespace orvex;
using namespace orvex::inventory;
namespace bj = boost::json;

namespace {

// Hands back an owned object, so a row's record outlives the parsed text. Malformed JSON makes the
// parse throw, which fails the test that uses the row instead of passing by accident.
bj::object obj(std::string_view t) { return bj::parse(t).as_object(); }

}  // namespace

// Sends each row's raw text through search_query_of first and then bag_item_passes, so trimming
// and case folding are tested together with the matching. The same query and category also go to
// filter_admits_all, which must agree with the verdict on the item.
TEST(BagFilter, SearchAndCategoriesAsTheTablesSay) {
    struct Case {
        const char* item;
        // A missing definition is not the same as one without a type: the q1 rows still find the
        // record's own name, but the record's type "weapon" does not satisfy the weapon category.
        const char* def;  // nullptr: no definition
        const char* text;  // as typed into the search box
        const char* category;
        bool passes;
    };
    // Degree rows match inside a longer text: "8dg" is found for degree 18 because "18dg" ends in
    // it, and is not found for degree 3. Blank text such as "   " counts as no query at all.
    const Case cases[] = {
        {R"({"itemId": "item_sword_01"})", R"({"name": "Iron Sword", "type": "weapon"})", "  Sword ", "all", true},
        {R"({"itemId": "item_sword_01"})", R"({"name": "Iron Sword", "type": "weapon"})", "SWORD", "weapon", true},
        {R"({"itemId": "item_sword_01"})", R"({"name": "Iron Sword", "type": "weapon"})", "", "armor", false},
        // a word of the id that the name lacks
        {R"({"itemId": "ch_blade_x"})", R"({"name": "Moon Edge", "type": "weapon"})", "blade", "all", true},
        // degree texts: dg matches every item, 8dg degree 8 and 18
        {R"({"itemId": "s1"})", R"({"name": "A", "degree": 8})", "8dg", "all", true},
        {R"({"itemId": "s2"})", R"({"name": "B", "degree": 18})", "8dg", "all", true},
        {R"({"itemId": "s3"})", R"({"name": "C", "degree": 3})", "8dg", "all", false},
        {R"({"itemId": "s4"})", R"({"name": "D"})", "dg", "all", true},
        {R"({"itemId": "s5"})", nullptr, "dg", "all", true},
        {R"({"itemId": "s6"})", R"({"name": "E", "degree": 18})", "8", "all", true},
        // the search is no pattern
        {R"({"itemId": "s7"})", R"({"name": "E"})", ".*", "all", false},
        // "pot" in the id passes the consumable button whatever the type
        {R"({"itemId": "Item_HP_POT_L"})", R"({"type": "misc"})", "", "consumable", true},
        {R"({"itemId": "x"})", R"({"type": "Scroll"})", "", "consumable", true},
        {R"({"itemId": "x"})", R"({"type": "weapon"})", "", "consumable", false},
        {R"({"itemId": "magic_stone_3"})", nullptr, "", "alchemy", true},
        {R"({"itemId": "elixir_w"})", nullptr, "", "alchemy", true},
        {R"({"itemId": "x"})", R"({"type": "elixir"})", "", "alchemy", true},
        {R"({"itemId": "x"})", R"({"type": "gloves"})", "", "armor", true},
        {R"({"itemId": "x"})", R"({"type": "shield"})", "", "weapon", true},
        // no definition: the record's name and the empty type
        {R"({"itemId": "q1", "name": "Strange Thing", "type": "weapon"})", nullptr, "strange", "all", true},
        {R"({"itemId": "q1", "name": "Strange Thing", "type": "weapon"})", nullptr, "", "weapon", false},
        // "id" when "itemId" is empty; an unknown key admits everything
        {R"({"itemId": "", "id": "ring_gold"})", nullptr, "ring", "nonsense", true},
        // no query: the unruled keys admit even an item of no kind at all
        {R"({})", nullptr, "   ", "all", true},
        {R"({"itemId": "x"})", R"({"type": "weapon"})", "", "", true},
        {R"({"itemId": "x"})", R"({"type": "weapon"})", "", "Weapon", true},
    };
    for (const Case& c : cases) {
        const bj::object item = obj(c.item);
        // The optional owns the parsed definition for the whole pass, so the pointer handed over
        // below stays valid. A null pointer stands for an item without a definition.
        const std::optional<bj::object> def = c.def ? std::optional(obj(c.def)) : std::nullopt;
        const QString query = search_query_of(QString::fromUtf8(c.text));
        const bool passes = bag_item_passes(item, def ? &*def : nullptr, query, QLatin1String(c.category));
        EXPECT_EQ(passes, c.passes) << c.item << " / " << c.text << " / " << c.category;
        // The page skips the items' fields when the filter admits all: it
        // must then admit this item too.
        if (filter_admits_all(query, QLatin1String(c.category))) {
            // The check runs one way only. If the shortcut said yes for an item the full filter
            // refuses, the page would show an item it should hide; a no merely means that the
            // items get examined.
            EXPECT_TRUE(passes) << c.item << " / " << c.text << " / " << c.category;
        }
    }
    // Any query or a ruled category looks at the items.
    for (const char* category : {"weapon", "armor", "consumable", "alchemy"})
        EXPECT_FALSE(filter_admits_all(QString(), QLatin1String(category))) << category;
    // Both halves have to be open for the shortcut: here a query alone closes it although the
    // category is "all", and the loop above closes it by category with no query.
    EXPECT_FALSE(filter_admits_all(QStringLiteral("x"), QStringLiteral("all")));
    EXPECT_TRUE(filter_admits_all(QString(), QStringLiteral("all")));
}

TEST(BagFilter, FirstFreeSlotWithinTheCapacity) {
    ItemRecordMap bag;
    EXPECT_EQ(first_free_slot(bag, 96), 0);
    // With no capacity there is no slot to offer, even in an empty bag, and -1 reports that.
    EXPECT_EQ(first_free_slot(bag, 0), -1);
    for (int i = 0; i < 96; ++i) bag[i] = obj(R"({"itemId": "x"})");
    EXPECT_EQ(first_free_slot(bag, 96), -1);
    // Slots 0 to 36 stay taken, so the one gap at 37 is also the lowest free slot. With a capacity
    // of 30 only slots 0 to 29 are searched, all of them taken, and the same gap no longer helps.
    bag.erase(37);
    EXPECT_EQ(first_free_slot(bag, 96), 37);
    EXPECT_EQ(first_free_slot(bag, 30), -1);  // slots beyond the capacity do not count
}

// Each row goes from item_words through is_gear and then through three target steps, each of which
// may replace the slot the one before it chose.
TEST(EquipRules, GearTargetsAndRefusals) {
    struct Case {
        const char* item;
        const char* def;
        bool gear;
        // -1 means that no slot was found, which is separate from being gear: the accessory
        // without a slot is gear and still has no target.
        int target;  // after the avatar and ring steps, with the rings worn below
        // The worn flags can override the side that the definition names: "ringL" with the left
        // ring worn moves to 14, and "ringR" with the right ring worn moves to 13. With both worn,
        // the choice falls back to 13.
        bool left_worn, right_worn;
    };
    // The rows of type "avatar" share one definition and differ only in the id, so the id alone
    // decides there: av_crown_1 gives 9, av_halo_1 gives 10, av_devil_hat gives 15 and dress_x
    // gives 8.
    const Case cases[] = {
        {R"({"itemId": "hp_potion"})", R"({"type": "potion"})", false, -1, false, false},
        // the record's type stands in for a missing definition
        {R"({"itemId": "w1", "type": "weapon"})", nullptr, true, 0, false, false},
        // the definition's type wins when it has the key
        {R"({"itemId": "w2", "type": "weapon"})", R"({"type": "potion"})", false, -1, false, false},
        {R"({"itemId": "acc"})", R"({"type": "accessory"})", true, -1, false, false},
        {R"({"itemId": "ring_a"})", R"({"type": "accessory", "slot": "ring"})", true, 13, false, false},
        {R"({"itemId": "ring_a"})", R"({"type": "accessory", "slot": "ringL"})", true, 14, true, false},
        {R"({"itemId": "ring_a"})", R"({"type": "accessory", "slot": "ringR"})", true, 13, false, true},
        {R"({"itemId": "ring_a"})", R"({"type": "accessory", "slot": "ring"})", true, 13, true, true},
        {R"({"itemId": "av_crown_1"})", R"({"type": "avatar"})", true, 9, false, false},
        {R"({"itemId": "av_halo_1"})", R"({"type": "avatar"})", true, 10, false, false},
        {R"({"itemId": "av_devil_hat"})", R"({"type": "avatar"})", true, 15, false, false},
        {R"({"itemId": "dress_x"})", R"({"type": "avatar"})", true, 8, false, false},
        {R"({"itemId": "hat_like"})", R"({"type": "armor", "slot": "avatarhat"})", true, 9, false, false},
        {R"({"itemId": "x"})", R"({"type": "suit"})", true, 8, false, false},
    };
    for (const Case& c : cases) {
        const bj::object item = obj(c.item);
        const std::optional<bj::object> def = c.def ? std::optional(obj(c.def)) : std::nullopt;
        const ItemWords w = item_words(item, def ? &*def : nullptr);
        EXPECT_EQ(is_gear(w), c.gear) << c.item;
        // The id is lowered before avatar_target receives it. Looking it up with at() throws when
        // the key is absent, so every row of this table needs an "itemId".
        const QString id = QString::fromUtf8(item.at("itemId").as_string().c_str()).toLower();
        // The order matters: ring_target runs last because it adjusts the slot already found,
        // using what is worn.
        int t = avatar_target(table_target(w), w, id);
        t = ring_target(t, w, c.left_worn, c.right_worn);
        EXPECT_EQ(t, c.target) << c.item << " " << (c.def ? c.def : "");
    }

    struct RaceCase {
        const char* race;
        const char* name;
        const char* who;
        RaceRefusal r;
    };
    // An item with no race is still refused to a Chinese character when its name holds
    // "Sagittarius" in either casing. With neither a race nor that word, nothing is refused.
    const RaceCase races[] = {
        {"European", "Robe", "Chinese", RaceRefusal::EuropeanItem},
        {"European", "Robe", "European", RaceRefusal::None},
        {"", "SAGITTARIUS Bow", "Chinese", RaceRefusal::EuropeanItem},
        {"", "Sagittarius Bow", "European", RaceRefusal::None},
        {"Chinese", "Blade", "European", RaceRefusal::ChineseItem},
        {"Chinese", "Blade", "Chinese", RaceRefusal::None},
        {"", "Ring", "European", RaceRefusal::None},
    };
    for (const RaceCase& c : races) {
        ItemWords w;
        // The race is set directly and in lower case, bypassing item_words, while the item's name
        // and the character's race keep their casing.
        w.race = QString::fromUtf8(c.race).toLower();
        EXPECT_EQ(race_refusal(w, QString::fromUtf8(c.name), QString::fromUtf8(c.who)), c.r) << c.race << c.name << c.who;
    }
    // Zero health alone does not mean dead: with a maximum of 0 the answer is no, and only a
    // positive maximum with nothing left counts.
    EXPECT_FALSE(is_dead(0, 0));
    EXPECT_TRUE(is_dead(100, 0));
    EXPECT_FALSE(is_dead(100, 1));
}

TEST(EquipSummary, RoundingPerRowAndTheTable) {
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. std::round would give 3 and
    // -3 for 2.5 and -2.5.
    EXPECT_EQ(round_half_even(2.5), 2);
    EXPECT_EQ(round_half_even(3.5), 4);
    EXPECT_EQ(round_half_even(11.5), 12);
    EXPECT_EQ(round_half_even(-2.5), -2);

    GearTotals t;
    ItemStats a;
    a.set("physDef", 10.4);
    a.set("physAtkMin", 10.5);
    a.set("physAtkMax", 11.5);
    a.set("blockRatio", 3);
    t.add(a);
    // The same item is added twice so that rounding each item and rounding the sum give different
    // totals.
    t.add(a);
    const QString s = render(summary_text(t), "tr");
    EXPECT_TRUE(s.contains(QStringLiteral("<b style='color:#E2E8F0;'>+21</b>"))) << s.toStdString();  // 20.8 once
    // Attack is rounded per item before it is summed: 10.5 becomes 10 and 11.5 becomes 12, so two
    // items show 20 ~ 24. Rounding the sums would show 21 ~ 23, while the defence row above does
    // round its sum.
    EXPECT_TRUE(s.contains(QStringLiteral("<b style='color:#F87171;'>20 ~ 24</b>"))) << s.toStdString();
    // The two block ratios of 3 add up to 6, and Turkish puts the percent sign before the number.
    EXPECT_TRUE(s.contains(QStringLiteral("0</b> / <b style='color:#38BDF8;'>%6</b>"))) << s.toStdString();

    // With nothing worn the table keeps all its nine rows and shows zeros, so the summary does not
    // shrink or vanish.
    const QString empty = render(summary_text(GearTotals{}), "tr");
    EXPECT_TRUE(empty.startsWith(QStringLiteral("<table width='100%' cellspacing='1' cellpadding='1' "
                                                "style='font-size:10.5px;'>")));
    EXPECT_TRUE(empty.contains(QStringLiteral("0 ~ 0")));
    EXPECT_TRUE(empty.contains(QStringLiteral("/ <b style='color:#38BDF8;'>%0</b>")));
    EXPECT_TRUE(empty.endsWith(QStringLiteral(" MP</b></td></tr></table>")));
    EXPECT_EQ(empty.count(QStringLiteral("<tr>")), 9);
    // The labels and the percent in the reader's form.
    const QString en = render(summary_text(t), "en");
    EXPECT_TRUE(en.contains(QStringLiteral("0</b> / <b style='color:#38BDF8;'>6%</b>"))) << en.toStdString();
    EXPECT_FALSE(en.contains(QStringLiteral("Kritik"))) << en.toStdString();
}

TEST(EquipSummary, AuraTiersAndThePlusLevel) {
    struct Case {
        std::vector<const char*> worn;
        const char* tier;
        // The highest plus is reported whatever the tier: a star seal with plus 9 gives "star" and
        // 9.
        std::int64_t max_plus;
    };
    // Plus 4 stays "normal" and plus 5 reaches "plus". A "plus" key that is present wins over
    // "optLevel" even at 0, and a non-numeric one counts as 0. A seal tier outranks the plus tier
    // in either order of the items, so moon beside plus 7 gives "moon" and 7.
    const std::vector<Case> cases = {
        {{}, "normal", 0},
        {{R"({"id": "a", "seal": "Star", "plus": 9})"}, "star", 9},
        {{R"({"id": "ITEM_X_GOLD"})"}, "sun", 0},
        {{R"({"id": "a", "seal": "gold", "plus": 4})"}, "normal", 4},
        {{R"({"id": "a", "seal": "sosun"})"}, "sun", 0},
        {{R"({"id": "a", "plus": 5})"}, "plus", 5},
        {{R"({"id": "a", "optLevel": 6})"}, "plus", 6},
        {{R"({"id": "a", "plus": 0, "optLevel": 6})"}, "normal", 0},
        {{R"({"id": "a", "seal": "moon"})", R"({"id": "b", "plus": 7})"}, "moon", 7},
        {{R"({"id": "b", "plus": 7})", R"({"id": "a", "seal": "moon"})"}, "moon", 7},
        {{R"({"id": "", "itemId": "w_silver"})"}, "moon", 0},
        {{R"({"id": "a", "plus": "x"})"}, "normal", 0},
    };
    for (const Case& c : cases) {
        ItemRecordMap equip;
        int k = 0;
        // Gives each record its own slot key in the row's order, which lets the two mixed rows
        // check both orders.
        for (const char* w : c.worn) equip[k++] = obj(w);
        const Aura a = aura_of(equip);
        EXPECT_EQ(a.tier, c.tier) << (c.worn.empty() ? "" : c.worn[0]);
        EXPECT_EQ(a.max_plus, c.max_plus) << (c.worn.empty() ? "" : c.worn[0]);
    }
}

TEST(EquipSummary, TheShieldRule) {
    // Uses the page's own weapon list through a view, so a change to that list is tested here too.
    const auto compatible = std::span<const std::string_view>(InventoryTab::SHIELD_COMPATIBLE_WEAPONS);
    struct Case {
        const char* weapon;
        const char* def;
        const char* reason;  // nullptr: a shield may be worn
    };
    // The list names the weapons that allow a shield, so a stated type outside it, such as
    // "laser", blocks one. Without a type the id is consulted: eu_tsword_01 blocks, while
    // mystery_01 tells nothing and does not. The reason names the weapon if a name is known,
    // otherwise it uses a general phrase.
    const Case cases[] = {
        {R"({"itemId": "w"})", R"({"name": "Long Spear", "weaponType": "spear"})", "Long Spear ile kalkan takılamaz"},
        {R"({"itemId": "eu_tsword_01"})", nullptr, "Çift el silah ile kalkan takılamaz"},
        {R"({"itemId": "eu_tsword_01", "name": "Claymore"})", nullptr, "Claymore ile kalkan takılamaz"},
        {R"({"itemId": "sword_01"})", nullptr, nullptr},
        {R"({"itemId": "eu_sword_01"})", nullptr, nullptr},
        {R"({"itemId": "w", "weaponType": "  BOW "})", nullptr, "Çift el silah ile kalkan takılamaz"},
        {R"({"itemId": "w", "weaponType": "laser"})", nullptr, "Çift el silah ile kalkan takılamaz"},
        {R"({"itemId": "mystery_01"})", nullptr, nullptr},  // type unknown: never passive
        {R"({"itemId": "w", "weaponType": "spear"})", R"({"weaponType": "blade"})", nullptr},  // the definition first
    };
    for (const Case& c : cases) {
        const std::optional<bj::object> def = c.def ? std::optional(obj(c.def)) : std::nullopt;
        // The definition may be null, in which case the record alone decides.
        const auto r = shield_block_reason(obj(c.weapon), def ? &*def : nullptr, compatible);
        if (!c.reason)
            EXPECT_FALSE(r.has_value()) << c.weapon;
        else
            EXPECT_EQ(r.value_or(SourceText()).turkish().toStdString(), c.reason) << c.weapon;
    }
}
