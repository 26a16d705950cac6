#include <gtest/gtest.h>

#include "tests/core/game_data/game_data_fixture.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

class GameDataLoading : public testing::TestWithParam<AssetMode> {};

TEST_P(GameDataLoading, GeneratedSetLoadsEveryTableAndPrintsTheSummary) {
    GameDataTree tree;
    std::string out;
    auto gd = tree.load(GetParam(), &out);
    EXPECT_TRUE(gd->is_loaded);
    // 22 groups of skill_groups.json plus the one only the macro table names.
    EXPECT_EQ(out, "[GameData] Resmi veri tabanı yüklendi: 23 Beceri, " + std::to_string(gd->items.size()) +
                       " Eşya, 4 Dükkan NPC'si.\n");
    EXPECT_EQ(gd->skills.size(), 23u);
    EXPECT_EQ(std::string(gd->skills.begin()->key()), "sword_slash");
    EXPECT_EQ(std::string((gd->skills.end() - 1)->key()), "macro_only_strike");
    EXPECT_EQ(gd->skill_tree_masteries.size(), 4u);  // the index lists a fifth without a file
    EXPECT_FALSE(gd->skill_tooltips.empty());
    EXPECT_FALSE(gd->magic_opts.empty());
    EXPECT_FALSE(gd->item_icons.empty());
    EXPECT_FALSE(gd->item_texts.empty());
    EXPECT_TRUE(gd->pets.is_object());
    EXPECT_TRUE(gd->teleporters.is_array());
    EXPECT_EQ(gd->char_presets.size(), 7u);
    EXPECT_EQ(gd->char_portraits.size(), 3u);
    EXPECT_EQ(gd->get_shop_npcs().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Modes, GameDataLoading, testing::Values(AssetMode::Loose, AssetMode::Packed), mode_name);
