/*
 * Checks how storage and exchange messages change the client's inventory, its wallet figures, the
 * log and the records handed to the inventory slot. StoreFixture collects those records as compact
 * text, while inv() reads the state the client keeps, so a test can tell what was passed on from
 * what was stored. Several tests feed messages one after another, because capacity and gold from
 * an earlier message stay in force until a later one states them.
 */
#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "tests/core/client/dispatch_fixture.h"

namespace orvex {
namespace {

using test::DispatchFixture;
namespace bj = boost::json;

struct StoreFixture : DispatchFixture {
    std::vector<std::string> inv_records;
    StoreFixture() {
        ws.on_inventory_update = [this](const bj::object& r) { inv_records.push_back(json::dump_compact(r)); };
    }
    // The "<absent>" text keeps a key that was not stored apart from one stored as null, which
    // would print as "null".
    std::string inv(std::string_view key) const {
        const bj::value* v = json::get(ws.inventory, key);
        return v ? json::dump_compact(*v) : std::string("<absent>");
    }
};

struct StorageCase {
    const char* name;
    const char* data;
    const char* storage;
    const char* log;
    const char* record;
};

class StorageMessages : public ::testing::TestWithParam<StorageCase> {};

TEST_P(StorageMessages, ReplaceTheStorage) {
    const StorageCase& c = GetParam();
    StoreFixture f;
    // Slot 99 is filled beforehand and appears in no expected storage, so a handler that merged
    // instead of replacing would fail every row.
    f.ws.inventory["storage"] = bj::parse(R"({"99": {"itemId": "old"}})");
    f.feed("bank.items", c.data);
    EXPECT_EQ(f.inv("storage"), c.storage) << c.name;
    EXPECT_EQ(f.logs, QStringList{QString::fromUtf8(c.log)}) << c.name;
    ASSERT_EQ(f.inv_records.size(), 1u) << c.name;
    EXPECT_EQ(f.inv_records[0], c.record) << c.name;
}

// A list entry without a slot number takes its place in the list: {"itemId": "b"} stands second
// and lands in "1". Null entries and empty stacks are skipped there, but a storage map is kept as
// sent, so "05" and the empty "9" both count as filled. In a plain object just digit keys with
// object values are slots. A capacity of 0 passes on to maxSlots; with no readable capacity the
// log shows 100 and the record names none. Gold sent as the text "1200" becomes a number.
INSTANTIATE_TEST_SUITE_P(
    Dispatch, StorageMessages,
    ::testing::Values(
        StorageCase{"list", R"([{"slot": 3, "stack": {"itemId": "a", "qty": 2}}, {"itemId": "b"}, null, {"slot": 7, "stack": {}}])",
                    R"({"3": {"itemId": "a", "qty": 2}, "1": {"itemId": "b"}})", "[+] Depo Güncellendi (2/100 bölme dolu).",
                    R"({"storage": {"3": {"itemId": "a", "qty": 2}, "1": {"itemId": "b"}}, "storage_full": true})"},
        StorageCase{"falsy capacity skipped", R"({"capacity": 0, "maxSlots": 150, "slots": []})", "{}",
                    "[+] Depo Güncellendi (0/150 bölme dolu).",
                    R"({"storage": {}, "storage_full": true, "storage_capacity": 150})"},
        StorageCase{"unreadable capacity", R"({"capacity": "abc", "slots": []})", "{}",
                    "[+] Depo Güncellendi (0/100 bölme dolu).", R"({"storage": {}, "storage_full": true})"},
        StorageCase{"storage map as sent", R"({"storage": {"05": {"itemId": "x"}, "9": {}}})",
                    R"({"05": {"itemId": "x"}, "9": {}})", "[+] Depo Güncellendi (2/100 bölme dolu).",
                    R"({"storage": {"05": {"itemId": "x"}, "9": {}}, "storage_full": true})"},
        StorageCase{"digit keys", R"({"12": {"stack": {"itemId": "x"}}, "note": {"itemId": "y"}, "3": 5})",
                    R"({"12": {"itemId": "x"}})", "[+] Depo Güncellendi (1/100 bölme dolu).",
                    R"({"storage": {"12": {"itemId": "x"}}, "storage_full": true})"},
        StorageCase{"items when slots is no list", R"({"slots": 4, "items": [{"id": 1}]})", R"({"0": {"id": 1}})",
                    "[+] Depo Güncellendi (1/100 bölme dolu).", R"({"storage": {"0": {"id": 1}}, "storage_full": true})"},
        StorageCase{"null data empties", "null", "{}", "[+] Depo Güncellendi (0/100 bölme dolu).",
                    R"({"storage": {}, "storage_full": true})"},
        StorageCase{"gold reaches the slot only", R"({"gold": "1200", "slots": []})", "{}",
                    "[+] Depo Güncellendi (0/100 bölme dolu).",
                    R"({"storage": {}, "storage_full": true, "storage_gold": 1200})"}));

TEST(DispatchStorage, StoredCapacityIsUsedAndKept) {
    StoreFixture f;
    f.feed("storage.update", R"({"bankCapacity": 120, "slots": []})");
    // This message states no capacity, so the 120 kept from the one before is what the log line
    // must show.
    f.feed("bank.state", R"({"slots": [{"itemId": "a"}]})");
    EXPECT_EQ(f.inv("storage_capacity"), "120");
    EXPECT_EQ(f.logs.value(1), QStringLiteral("[+] Depo Güncellendi (1/120 bölme dolu)."));
    EXPECT_EQ(f.inv("storage_gold"), "<absent>");
}

// The storage trip's exchange names the gold before the operation, the
// keeper's answer after it: the kept figure is the later one, so the page
// shown again from the client's record keeps the deposit.
TEST(DispatchStorage, TheKeepersGoldIsKeptOverTheWalletsEarlierFigure) {
    StoreFixture f;
    f.feed("exch.wallet", R"({"gold": 50000})");
    f.feed("bank.items", R"({"gold": 150000, "items": []})");
    EXPECT_EQ(f.inv("storage_gold"), "150000");
    EXPECT_EQ(f.inv_records.back(), R"({"storage": {}, "storage_full": true, "storage_gold": 150000})");
    // A storage message without gold leaves the kept figure.
    f.feed("bank.update", R"({"slots": []})");
    EXPECT_EQ(f.inv("storage_gold"), "150000");
    // A null gold counts as no gold at all; it must not turn the kept figure into 0 or null.
    f.feed("bank.state", R"({"gold": null, "slots": []})");
    EXPECT_EQ(f.inv("storage_gold"), "150000");
}

// The unreadable slot "x" ends the handling before anything is written: the old storage stays
// whole, one error line is logged and the slot is not called.
TEST(DispatchStorage, BadSlotLeavesTheStorageAsItWas) {
    StoreFixture f;
    f.ws.inventory["storage"] = bj::parse(R"({"1": {"itemId": "keep"}})");
    f.feed("bank.update", R"([{"slot": "x", "itemId": "a"}])");
    EXPECT_EQ(f.inv("storage"), R"({"1": {"itemId": "keep"}})");
    EXPECT_EQ(f.count_logs_starting(QStringLiteral("[-] Paket işlenemedi [bank.update]")), 1);
    EXPECT_TRUE(f.inv_records.empty());
}

// An exchange message that names gold hands on a record of the gold alone, with no storage key and
// no stats event. Data that is no object, such as [1], adds no record.
TEST(DispatchExchange, GoldOfAnyExchangeMessage) {
    StoreFixture f;
    f.feed("exch.orders", R"({"gold": 50, "orders": [1]})");
    EXPECT_EQ(f.inv("storage_gold"), "50");
    EXPECT_EQ(f.inv_records, std::vector<std::string>{R"({"storage_gold": 50})"});
    EXPECT_EQ(f.stats_updates, 0);
    f.feed("exch.book", "[1]");
    EXPECT_EQ(f.inv_records.size(), 1u);
}

TEST(DispatchExchange, WalletFields) {
    struct Case {
        const char* data;
        qint64 silk;
        double units;
        double locked;
        qint64 gift;
        int updates;
    } cases[] = {
        {R"({"jadeUnits": 12345, "giftSilk": 7})", 123, 12345, 0, 7, 1},
        {R"({"jadeUnits": "n/a", "jadeLockedUnits": 10})", 9, 0, 10, 0, 1},
        {R"({"jadeUnits": -150})", -2, -150, 0, 0, 1},
        {R"({})", 9, 0, 0, 0, 0},
        {R"({"jadeUnits": null})", 9, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        StoreFixture f;
        f.ws.stats.silk = 9;
        f.feed("exch.wallet", c.data);
        EXPECT_EQ(f.ws.stats.silk, c.silk) << c.data;
        EXPECT_EQ(f.ws._silk_units, c.units) << c.data;
        EXPECT_EQ(f.ws._silk_locked_units, c.locked) << c.data;
        EXPECT_EQ(f.ws.stats.gift_silk, c.gift) << c.data;
        EXPECT_EQ(f.stats_updates, c.updates) << c.data;
        EXPECT_TRUE(f.logs.isEmpty()) << c.data;
    }
}

}  // namespace
}  // namespace orvex
