/*
 * Feeds "inv.update" messages, and one "zone.init", through the dispatch fixture and checks how
 * they change the stored inventory, the character's currency and equipment fields, the log and the
 * callbacks. A message may be an object with separate parts, where a map of slots merges into what
 * is stored, or a bare list that stands for the whole bag. The bag's capacity, its count of filled
 * slots and its sync flag follow from the form that arrived. Several tests send a second message
 * to the same fixture, because merging and reporting once depend on the state left by the first.
 */
#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

using test::DispatchFixture;
namespace bj = boost::json;

// Counts the inventory callbacks and also adds them to the fixture's call list, so that a test can
// check their order against the stats callback.
struct InvFixture : DispatchFixture {
    int inv_updates = 0;
    InvFixture() {
        ws.on_inventory_update = [this](const bj::object&) {
            ++inv_updates;
            calls << "inventory";
        };
    }
    // A missing key gives "<absent>", which keeps it apart from a key that is stored with null.
    std::string inv(std::string_view key) const {
        const bj::value* v = json::get(ws.inventory, key);
        return v ? json::dump_compact(*v) : std::string("<absent>");
    }
};

TEST(DispatchInventory, GoldAloneUpdatesStatsRecordAndLogsTheSummary) {
    InvFixture f;
    f.feed("inv.update", R"({"gold": 5000})");
    EXPECT_EQ(f.ws.stats.gold, 5000);
    EXPECT_EQ(f.inv("gold"), "5000");
    EXPECT_EQ(f.stats_updates, 1);
    // With no bag and no capacity known, the summary counts 0 filled slots out of a default of 96.
    EXPECT_EQ(f.logs, QStringList{QStringLiteral("[+] Envanter Güncellendi (0/96 çanta bölmesi dolu, 0 giyili ekipman).")});
    // Stats come first: the character's gold is announced before the inventory callback runs.
    EXPECT_EQ(f.calls, (QStringList{"stats", "inventory"}));
}

TEST(DispatchInventory, NullGoldKeepsStatsAndStoresNull) {
    InvFixture f;
    f.ws.stats.gold = 7;
    // Null goes into the inventory record as sent, but it is no amount: the 7 stays in the stats
    // and no stats callback is raised.
    f.feed("inv.update", R"({"gold": null})");
    EXPECT_EQ(f.ws.stats.gold, 7);
    EXPECT_EQ(f.inv("gold"), "null");
    EXPECT_EQ(f.stats_updates, 0);
}

TEST(DispatchInventory, GoldOfAnotherKindKeepsTheFieldAndIsReportedOnce) {
    InvFixture f;
    f.ws.stats.gold = 7;
    // Two unreadable amounts give one warning, yet the inventory record takes the newest value as
    // it came, [2].
    f.feed("inv.update", R"({"gold": [1]})");
    f.feed("inv.update", R"({"gold": [2]})");
    EXPECT_EQ(f.ws.stats.gold, 7);
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[!] ")), 1);
    EXPECT_EQ(f.inv("gold"), "[2]");
}

TEST(DispatchInventory, SilkOfAnotherKindKeepsTheFieldAndTheRestOfTheUpdate) {
    InvFixture f;
    f.ws.stats.silk = 4;
    f.ws.stats.gift_silk = 5;
    // The text for silk is refused with a warning, while the null for giftSilk is passed over
    // quietly, hence a count of one. Neither stops the bag that follows in the same message from
    // being stored.
    f.feed("inv.update", R"({"silk": "lots", "giftSilk": null, "bag": {"0": {"itemId": "a"}}})");
    EXPECT_EQ(f.ws.stats.silk, 4);
    EXPECT_EQ(f.ws.stats.gift_silk, 5);
    EXPECT_EQ(f.inv("bag"), R"({"0": {"itemId": "a"}})");
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[!] ")), 1);
    EXPECT_EQ(f.inv_updates, 1);
}

TEST(DispatchInventory, CurrencySteps) {
    {
        InvFixture f;
        f.feed("inv.update", R"({"silk": 10, "giftSilk": 3})");
        EXPECT_EQ(f.ws.stats.silk, 10);
        EXPECT_EQ(f.ws.stats.gift_silk, 3);
        // Each of the two currencies raises its own stats callback.
        EXPECT_EQ(f.stats_updates, 2);
    }
    {
        InvFixture f;
        // The spelling gift_silk is accepted as well as giftSilk.
        f.feed("inv.update", R"({"gift_silk": 4, "diamond": 9})");
        EXPECT_EQ(f.ws.stats.gift_silk, 4);
    }
}

