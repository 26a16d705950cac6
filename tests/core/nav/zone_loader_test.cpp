// Loading a zone's files: the height header cases, the water list
// variants, which navigation file is read, the blocker size filter, band
// flags and ground test, filing into cells and sectors, index numbering and
// a table that ends inside a record.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/errors.h"
#include "tests/core/nav/nav_fixture.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::ZoneFixture;

// Copies the span from the index into a vector, so a list can be compared with a literal one. A
// cell nothing was filed under gives an empty vector.
std::vector<std::uint32_t> cell_list(const ZoneNavData& z, std::int64_t cx, std::int64_t cz) {
    const auto s = z._grid.find(nav::cell_key(cx, cz));
    return {s.begin(), s.end()};
}
// Same as cell_list for the coarser sector index. Sectors are numbered from an offset and not from
// the origin: x just below 0 falls in column 134 and x just above it in 135.
std::vector<std::uint32_t> sector_list(const ZoneNavData& z, int gx, int gz) {
    const auto s = z._sector_blockers.find(nav::pack_sector({gx, gz}));
    return {s.begin(), s.end()};
}

TEST(ZoneLoader, FolderWithoutFilesIsAnEmptyZone) {
    std::string out;
    auto z = ZoneFixture{}.load(out);
    EXPECT_EQ(out, "");
    EXPECT_EQ(z->zone_key, QStringLiteral("t"));
    EXPECT_EQ(z->zone_dir, QStringLiteral("/nowhere/zones/t"));
    EXPECT_EQ(z->blocker_count, 0);
    EXPECT_TRUE(z->_h_raw.empty());
    EXPECT_DOUBLE_EQ(z->_h_cell, 3.0);
    EXPECT_EQ(z->_h_cols, 0);
    EXPECT_TRUE(z->_water_rects.empty());
    EXPECT_TRUE(z->_surf_grid.empty());
    EXPECT_TRUE(z->_grid.empty());
    EXPECT_TRUE(z->_sector_shores.empty());
    EXPECT_DOUBLE_EQ(z->terrain_at(1, 1), 0.0);
}

// Header and samples are checked apart, since they can differ: a bare header is accepted and
// leaves no samples, while zero columns, zero rows or a foreign magic leave the zone as if there
// were no file. None of these prints a line or throws.
TEST(ZoneLoader, HeightHeaderCases) {
    struct Case {
        const char* name;
        datagen::HeightGrid grid;
        bool header_set;
        bool samples;
    };
    datagen::HeightGrid header_only = test::flat_grid(-10, 20, 4, 2, 2, 1.0);
    header_only.samples.clear();  // exactly 32 bytes
    datagen::HeightGrid cell0 = test::flat_grid(0, 0, 0, 2, 2, 1.0);
    datagen::HeightGrid cols0 = test::flat_grid(0, 0, 4, 0, 2, 1.0);
    datagen::HeightGrid rows0 = test::flat_grid(0, 0, 4, 2, 0, 1.0);
    datagen::HeightGrid magic = test::flat_grid(0, 0, 4, 2, 2, 1.0);
    magic.magic = {'M', 'M', 'H', 'G'};
    const Case cases[] = {
        {"32 bytes", header_only, true, false}, {"cell 0", cell0, true, true}, {"cols 0", cols0, false, false},
        {"rows 0", rows0, false, false},        {"magic", magic, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        auto z = ZoneFixture{}.heights(c.grid).load(out);
        EXPECT_EQ(out, "");
        EXPECT_EQ(z->_h_cols, c.header_set ? 2 : 0);
        EXPECT_EQ(z->_h_raw.empty(), !c.samples);
        if (c.header_set) {
            EXPECT_DOUBLE_EQ(z->_h_cell, c.grid.cell == 0 ? 1.0 : 4.0);
        }
        if (std::string(c.name) == "32 bytes") {
            EXPECT_DOUBLE_EQ(z->_h_ox, -10.0);
            EXPECT_DOUBLE_EQ(z->_h_oz, 20.0);
        }
    }
    // A short file (under 32 bytes) is no grid and no error.
    std::string out;
    auto z = ZoneFixture{}.file("heights.bin", QByteArray("MMHF", 4)).load(out);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(z->_h_raw.empty());
}

// A source whose every file fails to read (a damaged pack entry).
class FailingSource final : public ZoneFileSource {
public:
    std::optional<QByteArray> read_bytes(const QString& p) const override {
        throw DataError("entry damaged: " + p.section('/', -1).toStdString());
    }
    std::optional<boost::json::value> read_json(const QString& p) const override {
        throw DataError("entry damaged: " + p.section('/', -1).toStdString());
    }
    bool exists(const QString&) const override { return true; }
};

// The two kinds of failure differ: heights.bin and move.json each get a printed line and loading
// goes on, while a failing navigation file ends the constructor with a DataError. Both lines come
// out before the throw, which fixes the read order as heights, water, navigation.
TEST(ZoneLoader, UnreadableFilesAreReportedOrFail) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(ZoneNavData(QStringLiteral("bad"), QString(), FailingSource{}), DataError);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "[NAV_MESH] heights.bin okuma hatası (bad): entry damaged: heights.bin\n"
              "[NAV_MESH] move.json okuma hatası (bad): entry damaged: move.json\n");
    // A second run for the wording, as EXPECT_THROW does not hand over the exception. The capture
    // ends after the catch because the throw skips the rest of the try block.
    try {
        testing::internal::CaptureStdout();
        ZoneNavData z(QStringLiteral("bad"), QString(), FailingSource{});
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "nav_p8.bin: entry damaged: nav_p8.bin");
    }
    testing::internal::GetCapturedStdout();
}

