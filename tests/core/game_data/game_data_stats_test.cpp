// Item statistics, magic option lines and the item tooltip.
#include <gtest/gtest.h>

#include "core/game_data/item_tooltip_text.h"
#include "core/i18n/i18n.h"
#include "tests/core/game_data/game_data_fixture.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

class GameDataStats : public SharedGameData {};

// Rolls 31, 15, 0, 20, 10, 5, 1 in groups 0 to 6.
constexpr std::int64_t kVariance = 31 + 15 * 32LL + 20 * 32768LL + 10 * 1048576LL + 5 * 33554432LL + 1073741824LL;

// Options 1 and 2 both raise strength, 5 + 2 = 7. Options 3 and 4 pull durability in opposite
// directions, -10 and +30 percent. Id 99 has no definition and the last entry is no object at all,
// so both must pass through without adding a statistic.
bj::value worked_example() {
    return bj::object{{"itemId", "sword01"},
                      {"optLevel", 3},
                      {"variance", kVariance},
                      {"blues", bj::array{bj::object{{"id", 1}, {"value", 5}}, bj::object{{"id", 2}, {"value", 2}},
                                          bj::object{{"id", 3}, {"value", 10}}, bj::object{{"id", 4}, {"value", 30}},
                                          bj::object{{"id", 5}, {"value", 12}}, bj::object{{"id", 6}, {"value", 2}},
                                          bj::object{{"id", 99}, {"value", 1}}, "not a record"}}};
}

}  // namespace

TEST_F(GameDataStats, WorkedExample) {
    const ItemStats st = gd().compute_item_stats(worked_example());
    // A roll is a share of 31, so 15 stands for 15 / 31 of the way from minimum to maximum. The
    // "_pct_" entries are that share as a rounded percentage: 15 gives 48, 10 gives 32 and 20
    // gives 65.
    const double f15 = 15 / 31.0, f20 = 20 / 31.0, f10 = 10 / 31.0;
    // Options work after roll and plus level. Durability gets the net 20 percent, 60 + 12 = 72.
    // Attack rate gets 12 percent of 30, cut to 3, which makes 33. The magic entries have a
    // percentage but no value, as the sword has no such statistic. Physical defence has no roll
    // here and grows with the plus level alone.
    const std::vector<std::pair<std::string, double>> expected = {
        {"_pct_durability", 100},
        {"durability", 72.0},
        {"_pct_physReinforceMinPct", 48},
        {"physReinforceMinPct", 10 + 10 * f15},
        {"_pct_physReinforceMaxPct", 48},
        {"physReinforceMaxPct", 30 + 20 * f15},
        {"_pct_magReinforceMinPct", 0},
        {"_pct_magReinforceMaxPct", 0},
        {"_pct_attackRate", 65},
        {"attackRate", 33.0},
        {"_pct_physAtkMin", 32},
        {"physAtkMin", 100 + 20 * f10 + 4.5 * 3},
        {"_pct_physAtkMax", 32},
        {"physAtkMax", 150 + 30 * f10 + 6.0 * 3},
        {"_pct_magAtkMin", 16},
        {"_pct_magAtkMax", 16},
        {"_pct_critRating", 3},
        {"critRating", 4.0},
        {"physDef", 7.5 + 0.4 * 3},
        {"strFlat", 7.0},
    };
    // The sizes must agree before the loop, which would otherwise index past the end of the
    // expected list.
    ASSERT_EQ(st.size(), expected.size());
    std::size_t i = 0;
    // Walks the statistics in their stored order, so the test fixes the order in which they are
    // added as well as the numbers.
    for (const auto& [key, value] : st) {
        EXPECT_EQ(key, expected[i].first);
        EXPECT_DOUBLE_EQ(value, expected[i].second) << key;
        ++i;
    }
    // Written out as plain numbers, so a mistake in the formulas above cannot hide: 10 + 150 / 31
    // is 14.8387, and 100 + 200 / 31 + 13.5 is 119.9516.
    EXPECT_NEAR(st.value("physReinforceMinPct"), 14.838709677, 1e-9);
    EXPECT_NEAR(st.value("physAtkMin"), 119.951612903, 1e-9);
    EXPECT_NEAR(st.value("physAtkMax"), 177.677419355, 1e-9);
    (void)f20;
}

