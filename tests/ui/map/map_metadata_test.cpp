// The map metadata loader and the icon table.

#include <boost/json.hpp>

#include "tests/ui/map/map_fixture.h"
#include "ui/map/map_metadata.h"

namespace orvex::test {
namespace {

// The text must be valid JSON, since parse throws on anything else. Malformed text is tested
// further down through the widget, which reads it from a file.
MetadataLoad flatten(const char* text) { return flatten_map_metadata(boost::json::parse(text)); }

TEST(MapMetadata, ReadsTheFileAsTheLoaderDoes) {
    // Inside the raw string the doubled backslash is a JSON escape, so the icon path holds one.
    // Numbers may also arrive as strings or as true, which counts as 1.
    const MetadataLoad l = flatten(R"({
      "npcs": {"t1": [{"x": 1, "z": "2.5", "icon": "a/b\\npc.png", "name": "Smith"}, {"x": true}],
               "t2": [{}]},
      "towns": {"t1": {"labels": [{"x": 1, "z": 2, "name": "West Gate"}, {"name": "Town ->"},
                                  {"name": "Storage"}, {"name": "Blacksmith Door"}, {"name": "gate"}, {"x": "3"}]}},
      "labels": [{"x": 1, "z": 2, "name": "Far"}, {"name": "T", "tier": 3.9}, {"name": "S", "tier": "-1"}],
      "other": 5})");
    EXPECT_TRUE(l.error.isEmpty());
    // The lists of t1 and t2 end up in one flat list, in file order.
    ASSERT_EQ(l.data.npcs.size(), 3u);
    EXPECT_EQ(l.data.npcs[0].z, 2.5);
    EXPECT_EQ(l.data.npcs[0].icon, QStringLiteral("a/b\\npc.png"));
    EXPECT_EQ(l.data.npcs[1].x, 1.0);
    EXPECT_EQ(l.data.npcs[2].name, QStringLiteral("NPC"));
    EXPECT_EQ(l.data.npcs[2].icon, QString());
    ASSERT_EQ(l.data.town_labels.size(), 6u);
    // A name can be gate and shop at once, as "Blacksmith Door" is. The match minds case: "gate"
    // in small letters sets neither flag, and neither does a missing name.
    struct Flags {
        bool gate, shop;
    } flags[] = {{true, false}, {true, false}, {false, true}, {true, true}, {false, false}, {false, false}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(l.data.town_labels[i].is_gate, flags[i].gate) << i;
        EXPECT_EQ(l.data.town_labels[i].is_shop, flags[i].shop) << i;
    }
    EXPECT_EQ(l.data.town_labels[5].x, 3.0);
    ASSERT_EQ(l.data.world_labels.size(), 3u);
    // A label without a tier gets 2; 3.9 is cut to 3, not rounded up to 4; the string "-1" is read
    // as a number.
    EXPECT_EQ(l.data.world_labels[0].tier, 2);
    EXPECT_EQ(l.data.world_labels[1].tier, 3);
    EXPECT_EQ(l.data.world_labels[2].tier, -1);
}

TEST(MapMetadata, ErrorsKeepTheListsBuiltBefore) {
    struct Case {
        const char* json;
        // The lists are built in the order npcs, towns, labels, and the first bad value ends the
        // work. In the first case "abc" stops at the towns, so the NPC stays and the valid world
        // label is not reached. A root that is not an object gives empty lists without an error.
        std::size_t npcs, towns, world;
        bool error;
    } cases[] = {
        {R"({"npcs": {"t": [{"x": 1}]}, "towns": {"t": {"labels": [{"x": "abc"}]}}, "labels": [{}]})", 1, 0, 0, true},
        {R"({"npcs": {"t": [{}]}, "labels": {"not": "a list"}})", 1, 0, 0, true},
        {R"({"npcs": {"t": [{"x": [1]}]}})", 0, 0, 0, true},
        {R"({"npcs": {"t": [{"x": "inf"}]}})", 0, 0, 0, true},  // "inf" holds no number
        {R"([1, 2])", 0, 0, 0, false},
        {R"({})", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const MetadataLoad l = flatten(c.json);
        EXPECT_EQ(l.data.npcs.size(), c.npcs) << c.json;
        EXPECT_EQ(l.data.town_labels.size(), c.towns) << c.json;
        EXPECT_EQ(l.data.world_labels.size(), c.world) << c.json;
        EXPECT_EQ(!l.error.isEmpty(), c.error) << c.json;
    }
    // No document at all is not an error either.
    EXPECT_TRUE(flatten_map_metadata(std::nullopt).error.isEmpty());
}

TEST(MapMetadata, EntriesAtNonFiniteCoordinatesAreLeftOutAndCounted) {
    boost::json::object root;
    // JSON text has no way to write infinity or NaN, so the tree is built by hand. The second NPC
    // has no z and is still kept.
    boost::json::array npcs{boost::json::object{{"x", INFINITY}, {"z", 1.0}}, boost::json::object{{"x", 1.0}}};
    root["npcs"] = boost::json::object{{"t", npcs}};
    root["labels"] = boost::json::array{boost::json::object{{"x", 1.0}, {"z", std::nan("")}}};
    const MetadataLoad l = flatten_map_metadata(boost::json::value(root));
    EXPECT_TRUE(l.error.isEmpty());
    EXPECT_EQ(l.data.npcs.size(), 1u);
    EXPECT_TRUE(l.data.world_labels.empty());
    // One NPC and one world label: the count runs across the lists.
    EXPECT_EQ(l.skipped_nonfinite, 2);
}

TEST(MapMetadata, TheFileAndTheIconsLoadThroughTheAssetStore) {
    MapAssets assets;
    assets.metadata("{not json");
    assets.icon(QStringLiteral("npc.png"), 255, 0, 0);
    assets.icon(QStringLiteral("gate@2x.png"), 0, 255, 0);
    assets.write(QStringLiteral("ui/maps/icons/broken.png"), "x");
    assets.apply();
    // Capture must begin before the widget exists, because its constructor loads the metadata and
    // prints the message.
    testing::internal::CaptureStdout();
    MapUnderTest m;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[HARİTA] orig_map.json yükleme hatası: "), std::string::npos);
    EXPECT_TRUE(m->_flat_npcs.empty());
    // The two icons that decode; broken.png leaves no entry, so its lookup below fails as well.
    EXPECT_EQ(m->_icon_pixmaps.size(), 2);
    EXPECT_TRUE(m->_get_icon_pixmap(QStringLiteral("npc.png")));
    // Only the part after the last separator counts, and both kinds of slash separate.
    EXPECT_TRUE(m->_get_icon_pixmap(QStringLiteral("res/icons/npc.png")));
    EXPECT_TRUE(m->_get_icon_pixmap(QStringLiteral("res\\icons\\npc.png")));
    EXPECT_FALSE(m->_get_icon_pixmap(QString()));
    // Ends in a slash, so no file name is left to look up, although npc.png appears in the path.
    EXPECT_FALSE(m->_get_icon_pixmap(QStringLiteral("../npc.png/")));
    EXPECT_FALSE(m->_get_icon_pixmap(QStringLiteral("broken.png")));
}

TEST(MapMetadata, AMissingFileIsSilent) {
    // An empty tree. Unlike the malformed file above, an absent one must print nothing, and the
    // widget still comes up with empty lists.
    MapAssets assets;
    assets.apply();
    testing::internal::CaptureStdout();
    MapUnderTest m;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(m->_flat_world_labels.empty());
}

}  // namespace
}  // namespace orvex::test
