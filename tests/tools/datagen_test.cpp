// The demo data generator: the same tree on every run, every texture a
// decodable WebP behind its header (but the two made not to decode), a
// full-size variant, and a pack that holds every file.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>
#include <boost/json.hpp>
#include <algorithm>
#include <map>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/json/json_read.h"
#include "core/session/char_create_catalog.h"
#include "tests/test_support.h"
#include "tools/datagen/char_looks.h"
#include "tools/datagen/datagen.h"

using namespace orvex;

namespace {

// Reads every file below the root into memory, keyed by its path relative to the root, so trees in
// different folders can be compared. The map sorts by path, which makes the order of the directory
// listing irrelevant. Hidden entries are included because the tree has a .godot folder.
std::map<QString, QByteArray> tree_of(const QString& root) {
    std::map<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out[QDir(root).relativeFilePath(path)] = test::read_all(path);
    }
    return out;
}

}  // namespace

TEST(DataGenerator, SameTreeOnEveryRun) {
    QTemporaryDir a, b;
    const auto sa = datagen::write_asset_tree(a.path());
    const auto sb = datagen::write_asset_tree(b.path());
    EXPECT_EQ(sa.files, sb.files);
    const auto ta = tree_of(a.path()), tb = tree_of(b.path());
    // The generator's own count must match the files on disk; a path written twice but counted
    // twice would show up here.
    EXPECT_EQ(int(ta.size()), sa.files);
    // Compares paths and bytes together, so a file that is missing, extra or different in a single
    // byte fails the test.
    EXPECT_TRUE(ta == tb);
    EXPECT_TRUE(ta.count(QStringLiteral("data/vavuvo_extracted/assets/data/item_defs.json")));
    EXPECT_TRUE(ta.count(QStringLiteral("data/portraits/europeman_knight.png")));
}

TEST(DataGenerator, TexturesCarryAWebpPictureAfterTheirHeader) {
    QTemporaryDir root;
    const auto s = datagen::write_asset_tree(root.path());
    int textures = 0, decoded = 0;
    for (const auto& [rel, bytes] : tree_of(root.path())) {
        if (!rel.endsWith(QStringLiteral(".ctex"))) continue;
        ++textures;
        EXPECT_TRUE(bytes.startsWith("GST2")) << rel.toStdString();
        // The picture's start is searched for, not assumed at a fixed offset. A result of 0 would
        // mean no header and -1 no picture; the test for at > 0 comes first so that sliced() never
        // gets a negative position.
        const qsizetype at = bytes.indexOf("RIFF");
        QImage img;
        if (at > 0 && img.loadFromData(QByteArrayView(bytes).sliced(at), "WEBP")) ++decoded;
    }
    EXPECT_GE(s.icons, 40);
    // An exact count: of 45 textures, 43 must decode. Adding another texture that is meant not to
    // decode needs this number changed.
    EXPECT_EQ(decoded, textures - 2);  // broken_icon and garbled_icon
}

TEST(DataGenerator, FullSizeSetAndPack) {
    QTemporaryDir root, bundle;
    const auto s = datagen::write_asset_tree(root.path(), {.full = true});
    EXPECT_GE(s.items, 4000);
    EXPECT_GE(s.skills, 2500);
    EXPECT_GE(s.icons, 700);
    // Lies in a second folder, so the pack being written is not itself among the files to pack.
    const QString pack = bundle.path() + QStringLiteral("/assets.pack");
    EXPECT_EQ(datagen::pack_asset_tree(root.path(), pack), s.files);
    AssetPack reader(pack, QString());
    ASSERT_TRUE(reader.is_packed());
    EXPECT_TRUE(reader.exists(QStringLiteral("data/vavuvo_extracted/assets/data/macro_skills.json")));
    // Listing a folder below the hidden .godot shows that hidden folders reach the pack as well.
    EXPECT_FALSE(reader.list_dir(QStringLiteral("data/vavuvo_extracted/assets/.godot/imported")).isEmpty());
}

