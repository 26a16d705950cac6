// The widget-free parts of the shop tab: the shop document's amendments,
// the city NPC catalogue with its categories and filters, the NPC position
// table and the live NPC look-up, the arena coin count and the distance
// text.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "tests/action_harness.h"
#include "core/assets/asset_pack.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "ui/tabs/shop/arena_coins.h"
#include "ui/tabs/shop/city_catalog.h"
#include "ui/tabs/shop/npc_locations.h"
#include "ui/tabs/shop/shop_cards.h"
#include "ui/tabs/shop/shop_prices.h"

using namespace orvex;
using namespace orvex::shop;
using orvex::test::js;
namespace bj = boost::json;

namespace {

// The parsed table is copied into the closure, so the lookup stays valid after this function
// returns. A key that is absent gives nullopt, which stands for an item without reference data.
// Each value found must be an object, as its kind is not checked here.
ItemLookup items_of(const char* table) {
    const bj::object t = js(table).as_object();
    return [t](const QString& key) -> std::optional<bj::object> {
        const bj::value* v = t.if_contains(key.toStdString());
        if (!v) return std::nullopt;
        return v->as_object();
    };
}

// The text must have an object at its root; lists and other roots go through js directly.
bj::object doc_of(const char* text) { return js(text).as_object(); }

TEST(ShopDocument, AmendmentsAddPricesAndStableCures) {
    struct Case {
        const char* name;
        // nullopt stands for a document that could not be read, which is a different input from a
        // JSON value of the wrong kind.
        std::optional<const char*> read;
        // A null pointer means the case makes no statement about the prices.
        const char* prices;      // expected "prices"
        const char* cures_path;  // npc id whose first tab's items are checked, or ""
        const char* items;       // expected items of that tab
    };
    // The stable cases show what counts as present: only a plain string id does. With
    // "cos_cure_all_02" listed, just 01 is appended, behind it; with 01 given as a record, both
    // plain ids are appended after that record. The tab name matches in any letter case, but a
    // leading space makes it another tab and its list stays empty.
    const Case cases[] = {
        {"missing file", std::nullopt, R"({"cos_cure_all_01":[36,9,12],"cos_cure_all_02":[81,20,27]})", "", ""},
        {"a list", "[1,2]", R"({"cos_cure_all_01":[36,9,12],"cos_cure_all_02":[81,20,27]})", "", ""},
        {"present price kept",
         R"({"npcs":{},"prices":{"cos_cure_all_01":[40]}})", R"({"cos_cure_all_01":[40],"cos_cure_all_02":[81,20,27]})",
         "", ""},
        {"prices of the wrong kind", R"({"npcs":[],"prices":"x"})",
         R"({"cos_cure_all_01":[36,9,12],"cos_cure_all_02":[81,20,27]})", "", ""},
        {"stable gets the missing potion after the present one",
         R"({"npcs":{"npc_ch_horse":{"shop":{"tabs":[{"name":"CURES","items":["cos_cure_all_02"]}]}}}})", nullptr,
         "npc_ch_horse", R"(["cos_cure_all_02","cos_cure_all_01"])"},
        {"a record with the id does not count",
         R"({"npcs":{"npc_ch_horse":{"shop":{"tabs":[{"name":"cures","items":[{"itemId":"cos_cure_all_01"}]}]}}}})",
         nullptr, "npc_ch_horse", R"([{"itemId":"cos_cure_all_01"},"cos_cure_all_01","cos_cure_all_02"])"},
        {"a padded name is another tab",
         R"({"npcs":{"npc_ch_horse":{"shop":{"tabs":[{"name":" cures","items":[]}]}}}})", nullptr, "npc_ch_horse", "[]"},
        {"not a stable", R"({"npcs":{"npc_ch_smith":{"shop":{"tabs":[{"name":"cures","items":[]}]}}}})", nullptr,
         "npc_ch_smith", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both branches are spelled as the same optional type, so the missing file reaches the
        // function as an empty optional and not as a JSON null.
        const bj::object doc =
            shop_document_from(c.read ? std::optional<bj::value>(js(*c.read)) : std::optional<bj::value>());
        // Comparing serialized text also pins the order of the keys: a price already in the
        // document stays first and the added ones follow it.
        if (c.prices) {
            EXPECT_EQ(bj::serialize(doc.at("prices")), bj::serialize(js(c.prices)));
        }
        // An empty path reads as its terminating zero here, which skips the item check for cases
        // that are only about prices.
        if (*c.cures_path) {
            const bj::value& items = doc.at("npcs").at(c.cures_path).at("shop").at("tabs").at(0).at("items");
            EXPECT_EQ(bj::serialize(items), bj::serialize(js(c.items)));
        }
    }
}

// The rows differ on purpose in what they leave out: bl_3 gives its degree as text, hat has a slot
// and two pictures instead of a weapon type, and pot has neither degree nor type. Tests below
// count on these gaps, so a field added here can change their expected filters and descriptions.
const char* const kItems = R"({
  "sw_1": {"name": "Sword D1", "degree": 1, "weaponType": "sword", "buyPrice": 120, "reqLevel": 8},
  "sw_3": {"name": "Sword D3", "degree": 3, "weaponType": "sword", "stackMax": 1},
  "bl_3": {"name": "Blade D3", "degree": "3", "weaponType": "blade"},
  "hat": {"name": "Hat", "slot": "head", "iconM": "hat_m", "iconF": "hat_f"},
  "pot": {"name": "HP Potion", "stackMax": 50, "buyPrice": 99}
})";

