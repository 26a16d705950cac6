// The pets page's bag search over bags of every shape: slot order, keys
// that are no slot numbers, the definition's type over the item's, the
// revival keywords, a bag held as a list, and slots the client cannot use.

#include "ui/tabs/pets/pet_bag_search.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

namespace orvex::pets {
namespace {

namespace bj = boost::json;

// Definitions of a few ids (the item table's exact keys).
const bj::object& defs() {
    // Parsed once, on the first call, and kept until the process ends, so the pointers lookup()
    // hands out into it stay valid. The object is held by value and does not refer to the
    // temporary that parse() returns.
    static const bj::object d = bj::parse(R"json({
        "pet_scroll_wolf": {"name": "Wolf Pet Scroll", "type": "petScroll"},
        "disguised": {"name": "Plain Scroll", "type": "petScroll"},
        "growth_pet_flute": {"name": "Growth Pet Flute", "type": "growthPetFlute"},
        "pet_revival_grass": {"name": "Grass of Life", "type": "petConsumable"},
        "cos_cure_all_01": {"name": "Abnormal State Recovery Potion (Small)", "type": "petConsumable"},
        "empty_def": {}
    })json").as_object();
    return d;
}

// Definition source for the search. An id outside the table gives null, while "empty_def" gives a
// pointer to an object with no members; the cases below expect both to fall back on the item's own
// type.
const bj::object* lookup(std::string_view id) {
    const bj::value* v = defs().if_contains(id);
    // if_contains() gives null for an unknown id, so it is tested before the value is read;
    // if_object() gives null in turn for a value that is no object.
    return v ? v->if_object() : nullptr;
}

// Wraps the text as the "bag" entry of an inventory. It may be any JSON value, so lists and plain
// strings can be tried as well, but it must be valid JSON: parse() throws otherwise, and the test
// fails instead of reporting an empty slot.
std::optional<int> search(const char* bag_json, PetItemClass c) {
    const bj::object inventory{{"bag", bj::parse(bag_json)}};
    return find_bag_slot(inventory, c, lookup);
}

// Each row pairs a bag and a class with the slot expected. In the first row "12" stands before "3"
// in the JSON and would also sort before it as text, so the answer 3 needs keys compared as
// numbers. The limit is tried from both sides: 250 is found, 251 is not. "GrowthPetFlute" and
// "LIFE_drop" need matching that ignores case.
TEST(PetBagSearch, FindsTheFirstItemOfItsClassInSlotOrder) {
    struct Case {
        const char* name;
        const char* bag;
        PetItemClass cls;
        std::optional<int> slot;
    } cases[] = {
        {"slot 3 before slot 12", R"({"12": {"itemId": "growth_pet_flute"}, "3": {"itemId": "growth_pet_flute"}})",
         PetItemClass::attack_flute, 3},
        {"a key of letters sorts as 9999 and cannot be used",
         R"({"a": {"itemId": "pet_scroll_wolf"}, "40": {"itemId": "pet_scroll_wolf"}})", PetItemClass::grab_scroll, 40},
        {"only a key of letters: not found", R"({"a": {"itemId": "pet_scroll_wolf"}})", PetItemClass::grab_scroll,
         std::nullopt},
        {"a negative key is no slot", R"({"-1": {"itemId": "pet_scroll_wolf"}, "7": {"itemId": "pet_scroll_wolf"}})",
         PetItemClass::grab_scroll, 7},
        {"the definition's type wins over the item's",
         R"({"1": {"itemId": "disguised", "type": "growthPetFlute"}})", PetItemClass::grab_scroll, 1},
        {"... and the item's own type does not count then",
         R"({"1": {"itemId": "disguised", "type": "growthPetFlute"}})", PetItemClass::attack_flute, std::nullopt},
        {"no definition: the item's own type", R"({"2": {"itemId": "unknown_flute", "type": "GrowthPetFlute"}})",
         PetItemClass::attack_flute, 2},
        {"an empty definition: the item's own type", R"({"2": {"itemId": "empty_def", "type": "petScroll"}})",
         PetItemClass::grab_scroll, 2},
        {"\"id\" when \"itemId\" is not set", R"({"4": {"itemId": "", "id": "pet_scroll_wolf"}})",
         PetItemClass::grab_scroll, 4},
        {"a revival item by its id", R"({"9": {"itemId": "pet_revival_grass"}})", PetItemClass::revival, 9},
        {"a pet consumable without a revival word is none",
         R"({"8": {"itemId": "cos_cure_all_01"}})", PetItemClass::revival, std::nullopt},
        {"a revival word in the item's own name",
         R"({"6": {"itemId": "x", "type": "petConsumable", "name": "Pet Revival Herb"}})", PetItemClass::revival, 6},
        {"the id stands in for a missing name", R"({"6": {"itemId": "LIFE_drop", "type": "petConsumable"}})",
         PetItemClass::revival, 6},
        {"slots above 250 and keys of letters: not found",
         R"({"251": {"itemId": "pet_scroll_wolf"}, "300": {"itemId": "pet_scroll_wolf"}, "x": {"itemId": "pet_scroll_wolf"}})",
         PetItemClass::grab_scroll, std::nullopt},
        {"slot 250 can", R"({"250": {"itemId": "pet_scroll_wolf"}})", PetItemClass::grab_scroll, 250},
        {"items that are no records are passed over", R"({"1": "pet_scroll_wolf", "2": null, "3": {"itemId": "pet_scroll_wolf"}})",
         PetItemClass::grab_scroll, 3},
        {"an id of another kind", R"({"5": {"itemId": 17, "type": "petScroll"}})", PetItemClass::grab_scroll, 5},
        {"a bag held as a list", R"([{"itemId": "pet_scroll_wolf"}])", PetItemClass::grab_scroll, std::nullopt},
        {"a bag that is no container", R"("bag")", PetItemClass::grab_scroll, std::nullopt},
        {"an empty bag", R"({})", PetItemClass::grab_scroll, std::nullopt},
        {"a leading zero is still the slot", R"({"007": {"itemId": "pet_scroll_wolf"}})", PetItemClass::grab_scroll,
         7},
        {"a key too long for a slot", R"({"99999999999999999999": {"itemId": "pet_scroll_wolf"}})",
         PetItemClass::grab_scroll, std::nullopt},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the row's name says which one
    // failed. An expected nullopt matches only an empty result, so a returned slot 0 would not
    // pass for "not found".
    for (const Case& c : cases) EXPECT_EQ(search(c.bag, c.cls), c.slot) << c.name;
}

// The flute in slot 10 has a usable key but the wrong class, so it must not be returned in place
// of the unusable scrolls. The last check passes an empty lookup, which has to be accepted and
// leaves only the item's own "petScroll" to match on.
TEST(PetBagSearch, EqualKeysKeepTheBagsOrderAndNoBagIsNoSlot) {
    // "a" and "b" both sort as 9999 behind "10"; neither can be used.
    EXPECT_EQ(search(R"({"b": {"itemId": "pet_scroll_wolf"}, "10": {"itemId": "growth_pet_flute"},
                         "a": {"itemId": "pet_scroll_wolf"}})",
                     PetItemClass::grab_scroll),
              std::nullopt);
    // Here the "bag" entry is absent altogether, unlike the empty bag in the table above.
    EXPECT_EQ(find_bag_slot(bj::object{}, PetItemClass::grab_scroll, lookup), std::nullopt);
    // Without any definitions the items' own texts decide.
    EXPECT_EQ(find_bag_slot(bj::object{{"bag", bj::parse(R"({"3": {"itemId": "q", "type": "petScroll"}})")}},
                            PetItemClass::grab_scroll, {}),
              3);
}

}  // namespace
}  // namespace orvex::pets