// A short or non-list entry is passed over in silence and reading goes on. A value that cannot
// become a finite number ends the list with a printed line but keeps what came before: in the
// fifth case the first rectangle stays and the valid third is not read.
TEST(ZoneLoader, WaterListVariants) {
    struct Case {
        const char* name;
        const char* json;
        std::vector<WaterRect> rects;
        bool line;
    } cases[] = {
        {"plain", R"({"water": [[1, 2, 3, 4, 5]]})", {{1, 2, 3, 4, 5}}, false},
        {"three numbers and a text skipped", R"({"water": [[1, 2, 3], "abcde", [1, 2, 3, 4, 5]]})", {{1, 2, 3, 4, 5}}, false},
        {"numeric text", R"({"water": [[1, 2, "5", 4, 5]]})", {{1, 2, 5, 4, 5}}, false},
        {"extra values ignored", R"({"water": [[1, 2, 3, 4, 5, "x", null]]})", {{1, 2, 3, 4, 5}}, false},
        {"bad value ends the list", R"({"water": [[1, 2, 3, 4, 5], [1, "x", 3, 4, 5], [6, 7, 8, 9, 10]]})", {{1, 2, 3, 4, 5}}, true},
        {"null value", R"({"water": [[1, 2, 3, 4, null]]})", {}, true},
        {"huge number is not finite", R"({"water": [[0, 0, 1e999, 4, 5]]})", {}, true},
        {"nan text", R"({"water": [[0, 0, "nan", 4, 5]]})", {}, true},
        {"no water key", R"({"other": 1})", {}, false},
        {"top level not an object", R"([[1, 2, 3, 4, 5]])", {}, false},
        {"water a text", R"({"water": "12345"})", {}, false},
        {"water a number", R"({"water": 5})", {}, true},
        {"malformed", R"({"water": [)", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        auto z = ZoneFixture{}.file("move.json", QByteArray(c.json)).load(out);
        EXPECT_EQ(z->_water_rects, c.rects);
        // Compares the start of the output and nothing after the colon, where the cause follows in
        // words that vary by case.
        EXPECT_EQ(out.rfind("[NAV_MESH] move.json okuma hatası (t): ", 0) == 0, c.line) << out;
    }
}

TEST(ZoneLoader, WhichNavigationFileIsRead) {
    // The two files hold different numbers of blockers, so the count tells which was read: 1 for
    // nav_p8.bin, 2 for nav.bin.
    datagen::NavFile one;
    one.blockers = {datagen::box(5, 5, 1, 1)};
    datagen::NavFile two = one;
    two.blockers.push_back(datagen::box(9, 9, 1, 1));
    auto both = ZoneFixture{}.nav(one, "nav_p8.bin").nav(two, "nav.bin").load();
    EXPECT_EQ(both->blocker_count, 1);
    auto fallback = ZoneFixture{}.nav(two, "nav.bin").load();
    EXPECT_EQ(fallback->blocker_count, 2);
    // A present but empty "nav_p8.bin" still counts: "nav.bin" is not read.
    auto empty = ZoneFixture{}.file("nav_p8.bin", QByteArray()).nav(two, "nav.bin").load();
    EXPECT_EQ(empty->blocker_count, 0);
    datagen::NavFile magic = two;
    magic.magic = {'M', 'M', 'N', 'X'};
    EXPECT_EQ(ZoneFixture{}.nav(magic).load()->blocker_count, 0);
    // The header takes 16 bytes, so 15 stop one short of it. Such a file counts as having no
    // blockers and does not throw, unlike a table cut inside a record.
    EXPECT_EQ(ZoneFixture{}.file("nav_p8.bin", datagen::nav_bin(two).left(15)).load()->blocker_count, 0);
}

TEST(ZoneLoader, SizeFilterBounds) {
    // Half extents. A record goes when both are at most 0.01 or when either is above 2500: 0.005 x
    // 3 stays because one side is long enough, and 2500 itself is still accepted.
    struct Case {
        float hx, hz;
        bool kept;
    } cases[] = {{0.005f, 3.0f, true}, {0.01f, 0.01f, false}, {0.011f, 0.005f, true}, {2500.0f, 1.0f, true},
                 {2500.01f, 1.0f, false}, {1.0f, 2500.01f, false}};
    for (const auto& c : cases) {
        datagen::NavFile f;
        f.blockers = {datagen::box(0, 0, c.hx, c.hz)};
        EXPECT_EQ(ZoneFixture{}.nav(f).load()->blocker_count, c.kept ? 1 : 0) << c.hx << " x " << c.hz;
    }
}

TEST(ZoneLoader, ExtentsAndFiling) {
    datagen::NavFile f;
    // Cells are 16 m wide. Box 1 spans x 15.7 to 16.1 and so lands in cells 0 and 1; circle 2
    // spans -0.75 to -0.25 and lands in cell -1, which truncating toward zero would turn into 0.
    f.blockers = {datagen::circle(100, 100, 2), datagen::box(15.9f, 8, 0.2f, 0.2f), datagen::circle(-0.5f, 8, 0.25f),
                  datagen::box(40, 40, 2, 1, float(std::numbers::pi / 2))};
    // A circle's second half extent is stored as given but must not widen it. Were 7 used, z would
    // run from 93 to 107, touch cell 5 as well as 6, and raise the cell count below.
    f.blockers[0].hz = 7;
    auto z = ZoneFixture{}.nav(f).load();
    ASSERT_EQ(z->blocker_count, 4);
    EXPECT_FLOAT_EQ(z->_bahx[0], 2.0f);  // a circle's extents are its radius
    EXPECT_FLOAT_EQ(z->_bahz[0], 2.0f);
    EXPECT_FLOAT_EQ(z->_bhz[0], 7.0f);
    EXPECT_EQ(z->_bkind[0], 1);
    EXPECT_NEAR(z->_bahx[3], 1.0f, 1e-6);
    EXPECT_NEAR(z->_bahz[3], 2.0f, 1e-6);
    EXPECT_EQ(cell_list(*z, 0, 0), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(cell_list(*z, 1, 0), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(cell_list(*z, -1, 0), (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(sector_list(*z, 134, 92), (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(sector_list(*z, 135, 92), (std::vector<std::uint32_t>{0, 1, 3}));
    // Every list increasing, each index once, and no margin added.
    z->_grid.for_each([](std::int64_t, std::span<const std::uint32_t> l) {
        for (std::size_t i = 1; i < l.size(); ++i) EXPECT_LT(l[i - 1], l[i]);
    });
    EXPECT_TRUE(cell_list(*z, 2, 0).empty());
    EXPECT_EQ(z->_grid.size(), 2u + 1u + 1u + 1u);  // cells 0,1 / -1 / (6,6) / (2,2)
}

TEST(ZoneLoader, BandFlagsAndTheGroundTest) {
    // The same box each time, so that flag, band and heights alone decide. Flag 1 weighs min_y
    // against the ground and flag 2 weighs max_y; with ground at 0 a min_y of 2.1 is kept and 2.3
    // is dropped. Without heights there is no ground to compare with, so the record stays.
    const auto banded = [](std::uint8_t flag, float min_y, float max_y) {
        datagen::BlockerRecord b = datagen::box(0, 0, 1, 1);
        b.flag = flag;
        b.min_y = min_y;
        b.max_y = max_y;
        return b;
    };
    struct Case {
        const char* name;
        datagen::BlockerRecord rec;
        bool with_heights;
        bool kept;
    } cases[] = {
        {"flag 0 far above the ground", banded(0, 500, 600), true, true},
        {"flag 1 min 2.3 above the ground", banded(1, 2.3f, 0), true, false},
        {"flag 1 min 2.1 above the ground", banded(1, 2.1f, 0), true, true},
        {"flag 3 on the ground", banded(3, -1, 5), true, true},
        {"flag 2 max 0.6 below the ground", banded(2, 0, -0.6f), true, false},
        {"flag 3 without heights", banded(3, 500, 600), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        datagen::NavFile f;
        f.blockers = {c.rec};
        ZoneFixture z;
        if (c.with_heights) z.heights(test::flat_grid(-64, -64, 4, 32, 32, 0.0));
        EXPECT_EQ(z.nav(f).load()->blocker_count, c.kept ? 1 : 0);
    }
    // A negative word gives kind and flag from its lowest two bytes.
    datagen::NavFile f;
    f.blockers = {datagen::box(0, 0, 1, 1)};
    // As a signed number this is -65535. The low byte makes the record a circle although box()
    // built it, the next byte turns the band off, and the set upper bytes must not leak into
    // either.
    f.blockers[0].word = std::int32_t(0xFFFF0001u);  // kind 1, flag 0
    f.blockers[0].min_y = 900;
    auto z = ZoneFixture{}.heights(test::flat_grid(-64, -64, 4, 32, 32)).nav(f).load();
    ASSERT_EQ(z->blocker_count, 1);
    EXPECT_EQ(z->_bkind[0], 1);
}

TEST(ZoneLoader, IndexesCountKeptRecordsOnly) {
    datagen::NavFile f;
    // The first box falls to the size filter and takes no index with it, so the file's second
    // record becomes 0 and its third 1. Indexes in the loaded zone thus need not match positions
    // in the file.
    f.blockers = {datagen::box(0, 0, 0.001f, 0.001f), datagen::box(30, 30, 1, 1), datagen::box(60, 60, 1, 1)};
    auto z = ZoneFixture{}.nav(f).load();
    ASSERT_EQ(z->blocker_count, 2);
    EXPECT_FLOAT_EQ(z->_bx[0], 30.0f);
    EXPECT_EQ(cell_list(*z, 1, 1), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(cell_list(*z, 3, 3), (std::vector<std::uint32_t>{1}));
}

TEST(ZoneLoader, TableEndingInsideARecordFails) {
    datagen::NavFile f;
    f.blockers = {datagen::box(1, 1, 1, 1), datagen::box(2, 2, 1, 1), datagen::box(3, 3, 1, 1)};
    const QByteArray whole = datagen::nav_bin(f);
    try {
        // Header 16 bytes, records 40 each: the cut table ends at byte 132, inside the third
        // record. The message names that record by its zero-based index 2 and its start, 16 + 2 *
        // 40 = 96.
        ZoneFixture{}.file("nav_p8.bin", whole.left(whole.size() - 4)).load();
        ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "nav_p8.bin: blocker table ends inside record 2 (byte 96)");
    }
    // More records declared than present, ending on a record boundary:
    // the records present are read.
    f.nb = 10;
    const QByteArray cut = datagen::nav_bin(f).left(16 + 80);
    EXPECT_EQ(ZoneFixture{}.file("nav.bin", cut).load()->blocker_count, 2);
}

// Blockers of 5 km are filed in nearly 100,000 cells each: past the
// zone's budget of index entries the rest are left out and counted.
TEST(ZoneLoader, IndexEntriesBeyondTheBudgetAreLeftOut) {
    datagen::NavFile f;
    // 2500 is the largest half extent the size filter lets through, so what is dropped here is
    // dropped for the budget. Each box covers some 314 x 314 cells of 16 m.
    for (int i = 0; i < 12; ++i) f.blockers.push_back(datagen::box(float(i), 0, 2500, 2500));
    f.blockers.push_back(datagen::box(1, 1, 1, 1));
    std::string out;
    const auto z = ZoneFixture{}.nav(f).load(out);
    EXPECT_EQ(z->blocker_count, 11);  // ten of about 98,500 entries each, then the small one
    EXPECT_EQ(z->skipped_blockers, 2);
    EXPECT_EQ(z->_bhx.back(), 1.0f);  // a small one after them still fits
    EXPECT_EQ(out, "[NAV_MESH] 't': bozuk kayıtlar atlandı (2 engel, 0 yüzey üçgeni, 0 su alanı).\n");
}

// The flat-ground pass weighs each 16 m block of the grid over a window
// that grows with the cell, so a header of kilometre cells makes a few
// hundred bytes name millions of blocks, each over a window of millions
// more. A complete grid beyond the pass's budget is refused at once; the
// same cells over a grid the file does not hold are no work and load.
TEST(ZoneLoader, AGridBeyondTheFlatPassBudgetIsRefused) {
    struct Case {
        const char* name;
        std::uint32_t cell, cols, rows;
        bool refused;
        bool cut = false;  // only the first row of samples
    };
    // Blocks are 16 m, so 8 cells of 8,176 m span 65,408 m, or 4,088 blocks a side and over 16
    // million in all. Span is not the whole measure: 2 x 2 cells of 1,152 m reach 2,304 m and are
    // refused, while 20 x 20 of 100 m reach 2,000 m and load, since the window grows with the
    // cell.
    const Case cases[] = {
        {"8,176 m cells over 9 x 9", 8176, 9, 9, true},
        {"8,176 m cells over 8 x 8 (356 bytes)", 8176, 8, 8, true},
        {"1,152 m cells over 36 x 36 (5.5 KB)", 1152, 36, 36, true},
        {"1,152 m cells over 2 x 2", 1152, 2, 2, true},
        {"8,176 m cells, samples cut", 8176, 8, 8, false, true},
        {"100 m cells over 20 x 20", 100, 20, 20, false},
        {"3 m cells over 600 x 400", 3, 600, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        datagen::HeightGrid g = test::flat_grid(-40, -40, c.cell, c.cols, c.rows);
        // A row has one sample more than it has cells, so this leaves exactly the first row.
        if (c.cut) g.samples.resize(c.cols + 1);
        const ZoneFixture zone = ZoneFixture{}.heights(g).nav(datagen::NavFile{});
        if (!c.refused) {
            std::string out;
            EXPECT_EQ(zone.load(out)->_h_cols, c.cols);
            EXPECT_EQ(out, "");
            continue;
        }
        try {
            zone.load();
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            // Finding the text at position 0 pins the start of the message, with the grid's own
            // numbers in it, and leaves the span that follows open.
            EXPECT_EQ(std::string(e.what()).rfind("heights.bin: a grid of " + std::to_string(c.cols) + " x " +
                                                      std::to_string(c.rows) + " cells of " + std::to_string(c.cell) +
                                                      " m spans ",
                                                  0),
                      0u)
                << e.what();
        }
    }
}

}  // namespace
}  // namespace orvex
