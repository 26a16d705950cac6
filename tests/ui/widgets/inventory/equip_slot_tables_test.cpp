// The equipment slot tables: the two numberings as inverses, the fixed
// points the page relies on, and the item words that are keys and those
// that are not.

#include "ui/widgets/inventory/equip_slot_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace orvex::inventory;

TEST(EquipSlotTables, NumberingsAreInversesWithTheirFixedPoints) {
    for (int n = 0; n < EQUIP_SLOT_COUNT; ++n) {
        EXPECT_EQ(ui_slot_to_eqi(eqi_to_ui_slot(n, -1), -1), n) << n;
        EXPECT_EQ(eqi_to_ui_slot(ui_slot_to_eqi(n, -1), -1), n) << n;
    }
    EXPECT_EQ(eqi_to_ui_slot(0, -1), 6);   // weapon
    EXPECT_EQ(eqi_to_ui_slot(1, -1), 7);   // shield
    EXPECT_EQ(eqi_to_ui_slot(15, -1), 15); // devil's spirit, the only fixed point
    EXPECT_EQ(OFFICIAL_EQUIP_SLOTS[static_cast<std::size_t>(ui_slot_to_eqi(8, -1))], "necklace");
    EXPECT_EQ(OFFICIAL_EQUIP_SLOTS[static_cast<std::size_t>(ui_slot_to_eqi(9, -1))], "earring");
    // Look-ups outside the table give the caller's default.
    EXPECT_EQ(eqi_to_ui_slot(16, 12), 12);
    EXPECT_EQ(ui_slot_to_eqi(-1, 0), 0);
    EXPECT_FALSE(official_slot_name(16).has_value());
    EXPECT_EQ(official_slot_name(13).value_or(""), "ringL");
}

TEST(EquipSlotTables, ItemWordsAndNonKeys) {
    struct Case {
        const char* word;
        int eqi;  // -1: no key
    };
    const Case cases[] = {
        {"weapon", 0},      {"shield", 1},     {"helm", 2},      {"armor", 4},   {"mail", 4},
        {"robe", 4},        {"hands", 5},      {"legs", 6},      {"shoes", 7},   {"avatar", 8},
        {"suit", 8},        {"job_suit", 8},   {"avatardress", 8}, {"avatarhat", 9},
        {"avatarattach", 10}, {"ringl", 13},   {"ring2", 14},    {"devil", 15},
        // Written as the server names them, or words the page decides itself.
        {"avatarDress", -1}, {"ringL", -1},    {"ring", -1},     {"rings", -1},  {"accessory", -1},
        {"neck", -1},       {"shoulders", -1}, {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(item_word_to_eqi(c.word).value_or(-1), c.eqi) << c.word;

    // Every word once, in lower case; each index's first word is its
    // server name lowered.
    std::set<std::string> seen;
    int last_eqi = -1;
    for (const ItemWordSlot& e : ITEM_TYPE_TO_EQI) {
        EXPECT_TRUE(seen.insert(std::string(e.word)).second) << e.word;
        for (char ch : e.word) EXPECT_FALSE(ch >= 'A' && ch <= 'Z') << e.word;
        if (e.eqi != last_eqi) {
            std::string lowered(OFFICIAL_EQUIP_SLOTS[static_cast<std::size_t>(e.eqi)]);
            for (char& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_EQ(e.word, lowered);
            EXPECT_EQ(e.eqi, last_eqi + 1);
            last_eqi = e.eqi;
        }
    }
    EXPECT_EQ(last_eqi, 15);
}
