// The item table's filter, bulk actions, reset and summary over a small
// catalogue, and the override table's one-pass removal.

#include <gtest/gtest.h>

#include "tests/ui/tabs/loot/loot_fixture.h"
#include "ui/tabs/loot/loot_filter.h"

using namespace orvex;
using namespace orvex::test;

namespace {

// The expected lists below follow the order of these entries, so moving one changes the results.
// Some entries lack a degree, race or seal on purpose: a missing degree counts as 0. The two
// sealed pieces are picked up by default, while the plain sword and ring are not.
const char* const FILE_JSON = R"J({"items": {
    "elixir_weapon_01": {"name": "Weapon Elixir", "type": "elixir"},
    "hp_potion_05": {"name": "Vitality Draught (XL)", "type": "consumable", "race": "chinese"},
    "blade_gold": {"name": "Sun Blade", "type": "weapon", "seal": "gold", "degree": 8, "race": "chinese"},
    "robe_bronze": {"name": "Bronze Robe", "type": "armor", "seal": "bronze", "degree": 3, "race": "european"},
    "sword01": {"name": "Iron Sword", "type": "weapon", "degree": 1, "race": "chinese"},
    "ring_01": {"name": "Copper Ring", "type": "accessory", "degree": 1},
    "quest_token": {"name": "Guard's Token", "type": "quest"}
}})J";

// Keeps the order of the rows, so comparing the result checks the sequence as well as the content.
std::vector<std::string> ids(const LootRows& rows) {
    std::vector<std::string> out;
    for (const LootItem* e : rows) out.push_back(e->id.toStdString());
    return out;
}

class LootFilter : public ::testing::Test {
protected:
    // A fresh filter over the whole catalogue, the yardstick for the narrowed lists. The rows
    // point at items owned by cat, so they are valid only while cat lives.
    LootRows rows(const LootFilterInputs& in) const { return filter_items(*cat, rules, in); }
    std::shared_ptr<const LootCatalog> cat = catalog_of(FILE_JSON);
    // Empty at the start of each test, so the default rules apply until a test adds overrides.
    LootRules rules;
};

