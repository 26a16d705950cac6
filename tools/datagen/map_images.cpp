/*
 * Builds the map pictures from generated zone data. write_map_images loads the demo zones into a
 * memory source, reads them back through the navigation mesh and paints one tile for each sector
 * that map_tile_sectors lists. Each tile is written out at full size, and a shrunken copy goes
 * into the shared atlas if the sector lies in its range. The atlas can therefore be encoded only
 * after the loop, and the icons, which need no zone data, come last. Grid x grows to the right and
 * grid z grows upwards in the pictures, so rows are counted from the highest z.
 */
#include "tools/datagen/map_images.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/nav/nav_mesh.h"
#include "core/nav/zone_source.h"
#include "tools/datagen/demo_places.h"
#include "tools/datagen/zone_gen.h"

namespace orvex::datagen {

namespace {

constexpr int TILE_PX = 256;
constexpr int ATLAS_PX = 32;  // per sector
// Both ends are inclusive, hence the + 1 in the atlas size: (174 - 68 + 1) * 32 = 3424 pixels
// across and (110 - 84 + 1) * 32 = 864 down.
constexpr int ATLAS_GX0 = 68, ATLAS_GX1 = 174, ATLAS_GZ0 = 84, ATLAS_GZ1 = 110;
const cv::Scalar GROUND_BGR(70, 120, 96);
const cv::Scalar WATER_BGR(170, 100, 40);
const cv::Scalar BLOCKER_BGR(48, 44, 42);

// Floor, not a plain cast, keeps negative coordinates right: half a sector below zero gives off -
// 1, where truncation would give off.
int sector_of(double v, int off) { return int(std::floor(v / nav::SECTOR_U)) + off; }

// Ground shaded by height: low is darker and greener, high lighter.
cv::Vec3b ground_colour(double h) {
    // Heights from -6 to 10 m span the whole ramp and anything beyond is clamped, which also keeps
    // the uchar casts in range. A height of 2 m gives t = 0.5 and the colour (70, 130, 110) in BGR
    // order.
    const double t = std::clamp((h + 6.0) / 16.0, 0.0, 1.0);
    return cv::Vec3b(uchar(50 + 40 * t), uchar(95 + 70 * t), uchar(70 + 80 * t));
}

QByteArray encode(const cv::Mat& bgr, const char* ext, std::vector<int> params = {}) {
    std::vector<uchar> buf;
    if (!cv::imencode(ext, bgr, buf, params)) throw OrvexError(std::string("cannot encode a map image as ") + ext);
    return QByteArray(reinterpret_cast<const char*>(buf.data()), qsizetype(buf.size()));
}

// One sector's picture: heights sampled every 4.5 m and smoothed up, then
// the water cells and the blockers over it.
cv::Mat paint_sector(const ZuvNavMesh& mesh, int gx, int gz) {
    // This undoes sector_of: x0 is the sector's low x edge and z_top its high z edge, the latter
    // being row 0 of the picture.
    const double x0 = (gx - nav::SEC_X) * nav::SECTOR_U;
    const double z_top = (gz + 1 - nav::SEC_Z) * nav::SECTOR_U;
    constexpr int N = 64;
    cv::Mat coarse(N, N, CV_8UC3);
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c)
            coarse.at<cv::Vec3b>(r, c) =
                ground_colour(mesh.terrain_at(x0 + (c + 0.5) * nav::SECTOR_U / N, z_top - (r + 0.5) * nav::SECTOR_U / N));
    cv::Mat img;
    cv::resize(coarse, img, cv::Size(TILE_PX, TILE_PX), 0, 0, cv::INTER_LINEAR);
    const double s = TILE_PX / nav::SECTOR_U;
    // World metres to tile pixels. z is subtracted from z_top because image rows grow downwards,
    // so the water rectangles below pass z1 for their upper corner. Points outside the sector give
    // pixels outside the tile, which OpenCV clips.
    auto px = [&](double x, double z) { return cv::Point(int(std::lround((x - x0) * s)), int(std::lround((z_top - z) * s))); };
    const SectorDrawData d = mesh.get_sector_data(gx, gz);
    for (const WaterCell& w : d.water_cells) cv::rectangle(img, px(w.x0, w.z1), px(w.x1, w.z0), WATER_BGR, cv::FILLED);
    std::vector<std::vector<cv::Point>> boxes;
    for (const BlockerOBB& b : d.blockers) {
        if (b.kind == 1) {
            // The radius comes from hx alone, and at least one pixel is drawn so that a thin
            // obstacle doesn't vanish at this scale.
            cv::circle(img, px(b.x, b.z), std::max(1, int(std::lround(b.hx * s))), BLOCKER_BGR, cv::FILLED);
            continue;
        }
        std::vector<cv::Point> poly;
        for (const auto& [cx, cz] : b.corners) poly.push_back(px(cx, cz));
        boxes.push_back(std::move(poly));
    }
    if (!boxes.empty()) cv::fillPoly(img, boxes, BLOCKER_BGR);
    return img;
}

// Drawn on a fully transparent four-channel canvas, so the result has to go into a format that
// keeps alpha; the caller uses PNG. The thin dark rim is drawn last, over the edge of the coloured
// shape.
cv::Mat icon(const cv::Scalar& bgr, bool ring) {
    cv::Mat m(32, 32, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    cv::circle(m, {16, 16}, 13, cv::Scalar(bgr[0], bgr[1], bgr[2], 255), ring ? 4 : cv::FILLED, cv::LINE_AA);
    cv::circle(m, {16, 16}, 14, cv::Scalar(20, 20, 20, 255), 1, cv::LINE_AA);
    return m;
}

}  // namespace

std::vector<std::pair<int, int>> map_tile_sectors() {
    std::vector<std::pair<int, int>> out;
    for (const demo::Town& t : demo::TOWNS) {
        const nav::TeleportPreset* p = nav::find_teleport_preset(t.preset);
        // A town without a known preset gets no tiles. Each other town adds nine sectors, and
        // nothing removes duplicates, so overlapping windows would list a sector twice.
        if (!p) continue;
        const int gx = sector_of(p->x, nav::SEC_X), gz = sector_of(p->z, nav::SEC_Z);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) out.emplace_back(gx + dx, gz + dz);
    }
    return out;
}

