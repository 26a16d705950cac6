// The simulator's own zone reader: which blockers are solid, where water is
// deep, the walk check every 0.1 m, and walks without zone data.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/test_support.h"
#include "tools/datagen/nav_files.h"
#include "tools/vavuvo_sim/sim_player.h"
#include "tools/vavuvo_sim/sim_reference_data.h"
#include "tools/vavuvo_sim/sim_zones.h"

namespace orvex::sim {
namespace {

void put(const QString& root, const char* name, const QByteArray& bytes) {
    const QString dir = root + QStringLiteral("/data/vavuvo_extracted/assets/zones/jangan");
    QDir().mkpath(dir);
    QFile f(dir + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

datagen::BlockerRecord banded(float x, float lo, float hi) {
    datagen::BlockerRecord b = datagen::box(x, 0, 1, 1);
    b.flag = 3;
    b.min_y = lo;
    b.max_y = hi;
    return b;
}

class SimZoneReader : public ::testing::Test {
protected:
    void SetUp() override {
        // Ground 0 west of x = 50, a trench of -2 east of it; water at 0 over 60..80.
        put(dir.path(), "heights.bin",
            datagen::heights_bin(datagen::make_height_grid(0, -20, 2, 60, 20, [](double x, double) {
                return x < 50 ? 0.0 : (x < 70 ? -2.0 : -1.7);
            })));
        put(dir.path(), "move.json", datagen::move_json(std::vector<datagen::WaterArea>{{60, -10, 80, 10, 0.0}}));
        datagen::NavFile f;
        f.blockers = {datagen::box(10, 0, 1, 1),   // flag 0: solid
                      banded(20, -0.5f, 3),        // band on the ground: solid
                      banded(30, 2.3f, 5),         // above the ground
                      banded(40, -3, -0.6f),       // below the ground
                      datagen::box(45, 0, 0.01f, 0.01f), datagen::circle(5, 10, 2)};
        put(dir.path(), "nav_p8.bin", datagen::nav_bin(f));
        zones = SimZones::load(SimReferenceData(dir.path()).pack());
    }
    QTemporaryDir dir;
    std::shared_ptr<const SimZones> zones;
};

TEST_F(SimZoneReader, SolidBlockersAndDeepWater) {
    const SimZone* z = zones->zone(QStringLiteral("jangan"));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(zones->zone(QStringLiteral("hotan")), nullptr);
    EXPECT_EQ(z->blockers.size(), 3u);
    EXPECT_TRUE(z->stops(10.5, 0));
    EXPECT_TRUE(z->stops(20, 0.9));
    EXPECT_FALSE(z->stops(30, 0));
    EXPECT_FALSE(z->stops(40, 0));
    EXPECT_TRUE(z->stops(5, 11.9));   // inside the circle
    EXPECT_FALSE(z->stops(5, 12.0));  // on its rim
    EXPECT_TRUE(z->stops(65, 0));     // 2 m under the water
    EXPECT_FALSE(z->stops(75, 0));    // 1.7 m: within the slack
    EXPECT_FALSE(z->stops(55, 0));    // deep ground, no water
}

TEST_F(SimZoneReader, WalksStopBeforeWhatStopsThem) {
    const SimZone* z = zones->zone(QStringLiteral("jangan"));
    double sx = 0, sz = 0;
    bool first = false;
    EXPECT_TRUE(z->walk(0, 0, 20, 0, sx, sz, first));
    EXPECT_FALSE(first);
    EXPECT_NEAR(sx, 8.9, 1e-9);  // the last 0.1 m step before x = 9
    EXPECT_TRUE(z->walk(8.95, 0, 12, 0, sx, sz, first));
    EXPECT_TRUE(first);
    EXPECT_FALSE(z->walk(0, 5, 50, 5, sx, sz, first));
    EXPECT_DOUBLE_EQ(sx, 50.0);

    // The rules: a stopped walk ends at the stop point, a refused one sends
    // the stop where the character stands.
    SimPlayerRules rules;
    rules.zones = zones;
    rules.clock = [] { return 0.0; };
    SimPlayer p;
    p.zone = QStringLiteral("jangan");
    p.hp = 1;
    std::vector<std::string> sent;
    const SimPlayerRules::Send send = [&](std::string_view t, const boost::json::value&) { sent.emplace_back(t); };
    const boost::json::value to_wall = boost::json::parse(R"({"x": 20, "z": 0})");
    ASSERT_TRUE(rules.handle(p, QStringLiteral("move.click"), &to_wall, send));
    EXPECT_DOUBLE_EQ(p.walk_tx, 8.9);
    rules.arrive(p, p.walk_serial, send);
    EXPECT_EQ(p.walks_stopped, 1);
    EXPECT_FALSE(rules.handle(p, QStringLiteral("move.click"), &to_wall, send));
    EXPECT_EQ(p.walks_refused, 1);
    EXPECT_EQ(sent, (std::vector<std::string>{"entity.move", "entity.stop", "entity.stop"}));
    // Another zone (no data): free.
    p.zone = QStringLiteral("hotan");
    ASSERT_TRUE(rules.handle(p, QStringLiteral("move.click"), &to_wall, send));
    EXPECT_DOUBLE_EQ(p.walk_tx, 20.0);
}

TEST(SimZonesNone, NoAssetsNoZones) {
    EXPECT_TRUE(SimZones::load(SimReferenceData(QString()).pack())->empty());
    QTemporaryDir empty;
    EXPECT_TRUE(SimZones::load(SimReferenceData(empty.path()).pack())->empty());
}

}  // namespace
}  // namespace orvex::sim
