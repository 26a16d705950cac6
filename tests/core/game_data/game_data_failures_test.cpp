// The load failure policy: a damaged or odd table file costs only its own
// table; every line goes to standard output.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "core/i18n/i18n.h"
#include "core/i18n/source_text.h"
#include "tests/core/game_data/game_data_fixture.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// Cuts the captured output at each newline and drops whatever follows the last one, so "a\nb"
// gives only "a". The summary therefore counts as the last line only when its newline was printed
// too.
std::vector<std::string> lines_of(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t p; (p = out.find('\n', start)) != std::string::npos; start = p + 1)
        lines.push_back(out.substr(start, p - start));
    return lines;
}

using Timing = std::pair<std::int64_t, std::int64_t>;
// The summary's head in the language in force.
std::string summary_prefix() {
    // Fills the three places with empty text and cuts behind the first colon and its space, so the
    // counts play no part in a comparison. In Turkish this leaves "[GameData] Resmi veri tabanı
    // yüklendi: ".
    const QString line = render(SourceText(QStringLiteral("[GameData] Resmi veri tabanı yüklendi: {1} Beceri, {2} Eşya, {3} Dükkan NPC'si."),
                                           {plain(QString()), plain(QString()), plain(QString())}));
    return line.left(line.indexOf(u':') + 2).toStdString();
}

}  // namespace

// An empty stage has no table at all: a missing file is no failure, so the summary is the whole
// output, and the values checked at the end are the store's own defaults.
TEST(GameDataFailures, NoTableFileLeavesOnlyTheBuiltInItems) {
    GameDataTree tree(false);
    std::string out;
    const QString was = get_language();
    // The expected line is Turkish, so the language is pinned for the load. It is put back before
    // the first check, because an ASSERT that ends the test early would otherwise leave it set for
    // later tests.
    set_language_code(QStringLiteral("tr"));
    auto gd = tree.load(AssetMode::Loose, &out);
    set_language_code(was);
    EXPECT_EQ(out, "[GameData] Resmi veri tabanı yüklendi: 0 Beceri, 15 Eşya, 0 Dükkan NPC'si.\n");
    EXPECT_TRUE(gd->is_loaded);
    ASSERT_EQ(gd->items.size(), 15u);
    EXPECT_EQ((*gd->items.begin()).key, "adv_elixir_weapon");
    const bj::object* elixir = gd->items.find("adv_elixir_weapon");
    ASSERT_TRUE(elixir);
    std::vector<std::string> order;
    for (const auto& m : *elixir) order.emplace_back(m.key());
    EXPECT_EQ(order, (std::vector<std::string>{"name", "type", "advPlus", "forSeal", "stackMax", "reqLevel", "icon",
                                               "desc"}));
    EXPECT_TRUE(gd->skills.empty());
    EXPECT_TRUE(gd->char_presets.empty());
    EXPECT_EQ(gd->get_weapon_range("bow"), 2.5);
    EXPECT_TRUE(gd->get_macro_skill_meta("sword_slash").empty());
    EXPECT_EQ(gd->get_skill_range("warrior_smash"), 2.5);
    EXPECT_EQ(gd->get_server_max_level(), 80);
}

// One damaged file and what the load must still deliver. The file name is relative to the data
// folder, the text replaces the file's whole content, and check runs after the expectations shared
// by the cases.
struct FailureCase {
    const char* name;
    const char* file;
    const char* text;
    const char* line;  // expected diagnostic prefix, or nullptr for none
    std::function<void(const GameDataManager&)> check;
};

class GameDataFileFailure : public testing::TestWithParam<FailureCase> {};

// Each case generates its own intact tree, overwrites one file and loads the tree loose, so no
// damage carries over to the next case. A diagnostic has to come first and the summary last;
// without a diagnostic the summary must stand alone.
TEST_P(GameDataFileFailure, OnlyTheDamagedTableSuffers) {
    const FailureCase& c = GetParam();
    GameDataTree tree;
    tree.write_data(QString::fromUtf8(c.file), QByteArray(c.text));
    std::string out;
    auto gd = tree.load(AssetMode::Loose, &out);
    const auto lines = lines_of(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().starts_with(summary_prefix())) << out;
    EXPECT_TRUE(gd->is_loaded);
    if (c.line) {
        ASSERT_GE(lines.size(), 2u) << out;
        EXPECT_TRUE(lines.front().starts_with(c.line)) << out;
        EXPECT_GT(lines.front().size(), std::string(c.line).size()) << "the error's text follows";
    } else {
        EXPECT_EQ(lines.size(), 1u) << out;
    }
    // Whatever failed, the later tables are there.
    EXPECT_TRUE(gd->items.contains("avatar_job_abyss_king_halo"));
    EXPECT_FALSE(gd->char_portraits.empty());
    c.check(*gd);
}