TEST_F(LootFilter, EachInputLimitsTheListAndTheFirstEntriesLimitNothing) {
    LootFilterInputs all;
    all.category = QStringLiteral("Kategori: Tümü");
    EXPECT_EQ(rows(all).size(), cat->size());
    // Each call changes a fresh copy of the unlimited inputs, so no limit carries over into the
    // next expectation.
    const auto with = [&](auto set) {
        LootFilterInputs in = all;
        set(in);
        return ids(rows(in));
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(with([](auto& in) { in.search = QStringLiteral("   "); }).size(), cat->size());
    EXPECT_EQ(with([](auto& in) { in.search = QStringLiteral(" ELIXIR "); }), V{"elixir_weapon_01"});
    // The search looks in ids as well as names. "sword01" stays out because it has no underscore
    // before the digits.
    EXPECT_EQ(with([](auto& in) { in.search = QStringLiteral("_01"); }), (V{"elixir_weapon_01", "ring_01"}));
    // Parentheses here and ".*" on the next line are matched as plain text. Read as a pattern,
    // ".*" would list everything.
    EXPECT_EQ(with([](auto& in) { in.search = QStringLiteral("(xl)"); }), V{"hp_potion_05"});
    EXPECT_EQ(with([](auto& in) { in.search = QStringLiteral(".*"); }), V{});
    EXPECT_EQ(with([](auto& in) { in.category = QStringLiteral("Silah"); }), (V{"blade_gold", "sword01"}));
    // Any text starting with "Kategori:" is the heading entry and sets no limit, whatever follows
    // the colon.
    EXPECT_EQ(with([](auto& in) { in.category = QStringLiteral("Kategori: anything"); }).size(), cat->size());
    // Zero is a limit of its own, for items without a degree. It differs from leaving the input
    // unset, which lists everything.
    EXPECT_EQ(with([](auto& in) { in.degree = 0; }), (V{"elixir_weapon_01", "hp_potion_05", "quest_token"}));
    EXPECT_EQ(with([](auto& in) { in.degree = 8; }), V{"blade_gold"});
    EXPECT_EQ(with([](auto& in) { in.race = QString(""); }), (V{"elixir_weapon_01", "ring_01", "quest_token"}));
    EXPECT_EQ(with([](auto& in) { in.race = QStringLiteral("european"); }), V{"robe_bronze"});
    EXPECT_EQ(with([](auto& in) { in.seal = QString(""); }),
              (V{"elixir_weapon_01", "hp_potion_05", "sword01", "ring_01", "quest_token"}));
    EXPECT_EQ(with([](auto& in) { in.seal = QStringLiteral("gold"); }), V{"blade_gold"});
    // The action limit goes by the rule in force. With no overrides these four have the
    // character's flag by default, and no item has the store flag.
    EXPECT_EQ(with([](auto& in) { in.action = QStringLiteral("char"); }),
              (V{"elixir_weapon_01", "hp_potion_05", "blade_gold", "robe_bronze"}));
    EXPECT_EQ(with([](auto& in) { in.action = QStringLiteral("store"); }), V{});
}

// A search that holds the previous one filters only the rows listed
// before; any other change (an action limit above all: the rules may have
// changed since) filters the whole catalogue. Either way the rows are the
// ones a fresh filter lists.
TEST_F(LootFilter, ALengthenedSearchFiltersTheListedRowsToTheSameResult) {
    LootFilterInputs base;
    base.category = QStringLiteral("Kategori: Tümü");
    const auto with = [&](const char* search, auto set) {
        LootFilterInputs in = base;
        in.search = QString::fromUtf8(search);
        set(in);
        return in;
    };
    // Leaves the inputs as they are, for the cases that differ in the search text alone.
    const auto same = [](LootFilterInputs&) {};
    struct Case {
        LootFilterInputs prev, next;
        bool narrows;
    };
    // Texts are compared trimmed and in lower case, so " RO " holds "o" and narrows. "rx" does not
    // hold "ro", and rows it needs may be missing from the old list. Two category headings both
    // mean no limit, so going from one to the other still narrows.
    const Case cases[] = {
        {with("", same), with("o", same), true},
        {with("o", same), with(" RO ", same), true},
        {with("ro", same), with("o", same), false},
        {with("ro", same), with("rx", same), false},
        {with("o", same), with("o", [](auto& in) { in.degree = 1; }), false},
        {with("o", same), with("o", [](auto& in) { in.category = QStringLiteral("Kategori: anything"); }), true},
        {with("o", same), with("ob", [](auto& in) { in.category = QStringLiteral("Silah"); }), false},
        {with("o", [](auto& in) { in.race = QStringLiteral("chinese"); }), with("or", same), false},
        {with("o", [](auto& in) { in.seal = QStringLiteral("gold"); }),
         with("or", [](auto& in) { in.seal = QStringLiteral("gold"); }), true},
        {with("o", [](auto& in) { in.action = QStringLiteral("char"); }),
         with("or", [](auto& in) { in.action = QStringLiteral("char"); }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prev.search.toStdString() + " -> " + c.next.search.toStdString());
        EXPECT_EQ(narrows(c.prev, c.next), c.narrows);
        // Checked only where narrowing is allowed. In the other cases the old rows may lack items
        // the new inputs would list.
        if (c.narrows) { EXPECT_EQ(ids(filter_rows(rows(c.prev), rules, c.next)), ids(rows(c.next))); }
    }
    // Typed key by key, each step over the last one's rows.
    LootRows listed = rows(base);
    LootFilterInputs in = base;
    // "b" lists the blade and the robe, "br" leaves the robe, and "bronzx" leaves nothing. Each
    // step starts from the last result, so a row lost early would be missing from then on.
    for (const char* typed : {"b", "br", "bro", "bron", "bronzx"}) {
        in.search = QString::fromUtf8(typed);
        listed = filter_rows(listed, rules, in);
        EXPECT_EQ(ids(listed), ids(rows(in))) << typed;
    }
}

TEST_F(LootFilter, BulkActionsKeepTheirRulesAndTheResetTouchesOnlyListedItems) {
    LootFilterInputs all;
    all.category = QStringLiteral("Kategori: Tümü");
    const LootRows listed = rows(all);
    apply_bulk_action(listed, rules, u"store", true);
    // Selling and storing exclude each other. The sword goes from no flags to store, and this call
    // then turns store off as it turns sell on.
    apply_bulk_action(listed, rules, u"sell", true);
    // Sealed items never sold: they keep their store flag and get no new override.
    for (const LootItem* e : listed) {
        const LootRule& r = current_rule(*e, rules);
        SCOPED_TRACE(e->id.toStdString());
        if (is_sealed(e->seal)) {
            EXPECT_TRUE(r.store);
            EXPECT_FALSE(r.sell);
        } else {
            EXPECT_FALSE(r.store);
            EXPECT_TRUE(r.sell);
        }
    }
    // The same exclusion in the other direction: turning store on clears sell for the plain items.
    apply_bulk_action(listed, rules, u"store", true);
    for (const LootItem* e : listed) EXPECT_FALSE(current_rule(*e, rules).sell);
    apply_bulk_action(listed, rules, u"char", false);
    for (const LootItem* e : listed) {
        EXPECT_FALSE(current_rule(*e, rules).char_);
        EXPECT_TRUE(current_rule(*e, rules).store);  // left alone
    }
    // One override per item after four bulk actions: repeated changes rewrite an entry instead of
    // adding another.
    EXPECT_EQ(rules.size(), cat->size());

    // Reset after a search: only the listed items lose their overrides, the
    // others keep theirs in their order.
    LootFilterInputs search = all;
    search.search = QStringLiteral("_0");  // the elixir, the potion and the ring
    const LootRows some = rows(search);
    ASSERT_EQ(some.size(), 3u);
    // Overrides were added in catalogue order, so taking out three of the seven must leave the
    // other four in that order, which the comparison of kept and want verifies.
    reset_listed(some, rules);
    std::vector<std::string> kept;
    for (const auto& [id, r] : rules) kept.push_back(id.toStdString());
    std::vector<std::string> want;
    for (const LootItem* e : listed)
        if (std::find(some.begin(), some.end(), e) == some.end()) want.push_back(e->id.toStdString());
    EXPECT_EQ(kept, want);
    // With its override gone, an item falls back to the default rule it carries.
    for (const LootItem* e : some) EXPECT_EQ(current_rule(*e, rules), e->default_rule);
    for (const auto& [id, r] : rules) EXPECT_NE(rules.find(id), nullptr);  // the index follows the moves
}

TEST_F(LootFilter, AnEmptyListChangesNothingAndCountsZero) {
    const LootRows none;
    apply_bulk_action(none, rules, u"char", true);
    // An empty list means nothing to reset, not everything.
    reset_listed(none, rules);
    EXPECT_TRUE(rules.empty());
    // The total comes in separately from the listed rows, so the counts read 0 even though the
    // catalogue has items.
    EXPECT_TRUE(summary_text(cat->size(), none, rules).contains(QStringLiteral("🧍 Karakter: <b>0</b> · 🐾 Pet: <b>0</b>")));
}

TEST(LootSummary, GroupsTheTotalsAndNotTheCounts) {
    std::string file = R"({"items": {)";
    // 1,100 elixirs, picked up by default, and 150 plain weapons, which are not. The total passes
    // a thousand so that digit grouping shows.
    for (int i = 0; i < 1250; ++i) {
        if (i) file += ",";
        file += "\"it_" + std::to_string(i) + "\": {\"type\": \"" + (i < 1100 ? "elixir" : "weapon") + "\"}";
    }
    file += "}}";
    const auto cat = catalog_of(file);
    LootRows listed;
    // The loop variable must be a reference, so that its address is the catalogue's item and not a
    // copy that is gone after the step.
    for (const LootItem& e : cat->all()) listed.push_back(&e);
    LootRules rules;
    // The first two rows are elixirs. Each override clears the character and pet flags, so both
    // counts fall from 1,100 to 1,098, while store and sell get one each.
    rules.insert_or_assign(listed[0]->id, LootRule{false, false, true, false});
    rules.insert_or_assign(listed[1]->id, LootRule{false, false, false, true});
    // Totals are written with a comma, as 1,250, and the action counts without one, as 1098.
    EXPECT_EQ(summary_text(cat->size(), listed, rules),
              QStringLiteral("Toplam: <b>1,250</b> VavUVO Eşyası  |  Listelenen: <b style='color:#38BDF8;'>1,250</b>  |  "
                             "🧍 Karakter: <b>1098</b> · 🐾 Pet: <b>1098</b> · 🏦 Depo: <b style='color:#4ADE80;'>1</b> "
                             "· 💰 Sat: <b style='color:#FBBF24;'>1</b>"));
}

}  // namespace
