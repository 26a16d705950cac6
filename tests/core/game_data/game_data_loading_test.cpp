/*
 * Loads a generated data tree from loose and from packed files and checks that both give the same
 * store. The parameterised test runs once per mode and compares table sizes, a few positions and
 * the printed summary with known numbers. The last test loads both modes from one tree and
 * compares them through tables_of, which turns a store into one text. A table left out of that
 * helper is not compared between the modes.
 */
#include <gtest/gtest.h>

#include "core/i18n/i18n.h"
#include "core/json/json_writer.h"
#include "tests/core/game_data/game_data_fixture.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

class GameDataLoading : public testing::TestWithParam<AssetMode> {};

TEST_P(GameDataLoading, GeneratedSetLoadsEveryTableAndPrintsTheSummary) {
    GameDataTree tree;
    std::string out;
    // The summary reads in the language in force.
    const QString was = get_language();
    // The language is shared by the whole process. It is set just around the load, which prints
    // the summary, and put back before the checks so that other tests do not inherit Spanish.
    set_language_code(QStringLiteral("es"));
    auto gd = tree.load(GetParam(), &out);
    set_language_code(was);
    EXPECT_TRUE(gd->is_loaded);
    // 25 groups of skill_groups.json plus the one only the macro table names.
    EXPECT_EQ(out, "[GameData] Base de datos oficial cargada: 26 habilidades, " + std::to_string(gd->items.size()) +
                       " objetos, 18 NPC de tienda.\n");
    EXPECT_EQ(gd->skills.size(), 26u);
    EXPECT_EQ(std::string(gd->skills.begin()->key()), "sword_slash");
    // A skill known from the macro table alone is appended, so the order of the file's own skills
    // is undisturbed.
    EXPECT_EQ(std::string((gd->skills.end() - 1)->key()), "macro_only_strike");
    EXPECT_EQ(gd->skill_tree_masteries.size(), 13u);  // the index lists a fourteenth without a file
    EXPECT_FALSE(gd->skill_tooltips.empty());
    EXPECT_FALSE(gd->magic_opts.empty());
    EXPECT_FALSE(gd->item_icons.empty());
    EXPECT_FALSE(gd->item_texts.empty());
    EXPECT_TRUE(gd->pets.is_object());
    EXPECT_TRUE(gd->teleporters.is_array());
    EXPECT_EQ(gd->char_presets.size(), 7u);
    EXPECT_EQ(gd->char_portraits.size(), 3u);
    EXPECT_EQ(gd->get_shop_npcs().size(), 18u);  // Jangan's six and the supply NPCs of the other cities
}

INSTANTIATE_TEST_SUITE_P(Modes, GameDataLoading, testing::Values(AssetMode::Loose, AssetMode::Packed), mode_name);

namespace {

// Every table of a store in one text, in its own order.
std::string tables_of(const GameDataManager& gd) {
    bj::object all{{"skills", gd.skills},           {"index", gd.skill_tree_index},
                   {"masteries", gd.skill_tree_masteries}, {"tooltips", gd.skill_tooltips},
                   {"magic", gd.magic_opts},        {"icons", gd.item_icons},
                   {"texts", gd.item_texts},        {"shops", gd.shops},
                   {"pets", gd.pets},               {"alchemy", gd.alchemy},
                   {"teleporters", gd.teleporters}, {"window", gd.skill_window_layout},
                   {"macro", gd.macro_skills}};
    bj::array items;
    // Written as key and record pairs in an array, so a different order or a missing alias shows
    // up in the text.
    for (const auto& e : gd.items) items.push_back(bj::array{bj::string(e.key), e.def});
    all["items"] = std::move(items);
    bj::array presets;
    for (const auto& p : gd.char_presets) presets.push_back(p);
    all["presets"] = std::move(presets);
    // Text is compared instead of JSON objects because object equality ignores member order, which
    // the store's lists depend on.
    return json::dump_compact(all);
}

}  // namespace

TEST(GameDataModes, PackedAndLooseFilesLoadTheSameTables) {
    GameDataTree tree;
    auto loose = tree.load(AssetMode::Loose);
    auto packed = tree.load(AssetMode::Packed);
    EXPECT_EQ(tables_of(*loose), tables_of(*packed));
    EXPECT_EQ(loose->char_portraits, packed->char_portraits);
    // The values of this index point into each store's own presets, so they differ between two
    // stores and the count is what can be compared.
    EXPECT_EQ(loose->char_preset_by_ref.size(), packed->char_preset_by_ref.size());
}
