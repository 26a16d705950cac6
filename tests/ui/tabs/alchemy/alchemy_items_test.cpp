// The alchemy item model and material matching over small inventories and
// a fixture of item definitions: both bag shapes, the classification order,
// equipment types and sub-slots, degrees, counters with blue options, the
// three finders (empty stacks never returned; a protective stone of another
// known degree never returned), the fit tables and a remembered piece
// followed through the bag.

#include "ui/tabs/alchemy/alchemy_items.h"

#include "ui/tabs/alchemy/alchemy_loop.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cstdint>
#include <map>
#include <string>

using namespace orvex;
using namespace orvex::alchemy;
namespace bj = boost::json;

namespace {

bj::object obj(std::string_view text) { return bj::parse(text).as_object(); }

// Stands in for the item database. The ItemData it hands out refers back into it, so the fixture
// must outlive that and stay where it is.
struct Fixture {
    // The transparent comparator lets find take a string_view without building a string. Map nodes
    // do not move, so a definition's address stays good when others are added.
    std::map<std::string, bj::object, std::less<>> defs;
    // Pairs of option id and name, with 17 listed twice and the names in mixed case. The counters
    // test looks up a blue by the id 17 through this list.
    bj::value alchemy = bj::parse(R"({"opts": [[17, "LUCK"], [18, "astr"], [17, "Luck"]]})");
    ItemData data() const {
        // An id without a definition gives null, which the finders meet for most items in these
        // tests, as few have a definition here.
        return ItemData{[this](std::string_view id) -> const bj::object* {
                            auto it = defs.find(id);
                            return it == defs.end() ? nullptr : &it->second;
                        },
                        &alchemy};
    }
};

// Views holds pointers to item records, so the inventory has to outlive the result. Passing a
// temporary would leave them dangling, which is why the tests give each inventory a name first.
Views bag_of(const bj::object& inv) { return views_of(&inv); }

}  // namespace

TEST(AlchemyViews, BothBagShapesAndBadEntries) {
    // In the list shape the position is the slot. The null entry is not stored but keeps its
    // place, so b is at 2 and not 1. The worn entry x is a number, not a record, and is dropped.
    const bj::object list_inv = obj(R"({"bag": [{"itemId": "a"}, null, {"itemId": "b"}], "equip": {"weapon": {"itemId": "w"}, "x": 3}})");
    const Views l = bag_of(list_inv);
    ASSERT_EQ(l.bag.size(), 2u);
    EXPECT_TRUE(l.bag_at(0) && l.bag_at(2));
    EXPECT_EQ(l.equip.size(), 1u);
    // In the object shape the key is the slot. The key x is no number and the value 7 is no
    // record, so slots 3 and 5 are left.
    const bj::object map_inv = obj(R"({"bag": {"3": {"itemId": "a"}, "x": {"itemId": "b"}, "5": {"itemId": "c"}, "6": 7}})");
    const Views m = bag_of(map_inv);
    ASSERT_EQ(m.bag.size(), 2u);
    EXPECT_TRUE(m.bag_at(3) && m.bag_at(5));
    EXPECT_TRUE(m.equip.empty());
    // A null inventory, or a bag of the wrong kind as below, reads as empty and is not an error.
    EXPECT_TRUE(views_of(nullptr).bag.empty());
    const bj::object odd = obj(R"({"bag": 5, "equip": []})");
    EXPECT_TRUE(bag_of(odd).bag.empty());
}

