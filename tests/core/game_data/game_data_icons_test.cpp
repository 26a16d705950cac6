// The icon provider's index and cache, and item and slot icons.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/core/game_data/game_data_fixture.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

TEST(ItemIconProviderIndex, FileNamesToIconNames) {
    struct Case {
        const char* file;
        const char* key;
        int rank;
    };
    const Case cases[] = {
        {"sword01.png-0a1b2c.ctex", "sword01", 0},
        {"sword01.png-0a1b2c.s3tc.ctex", "", 0},
        {"sword01.png-0a1b2c.etc2.ctex", "", 0},
        {"sword01.ctex", "", 0},
        {"fire-ball.png-0a1b.ctex", "fire-ball", 0},  // the cut is at the last "-"
        {"map.jpg-0a1b.ctex", "map.jpg", 0},
        {"Sword01.png-1.ctex", "Sword01", 0},
        {"x@2x.png-1.ctex", "x", 2},
        {"x@4x.png-1.ctex", "x", 4},
        {"sword01.png-0a1b.md5", "", 0},
        {"sword01.png-0a1b.CTEX", "", 0},
    };
    for (const auto& c : cases) {
        const auto in = ItemIconProvider::index_name(c.file);
        EXPECT_EQ(in.key, c.key) << c.file;
        if (*c.key) {
            EXPECT_EQ(in.rank, c.rank) << c.file;
        }
    }
}

// Runs the same checks on a loose tree and on a packed one, so both ways of reading the assets
// must meet the same expectations.
class GameDataIcons : public testing::TestWithParam<AssetMode> {};

TEST_P(GameDataIcons, ScanPicksVariantsAndCachesBySize) {
    GameDataTree tree;
    auto gd = tree.load(GetParam());
    const ItemIconProvider& p = gd->icon_provider;
    EXPECT_TRUE(p.get_pixmap("").isNull());
    EXPECT_FALSE(p.is_scanned());  // an empty name does not scan

    testing::internal::CaptureStdout();
    // This call scans the textures and builds the index, without printing. The index holds one
    // file for each icon name, here the @4x variant of the skill book.
    const auto& map = p.ctex_map();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(map.count("zuv_skill_book_bicheon_1"));
    EXPECT_TRUE(map.at("zuv_skill_book_bicheon_1").contains(QStringLiteral("@4x")));
    EXPECT_TRUE(map.at("mastery_cleric").contains(QStringLiteral("@2x")));
    EXPECT_TRUE(map.at("twin_plain").endsWith(QStringLiteral("twin_plain.png-1.ctex")));
    EXPECT_FALSE(map.at("sword01").contains(QStringLiteral("s3tc")));
    EXPECT_TRUE(map.count("fire-ball"));
    EXPECT_TRUE(map.count("map.jpg"));
    EXPECT_TRUE(map.count("Sword01"));
    EXPECT_FALSE(map.count("sword01.ctex"));

    const QPixmap a = p.get_pixmap("sword01", 40);
    const QPixmap b = p.get_pixmap("sword01", 64);
    EXPECT_EQ(a.size(), QSize(40, 40));
    EXPECT_EQ(b.size(), QSize(64, 64));
    EXPECT_EQ(p.pixmap_cache().size(), 2u);
    // Equal cache keys mean that the same pixmap came back, not a second one drawn alike. The size
    // is part of what the cache looks up, which is why 40 and 64 made two entries.
    EXPECT_EQ(p.get_pixmap("sword01", 40).cacheKey(), a.cacheKey());
    // The size limits the longer side and the proportions stay, so the wide banner becomes 40 by
    // 20.
    EXPECT_EQ(p.get_pixmap("banner_wide", 40).size(), QSize(40, 20));
    EXPECT_FALSE(p.get_pixmap("fire-ball").isNull());
    EXPECT_TRUE(p.get_pixmap("fire").isNull());

    // Textures that do not decode are read once and then remembered.
    EXPECT_TRUE(p.get_pixmap("broken_icon").isNull());
    EXPECT_TRUE(p.get_pixmap("garbled_icon").isNull());
    EXPECT_EQ(p.failed_count(), 2u);
    // A failure is remembered by name alone: asking at another size adds no third entry.
    EXPECT_TRUE(p.get_pixmap("broken_icon", 64).isNull());
    EXPECT_EQ(p.failed_count(), 2u);
    EXPECT_TRUE(p.get_pixmap("unknown_name").isNull());

    const QImage img = p.get_image("sword01", 24);
    EXPECT_EQ(img.size(), QSize(24, 24));
}

