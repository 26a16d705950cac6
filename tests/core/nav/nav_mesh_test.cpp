// The store's zones: zone keys of names, the zone of a position and of a
// sector, loading and dropping, zones without a folder or that fail to
// build (remembered), the published snapshot under concurrent readers.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include "core/assets/asset_pack.h"
#include "tests/core/nav/nav_store_fixture.h"

namespace orvex {
namespace {

using test::captured;
using test::CountingSource;
using test::GatedSource;
using test::StoreFixture;

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// A zone's two blockers.
datagen::NavFile two_boxes() {
    datagen::NavFile f;
    f.blockers = {datagen::box(10, 10, 2, 2), datagen::circle(-10, 5, 1)};
    return f;
}

// A navigation file whose blocker table ends inside its last record.
QByteArray cut_nav() {
    const QByteArray whole = datagen::nav_bin(two_boxes());
    return whole.left(whole.size() - 4);
}

TEST(NavZoneKeys, Normalisation) {
    StoreFixture f;
    f.flat(QStringLiteral("my_zone"), 0, 0, 4).flat(QStringLiteral("a-b_9"), 0, 0, 4);
    // A folder literally named like a path is never asked for.
    f.src.files[QStringLiteral("data/vavuvo_extracted/assets/zones/../x/heights.bin")] = QByteArray(40, 0);
    f.src.files[QStringLiteral("data/vavuvo_extracted/assets/zones/a/b/heights.bin")] = QByteArray(40, 0);
    const auto s = f.store();
    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        {"Dunhuang", "donwhang"},
        {"  DONHWANG castle \t", "donwhang"},
        {"Khotan", "hotan"},
        {"Istanbul", "europe"},
        {"Constantinople", "europe"},
        {"sook_ctf_b", "sook_ctf"},  // row 10 before row 11
        {"my_ctf", "ctf"},
        {"Battle_Arena_Random", "battle_arena_random"},
        {"hotan and jangan", "jangan"},  // row 1 first
        {"Zealot Hideout", "zealot_hideout"},
        {"KALIA", "kalia_hideout"},
        {"survival_x", "survival_colosseum"},
        {"arena_1v1", "arena_1v1"},
        {"samarkand_field", "samarkand"},
        {" My_Zone ", "my_zone"},  // a folder of that name
        {"a-b_9", "a-b_9"},
        {"nowhere", "jangan"},     // no folder
        {"../x", "jangan"},        // not a safe key: never a folder name
        {"a/b", "jangan"},
        {"my zone", "jangan"},
        {"", ""},  // blank stays blank
        {"   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s->normalize_zone_key(QString::fromUtf8(c.name)), QString::fromUtf8(c.key)) << c.name;
    EXPECT_EQ(s->normalize_zone_key(QString(65, QLatin1Char('q'))), QStringLiteral("jangan"));
}

TEST(NavZoneKeys, ZoneOfAPosition) {
    StoreFixture f;
    const auto s = f.store();
    const struct {
        const char* current;
        double x, z;
        const char* key;
    } cases[] = {
        {"", 6800.0, 0, "jangan"},
        {"", 6799.9, 0, "donwhang"},
        {"", 2160.0, 0, "donwhang"},
        {"", 2159.9, 1e5, "hotan"},  // z never matters
        {"", -4320.0, 0, "hotan"},
        {"", -13536.0, 0, "samarkand"},
        {"", -13536.1, 0, "europe"},
        {"jangan", 6000, 0, "jangan"},       // sector (155, 92): inside jangan's range
        {"jangan", 6000, -800, "jangan"},    // sector (155, 89): still inside
        {"jangan", 6000, -900, "donwhang"},  // sector (155, 88): outside, the x rule
        {"ctf", 1199, -1199, "ctf"},
        {"ctf", 1200, 0, "hotan"},
        {"ctf", -1199.99, 1199.99, "ctf"},
        {"zealot_hideout", 0, 1200, "hotan"},
        // A coordinate that is not finite or lies beyond the world bound
        // is no position: no zone, whatever the current one.
        {"", -1e6, 1e6, "europe"},
        {"jangan", 6000, 2e6, ""},
        {"", -1.000001e6, 0, ""},
        {"jangan", NaN, 0, ""},
        {"hotan", Inf, 0, ""},
        {"hotan", 0, NaN, ""},
        {"", NaN, NaN, ""},
        {"ctf", NaN, NaN, ""},
        {"zealot_hideout", 0, -Inf, ""},
    };
    for (const auto& c : cases) {
        s->load_zone(QString::fromUtf8(c.current));
        EXPECT_EQ(s->zone_for_coords(c.x, c.z), QString::fromUtf8(c.key)) << c.current << " " << c.x << "," << c.z;
    }
    // Sectors.
    s->load_zone(QString());
    EXPECT_EQ(s->zone_for_sector(135, 92), QStringLiteral("hotan"));  // centre (144, 144)
    s->load_zone(QStringLiteral("donwhang"));
    EXPECT_EQ(s->zone_for_sector(155, 95), QStringLiteral("donwhang"));  // in both ranges
    EXPECT_EQ(s->zone_for_sector(162, 95), QStringLiteral("jangan"));    // outside donwhang's
    s->load_zone(QStringLiteral("ctf"));
    EXPECT_EQ(s->zone_for_sector(136, 92), QStringLiteral("ctf"));  // centre (432, 144): instance rule
    EXPECT_EQ(s->zone_for_sector(std::numeric_limits<int>::max(), 0), QStringLiteral("jangan"));
    EXPECT_EQ(s->current_zone(), QStringLiteral("ctf"));
}

// Which of the keys the store holds: a zone nobody else holds is gone as
// soon as the store drops it.
struct Held {
    std::vector<std::pair<QString, std::weak_ptr<const ZoneNavData>>> seen;
    void note(const QString& k, const std::shared_ptr<const ZoneNavData>& z) { seen.emplace_back(k, z); }
    std::vector<QString> alive() const {
        std::vector<QString> out;
        for (const auto& [k, w] : seen)
            if (!w.expired()) out.push_back(k);
        return out;
    }
};

TEST(NavZones, LoadingAndDroppingKeepsAtMostTwo) {
    StoreFixture f;
    for (const char* k : {"hotan", "jangan", "donwhang", "samarkand"}) f.flat(QString::fromUtf8(k), 0, 0, 4, two_boxes());
    const auto s = f.store();
    Held h;
    std::string out = captured([&] { EXPECT_TRUE(s->load_zone(QStringLiteral("Jangan town"))); });
    EXPECT_EQ(out, "[NAV_MESH] 'jangan' loaded: 2 active ground blockers, 0 water areas.\n");
    EXPECT_EQ(s->current_zone(), QStringLiteral("jangan"));
    h.note(QStringLiteral("jangan"), s->ensure_zone(QStringLiteral("jangan")));
    // Three more keys after the current one: the store ends with the current
    // zone and the last key.
    captured([&] {
        for (const char* k : {"hotan", "donwhang", "samarkand"}) {
            auto z = s->ensure_zone(QString::fromUtf8(k));
            ASSERT_TRUE(z);
            h.note(QString::fromUtf8(k), z);
        }
    });
    EXPECT_EQ(h.alive(), (std::vector<QString>{"jangan", "samarkand"}));
    // A loaded zone is handed out again, nothing is built or printed.
    const auto jangan = s->ensure_zone(QStringLiteral("jangan"));
    out = captured([&] { EXPECT_EQ(s->ensure_zone(QStringLiteral("JANGAN")), jangan); });
    EXPECT_EQ(out, "");
    // A key without a folder drops nothing, even with two zones loaded.
    EXPECT_EQ(s->ensure_zone(QStringLiteral("europe")), nullptr);
    EXPECT_EQ(h.alive(), (std::vector<QString>{"jangan", "samarkand"}));
    // load_zone of the loaded current zone drops the other only, no rebuild.
    out = captured([&] { EXPECT_TRUE(s->load_zone(QStringLiteral("jangan"))); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(h.alive(), (std::vector<QString>{"jangan"}));
    EXPECT_EQ(s->ensure_zone(QStringLiteral("jangan")), jangan);
    // A zone change to a zone without a folder drops everything and still
    // sets the current zone.
    EXPECT_FALSE(s->load_zone(QStringLiteral("arena_1v1")));
    EXPECT_EQ(s->current_zone(), QStringLiteral("arena_1v1"));
    EXPECT_TRUE(s->blockers().empty());
    EXPECT_EQ(h.alive(), (std::vector<QString>{"jangan"}));  // only our own holder keeps it
    EXPECT_EQ(jangan->blocker_count, 2);
}

TEST(NavZones, MissingFoldersAreAskedOnce) {
    StoreFixture f;
    f.flat(QStringLiteral("jangan"), 9600, 1600, 8, two_boxes());
    CountingSource src(f.src);
    ZuvNavMesh s(src, NavTuning::unbounded());
    const std::string out = captured([&] {
        EXPECT_EQ(s.ensure_zone(QStringLiteral("hotan")), nullptr);
        EXPECT_FALSE(s.load_zone(QStringLiteral("arena_1v1")));
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(src.reads, 0);
    const int asked = src.exists_calls;
    EXPECT_EQ(asked, 2);
    // Probes into a zone without data: open ground at height 0, and the
    // store does not ask again.
    for (int i = 0; i < 50; ++i) {
        EXPECT_FALSE(s.is_blocked(100 + i, 100));
        EXPECT_EQ(s.sample_floor_y(100 + i, 100, 5.0), 0.0);
        EXPECT_EQ(s.terrain_at(100 + i, 100), 0.0);
    }
    EXPECT_EQ(s.ensure_zone(QStringLiteral("khotan")), nullptr);
    EXPECT_EQ(src.exists_calls, asked);
    // The empty key never loads (the zones folder itself exists).
    EXPECT_TRUE(src.exists(QStringLiteral("data/vavuvo_extracted/assets/zones")));
    EXPECT_EQ(s.ensure_zone(QString()), nullptr);
    EXPECT_EQ(s.ensure_zone(QStringLiteral("  ")), nullptr);
    EXPECT_FALSE(s.load_zone(QString()));
    EXPECT_EQ(s.current_zone(), QString());
    // clear() forgets the absent keys too.
    s.clear();
    const int before = src.exists_calls;
    EXPECT_EQ(s.ensure_zone(QStringLiteral("hotan")), nullptr);
    EXPECT_EQ(src.exists_calls, before + 1);
}

TEST(NavZones, AFailedZoneIsRememberedAndAnswersAsWithoutData) {
    StoreFixture f;
    f.zone(QStringLiteral("hotan"), test::flat_grid(-64, -64, 4, 32, 32));
    f.src.put(QStringLiteral("hotan"), QStringLiteral("nav_p8.bin"), cut_nav());
    CountingSource src(f.src);
    ZuvNavMesh s(src, NavTuning::unbounded());
    std::string out = captured([&] { EXPECT_FALSE(s.load_zone(QStringLiteral("hotan"))); });
    EXPECT_EQ(s.current_zone(), QStringLiteral("hotan"));
    EXPECT_EQ(out.rfind("[NAV_MESH] 'hotan' yüklenemedi: nav_p8.bin: ", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    const int reads = src.reads, asked = src.exists_calls;
    out = captured([&] {
        EXPECT_EQ(s.ensure_zone(QStringLiteral("hotan")), nullptr);
        EXPECT_FALSE(s.load_zone(QStringLiteral("hotan")));
        EXPECT_FALSE(s.is_blocked(10, 10));  // the box's centre, as without data
        EXPECT_EQ(s.sample_floor_y(10, 10), 0.0);
        EXPECT_TRUE(s.get_sector_data(135, 92).blockers.empty());
        EXPECT_TRUE(s.find_path({0, 0}, {30, 30}).size() == 3);  // straight, 42.4 m in 18 m pieces
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(src.reads, reads);
    EXPECT_EQ(src.exists_calls, asked);
}

// A point query that meets a zone the snapshot lacks builds it on the
// calling thread: a height header of 8,176 m cells (a 356-byte file) fails
// that build at once, and the zone is remembered as failed.
TEST(NavZones, AHeightGridBeyondTheLoadersBudgetFailsTheZoneOnce) {
    StoreFixture f;
    f.zone(QStringLiteral("hotan"), test::flat_grid(0, 0, 8176, 8, 8), two_boxes());
    CountingSource src(f.src);
    ZuvNavMesh s(src, NavTuning::unbounded());
    std::string out = captured([&] { EXPECT_FALSE(s.is_blocked(10, 10)); });
    EXPECT_EQ(out.rfind("[NAV_MESH] 'hotan' yüklenemedi: heights.bin: a grid of 8 x 8 cells of 8176 m", 0), 0u) << out;
    const int reads = src.reads;
    out = captured([&] { EXPECT_EQ(s.ensure_zone(QStringLiteral("hotan")), nullptr); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(src.reads, reads);
}

TEST(NavZones, AFolderWithoutFilesIsAnEmptyZone) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("data/vavuvo_extracted/assets/zones/hotan")));
    const AssetPack pack(QString(), root.path());
    const AssetZoneSource src(pack);
    ZuvNavMesh s(src, NavTuning::unbounded());
    std::shared_ptr<const ZoneNavData> z;
    const std::string out = captured([&] { z = s.ensure_zone(QStringLiteral("hotan")); });
    ASSERT_TRUE(z);
    EXPECT_EQ(z->blocker_count, 0);
    EXPECT_EQ(out, "[NAV_MESH] 'hotan' loaded: 0 active ground blockers, 0 water areas.\n");
    EXPECT_EQ(z->zone_dir, QDir::toNativeSeparators(s._zones_root + QStringLiteral("/hotan")));
}

// The zone-load line counts one blocker and one water area in the
// singular, any other count in the plural.
TEST(NavZones, TheZoneLoadLineSaysOneAndManyApart) {
    const struct {
        int n;
        const char* line;
    } cases[] = {
        {1, "[NAV_MESH] 'hotan' loaded: 1 active ground blocker, 1 water area.\n"},
        {2, "[NAV_MESH] 'hotan' loaded: 2 active ground blockers, 2 water areas.\n"},
    };
    for (const auto& c : cases) {
        StoreFixture f;
        datagen::NavFile nav;
        std::vector<datagen::WaterArea> water;
        for (int i = 0; i < c.n; ++i) {
            nav.blockers.push_back(datagen::box(10.0f + 6.0f * float(i), 10, 2, 2));
            water.push_back({-60.0 + 10.0 * i, -60.0, -55.0 + 10.0 * i, -55.0, -1.0});
        }
        f.zone(QStringLiteral("hotan"), test::flat_grid(-64, -64, 4, 32, 32), nav, water);
        const auto s = f.store();
        const std::string out = captured([&] { EXPECT_TRUE(s->ensure_zone(QStringLiteral("hotan"))); });
        EXPECT_EQ(out, c.line) << c.n;
    }
}

TEST(NavZones, TwoThreadsAskingForOneZoneGetOneObjectBuiltOnce) {
    StoreFixture f;
    f.flat(QStringLiteral("hotan"), -64, -64, 32, two_boxes());
    GatedSource gated(f.src, QStringLiteral("hotan"));
    ZuvNavMesh s(gated, NavTuning::unbounded());
    std::shared_ptr<const ZoneNavData> a, b;
    std::string out = captured([&] {
        std::thread t1([&] { a = s.ensure_zone(QStringLiteral("hotan")); });
        gated.await_build();  // t1 builds, holding the zone lock
        std::thread t2([&] { b = s.ensure_zone(QStringLiteral("hotan")); });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // t2 now waits for the build
        gated.release();
        t1.join();
        t2.join();
        // The workers' line is made on the interface thread.
        QCoreApplication::processEvents();
    });
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

TEST(NavZones, AHolderKeepsAZoneTheStoreDropped) {
    StoreFixture f;
    f.flat(QStringLiteral("hotan"), -64, -64, 32, two_boxes()).flat(QStringLiteral("jangan"), 0, 0, 4);
    const auto s = f.store();
    std::shared_ptr<const ZoneNavData> held;
    captured([&] {
        s->load_zone(QStringLiteral("hotan"));
        held = s->ensure_zone(QStringLiteral("hotan"));
        s->load_zone(QStringLiteral("jangan"));
    });
    ASSERT_TRUE(held);
    EXPECT_EQ(held.use_count(), 1);  // the store let go
    EXPECT_TRUE(held->is_blocked(10, 10));
    EXPECT_EQ(held->get_blocker_obb(1).kind, 1);
}

TEST(NavZones, AReaderOfALoadedZoneDoesNotWaitForABuild) {
    StoreFixture f;
    f.flat(QStringLiteral("hotan"), -64, -64, 32, two_boxes()).flat(QStringLiteral("jangan"), 9600, 1600, 8);
    GatedSource gated(f.src, QStringLiteral("jangan"));
    ZuvNavMesh s(gated, NavTuning::unbounded());
    captured([&] {
        s.load_zone(QStringLiteral("hotan"));
        std::thread builder([&] { s.ensure_zone(QStringLiteral("jangan")); });
        gated.await_build();
        // The build holds the zone lock; none of these waits for it.
        EXPECT_TRUE(s.is_blocked(10, 10));
        EXPECT_FALSE(s.is_blocked(30, 30));
        EXPECT_EQ(s.sample_floor_y(3, 3), 0.0);
        EXPECT_EQ(s.current_zone(), QStringLiteral("hotan"));
        EXPECT_EQ(s.zone_for_coords(9700, 1600), QStringLiteral("jangan"));
        EXPECT_TRUE(s.ensure_zone(QStringLiteral("hotan")));
        EXPECT_EQ(s.blockers().size(), 2u);
        EXPECT_FALSE(s.get_sector_data(135, 92).blockers.empty());
        EXPECT_EQ(s.find_path({20, 0}, {20, 30}).back(), (NavPoint{20.0, 30.0}));
        EXPECT_FALSE(gated.released());
        gated.release();
        builder.join();
        QCoreApplication::processEvents();  // the builder's line, said here
    });
    EXPECT_TRUE(s.ensure_zone(QStringLiteral("jangan")));
}

TEST(NavZones, ClearForgetsEverything) {
    StoreFixture f;
    f.src.put(QStringLiteral("hotan"), QStringLiteral("nav_p8.bin"), cut_nav());
    f.flat(QStringLiteral("jangan"), 0, 0, 4);
    const auto s = f.store();
    captured([&] {
        s->load_zone(QStringLiteral("jangan"));
        s->ensure_zone(QStringLiteral("hotan"));
    });
    s->clear();
    EXPECT_EQ(s->current_zone(), QString());
    // The failure is tried again (and fails again: one more line).
    const std::string out = captured([&] { s->ensure_zone(QStringLiteral("hotan")); });
    EXPECT_NE(out.find("yüklenemedi"), std::string::npos);
    EXPECT_TRUE(s->tuning().find_path_budget_s == Inf);  // the tuning stays
}

TEST(NavZones, CreatingTheProcessStoreReadsNothing) {
    ZuvNavMesh& s = NAV_MESH();
    EXPECT_EQ(&s, &NAV_MESH());
    ZuvNavMesh fresh;
    EXPECT_EQ(fresh.current_zone(), QString());
    EXPECT_TRUE(fresh.blockers().empty());
    EXPECT_EQ(fresh.tuning().find_path_budget_s, 0.45);
    EXPECT_EQ(fresh.tuning().astar_budget_s, 0.16);
    EXPECT_TRUE(fresh._zones_root.endsWith(QDir::toNativeSeparators(QStringLiteral("data/vavuvo_extracted/assets/zones"))));
}

}  // namespace
}  // namespace orvex