TEST(DataGenerator, ChatTemplatesAndTheItemsTheRulesAreTestedWith) {
    QTemporaryDir root;
    datagen::write_asset_tree(root.path());
    const auto tree = tree_of(root.path());
    // A missing file is noted as a failure and yields a JSON null, so the caller needs its own
    // check before reading members. Malformed JSON makes parse() throw, which ends the test as
    // failed.
    const auto json_of = [&](const char* name) {
        const auto it = tree.find(QStringLiteral("data/vavuvo_extracted/assets/data/") + QString::fromLatin1(name));
        EXPECT_TRUE(it != tree.end()) << name;
        return it == tree.end() ? boost::json::value() : boost::json::parse(it->second.toStdString());
    };
    const boost::json::value chat = json_of("chat_i18n_en.json");
    ASSERT_TRUE(chat.is_object());
    // The notice of broken gear, a template with two placeholders, and the
    // leave-wait refusal left without one (its key is shown as it is).
    EXPECT_TRUE(chat.as_object().contains("sys.combat.item_broke"));
    EXPECT_EQ(chat.at("sys.notice.event_soon").as_string(), "{event} starts in {minutes} minutes!");
    EXPECT_FALSE(chat.as_object().contains("job.leave_wait"));
    const boost::json::value defs = json_of("item_defs.json");
    const auto& items = defs.at("items").as_object();
    // From here each item stands for one way a rule can recognise it, named at the line's end.
    // Changing an id, name or type in the generator can take away the case a rule is tested with.
    EXPECT_EQ(items.at("blade_seal_08").at("seal").as_string(), "Star");            // seal word
    EXPECT_TRUE(items.contains("glavie_10_sun"));                                  // id ending
    EXPECT_EQ(items.at("shield_11_lunar").at("name").as_string(), "Seal of Moon Shield");  // name
    EXPECT_EQ(items.at("pegasus_summon").at("type").as_string(), "mount");        // mount by type
    EXPECT_TRUE(items.contains("scroll_camel01"));                                 // mount by keyword
    // Counterexamples that must not be typed as mounts: gold_amount_pouch, for one, holds the
    // letters "mount" inside "amount".
    for (const char* id : {"gift_lucky_box", "gold_amount_pouch", "bullet_pack_01"})
        EXPECT_NE(items.at(id).at("type").as_string(), "mount") << id;
}

TEST(DataGenerator, CharacterCatalogueOffersEveryRaceAndGender) {
    QTemporaryDir root;
    datagen::write_asset_tree(root.path());
    // The override comes before the reload, so that the catalogue is then loaded from the
    // generated tree.
    set_user_dir_override(root.path());
    reload_assets();
    const CharCreateCatalog c = load_char_create_catalog();
    ASSERT_TRUE(c.contains("weapons"));  // the file, not the fallback
    int shipped = 0;
    for (const char* race : {"chinese", "european"}) {
        for (const char* gender : {"male", "female"}) {
            const auto looks = get_shipped_presets(c, race, gender);
            ASSERT_FALSE(looks.empty()) << race << "/" << gender;
            for (const auto& look : looks) {
                EXPECT_TRUE(look.at("shipped").as_bool());
                const std::string key = json::text_of(json::get(look, "key"));
                // Checks the catalogue against the generator's own list, and the next line against
                // the disk: each look offered needs a portrait file named after its key.
                EXPECT_TRUE(datagen::is_shipped_look(key, race, gender)) << key;
                EXPECT_TRUE(QFile::exists(root.filePath(QString::fromStdString("data/portraits/" + key + ".png"))));
                ++shipped;
            }
        }
        EXPECT_FALSE(get_compatible_armors(c, race, "").empty());
        const auto weapons = catalog_weapons(c, race);
        EXPECT_GE(weapons.size(), 5u);
        // At least one weapon per race must have a description of exactly two lines, that is, with
        // a single line break.
        EXPECT_TRUE(std::any_of(weapons.begin(), weapons.end(), [](const CatalogWeapon& w) {
            return w.description.count(u'\n') == 1;
        })) << race;
    }
    // The sum over the four pairs of race and gender must equal the length of the generator's
    // list. A listed look that no pair offers makes it too small, and one offered under two pairs
    // too large.
    EXPECT_EQ(shipped, int(std::size(datagen::SHIPPED_LOOKS)));
    int unshipped = 0;
    // Counts only presets that carry the flag and have it false; a preset without the flag is
    // passed over. At least one is needed, so that leaving out unshipped looks is tested with
    // something to leave out.
    for (const auto& p : c.at("presets").as_array())
        if (p.is_object() && json::get(p.as_object(), "shipped") && !p.as_object().at("shipped").as_bool()) ++unshipped;
    EXPECT_GE(unshipped, 1);
    EXPECT_EQ(catalog_factors(c, "heights", {}).size(), 5u);
    EXPECT_EQ(catalog_factors(c, "bodies", {}).size(), 5u);
    // Clears the override first and reloads second, so the assets are no longer taken from the
    // temporary folder, which is deleted when root goes out of scope.
    set_user_dir_override({});
    reload_assets();
}
