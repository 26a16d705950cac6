// The bag tally: after any sequence of bags its counts equal a full scan of
// the last one (the client's consumable scan, the scroll totals, the
// resurrection scrolls), every count that changed is reported, and a bag
// that differs in one stack is read one stack deep.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <optional>
#include <vector>

#include "core/client/vavuvo_ws_client.h"
#include "tests/action_harness.h"
#include "ui/tabs/protection/bag_tally.h"
#include "ui/tabs/protection/consumable_counts.h"
#include "ui/tabs/protection/scroll_catalog.h"

namespace orvex::test {
namespace {

namespace bj = boost::json;
using namespace orvex::protection;

constexpr const char* BASE = R"({
    "0": {"itemId": "hp_potion_05", "count": 30},
    "1": {"itemId": "HP_GRAIN_01", "count": 4},
    "2": {"itemId": "mp_potion_05", "count": 20},
    "3": {"itemId": "speed_105", "count": 3},
    "4": {"itemId": "gift_speed_105", "count": 2},
    "5": {"itemId": "res_scroll_01", "qty": 1},
    "6": {"itemId": "x_pill", "name": "Universal Purification Pill", "count": 5},
    "7": {"itemId": "cos_cure_all_02", "count": 6}
})";

struct Step {
    const char* bag;   // JSON text; null: no bag at all
    int most_read;     // at most this many stacks read again (-1: any)
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// What a full scan of `bag` counts.
struct Full {
    ConsumableSums sums;
    QHash<QString, std::int64_t> scrolls;
    std::int64_t res = 0;
};
Full full_scan(VavUvoWsClient& ws, const bj::value* bag) {
    Full f;
    if (bag) f.sums = sums_of(ws.potions_of_bag(*bag));
    f.scrolls = scroll_bag_totals(bag);
    f.res = res_scrolls_in_bag(bag);
    return f;
}

TEST(BagTally, EqualsAFullScanAfterAnySequenceOfStackChanges) {
    const Case cases[] = {
        {"one stack's count changes", {{BASE, -1},
                                       {R"({"0": {"itemId": "hp_potion_05", "count": 29}, "1": {"itemId": "HP_GRAIN_01", "count": 4},
                                            "2": {"itemId": "mp_potion_05", "count": 20}, "3": {"itemId": "speed_105", "count": 3},
                                            "4": {"itemId": "gift_speed_105", "count": 2}, "5": {"itemId": "res_scroll_01", "qty": 1},
                                            "6": {"itemId": "x_pill", "name": "Universal Purification Pill", "count": 5},
                                            "7": {"itemId": "cos_cure_all_02", "count": 6}})", 1},
                                       {BASE, 1},
                                       {BASE, 0}}},
        {"stacks added, emptied and dropped from the middle",
         {{BASE, -1},
          {R"({"0": {"itemId": "hp_potion_05", "count": 30}, "1": {"itemId": "HP_GRAIN_01", "count": 4},
               "2": {"itemId": "mp_potion_05", "count": 20}, "3": {"itemId": "speed_105", "count": 3},
               "4": {"itemId": "gift_speed_105", "count": 2}, "5": {"itemId": "res_scroll_01", "qty": 1},
               "6": {"itemId": "x_pill", "name": "Universal Purification Pill", "count": 5},
               "7": {"itemId": "cos_cure_all_02", "count": 6}, "8": {"itemId": "res_scroll_01", "count": 2}})", 1},
          {R"({"0": {"itemId": "hp_potion_05", "count": 0}, "2": {"itemId": "mp_potion_05", "count": 20},
               "3": {"itemId": "speed_105", "count": 3}, "8": {"itemId": "res_scroll_01", "count": 2}})", -1},
          {R"({"0": {"itemId": "hp_potion_05", "count": 0}, "2": {"itemId": "mp_potion_05", "count": 20}})", 0}}},
        {"a stack moves to another slot and two claim one slot",
         {{BASE, -1},
          {R"({"9": {"itemId": "hp_potion_05", "count": 30}, "1": {"itemId": "HP_GRAIN_01", "count": 4}})", -1},
          {R"({"9": {"itemId": "hp_potion_05", "count": 30}, "09": {"itemId": "hp_potion_04", "count": 7}})", 1}}},
        {"list bags and changes of shape",
         {{R"({"items": 1})", -1},
          {R"([{"itemId": "hp_potion_05", "count": 2}, 7, {"itemId": "hp_potion_05", "slot": "x", "count": 3},
               {"itemId": "speed_105"}, {"itemId": "gift_speed_105", "qty": 4}])", -1},
          {R"([{"itemId": "hp_potion_05", "count": 2}, 7, {"itemId": "hp_potion_05", "slot": "x", "count": 3},
               {"itemId": "speed_105"}, {"itemId": "gift_speed_105", "qty": 5}])", 1},
          {BASE, -1},
          {nullptr, -1},
          {BASE, -1}}},
        {"keys without digits, bad and missing counts",
         {{R"({"x": {"itemId": "hp_potion_05", "bagSlot": 5, "count": 250}, "y": {"itemId": "hp_potion_05", "count": 999},
               "2": {"itemId": "hp_potion_05", "count": "abc"}, "3": {"itemId": "mp_potion_05"},
               "4": {"itemId": "mp_potion_05", "count": 0, "qty": 9}, "5": 12})", -1},
          {R"({"x": {"itemId": "hp_potion_05", "bagSlot": 5, "count": 250}, "y": {"itemId": "hp_potion_05", "count": 999, "slot": 6},
               "2": {"itemId": "hp_potion_05", "count": "abc"}, "3": {"itemId": "mp_potion_05"},
               "4": {"itemId": "mp_potion_05", "count": 0, "qty": 9}, "5": 12})", 1},
          {"{}", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VavUvoWsClient ws;
        BagTally tally;
        std::optional<Full> before;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            const std::optional<bj::value> bag = s.bag ? std::optional<bj::value>(bj::parse(s.bag)) : std::nullopt;
            const bj::value* b = bag ? &*bag : nullptr;
            const BagTally::Changes ch = tally.take(b, ws);
            const Full want = full_scan(ws, b);
            EXPECT_EQ(tally.sums(), want.sums);
            EXPECT_EQ(tally.scroll_totals(), want.scrolls);
            EXPECT_EQ(tally.res_scrolls(), want.res);
            if (s.most_read >= 0) { EXPECT_LE(ch.read, s.most_read); }
            if (before) {
                // Every count that moved is reported.
                EXPECT_TRUE(ch.sums || before->sums == want.sums);
                EXPECT_TRUE(ch.res_scrolls || before->res == want.res);
                QSet<QString> ids;
                for (auto it = want.scrolls.begin(); it != want.scrolls.end(); ++it) ids.insert(it.key());
                for (auto it = before->scrolls.begin(); it != before->scrolls.end(); ++it) ids.insert(it.key());
                for (const QString& id : ids)
                    if (want.scrolls.value(id) != before->scrolls.value(id)) {
                        EXPECT_TRUE(ch.scrolls.contains(id)) << id.toStdString();
                    }
            }
            before = want;
        }
    }
}