TEST(AlchemyItems, ClassificationOrder) {
    // The definition is empty throughout, so only the item's own fields, its id and the slot key
    // decide.
    const bj::object empty;
    struct Case {
        const char* name;
        const char* item;
        const char* key;
        const char* want;
    };
    // The order shows where two rules apply at once. An advanced elixir id wins over the type
    // weapon, and the type weapon in turn wins over an id that begins with stone. A slot key must
    // match in its exact case, while an item's type is lower-cased first, so avatarDevil works as
    // either but avatardevil as a key falls through to other.
    const Case cases[] = {
        {"weapon type beats stone id", R"({"itemId": "stone_blade", "type": "weapon"})", "", "equip"},
        {"adv elixir whatever its type", R"({"itemId": "adv_elixir_w", "type": "weapon"})", "", "adv_elixir"},
        {"devil jewel is an elixir", R"({"itemId": "x_devil_jewel"})", "", "elixir"},
        {"devil spirit is equipment", R"({"itemId": "devil_spirit_01"})", "", "equip"},
        {"powder is an elixir", R"({"itemId": "lucky_powder_3"})", "", "elixir"},
        {"stone by name", R"({"itemId": "x1", "name": "Red Stone"})", "", "stone"},
        {"worn key avatarDevil", R"({"itemId": "x2"})", "avatarDevil", "equip"},
        {"lower-case key is no slot key", R"({"itemId": "x2"})", "avatardevil", "other"},
        {"type avatarDevil lower-cased", R"({"itemId": "x3", "type": "avatarDevil"})", "", "equip"},
        {"nothing", R"({"itemId": "rune"})", "", "other"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classify_item(obj(c.item), empty, QString::fromLatin1(c.key)), QLatin1String(c.want)) << c.name;
}

TEST(AlchemyItems, EquipTypeSubslotAndDegree) {
    const bj::object empty;
    EXPECT_EQ(infer_equip_type(obj("{}"), empty, "avatarDevil"), "devil");
    // The item's own type wins over the slot it is worn in.
    EXPECT_EQ(infer_equip_type(obj(R"({"type": "armor"})"), empty, "weapon"), "armor");
    EXPECT_EQ(infer_equip_type(obj("{}"), empty, "ring1"), "accessory");
    // An unknown slot with no type falls back to weapon, so a weapon answer does not prove that
    // anything was recognised.
    EXPECT_EQ(infer_equip_type(obj("{}"), empty, "whatever"), "weapon");

    // The word earring also contains ring, so it has to be tried before ring or this piece would
    // be taken for one.
    EXPECT_EQ(infer_equip_subslot("x", obj(R"({"name": "Gold Earring"})"), empty), "earring");
    EXPECT_EQ(infer_equip_subslot("x", obj(R"({"name": "Escapade"})"), empty), "head");  // "cap" inside a word
    EXPECT_EQ(infer_equip_subslot("sword", obj(R"({"type": "weapon"})"), obj(R"({"slot": "weapon"})")), "weapon");
    // With nothing in the item or the definition, the id alone is enough for the sub-slot.
    EXPECT_EQ(infer_equip_subslot("neck_01", obj("{}"), empty), "necklace");

    struct D {
        const char* iid;
        const char* it;
        const char* def;
        int want;
    };
    // The definition's degree is taken first, then the item's luckTier when that degree is 0, then
    // the number ending the id. The id's number is held to a range: 07 and 11 are taken, 0 and 14
    // give 0 for unknown. A degree stated in the definition is not held to it, as 15 shows.
    const D ds[] = {
        {"x", "{}", R"({"degree": 15})", 15},          {"blade_11", "{}", "{}", 11},
        {"blade_07", "{}", "{}", 7},                   {"blade_14", "{}", "{}", 0},
        {"blade_0", "{}", "{}", 0},                    {"blade", "{}", "{}", 0},
        {"x", R"({"luckTier": 5})", R"({"degree": 0})", 5},
        // A degree that does not read as a number counts as missing.
        {"x_4", R"({"degree": "many"})", "{}", 4},
    };
    for (const D& d : ds) EXPECT_EQ(infer_item_degree(d.iid, obj(d.it), obj(d.def)), d.want) << d.iid << " " << d.it;
}

// A remembered bag piece (the run's target, the piece taken off, a chosen
// stone) is followed by what it is (items::same_piece): to the slot a pack
// moved it to, never to another item in its slot or a copy of another
// plus; and through a step of its own, whose report its own slot gives.
TEST(AlchemyItems, ABagPieceIsFollowedByWhatItIs) {
    // The same ring at three pluses, one of them with no plus field, and an unrelated stack. They
    // share an id where it matters, so following by id alone would mix them up.
    const bj::object ring3 = obj(R"({"itemId": "ring_01", "plus": 3})");
    const bj::object ring4 = obj(R"({"itemId": "ring_01", "plus": 4})");
    const bj::object ring0 = obj(R"({"itemId": "ring_01"})");
    const bj::object powder = obj(R"({"itemId": "lucky_powder_d8", "count": 8})");
    // Builds the views by slot from pointers to the records above, which must therefore live as
    // long as the cases do.
    const auto views = [](std::initializer_list<std::pair<int, const bj::object*>> bag) {
        Views v;
        for (const auto& [slot, rec] : bag) v.bag.emplace(slot, rec);
        return v;
    };
    struct Case {
        const char* what;
        Views bag;
        std::optional<StepChange> change;  // a step answered (until 10.0, at report 5)
        double now;
        std::optional<int> want;
        const bj::object* record;  // the record it holds afterwards
        // The default equals the report count stored in both steps, meaning no bag report has come
        // since the step. A case giving 6 says that one has.
        std::uint64_t reports = 5;  // bag reports heard by then
    };
    // An answer that names the new plus. The piece's record becomes +4 at once, so from then on a
    // +3 ring in the slot is a different item.
    const StepChange to4{4, std::nullopt, 10.0, 5};
    // An answer without a plus, as a stone gives. What the piece has become can then be learned
    // only from its own slot.
    const StepChange stone{std::nullopt, std::nullopt, 10.0, 5};
    // The two steps part when the bag still shows +3 in slot 15. After to4 that is never the
    // piece, neither at 1.0 nor past the deadline at 11.0. After the stone it is not accepted at
    // 1.0 with 5 reports, but is at 11.0, or at 1.0 once a sixth report has come. Waiting keeps an
    // old bag from passing for the result, and the deadline keeps an unchanged piece from being
    // lost for good.
    const Case cases[] = {
        {"in its slot", views({{15, &ring3}}), {}, 0.0, 15, &ring3},
        {"the entry's pack moved it", views({{2, &ring3}, {15, &powder}}), {}, 0.0, 2, &ring3},
        {"another item put in its slot", views({{15, &powder}}), {}, 0.0, std::nullopt, &ring3},
        {"a copy of another plus in the bag", views({{4, &ring0}, {15, &ring0}}), {}, 0.0, std::nullopt, &ring3},
        // A step answered "+4": the record says so at once, and only a +4
        // of it is the piece from then on.
        {"its step reported with the answer's plus", views({{15, &ring4}}), to4, 1.0, 15, &ring4},
        {"its step not yet reported", views({{15, &ring3}}), to4, 1.0, std::nullopt, &ring4},
        {"its step's report overdue, another plus in its slot", views({{15, &ring3}}), to4, 11.0, std::nullopt, &ring4},
        {"its step reported, then a pack moved it", views({{3, &ring4}, {15, &ring3}}), to4, 1.0, 3, &ring4},
        // A stone's answer names no figure: its own slot's report of it.
        {"a stone's change reported", views({{15, &ring4}}), stone, 1.0, 15, &ring4},
        {"a stone's report not yet seen", views({{15, &ring3}}), stone, 1.0, std::nullopt, &ring3},
        {"a stone's report overdue: its slot as it stands", views({{15, &ring3}}), stone, 11.0, 15, &ring3},
        {"a stone's report came, nothing changed", views({{15, &ring3}}), stone, 1.0, 15, &ring3, 6},
        {"after a stone, another item in its slot", views({{15, &powder}}), stone, 11.0, std::nullopt, &ring3},
    };
    for (const Case& c : cases) {
        // A fresh piece for each case, because both stepped and follow can change the record it
        // holds.
        BagPiece p = BagPiece::of(15, ring3);
        if (c.change) p.stepped(*c.change);
        // Must run before the record is compared: following can take over what the slot reports.
        // After the stone, a +4 ring found in slot 15 replaces the remembered +3.
        EXPECT_EQ(p.follow(c.bag, c.now, c.reports), c.want) << c.what;
        EXPECT_EQ(p.record, *c.record) << c.what;
    }
    // Told by its item id alone (a piece remembered without its record):
    // only its own slot, only that id.
    BagPiece bare{15, QStringLiteral("ring_01")};
    // No plus was remembered, so a ring without one is accepted on its id.
    EXPECT_EQ(bare.follow(views({{15, &ring0}}), 0.0, 0), 15);
    // The same piece has just been followed with success, yet it still does not move to slot 3.
    // Without a record a ring elsewhere could be any copy, so losing the piece is preferred to
    // picking a wrong one.
    EXPECT_EQ(bare.follow(views({{3, &ring0}, {15, &powder}}), 0.0, 0), std::nullopt);
}

TEST(AlchemyItems, CountersWithBlueOptions) {
    Fixture f;
    struct C {
        const char* item;
        Counters want;
    };
    // The expected figures are immortal, astral, luck. A stated counter wins over a blue of the
    // same kind and is not added to it: 5 with a blue of 2 stays 5. Blues fill in where no counter
    // is stated, by effect name in any case or by an id found in the option list, so id 17 gives
    // luck 2. The text 3.7 is read as a number and cut to 3. Effects that are not counters, such
    // as str, add nothing.
    const C cases[] = {
        {R"({"enhanceCounters": {"immortal": 0, "ape": 3}})", {0, 0, 0}},
        {R"({"astral": 2})", {0, 2, 0}},
        {R"({"enhanceCounters": {"astral": 5}, "blues": [{"effect": "astr", "value": 2}]})", {0, 5, 0}},
        {R"({"blues": [{"effect": "ATHA", "value": "3.7"}]})", {3, 0, 0}},
        {R"({"blues": [{"id": 17, "value": 2}]})", {0, 0, 2}},
        {R"({"blues": [{"id": "abc", "value": 9}, {"effect": "str", "value": 9}]})", {0, 0, 0}},
        // Values that do not convert count as missing.
        {R"({"immortal": "lots", "blues": [{"effect": "luck", "value": "much"}]})", {0, 0, 0}},
    };
    for (const C& c : cases) EXPECT_EQ(item_counters(obj(c.item), &f.alchemy), c.want) << c.item;
}

TEST(AlchemyFinders, ElixirPowderAndStone) {
    Fixture f;
    // Three stones of one kind, differing only in degree: 3, 5 and none stated. Their ids end in a
    // letter, so no degree can be read from the id and the definition alone decides.
    f.defs.emplace("stone_immortal_a", obj(R"({"name": "Immortal Stone", "type": "stone", "degree": 3})"));
    f.defs.emplace("stone_immortal_b", obj(R"({"name": "Immortal Stone", "type": "stone", "degree": 5})"));
    f.defs.emplace("stone_immortal_u", obj(R"({"name": "Immortal Stone", "type": "stone"})"));
    // Refers into f, and the finders in the table capture it by reference, so both must stay alive
    // until the loop below is done.
    const ItemData d = f.data();
    struct Case {
        const char* name;
        const char* bag;
        // The three finders take different arguments; wrapping each call in a function of the
        // views alone lets one table hold them all.
        std::function<std::optional<int>(const Views&)> find;
        std::optional<int> want;
    };
    // The powders have no definitions, so their degree is the number ending the id, and plain
    // powder is of unknown degree. For degree 5 the order is powder_5, then plain powder, then
    // nothing: powder_3 is not spent even when it is the only one. Stones follow the same order. A
    // wanted degree of 0 lifts the restriction, and the first stack with a quantity is taken. A
    // stack without a qty field counts as usable, while a qty of 0 or one in words does not.
    const Case cases[] = {
        {"empty bag", "{}", [&](const Views& v) { return find_matching_elixir_slot(v, d, "weapon"); }, std::nullopt},
        {"weapon elixir", R"({"2": {"itemId": "elixir_weapon_01"}, "4": {"itemId": "elixir_shield_01"}})",
         [&](const Views& v) { return find_matching_elixir_slot(v, d, "Shield"); }, 4},
        {"unknown type finds nothing", R"({"2": {"itemId": "elixir_weapon_01"}})",
         [&](const Views& v) { return find_matching_elixir_slot(v, d, ""); }, std::nullopt},
        {"devil jewel for devil, not an adv one",
         R"({"1": {"itemId": "adv_devil_jewel"}, "3": {"itemId": "devil_jewel_2"}})",
         [&](const Views& v) { return find_matching_elixir_slot(v, d, "devil"); }, 3},
        {"devil jewel never for armour", R"({"1": {"itemId": "devil_jewel_elixir_armor"}})",
         [&](const Views& v) { return find_matching_elixir_slot(v, d, "armor"); }, std::nullopt},
        {"empty elixir stack skipped", R"({"1": {"itemId": "elixir_weapon_01", "qty": 0}, "6": {"itemId": "elixir_weapon_02"}})",
         [&](const Views& v) { return find_matching_elixir_slot(v, d, "weapon"); }, 6},
        {"powder: exact degree wins", R"({"1": {"itemId": "powder_3"}, "7": {"itemId": "powder"}, "9": {"itemId": "powder_5"}})",
         [&](const Views& v) { return find_matching_powder_slot(v, d, 5); }, 9},
        {"powder: unknown degree next", R"({"1": {"itemId": "powder_3"}, "7": {"itemId": "powder"}})",
         [&](const Views& v) { return find_matching_powder_slot(v, d, 5); }, 7},
        {"powder: other degree never", R"({"1": {"itemId": "powder_3"}})",
         [&](const Views& v) { return find_matching_powder_slot(v, d, 5); }, std::nullopt},
        {"powder: degree 0 takes the first with a quantity",
         R"({"1": {"itemId": "powder_3", "qty": 0}, "4": {"itemId": "powder_2"}})",
         [&](const Views& v) { return find_matching_powder_slot(v, d, 0); }, 4},
        {"stone of the degree", R"({"2": {"itemId": "stone_immortal_a"}, "4": {"itemId": "stone_immortal_b"}})",
         [&](const Views& v) { return find_counter_stone_slot(v, d, "immortal", 5); }, 4},
        {"stone of another degree is not spent", R"({"2": {"itemId": "stone_immortal_a"}})",
         [&](const Views& v) { return find_counter_stone_slot(v, d, "immortal", 5); }, std::nullopt},
        {"stone of unknown degree falls back",
         R"({"2": {"itemId": "stone_immortal_a"}, "6": {"itemId": "stone_immortal_u"}})",
         [&](const Views& v) { return find_counter_stone_slot(v, d, "immortal", 5); }, 6},
        {"unknown target degree takes any", R"({"2": {"itemId": "stone_immortal_a"}})",
         [&](const Views& v) { return find_counter_stone_slot(v, d, "immortal", 0); }, 2},
        {"kind is lower-cased", R"({"2": {"itemId": "stone_astral_1"}, "3": {"itemId": "stone_luck_1"}})",
         [&](const Views& v) { return find_counter_stone_slot(v, d, "Lucky", 1); }, 3},
        {"empty stone stack skipped", R"({"2": {"itemId": "stone_immortal_b", "qty": 0}})",
         [&](const Views& v) { return find_counter_stone_slot(v, d, "immortal", 5); }, std::nullopt},
        {"a quantity in words counts as none", R"({"2": {"itemId": "stone_immortal_b", "qty": "some"}})",
         [&](const Views& v) { return find_counter_stone_slot(v, d, "immortal", 5); }, std::nullopt},
    };
    for (const Case& c : cases) {
        // Named and kept for the whole pass, since the views point into it while the finder runs.
        const bj::object inv{{"bag", bj::parse(c.bag)}};
        EXPECT_EQ(c.find(views_of(&inv)), c.want) << c.name;
    }
}

TEST(AlchemyMatching, FitTablesSealsAndDegrees) {
    // The item record is left empty, so each verdict rests on the category, the id, the definition
    // and the target.
    const bj::object none;
    // The defaults describe a target that is no seal item and whose sub-slot is unknown; cases
    // name these only when they matter.
    const auto fit = [](const char* type, int dg, bool seal = false, const char* sub = "") {
        return TargetFit{QString::fromLatin1(type), dg, seal, QString::fromLatin1(sub)};
    };
    struct Case {
        const char* name;
        const char* cat;
        const char* iid;
        const char* def;
        TargetFit tgt;
        bool want;
    };
    // Unknown values let a material through, known ones that differ keep it out: a stone of degree
    // 6 fails on a degree 7 target, one of no known degree passes. The same holds for sub-slots,
    // where hp fits a chest or armour of unknown sub-slot but not hands. A target is a devil by
    // its type or by its sub-slot, and then takes a jewel and refuses a weapon elixir. An advanced
    // elixir's forSeal must agree with the target in both directions. A stone that no rule covers
    // fits everything.
    const Case cases[] = {
        {"devil target takes a jewel", "stone", "devil_jewel_3", "{}", fit("weapon", 7, false, "devil"), true},
        {"devil target rejects the rest", "elixir", "elixir_weapon", "{}", fit("devil", 7), false},
        {"powder of the degree", "elixir", "powder_4", "{}", fit("weapon", 4), true},
        {"powder for an unknown degree", "elixir", "powder_4", "{}", fit("weapon", 0), true},
        {"powder of another degree", "elixir", "powder_4", "{}", fit("weapon", 5), false},
        {"adv elixir for seals only", "adv_elixir", "adv_elixir_weapon", R"({"forSeal": true})", fit("weapon", 5), false},
        {"adv elixir not for seals", "adv_elixir", "adv_elixir_weapon", R"({"forSeal": false})", fit("weapon", 5, true), false},
        {"adv elixir by words", "adv_elixir", "adv_elixir_weapon", "{}", fit("weapon", 5, true), true},
        {"stone of degree 6 on 7", "stone", "magicstone_str_06", R"({"degree": 6})", fit("weapon", 7), false},
        {"stone of unknown degree", "stone", "magicstone_str", "{}", fit("weapon", 7), true},
        {"attr pastr on a weapon", "stone", "attrstone_pastr_05", "{}", fit("weapon", 5), true},
        {"attr pastr on armour", "stone", "attrstone_pastr_05", "{}", fit("armor", 5), false},
        {"attr br on a shield", "stone", "alch_attrstone_br_3", "{}", fit("shield", 3), true},
        {"attr br on a weapon", "stone", "alch_attrstone_br_3", "{}", fit("weapon", 3), false},
        {"hp on a chest", "stone", "x", R"({"effect": "hp"})", fit("armor", 0, false, "chest"), true},
        {"hp on armour without sub-slot", "stone", "x", R"({"effect": "hp"})", fit("armor", 0), true},
        {"hp on hands", "stone", "x", R"({"effect": "hp"})", fit("armor", 0, false, "hands"), false},
        {"rsti on an accessory", "stone", "stone_rsti_1", "{}", fit("accessory", 1), true},
        {"rsti on a necklace", "stone", "stone_rsti_1", "{}", fit("accessory", 1, false, "necklace"), true},
        {"rsti on a ring", "stone", "stone_rsti_1", "{}", fit("accessory", 1, false, "ring"), false},
        {"fits list", "stone", "odd_stone", R"({"fits": ["Shield"]})", fit("shield", 0), true},
        {"no rule fits all", "stone", "odd_stone", "{}", fit("accessory", 0), true},
        {"equipment is no material", "equip", "sword", "{}", fit("weapon", 0), false},
    };
    // The category is passed in ready made and not worked out from the id, so a mistake in
    // classification cannot show up here as one in matching.
    for (const Case& c : cases)
        EXPECT_EQ(material_matches_target(c.cat, c.iid, none, obj(c.def), c.tgt), c.want) << c.name;
}