// Follows each form an item can take in a tab (plain id, record with itemId or id, unknown id,
// empty id, number) to its entry, price and description.
TEST(CityCatalog, EntriesPricesAndDescriptions) {
    const bj::object doc = doc_of(R"({
      "npcs": {"npc_x": {"name": "Herbalist Yangyun", "shop": {"tabs": [
        {"name": "Potions", "items": ["pot", {"itemId": "pot", "price": 0}, {"id": "sw_1", "price": null, "buyPrice": 75},
                                      "unknown_item", {"itemId": ""}, 5]}]}}},
      "prices": {"pot": [36, 1], "unknown_item": [null]}})");
    // Six items go in. The price is looked for in the record first, then in the document's price
    // table, then in the item's reference data: the plain "pot" finds 36 in the table and never
    // gets to its reference price of 99.
    const NpcCatalog cat = build_npc_catalog(doc, QStringLiteral("npc_x"), items_of(kItems));
    // The exact count is asserted because the checks below index into the entries.
    ASSERT_EQ(cat.entries.size(), 5u);  // the empty key is skipped; 5 becomes the key "5"
    EXPECT_EQ(cat.npc_name, QStringLiteral("Herbalist Yangyun"));
    EXPECT_EQ(cat.entries[0].price, 36);  // the price table before the reference price
    EXPECT_EQ(cat.entries[1].price, 0);   // a present price wins even at 0
    // The record's own buyPrice of 75 is used, ahead of the 120 that the item table gives for
    // sw_1.
    EXPECT_EQ(cat.entries[2].price, 75);  // a null price gives way to buyPrice
    // Its row in the price table is [null], which supplies no figure. The price field then holds
    // 0, so only price_known tells this entry apart from a free item.
    EXPECT_EQ(cat.entries[3].price, 0);
    // Without reference data the id serves as the name.
    EXPECT_EQ(cat.entries[3].name, QStringLiteral("unknown_item"));
    // Only the entry that no source prices is unknown; a present 0 is a price.
    for (std::size_t i = 0; i < cat.entries.size(); ++i)
        EXPECT_EQ(cat.entries[i].price_known, i != 3 && i != 4) << i;
    // An item without a required level reads as Lv.1, and with no degree or stack size known those
    // parts are left out altogether.
    EXPECT_EQ(cat.entries[3].desc.turkish(), QStringLiteral("NPC: Herbalist Yangyun (İksirler)\nGerekli Seviye: Lv.1"));
    EXPECT_EQ(cat.entries[0].desc.turkish(),
              QStringLiteral("NPC: Herbalist Yangyun (İksirler)\nGerekli Seviye: Lv.1\nMaks. Yığın: 50"));
    // The degree shares a line with the level when there is one; sw_1 has no stackMax, so no stack
    // line follows.
    EXPECT_EQ(cat.entries[2].desc.turkish(), QStringLiteral("NPC: Herbalist Yangyun (İksirler)\nDerece: D1 | Gerekli Seviye: Lv.8"));
    // Our captions and the tab's usual name in the reader's language, the
    // NPC's name and the figures as given.
    EXPECT_EQ(render(cat.entries[2].desc, QStringLiteral("en")),
              QStringLiteral("NPC: Herbalist Yangyun (Potions)\nDegree: D1 | Required Level: Lv.8"));
    EXPECT_EQ(render(cat.entries[0].desc, QStringLiteral("es")),
              QStringLiteral("NPC: Herbalist Yangyun (Pociones)\nNivel Requerido: Lv.1\nPila Máx.: 50"));
    EXPECT_EQ(cat.entries[4].id, QStringLiteral("5"));
    for (const ShopEntry& e : cat.entries) {
        EXPECT_EQ(e.kind, QStringLiteral("npc"));
        EXPECT_EQ(e.npc_id, QStringLiteral("npc_x"));
        EXPECT_EQ(e.border, QStringLiteral("#334155"));
    }
    // One category: no "all".
    ASSERT_EQ(cat.cats.size(), 1u);
    // The category key is the tab's name in lower case, independent of the language its caption is
    // shown in.
    EXPECT_EQ(cat.cats[0].first, QStringLiteral("potions"));
}