TEST_F(GameDataStats, RollsPlusLevelsAndEdges) {
    const int rolls[] = {31, 15, 0, 20, 10, 5, 1};
    // A group is five bits wide, so group g is the variance divided by 32 to the power g, modulo
    // 32. Group 3 divides by 32768 and leaves 20. A negative variance gives 0 instead of stray
    // bits.
    for (int g = 0; g < 7; ++g) EXPECT_EQ(GameDataManager::_roll_group_val(double(kVariance), g), rolls[g]) << g;
    EXPECT_EQ(GameDataManager::_roll_group_val(-5, 0), 0);

    // No variance: minimum plus the per-plus increase, no "_pct_" entries.
    ItemStats st = gd().compute_item_stats(bj::object{{"itemId", "sword01"}, {"plus", 2}});
    // 100 + 4.5 * 2 = 109. Attack power keeps its fraction, as the 122.5 below shows, while attack
    // rate is cut to a whole number.
    EXPECT_EQ(st.value("physAtkMin"), 109.0);
    EXPECT_EQ(st.value("attackRate"), 23.0);  // 20 + trunc(1.5 * 2)
    for (const auto& [k, v] : st) EXPECT_FALSE(k.starts_with("_pct_")) << k;

    // "plus" present (0) wins over "optLevel"; absent lets "optLevel" count.
    EXPECT_EQ(gd().compute_item_stats(bj::object{{"itemId", "sword01"}, {"plus", 0}, {"optLevel", 5}}).value("physAtkMin"), 100.0);
    // 100 + 4.5 * 5 = 122.5, so the level is read from "optLevel" when "plus" is missing.
    EXPECT_EQ(gd().compute_item_stats(bj::object{{"itemId", "sword01"}, {"optLevel", 5}}).value("physAtkMin"), 122.5);

    // Roll 31 everywhere: the maxima, whole statistics truncated.
    const ItemStats top = gd().compute_item_stats(bj::object{{"id", "armor_chest_01"}, {"variance", 1073741823}});
    EXPECT_EQ(top.value("physDef"), 26.0);
    EXPECT_EQ(top.value("_pct_physDef"), 100);
    EXPECT_EQ(top.value("parryRatio"), 9.0);

    // An armour piece with a critical option gains critRating; negative totals are ignored.
    const ItemStats crit = gd().compute_item_stats(
        bj::object{{"code", "armor_chest_01"},
                   {"blues", bj::array{bj::object{{"id", 6}, {"value", 3}}, bj::object{{"id", 11}, {"value", -2}}}}});
    // The statistic is created by the option, since the armour has none of its own.
    EXPECT_EQ(crit.value("critRating"), 3.0);
    EXPECT_FALSE(crit.contains("blockRatio"));

    // Unknown id, own type weapon: only roll percentages and option results.
    const ItemStats unknown = gd().compute_item_stats(
        bj::object{{"itemId", "mystery"}, {"type", "weapon"}, {"variance", 33}, {"blues", bj::array{bj::object{{"eff", "str"}, {"value", 4}}}}});
    // With no table record there is no minimum or maximum to work from. The item's own type still
    // tells which rolls to name, and the strength option still counts.
    for (const auto& [k, v] : unknown) EXPECT_TRUE(k.starts_with("_pct_") || k == "strFlat") << k;
    EXPECT_EQ(unknown.value("strFlat"), 4.0);

    // A "dura" option without "DEC" in its name raises durability, like an
    // undefined option whose own effect code is "dura".
    const ItemStats dura = gd().compute_item_stats(bj::object{
        {"itemId", "shield_01"},
        {"blues", bj::array{bj::object{{"id", 8}, {"value", 10}}, bj::object{{"id", 700}, {"eff", "dura"}, {"value", 10}}}}});
    EXPECT_EQ(dura.value("durability"), 48.0);  // 40 + trunc(40 * 20 / 100)

    // Input without an item to look up gives an empty result: null, an object with no id, and a
    // value that is not an object.
    EXPECT_TRUE(gd().compute_item_stats(bj::value(nullptr)).empty());
    EXPECT_TRUE(gd().compute_item_stats(bj::object{}).empty());
    EXPECT_TRUE(gd().compute_item_stats(bj::array{1}).empty());
}

