// The inventory update read into its changes, headless: every edge case of
// the update as one table of records with the changes they must give, the
// capacities bounding the positions, and the bad values that cost only
// their own entry (reported once per kind; a huge capacity taken as 512).

#include "ui/tabs/inventory/inventory_update_plan.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <memory>
#include <sstream>
#include <string>

using namespace orvex::inventory;
namespace bj = boost::json;

namespace {

// "E6=w" sets equipment slot 6 to the record with itemId w; "B5-" clears
// bag slot 5; S storage, G guild. Changes are listed in order.
std::string changes(const InventoryUpdatePlan& p) {
    std::ostringstream out;
    auto put = [&](char store, const std::vector<SlotChange>& v) {
        for (const SlotChange& c : v) {
            out << store << c.slot;
            if (!c.item) {
                out << "- ";
                continue;
            }
            const bj::value* id = c.item->if_contains("itemId");
            if (!id) id = c.item->if_contains("id");
            out << '=' << (id && id->is_string() ? std::string(id->get_string()) : std::string("?")) << ' ';
        }
    };
    put('E', p.equip);
    put('B', p.bag);
    put('S', p.storage);
    put('G', p.guild);
    std::string s = out.str();
    if (!s.empty()) s.pop_back();
    return s;
}

// The record and the plan read from it (the plan points into the record).
struct Planned {
    std::unique_ptr<bj::value> data;
    InventoryUpdatePlan plan;
};
Planned planned(bj::value v, int bag = 96) {
    auto data = std::make_unique<bj::value>(std::move(v));
    InventoryUpdatePlan p = plan_inventory_update(*data, bag, 100, 50);
    return {std::move(data), std::move(p)};
}
Planned planned(const char* text, int bag = 96) { return planned(bj::parse(text), bag); }

}  // namespace

TEST(InventoryUpdatePlan, RecordsAndTheirChanges) {
    struct Case {
        const char* record;
        const char* changes;
    };
    const Case cases[] = {
        // Equipment as a record: names in any case and blanks, server indices.
        {R"({"equip": {" Weapon ": {"itemId": "w"}, "0": {"itemId": "x"}, "12": {"id": "n"}, "15": {"code": "d"},
             "tail": {"itemId": "t"}, "shield": null, "head": {"name": "no id"}}})",
         "E6=w E6=x E8=n E15=? E7- E0-"},
        // Equipment as a list: slot as a number first, then as a name.
        {R"({"equip": [{"slot": 12, "itemId": "n"}, {"itemId": "noslot"}, {"slot": "ringL", "itemId": "r"}, 5]})",
         "E8=n E10=r"},
        // Bag record: an empty, null or zero-quantity entry clears; no quantity is 1.
        {R"({"bag": {"5": null, "6": {}, "7": {"itemId": "p", "count": 0}, "8": {"itemId": "q"},
             "x": {"itemId": "r", "bagSlot": 9}, "96": {"itemId": "far"}, "-1": {"itemId": "neg"}}})",
         "B5- B6- B7- B8=q B9=r"},
        // Bag list: its own bagSlot when written in digits, else the position.
        {R"({"bag": [{"itemId": "a", "bagSlot": 7}, {"itemId": "b", "bagSlot": "x1"}, null, "junk"]})", "B7=a B1=b B2-"},
        // Flat items: equipment by name or by the true flag, else the bag.
        {R"({"items": [{"itemId": "w", "slot": "slot_weapon"}, {"itemId": "s", "slot": 3, "equipped": true},
             {"itemId": "b", "slot": 3, "equipped": 1}, {"itemId": "z", "slot": "slot_nothing", "bagSlot": 20},
             {"itemId": "y", "slot": "slot_nothing"}]})",
         "E6=w E1=s B3=b B20=z B4=y"},
        // A plain list is the flat item list.
        {R"([{"itemId": "a"}, {"itemId": "b", "slot": "weapon"}])", "E6=b B0=a"},
        // Storage: the slots list (nothing cleared), keyed, and a list.
        {R"({"storage": {"slots": [{"slot": 4, "stack": {"itemId": "in"}}, {"slot": 5}, {"stack": {"id": "zero"}}]}})",
         "S4=in S0=zero"},
        {R"({"storage": {"4": {}, "x": {"itemId": "skip"}, "3": {"stack": {"item_id": "w"}}, "99": {"itemId": "last"}}})",
         "S4- S3=? S99=last"},
        {R"({"bank": [{"itemId": "a"}, {"slot": 7, "itemId": "b"}, {"name": "none"}]})", "S0=a S7=b S2-"},
        // Guild storage: keyed only, its own id keys.
        {R"({"guild_storage": {"0": {"itemId": "g"}, "1": {"item_id": "no"}, "49": {"id": "h"}, "50": {"id": "far"}}})",
         "G0=g G1- G49=h"},
        {R"({"guild_storage": [{"itemId": "list"}]})", ""},
    };
    for (const Case& c : cases) {
        const bj::value data = bj::parse(c.record);
        const InventoryUpdatePlan p = plan_inventory_update(data, 96, 100, 50);
        EXPECT_FALSE(p.nothing) << c.record;
        EXPECT_EQ(changes(p), c.changes) << c.record;
        EXPECT_TRUE(p.faults.empty()) << c.record;
    }
}

