// The demo data set holds the map's images and places, loose and packed.

#include <QTemporaryDir>

#include "core/app_paths.h"
#include "tests/ui/map/map_fixture.h"
#include "tools/datagen/datagen.h"
#include "ui/map/map_jobs.h"

namespace orvex::test {
namespace {

// Checks whatever the last reload_assets() picked up, so the loose and the packed layout are held
// to the same numbers. A failed ASSERT here leaves only this helper, not the test that called it.
void expect_map_data() {
    MapUnderTest m;
    EXPECT_GE(m->_available_tiles.size(), 40u);
    EXPECT_LE(m->_available_tiles.size(), 50u);
    EXPECT_TRUE(m->_available_tiles.count(QStringLiteral("168x97.webp")));  // Jangan's spawn
    const std::optional<cv::Mat> atlas = MapJobs::_cv_imread_rgb(QStringLiteral("ui/maps/overview.jpg"));
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->cols, 3424);
    EXPECT_EQ(atlas->rows, 864);
    const std::optional<cv::Mat> tile = MapJobs::_cv_imread_rgb(QStringLiteral("ui/maps/detail/168x97.webp"));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->cols, 256);
    EXPECT_TRUE(m->_get_icon_pixmap(QStringLiteral("map_icon_tel01@2x.png")));
    EXPECT_TRUE(m->_get_icon_pixmap(QStringLiteral("gate@2x.png")));
    ASSERT_FALSE(m->_flat_npcs.empty());
    // Equality with the pin count below means every pin's icon resolves; exactly one pin names its
    // icon with a slash, so both forms of name are looked up.
    int with_icon = 0, full_path = 0;
    for (const NpcPin& p : m->_flat_npcs) {
        with_icon += m->_get_icon_pixmap(p.icon) ? 1 : 0;
        full_path += p.icon.contains(u'/') ? 1 : 0;
    }
    EXPECT_EQ(with_icon, int(m->_flat_npcs.size()));
    EXPECT_EQ(full_path, 1);
    std::set<int> tiers;
    for (const WorldLabel& l : m->_flat_world_labels) tiers.insert(l.tier);
    // The set drops repeats: six labels over five tiers means one tier occurs twice.
    EXPECT_EQ(tiers, (std::set<int>{-1, 0, 1, 2, 3}));
    EXPECT_EQ(m->_flat_world_labels.size(), 6u);  // one without a tier reads as 2
    EXPECT_FALSE(m->_flat_town_labels.empty());
}

TEST(MapDemoData, LoadsLooseAndPacked) {
    {
        ScopedUserDir user;
        datagen::write_asset_tree(user.path());
        reload_assets();
        expect_map_data();
    }
    {
        ScopedUserDir user;
        // The loose tree is staged outside the user directory, which receives only the pack.
        QTemporaryDir stage;
        datagen::write_asset_tree(stage.path());
        datagen::pack_asset_tree(stage.path(), get_user_data_path(QStringLiteral("assets.pack")));
        reload_assets();
        ASSERT_TRUE(ASSETS().is_packed());
        expect_map_data();
    }
    // Runs once both scopes have closed, so later tests do not inherit the pack loaded above.
    reload_assets();
}

}  // namespace
}  // namespace orvex::test