// Text that is not JSON and values of the wrong kind are mostly reported, while some tables accept
// an odd but valid shape without a word, which nullptr marks. Names must be unique and hold only
// letters, digits or underscores, because they become part of the test names.
const FailureCase kFailureCases[] = {
    {"SkillGroupsNotJson", "skill_groups.json", "{\"sword_slash\": ", "[GameData] Veri yükleme hatası: ",
     [](const GameDataManager& gd) {
         // Only the groups the macro table merges in.
         EXPECT_EQ(gd.skills.size(), 6u);
         // warrior_smash goes with the damaged file, while items and masteries still load. 13 is
         // the full set of masteries: the twelve listed two cases below, plus bicheon.
         EXPECT_FALSE(gd.skills.contains("warrior_smash"));
         EXPECT_TRUE(gd.items.contains("sword01"));
         EXPECT_EQ(gd.skill_tree_masteries.size(), 13u);
     }},
    {"SkillTreeIndexNotJson", "skill_tree/index.json", "[{", "[GameData] Veri yükleme hatası: ",
     [](const GameDataManager& gd) {
         EXPECT_TRUE(gd.skill_tree_masteries.empty());
         EXPECT_TRUE(gd.skill_tree_index.empty());
         EXPECT_FALSE(gd.skill_tooltips.empty());
     }},
    {"OneMasteryFileNotJson", "skill_tree/bicheon.json", "{cells", "[GameData] Skill tree yükleme hatası: ",
     [](const GameDataManager& gd) {
         EXPECT_FALSE(gd.skill_tree_masteries.contains("bicheon"));
         std::vector<std::string> ids;
         for (const auto& kv : gd.skill_tree_masteries) ids.emplace_back(kv.key());
         // The whole list is compared, so one bad mastery file may neither drop nor reorder the
         // other twelve.
         EXPECT_EQ(ids, (std::vector<std::string>{"heuksal", "pacheon", "cold", "lightning", "fire", "force", "warrior",
                                                  "wizard", "rogue", "warlock", "bard", "cleric"}));
         EXPECT_FALSE(gd.skill_tooltips.empty());
     }},
    {"TooltipsAreAList", "skill_tooltips.json", "[1, 2]", "[GameData] Skill tooltip yükleme hatası: ",
     [](const GameDataManager& gd) {
         EXPECT_TRUE(gd.skill_tooltips.empty());
         EXPECT_EQ(gd.get_skill_tooltip_data("sword_slash"), nullptr);
         EXPECT_TRUE(gd.skill_window_layout.is_object());
     }},
    {"MacroRangeIsNoNumber", "macro_skills.json",
     R"({"skills": {"a_1": {"r": "far", "c": 100}, "b_1": {"r": 4, "c": 1500.9, "a": "soon"}},
         "groups": {"a": ["a_1"], "b": ["b_1"]}, "weaponRange": {"bow": 18}})",
     "[GameData] macro_skills yükleme hatası: ",
     [](const GameDataManager& gd) {
         // The bad value falls back to the default reach, once, at load; the
         // groups after it are merged all the same.
         EXPECT_EQ(gd.get_skill_range("a"), 2.5);
         // c fills the first number of the pair and a the second, with 0 for one that is missing
         // or unusable. 1500.9 is cut to 1500, not rounded to 1501, and "soon" gives 0.
         EXPECT_EQ(gd.get_skill_timing_ms("a"), (Timing{100, 0}));
         EXPECT_EQ(gd.get_skill_range("b"), 4.0);
         EXPECT_EQ(gd.get_skill_timing_ms("b"), (Timing{1500, 0}));
     }},
    {"WeaponRangeAndAutoRangeAreNoNumbers", "macro_skills.json",
     R"({"skills": {}, "groups": {}, "weaponRange": {"bow": "far", "spear": null, "sword": "2.25"},
         "autoRangeU": "wide"})",
     "[GameData] macro_skills yükleme hatası: ",
     [](const GameDataManager& gd) {
         // Text that is no number and null both end at the default 2.5, but a number in quotes is
         // parsed, so "2.25" counts.
         EXPECT_EQ(gd.get_weapon_range("bow"), 2.5);
         EXPECT_EQ(gd.get_weapon_range("spear"), 2.5);
         EXPECT_EQ(gd.get_weapon_range("sword"), 2.25);
         EXPECT_EQ(gd.get_weapon_range(""), 2.5);
     }},
    {"SkillNumbersAreNoNumbers", "skill_groups.json",
     R"({"odd_skill": {"range": "abc", "castMs": "soon", "actionMs": [1]}, "fine_skill": {"castMs": "700"}})",
     "[GameData] Veri yükleme hatası: ",
     [](const GameDataManager& gd) {
         // "abc" is no usable range, so the reach comes from the weapon passed in, 18 for a bow,
         // and not from the plain default of 2.5. The unusable times become 0, while "700" in
         // quotes is read as 700.
         EXPECT_EQ(gd.get_skill_range("odd_skill", "bow"), 18.0);
         EXPECT_EQ(gd.get_skill_timing_ms("odd_skill"), (Timing{0, 0}));
         EXPECT_EQ(gd.get_skill_timing_ms("fine_skill"), (Timing{700, 0}));
     }},
    {"MasteryCostAndLevelCapAreNoNumbers", "skill_tree/index.json",
     R"({"masteries": [], "cost": {"7": "lots", "8": 44}, "maxLevel": "high"})", "[GameData] Veri yükleme hatası: ",
     [](const GameDataManager& gd) {
         // Each cost stands alone: "lots" for key 7 gives way to 35, and the valid 44 beside it is
         // kept.
         EXPECT_EQ(gd.get_mastery_sp_cost(7), 35);
         EXPECT_EQ(gd.get_mastery_sp_cost(8), 44);
         EXPECT_EQ(gd.get_server_max_level(), 80);
     }},
    {"ShopDataIsAList", "shop_data.json", "[1, 2, 3]", nullptr,
     [](const GameDataManager& gd) {
         // The list is stored as it came, so code that reads shops cannot count on an object; the
         // NPC lookup answers with nothing.
         EXPECT_TRUE(gd.shops.is_array());
         EXPECT_TRUE(gd.get_shop_npcs().empty());
     }},
    {"ItemDefsItemsIsAList", "item_defs.json", R"({"items": [1], "magic": {"1": ["str", "MATTR_STR"]}})",
     "[GameData] Veri yükleme hatası: ",
     [](const GameDataManager& gd) {
         EXPECT_FALSE(gd.items.contains("blade_seal_08"));
         EXPECT_TRUE(gd.items.contains("beta_mall_hp_potion"));
         EXPECT_TRUE(gd.items.contains("alch_attrstone_str_05"));
         EXPECT_TRUE(gd.items.contains("stone_str_05"));
     }},
    {"ItemDefsTopLevelIsAList", "item_defs.json", "[]", nullptr,
     [](const GameDataManager& gd) {
         // A list at the top counts as a file without definitions, and the first item is then one
         // from another source.
         EXPECT_TRUE(gd.magic_opts.empty());
         EXPECT_TRUE(gd.items.contains("beta_mall_hp_potion"));
         EXPECT_EQ((*gd.items.begin()).key, "beta_mall_hp_potion");
     }},
    {"PresetsIsANumber", "char_presets.json", R"({"presets": 5})", "[GameData] Veri yükleme hatası: ",
     [](const GameDataManager& gd) {
         EXPECT_TRUE(gd.char_presets.empty());
         EXPECT_TRUE(gd.char_preset_by_key.empty());
     }},
    {"PresetsIsAnObject", "char_presets.json", R"({"presets": {"key": "a"}})", nullptr,
     [](const GameDataManager& gd) { EXPECT_TRUE(gd.char_presets.empty()); }},
    {"PresetsTopLevelIsAList", "char_presets.json", R"([{"key": "a"}])", nullptr,
     [](const GameDataManager& gd) { EXPECT_TRUE(gd.char_presets.empty()); }},
    {"StoneFileIsANumber", "stone_13_families.json", "42", "[GameData] Veri yükleme hatası: ",
     [](const GameDataManager& gd) { EXPECT_FALSE(gd.items.contains("stone_str_05")); }},
    {"StoneFileItemsEmptyStonesUsed", "stone_13_families.json",
     R"({"items": [], "stones": [{"id": "stone_a_7"}]})", nullptr,
     [](const GameDataManager& gd) {
         // An empty items list makes the loader turn to stones. The number in the id is padded to
         // two digits, stone_a_7 becoming stone_a_07, so lookups need the padded form.
         EXPECT_TRUE(gd.items.contains("stone_a_07"));
         EXPECT_FALSE(gd.items.contains("stone_str_5"));
     }},
    {"TeleportersHoldAList", "teleporters.json", "[{\"id\": \"tp\"}]", nullptr,
     [](const GameDataManager& gd) { EXPECT_TRUE(gd.teleporters.is_array()); }},
    {"JsonNullIsAMissingFile", "pet_data.json", "null", nullptr,
     [](const GameDataManager& gd) { EXPECT_TRUE(gd.pets.is_object() && gd.pets.get_object().empty()); }},
};

// The case name ends the full test name, as in
// Files/GameDataFileFailure.OnlyTheDamagedTableSuffers/SkillGroupsNotJson.
INSTANTIATE_TEST_SUITE_P(Files, GameDataFileFailure, testing::ValuesIn(kFailureCases),
                         [](const testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });
