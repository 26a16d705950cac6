// The pick-up filter's catalogue: the default rule of an item, the entries
// built from an item file (or the game data's items when the file gives
// none), their order, and the demo data set's coverage of the categories.

#include <gtest/gtest.h>

#include <QSet>
#include <boost/json.hpp>

#include "core/assets/asset_pack.h"
#include "core/client/drop_report.h"
#include "core/game_data/item_table.h"
#include "tests/core/game_data/game_data_fixture.h"
#include "tests/ui/tabs/loot/loot_fixture.h"
#include "ui/tabs/loot/loot_catalog.h"
#include "ui/widgets/inventory/item_slot_rules.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// The two results the rule tests expect: the first two flags set, or none at all.
const LootRule PICKUP{true, true, false, false};
const LootRule EMPTY{false, false, false, false};

// A seal counts by its grade in any of its names ("Star" and "SOS" are the
// bronze grade), as the demo data and the game's data write them.
TEST(LootDefaultRule, FollowsTheTypeAndTheSealsGrade) {
    // A weapon alone gives EMPTY, and a known seal grade turns it into PICKUP. The seal is
    // compared as a whole word without regard to case or outer blanks, so " SUN " counts and
    // "Stars" does not. The type is compared exactly: statReset is picked up, statreset is not.
    struct Case {
        const char* record;
        LootRule want;
    } cases[] = {
        {R"({})", EMPTY},
        {R"({"type": "ammo"})", PICKUP},
        {R"({"type": "weapon", "seal": "Gold"})", PICKUP},  // any letter case
        {R"({"type": "weapon", "seal": "Star"})", PICKUP},  // the demo data's words
        {R"({"type": "armor", "seal": "Moon"})", PICKUP},
        {R"({"type": "weapon", "seal": " SUN "})", PICKUP},
        {R"({"type": "weapon", "seal": "SOS"})", PICKUP},
        {R"({"type": "weapon", "seal": "Stars"})", EMPTY},  // no grade
        {R"({"type": "weapon", "seal": "rare"})", EMPTY},
        {R"({"type": "weapon", "seal": "gold"})", PICKUP},
        {R"({"type": "armor", "seal": "bronze"})", PICKUP},
        {R"({"type": "shield", "seal": "silver"})", PICKUP},
        {R"({"type": "weapon"})", EMPTY},
        {R"({"type": "Weapon"})", EMPTY},
        {R"({"type": "accessory"})", EMPTY},
        {R"({"type": "elixir"})", PICKUP},
        {R"({"type": "material"})", PICKUP},
        {R"({"type": "consumable"})", PICKUP},
        {R"({"type": "potion"})", EMPTY},
        {R"({"type": "auctioneer"})", PICKUP},
        {R"({"type": "statReset"})", PICKUP},
        {R"({"type": "statreset"})", EMPTY},
        {R"({"type": "etc", "seal": "star"})", PICKUP},
    };
    // The trace puts the record's text into a failure message, because the two rules compared do
    // not tell which row they came from.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(_default_rule_for_item(json::parse(c.record).as_object()), c.want);
    }
    // A new record each time.
    LootRule a = _default_rule_for_item(QStringLiteral("ammo"), {});
    const LootRule b = _default_rule_for_item(QStringLiteral("ammo"), {});
    a.char_ = false;
    EXPECT_TRUE(b.char_);
}