TEST(BagTally, AnUnchangedBagReadsNothingAndNewItemDefinitionsReadItAll) {
    VavUvoWsClient ws;
    BagTally tally;
    const bj::value bag = bj::parse(BASE);
    EXPECT_EQ(tally.take(&bag, ws).read, 8);
    const BagTally::Changes again = tally.take(&bag, ws);
    EXPECT_FALSE(again.any);
    EXPECT_FALSE(again.sums);
    EXPECT_EQ(again.read, 0);
    EXPECT_TRUE(again.scrolls.isEmpty());
    EXPECT_EQ(tally.scroll_total(QStringLiteral("speed_105")), 5);  // the gift stack counts for its row
    EXPECT_EQ(tally.sums().n[ConsumableSums::pill], 5);             // a pill naming both words counts in both
    EXPECT_EQ(tally.sums().n[ConsumableSums::purif], 5);

    // A definition that makes an unknown id an MP potion: the held class
    // of that stack would be stale.
    const bj::value odd = bj::parse(R"({"0": {"itemId": "blue_drop_01", "count": 9}})");
    tally.take(&odd, ws);
    EXPECT_EQ(tally.sums().n[ConsumableSums::mp], 0);
    ScopedItemDefinitions defs(R"({"blue_drop_01": {"name": "Blue Drop", "cooldownGroup": "mp", "restoreMp": 300}})");
    const BagTally::Changes ch = tally.take(&odd, ws);
    EXPECT_EQ(ch.read, 1);
    EXPECT_EQ(tally.sums().n[ConsumableSums::mp], 9);
    EXPECT_EQ(tally.sums(), sums_of(ws.potions_of_bag(odd)));
}

// The inventory page's records stand for the same bag as the record keyed
// by slot: the same counts, and one changed stack is one read.
TEST(BagTally, ThePagesRecordsCountAsTheBagTheyShow) {
    VavUvoWsClient ws;
    const bj::value bag = bj::parse(BASE);
    ItemRecordMap records;
    for (const auto& kv : bag.as_object())
        if (const bj::object* rec = kv.value().if_object()) records[std::stoi(std::string(kv.key()))] = *rec;
    BagTally tally;
    tally.take(&bag, ws);
    const Full want = full_scan(ws, &bag);
    // Another shape of the same bag: read again as a whole.
    EXPECT_EQ(tally.take(records, ws).read, int(records.size()));
    EXPECT_EQ(tally.sums(), want.sums);
    EXPECT_EQ(tally.scroll_totals(), want.scrolls);
    EXPECT_EQ(tally.res_scrolls(), want.res);
    EXPECT_EQ(tally.take(records, ws).read, 0);

    records.begin()->second["count"] = 1;
    bj::value changed = bag;
    for (auto& kv : changed.as_object())
        if (std::stoi(std::string(kv.key())) == records.begin()->first) kv.value().as_object()["count"] = 1;
    const BagTally::Changes ch = tally.take(records, ws);
    EXPECT_EQ(ch.read, 1);
    EXPECT_EQ(tally.sums(), full_scan(ws, &changed).sums);
    records.erase(records.begin());
    EXPECT_TRUE(tally.take(records, ws).any);
    EXPECT_EQ(tally.stacks(), records.size());
}

}  // namespace
}  // namespace orvex::test
