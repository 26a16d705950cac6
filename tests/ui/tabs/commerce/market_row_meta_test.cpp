// The classification of market listings and the browse filter and order,
// widget-free: categories, races, degrees and seal classes by definition,
// record and id; numbers that do not convert; every filter control and
// every order.

#include "ui/tabs/commerce/market_row_meta.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

using namespace orvex;
using namespace orvex::commerce;
namespace bj = boost::json;

namespace {

// The ids here are matched letter for letter. The table is static because the returned lookup
// reads it after defs() has returned; a plain local would leave the lambda with nothing valid to
// read.
ItemDefLookup defs() {
    static const std::map<QString, const char*> table = {
        {"ch_sword_07", R"({"type":"weapon","name":"Silver Sword","race":"Chinese","degree":7})"},
        {"eu_armor_03", R"({"type":"armor","name":"Mail","race":"European","degree":3})"},
        {"eu_armor_shield_look", R"({"type":"armor","name":"Tower Shield Mail"})"},
        {"sealed_ring", R"({"type":"ring","seal":"Seal of Moon"})"},
    };
    return [](const QString& id) -> std::optional<bj::object> {
        auto it = table.find(id);
        // An id outside the table gives no definition, which is how the cases reach the rules that
        // work from the id and the row alone.
        if (it == table.end()) return std::nullopt;
        return bj::parse(it->second).as_object();
    };
}

// Parses the literal and classifies it against defs(). Malformed JSON or a top level that is not
// an object throws, so a typing error in a case fails the test instead of passing as an empty row.
MarketRowMeta meta(const char* json) { return extract_market_item_meta(bj::parse(json).as_object(), defs()); }

}  // namespace

TEST(MarketRowMeta, ClassifiesByDefinitionRecordAndId) {
    struct Case {
        const char* row;
        const char* cat;
        const char* race;
        // 0 stands for no usable degree: the id tail 08 gives 8, while the tails 14 and 0 both
        // give 0.
        std::int64_t dg;
        const char* seal;
        std::int64_t plus;
        std::int64_t price;
        // Kept apart from the price because the number alone does not tell: -3 stays in price yet
        // is not priced, and "1,500" leaves price at 0 and is not priced either.
        bool priced;
    };
    // Several cases pit two sources against each other. The shield look has the type armor and no
    // race in its definition, so "shield" in its texts settles the category and the eu prefix the
    // race. In glavie_10_sun the 10 is not at the end of the id, so the degree stays 0.
    const Case cases[] = {
        {R"({"item":{"itemId":"ch_sword_07","plus":3},"price":1500})", "weapon", "ch", 7, "", 3, 1500, true},
        {R"({"itemId":"eu_armor_03","price":"2000"})", "set", "eu", 3, "", 0, 2000, true},
        // The shield rule comes before the set rule.
        {R"({"itemId":"eu_armor_shield_look","price":1})", "shield", "eu", 0, "", 0, 1, true},
        // No definition: the id's race prefix, weapon fragment and degree tail.
        {R"({"itemId":"ch_blade_x_08","price":5})", "weapon", "ch", 8, "", 0, 5, true},
        {R"({"itemId":"ch_blade_x_14","price":5})", "weapon", "ch", 0, "", 0, 5, true},
        {R"({"itemId":"ch_blade_x_0","price":5})", "weapon", "ch", 0, "", 0, 5, true},
        // Seal by text, by code, by a boolean; the item's seal before the definition's.
        {R"({"item":{"itemId":"sealed_ring","seal":"sun star"}})", "accessory", "", 0, "sun", 0, 0, false},
        {R"({"itemId":"sealed_ring"})", "accessory", "", 0, "som", 0, 0, false},
        {R"({"item":{"itemId":"x","seal":true}})", "other", "", 0, "sos", 0, 0, false},
        {R"({"item":{"itemId":"x","seal":2}})", "other", "", 0, "som", 0, 0, false},
        {R"({"item":{"itemId":"x","seal":false}})", "other", "", 0, "", 0, 0, false},
        {R"({"name":"Sealed Stone of Luck"})", "other", "", 0, "sos", 0, 0, false},
        {R"({"itemId":"elixir_weapon_gold"})", "elixir", "", 0, "sun", 0, 0, false},
        // The items' one seal reading: the id's seal ending, as the bag reads it.
        {R"({"item":{"itemId":"glavie_10_sun","name":"Glaive of the Sun"}})", "other", "", 0, "sun", 0, 0, false},
        {R"({"item":{"itemId":"x","name":"Seal of Moon Shield"}})", "shield", "", 0, "som", 0, 0, false},
        {R"({"itemId":"gpet_wolf"})", "pet", "", 0, "", 0, 0, false},
        {R"({"itemId":"magic_stone_str"})", "stone", "", 0, "", 0, 0, false},
        // The nested record's plus decides once it has the key.
        {R"({"item":{"itemId":"x","plus":null},"plus":5})", "other", "", 0, "", 0, 0, false},
        {R"({"item":{"itemId":"x"},"plus":5})", "other", "", 0, "", 5, 0, false},
        // Numbers that do not convert count as missing; the row stays.
        {R"({"itemId":"x","price":"1,500","plus":"abc","degree":"7a"})", "other", "", 0, "", 0, 0, false},
        {R"({"itemId":"x","price":-3})", "other", "", 0, "", 0, -3, false},
        {R"({})", "other", "", 0, "", 0, 0, false},
    };
    // Each check streams the row's JSON, and EXPECT lets the loop go on, so one run reports every
    // failing case.
    for (const Case& c : cases) {
        const MarketRowMeta m = meta(c.row);
        EXPECT_EQ(m.cat, QLatin1String(c.cat)) << c.row;
        EXPECT_EQ(m.race, QLatin1String(c.race)) << c.row;
        EXPECT_EQ(m.dg, c.dg) << c.row;
        EXPECT_EQ(m.seal, QLatin1String(c.seal)) << c.row;
        EXPECT_EQ(m.plus, c.plus) << c.row;
        EXPECT_EQ(m.price, c.price) << c.row;
        EXPECT_EQ(m.priced, c.priced) << c.row;
    }
}