// A card and the detail panel show a price the data does not give as
// unknown, never as 0; a known 0 and a known price as figures.
TEST(CityCatalog, AnUnpricedItemShowsItsPriceUnknownNeverZero) {
    // The price table is empty, so each item depends on its own data: mall_pot has no price
    // anywhere, pot has a reference price of 1250, and free carries an explicit 0.
    const bj::object doc = doc_of(R"({
      "npcs": {"npc_x": {"name": "Herbalist Yangyun", "shop": {"items": ["mall_pot", "pot", {"id": "free", "price": 0}]}}},
      "prices": {}})");
    const NpcCatalog cat = build_npc_catalog(
        doc, QStringLiteral("npc_x"),
        items_of(R"({"mall_pot": {"name": "Mall HP Potion", "type": "potion"}, "pot": {"name": "HP Potion", "buyPrice": 1250},
                     "free": {"name": "Free Scroll"}})"));
    ASSERT_EQ(cat.entries.size(), 3u);
    const Currency gold{QStringLiteral("💰"), QStringLiteral("Gold"), QStringLiteral("#FACC15")};
    // Row i belongs to entry i, so the order here must follow the order of the shop's items. The
    // total is for three pieces: 3 x 1250 gives 3,750, while an unknown price stays a dash
    // whatever the quantity.
    struct Case {
        const char* card;
        const char* total_of_3;
    } const cases[] = {{"💰 —", "💰 —"}, {"💰 1,250 Gold", "💰 3,750 Gold"}, {"💰 0 Gold", "💰 0 Gold"}};
    for (std::size_t i = 0; i < cat.entries.size(); ++i) {
        const ShopEntry& e = cat.entries[i];
        // The card, the unit price and the total are built by separate functions, so each is
        // checked for the same treatment of an unknown price.
        EXPECT_EQ(price_line(card_price(e, gold).first), QString::fromUtf8(cases[i].card)) << e.name.toStdString();
        EXPECT_EQ(render(unit_text(e, gold)), QString::fromUtf8(cases[i].card)) << e.name.toStdString();
        EXPECT_EQ(render(total_text(e, 3, gold)), QString::fromUtf8(cases[i].total_of_3)) << e.name.toStdString();
    }
}