TEST(LootCatalog, BuildsOneEntryPerObjectDefinitionWithItsFieldsAndEmptyValues) {
    // Nine members, of which the number, the list and the text are not objects and give no entry,
    // so six remain. The version beside "items" is not an item either.
    const auto cat = catalog_of(R"({"version": 7, "items": {
        "sealed": {"name": "Sun Blade", "type": "weapon", "seal": "Gold", "degree": 8.7, "reqLevel": "72",
                   "race": "Chinese", "sellPrice": 25000},
        "odd": {"name": "Odd Sword", "type": "Weapon", "reqLevel": 0},
        "NoName_01": {"type": "etc"},
        "twin_a": {"name": "Twin Ring", "type": "accessory"},
        "twin_b": {"name": "TWIN RING", "type": "accessory"},
        "bad_numbers": {"name": "Bad", "degree": "high", "reqLevel": [3], "sellPrice": "12.5"},
        "five": 5, "list": [1, 2], "text": "x"
    }})");
    ASSERT_EQ(cat->size(), 6u);
    // Shows the clean-up of readable values: seal and race are lowered, the degree 8.7 is cut to
    // 8, and the level "72" written as text becomes 72.
    const LootItem* s = cat->by_id(QStringLiteral("sealed"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->seal, "gold");
    EXPECT_EQ(s->default_rule, PICKUP);
    EXPECT_EQ(s->degree, 8);
    EXPECT_EQ(s->reqLevel, 72);
    EXPECT_EQ(s->race, "chinese");
    EXPECT_EQ(s->sellPrice, 25000);
    EXPECT_EQ(s->category, "Silah");
    // The type keeps its capital letter and so is not known as a weapon: the item falls into the
    // catch-all category with rank 20. Its level 0 is raised to 1, the lowest level given, while a
    // missing degree stays 0.
    const LootItem* odd = cat->by_id(QStringLiteral("odd"));
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->type, "Weapon");
    EXPECT_EQ(odd->category, "Diğer / Parşömen");
    EXPECT_EQ(type_rank(odd->type), 20);
    EXPECT_EQ(odd->default_rule, EMPTY);
    EXPECT_EQ(odd->reqLevel, 1);
    EXPECT_EQ(odd->degree, 0);
    // Without a name the id stands in for it, and the lowered copy is made from that id.
    const LootItem* nn = cat->by_id(QStringLiteral("NoName_01"));
    ASSERT_NE(nn, nullptr);
    EXPECT_EQ(nn->name, "NoName_01");
    EXPECT_EQ(nn->name_lower, "noname_01");
    EXPECT_EQ(cat->by_id(QStringLiteral("noname_01")), nullptr);  // ids match exactly
    EXPECT_NE(cat->by_id(QStringLiteral("twin_a")), nullptr);
    // Names are looked up without regard to case, so the twins share one key and the later takes
    // it. Both stay in the catalogue, and the earlier can still be reached by its id.
    EXPECT_EQ(cat->by_name(QStringLiteral("twin ring")), cat->by_id(QStringLiteral("twin_b")));  // the later one
    // Values that cannot be read fall back instead of dropping the item: the degree to 0, the
    // level to 1. The price "12.5" becomes 0, not 12, so text must hold a whole number here. A
    // missing type reads as "etc".
    const LootItem* bad = cat->by_id(QStringLiteral("bad_numbers"));
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->degree, 0);
    EXPECT_EQ(bad->reqLevel, 1);
    EXPECT_EQ(bad->sellPrice, 0);
    EXPECT_EQ(bad->type, "etc");
}

