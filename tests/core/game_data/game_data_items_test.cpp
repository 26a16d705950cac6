// Item tables, item look-up and display names.
#include <gtest/gtest.h>

#include "core/game_data/item_name_text.h"
#include "tests/core/game_data/game_data_fixture.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// Gives the tests of this group the loaded store through gd(), which SharedGameData supplies. The
// tests compare against that store's own records, so none of them may change the tables; copies
// taken with get_item are free to be edited.
class GameDataItems : public SharedGameData {
protected:
    static std::string text(const bj::object& o, std::string_view key) {
        const bj::value* v = o.if_contains(key);
        return v && v->is_string() ? std::string(v->get_string()) : std::string("<none>");
    }
};

}  // namespace

TEST_F(GameDataItems, FirstSourceWinsAndAliasesShareTheRecord) {
    const auto& items = gd().items;
    EXPECT_EQ(text(*items.find("hp_potion_05"), "name"), "Vitality Draught (XL)");  // not the beta duplicate
    // find() hands out a pointer into the table, so equal pointers prove that alias and key share
    // one record and not two equal copies.
    EXPECT_EQ(items.find("hp5"), items.find("hp_potion_05"));
    EXPECT_EQ(items.find("mall_hp"), items.find("beta_mall_hp_potion"));
    EXPECT_FALSE(items.contains("ghost_alias"));
    EXPECT_EQ(text(*items.find("sword01"), "name"), "Iron Sword");  // an existing key keeps its record
    EXPECT_TRUE(items.find("gold_scroll_100m")->contains("tradable"));  // the file's record, not the built-in one
    // Iteration follows the table's own order, which search_items and the item list rely on as
    // well. The first and the last key pin both ends of it.
    EXPECT_EQ((*items.begin()).key, "hp_potion_05");
    std::string last;
    for (const auto& e : items) last = std::string(e.key);
    EXPECT_EQ(last, "avatar_job_abyss_king_halo");
}

TEST_F(GameDataItems, AttributeStonesGetTypeAndAliases) {
    const auto& items = gd().items;
    // The pointer is checked before its use, because text() needs a real object.
    const bj::object* str = items.find("alch_attrstone_str_05");
    ASSERT_TRUE(str);
    EXPECT_EQ(text(*str, "type"), "attrstone");
    // Two choices make the four spellings: with or without "alch_", and with "05" or "5". The full
    // key was found above, and the other three must lead to the same record.
    for (const char* k : {"attrstone_str_05", "alch_attrstone_str_5", "attrstone_str_5"}) EXPECT_EQ(items.find(k), str) << k;

    // A key written with capitals stays as written, so the lower-case form of the whole key
    // misses. Its derived aliases are lower-case all the same.
    const bj::object* intel = items.find("ALCH_AttrStone_Int_03");
    ASSERT_TRUE(intel);
    EXPECT_FALSE(items.contains("alch_attrstone_int_03"));
    for (const char* k : {"attrstone_int_03", "alch_attrstone_int_3", "attrstone_int_3"}) EXPECT_EQ(items.find(k), intel) << k;

    // This key lacks "attrstone", so more spellings are needed: the "AttrStone" form with its
    // capitals, the lower-case form, and the plain "stone" forms with one or two digits.
    const bj::object* luck = items.find("alch_stone_luck_01");  // an attribute stone by its code
    ASSERT_TRUE(luck);
    EXPECT_EQ(text(*luck, "type"), "attrstone");
    for (const char* k : {"AttrStone_Luck_01", "attrstone_luck_01", "stone_luck_01", "alch_stone_luck_1", "stone_luck_1"})
        EXPECT_EQ(items.find(k), luck) << k;

    // Neighbouring families must not be swept in: "hp" gets a type of its own, and a magic stone
    // gets its type but no alias without "alch_".
    EXPECT_EQ(text(*items.find("alch_attrstone_hp_02"), "type"), "attrstone_special");
    EXPECT_EQ(text(*items.find("alch_magicstone_str_02"), "type"), "magicstone");
    EXPECT_FALSE(items.contains("magicstone_str_02"));
    EXPECT_FALSE(items.contains("alch_weird"));
}