// Covers how tabs become categories: when "all" is put in front, when a race tag is added to key
// and caption, and which tabs fall together.
TEST(CityCatalog, CategoriesFromTabs) {
    struct Case {
        const char* name;
        const char* shop;
        std::vector<std::pair<const char*, const char*>> cats;
        std::vector<const char*> races;  // of the entries, in order
    };
    // The race tag needs two different races among the tabs. Chinese and european give
    // "weapons_ch" and "weapons_eu", whereas one chinese tab beside one without a race stays
    // untagged, though its entries still carry the race. Where "Arms" and "ARMS" share a key, the
    // first spelling becomes the caption, and with a single category left there is no "all".
    const Case cases[] = {
        {"items without tabs", R"({"items":["pot"]})", {{"genel", "Genel"}}, {""}},
        {"race split",
         R"({"tabs":[{"name":"Weapons","race":"Chinese","items":["sw_1"]},{"name":"Weapons","race":"european","items":["sw_3"]}]})",
         {{"all", "Tümü"}, {"weapons_ch", "Weapons (CH)"}, {"weapons_eu", "Weapons (EU)"}},
         {"chinese", "european"}},
        {"one race only gets no tag",
         R"({"tabs":[{"name":"A","race":"chinese","items":["sw_1"]},{"name":"B","items":["sw_3"]}]})",
         {{"all", "Tümü"}, {"a", "A"}, {"b", "B"}},
         {"chinese", ""}},
        {"names differing in case share a key",
         R"({"tabs":[{"name":"Arms","items":["sw_1"]},{"name":"ARMS","items":["sw_3"]}]})", {{"arms", "Arms"}}, {"", ""}},
        {"tabs not records and a shop not a mapping", R"({"tabs":[1,"x"]})", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bj::object doc = doc_of(R"({"npcs":{"n":{}}})");
        // The shop is set into an otherwise empty NPC, so each case states only the part it
        // varies.
        doc["npcs"].as_object()["n"].as_object()["shop"] = js(c.shop);
        const NpcCatalog cat = build_npc_catalog(doc, QStringLiteral("n"), items_of(kItems));
        ASSERT_EQ(cat.cats.size(), c.cats.size());
        for (std::size_t i = 0; i < c.cats.size(); ++i) {
            EXPECT_EQ(cat.cats[i].first, QString::fromUtf8(c.cats[i].first));
            // The Turkish text is the base form of a caption, hence "Tümü" and "Genel" for the two
            // the catalogue makes up itself.
            EXPECT_EQ(cat.cats[i].second.turkish(), QString::fromUtf8(c.cats[i].second));
        }
        ASSERT_EQ(cat.entries.size(), c.races.size());
        for (std::size_t i = 0; i < c.races.size(); ++i) EXPECT_EQ(cat.entries[i].race, QString::fromUtf8(c.races[i]));
    }
    // An NPC absent from the document gives an empty catalogue instead of an error, and its id
    // stands in for the name.
    const NpcCatalog none = build_npc_catalog(doc_of(R"({"npcs":{}})"), QStringLiteral("npc_gone"), items_of(kItems));
    EXPECT_TRUE(none.entries.empty());
    EXPECT_TRUE(none.cats.empty());
    EXPECT_EQ(none.npc_name, QStringLiteral("npc_gone"));
}

// The game's usual tab names read in the user's language, in any letter
// case and with the race tag; other names (a race's own tab, a name that
// only looks like our word) show as given.
TEST(ShopNpcCatalog, CategoryCaptionsReadInTheUsersLanguage) {
    // Surrounding spaces are ignored when a name is matched. "İksirler" is what "Potions" reads as
    // in Turkish, yet as a tab name it is not recognised and passes through unchanged in both
    // languages.
    const struct {
        const char* name;
        const char* es;
        const char* en;
    } cases[] = {
        {"Potions", "Pociones", "Potions"},     {"SCROLLS", "Pergaminos", "Scrolls"},
        {" supplies ", "Suministros", "Supplies"}, {"Genel", "General", "General"},
        {"Weapons", "Weapons", "Weapons"},       {"İksirler", "İksirler", "İksirler"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(render(category_text(QString::fromUtf8(c.name)), QStringLiteral("es")), QString::fromUtf8(c.es)) << c.name;
        EXPECT_EQ(render(category_text(QString::fromUtf8(c.name)), QStringLiteral("en")), QString::fromUtf8(c.en)) << c.name;
    }
    bj::object doc = doc_of(R"({"npcs":{"n":{}}})");
    // Two races under one tab name force the tags, which shows that the translated name and the
    // tag are combined: "Potions" becomes "Pociones" and keeps its "(CH)".
    doc["npcs"].as_object()["n"].as_object()["shop"] =
        js(R"({"tabs":[{"name":"Potions","race":"chinese","items":["sw_1"]},{"name":"Potions","race":"european","items":["sw_3"]}]})");
    const NpcCatalog cat = build_npc_catalog(doc, QStringLiteral("n"), items_of(kItems));
    ASSERT_EQ(cat.cats.size(), 3u);
    EXPECT_EQ(render(cat.cats[0].second, QStringLiteral("es")), QStringLiteral("Todos"));
    EXPECT_EQ(render(cat.cats[1].second, QStringLiteral("es")), QStringLiteral("Pociones (CH)"));
    EXPECT_EQ(render(cat.cats[2].second, QStringLiteral("en")), QStringLiteral("Potions (EU)"));
}

TEST(CityCatalog, FilterOptionsAndTests) {
    const bj::object doc = doc_of(R"({"npcs":{"n":{"shop":{"tabs":[
      {"name":"W","items":["sw_3","sw_1",{"itemId":"bl_3"},"hat",{"itemId":"pot","gender":"Female"}]}]}}}})");
    // The entries are kept mutable because npc_entry_passes takes an entry by reference and may
    // change its picture.
    std::vector<ShopEntry> entries = build_npc_catalog(doc, QStringLiteral("n"), items_of(kItems)).entries;
    const NpcFilterOptions o = npc_filter_options(entries);
    // Degrees come out sorted and without repeats, although sw_3 is listed before sw_1. The hat
    // and the potion have no degree and add no value to the list.
    EXPECT_EQ(o.degrees, (std::vector<std::int64_t>{1, 3}));  // "3" as text counts
    // Types keep the order of first appearance, and sword is listed once for its two items. The
    // hat has no weapon type, so its slot supplies "head"; the potion supplies nothing.
    EXPECT_EQ(o.types, (std::vector<QString>{QStringLiteral("sword"), QStringLiteral("blade"), QStringLiteral("head")}));
    EXPECT_TRUE(o.type_on());
    EXPECT_TRUE(o.gender_on);
    EXPECT_FALSE(o.multi_race);

    struct Case {
        const char* name;
        NpcFilters f;
        const char* q;
        std::vector<const char*> ids;
    };
    // Each of these sets a single field and leaves the others at their defaults, which let
    // everything through, so a case tests one filter at a time.
    NpcFilters deg3;
    deg3.degree = 3;
    NpcFilters female;
    female.gender = QStringLiteral("female");
    NpcFilters male;
    male.gender = QStringLiteral("male");
    NpcFilters blade;
    blade.type = QStringLiteral("blade");
    // Items without a gender pass the male filter; only the potion, marked "Female" in its record,
    // is dropped, so letter case does not matter there. The search text is taken literally: "sw.*"
    // finds nothing, while as a pattern it would match both swords.
    const Case cases[] = {
        {"all", {}, "", {"sw_3", "sw_1", "bl_3", "hat", "pot"}},
        {"degree 3", deg3, "", {"sw_3", "bl_3"}},
        {"type", blade, "", {"bl_3"}},
        {"male drops the female item", male, "", {"sw_3", "sw_1", "bl_3", "hat"}},
        {"search trimmed and lower-cased", {}, "  SWORD ", {"sw_3", "sw_1"}},
        {"search by id", {}, "bl_", {"bl_3"}},
        {"search is no pattern", {}, "sw.*", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QString> got;
        // The search text is normalised once, before the loop; npc_entry_passes is handed the
        // finished key.
        const QString q = search_key(QString::fromUtf8(c.q));
        for (ShopEntry& e : entries)
            if (npc_entry_passes(e, c.f, q)) got.push_back(e.id);
        std::vector<QString> want;
        for (const char* id : c.ids) want.push_back(QString::fromUtf8(id));
        // Comparing whole vectors checks the order too: filtering must keep the shop's own order.
        EXPECT_EQ(got, want);
    }
    // The gender choice picks the picture; "all" shows the male one again.
    ShopEntry& hat = entries[3];
    // Called for its effect on the entry, so the result is ignored. The same hat is then passed
    // with default filters to show that the earlier choice does not stick.
    npc_entry_passes(hat, female, {});
    EXPECT_EQ(hat.icon_name, QStringLiteral("hat_f"));
    npc_entry_passes(hat, {}, {});
    EXPECT_EQ(hat.icon_name, QStringLiteral("hat_m"));
}