TEST(DispatchInventory, MapBagMergesSlots) {
    InvFixture f;
    // Slots 2, 3 and 4 exist but do not count as filled: one is null, one has no item, and one has
    // a quantity of 0. Together with the new slot 5 the bag has six keys, of which 0, 1 and 5 make
    // the 3 in the log line.
    f.ws.inventory["bag"] = bj::parse(R"({"0": {"itemId": "a"}, "1": {"itemId": "b"}, "2": null, "3": {}, "4": {"itemId": "c", "qty": 0}})");
    f.feed("inv.update", R"({"bag": {"5": {"itemId": "d", "count": 2}}})");
    EXPECT_EQ(f.ws.inventory["bag"].get_object().size(), 6u);
    EXPECT_TRUE(f.ws._inv_full_synced);
    EXPECT_EQ(f.logs.value(0), QStringLiteral("[+] Envanter Güncellendi (3/96 çanta bölmesi dolu, 0 giyili ekipman)."));
}

TEST(DispatchInventory, ChangedSlotsBecomeTheNewRecordsExactly) {
    // Slots are updated in place; what is kept must still be exactly what
    // arrived: members the new record lacks go, its order and kinds hold.
    InvFixture f;
    f.ws.inventory["bag"] = bj::parse(
        R"({"0": {"itemId": "hp_potion_01", "count": 5}, "1": {"itemId": "a", "plus": 3}, "2": {"itemId": "b", "count": 1}})");
    // Slot 1 no longer has "plus", and slot 2 comes with its members swapped and 1.0 in place of
    // 1. An update that skipped members of equal value would keep the old order or the old number
    // kind, and the text would differ.
    f.feed("inv.update", R"({"bag": {"0": {"itemId": "hp_potion_01", "count": 4}, "1": {"itemId": "a"},)"
                         R"( "2": {"count": 1.0, "itemId": "b"}}})");
    EXPECT_EQ(f.inv("bag"), R"({"0": {"itemId": "hp_potion_01", "count": 4}, "1": {"itemId": "a"}, )"
                            R"("2": {"count": 1.0, "itemId": "b"}})");
    f.feed("inv.update", R"([{"itemId": "x", "count": 2}])");
    // The list form has to follow the same rule when an entry changes at the same position.
    f.feed("inv.update", R"([{"itemId": "y", "count": 2}])");
    EXPECT_EQ(f.inv("bag"), R"([{"itemId": "y", "count": 2}])");
}

TEST(DispatchInventory, BagCapacityRules) {
    // The capacity is the highest slot key plus one, as in 120 + 1 = 121, unless the default of 96
    // or the stored value is larger. A sent capacity of 0 or below is passed over for the next
    // source: bagSlots, or the length of the list, where a null entry counts too. A positive
    // maxSlots replaces the stored 40, and an empty list leaves it alone.
    struct Case {
        const char* before;  // stored bag_capacity, "" none
        const char* data;
        const char* capacity;
    } cases[] = {
        {"", R"({"bag": {"120": {"itemId": "x"}}})", "121"},
        {"", R"({"bag": {"50": {"itemId": "x"}}})", "96"},
        {"110", R"({"bag": {"50": {"itemId": "x"}}})", "110"},
        {"", R"({"capacity": 0, "bagSlots": 120})", "120"},
        {"", R"({"capacity": -5, "bag": [1, 2, 3]})", "3"},
        {"", R"({"items": [{"itemId": "p"}, null]})", "2"},
        {"40", R"({"maxSlots": 60})", "60"},
        {"40", R"({"bag": []})", "40"},
    };
    for (const auto& c : cases) {
        InvFixture f;
        f.ws._inv_full_synced = false;
        // An empty text leaves the key out altogether, which is not the same as storing 0.
        if (*c.before) f.ws.inventory["bag_capacity"] = std::atoi(c.before);
        f.feed("inv.update", c.data);
        EXPECT_EQ(f.inv("bag_capacity"), c.capacity) << c.data;
        EXPECT_TRUE(f.logs.value(0).startsWith(QStringLiteral("[+] Envanter"))) << c.data;
    }
}

