// Stack sizes in the simulator over the socket: a stack counted under any
// key the client reads is one stack of that size for the sale, the market,
// the storage and the split, and a quantity it does not hold is refused
// with the server's error, nothing taken.

#include <gtest/gtest.h>

#include "tests/tools/vavuvo_sim/sim_raw_player.h"
#include "tools/datagen/demo_places.h"

namespace orvex::sim {
namespace {

namespace bj = boost::json;

// The refusal cases below spell this slot and the free one as plain 14 and 30 inside their JSON
// text, so a change here must be made there too.
constexpr int kStackSlot = 14;  // six elixirs, counted under "qty"
constexpr int kFreeSlot = 30;   // nothing there

// Gives each test a world of its own with two stacks of six, one in the bag and one in the
// storage, and a player who has already opened the storage.
class SimStacks : public ::testing::Test {
protected:
    void SetUp() override {
        SimWorld w = SimWorld::demo();
        // Within the storage keeper's reach, so the storage serves.
        w.spawn = {orvex::demo::TOWN_NPCS[2].x, orvex::demo::TOWN_NPCS[2].z + 5.0};
        // Counted under "qty" on purpose: the simulator itself writes "count" after a sale, so
        // this record tests the reading of the other key.
        w.extra_bag.push_back(bj::object{{"slot", kStackSlot}, {"itemId", "elixir_shield_01"}, {"qty", 6}});
        // Another item id than the bag's stack, so the withdrawn pieces can be told apart in the
        // bag.
        w.extra_storage.push_back(bj::object{{"slot", 0}, {"itemId", "elixir_armor_01"}, {"qty", 6}});
        sim = std::make_unique<GameSimulator>(SimConfig{}, std::move(w));
        ASSERT_TRUE(sim->listen());
        player = std::make_unique<RawPlayer>(*sim);
        ASSERT_TRUE(player->enter());
        // Sent without waiting for an answer. One socket keeps the order of its messages, so it
        // arrives ahead of "bank.open", whose answer is awaited.
        player->send("exch.open", bj::object{{"npcId", "npc_ch_warehouse"}});
        ASSERT_NE(player->ask("bank.open", bj::object{{"npcId", "npc_ch_warehouse"}}, "bank.items"), nullptr);
    }
    // Returns a copy, a snapshot that later requests don't change. at(0) throws when no player is
    // in the world.
    SimPlayer me() const { return sim->players().at(0); }
    // Gives 0 for an empty slot as well as for one beyond the bag. A negative slot becomes a huge
    // unsigned number in the cast and so counts as beyond it.
    qint64 bag_count(int slot) const {
        const SimPlayer p = me();
        return std::size_t(slot) < p.bag.size() && p.bag[std::size_t(slot)].is_object()
                   ? SimPlayerRules::count_of(p.bag[std::size_t(slot)])
                   : 0;
    }
    // Looks at the first storage slot only, the one SetUp fills; an empty storage counts as 0.
    qint64 stored_count() const {
        const SimPlayer p = me();
        return !p.storage.empty() && p.storage[0].is_object() ? SimPlayerRules::count_of(p.storage[0]) : 0;
    }