TEST(InventoryUpdatePlan, NothingFullResetsAndGold) {
    for (const char* none : {"null", "{}", "[]", "\"abc\"", "0"})
        EXPECT_TRUE(plan_inventory_update(bj::parse(none), 96, 100, 50).nothing) << none;

    const Planned full_ = planned(R"({"full": true})");
    const InventoryUpdatePlan& full = full_.plan;
    EXPECT_FALSE(full.nothing);
    EXPECT_TRUE(full.full);
    EXPECT_FALSE(full.storage_full);
    const Planned st_ = planned(R"({"storage_full": true, "storage": {}, "guild_storage_full": 1})");
    const InventoryUpdatePlan& st = st_.plan;
    EXPECT_TRUE(st.storage_full);
    EXPECT_TRUE(st.guild_full);
    EXPECT_FALSE(st.full);

    const Planned g_ = planned(R"({"gold": 1234567, "bank_gold": 5000, "guild_gold": "77"})");
    const InventoryUpdatePlan& g = g_.plan;
    EXPECT_EQ(g.gold.value_or(-1), 1234567);
    EXPECT_EQ(g.storage_gold.value_or(-1), 5000);
    EXPECT_EQ(g.guild_gold.value_or(-1), 77);
    const Planned both_ = planned(R"({"storage_gold": 1, "bank_gold": 2})");
    const InventoryUpdatePlan& both = both_.plan;
    EXPECT_EQ(both.storage_gold.value_or(-1), 1);
    const Planned null_gold_ = planned(R"({"gold": null})");
    const InventoryUpdatePlan& null_gold = null_gold_.plan;
    EXPECT_FALSE(null_gold.gold.has_value());
    EXPECT_TRUE(null_gold.faults.empty());
}

TEST(InventoryUpdatePlan, CapacitiesBoundThePositions) {
    // A list bag without a capacity: its length; cells beyond keep theirs.
    const Planned list_ = planned(R"({"bag": [{"itemId": "a"}, {"itemId": "b"}, {"itemId": "c"}]})");
    const InventoryUpdatePlan& list = list_.plan;
    EXPECT_EQ(list.bag_capacity.value_or(-1), 3);
    EXPECT_EQ(changes(list), "B0=a B1=b B2=c");

    // A capacity beyond today's cells makes room first; 0 or less is ignored.
    const Planned big_ = planned(R"({"bagCapacity": 120, "bag": {"119": {"itemId": "z"}}})");
    const InventoryUpdatePlan& big = big_.plan;
    EXPECT_EQ(big.bag_capacity.value_or(-1), 120);
    EXPECT_EQ(changes(big), "B119=z");
    const Planned zero_ = planned(R"({"bag_capacity": 0, "bag": [{"itemId": "a"}]})");
    const InventoryUpdatePlan& zero = zero_.plan;
    EXPECT_EQ(zero.bag_capacity.value_or(-1), 1);
    const Planned st_ = planned(R"({"storage": {"capacity": 150, "140": {"itemId": "s"}}, "guild_capacity": "60"})");
    const InventoryUpdatePlan& st = st_.plan;
    EXPECT_EQ(st.storage_capacity.value_or(-1), 150);
    EXPECT_EQ(st.guild_capacity.value_or(-1), 60);
    EXPECT_EQ(changes(st), "S140=s");
    // A smaller capacity leaves the cells: a hidden cell's item is still filed.
    const Planned small_ = planned(R"({"bag_capacity": 10, "bag": {"50": {"itemId": "h"}}})");
    const InventoryUpdatePlan& small = small_.plan;
    EXPECT_EQ(changes(small), "B50=h");
}

TEST(InventoryUpdatePlan, BadValuesCostOnlyTheirEntry) {
    const Planned p_ = planned(R"({
        "bag_capacity": "lots", "storage_capacity": 100000, "guild_capacity": [1],
        "bag": {"a": {"itemId": "text_slot", "bagSlot": "7"}, "3": {"itemId": "q", "count": "x"}, "4": {"itemId": "ok"}},
        "storage": [{"slot": "nine", "itemId": "fallback"}],
        "gold": "rich", "storage_gold": 10})");
    const InventoryUpdatePlan& p = p_.plan;
    EXPECT_FALSE(p.bag_capacity.has_value());
    EXPECT_EQ(p.storage_capacity.value_or(-1), MAX_CAPACITY);
    EXPECT_FALSE(p.guild_capacity.has_value());
    // The text bagSlot of a record key is skipped; the unreadable count is 0.
    EXPECT_EQ(changes(p), "B3- B4=ok S0=fallback");
    EXPECT_FALSE(p.gold.has_value());
    EXPECT_EQ(p.storage_gold.value_or(-1), 10);
    const std::vector<std::string_view> kinds = {"capacity", "capacity_cap", "bag_slot", "storage_slot", "gold"};
    EXPECT_EQ(p.faults, kinds);

    // A list bag longer than the cap builds at most 512 cells.
    bj::array huge(600, bj::object{{"itemId", "p"}});
    const Planned h_ = planned(bj::value(bj::object{{"bag", huge}}));
    const InventoryUpdatePlan& h = h_.plan;
    EXPECT_EQ(h.bag_capacity.value_or(-1), MAX_CAPACITY);
    EXPECT_EQ(h.bag.size(), std::size_t(MAX_CAPACITY));
    // Digit keys beyond int are no position.
    const Planned wide_ = planned(R"({"bag": {"99999999999999999999": {"itemId": "x"}}, "equip": {"4294967302": {"itemId": "y"}}})");
    const InventoryUpdatePlan& wide = wide_.plan;
    EXPECT_EQ(changes(wide), "");
}