TEST(MarketRowMeta, TextsAreLowerCasedAndTheSellerComesFromTheRow) {
    // The id has outer spaces and capitals, and both are gone from the stored text. The seller
    // stands beside the nested item, not inside it.
    const MarketRowMeta m = meta(R"({"item":{"itemId":" CH_Sword_07 "},"sellerName":"Ayla"})");
    EXPECT_EQ(m.iid_l, QStringLiteral("ch_sword_07"));
    EXPECT_EQ(m.seller_l, QStringLiteral("ayla"));
    // The definition is looked up in the id's own letter case: none here.
    EXPECT_EQ(m.name_l, QStringLiteral("ch_sword_07"));
}

TEST(MarketRowMeta, TheFilterPassAppliesEveryControl) {
    // The position in this vector is the row's identity below: the expected lists hold these
    // indexes, so inserting or reordering rows means renumbering every case.
    const std::vector<MarketRowMeta> rows = {
        meta(R"({"item":{"itemId":"ch_sword_07","plus":3},"price":1500,"sellerName":"Ayla"})"),  // 0
        meta(R"({"itemId":"eu_armor_03","price":2000})"),                                        // 1
        meta(R"({"itemId":"eu_armor_shield_look","price":900})"),                                // 2
        meta(R"({"item":{"itemId":"sealed_ring"},"price":700})"),                                // 3
        meta(R"({"itemId":"x_unpriced","price":"abc"})"),                                        // 4
        meta(R"({"itemId":"ch_blade_x_08","price":3000,"plus":7})"),                             // 5
    };
    struct Case {
        const char* what;
        MarketFilter f;
        // Indexes into rows in display order, so a case checks both which rows remain and how they
        // are sorted.
        std::vector<std::size_t> want;
    };
    // Every case starts from a default filter and changes only the control under test. The default
    // order is the cheap one, so the filter cases below expect ascending prices.
    auto f = [] { return MarketFilter{}; };
    std::vector<Case> cases;
    cases.push_back({"cheap, unpriced last", f(), {3, 2, 0, 1, 5, 4}});
    {
        MarketFilter x = f();
        x.order = QStringLiteral("expensive");
        cases.push_back({"expensive, unpriced last", x, {5, 1, 0, 2, 3, 4}});
    }
    {
        MarketFilter x = f();
        // No price sorting happens here, so the unpriced row 4 keeps its place before row 5.
        x.order = QStringLiteral("new");
        cases.push_back({"new keeps the order", x, {0, 1, 2, 3, 4, 5}});
    }
    {
        MarketFilter x = f();
        // Plus runs downwards, 7 then 3; the four rows at 0 then go by rising price, 700, 900,
        // 2000, with the unpriced one last.
        x.order = QStringLiteral("plus");
        cases.push_back({"plus, then price", x, {5, 0, 3, 2, 1, 4}});
    }
    {
        MarketFilter x = f();
        // Rows 3, 2 and 4 tie at degree 0 and plus 0, so price decides among them: 700, 900, then
        // unpriced.
        x.order = QStringLiteral("dg");
        cases.push_back({"degree, plus, price", x, {5, 0, 1, 3, 2, 4}});
    }
    {
        MarketFilter x = f();
        x.cat = QStringLiteral("set");
        cases.push_back({"set lists shields too", x, {2, 1}});
    }
    {
        MarketFilter x = f();
        x.cat = QStringLiteral("shield");
        cases.push_back({"shield only", x, {2}});
    }
    {
        MarketFilter x = f();
        // Rows without a race, 3 and 4, drop out as well as the Chinese ones.
        x.race = QStringLiteral("eu");
        cases.push_back({"race", x, {2, 1}});
    }
    {
        MarketFilter x = f();
        x.dg = 8;
        cases.push_back({"degree", x, {5}});
    }
    {
        MarketFilter x = f();
        x.seal = QStringLiteral("any_seal");
        cases.push_back({"any seal", x, {3}});
    }
    {
        MarketFilter x = f();
        // Having no price does not exclude a row here: row 4 stays, at the end.
        x.seal = QStringLiteral("normal");
        cases.push_back({"no seal", x, {2, 0, 1, 5, 4}});
    }
    {
        MarketFilter x = f();
        // The bound is inclusive: row 0 has exactly 3.
        x.min_plus = 3;
        cases.push_back({"lowest plus", x, {0, 5}});
    }
    {
        MarketFilter x = f();
        // Inclusive too: row 0 costs exactly 1500. Row 4 has no price to compare, so it goes even
        // though its stored number is 0.
        x.max_price = 1500;
        cases.push_back({"a bound drops the unpriced", x, {3, 2, 0}});
    }
    {
        MarketFilter x = f();
        // The bounds are applied as given and not swapped, so nothing can satisfy both.
        x.min_price = 2000;
        x.max_price = 1000;
        cases.push_back({"crossed bounds", x, {}});
    }
    {
        MarketFilter x = f();
        // Part of a lower-cased seller name is enough; no item text in the rows contains "ayl".
        x.search = QStringLiteral("ayl");
        cases.push_back({"seller search", x, {0}});
    }
    for (const Case& c : cases) EXPECT_EQ(filter_and_sort_market_rows(rows, c.f), c.want) << c.what;
}