    // Declared before the player, so the player is destroyed first, while its server still exists.
    std::unique_ptr<GameSimulator> sim;
    std::unique_ptr<RawPlayer> player;
};

// Sends one bad request after another to the same player and checks after each that the stacks and
// the gold are as before. As nothing may change, the order of the cases doesn't matter.
TEST_F(SimStacks, BadQuantitiesAndSlotsAreRefusedAndNothingIsTaken) {
    struct Case {
        const char* type;
        const char* data;
        const char* key;  // the refusal's key
    };
    int nonce = 0;
    // The stack is six, so 7 is the first quantity too many. A sale tells two errors apart:
    // "bad_qty" when the slot holds the named item, "item_mismatch" when the slot is empty, out of
    // range or no number. A split refuses 6 as well, which leaves 1 to 5 as its range.
    const Case cases[] = {
        // Sale at the bag's sale (its item named) and at an NPC's.
        {"inv.sell", R"({"bagSlot": 14, "itemId": "elixir_shield_01", "qty": 0})", "err.sell.bad_qty"},
        {"inv.sell", R"({"bagSlot": 14, "itemId": "elixir_shield_01", "qty": -2})", "err.sell.bad_qty"},
        {"inv.sell", R"({"bagSlot": 14, "itemId": "elixir_shield_01", "qty": 10})", "err.sell.bad_qty"},
        {"inv.sell", R"({"bagSlot": 14, "itemId": "elixir_shield_01", "qty": "six"})", "err.sell.bad_qty"},
        {"inv.sell", R"({"bagSlot": 30, "itemId": "elixir_shield_01", "qty": 1})", "err.sell.item_mismatch"},
        {"inv.sell", R"({"bagSlot": 900, "itemId": "elixir_shield_01", "qty": 1})", "err.sell.item_mismatch"},
        {"inv.sell", R"({"bagSlot": "x", "itemId": "elixir_shield_01", "qty": 1})", "err.sell.item_mismatch"},
        // A listing on the market.
        {"market.sell", R"({"bagSlot": 14, "qty": 0, "price": 100, "currency": "gold"})", "err.market.bad_item"},
        {"market.sell", R"({"bagSlot": 14, "qty": -1, "price": 100, "currency": "gold"})", "err.market.bad_item"},
        {"market.sell", R"({"bagSlot": 14, "qty": 7, "price": 100, "currency": "gold"})", "err.market.bad_item"},
        {"market.sell", R"({"bagSlot": 14, "qty": "lots", "price": 100, "currency": "gold"})", "err.market.bad_item"},
        {"market.sell", R"({"bagSlot": 30, "qty": 1, "price": 100, "currency": "gold"})", "err.market.bad_item"},
        {"market.sell", R"({"bagSlot": 900, "qty": 1, "price": 100, "currency": "gold"})", "err.market.bad_item"},
        // The storage, both ways.
        {"bank.depositItem", R"({"npcId": "npc_ch_warehouse", "bagSlot": 14, "qty": 0})", "err.bank.bad_item"},
        {"bank.depositItem", R"({"npcId": "npc_ch_warehouse", "bagSlot": 14, "qty": -3})", "err.bank.bad_item"},
        {"bank.depositItem", R"({"npcId": "npc_ch_warehouse", "bagSlot": 14, "qty": 7})", "err.bank.bad_item"},
        {"bank.depositItem", R"({"npcId": "npc_ch_warehouse", "bagSlot": 14, "qty": "a"})", "err.bank.bad_item"},
        {"bank.depositItem", R"({"npcId": "npc_ch_warehouse", "bagSlot": 30, "qty": 1})", "err.bank.bad_item"},
        {"bank.depositItem", R"({"npcId": "npc_ch_warehouse", "bagSlot": 9000, "qty": 1})", "err.bank.bad_item"},
        {"bank.withdrawItem", R"({"npcId": "npc_ch_warehouse", "bankSlot": 0, "qty": 0})", "err.bank.bad_item"},
        {"bank.withdrawItem", R"({"npcId": "npc_ch_warehouse", "bankSlot": 0, "qty": 7})", "err.bank.bad_item"},
        {"bank.withdrawItem", R"({"npcId": "npc_ch_warehouse", "bankSlot": 0, "qty": "b"})", "err.bank.bad_item"},
        {"bank.withdrawItem", R"({"npcId": "npc_ch_warehouse", "bankSlot": 5, "qty": 1})", "err.bank.bad_item"},
        // A split leaves at least one behind.
        {"inv.split", R"({"bagSlot": 14, "qty": 0})", "err.split.not_allowed"},
        {"inv.split", R"({"bagSlot": 14, "qty": -1})", "err.split.not_allowed"},
        {"inv.split", R"({"bagSlot": 14, "qty": 6})", "err.split.not_allowed"},
        {"inv.split", R"({"bagSlot": 14, "qty": 7})", "err.split.not_allowed"},
        {"inv.split", R"({"bagSlot": 14, "qty": "two"})", "err.split.not_allowed"},
        {"inv.split", R"({"bagSlot": 30, "qty": 1})", "err.split.not_allowed"},
    };
    // Read once, ahead of all cases, so a small change in one case can't become the base for the
    // next.
    const qint64 gold = me().gold;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.data);
        bj::object d = bj::parse(c.data).as_object();
        // Gives each sale a nonce of its own, n1, n2 and so on, so no two sales in the table share
        // one.
        if (std::string_view(c.type) == "inv.sell") d["nonce"] = "n" + std::to_string(++nonce);
        // ask() ignores frames from before the request, so the error of the previous case can't
        // pass for this one's.
        const bj::object* err = player->ask(c.type, d, "err");
        ASSERT_NE(err, nullptr);
        EXPECT_EQ(json::text_of(json::get(*err, "key")), c.key);
        EXPECT_EQ(bag_count(kStackSlot), 6);
        EXPECT_EQ(bag_count(kFreeSlot), 0);
        EXPECT_EQ(stored_count(), 6);
        EXPECT_EQ(me().gold, gold);
    }
    EXPECT_TRUE(player->answers());
}

// Follows both stacks to the end: the bag's goes 6, 5, 0 by a sale and a listing, the stored one
// goes from 6 to 0 and turns up in the bag.
TEST_F(SimStacks, AStackCountedUnderAnyClientKeyIsSoldListedAndStoredBySize) {
    // One of the six sold leaves five, under "count" alone.
    const bj::object* bag = player->ask(
        "inv.sell", bj::object{{"bagSlot", kStackSlot}, {"itemId", "elixir_shield_01"}, {"qty", 1}, {"nonce", "s1"}},
        "inv.update");
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag_count(kStackSlot), 5);
    // A named copy, because `rec` refers into it and needs it alive for the checks below.
    const SimPlayer sold = me();
    const bj::object& rec = sold.bag.at(kStackSlot).as_object();
    // The fallback -1 makes a missing "count" fail here, as no real count would equal it.
    EXPECT_EQ(json::to_int(json::get(rec, "count"), -1), 5);
    // A leftover "qty" of 6 beside a "count" of 5 would give the stack two sizes, depending on
    // which key a reader tries first.
    EXPECT_FALSE(rec.contains("qty"));
    // The rest goes on the market at once.
    const bj::object* listed = player->ask(
        "market.sell", bj::object{{"bagSlot", kStackSlot}, {"qty", 5}, {"price", 900}, {"currency", "gold"}},
        "market.result");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(bag_count(kStackSlot), 0);
    // The stored six come back whole.
    ASSERT_NE(player->ask("bank.withdrawItem", bj::object{{"npcId", "npc_ch_warehouse"}, {"bankSlot", 0}, {"qty", 6}},
                          "bank.items"),
              nullptr);
    EXPECT_EQ(stored_count(), 0);
    // Summed over the whole bag, since the test doesn't fix which slot the withdrawn pieces go to.
    qint64 armor = 0;
    // The loop binds to a member of the temporary copy, which keeps the whole copy alive until the
    // loop ends.
    for (const auto& e : me().bag)
        if (SimPlayerRules::item_id_of(e) == QLatin1String("elixir_armor_01")) armor += SimPlayerRules::count_of(e);
    EXPECT_EQ(armor, 6);
}

}  // namespace
}  // namespace orvex::sim