TEST(LootCatalog, TheSourceIsTheItemsMemberOrTheWholeFileElseTheGameDataItems) {
    // These ids occur in none of the files below, so seeing them in a result proves that the
    // fallback was taken.
    ItemTable game;
    game.add("gd_elixir", bj::object{{"name", "Game Elixir"}, {"type", "elixir"}});
    game.add("gd_sword", bj::object{{"name", "Game Sword"}, {"type", "weapon"}});
    // What counts is whether the source has members, not whether they are usable: an empty "items"
    // falls back to the game data, but {"a": 1} is taken as the source and gives an empty
    // catalogue. An "items" that is null or a list also falls back; the whole file is read only
    // when that member is absent.
    struct Case {
        const char* name;
        const char* file;  // null: no file
        std::vector<const char*> ids;
    } cases[] = {
        {"no items member: the object's object members", R"({"a": {"type": "ammo"}, "v": 3, "t": "x", "l": []})", {"a"}},
        {"no file", nullptr, {"gd_elixir", "gd_sword"}},
        {"not an object", R"([1, 2])", {"gd_elixir", "gd_sword"}},
        {"items null", R"({"items": null})", {"gd_elixir", "gd_sword"}},
        {"items empty", R"({"items": {}})", {"gd_elixir", "gd_sword"}},
        {"items a list", R"({"items": [{"type": "ammo"}]})", {"gd_elixir", "gd_sword"}},
        {"items of no object", R"({"items": {"a": 1}})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds the parsed file for as long as build reads it through the pointer; left empty, it
        // gives the null that stands for no file.
        std::optional<bj::value> v;
        if (c.file) v = json::parse(c.file);
        const auto cat = LootCatalog::build(v ? &*v : nullptr, &game);
        std::vector<std::string> got;
        for (const LootItem& e : cat->all()) got.push_back(e.id.toStdString());
        std::vector<std::string> want(c.ids.begin(), c.ids.end());
        // Compares the ids in order, so a missing, extra or misplaced entry fails the row.
        EXPECT_EQ(got, want);
    }
    // Both empty: an empty catalogue.
    const ItemTable none;
    // An empty game table and a null one must both be accepted when there is no file.
    EXPECT_EQ(LootCatalog::build(nullptr, &none)->size(), 0u);
    EXPECT_EQ(LootCatalog::build(nullptr, nullptr)->size(), 0u);
}

// The game data's own parse of the item file serves the catalogue: over the
// entries it took from that file only (not the beta, alchemy or built-in
// items and aliases added after them), the catalogue is the file's.
TEST(LootCatalog, TheGameDataParseOfTheItemFileGivesTheFilesCatalogue) {
    // The beta item and its alias put entries into the game's table that the item file does not
    // have, which gives the prefix below something to leave out.
    GameDataTree tree;
    tree.write_data(QStringLiteral("beta_items.json"),
                    R"({"items": {"beta_only": {"name": "Beta", "type": "weapon"}}, "aliases": {"alias_x": "beta_only"}})");
    const auto gd = tree.load(AssetMode::Loose);
    // Compares addresses: the definitions must have come from this very asset source, as the file
    // read below does.
    EXPECT_EQ(gd->item_defs_read_from, &ASSETS());
    // Together these make the file's entries a real part of the table, neither none nor all of it.
    // Otherwise the comparison below could pass without showing that the count is respected.
    ASSERT_GT(gd->item_defs_count, 0u);
    ASSERT_LT(gd->item_defs_count, gd->items.size());
    const auto file = ASSETS().read_json(QStringLiteral("data/vavuvo_extracted/assets/data/item_defs.json"));
    ASSERT_TRUE(file.has_value());
    // The null game table rules out a fallback, so this catalogue can come from the file alone.
    const auto want = LootCatalog::build(&*file, nullptr);
    // The count limits the build to the first entries of the table, so it relies on the file's
    // items being added before the others.
    const auto got = LootCatalog::build_from_table(gd->items, gd->item_defs_count);
    // Must stop on a difference, because the loop uses one index for both catalogues.
    ASSERT_EQ(got->size(), want->size());
    // Comparing place by place checks the sort order along with the fields.
    for (std::size_t i = 0; i < want->size(); ++i) {
        const LootItem& a = got->all()[i];
        const LootItem& b = want->all()[i];
        EXPECT_TRUE(a.id == b.id && a.name == b.name && a.type == b.type && a.degree == b.degree &&
                    a.reqLevel == b.reqLevel && a.default_rule == b.default_rule)
            << a.id.toStdString() << " / " << b.id.toStdString();
    }
    EXPECT_EQ(got->by_id(QStringLiteral("beta_only")), nullptr);
    // A file without definitions of its own is not shared.
    GameDataTree bare;
    // With no definitions in the item file, the count is 0 and the source pointer null, so a
    // caller can tell that there is no parse to reuse.
    bare.write_data(QStringLiteral("item_defs.json"), R"({"items": {}})");
    const auto none = bare.load(AssetMode::Loose);
    EXPECT_EQ(none->item_defs_count, 0u);
    EXPECT_EQ(none->item_defs_read_from, nullptr);
}

TEST(LootCatalog, SortsByTypeRankSealRankDegreeLevelAndNameStably) {
    // The input order differs from the wanted one, so the sort has to do the work. Silver at
    // degree 9 comes before bronze with no degree, which shows that the seal is weighed before the
    // degree; gold of degree 1 and level 9 comes before gold of degree 2, so the degree is weighed
    // before the level.
    const auto cat = catalog_of(R"({"items": {
        "acc": {"name": "Ring", "type": "accessory"},
        "etc_b": {"name": "Zed", "type": "etc"},
        "w_plain": {"name": "Sword", "type": "weapon", "degree": 1},
        "w_gold_d2": {"name": "Gold Two", "type": "weapon", "seal": "gold", "degree": 2},
        "w_gold_d1_l9": {"name": "Gold One Nine", "type": "weapon", "seal": "gold", "degree": 1, "reqLevel": 9},
        "w_gold_d1_l5_b": {"name": "bravo", "type": "weapon", "seal": "gold", "degree": 1, "reqLevel": 5},
        "w_gold_d1_l5_a": {"name": "Alpha", "type": "weapon", "seal": "gold", "degree": 1, "reqLevel": 5},
        "w_silver": {"name": "Silver", "type": "weapon", "seal": "silver", "degree": 9},
        "w_bronze": {"name": "Bronze", "type": "weapon", "seal": "bronze"},
        "powder": {"name": "Powder", "type": "powder"},
        "elixir": {"name": "Elixir", "type": "elixir"},
        "etc_a": {"name": "Zed", "type": "quest"},
        "stone": {"name": "Stone", "type": "magicstone"}
    }})");
    std::vector<std::string> got;
    for (const LootItem& e : cat->all()) got.push_back(e.id.toStdString());
    // The last two share the name Zed and tie on the other keys too, though their types differ.
    // They keep their input order, etc_b before etc_a, which an unstable sort would not promise.
    EXPECT_EQ(got, (std::vector<std::string>{"elixir", "powder", "stone", "w_gold_d1_l5_a", "w_gold_d1_l5_b",
                                             "w_gold_d1_l9", "w_gold_d2", "w_silver", "w_bronze", "w_plain", "acc",
                                             "etc_b", "etc_a"}));
}

