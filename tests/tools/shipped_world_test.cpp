// The shipped demo world against the demo data set it is served with: every
// item it puts in front of a user has a name and a picture in the pack
// (a missing one shows three letters of its id in a bag cell), and the
// pack's reference data reaches the simulator (skills, shops).

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <algorithm>

#include "core/game_data/game_data_manager.h"
#include "tests/test_support.h"
#include "tools/datagen/datagen.h"
#include "tools/vavuvo_sim/shipped_world.h"
#include "tools/vavuvo_sim/sim_reference_data.h"

namespace orvex::sim {
namespace {

class ShippedWorldData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        stage_ = new QTemporaryDir;
        datagen::write_asset_tree(stage_->path());
        pack_path_ = new QString(stage_->filePath(QStringLiteral("assets.pack")));
        datagen::pack_asset_tree(stage_->path(), *pack_path_);
    }
    static void TearDownTestSuite() {
        delete pack_path_;
        delete stage_;
    }
    static QTemporaryDir* stage_;
    static QString* pack_path_;
};
QTemporaryDir* ShippedWorldData::stage_ = nullptr;
QString* ShippedWorldData::pack_path_ = nullptr;

TEST_F(ShippedWorldData, EveryPlacedItemHasANameAndAnIconInThePack) {
    const SimReferenceData ref(*pack_path_);
    ASSERT_TRUE(SimReferenceData::unreadable(*pack_path_).isEmpty());
    const GameDataManager& data = ref.data();
    const std::set<QString> ids = ShippedWorld::placed_item_ids(ShippedWorld::world(3), data);
    // Bag, storage, gear, drops, shops, market and caravan all contribute.
    for (const char* id : {"shield_01", "hp_grain_01", "elixir_shield_01", "blade_seal_08", "mp_potion_05"})
        EXPECT_TRUE(ids.count(QString::fromLatin1(id))) << id << " is no longer placed; pick another witness";
    for (const QString& id : ids) {
        const std::string key = id.toStdString();
        const std::optional<boost::json::object> def = data.get_item(key);
        EXPECT_TRUE(def.has_value()) << key << ": no definition";
        const std::string name = data.get_item_display_name(key);
        EXPECT_FALSE(name.empty() || name == key) << key << ": no name";
        EXPECT_FALSE(data.get_item_icon_image(key, 32).isNull()) << key << ": no icon";
    }
}

TEST_F(ShippedWorldData, TheServedPackCarriesSkillsAndShops) {
    const SimReferenceData ref(*pack_path_);
    EXPECT_GT(ref.data().skills.size(), 0u);
    EXPECT_GT(ref.data().get_shop_npcs().size(), 0u);
    // The tree's shipped cells say what their groups say: a self buff is no
    // attack (the skill page reads the level record first).
    struct Cell {
        const char* mastery;
        const char* group;
        const char* kind;
        const char* target;
    };
    const Cell cells[] = {
        {"bicheon", "sword_slash", "attack", "enemy"},    {"bicheon", "sword_blade_dance", "attack", "enemy"},
        {"bicheon", "sword_iron_guard", "buff", "self"},  {"heuksal", "spear_pierce", "attack", "enemy"},
        {"pacheon", "bow_arrow_rain", "attack", "enemy"}, {"cleric", "cleric_resurrection", "revive", "corpse"},
    };
    const boost::json::object trees = ShippedWorld::world().skill_trees;
    for (const Cell& want : cells) {
        const boost::json::object* def = ref.data().get_skill(want.group);
        ASSERT_NE(def, nullptr) << want.group;
        EXPECT_EQ(def->at("kind"), want.kind) << want.group;
        EXPECT_EQ(def->at("target"), want.target) << want.group;
        const boost::json::object* found = nullptr;
        for (const auto& cell : trees.at(want.mastery).at("cells").as_array())
            if (cell.at("g") == want.group) found = &cell.as_object();
        ASSERT_NE(found, nullptr) << want.group;
        for (const auto& level : found->at("lv").as_array()) {
            EXPECT_EQ(level.at("k"), want.kind) << want.group;
            EXPECT_EQ(level.at("tg"), want.target) << want.group;
        }
    }
}

TEST(SimReferenceDataDamage, ADamagedTableIsEmptyWithOneLineAndTheRestServes) {
    QTemporaryDir stage;
    datagen::write_asset_tree(stage.path());
    test::write_all(stage.filePath(QStringLiteral("data/vavuvo_extracted/assets/data/shop_data.json")), "{\"npcs\": [1, ");
    const QString pack = stage.filePath(QStringLiteral("damaged.pack"));
    datagen::pack_asset_tree(stage.path(), pack);
    ::testing::internal::CaptureStdout();
    const SimReferenceData ref(pack);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ref.data().get_shop_npcs().empty());
    EXPECT_GT(ref.data().skills.size(), 0u);
    EXPECT_GT(ref.data().items.size(), 0u);
    // One line for the table, then the summary.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
    EXPECT_NE(out.find("[GameData] Veri"), std::string::npos) << out;
}

TEST(ShippedWorldClock, AtTheGamesPaceTheDemoRunsOnTheRealClock) {
    // The client compares a quest's cooldown end with its wall clock: at
    // scale 1 the demo's stamps must be on that clock, not years off.
    const double wall = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    const SimConfig real = ShippedWorld::config(QString(), 1.0);
    ASSERT_TRUE(static_cast<bool>(real.clock));
    EXPECT_NEAR(real.clock(), wall, 5.0);
    // An accelerated demo keeps its own clock, which the client is given.
    const SimConfig fast = ShippedWorld::config(QString(), 4.0);
    EXPECT_FALSE(static_cast<bool>(fast.clock));
}

}  // namespace
}  // namespace orvex::sim