TEST_P(GameDataIcons, ItemIconsFollowTheCandidateOrder) {
    GameDataTree tree;
    auto gd = tree.load(GetParam());
    EXPECT_TRUE(gd->get_item_icon("").isNull());
    EXPECT_TRUE(gd->get_item_icon(bj::value(0)).isNull());
    EXPECT_FALSE(gd->icon_provider.is_scanned());

    // The whole list is compared in its order. Repeated names stay in it, so a change that removes
    // duplicates would fail here.
    EXPECT_EQ(gd->item_icon_candidates("cos_cure_all_01"),
              (std::vector<std::string>{"zuv_item_pill_purification_01", "zuv_item_pill_purification_01", "cure_all_01",
                                        "zuv_item_cure_all_01", "zuv_item_pill_universal_01", "zuv_item_cos_cure_all_01",
                                        "cos_cure_all_01", "cos_cure_all_01", "zuv_item_cos_cure_all_01",
                                        "cos_cure_all_01", "cos_cure_all_01"}));
    struct Family {
        const char* key;
        std::vector<std::string> first;
    };
    // The number stays in the cure_all names but is held between 1 and 5 for the universal pill:
    // 09 gives 05, 00 gives 01, and a key without a number counts as 02. Elsewhere the number can
    // go, as from eu_boots_01 to eu_boots, or the gift_ prefix, as from gift_hp_potion_05 to
    // hp_potion_05.
    const Family families[] = {
        {"cos_cure_all", {"cure_all_02", "zuv_item_cure_all_02", "zuv_item_pill_universal_02"}},
        {"cos_cure_all_09", {"cure_all_09", "zuv_item_cure_all_09", "zuv_item_pill_universal_05"}},
        {"cos_cure_all_00", {"cure_all_00", "zuv_item_cure_all_00", "zuv_item_pill_universal_01"}},
        {"attrstone_str_05", {"alch_archemy_attrstone_str", "attrstone_str", "zuv_item_attrstone_str"}},
        {"magicstone_int_04", {"alch_archemy_magicstone_int", "magicstone_int", "zuv_item_magicstone_int"}},
        {"hp_potion_05", {"hp_potion_05", "zuv_item_hp_potion_05", "hp_potion_05"}},
        {"mp_potion_05", {"zuv_item_mp_potion_05", "zuv_item_mp_potion_05", "zuv_item_mp_potion_05", "mp_potion_05"}},
        {"eu_robe_01", {"eu_robe_m"}},
        {"eu_hat_01", {"eu_hat_f"}},
        {"eu_boots_01", {"eu_boots"}},
        {"quest_token_01", {"quest_token"}},
        {"gift_rune_01", {"rune_gift"}},
        {"rune_01", {"rune_plain"}},
        {"gift_hp_potion_05", {"hp_potion_05"}},
    };
    for (const auto& f : families) {
        const auto c = gd->item_icon_candidates(f.key);
        ASSERT_GE(c.size(), f.first.size()) << f.key;
        EXPECT_EQ(std::vector<std::string>(c.begin(), c.begin() + long(f.first.size())), f.first) << f.key;
        EXPECT_LE(c.size(), 16u);
    }
    const auto speed = gd->item_icon_candidates("speed_elixir_box");
    EXPECT_EQ(std::vector<std::string>(speed.end() - 4, speed.end()),
              (std::vector<std::string>{"zuv_item_105speed", "beta_mall_move_speed_up_100", "zuv_item_speed_potion_01",
                                        "beta_archemy_potion_speed"}));

    // The candidate names alone prove little; here the lookup for each key has to end at a texture
    // that decodes.
    for (const char* key : {"cos_cure_all_01", "cos_cure_all_02", "attrstone_str_05", "hp_potion_05", "gift_hp_potion_05",
                            "eu_robe_01", "eu_hat_01", "eu_boots_01", "quest_token_01", "rune_01", "gift_rune_01",
                            "icon_edge_rare_hd2x", "speed_elixir_box", "blade_seal_08", "10001", "mount_horse_scroll"})
        EXPECT_FALSE(gd->get_item_icon(key, 28).isNull()) << key;
    EXPECT_EQ(gd->get_item_icon("sword01", 22).size(), QSize(22, 22));
    EXPECT_TRUE(gd->get_item_icon("no_such_item_at_all").isNull());
    EXPECT_FALSE(gd->get_item_icon_image("sword01", 30).isNull());

    EXPECT_EQ(gd->get_slot_ghost_icon("equip_slot_helm", 30).size(), QSize(30, 30));
    EXPECT_TRUE(gd->get_slot_ghost_icon("equip_slot_none").isNull());
}