// The "Remaining" cell: a number is the seconds left in the user's units;
// a text stays as the server wrote it; nothing reads "Aktif"; a figure no
// listing can have is a dash, never the raw or a wrapped number.
TEST(MarketRowMeta, TheRemainingCellShowsSecondsInUnitsAndTextsAsGiven) {
    struct Case {
        // Held as a JSON value because its kind matters: the number 172800 reads as two days, the
        // string "172800" stays as it is.
        bj::value left;
        const char* tr;
        const char* en;
    };
    // At most two units appear and zero ones are left out: 90061 seconds is 1 d 1 h 1 min 1 s and
    // shows as "1 d 1 h". Fractions are cut, not rounded, so 59.9 gives 59. The upper limit,
    // 315576000 seconds, is itself allowed; one second more gives the dash. The largest unsigned
    // value would turn into -1 if cast to signed, and NaN fails every ordered comparison, so both
    // need their own cases.
    const Case cases[] = {
        {bj::value(172800), "2 g", "2 d"},
        {bj::value(7500), "2 sa 5 dk", "2 h 5 min"},
        {bj::value(59.9), "59 sn", "59 s"},
        {bj::value(std::uint64_t(90061)), "1 g 1 sa", "1 d 1 h"},
        {bj::value(10.0 * 365.25 * 86400.0), "3652 g 12 sa", "3652 d 12 h"},  // ten years: still shown
        {bj::value("3 gün"), "3 gün", "3 gün"},
        {bj::value("172800"), "172800", "172800"},  // a text is the server's
        {bj::value(-1), "—", "—"},
        {bj::value(std::numeric_limits<double>::quiet_NaN()), "—", "—"},
        {bj::value(std::numeric_limits<double>::infinity()), "—", "—"},
        {bj::value(10.0 * 365.25 * 86400.0 + 1.0), "—", "—"},
        {bj::value(std::numeric_limits<std::int64_t>::max()), "—", "—"},
        {bj::value(std::numeric_limits<std::uint64_t>::max()), "—", "—"},
        {bj::value(nullptr), "Aktif", "Active"},
        {bj::value(0), "Aktif", "Active"},
        {bj::value(""), "Aktif", "Active"},
    };
    for (const Case& c : cases) {
        const SourceText t = listing_remaining(&c.left);
        // One result is rendered in both languages, so the text must not be fixed to a language
        // before render. The expected strings hold letters outside ASCII, hence fromUtf8.
        EXPECT_EQ(render(t, QStringLiteral("tr")), QString::fromUtf8(c.tr)) << bj::serialize(c.left);
        EXPECT_EQ(render(t, QStringLiteral("en")), QString::fromUtf8(c.en)) << bj::serialize(c.left);
    }
    // A null pointer, meaning no value at all, reads the same as a JSON null.
    EXPECT_EQ(render(listing_remaining(nullptr), QStringLiteral("en")), QStringLiteral("Active"));
}