TEST(CityCatalog, TheDemoJanganShopsOfferEveryFilter) {
    // The demo data set's Jangan shops, as the city page reads them.
    test::ScopedUserDir home;
    // The data set lives in the temporary user directory, so that directory is declared first and
    // outlives it. It must also be in place before the reads below.
    test::DemoAssets assets(home.path());
    const bj::object doc = load_shop_document();
    // The data set's item table (the process's game data store keeps what
    // it was first built from).
    const std::optional<bj::value> defs = ASSETS().read_json(QStringLiteral("data/vavuvo_extracted/assets/data/item_defs.json"));
    ASSERT_TRUE(defs && defs->is_object());
    const bj::object table = defs->as_object().at("items").as_object();
    // Captures the table by reference, which holds because the table lives until the end of the
    // test. Unlike items_of, it treats a value that is not an object as missing, since this table
    // is read from a file.
    const ItemLookup items = [&table](const QString& key) -> std::optional<bj::object> {
        const bj::value* v = table.if_contains(key.toStdString());
        if (!v || !v->is_object()) return std::nullopt;
        return v->as_object();
    };
    const City* jangan = city_of(QStringLiteral("jangan"));
    ASSERT_NE(jangan, nullptr);
    // Collected over all the shops of the city: a single shop need not offer each filter, but each
    // must turn up in at least one of them.
    bool degree = false, race = false, type = false, gender = false;
    for (const CityShop& shop : jangan->shops) {
        // The id is passed with its length, so the conversion does not rely on a terminating zero.
        const QString id = QString::fromLatin1(shop.npc_id.data(), qsizetype(shop.npc_id.size()));
        const NpcCatalog cat = build_npc_catalog(doc, id, items);
        EXPECT_FALSE(cat.entries.empty()) << id.toStdString();
        const NpcFilterOptions o = npc_filter_options(cat.entries);
        degree = degree || o.degree_on();
        race = race || o.multi_race;
        type = type || o.type_on();
        gender = gender || o.gender_on;
    }
    EXPECT_TRUE(degree);
    EXPECT_TRUE(race);
    EXPECT_TRUE(type);
    EXPECT_TRUE(gender);
}

