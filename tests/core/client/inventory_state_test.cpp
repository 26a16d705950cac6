/*
 * Fixes the list of mount keywords and the way find_mount_scroll_slot picks a bag slot with it.
 * The second test puts one bag after another into a single client and compares the slot returned,
 * with scoped item definitions for the rows that depend on a definition's type.
 */
#include <gtest/gtest.h>

#include "core/client/vavuvo_ws_client.h"
#include "tests/action_harness.h"

namespace orvex {
namespace {

using test::js;

// The length is part of the std::array type, so adding or removing a keyword means changing the 11
// here as well as the list.
TEST(MountScrolls, KeywordsInOrder) {
    EXPECT_EQ(VavUvoWsClient::MOUNT_SCROLL_KEYWORDS,
              (std::array<std::string_view, 11>{"camel", "horse", "elephant", "ox", "bull", "behemoth", "transport",
                                                "trade_pet", "mount", "cos_t_", "cos_c_"}));
}

TEST(MountScrolls, FindsTheWantedScrollElseTheFirst) {
    // Neither id contains a keyword, so only the definition's type can make these items mounts:
    // "MOUNT" matches in any case, "mount_box" does not.
    test::ScopedItemDefinitions defs(R"({
        "scroll_77": {"type": "MOUNT"},
        "gadget_1": {"type": "mount_box"}
    })");
    VavUvoWsClient ws;
    struct Case {
        const char* name;
        const char* bag;
        const char* preferred;
        // No value means that no item in the bag counts as a mount scroll. A preferred text that
        // matches nothing is no such case: "tiger" still returns the camel in slot 5.
        std::optional<int> slot;
    };
    // Plain words must stand alone: "box" holds "ox", "Amount" holds "mount" and "bullet" holds
    // "bull", yet none is a mount. Fragments such as "trade_pet" match inside a longer word, as in
    // "xtrade_pet9". In a list bag the slot is the position counted from 0.
    const Case cases[] = {
        {"the wanted one behind another", R"({"1": {"itemId": "camel_scroll"}, "2": {"itemId": "horse_scroll"}})",
         "Horse", 2},
        {"nothing wanted: the first", R"({"1": {"itemId": "camel_scroll"}, "2": {"itemId": "horse_scroll"}})", "", 1},
        {"wanted text none has: the first", R"({"5": {"itemId": "camel01"}})", "tiger", 5},
        {"a box, an amount and a bullet are no mounts",
         R"({"1": {"itemId": "gift_box"}, "2": {"name": "Gold Amount"}, "3": {"itemId": "bullet_pack"},
             "4": {"itemId": "oxen_feed"}})", "", std::nullopt},
        {"words edged by digits, _ and blanks",
         R"({"1": {"itemId": "box"}, "2": {"itemId": "mount_horse_scroll"}})", "", 2},
        {"by name", R"({"3": {"itemId": "x1", "name": "Horse Summon Scroll"}})", "", 3},
        {"id prefixes stay fragments", R"({"4": {"itemId": "item_cos_t_wagon"}, "6": {"itemId": "xtrade_pet9"}})",
         "pet", 6},
        {"by definition type, any case", R"({"7": {"itemId": "scroll_77"}})", "", 7},
        {"a longer type does not count", R"({"8": {"itemId": "gadget_1"}})", "", std::nullopt},
        {"neither id nor name", R"({"9": {"type": "mount", "qty": 1}})", "", std::nullopt},
        {"a list bag", R"([null, {"itemId": "elephant-scroll"}])", "", 1},
        {"empty bag", R"({})", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the whole bag, so no row sees the items of the row before it.
        ws.inventory["bag"] = js(c.bag);
        EXPECT_EQ(ws.find_mount_scroll_slot(QString::fromUtf8(c.preferred)), c.slot);
    }
}

}  // namespace
}  // namespace orvex