TEST_F(GameDataStats, MalformedServerValuesNeverThrow) {
    // The values have the wrong kinds on purpose: text where numbers belong, and a list and an
    // object as id and value.
    const bj::value item = bj::object{{"itemId", "sword01"},
                                      {"variance", "lots"},
                                      {"plus", "x"},
                                      {"blues", bj::array{bj::object{{"id", "q"}, {"value", "many"}},
                                                          bj::object{{"id", bj::array{}}, {"val", bj::object{}}}}}};
    ItemStats st;
    EXPECT_NO_THROW(st = gd().compute_item_stats(item));
    // 100 is the bare minimum, so the unreadable variance counts as absent and the unreadable
    // level as 0.
    EXPECT_EQ(st.value("physAtkMin"), 100.0);
    std::vector<std::string> lines;
    EXPECT_NO_THROW(lines = gd().get_item_blue_lines(item));
    // An unreadable id becomes -1 and an unreadable value 0, and the two broken records leave a
    // single line.
    EXPECT_EQ(lines, (std::vector<std::string>{"Büyü Özelliği #-1 +0"}));
    EXPECT_NO_THROW(gd().get_item_tooltip_html(item));
}

TEST_F(GameDataStats, Helpers) {
    struct Pct {
        double base, pct, out;
    };
    // The change is cut towards zero: 10 percent off 45 is -4.5, cut to -4, leaving 41. A base of
    // 0 with 5 percent gives 1, so a gain is not lost to the cut, while 0 percent changes nothing.
    for (const Pct& c : {Pct{45, -10, 41}, Pct{0, 5, 1}, Pct{30, 0, 30}, Pct{0, 0, 0}, Pct{60, 20, 72}})
        EXPECT_EQ(GameDataManager::_apply_pct(c.base, c.pct), c.out) << c.base << " " << c.pct;
    struct Fmt {
        double v;
        const char* out;
    };
    // One decimal place, with a trailing ".0" dropped and no "-0". Rounding goes by the exact
    // binary value: 1.05 lies just above the half and gives 1.1, 2.05 just below and gives 2. An
    // exact half goes to the even digit, so 0.25 is "0.2"; multiplying by ten and calling
    // std::round would give 0.3.
    for (const Fmt& c : {Fmt{2.96, "3"}, Fmt{2.94, "2.9"}, Fmt{1.05, "1.1"}, Fmt{2.05, "2"}, Fmt{-0.04, "0"},
                         Fmt{100.0 / 3, "33.3"}, Fmt{7.349, "7.3"}, Fmt{0.25, "0.2"}, Fmt{12, "12"}, Fmt{-3, "-3"}})
        EXPECT_EQ(GameDataManager::_fmt_num(c.v), c.out) << c.v;
}