TEST_F(GameDataItems, StoneFamiliesAddTwoDigitKeys) {
    const auto& items = gd().items;
    // Two missing keys would compare equal as null pointers, so the next check is what proves that
    // the record exists.
    EXPECT_EQ(items.find("stone_str_5"), items.find("stone_str_05"));
    ASSERT_TRUE(items.find("stone_str_05"));
    // The padded key does not bring a short one with it: "stone_int_05" is present while
    // "stone_int_5" is not.
    EXPECT_TRUE(items.contains("stone_int_05"));
    EXPECT_FALSE(items.contains("stone_int_5"));
    EXPECT_TRUE(items.contains("stone_hp_123"));
    // Keys without a usable number at the end must pass through the padding step and still be in
    // the table.
    for (const char* k : {"stoneplain", "stone_x_", "stone_mp_ab"}) EXPECT_TRUE(items.contains(k)) << k;
    EXPECT_FALSE(items.contains(""));
}

TEST_F(GameDataItems, GetItemResolvesEveryKeyForm) {
    struct Case {
        const char* key;
        const char* name;  // nullptr: nothing found
    };
    // Blanks are trimmed and an upper-case key still finds its item, but a prefix counts in lower
    // case alone, so "GIFT_hp_potion_05" finds nothing. One prefix is taken off, not two, which
    // rules out "gift_event_...". "gift_lucky_box" comes back without a suffix, unlike the gift
    // copy of the potion. In "mygiftspeed" the word "gift" inside the key is enough for the
    // suffix.
    const Case cases[] = {
        {"  hp_potion_05  ", "Vitality Draught (XL)"},
        {"HP_POTION_05", "Vitality Draught (XL)"},
        {"gift_hp_potion_05", "Vitality Draught (XL) (Hediye)"},
        {"event_hp_potion_05", "Vitality Draught (XL) (Etkinlik)"},
        {"zuv_item_hp_potion_05", "Vitality Draught (XL)"},
        {"gift_lucky_box", "Lucky Box"},
        {"GIFT_hp_potion_05", nullptr},
        {"gift_event_hp_potion_05", nullptr},
        {"event_gift_hp_potion_05", nullptr},
        {"COS_CURE_ALL_02", "Abnormal State Recovery Potion (Large)"},
        {"gift_cos_cure_all_01", nullptr},
        {"gift_speed_3d_potion", "Hızlı Koşma İksiri (%100 - 3 Günlük) (Hediye)"},
        {"drug_of_wind_30", "Hızlı Koşma İksiri (%100 - 3 Günlük)"},
        {"speed_105_elixir", "Hızlı Koşma İksiri (%105)"},
        {"beta_mall_move_speed_up_100", "Hızlı Koşma İksiri (%100 - Drug of Typhoon)"},
        {"speed_potion_01", "Hızlı Koşma İksiri"},
        {"mygiftspeed", "Hızlı Koşma İksiri (Hediye)"},
        {"no_such_item", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        // get_item also takes a JSON value, as the test of numbers shows. The explicit string_view
        // settles which overload a C string reaches.
        const auto def = gd().get_item(std::string_view(c.key));
        if (!c.name) {
            // A row without a name must end here, since there is no record to read and c.name is
            // null.
            EXPECT_FALSE(def) << c.key;
            continue;
        }
        // A failed ASSERT leaves the whole test, so the rows after it are not tried.
        ASSERT_TRUE(def) << c.key;
        EXPECT_EQ(text(*def, "name"), c.name) << c.key;
    }
}

TEST_F(GameDataItems, GiftAndEventCopiesAreMarkedAndOwnedByTheCaller) {
    auto gift = gd().get_item(std::string_view("gift_hp_potion_05"));
    ASSERT_TRUE(gift);
    // at() throws when the member is missing, so a mark that was not set fails the test just as a
    // wrong value does.
    EXPECT_EQ(gift->at("is_gift"), true);
    EXPECT_EQ(gift->at("tradable"), false);
    EXPECT_EQ(gift->at("sellPrice"), 0);
    auto event = gd().get_item(std::string_view("event_hp_potion_05"));
    ASSERT_TRUE(event);
    EXPECT_EQ(event->at("is_event"), true);
    // An event copy stays tradable and keeps the base price of 50, whereas a gift copy is barred
    // from trade and sells for 0.
    EXPECT_EQ(event->at("tradable"), true);
    EXPECT_EQ(event->at("sellPrice"), 50);
    auto plain = gd().get_item(std::string_view("zuv_item_hp_potion_05"));
    EXPECT_FALSE(plain->contains("is_gift"));
    // Dereferenced on both sides: the contents are equal, though one is a copy and the other the
    // table's record.
    EXPECT_EQ(*plain, *gd().items.find("hp_potion_05"));

    (*gift)["name"] = "changed";
    gift->erase("type");
    // Asks for the base item after the gift copy was renamed and stripped of its type. Had the
    // copy shared data with the table, the name or the type would now be wrong.
    const auto again = gd().get_item(std::string_view("hp_potion_05"));
    EXPECT_EQ(text(*again, "name"), "Vitality Draught (XL)");
    EXPECT_EQ(again->at("sellPrice"), 50);
    EXPECT_TRUE(again->contains("type"));

    const auto speed = gd().get_item(std::string_view("gift_speed_3d_potion"));
    // Comparing two JSON objects ignores the order of members, so the keys are collected into a
    // list. The gift marks come after the built-in members, and no sellPrice is added to this
    // record.
    std::vector<std::string> order;
    for (const auto& m : *speed) order.emplace_back(m.key());
    EXPECT_EQ(order, (std::vector<std::string>{"name", "type", "buff", "icon", "desc", "cooldownMs", "reqLevel",
                                               "is_gift", "tradable"}));
    EXPECT_EQ(speed->at("tradable"), false);
    EXPECT_EQ(gd().get_item(std::string_view("cos_cure_all_01"))->at("buyPrice"), 36);
}

TEST_F(GameDataItems, NumbersAreLookedUpAsTheirDecimalText) {
    // Zero, an empty text and null count as "no item" and must not fail. The number 10001 is
    // turned into the text "10001" and looked up like a key.
    EXPECT_FALSE(gd().get_item(bj::value(0)));
    EXPECT_FALSE(gd().get_item(bj::value("")));
    EXPECT_FALSE(gd().get_item(bj::value(nullptr)));
    const auto token = gd().get_item(bj::value(10001));
    ASSERT_TRUE(token);
    EXPECT_EQ(text(*token, "name"), "Numbered Token");
}

TEST_F(GameDataItems, SearchFiltersInTableOrder) {
    // Without filters there is one result per key, aliases included, so the count equals the
    // table's size.
    const auto all = gd().search_items();
    ASSERT_EQ(all.size(), gd().items.size());
    // Results are records with their table key put in front as the member "key".
    EXPECT_EQ(all.front().begin()->key(), "key");
    EXPECT_EQ(all.front().at("key"), "hp_potion_05");

    auto keys = [](const std::vector<bj::object>& recs) {
        std::vector<std::string> out;
        for (const auto& r : recs) out.emplace_back(r.at("key").as_string());
        return out;
    };
    // The search text is compared without regard to case, and against the key as well as the name.
    const auto pot = keys(gd().search_items("POT"));
    EXPECT_NE(std::find(pot.begin(), pot.end(), "hp_potion_05"), pot.end());  // by its key; the name lacks "pot"
    // The second filter is the item's type, not a word of its key: "hp_potion_05" is a
    // "consumable" and stays out here.
    EXPECT_EQ(keys(gd().search_items("", std::string("potion"))),
              (std::vector<std::string>{"beta_mall_hp_potion", "mall_hp"}));
    // The alias "hp5" gets a row of its own and stands last, where its key lies in the table, not
    // beside the record it shares.
    EXPECT_EQ(keys(gd().search_items("draught", std::string("consumable"))),
              (std::vector<std::string>{"hp_potion_05", "mp_potion_05", "hp_potion_03", "vigor_potion_05", "hp5"}));
    EXPECT_EQ(keys(gd().search_items("", {}, {}, 5)),
              (std::vector<std::string>{"alch_attrstone_str_05", "alch_attrstone_str_5", "attrstone_str_05",
                                        "attrstone_str_5"}));  // not the text "5" of jade_charm
    // Zero is a real filter value that matches nothing, unlike an omitted number. An empty text in
    // the third place, by contrast, filters nothing out.
    EXPECT_TRUE(gd().search_items("", {}, {}, 0).empty());
    EXPECT_EQ(gd().search_items("", {}, std::string("")).size(), all.size());
    // Filters add up: a record has to pass the text, the type, the third filter and the number
    // together.
    EXPECT_EQ(keys(gd().search_items("novice", std::string("armor"), std::string("european"), 1)),
              (std::vector<std::string>{"eu_robe_01", "eu_hat_01", "eu_boots_01"}));
}

TEST_F(GameDataItems, DisplayNameFallsBackOnTextsThenTheKey) {
    EXPECT_EQ(gd().get_item_display_name("sword01"), "Iron Sword");
    EXPECT_EQ(gd().get_item_display_name("text_only_shard"), "Mysterious Shard");
    EXPECT_EQ(gd().get_item_display_name("empty_text"), "empty_text");
    // When nothing is found the key comes back exactly as it was passed, blanks included, although
    // the look-up itself trims.
    EXPECT_EQ(gd().get_item_display_name(" nothing here "), " nothing here ");
    EXPECT_EQ(gd().get_item_display_name("gift_hp_potion_05"), "Vitality Draught (XL) (Hediye)");
    EXPECT_EQ(gd().get_item_display_name(""), "");
}

// A gift or event copy keeps its full name (stored, looked up, compared);
// shown, its suffix reads in the reader's language and the data's name as
// given, even when it holds a place or one of our words.
TEST_F(GameDataItems, GiftAndEventSuffixesReadInTheReadersLanguage) {
    struct Case {
        const char* name;
        const char* en;
        const char* es;
    };
    const Case cases[] = {
        {"Vitality Draught (XL) (Hediye)", "Vitality Draught (XL) (Gift)", "Vitality Draught (XL) (Regalo)"},
        {"Vitality Draught (XL) (Etkinlik)", "Vitality Draught (XL) (Event)", "Vitality Draught (XL) (Evento)"},
        {"Hızlı Koşma İksiri (Hediye)", "Hızlı Koşma İksiri (Gift)", "Hızlı Koşma İksiri (Regalo)"},
        {"{2} Etkinlik (Hediye)", "{2} Etkinlik (Gift)", "{2} Etkinlik (Regalo)"},
        {" (Hediye)", " (Hediye)", " (Hediye)"},           // no name before the suffix
        {"Box (Hediye) Pack", "Box (Hediye) Pack", "Box (Hediye) Pack"},  // not at the end
        {"Iron Sword", "Iron Sword", "Iron Sword"},
    };
    for (const Case& c : cases) {
        const SourceText t = item_name_text(QString::fromUtf8(c.name));
        // The Turkish form must equal the input letter for letter, since that is the form other
        // code stores and compares.
        EXPECT_EQ(t.turkish(), QString::fromUtf8(c.name));
        EXPECT_EQ(render(t, QStringLiteral("en")), QString::fromUtf8(c.en)) << c.name;
        EXPECT_EQ(render(t, QStringLiteral("es")), QString::fromUtf8(c.es)) << c.name;
    }
    // The names the store gives its copies are read so.
    EXPECT_EQ(render(item_name_text(QString::fromStdString(gd().get_item_display_name("event_hp_potion_05"))),
                     QStringLiteral("en")),
              QStringLiteral("Vitality Draught (XL) (Event)"));
    // This key has no "gift_" prefix, so the suffix must be recognised from the finished name
    // alone.
    EXPECT_EQ(render(item_name_text(QString::fromStdString(gd().get_item_display_name("mygiftspeed"))),
                     QStringLiteral("en")),
              QStringLiteral("Hızlı Koşma İksiri (Gift)"));
}

TEST_F(GameDataItems, ShopAndAlchemyTables) {
    const bj::array potions = gd().get_npc_inventory("npc_ch_potion");
    ASSERT_EQ(potions.size(), 11u);  // its own five, then the town supplies
    // An entry may be a plain key or an object, so code that walks an inventory has to handle both
    // kinds.
    EXPECT_EQ(potions[0], "hp_potion_05");
    EXPECT_TRUE(potions[4].is_object());
    EXPECT_EQ(gd().get_npc_inventory("npc_ch_smith").size(), 5u);
    // An unknown NPC gives an empty list, not an error.
    EXPECT_TRUE(gd().get_npc_inventory("npc_nobody").empty());
    EXPECT_EQ(gd().get_enhance_rules().at("maxPlus"), 12);
    EXPECT_EQ(gd().get_alchemy_stones().as_array().size(), 1u);
}
