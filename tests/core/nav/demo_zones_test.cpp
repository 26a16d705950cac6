// The demo zones of the data generator, read loose and packed: each zone's
// counts match the generator's summary, every demo place is open ground in
// its own zone, and Jangan's landmarks are what the simulator's flows need.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/assets/asset_pack.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/nav/nav_tables.h"
#include "core/nav/zone_nav_data.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/demo_places.h"
#include "tools/datagen/zone_gen.h"

namespace orvex {
namespace {

QString q(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

class DemoZones : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new QTemporaryDir;
        summary_ = new datagen::Summary;
        datagen::write_zones(root_->path(), {}, *summary_);
        pack_path_ = new QString(root_->path() + QStringLiteral("/../demo_zones_test.pack"));
        datagen::pack_asset_tree(root_->path(), *pack_path_);
    }
    static void TearDownTestSuite() {
        QFile::remove(*pack_path_);
        delete pack_path_;
        delete summary_;
        delete root_;
    }
    static std::shared_ptr<const ZoneNavData> load(const AssetPack& pack, const QString& key) {
        testing::internal::CaptureStdout();
        auto z = std::make_shared<const ZoneNavData>(key, QString(), AssetZoneSource(pack));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << key.toStdString();
        return z;
    }
    static QTemporaryDir* root_;
    static datagen::Summary* summary_;
    static QString* pack_path_;
};
QTemporaryDir* DemoZones::root_ = nullptr;
datagen::Summary* DemoZones::summary_ = nullptr;
QString* DemoZones::pack_path_ = nullptr;

TEST_F(DemoZones, LooseAndPackedMatchTheSummary) {
    const AssetPack loose(QString(), root_->path());
    const AssetPack packed(*pack_path_, QString());
    ASSERT_TRUE(packed.is_packed());
    ASSERT_EQ(summary_->zones.size(), 6u);
    for (const auto& zs : summary_->zones) {
        SCOPED_TRACE(zs.key.toStdString());
        const auto a = load(loose, zs.key), b = load(packed, zs.key);
        EXPECT_EQ(a->blocker_count, zs.blockers);
        EXPECT_EQ(b->blocker_count, zs.blockers);
        EXPECT_EQ(int(a->_water_rects.size()), zs.water_rects);
        EXPECT_EQ(b->_water_rects, a->_water_rects);
        EXPECT_EQ(b->_surf_grid.size(), a->_surf_grid.size());
        EXPECT_FALSE(a->_h_raw.empty());
        if (zs.key != QLatin1String("zealot_hideout")) {
            EXPECT_GT(zs.blockers, 30);
            EXPECT_FALSE(a->_deep_water_rects.empty());
        }
    }
    const auto dir = [&](const char* rel) { return packed.exists(QStringLiteral("data/vavuvo_extracted/assets/zones/") + QLatin1String(rel)); };
    EXPECT_TRUE(dir("donwhang/nav.bin"));
    EXPECT_FALSE(dir("donwhang/nav_p8.bin"));
    EXPECT_TRUE(dir("zealot_hideout/heights.bin"));
    EXPECT_FALSE(dir("zealot_hideout/nav_p8.bin"));
    EXPECT_FALSE(dir("zealot_hideout/nav.bin"));
    EXPECT_FALSE(dir("arena_1v1"));
    // The instance zone has water but, without a navigation file, no deep water.
    EXPECT_TRUE(load(packed, QStringLiteral("zealot_hideout"))->_deep_water_rects.empty());
}

TEST_F(DemoZones, EveryPlaceIsOpenGroundInItsOwnZone) {
    const AssetPack packed(*pack_path_, QString());
    std::map<std::string_view, std::shared_ptr<const ZoneNavData>> zones;
    for (const auto& t : demo::TOWNS) zones[t.zone] = load(packed, q(t.zone));
    std::vector<demo::Place> places{demo::SPAWN};
    places.insert(places.end(), demo::TOWN_NPCS.begin(), demo::TOWN_NPCS.end());
    places.insert(places.end(), demo::TELEPORTERS.begin(), demo::TELEPORTERS.end());
    places.insert(places.end(), demo::CARAVAN_NPCS.begin(), demo::CARAVAN_NPCS.end());
    places.insert(places.end(), demo::JANGAN_MONSTERS.begin(), demo::JANGAN_MONSTERS.end());
    places.insert(places.end(), demo::HUNTING_GROUND_MONSTERS.begin(), demo::HUNTING_GROUND_MONSTERS.end());
    for (const auto& p : nav::TELEPORT_PRESETS) places.push_back({p.id, p.label, p.zone, p.x, p.z});
    for (const auto& p : places) {
        SCOPED_TRACE(std::string(p.id) + " in " + std::string(p.zone));
        const auto s = nav::sector_of(p.x, p.z);
        EXPECT_TRUE(nav::zone_bounds(p.zone)->contains(s.gx, s.gz));
        EXPECT_EQ(nav::zone_by_x(p.x), q(p.zone));
        const auto& z = zones.at(p.zone);
        EXPECT_FALSE(z->is_blocked(p.x, p.z));
    }
}

// The caravan walks straight from Donwhang's teleport arrival to its
// specialty trader and its stable keeper.
TEST_F(DemoZones, DonwhangsTradeLaneIsOpenGround) {
    const AssetPack packed(*pack_path_, QString());
    const auto z = load(packed, QStringLiteral("donwhang"));
    const auto* arrival = nav::find_teleport_preset("donwhang");
    ASSERT_NE(arrival, nullptr);
    for (const auto& p : demo::CARAVAN_NPCS) {
        if (p.zone != "donwhang") continue;
        const int steps = int(std::hypot(p.x - arrival->x, p.z - arrival->z) / 0.5) + 1;
        for (int s = 0; s <= steps; ++s) {
            const double x = arrival->x + (p.x - arrival->x) * s / steps;
            const double zz = arrival->z + (p.z - arrival->z) * s / steps;
            ASSERT_FALSE(z->is_blocked(x, zz)) << p.id << " at " << x << ", " << zz;
        }
    }
}

TEST_F(DemoZones, JanganLandmarks) {
    const AssetPack packed(*pack_path_, QString());
    const auto z = load(packed, QStringLiteral("jangan"));
    // The keeper wall stands between the spawn and the storage keeper.
    const auto& keeper = demo::TOWN_NPCS[2];
    bool crossed = false;
    for (int i = 0; i <= 100; ++i) {
        const double t = i / 100.0;
        crossed = crossed || z->is_blocked(demo::SPAWN.x + (keeper.x - demo::SPAWN.x) * t,
                                           demo::SPAWN.z + (keeper.z - demo::SPAWN.z) * t, std::nullopt, 0.0);
    }
    EXPECT_TRUE(crossed);
    // Deep water in the river, none over the bridge, whose deck is floor.
    EXPECT_TRUE(z->is_deep_water(9920.0, 1500.0));
    EXPECT_TRUE(z->is_deep_water(9920.0, 1700.0));
    EXPECT_FALSE(z->is_blocked(9920.0, 1610.0));
    EXPECT_NEAR(z->sample_floor_y(9920.0, 1610.0), demo::JANGAN_BRIDGE_Y, 1e-6);
    EXPECT_LT(z->terrain_at(9920.0, 1610.0), -5.0);
    EXPECT_FALSE(z->_sector_shores.empty());
    // Stairs lead to the terrace; the hall's roof is no floor.
    EXPECT_NEAR(z->sample_floor_y(9560.0, 1700.0), 6.0, 1e-6);
    EXPECT_NEAR(z->sample_floor_y(9560.0, 1670.0), 3.0, 1.0);  // half way up
    EXPECT_NEAR(z->sample_floor_y(9735.0, 1700.0), 0.0, 0.01);
    // The training field lies outside the town's safe rectangle and its walls.
    const auto& ch = VavUvoWsClient::TOWN_SAFE_RECTS[0];
    const auto& f = demo::JANGAN_TRAINING_FIELD;
    EXPECT_TRUE(f.x0 > ch.x_max || f.x1 < ch.x_min || f.z0 > ch.z_max || f.z1 < ch.z_min);
    EXPECT_GT(f.x0, demo::TOWNS[0].walls.x1);
    // The hunting ground of the default training area is open ground, its
    // monsters inside it, and the wide south gate leads into it from the
    // town: no wall on its north-south lines.
    const demo::Circle& hg = demo::JANGAN_HUNTING_GROUND;
    for (const auto& m : demo::HUNTING_GROUND_MONSTERS)
        EXPECT_LT(std::hypot(m.x - hg.x, m.z - hg.z), hg.r - 2.0) << m.id;
    for (double x = hg.x - hg.r + 5.0; x <= hg.x + hg.r - 5.0; x += 10.0)
        for (double zz = hg.z - hg.r; zz <= hg.z + hg.r; zz += 0.5)
            ASSERT_FALSE(z->is_blocked(x, zz)) << x << ", " << zz;
    // Bora's demo loop is open ground all the way round, and a straight
    // walk reaches each of its points from the spawn and from anywhere in
    // the hunting ground (following walks straight towards the leader).
    const auto open_line = [&](double ax, double az, double bx, double bz) {
        const int steps = int(std::hypot(bx - ax, bz - az) / 0.5) + 1;
        for (int s = 0; s <= steps; ++s)
            if (z->is_blocked(ax + (bx - ax) * s / steps, az + (bz - az) * s / steps)) return false;
        return true;
    };
    for (std::size_t i = 0; i < demo::BORA_LOOP.size(); ++i) {
        const auto [ax, az] = demo::BORA_LOOP[i];
        const auto [bx, bz] = demo::BORA_LOOP[(i + 1) % demo::BORA_LOOP.size()];
        EXPECT_TRUE(open_line(ax, az, bx, bz)) << "loop side " << i;
        EXPECT_TRUE(open_line(demo::SPAWN.x, demo::SPAWN.z, ax, az)) << "from the spawn to point " << i;
        for (double x = hg.x - hg.r + 5.0; x <= hg.x + hg.r - 5.0; x += 10.0)
            for (double zz = hg.z - hg.r + 5.0; zz <= hg.z + hg.r - 5.0; zz += 10.0)
                EXPECT_TRUE(open_line(x, zz, ax, az)) << "from " << x << ", " << zz << " to point " << i;
    }
    // The records the loader drops are in the file: four more than it keeps.
    const auto files = datagen::demo_zones();
    const QByteArray& nav = *files[0].nav;
    std::uint32_t nb = 0;
    std::memcpy(&nb, nav.constData() + 8, 4);
    EXPECT_EQ(std::int64_t(nb), z->blocker_count + 4);
}

// The zone queries skip their surface and blocker tables where a coarse
// bitmap says a cell has nothing: every surface cell and every blocker of
// the demo zones must still be found.
TEST_F(DemoZones, QuickBitmapsHideNoSurfaceAndNoBlocker) {
    const AssetPack loose(QString(), root_->path());
    int surfaces = 0;
    for (const auto& zs : summary_->zones) {
        SCOPED_TRACE(zs.key.toStdString());
        const auto z = load(loose, zs.key);
        z->_surf_grid.for_each([&](std::int64_t key, double sy) {
            const double x = (double(std::int32_t(std::uint32_t(std::uint64_t(key) >> 32))) + 0.5) * 2.0;
            const double zz = (double(std::int32_t(std::uint32_t(key))) + 0.5) * 2.0;
            EXPECT_DOUBLE_EQ(z->sample_floor_y(x, zz), std::max(z->terrain_at(x, zz), sy)) << x << ", " << zz;
            ++surfaces;
        });
        for (std::int64_t i = 0; i < z->blocker_count; ++i) {
            const auto k = std::size_t(i);
            EXPECT_TRUE(z->is_blocked(z->_bx[k], z->_bz[k], std::nullopt, 0.0)) << "blocker " << i;
        }
    }
    EXPECT_GT(surfaces, 0);
}

// Flat ground lets a search step or a sight-line sample skip its floors:
// there every floor is the terrain whatever the reference height, and two
// floors d apart differ by at most the flat slope times d. Checked on a
// lattice over the demo zones, with each point's neighbours up to a search
// step away; ground next to a raised surface is never flat.
TEST_F(DemoZones, FlatGroundIsBareTerrainWithAGentleSlope) {
    const AssetPack loose(QString(), root_->path());
    int flat = 0, steep_or_near = 0;
    for (const auto& zs : summary_->zones) {
        SCOPED_TRACE(zs.key.toStdString());
        const auto z = load(loose, zs.key);
        z->_surf_grid.for_each([&](std::int64_t key, double) {
            const double x = (double(std::int32_t(std::uint32_t(std::uint64_t(key) >> 32))) + 0.5) * 2.0;
            const double zz = (double(std::int32_t(std::uint32_t(key))) + 0.5) * 2.0;
            EXPECT_FALSE(z->is_flat_ground(x, zz)) << x << ", " << zz;
        });
        const double x1 = z->_h_ox + double(z->_h_cols) * z->_h_cell, z1 = z->_h_oz + double(z->_h_rows) * z->_h_cell;
        const double dx_step = (x1 - z->_h_ox) / 151.0, dz_step = (z1 - z->_h_oz) / 151.0;
        for (double px = z->_h_ox + 0.37; px < x1; px += dx_step)
            for (double pz = z->_h_oz + 0.61; pz < z1; pz += dz_step) {
                if (!z->is_flat_ground(px, pz)) {
                    ++steep_or_near;
                    continue;
                }
                ++flat;
                const double ty = z->terrain_at(px, pz);
                for (const std::optional<double> ref : {std::optional<double>{}, std::optional<double>{ty + 6.0},
                                                        std::optional<double>{ty - 6.0}})
                    ASSERT_DOUBLE_EQ(z->sample_floor_y(px, pz, ref), ty) << px << ", " << pz;
                for (const auto& [dx, dz] : {std::pair{3.6, 3.6}, std::pair{-3.6, 3.6}, std::pair{2.4, 0.0},
                                             std::pair{0.0, -1.8}, std::pair{0.25, 0.0}}) {
                    const double qy = z->sample_floor_y(px + dx, pz + dz, ty + 6.0);
                    ASSERT_LE(std::abs(qy - ty), ZoneNavData::FLAT_SLOPE * std::hypot(dx, dz) + 1e-9)
                        << px << ", " << pz << " to " << dx << ", " << dz;
                }
            }
    }
    EXPECT_GT(flat, 1000);
    EXPECT_GT(steep_or_near, 0);
}

}  // namespace
}  // namespace orvex
