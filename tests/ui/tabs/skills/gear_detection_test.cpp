// Gear detection: one record read into a gear entry, and the gathering of
// worn and bagged gear from the inventory page and the client's inventory.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <map>
#include <string>

#include "ui/tabs/skills/gear_detection.h"

namespace orvex::skills {
namespace {

namespace bj = boost::json;

// Reads gear records against a small item table held in memory, first one at a time and then as a
// whole inventory. The bench plugs its tables into GearData as functions, so a record can be
// completed by a definition and a display name without any real data files. The single-record
// tests cover which items pass for a race, their weapon code and their labels. The gathering test
// then checks how the page's maps and the client's inventory are merged and how a position is
// found.
struct GearBench {
    GearBench() {
        defs["armor_1"] = bj::parse(R"({"type": "armor", "weaponType": "sword"})").as_object();
        defs["wshield"] = bj::parse(R"({"type": "weapon", "slot": "shield"})").as_object();
        defs["eu_def"] = bj::parse(R"({"type": "weapon", "race": "European", "weaponType": "eu_sword"})").as_object();
        defs["cn_def"] = bj::parse(R"({"type": "weapon", "race": "CN"})").as_object();
        defs["odd_type"] = bj::parse(R"({"type": "weapon", "weaponType": "Lance"})").as_object();
        defs["gold_sword"] = bj::parse(R"({"type": "weapon", "weaponType": "sword", "seal": "Gold", "degree": 11})").as_object();
        defs["silver_sosun"] = bj::parse(R"({"type": "weapon", "seal": "silver"})").as_object();
        names["silver_sosun"] = QStringLiteral("Sosun Blade");
        names["sos_only"] = QStringLiteral("Sos Spear");
        // An id without a definition gives an empty result, so only the record's own fields count
        // for it. The lambda captures this, so the bench must not be copied or moved.
        data.item = [this](std::string_view id) -> std::optional<bj::object> {
            auto it = defs.find(std::string(id));
            if (it == defs.end()) return std::nullopt;
            return it->second;
        };
        // An unknown id is shown as itself, which is why labels such as "gold_sword" appear
        // unchanged in the expected texts.
        data.display_name = [this](std::string_view id) {
            auto it = names.find(std::string(id));
            return it == names.end() ? QString::fromStdString(std::string(id)) : it->second;
        };
    }
    // The defaults describe an item worn at place 6 by a Chinese character, so a test names only
    // what differs.
    std::optional<GearEntry> parse(const char* json, const char* race = "Chinese", const char* source = "equip",
                                   int slot = 6) {
        return parse_gear_item_entry(bj::parse(json), QString::fromLatin1(source), slot, QString::fromLatin1(race), data);
    }
    std::map<std::string, bj::object> defs;
    std::map<std::string, QString> names;
    GearData data;
};

TEST(GearDetection, WhatPassesAsGear) {
    struct Case {
        const char* rec;
        const char* race;
        const char* code;  // null: rejected
        bool shield;
    };
    // A weapon-like id alone is not enough: iron_sword has neither a type nor a weapon type. An
    // armor definition rejects the item even with a weapon type beside it. A count of 0 passes
    // while -1 does not. An empty itemId falls back to "id", but one of blanks only is rejected. A
    // definition's race shuts out the other race, whereas item_eu_crossbow, with no race stated,
    // passes for a Chinese character. Without any hint the code becomes "sword".
    const Case cases[] = {
        {R"({"itemId": "iron_sword"})", "Chinese", nullptr, false},  // no type, no weapon type
        {R"({"itemId": "x_bow", "weaponType": "bow"})", "Chinese", "bow", false},
        {R"({"itemId": "x_bow", "weaponType": "bow"})", "European", nullptr, false},
        {R"({"itemId": "x", "type": "weapon", "count": 0})", "Chinese", "sword", false},
        {R"({"itemId": "x", "type": "weapon", "count": -1})", "Chinese", nullptr, false},
        {R"({"itemId": "x", "type": "weapon", "qty": "lots"})", "Chinese", "sword", false},  // counts as 1
        {R"({"itemId": "", "id": "y_spear", "type": "weapon"})", "Chinese", "spear", false},
        {R"({"itemId": "   ", "type": "weapon"})", "Chinese", nullptr, false},
        {R"({"itemId": "armor_1"})", "Chinese", nullptr, false},
        {R"({"itemId": "wshield"})", "Chinese", "shield", true},
        {R"({"itemId": "eu_def"})", "Chinese", nullptr, false},
        {R"({"itemId": "eu_def"})", "European", "eu_sword", false},
        {R"({"itemId": "cn_def"})", "European", nullptr, false},
        {R"({"itemId": "cn_def"})", "Chinese", "sword", false},
        {R"({"itemId": "profession_axe", "type": "weapon"})", "European", nullptr, false},
        {R"({"itemId": "item_eu_tsword_9", "type": "weapon"})", "European", "eu_tsword", false},
        {R"({"itemId": "item_eu_crossbow", "type": "weapon"})", "Chinese", "eu_crossbow", false},
        {R"({"itemId": "small_guard", "type": "shield"})", "European", "shield", true},
        {R"({"itemId": "odd_type"})", "Chinese", "lance", false},
        {R"([1, 2])", "Chinese", nullptr, false},
    };
    GearBench b;
    for (const Case& c : cases) {
        const std::optional<GearEntry> g = b.parse(c.rec, c.race);
        if (!c.code) {
            EXPECT_FALSE(g) << c.rec << " " << c.race;
            continue;
        }
        // The entry is dereferenced below, so a missing one has to end the test here.
        ASSERT_TRUE(g) << c.rec << " " << c.race;
        EXPECT_EQ(g->w_type, QString::fromLatin1(c.code)) << c.rec;
        EXPECT_EQ(g->code, g->w_type);
        EXPECT_EQ(g->is_shield, c.shield) << c.rec;
    }
    const std::optional<GearEntry> odd = b.parse(R"({"itemId": "odd_type"})");
    // A code the program has no label for is still accepted, under the general word for a weapon,
    // and it is not taken as one-handed.
    EXPECT_EQ(odd->w_type_tr, QStringLiteral("Silah"));
    EXPECT_FALSE(odd->is_one_handed);
    EXPECT_EQ(b.parse(R"({"itemId": "item_eu_tsword_9", "type": "weapon"})", "European")->w_type_tr,
              QStringLiteral("2H Kılıç (Warrior)"));
}

TEST(GearDetection, Labels) {
    struct Case {
        const char* rec;
        const char* source;
        int slot;
        const char* full;
        const char* short_label;
    };
    // The gold seal gives ★SOSUN whatever the name. silver_sosun gets it with a silver seal and
    // Sosun in its name, and a name with only Sos gives ☆SOS. A plus or degree of 0, or one that
    // is not a number, is left out. Bag places are shown counting from one, so slot 0 reads as #1.
    // The short label drops the part with the type and degree.
    const Case cases[] = {
        {R"({"itemId": "gold_sword", "plus": 7})", "equip", 6,
         "gold_sword +7 [★SOSUN] (11DG Kılıç (Sword)) [Üstümüzde]", "gold_sword +7 [★SOSUN] [Üstümüzde]"},
        {R"({"itemId": "silver_sosun"})", "bag", 0, "Sosun Blade [★SOSUN] (Kılıç (Sword)) [Çanta #1]",
         "Sosun Blade [★SOSUN] [Çanta #1]"},
        {R"({"itemId": "sos_only", "type": "weapon", "weaponType": "spear", "plus": "x", "degree": "y"})", "bag", 4,
         "Sos Spear [☆SOS] (Mızrak (Spear)) [Çanta #5]", "Sos Spear [☆SOS] [Çanta #5]"},
        {R"({"itemId": "plain_blade", "type": "weapon", "weaponType": "blade", "plus": 0, "degree": 0})", "equip", 7,
         "plain_blade (Blade) [Üstümüzde]", "plain_blade [Üstümüzde]"},
    };
    GearBench b;
    for (const Case& c : cases) {
        const std::optional<GearEntry> g = b.parse(c.rec, "Chinese", c.source, c.slot);
        ASSERT_TRUE(g) << c.rec;
        EXPECT_EQ(g->full_label.turkish(), QString::fromUtf8(c.full));
        EXPECT_EQ(g->short_label.turkish(), QString::fromUtf8(c.short_label));
    }
}

TEST(GearDetection, GatheringFromThePageAndTheClient) {
    GearBench b;
    // The page holds a weapon at place 6, so the client's records under "Weapon", "0" and "6" must
    // not replace it or appear beside it.
    ItemRecordMap page_equip{{6, bj::parse(R"({"itemId": "page_sword", "type": "weapon"})").as_object()}};
    // The page's record holds position 3 against the client's.
    ItemRecordMap page_bag{{3, bj::parse(R"({"itemId": "page_bag_3", "type": "weapon"})").as_object()}};
    const PageGear page{&page_equip, &page_bag};
    // Key "1" leads to place 7, and "head" holds no gear place even though its record calls itself
    // a weapon. In the bag, bagSlot gives the place for "x", and entries with no readable place
    // are skipped. 4294967302 is 2^32 + 6 and 4294967296 is 2^32. Cut to 32 bits they would land
    // on places 6 and 0, so they have to be dropped instead.
    const bj::object inv = bj::parse(R"({
        "equip": {"Weapon": {"itemId": "client_sword", "type": "weapon"},
                  "0": {"itemId": "other_sword", "type": "weapon"},
                  "1": {"itemId": "client_shield", "type": "shield"},
                  "6": {"itemId": "ignored", "type": "weapon"}, "head": {"itemId": "hat", "type": "weapon"}},
        "bag": {"x": {"itemId": "bag_12", "type": "weapon", "bagSlot": 12},
                "y": {"itemId": "no_place", "type": "weapon"},
                "z": {"itemId": "bad_place", "type": "weapon", "bagSlot": "abc"},
                "4294967302": {"itemId": "wrapping_key", "type": "weapon"},
                "w": {"itemId": "wrapping_slot", "type": "weapon", "bagSlot": 4294967296},
                "3": {"itemId": "bag_3", "type": "weapon"}}
    })").as_object();
    auto [worn, bagged] = detect_gear(page, &inv, QStringLiteral("Chinese"), b.data);
    ASSERT_EQ(worn.size(), 2u);
    EXPECT_EQ(worn[0].item_id, QStringLiteral("page_sword"));
    EXPECT_EQ(worn[1].item_id, QStringLiteral("client_shield"));
    EXPECT_EQ(worn[1].slot, 7);
    // Only places 3 and 12 remain, and the record at 3 is the page's, not the client's bag_3.
    ASSERT_EQ(bagged.size(), 2u);
    EXPECT_EQ(bagged[0].item_id, QStringLiteral("page_bag_3"));
    EXPECT_EQ(bagged[1].item_id, QStringLiteral("bag_12"));