TEST_F(GameDataStats, BlueLines) {
    struct Case {
        const char* blues;
        std::vector<std::string> lines;
    };
    // Options with the same effect are added up and shown where the first of them stood. Rounding
    // comes after the sum: 1.48 twice is 2.96 and shows 3, but 1.47 twice is 2.94 and shows 2.9.
    // Rounding each value first would give 3 both times. An undefined option falls back on its own
    // "eff", then on its name, where "MATTR_ICE_RES_SET" becomes "Ice Res", and last on its id.
    const Case cases[] = {
        {R"([{"id": 1, "value": 5}, {"id": 2, "value": 2}])", {"STR +7 Artış"}},
        {R"([{"id": 7, "value": 4}, {"id": 5, "value": 12}])", {"Saldırı Oranı (Hit) +%4 Artış", "Saldırı Oranı +%12 Artış"}},
        {R"([{"id": 3, "value": 10}])", {"Dayanıklılık -%10 Azalış"}},
        {R"([{"id": 8, "value": 10}, {"id": 4, "value": 5}])", {"Dayanıklılık +%15 Artış"}},
        {R"([{"id": 9, "value": 2.5}])", {"Foo Bar +2.5"}},
        {R"([{"id": 99, "value": 1}])", {"Büyü Özelliği #99 +1"}},
        {R"([{"value": 1}])", {"Büyü Özelliği #-1 +1"}},
        {R"([{"id": 6, "value": 1.48}, {"id": 6, "value": 1.48}])", {"Kritik Oranı +3 Artış"}},
        {R"([{"id": 6, "value": 1.47}, {"id": 6, "val": 1.47}])", {"Kritik Oranı +2.9 Artış"}},
        {R"([{"id": 500, "eff": "luck", "value": 2}, {"id": 501, "name": "MATTR_ICE_RES_SET", "value": 3}, 7])",
         {"Şans (Lucky +2 Kez)", "Ice Res +3"}},
        {R"([{"id": 1, "value": 1}, {"id": 10, "value": 2}, {"id": 16, "value": 3}])", {"STR +4 Artış", "INT +2 Artış"}},
        {R"([])", {}},
        {R"("not a list")", {}},
    };
    for (const auto& c : cases) {
        bj::object item{{"itemId", "sword01"}, {"blues", bj::parse(c.blues)}};
        EXPECT_EQ(gd().get_item_blue_lines(item), c.lines) << c.blues;
    }
    // A missing option list behaves like an empty one.
    EXPECT_TRUE(gd().get_item_blue_lines(bj::object{{"itemId", "sword01"}}).empty());
    // Every label reads in every language; an option's data name stays.
    for (const auto& [eff, label] : GameDataManager::BLUE_LABELS_TR) {
        // The label's place "{n}" is changed to "{1}", the form that SourceText fills from its
        // arguments. A label without a translated row in one of the languages fails with its text
        // and language.
        const SourceText row(QString::fromUtf8(label.data(), qsizetype(label.size())).replace("{n}", "{1}"), {plain("5")});
        for (const char* lang : {"en", "ar", "vi", "es"}) EXPECT_TRUE(has_row(row, lang)) << label << ' ' << lang;
    }
    const bj::object named{{"itemId", "sword01"}, {"blues", bj::parse(R"([{"id": 9, "value": 2}])")}};
    EXPECT_EQ(render(gd().get_item_blue_texts(named).at(0), "en"), "Foo Bar +2");
}

TEST_F(GameDataStats, TooltipShowsNameStatsOptionsAndPrice) {
    // Rendered in the language in force: Turkish here.
    const QString before = get_language();
    // The HTML form takes no language argument and uses the one set for the process, which is
    // restored at the end for the tests that follow.
    set_language_code("tr");
    const std::string html = gd().get_item_tooltip_html(worked_example());
    EXPECT_NE(html.find("Iron Sword (+3)"), std::string::npos) << html;
    EXPECT_NE(html.find("STR +7 Artış"), std::string::npos);
    EXPECT_NE(html.find("Satış Fiyatı: 120 Gold"), std::string::npos);
    // 119.95 and 177.68 after rounding to one decimal; the first loses its ".0".
    EXPECT_NE(html.find("120 ~ 177.7"), std::string::npos) << html;
    const std::string seal = gd().get_item_tooltip_html(bj::object{{"itemId", "blade_seal_08"}});
    EXPECT_NE(seal.find("Seal of Star"), std::string::npos);
    // No item means an empty text, so a caller can tell that there is no tip to show.
    EXPECT_TRUE(gd().get_item_tooltip_html(bj::object{}).empty());
    set_language_code(before);
}

