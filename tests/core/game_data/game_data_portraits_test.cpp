// Character presets, portrait names and portrait look-ups.
#include <gtest/gtest.h>

#include "tests/core/game_data/game_data_fixture.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

// Runs each of its tests with loose and with packed assets. The tests build their own tree and
// store, so no state passes between them.
class GameDataPortraits : public testing::TestWithParam<AssetMode> {};

TEST_P(GameDataPortraits, PresetIndexes) {
    GameDataTree tree;
    auto gd = tree.load(GetParam());
    EXPECT_EQ(gd->char_presets.size(), 7u);
    EXPECT_TRUE(gd->char_preset_by_key.count("chinaman_warrior"));
    // Keys are stored trimmed and in lower case, but a direct map look-up does neither, so a
    // caller has to clean its text first.
    EXPECT_FALSE(gd->char_preset_by_key.count("  ChinaMan_Warrior  "));
    // The indexes hold addresses of elements in char_presets. That list must keep its elements in
    // place once the indexes are built.
    EXPECT_EQ(gd->char_preset_by_key.at("ch_man_adv"), &gd->char_presets[0]);
    EXPECT_EQ(gd->char_preset_by_key.at("char_eu_man7"), &gd->char_presets[6]);  // a code
    // The same text leads to different presets: the sixth by icon, the seventh by key. Which map
    // is asked first therefore decides the result.
    EXPECT_EQ(gd->char_preset_by_icon.at("char_eu_man7"), &gd->char_presets[5]);
    EXPECT_EQ(gd->char_preset_by_ref.size(), 4u);  // "abc" and null are left out
    EXPECT_EQ(gd->char_preset_by_ref.at(1920), &gd->char_presets[1]);
    EXPECT_EQ(gd->char_portraits.at("warrior"), "char_eu_man6");  // the later of two spellings
    // Portrait values are kept as text, even when they look like a number.
    EXPECT_EQ(gd->char_portraits.at("monk"), "7");
}

TEST_P(GameDataPortraits, IconsKeysAndPixmaps) {
    GameDataTree tree;
    auto gd = tree.load(GetParam());
    // Designated initialisers must follow the order in which PortraitQuery declares its members,
    // so reordering that struct breaks these rows.
    struct Case {
        PortraitQuery q;
        const char* icon;
        const char* key;
    };
    // Icon and key are worked out separately and need not name the same preset: portrait_icon
    // "char_eu_man8" changes the key to "europeman_warrior" while the icon stays at the default.
    // An empty query ends at the Chinese man. An id may be a number or its text, and "xyz" is
    // passed over so that the race decides. A style holding a path is not taken as the name of a
    // portrait file.
    const Case cases[] = {
        {{.style = " CHAR_EU_MAN3"}, "char_eu_man3", "europeman_knight"},  // the style stands in for race
        {{}, "char_ch_man1", "chinaman_adventurer"},
        {{.race = "European", .gender = "Kadın"}, "char_eu_woman9", "europewoman_adventurer"},
        {{.race = "European", .gender = "Erkek"}, "char_eu_man6", "europeman_knight"},
        {{.style = "europewoman_traveller"}, "char_eu_woman9", "europewoman_adventurer"},
        {{.style = "eu_fighter"}, "char_eu_woman9", "europewoman_adventurer"},
        {{.style = "chinaman_adventurer"}, "char_ch_man1", "chinaman_adventurer"},
        {{.style = "ninja"}, "char_ch_man2", "chinaman_adventurer"},
        {{.style = "char_ch_man1"}, "char_ch_man1", "chinaman_adventurer"},
        {{.style = "HERO_STYLE"}, "char_ch_man1", "hero_style"},  // a portrait file of that name
        {{.style = "../portraits/hero_style"}, "char_ch_man1", "chinaman_adventurer"},
        {{.ref_obj_id = 14875}, "char_eu_man6", "europeman_knight"},
        {{.ref_obj_id = "1920"}, "char_ch_woman1", "chinawoman_adventurer"},
        {{.ref_obj_id = "xyz", .race = "eu"}, "char_eu_man6", "europeman_knight"},
        {{.portrait_icon = "char_eu_man8"}, "char_ch_man1", "europeman_warrior"},
        {{.portrait_icon = " EU_MAN_KNIGHT "}, "char_ch_man1", "europeman_knight"},
        // The icon map's record without a key ends the rule: the key map is not asked.
        {{.portrait_icon = "char_eu_man7"}, "char_ch_man1", "chinaman_adventurer"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gd->get_char_portrait_icon(c.q), c.icon) << c.q.style << "|" << c.q.portrait_icon;
        EXPECT_EQ(gd->get_char_portrait_key(c.q), c.key) << c.q.style << "|" << c.q.portrait_icon;
    }

    const QPixmap p56 = gd->get_char_portrait_pixmap({.style = "europeman_knight"}, 56);
    ASSERT_FALSE(p56.isNull());
    EXPECT_EQ(p56.height(), 56);
    // The size given is the height; the width follows from the picture's proportions.
    EXPECT_LT(p56.width(), 56);
    EXPECT_FALSE(gd->get_char_portrait_pixmap({.style = "europeman_knight"}, 84).isNull());
    // An equal cacheKey means the very same pixmap. The request for 84 in between shows that
    // another size does not push out or replace the one for 56.
    EXPECT_EQ(gd->get_char_portrait_pixmap({.style = "europeman_knight"}, 56).cacheKey(), p56.cacheKey());
    // A key whose picture is missing gives a null pixmap and nothing is cached.
    EXPECT_TRUE(gd->get_char_portrait_pixmap({.style = "ch_man_war"}, 56).isNull());
}

TEST(GameDataPortraitsMissingFile, NullAndAskedAgain) {
    GameDataTree tree;
    tree.remove(QStringLiteral("data/portraits/chinawoman_adventurer.png"));
    // Loose mode is needed here, because the picture is put into the stage folder after the store
    // was loaded.
    auto gd = tree.load(AssetMode::Loose);
    EXPECT_TRUE(gd->get_char_portrait_pixmap({.gender = "female"}).isNull());
    // Another portrait's bytes will do, as the check asks merely for a picture that loads. If the
    // first failure had been remembered, the second request would still be null.
    test::write_all(tree.stage() + QStringLiteral("/data/portraits/chinawoman_adventurer.png"),
                    test::read_all(tree.stage() + QStringLiteral("/data/portraits/chinaman_adventurer.png")));
    EXPECT_FALSE(gd->get_char_portrait_pixmap({.gender = "female"}).isNull());
}

INSTANTIATE_TEST_SUITE_P(Modes, GameDataPortraits, testing::Values(AssetMode::Loose, AssetMode::Packed), mode_name);