    // Here the inventory comes as lists, where the index serves as the place if no usable one is
    // given. The empty record at 2 is skipped but still counts, so "c" with its unreadable slot
    // gets 3. "e" has a slot too large for an int and falls back to 5.
    const bj::object listed = bj::parse(R"({
        "equip": [{"itemId": "l_sword", "type": "weapon", "slot": "weapon"}],
        "bag": [{"itemId": "a", "type": "weapon"}, {"itemId": "b", "type": "weapon"}, {},
                {"itemId": "c", "type": "weapon", "slot": "abc"}, {"itemId": "d", "type": "weapon", "bagSlot": 9},
                {"itemId": "e", "type": "weapon", "slot": "99999999999"}]
    })").as_object();
    auto [worn2, bagged2] = detect_gear({}, &listed, QStringLiteral("Chinese"), b.data);
    ASSERT_EQ(worn2.size(), 1u);
    EXPECT_EQ(worn2[0].slot, 6);
    std::vector<int> places;
    for (const GearEntry& g : bagged2) places.push_back(g.slot);
    // "d" stands before "e" in the list but its bagSlot is 9, so the result is ordered by place
    // and not by arrival.
    EXPECT_EQ(places, (std::vector<int>{0, 1, 3, 5, 9}));

    // With neither page maps nor a client inventory, both lists come back empty, so callers need
    // no check of their own for that state.
    auto [w3, b3] = detect_gear({}, nullptr, QStringLiteral("Chinese"), b.data);
    EXPECT_TRUE(w3.empty());
    EXPECT_TRUE(b3.empty());
}

}  // namespace
}  // namespace orvex::skills
