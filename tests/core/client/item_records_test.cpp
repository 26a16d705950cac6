/*
 * Checks the small helpers that read item records out of loosely typed JSON: whether a slot is
 * occupied, how large a bag is, what is worn, whether a cast has a duration, and what an item's id
 * is. Bags and worn items come as lists or as keyed objects, and the rows show that odd kinds of
 * input give a plain result such as 0 or false.
 */
#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "core/client/item_records.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using json::parse;

// Two of the five entries count: the record with id 5, whose missing quantity is taken as 1, and
// "b", whose quantity is the text "2". Quantity 0, an empty id and a bare string do not.
TEST(ItemRecords, OccupiedCountOfAMixedBagList) {
    const bj::value bag = parse(R"([{"itemId": "a", "qty": 0}, {"id": 5}, {"item_id": "", "count": 3}, "text",
                                    {"itemId": "b", "qty": "2"}])");
    EXPECT_EQ(items::count_occupied(bag), 2);
}

// A slot is occupied when its record has an id that isn't empty and a quantity above 0. Either one
// alone is not enough: a quantity of 5 without an id fails, and so does an id with -3.
TEST(ItemRecords, OccupiedTestReadsTheQuantityByPresence) {
    struct Case {
        const char* rec;
        bool occupied;
    };
    const Case cases[] = {
        {R"({"itemId": "a", "qty": null, "count": 4})", false},  // a present null "qty" decides
        {R"({"itemId": "a", "amount": 2.7})", true},
        {R"({"itemId": "a"})", true},                           // no quantity: 1
        {R"({"itemId": "a", "qty": "abc"})", false},            // unreadable counts as 0
        {R"({"itemId": "a", "qty": [1]})", false},
        {R"({"itemId": "a", "qty": -3})", false},
        {R"({"itemId": 0, "id": "x", "qty": 1})", true},        // empty id falls through
        {R"({"qty": 5})", false},
        {R"(7)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(items::is_occupied(parse(c.rec)), c.occupied) << c.rec;
}

// The capacity is the highest slot number plus one, but at least 96: slot 95 gives 96, slot 96
// gives 97 and slot 120 gives 121. Keys with a sign or a blank are not slot numbers, and 65535 is
// the highest number accepted.
TEST(ItemRecords, CapacityFromNumberedSlots) {
    struct Case {
        const char* bag;
        // It is -1 when no key is a usable slot number, so an empty bag can be told from one whose
        // highest slot is 0.
        std::int64_t highest;
        std::int64_t capacity;
    };
    const Case cases[] = {
        {R"({"0": {}, "5": {}, "note": {}})", 5, 96},
        {R"({"0": {}, "120": {}})", 120, 121},
        {R"({"96": {}})", 96, 97},
        {R"({"95": {}})", 95, 96},
        {R"({"note": {}, "-1": {}, " 3": {}})", -1, 96},
        {R"({"99999999999999999999999": {}, "2": {}})", 2, 96},
        {R"({})", -1, 96},
        // Keys beyond any real bag never set a capacity (nor overflow it).
        {R"({"9223372036854775807": {}, "3": {}})", 3, 96},
        {R"({"9223372036854775806": {}, "100": {}})", 100, 101},
        {R"({"65535": {}})", 65535, 65536},
        {R"({"65536": {}, "4294967296": {}, "2147483647": {}})", -1, 96},
    };
    for (const auto& c : cases) {
        const auto bag = parse(c.bag).as_object();
        EXPECT_EQ(items::highest_numbered_slot(bag), c.highest) << c.bag;
        EXPECT_EQ(items::capacity_from_slots(bag), c.capacity) << c.bag;
    }
}

TEST(ItemRecords, WornCount) {
    EXPECT_EQ(items::count_worn(parse(R"({"a": {"itemId": "w"}, "b": {"itemId": ""}, "c": 7})")), 1);
    // A list counts by its length, so even null and an empty record add to the 3. In the keyed
    // form above, an entry needs an id that isn't empty, which leaves only "w".
    EXPECT_EQ(items::count_worn(parse(R"([1, {}, null])")), 3);
    EXPECT_EQ(items::count_worn(parse(R"("x")")), 0);
    EXPECT_EQ(items::count_occupied(parse(R"({"1": {"itemId": "a"}, "2": {"itemId": "b", "count": 0}})")), 1);
    EXPECT_EQ(items::count_occupied(parse("5")), 0);
}

// A null "endsAt" beside an empty state still passes, while a state of "progress" with a
// "duration" does not.
TEST(ItemRecords, CastDurationByPresence) {
    EXPECT_TRUE(items::has_cast_duration(parse(R"({"castMs": 3000})").as_object()));
    EXPECT_TRUE(items::has_cast_duration(parse(R"({"state": "", "endsAt": null})").as_object()));
    EXPECT_FALSE(items::has_cast_duration(parse(R"({"state": "progress", "duration": 100})").as_object()));
}

// Adds up the counts and not the slots: 3 + 1 + 10 makes 14 from three slots, and no slots make 0.
TEST(ItemRecords, CargoTotal) {
    std::vector<CargoSlot> cargo(3);
    cargo[0].count = 3;
    cargo[1].count = 1;
    cargo[2].count = 10;
    EXPECT_EQ(items::cargo_total(cargo), 14);
    EXPECT_EQ(items::cargo_total({}), 0);
}

// An empty or null "itemId" gives way to the next id key, and a numeric id comes back as text, 42
// as "42". A name never stands in for an id.
TEST(ItemRecords, ItemIdAndDigits) {
    EXPECT_EQ(items::item_id(parse(R"({"itemId": "", "id": 42})").as_object()), QStringLiteral("42"));
    EXPECT_EQ(items::item_id(parse(R"({"itemId": null, "item_id": "x"})").as_object()), QStringLiteral("x"));
    EXPECT_TRUE(items::item_id(parse(R"({"name": "n"})").as_object()).isEmpty());
    EXPECT_TRUE(items::is_digits(std::string_view("0123")));
    // Empty text has no digit to read, so it must not pass as a number.
    EXPECT_FALSE(items::is_digits(std::string_view("")));
    EXPECT_FALSE(items::is_digits(QStringLiteral("-1")));
}

}  // namespace
}  // namespace orvex