// A slot key at the top of the integer range stays under its key, sets no
// capacity, and is reported once per session; free-slot counts stay sane.
TEST(DispatchInventory, ImplausibleSlotKeysNeverSetTheCapacity) {
    // The first key is the largest signed 64-bit number, so adding one would overflow; the last is
    // 2 to the power 64, too large even for an unsigned one. The item under such a key still takes
    // up a place: 96 - 1 = 95 free, and 121 - 2 = 119 where a usable key sets the capacity.
    struct Case {
        const char* data;
        const char* capacity;
        int free_slots;
    } cases[] = {
        {R"({"bag": {"9223372036854775807": {"itemId": "x"}}})", "96", 95},
        {R"({"bag": {"9223372036854775807": {"itemId": "x"}, "120": {"itemId": "y"}}})", "121", 119},
        {R"({"bag": {"65536": {"itemId": "x"}, "2": {"itemId": "y"}}})", "96", 94},
        {R"({"bag": {"18446744073709551616": {"itemId": "x"}}})", "96", 95},
    };
    for (const auto& c : cases) {
        InvFixture f;
        f.feed("inv.update", c.data);
        // The same data goes in twice, so that the count of one below proves the warning is not
        // repeated.
        f.feed("inv.update", c.data);
        EXPECT_EQ(f.inv("bag_capacity"), c.capacity) << c.data;
        EXPECT_EQ(f.ws.get_bag_free_slots(), c.free_slots) << c.data;
        EXPECT_EQ(f.count_logs_starting(QStringLiteral("[-]")), 0) << f.logs.join('\n').toStdString();
        EXPECT_EQ(f.count_logs_starting(QStringLiteral("[!] Okunamayan sunucu değeri (inv.update.bag_slot): ")), 1)
            << f.logs.join('\n').toStdString();
    }
    // The record stays under its key.
    InvFixture f;
    f.feed("inv.update", cases[0].data);
    EXPECT_EQ(f.inv("bag"), R"({"9223372036854775807": {"itemId": "x"}})");
}

TEST(DispatchInventory, ItemsWithoutBagAreTheBag) {
    InvFixture f;
    f.ws._inv_full_synced = false;
    // An entry with just an "id" counts as an item, but one with a quantity of 0 does not: 2
    // filled out of a list of 3.
    f.feed("inv.update", R"({"items": [{"itemId": "p"}, {"id": 5}, {"itemId": "q", "qty": 0}]})");
    EXPECT_TRUE(f.ws._inv_full_synced);
    EXPECT_EQ(f.inv("bag_capacity"), "3");
    EXPECT_EQ(f.logs.value(0), QStringLiteral("[+] Envanter Güncellendi (2/3 çanta bölmesi dolu, 0 giyili ekipman)."));
}

TEST(DispatchInventory, BagOfAnotherKindStillMarksTheBagSynced) {
    InvFixture f;
    f.ws._inv_full_synced = false;
    // A bag that is neither a map nor a list leaves an empty map in the inventory and still sets
    // the sync flag.
    f.feed("inv.update", R"({"bag": "x"})");
    EXPECT_TRUE(f.ws._inv_full_synced);
    EXPECT_EQ(f.inv("bag"), "{}");
}

TEST(DispatchInventory, DevilSlotOfTheEquipment) {
    InvFixture f;
    // The empty itemId is passed over for "id", so the worn item is dv1. Both pieces count as
    // equipment in the log line.
    f.feed("inv.update", R"({"equip": {"avatarDevil": {"itemId": "", "id": "dv1"}, "head": {"itemId": "h"}}})");
    EXPECT_TRUE(f.ws.stats.devil_worn);
    EXPECT_EQ(f.ws.stats.devil_item_id, QStringLiteral("dv1"));
    EXPECT_EQ(f.logs.value(0), QStringLiteral("[+] Envanter Güncellendi (0/96 çanta bölmesi dolu, 2 giyili ekipman)."));
    f.feed("inv.update", R"({"equip": {"head": null}})");
    EXPECT_TRUE(f.ws.stats.devil_worn) << "no avatarDevil key: untouched";
    // Here the key is present with null, which means the slot was emptied, so both the flag and
    // the item id are cleared.
    f.feed("inv.update", R"({"equip": {"avatarDevil": null}})");
    EXPECT_FALSE(f.ws.stats.devil_worn);
    EXPECT_EQ(f.ws.stats.devil_item_id, QString());
}