// The order matters to write_map_images, which picks colour and shape by position: the first two
// are rings, the rest filled discs.
std::vector<QString> map_icon_names() {
    return {QStringLiteral("map_icon_tel01@2x.png"), QStringLiteral("gate@2x.png"), QStringLiteral("npc_potion.png"),
            QStringLiteral("npc_smith.png"), QStringLiteral("npc_storage.png"), QStringLiteral("npc_stable.png"), QStringLiteral("npc_shop.png")};
}

void write_map_images(const QString& root, Summary& summary) {
    const auto put = [&](const QString& rel, const QByteArray& data) { write_tree_file(root, rel, data, summary); };

    // The zones as the program will read them.
    MemoryZoneSource source;
    for (const ZoneFiles& z : demo_zones()) {
        if (z.heights) source.put(z.key, QStringLiteral("heights.bin"), *z.heights);
        if (z.move) source.put(z.key, QStringLiteral("move.json"), *z.move);
        if (z.nav) source.put(z.key, z.nav_name, *z.nav);
    }
    ZuvNavMesh mesh(source, NavTuning::unbounded());

    cv::Mat atlas(ATLAS_PX * (ATLAS_GZ1 - ATLAS_GZ0 + 1), ATLAS_PX * (ATLAS_GX1 - ATLAS_GX0 + 1), CV_8UC3, GROUND_BGR);
    for (const auto& [gx, gz] : map_tile_sectors()) {
        // The zone must be loaded before painting, since paint_sector takes its heights, water and
        // blockers from the mesh.
        mesh.load_zone(mesh.zone_for_sector(gx, gz));
        const cv::Mat tile = paint_sector(mesh, gx, gz);
        put(QStringLiteral("ui/maps/detail/%1x%2.webp").arg(gx).arg(gz), encode(tile, ".webp", {cv::IMWRITE_WEBP_QUALITY, 90}));
        // Skips only the atlas copy; the detail tile has already been written. The check also
        // keeps the rectangle below inside the atlas, as OpenCV throws on one that reaches out.
        if (gx < ATLAS_GX0 || gx > ATLAS_GX1 || gz < ATLAS_GZ0 || gz > ATLAS_GZ1) continue;
        cv::Mat small;
        cv::resize(tile, small, cv::Size(ATLAS_PX, ATLAS_PX), 0, 0, cv::INTER_AREA);
        // Rows are flipped here too: gz 110 lands at row 0 and gz 84 at row 26 * 32 = 832.
        small.copyTo(atlas(cv::Rect((gx - ATLAS_GX0) * ATLAS_PX, (ATLAS_GZ1 - gz) * ATLAS_PX, ATLAS_PX, ATLAS_PX)));
    }
    put(QStringLiteral("ui/maps/overview.jpg"), encode(atlas, ".jpg", {cv::IMWRITE_JPEG_QUALITY, 85}));

    const cv::Scalar colours[] = {{247, 85, 168}, {248, 189, 56}, {60, 60, 220}, {120, 120, 130}, {40, 160, 230}, {60, 180, 90}};
    const std::vector<QString> names = map_icon_names();
    // There are seven names for six colours, so the last icon takes the first colour again but as
    // a disc, not a ring.
    for (std::size_t i = 0; i < names.size(); ++i)
        put(QStringLiteral("ui/maps/icons/") + names[i], encode(icon(colours[i % 6], i < 2), ".png"));
}

}  // namespace orvex::datagen