TEST(LootCatalog, TheDemoDataSetCoversEveryCategoryTypeAndSealAndPicksUpItsPotions) {
    const auto cat = generated_catalog(false);
    QSet<QString> types, seals;
    for (const LootItem& e : cat->all()) {
        types.insert(e.type);
        seals.insert(e.seal);
    }
    // The keys of the category map are item types, so a key without an item would leave that type
    // untested by the demo data.
    for (const LabelPair& p : CATEGORY_MAP) EXPECT_TRUE(types.contains(QString::fromUtf8(p.key))) << p.key;
    for (const char* s : {"bronze", "silver", "gold"}) EXPECT_TRUE(seals.contains(QLatin1String(s))) << s;
    QSet<QString> races, degrees;
    // Only sealed items count here: plain items of another race or degree must not hide a gap
    // among the sealed ones.
    for (const LootItem& e : cat->all())
        if (is_sealed(e.seal)) {
            races.insert(e.race);
            degrees.insert(QString::number(e.degree));
        }
    EXPECT_TRUE(races.contains(QStringLiteral("chinese")) && races.contains(QStringLiteral("european")));
    EXPECT_GE(degrees.size(), 3);
    // The demo data's Star, Moon and Sun pieces are the three grades, picked
    // up, sealed by a seal word, an id ending or a seal in the name; the bag
    // and the drop log read each the same.
    const bj::value file = generated_item_file(false);
    // The file may hold its items under "items" or be the item map itself, as build also allows.
    // The pointer leads into the parsed file, which must therefore outlive the loop below.
    const bj::object* items = file.as_object().contains("items") ? &file.at("items").as_object() : &file.as_object();
    const struct {
        const char* id;
        const char* grade;
        inventory::SealTier tier;
        const char* rarity;
    } graded[] = {
        {"blade_seal_08", "bronze", inventory::SealTier::Star, "Seal of Star (SOS)"},
        {"necklace_star_07", "bronze", inventory::SealTier::Star, "Seal of Star (SOS)"},
        {"armor_moon_09", "silver", inventory::SealTier::Moon, "Seal of Moon (SOM)"},
        {"bow_sun_10", "gold", inventory::SealTier::Sun, "Seal of Sun (SUN)"},
        {"glavie_10_sun", "gold", inventory::SealTier::Sun, "Seal of Sun (SUN)"},
        {"shield_11_lunar", "silver", inventory::SealTier::Moon, "Seal of Moon (SOM)"},
    };
    // Three readers judge the same definition: the catalogue gives a grade word, the bag a tier
    // and the drop log a rarity text. For blade_seal_08 these are bronze, Star and "Seal of Star
    // (SOS)".
    for (const auto& g : graded) {
        SCOPED_TRACE(g.id);
        const LootItem* e = cat->by_id(QLatin1String(g.id));
        // Ends the test on a missing entry, since the lines below read through the pointer.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->seal, QLatin1String(g.grade));
        EXPECT_EQ(e->default_rule, PICKUP);
        EXPECT_EQ(seal_label(e->seal), seal_label(QString::fromLatin1(g.grade)));
        ASSERT_TRUE(items->contains(g.id));
        const bj::object& def = items->at(g.id).as_object();
        // The bag's record carries nothing but the id, so the tier has to come from that id or the
        // definition.
        EXPECT_EQ(inventory::seal_tier(bj::object{{"itemId", g.id}}, &def), g.tier);
        EXPECT_EQ(drop_rarity(QLatin1String(g.id), def).turkish(), QLatin1String(g.rarity));
    }
    // The type "potion" without a seal gives EMPTY in the rule test above, so these potions need a
    // type that is picked up.
    for (const char* id : {"hp_potion_05", "mp_potion_05"}) {
        const LootItem* e = cat->by_id(QLatin1String(id));
        ASSERT_NE(e, nullptr) << id;
        EXPECT_EQ(e->category, "Pot & İksir") << id;
        EXPECT_EQ(e->default_rule, PICKUP) << id;
    }
}

}  // namespace