// Any character that is not a letter starts a new word, including an apostrophe, an underscore and
// a digit: "x2y" becomes "X2Y". The remaining letters are lowered.
TEST(CityCatalog, TitleCase) {
    EXPECT_EQ(title_case(QStringLiteral("jangan")), QStringLiteral("Jangan"));
    EXPECT_EQ(title_case(QStringLiteral("devil's SPIRIT_x2y")), QStringLiteral("Devil'S Spirit_X2Y"));
}

// Mixes usable and unusable rows: a coordinate of 0, a null one, numbers given as text, a town
// that is no record, an NPC list that is a plain number, and a pin far outside the world. The bad
// rows must be passed over without losing the good ones.
const char* const kMap = R"({
  "towns": {"1": {"name": " Jangan ", "labels": [{"name": "Drug Store", "x": 0, "z": 5}, {"name": "stable", "x": null, "z": 1},
                                                 {"name": "blacksmith", "x": "10.5", "z": "-2"}]},
            "2": "skip"},
  "npcs": {"a": [{"name": "Stable-Keeper Machun", "x": 30, "z": 40}, {"name": "Nobody", "x": 1e9, "z": 0}], "b": 7}
})";

TEST(NpcLocations, TableFromLabelsPinsAndNames) {
    const bj::object shop_doc = doc_of(R"({"npcs": {"npc_ch_horse": {"name": "Keeper Machun"},
                                                     "npc_ch_smith": {"name": "Al Bo"}}})");
    // Positions come from two sources, town labels and named pins; the shop document supplies the
    // NPC names that tie a pin to an NPC id.
    const std::optional<KnownCoords> t = build_npc_known_coords(js(kMap), shop_doc);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->at(QStringLiteral("npc_merchant_wang")), (GroundXZ{0.0, 5.0}));  // through the role "wang", x 0 used
    EXPECT_EQ(t->at(QStringLiteral("npc_ch_smith")), (GroundXZ{10.5, -2.0}));     // short words: the label stays
    // The "stable" label has a null x and so cannot give a position; the coordinates expected here
    // are those of the pin.
    EXPECT_EQ(t->at(QStringLiteral("npc_ch_horse")), (GroundXZ{30.0, 40.0}));     // "machun" found in a pin name
    // Pins are also entered under their own name in lower case.
    EXPECT_EQ(t->count(QStringLiteral("stable-keeper machun")), 1u);
    EXPECT_EQ(t->count(QStringLiteral("nobody")), 0u);  // beyond the world bound
    // A root of the wrong kind still gives a table, an empty one, and is not reported as a failed
    // load.
    EXPECT_TRUE(build_npc_known_coords(js("[1]"), shop_doc)->empty());
}

