/*
 * Tests how the client counts supplies in the bag. Item ids are first reduced by
 * _strip_item_prefixes, then count_item_in_bag adds up the records of one id, and
 * count_town_supply does so for a whole supply key such as "hp" or "ammo". The tests replace
 * inventory["bag"] directly, as a list or as an object keyed by slot, and the counts follow what
 * it holds at the time of the call.
 */
#include <gtest/gtest.h>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "tests/action_harness.h"

namespace orvex {
namespace {

using test::js;

TEST(TownSupply, PrefixesStripped) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The order of prefixes matters: gift_item_etc_ loses both parts, but event_gift_x keeps its
    // gift_, so stripping is not repeated until nothing fits. An id that is all prefix becomes
    // empty.
    for (const auto& c : {Case{"gift_hp_potion_05", "hp_potion_05"}, Case{"  GIFT_HP_Potion_05 ", "hp_potion_05"},
                          Case{"item_etc_arrow_01", "arrow_01"}, Case{"gift_item_etc_arrow_01", "arrow_01"},
                          Case{"event_gift_x", "gift_x"}, Case{"beta_mall_hp", "hp"}, Case{"", ""},
                          Case{"gift_", ""}})
        EXPECT_EQ(VavUvoWsClient::_strip_item_prefixes(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(TownSupply, ItemCountsByPresenceOfTheQuantity) {
    test::ActionHarness h(false);
    // 120 + 30 + 7 give the 157. Rows whose quantity is null, zero, missing, unreadable or
    // negative leave that sum unchanged, and a "count" beside a null or zero "qty" is not used in
    // its place. An empty itemId gives way to "id", which is how the 250 arrows are found.
    h.ws->inventory["bag"] = js(R"([
        {"itemId": "hp_potion_05", "qty": 120},
        {"itemId": "gift_hp_potion_05", "count": 30},
        {"id": "EVENT_hp_potion_05", "amount": "7"},
        {"itemId": "hp_potion_05", "qty": null, "count": 9},
        {"itemId": "hp_potion_05", "qty": 0, "count": 5},
        {"itemId": "hp_potion_05"},
        {"itemId": "hp_potion_05", "qty": "lots"},
        {"itemId": "hp_potion_05", "qty": -4},
        {"itemId": "", "id": "item_etc_arrow_01", "count": 250},
        "not a record",
        {"itemId": "mp_potion_05", "qty": 40}])");
    struct Case {
        const char* id;
        std::int64_t n;
    };
    // The id asked for is stripped too. If nothing remains of it, as with "gift_", the count is 0.
    for (const auto& c : {Case{"hp_potion_05", 157}, Case{"GIFT_hp_potion_05", 157}, Case{"arrow_01", 250},
                          Case{"", 0}, Case{"gift_", 0}, Case{"nothing", 0}})
        EXPECT_EQ(h.ws->count_item_in_bag(QString::fromUtf8(c.id)), c.n) << c.id;
}

TEST(TownSupply, StockOfEachKey) {
    test::ActionHarness h(false);
    h.ws->inventory["bag"] = js(R"({
        "0": {"itemId": "hp_potion_05", "count": 100},
        "1": {"itemId": "gift_hp_potion_05", "count": 20},
        "2": {"itemId": "hp_grain_03", "count": 500},
        "3": {"itemId": "mp_potion_05", "count": 60},
        "4": {"itemId": "vigor_potion_05", "count": 12},
        "5": {"itemId": "pill_03", "name": "Universal Pill", "count": 8},
        "6": {"itemId": "pill_purification_04", "count": 3},
        "7": {"itemId": "cos_hp_potion_03", "count": 40},
        "8": {"itemId": "cos_cure_all_02", "count": 6},
        "9": {"itemId": "pet_hgp_potion_01", "count": 11},
        "10": {"itemId": "pet_revival_grass", "count": 2},
        "11": {"itemId": "item_etc_arrow_01", "count": 900},
        "12": {"itemId": "vigor_grain_01", "count": 70},
        "13": {"itemId": "hp_potion_04", "name": "Grain Field Draught", "count": 5},
        "14": {"itemId": "PILL_UNIVERSAL_02", "count": 1},
        "15": {"itemId": "pill_05", "name": "PURIFICATION pill", "count": 4}})");
    // The words of the rules in any case, in the id or the name: a grain
    // only in the name still counts as a potion of its key (rows 13-15).
    struct Case {
        const char* key;
        const char* item;
        std::int64_t n;
    };
    // hp is 100 + 20 + 5 = 125: the 500 grains and the 40 cos_ potions stay out. pill is 8 + 1 and
    // purif_pill 3 + 4. For hp the item argument is ignored, while ammo, pet_revive and other
    // count that very item, so the first two give 0 without one.
    const Case cases[] = {
        {"hp", "", 125},          {" HP ", "whatever", 125}, {"mp", "", 60},       {"vigor", "", 12},
        {"pill", "", 9},          {"purif_pill", "", 7},     {"pet_hp", "", 40},   {"pet_cure", "", 6},
        {"pet_hgp", "", 11},      {"pet_revive", "pet_revival_grass", 2},          {"pet_revive", "", 0},
        {"ammo", "arrow_01", 900}, {"ammo", "", 0},          {"other", "hp_grain_03", 500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(h.ws->count_town_supply(QString::fromUtf8(c.key), QString::fromUtf8(c.item)), c.n) << c.key;
    h.ws->inventory["bag"] = js("[]");
    EXPECT_EQ(h.ws->count_town_supply(QStringLiteral("hp")), 0);
}

}  // namespace
}  // namespace orvex
