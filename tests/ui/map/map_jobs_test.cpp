// The background jobs: the image reader, the chunk composition and the
// obstacle rasteriser over hand-made sector data.

#include <opencv2/imgproc.hpp>

#include <QTemporaryDir>

#include "core/app_paths.h"
#include "core/assets/asset_pack_writer.h"
#include "tests/ui/map/map_fixture.h"
#include "ui/map/map_jobs.h"

namespace orvex::test {
namespace {

// Takes x before y, as the expectations are written, and swaps them because cv::Mat::at wants row,
// then column. The image must hold three 8-bit channels.
cv::Vec3b at(const cv::Mat& m, int x, int y) { return m.at<cv::Vec3b>(y, x); }

TEST(MapJobs, ReadsLooseAndPackedImagesIntoRgb) {
    MapAssets assets;
    // solid() takes red, green, blue but stores blue first, the order imencode expects. Red 200 is
    // therefore found at index 0 further down only if the reader swaps the channels back.
    assets.write(QStringLiteral("ui/maps/detail/1x1.webp"), encoded(solid(8, 8, 200, 10, 20), ".webp"));
    // The name has letters outside ASCII, and 4 wide by 6 high shows up any exchange of columns
    // and rows.
    assets.write(QStringLiteral("ui/maps/detail/çöğ.png"), encoded(solid(4, 6, 10, 200, 30), ".png"));
    // Four channels go in; the loop below expects three, so the reader has to shed the alpha.
    assets.write(QStringLiteral("ui/maps/detail/alpha.webp"), encoded(solid(5, 5, 10, 20, 250, 4), ".webp"));
    assets.write(QStringLiteral("ui/maps/detail/bad.webp"), "not an image");
    assets.write(QStringLiteral("ui/maps/detail/empty.webp"), "");
    assets.apply();
    struct Case {
        const char* path;
        int w, h, r, g, b;
    } cases[] = {{"ui/maps/detail/1x1.webp", 8, 8, 200, 10, 20},
                 {"ui/maps/detail/çöğ.png", 4, 6, 10, 200, 30},
                 {"ui/maps/detail/alpha.webp", 5, 5, 10, 20, 250}};
    for (const Case& c : cases) {
        const std::optional<cv::Mat> m = MapJobs::_cv_imread_rgb(QString::fromUtf8(c.path));
        ASSERT_TRUE(m) << c.path;
        EXPECT_EQ(m->channels(), 3) << c.path;
        EXPECT_TRUE(m->isContinuous());
        EXPECT_EQ(m->cols, c.w);
        EXPECT_EQ(m->rows, c.h);
        const cv::Vec3b px = at(*m, 1, 1);
        EXPECT_NEAR(px[0], c.r, 6) << c.path;
        EXPECT_NEAR(px[1], c.g, 6) << c.path;
        EXPECT_NEAR(px[2], c.b, 6) << c.path;
    }
    // Bytes that don't decode, a file of no bytes and a file that isn't there must all end the
    // same way, as an empty optional rather than an empty image.
    for (const char* p : {"ui/maps/detail/bad.webp", "ui/maps/detail/empty.webp", "ui/maps/detail/none.webp"})
        EXPECT_FALSE(MapJobs::_cv_imread_rgb(QString::fromUtf8(p))) << p;
    EXPECT_FALSE(MapJobs::_job_decode_tile(QStringLiteral("ui/maps/detail/bad.webp")));

    // The same files from a pack.
    QTemporaryDir stage;
    // The staged tree repeats the asset's relative path, so one and the same name finds the image
    // loose or packed.
    const QString staged = stage.filePath(QStringLiteral("ui/maps/detail/çöğ.png"));
    QDir().mkpath(QFileInfo(staged).absolutePath());
    write_all(staged, encoded(solid(4, 6, 10, 200, 30), ".png"));
    build_asset_pack(stage.path(), get_user_data_path(QStringLiteral("assets.pack")));
    assets.apply();
    // The loose copy is still on disk, so without this check the read below could succeed without
    // a pack being in use.
    ASSERT_TRUE(ASSETS().is_packed());
    const std::optional<cv::Mat> packed = MapJobs::_cv_imread_rgb(QStringLiteral("ui/maps/detail/çöğ.png"));
    ASSERT_TRUE(packed);
    EXPECT_NEAR(at(*packed, 0, 0)[1], 200, 6);
}

TEST(MapJobs, ComposesChunksNorthUp) {
    MapAssets assets;
    assets.write(QStringLiteral("t/a.webp"), encoded(solid(256, 256, 250, 0, 0), ".webp"));
    assets.write(QStringLiteral("t/b.webp"), encoded(solid(300, 200, 0, 250, 0), ".webp"));
    assets.write(QStringLiteral("t/bad.webp"), "x");
    assets.apply();
    // The chunk is 4 x 4 cells of 128 pixels. Cell (gx, gz) starts at column gx * 128 and row (3 -
    // gz) * 128, since north is up and rows grow downward: (1, 1) covers columns 128 to 255 and
    // rows 256 to 383.
    const RenderJobResult r = MapJobs::_job_compose_macro(
        {{0, 0, QStringLiteral("t/a.webp")}, {3, 3, QStringLiteral("t/b.webp")}, {1, 1, QStringLiteral("t/bad.webp")}});
    ASSERT_EQ(r.tag, "rgb");
    ASSERT_EQ(r.image.size(), cv::Size(512, 512));
    auto near = [](cv::Vec3b p, int r, int g, int b) {
        return std::abs(p[0] - r) <= 8 && std::abs(p[1] - g) <= 8 && std::abs(p[2] - b) <= 8;
    };
    EXPECT_TRUE(near(at(r.image, 0, 384), 250, 0, 0));    // (0, 0): bottom-left cell
    EXPECT_TRUE(near(at(r.image, 127, 511), 250, 0, 0));
    EXPECT_TRUE(near(at(r.image, 384, 0), 0, 250, 0));    // (3, 3): top-right cell
    EXPECT_TRUE(near(at(r.image, 511, 127), 0, 250, 0));  // 300 x 200 fills exactly its cell
    // One pixel left of cell (3, 3), and on the next line one pixel below it. Both must still be
    // background, which shows that the resized 300 x 200 tile doesn't spill over.
    EXPECT_TRUE(near(at(r.image, 383, 127), 6, 10, 18));
    EXPECT_TRUE(near(at(r.image, 384, 128), 6, 10, 18));
    EXPECT_TRUE(near(at(r.image, 128 + 5, 256 + 5), 6, 10, 18));  // undecodable: background
    // With no tiles at all the job still returns a full image, filled with the background.
    const RenderJobResult empty = MapJobs::_job_compose_macro({});
    EXPECT_EQ(at(empty.image, 200, 200), cv::Vec3b(6, 10, 18));
}

// ---- The obstacle rasteriser

constexpr int GX = 135, GZ = 92;  // the sector of world (0..288, 0..288)
// Pixels per world unit, about 1.78. World x falls on column x * S and world z on row (288 - z) *
// S.
constexpr double S = 512.0 / 288.0;

BlockerOBB box(double x, double z, double hx, double hz) { return BlockerOBB(x, z, 0.0, hx, hz, -100, 100, 0); }

// Turns "no overlay" into an empty Mat, which a test can tell apart from an overlay of full size
// with nothing drawn on it.
cv::Mat raster(const SectorDrawData& d) {
    const auto r = MapJobs::rasterise_obstacles(d, GX, GZ, 512, 288.0, 135, 92);
    return r ? r->image : cv::Mat();
}

// Pixels are blue, green, red, alpha, so p[2] is red and p[0] blue. The rectangle must lie inside
// the image.
int count_red(const cv::Mat& m, cv::Rect roi = {0, 0, 512, 512}) {
    int n = 0;
    for (int y = roi.y; y < roi.y + roi.height; ++y)
        for (int x = roi.x; x < roi.x + roi.width; ++x) {
            const cv::Vec4b p = m.at<cv::Vec4b>(y, x);
            if (p[3] > 0 && p[2] > 100 && p[0] < 120) ++n;
        }
    return n;
}

int count_blue(const cv::Mat& m) {
    int n = 0;
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x) {
            const cv::Vec4b p = m.at<cv::Vec4b>(y, x);
            if (p[3] > 0 && p[0] > p[2]) ++n;
        }
    return n;
}

TEST(MapObstacleRaster, Cases) {
    EXPECT_TRUE(raster({}).empty());  // nothing at all: no overlay

    SectorDrawData water;
    water.water_cells.push_back({0, 0, 16, 16});
    const cv::Mat w = raster(water);
    ASSERT_FALSE(w.empty());
    // Water cells alone do produce an overlay, but every byte of it is zero. reshape(1) lays the
    // four channels out as one because countNonZero accepts a single channel only.
    EXPECT_EQ(cv::countNonZero(w.reshape(1)), 0);

    SectorDrawData shores;
    shores.shores.push_back({10, 10, 200, 10});
    const cv::Mat s = raster(shores);
    EXPECT_GT(count_blue(s), 100);
    EXPECT_EQ(count_red(s), 0);

    SectorDrawData tiny;
    // 0.5 * S is 0.89, which rounds to the 1 pixel named here.
    tiny.blockers.push_back(BlockerOBB(144, 144, 0, 0.5, 0.5, -100, 100, 1));  // radius 1 px
    EXPECT_EQ(count_red(raster(tiny)), 0);

    SectorDrawData circle;
    circle.blockers.push_back(BlockerOBB(144, 144, 0, 20, 20, -100, 100, 1));
    EXPECT_GT(count_red(raster(circle)), 50);

    // Two blockers 2 px apart: one merged outline, none in the gap's middle.
    SectorDrawData two;
    two.blockers.push_back(box(100, 144, 20, 20));
    // The first box ends at x = 120 and this one starts at 120 + 2 / S = 121.125. The middle of
    // the gap is column 214, so the region checked below is columns 213 to 215.
    two.blockers.push_back(box(100 + 40 + 2 / S, 144, 20, 20));
    const cv::Mat t = raster(two);
    const int gap_x = int(std::nearbyint((120 + 1 / S) * S));
    const int mid_y = int(std::nearbyint((288 - 144) * S));
    EXPECT_EQ(count_red(t, cv::Rect(gap_x - 1, mid_y - 10, 3, 20)), 0);

    // A blocker reaching past the west edge draws no line in column 0.
    SectorDrawData west;
    // The box spans x from -20 to 40 and z from 114 to 174, so its horizontal edges lie near rows
    // 203 and 309. Rows 206 to 305 of column 0 hold neither, and red there could only be a false
    // western edge.
    west.blockers.push_back(box(10, 144, 30, 30));
    const cv::Mat wm = raster(west);
    EXPECT_GT(count_red(wm), 50);
    EXPECT_EQ(count_red(wm, cv::Rect(0, 206, 1, 100)), 0);  // between the box's top and bottom edges
}

TEST(MapObstacleRaster, HalvesGoToTheEvenPixel) {
    // World x for pixel column 2.5 and 3.5: a vertical shore line there.
    for (auto [col, expected] : {std::pair{2.5, 2}, std::pair{3.5, 4}}) {
        SectorDrawData d;
        // Undoes the scaling, so that x * S lands on the half pixel. Rounding halves up would give
        // 3 and 4; rounding to even gives 2 and 4.
        const double x = col / S;
        d.shores.push_back({x, 200.0, x, 100.0});
        const cv::Mat m = raster(d);
        int best = -1, best_a = 0;
        for (int c = 0; c < 8; ++c) {
            // The shore runs from z = 200 to z = 100, so row 245 (z = 150) crosses it well away
            // from its ends. The column with the strongest alpha is taken as the line's position.
            const int a = m.at<cv::Vec4b>(int(std::nearbyint((288 - 150) * S)), c)[3];
            if (a > best_a) best_a = a, best = c;
        }
        EXPECT_EQ(best, expected) << col;
    }
}

}  // namespace
}  // namespace orvex::test