TEST(GameDataIconsMissingFolder, EveryLookUpIsNull) {
    GameDataTree tree;
    // With the texture folder gone, lookups give null icons without printing anything, and the
    // index is simply empty.
    QDir(tree.stage() + QStringLiteral("/data/vavuvo_extracted/assets/.godot")).removeRecursively();
    auto gd = tree.load(AssetMode::Loose);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(gd->get_item_icon("sword01").isNull());
    EXPECT_TRUE(gd->get_skill_icon("").isNull());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(gd->icon_provider.ctex_map().empty());
}

// The process's store outlives every asset pack a test or tool puts in
// place: what it indexed, drew or found broken under one pack must not be
// served under the next, in either direction.
TEST(GameDataIconsAfterAReload, TheIndexAndCachesFollowThePackInPlace) {
    GameDataTree tree;
    auto gd = tree.load(AssetMode::Loose);
    const ItemIconProvider& p = gd->icon_provider;
    // These two lookups fill the pixmap cache and the record of failures, so there is something
    // stale to serve if a reload did not clear them. p refers to the same provider throughout.
    ASSERT_FALSE(p.get_pixmap("sword01", 40).isNull());
    EXPECT_TRUE(p.get_pixmap("broken_icon").isNull());
    EXPECT_EQ(p.failed_count(), 1u);

    {
        ScopedUserDir empty;  // no textures at all
        reload_assets();
        EXPECT_TRUE(p.get_pixmap("sword01", 40).isNull());
        EXPECT_TRUE(p.get_image("sword01", 40).isNull());
        EXPECT_TRUE(p.ctex_map().empty());
        // The lookups above found nothing, and a name missing from the index counts neither as a
        // drawn pixmap nor as a failure.
        EXPECT_EQ(p.pixmap_cache().size(), 0u);
        EXPECT_EQ(p.failed_count(), 0u);
    }

    // The tree again, now with a readable texture where the broken one was.
    const QString imported = tree.stage() + QStringLiteral("/data/vavuvo_extracted/assets/.godot/imported/");
    const QString broken = QDir(imported).entryList({QStringLiteral("broken_icon*")}).value(0);
    const QString good = QDir(imported).entryList({QStringLiteral("sword01.png-*.ctex")}).value(0);
    // value(0) yields an empty string when nothing matched; stopping here keeps the remove and the
    // copy from running on the bare folder path.
    ASSERT_FALSE(broken.isEmpty());
    ASSERT_FALSE(good.isEmpty());
    // QFile::copy does not overwrite, so the broken file has to go first. The good texture then
    // takes over its name, and with it the icon name broken_icon.
    ASSERT_TRUE(QFile::remove(imported + broken));
    ASSERT_TRUE(QFile::copy(imported + good, imported + broken));
    // The block above put another directory in place, so the tree is set again before the assets
    // are reloaded from it.
    set_user_dir_override(tree.stage());
    reload_assets();
    EXPECT_EQ(p.get_pixmap("sword01", 40).size(), QSize(40, 40));
    EXPECT_FALSE(p.get_pixmap("broken_icon").isNull());
    EXPECT_EQ(p.failed_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, GameDataIcons, testing::Values(AssetMode::Loose, AssetMode::Packed), mode_name);

// clear_all is static and is handed no cache, yet it has to reach each filled one; never_filled
// covers a cache that has held nothing when the call comes.
TEST(PixmapCacheCleanup, ClearAllEmptiesEveryFilledCache) {
    PixmapCache a, b, never_filled;
    QPixmap pm(4, 4);
    pm.fill(Qt::red);
    a.insert("x_4", pm);
    b.insert("y_4", pm);
    b.insert("z_4", pm);
    ASSERT_TRUE(a.find("x_4"));
    PixmapCache::clear_all();  // what the application's clean-up runs
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(b.size(), 0u);
    b.insert("y_4", pm);  // a cache keeps working afterwards
    EXPECT_EQ(b.size(), 1u);
}