// A load that fails part-way keeps nothing, so the next go request loads again.
TEST(NpcLocations, FailedLoadKeepsNoPartialTable) {
    // Both documents begin with a valid label, so a position could already be stored when the
    // error comes. The first then fails on a coordinate that is text but no number, the second on
    // a pin section that is a list instead of a mapping.
    const char* const bad[] = {
        R"({"towns": {"1": {"name": "jangan", "labels": [{"name": "drug store", "x": 1, "z": 1}]}},
            "npcs": {"a": [{"name": "pin", "x": "abc", "z": 0}]}})",
        R"({"towns": {"1": {"name": "jangan", "labels": [{"name": "drug store", "x": 1, "z": 1}]}}, "npcs": [1]})",
    };
    for (const char* doc : bad) {
        QString error;
        // Failure shows as an empty optional, distinct from an empty table, with the reason
        // written to the error argument.
        EXPECT_FALSE(build_npc_known_coords(js(doc), bj::object(), &error)) << doc;
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(NpcLocations, LiveNpcLookUp) {
    const bj::object shop_doc = doc_of(R"({"npcs": {"npc_merchant_wang": {"name": "Herbalist Yangyun", "modelKey": "npc_ch_potion_m"},
                                                     "npc_gift_shop": {"name": "Gift Shop"}}})");
    struct Case {
        const char* name;
        std::vector<Entity> zone;
        const char* npc;
        qint64 want;  // 0: none
    };
    // The first entity that matches in any way wins: entity 1 matches by part of the name and is
    // taken although entity 2 carries the exact code. Players are ruled out whatever their name,
    // also with the kind in capitals. In the last case the shop document has no entry for
    // npc_ch_armor, and that missing name must not count as contained in "Someone".
    const Case cases[] = {
        {"by alias before a later exact code",
         {orvex::test::zone_object(1, "npc", "Yangyun", "", 0, 0),
          orvex::test::zone_object(2, "npc", "", "", 0, 0, "npc_merchant_wang")},
         "npc_merchant_wang", 1},
        {"by model key", {orvex::test::zone_object(3, "npc", "", "npc_ch_potion_m", 0, 0)}, "npc_merchant_wang", 3},
        {"a player named like the NPC is never it",
         {orvex::test::zone_object(4, "player", "Herbalist Yangyun", "", 0, 0),
          orvex::test::zone_object(5, "PLAYER", "npc_merchant_wang", "", 0, 0)},
         "npc_merchant_wang", 0},
        {"a player named like the gift shop", {orvex::test::zone_object(6, "player", "GiftShopX Gift Shop", "", 0, 0)},
         "npc_gift_shop", 0},
        {"no name does not match everything", {orvex::test::zone_object(7, "npc", "Someone", "", 0, 0)}, "npc_ch_armor",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table for each case, so no entity from an earlier zone can be found.
        EntityTable t;
        for (const Entity& e : c.zone) t.insert_or_assign(e);
        const std::optional<Entity> got = find_city_npc(t, shop_doc, QString::fromUtf8(c.npc));
        // 0 can stand for "none" because the entities in the cases are numbered from 1.
        EXPECT_EQ(got ? got->entity_id : 0, c.want);
    }
}