// The tip keeps its words: our labels and a copy's suffix read in each
// language, the data's name and figures as given, the same markup.
TEST_F(GameDataStats, TheTooltipsOwnWordsReadInEachLanguage) {
    // Built once and rendered several times below: the text object is not tied to the language in
    // force when it was made.
    const SourceText tip = item_tooltip_text(gd(), worked_example());
    // The Turkish tip is the measure for the others: its number of "<" signs must match theirs.
    const QString tr_tip = render(tip, QStringLiteral("tr"));
    struct Case {
        const char* lang;
        const char* attack;
        const char* price;
        // A percent in the language's form, the roll's badge, a magic
        // option's row and an option known only by its id.
        std::vector<const char*> more;
    } const cases[] = {
        {"tr", "Fiziksel Saldırı Gücü: 120 ~ 177.7", "Satış Fiyatı: 120 Gold",
         {"Fiziksel Güçlendirme: %14.8 ~ %39.7", "[%48]", ">Dayanıklılık -%10 Azalış<", ">Büyü Özelliği #99 +1<"}},
        {"en", "Physical Attack Power: 120 ~ 177.7", "Sell Price: 120 Gold",
         {"Physical Reinforcement: 14.8% ~ 39.7%", "[48%]", ">Durability -10% Decrease<", ">Magic Option #99 +1<"}},
        {"es", "Poder de Ataque Físico: 120 ~ 177.7", "Precio de Venta: 120 oro",
         {"Refuerzo Físico: 14.8 % ~ 39.7 %", "[48 %]", ">Durabilidad -10 % Reducción<", ">Opción Mágica #99 +1<"}},
    };
    for (const Case& c : cases) {
        const QString shown = render(tip, QString::fromLatin1(c.lang));
        EXPECT_TRUE(shown.contains(QStringLiteral("Iron Sword (+3)"))) << c.lang;
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.attack))) << c.lang << ' ' << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.price))) << c.lang << ' ' << shown.toStdString();
        // Only the words change: the markup stays where it was.
        EXPECT_EQ(shown.count(u'<'), tr_tip.count(u'<')) << c.lang;
        // The angle brackets in the expected texts pin the whole content of an element, so extra
        // words around an option would fail. Durability shows its loss of 10 percent on a line of
        // its own, although the statistic combines it with the gain of 30.
        for (const char* s : c.more) EXPECT_TRUE(shown.contains(QString::fromUtf8(s))) << c.lang << ' ' << s;
    }
    // The suffix must be translated inside the tip as well, with the item's Turkish name left
    // alone.
    const QString gift = render(item_tooltip_text(gd(), bj::object{{"itemId", "mygiftspeed"}}), QStringLiteral("en"));
    EXPECT_TRUE(gift.contains(QStringLiteral("Hızlı Koşma İksiri (Gift)"))) << gift.toStdString();
    EXPECT_TRUE(item_tooltip_text(gd(), bj::object{}).is_empty());
}

// The tip's kind line names the slot in the reader's words ("Armor ·
// Chest", "Armadura · Torso"), never the data's key; a slot that is the
// kind's own word once ("Weapon", not "Weapon · weapon"); a slot the
// program does not know as the data gives it.
TEST_F(GameDataStats, TheTipNamesTheSlotInTheReadersWords) {
    struct Case {
        const char* item;
        const char* lang;
        const char* kind_line;
    } const cases[] = {
        {"armor_chest_01", "en", ">Armor · Chest"},  {"armor_chest_01", "es", ">Armadura · Torso"},
        {"armor_chest_01", "ar", ">الدروع · الصدر"}, {"armor_chest_01", "vi", ">Giáp · Thân"},
        {"ring_01", "en", ">Jewelry · Ring"},
    };
    // The leading ">" ties the match to the start of the element, so the kind must come first and
    // the slot after the dot.
    for (const Case& c : cases) {
        const QString shown = render(item_tooltip_text(gd(), bj::object{{"itemId", c.item}}), QString::fromLatin1(c.lang));
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.kind_line))) << c.item << ' ' << c.lang << ": " << shown.toStdString();
    }
    const QString sword = render(item_tooltip_text(gd(), worked_example()), QStringLiteral("en"));
    // Compared without case, so neither the data's key nor a capitalised slot word may follow the
    // kind.
    EXPECT_FALSE(sword.contains(QStringLiteral("· weapon"), Qt::CaseInsensitive)) << sword.toStdString();
    // The slot is matched without regard to case. An unknown one comes back unchanged, even when
    // the reader's language is not English.
    EXPECT_EQ(render(item_slot_text(QStringLiteral("FEET")), QStringLiteral("en")), QStringLiteral("Boots"));
    EXPECT_EQ(render(item_slot_text(QStringLiteral("tail")), QStringLiteral("es")), QStringLiteral("tail"));
}
