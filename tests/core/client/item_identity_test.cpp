#include <gtest/gtest.h>

#include <optional>

#include "core/client/item_identity.h"
#include "core/json/json_read.h"

namespace orvex {
namespace {

namespace bj = boost::json;

bj::object obj(const char* text) { return json::parse(text).as_object(); }

// One piece by what it is: its serial where both records carry one, else
// every lasting value; where it stands and its stack's count never make it
// another piece, a plus or an option always does.
TEST(ItemIdentity, TheSamePieceByWhatItIs) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {R"({"itemId": "ring_01", "uid": "A"})", R"({"itemId": "ring_01", "uid": "B"})", false},
        {R"({"itemId": "ring_01", "uid": "A", "plus": 1})", R"({"itemId": "ring_01", "uid": "A", "plus": 5})", true},
        {R"({"itemId": "ring_01", "id": 501})", R"({"itemId": "ring_01", "id": 502})", false},
        {R"({"itemId": "ring_01", "physAbsorb": 2})", R"({"itemId": "ring_01", "physAbsorb": 3})", false},
        {R"({"itemId": "ring_01"})", R"({"itemId": "ring_02"})", false},
        {R"({"itemId": "ring_01", "name": "Copper Ring"})", R"({"itemId": "ring_01"})", true},
        // Where it stands and how many: not what it is.
        {R"({"itemId": "coin", "slot": 4, "count": 25})", R"({"itemId": "coin", "slot": 3, "count": 24})", true},
        {R"({"itemId": "coin", "qty": 2})", R"({"itemId": "coin", "amount": 9, "bagSlot": 1})", true},
        // A plus, written or left out, is the piece's own.
        {R"({"itemId": "vest", "plus": 5})", R"({"itemId": "vest"})", false},
        {R"({"itemId": "vest", "plus": 0})", R"({"itemId": "vest"})", true},
        {R"({"itemId": "vest", "plus": 3})", R"({"itemId": "vest", "plus": 3.0})", true},
        {R"({"itemId": "vest", "plus": 3})", R"({"itemId": "vest", "plus": 4})", false},
        {R"({"itemId": "vest", "advPlus": 1})", R"({"itemId": "vest"})", false},
        // Options and counters: absent and empty are one; any entry is not.
        {R"({"itemId": "vest", "blues": []})", R"({"itemId": "vest"})", true},
        {R"({"itemId": "vest", "blues": [{"k": "str", "v": 2}]})", R"({"itemId": "vest"})", false},
        {R"({"itemId": "vest", "enhanceCounters": {"immortal": 0}})", R"({"itemId": "vest"})", true},
        {R"({"itemId": "vest", "enhanceCounters": {"immortal": 1}})", R"({"itemId": "vest"})", false},
        {R"({"itemId": "vest", "durability": 36})", R"({"itemId": "vest", "durability": 40})", false},
        {R"({"itemId": "", "count": 1})", R"({"itemId": "", "count": 1})", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(items::same_piece(obj(c.a), obj(c.b)), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(items::same_piece(obj(c.b), obj(c.a)), c.same) << c.b << " / " << c.a;
    }
}

// The record its own slot reports after a step of alchemy: the marks a
// step changes may differ, nothing else may.
TEST(ItemIdentity, ThePieceAfterAStepOnIt) {
    struct Case {
        const char* before;
        const char* after;
        bool same;
    };
    const Case cases[] = {
        {R"({"itemId": "ring_01", "plus": 3})", R"({"itemId": "ring_01", "plus": 4, "slot": 9})", true},
        {R"({"itemId": "ring_01"})", R"({"itemId": "ring_01", "advPlus": 1, "blues": [{"k": "str"}]})", true},
        {R"({"itemId": "ring_01", "enhanceCounters": {"immortal": 1}})", R"({"itemId": "ring_01"})", true},
        {R"({"itemId": "ring_01", "plus": 3})", R"({"itemId": "ring_02", "plus": 3})", false},
        {R"({"itemId": "ring_01", "uid": "A"})", R"({"itemId": "ring_01", "uid": "B"})", false},
        {R"({"itemId": "ring_01", "physAbsorb": 2})", R"({"itemId": "ring_01", "physAbsorb": 3, "plus": 1})", false},
        {R"({"itemId": "vest", "durability": 36})", R"({"itemId": "vest", "durability": 40, "plus": 1})", false},
    };
    for (const Case& c : cases) EXPECT_EQ(items::same_piece_after_step(obj(c.before), obj(c.after)), c.same) << c.before << " / " << c.after;
}

// A remembered piece is found where it stands now: its own slot first, else
// wherever a pack or a sort moved it; another item in its slot, a copy of
// another plus or an emptied slot is never taken for it.
TEST(ItemIdentity, FindsTheRememberedPieceWhereverItStandsNow) {
    const bj::object vest5 = obj(R"({"itemId": "vest", "plus": 5, "count": 1})");
    const bj::object vest0 = obj(R"({"itemId": "vest", "count": 1})");
    const bj::object grain = obj(R"({"itemId": "hp_grain", "count": 10})");
    const bj::object gone = obj(R"({"itemId": "vest", "plus": 5, "count": 0})");
    const items::PieceRef ref = items::PieceRef::of(15, vest5);
    EXPECT_EQ(ref.held, 1);
    struct Case {
        const char* what;
        items::SlotRecords bag;
        std::optional<int> want;
    };
    const Case cases[] = {
        {"still in its slot", {{3, &vest0}, {15, &vest5}}, 15},
        {"moved by the pack", {{2, &vest5}, {15, &grain}}, 2},
        {"another item in its slot", {{15, &grain}}, std::nullopt},
        {"a copy of another plus", {{4, &vest0}, {15, &vest0}}, std::nullopt},
        {"its slot emptied", {{15, &gone}}, std::nullopt},
        {"an empty bag", {}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(items::find_piece(c.bag, ref), c.want) << c.what;
    EXPECT_EQ(items::find_piece({{1, &vest5}}, items::PieceRef{}), std::nullopt);
}

// A bag or storage as the client keeps it, a list by position or a record
// keyed by slot numbers: the piece is located in either, non-records and
// other keys skipped.
TEST(ItemIdentity, LocatesThePieceInEitherFormOfAnArea) {
    const items::PieceRef ref = items::PieceRef::of(2, obj(R"({"itemId": "vest", "plus": 5, "count": 1})"));
    struct Case {
        const char* what;
        const char* area;
        std::optional<int> want;
    };
    const Case cases[] = {
        {"a list, in its own place", R"([null, {"itemId": "hp_grain"}, {"itemId": "vest", "plus": 5}])", 2},
        {"a list, moved", R"([{"itemId": "vest", "plus": 5}, 7, {"itemId": "hp_grain"}])", 0},
        {"slot keys, moved", R"({"bag_capacity": 5, "x": {"itemId": "vest", "plus": 5},
                                 "4": {"itemId": "vest", "plus": 5, "count": 1}})", 4},
        {"slot keys, only a copy of another plus", R"({"2": {"itemId": "vest", "plus": 4}})", std::nullopt},
        {"no records at all", R"("bag")", std::nullopt},
    };
    for (const Case& c : cases) {
        const bj::value area = json::parse(c.area);
        const std::optional<items::FoundPiece> at = items::locate(&area, ref);
        EXPECT_EQ(at ? std::optional<int>(at->slot) : std::nullopt, c.want) << c.what;
        if (at) EXPECT_TRUE(at->record && items::same_piece(*at->record, ref.record)) << c.what;
    }
    EXPECT_FALSE(items::locate(nullptr, ref).has_value());
}

}  // namespace
}  // namespace orvex