TEST(ShopTexts, WholeMetresRoundHalfToEven) {
    // 42.5 and 43.5 are exact in binary, so they are true ties: the first goes down to 42 and the
    // second up to 44. Rounding halves upwards would give 43 for the first.
    const std::pair<double, const char*> cases[] = {{57.4, "57"}, {42.5, "42"}, {43.5, "44"}, {25.1, "25"}, {0.0, "0"}};
    for (const auto& [d, want] : cases) EXPECT_EQ(whole_metres(d), QString::fromLatin1(want)) << d;
}

TEST(ArenaCoins, CountsStacksOfTheBag) {
    // The bag may be a mapping or a list. An id counts if it contains "arena_coin" in any letter
    // case, so the first bag gives 3 + 7 = 10, while "arena coin" with a space gives none. qty
    // goes before count, and a stack with no quantity field at all counts as 1. A qty that is
    // present but null, negative or not a number adds 0 and does not fall back to 1.
    const std::pair<const char*, std::int64_t> cases[] = {
        {R"({"0":{"itemId":"arena_coin","qty":3},"1":{"itemId":"EVENT_ARENA_COIN_X ","count":7}})", 10},
        {R"([{"itemId":"arena coin","qty":5}])", 0},
        {R"([{"itemId":"arena_coin","qty":2,"count":5}])", 2},
        {R"([{"itemId":"arena_coin"}])", 1},
        {R"([{"itemId":"arena_coin","qty":null}])", 0},
        {R"([{"itemId":"arena_coin","qty":-4}])", 0},
        {R"([{"itemId":"arena_coin","stack":6}, null, 3])", 6},
        {R"([{"itemId":"arena_coin","qty":"abc"}])", 0},
        {R"("bag")", 0},
    };
    for (const auto& [bag, want] : cases) {
        const bj::value v = js(bag);
        EXPECT_EQ(count_arena_coins(&v), want) << bag;
    }
    // A null pointer stands for having no bag at all and counts as 0.
    EXPECT_EQ(count_arena_coins(nullptr), 0);
}

}  // namespace