TEST(DispatchInventory, StorageMapMerges) {
    InvFixture f;
    f.ws.inventory["storage"] = bj::parse(R"({"1": {"itemId": "a"}})");
    f.feed("inv.update", R"({"storage": {"2": {"itemId": "b"}}})");
    EXPECT_EQ(f.inv("storage"), R"({"1": {"itemId": "a"}, "2": {"itemId": "b"}})");
}

TEST(DispatchInventory, ListFormIsTheWholeBag) {
    InvFixture f;
    f.ws.inventory["bag_capacity"] = 50;
    f.ws._inv_full_synced = false;
    // An empty list is stored as the bag but proves little: the capacity of 50 stays and the sync
    // flag is not set. The log line shows the length of the list, hence 0/0 and not 0/50.
    f.feed("inv.update", "[]");
    EXPECT_EQ(f.inv("bag"), "[]");
    EXPECT_EQ(f.inv("bag_capacity"), "50");
    EXPECT_EQ(f.logs, QStringList{QStringLiteral("[+] Envanter Güncellendi (0/0 çanta bölmesi dolu).")});
    EXPECT_EQ(f.inv_updates, 1);
    EXPECT_FALSE(f.ws._inv_full_synced);

    // The null in the middle is an empty slot: it counts towards the capacity of 3 but not towards
    // the 2 filled.
    f.feed("inv.update", R"([{"itemId": "a"}, null, {"itemId": "b", "qty": 2}])");
    EXPECT_EQ(f.inv("bag_capacity"), "3");
    EXPECT_EQ(f.logs.value(1), QStringLiteral("[+] Envanter Güncellendi (2/3 çanta bölmesi dolu)."));
}

TEST(DispatchInventory, TextDataDoesNothing) {
    InvFixture f;
    f.feed("inv.update", R"("abc")");
    EXPECT_TRUE(f.logs.isEmpty());
    EXPECT_EQ(f.inv_updates, 0);
}

TEST(DispatchInventory, ZoneListIsForgottenOnceTheBagIsRenewed) {
    // The zone entry lists the bag only as "items"; a sale then names the
    // emptied slot as a record. The sold stack must not come back through
    // the zone's list, and the unchanged slots stay where they were.
    InvFixture f;
    // The 7 is not an item record. It is left out later, but its position still counts, so the
    // ring keeps slot 3.
    f.feed("zone.init", R"({"zoneId": "jangan", "self": {"entityId": 5, "inventory": {"items":
        [{"itemId": "hp_potion_01", "count": 30}, {"itemId": "sword_01"}, 7, {"itemId": "ring_01"}]}}})");
    ASSERT_EQ(f.inv("items").find("sword_01") != std::string::npos, true);
    f.feed("inv.update", R"({"bag": {"1": null}, "full": true})");
    EXPECT_EQ(f.inv("items"), "[]");
    // The zone's list has been turned into slots before the sale was merged in. Without that step
    // the bag would hold nothing but the emptied slot 1.
    EXPECT_EQ(f.inv("bag"), R"({"0": {"itemId": "hp_potion_01", "count": 30}, "1": null, "3": {"itemId": "ring_01"}})");
    EXPECT_EQ(f.inv("bag_capacity"), "4");
    EXPECT_EQ(f.ws._iter_bag_items().size(), 2u);

    // An equipment-only update leaves the zone's list as it is; a list bag
    // or a record bag both renew it.
    InvFixture g;
    g.ws.inventory["items"] = bj::parse(R"([{"itemId": "a"}])");
    g.feed("inv.update", R"({"equip": {"weapon": {"itemId": "w"}}})");
    EXPECT_EQ(g.inv("items"), R"([{"itemId": "a"}])");
    // A number is no bag, so nothing has been renewed and the zone's list has to stay.
    g.feed("inv.update", R"({"bag": 5})");
    EXPECT_EQ(g.inv("items"), R"([{"itemId": "a"}])");
    g.feed("inv.update", R"([{"itemId": "b"}])");
    EXPECT_EQ(g.inv("items"), "[]");
    // The list is put back because the step before emptied it. The items of the next message
    // become the bag and are not kept under "items" too, where they would stand for the same
    // stacks twice.
    g.ws.inventory["items"] = bj::parse(R"([{"itemId": "a"}])");
    g.feed("inv.update", R"({"items": [{"itemId": "c"}]})");
    EXPECT_EQ(g.inv("items"), "[]");
    EXPECT_EQ(g.inv("bag"), R"([{"itemId": "c"}])");
}

}  // namespace
}  // namespace orvex
