/*
 * Turns asset bytes and navigation data into pixel arrays, each tagged with its channel order.
 * Both image jobs go through one decoder, which reports a failure as no value: the tile job passes
 * that on, while the chunk job leaves the cell in the background colour. The obstacle job fetches
 * its sector through a callback and hands it to the rasteriser, which maps world to pixels, joins
 * close blockers in a padded mask and traces their outlines over the shore lines. No state is kept
 * here between calls.
 */
#include "ui/map/map_jobs.h"

#include <QImage>
#include <cmath>
#include <cstring>
#include <opencv2/imgproc.hpp>

#include "core/assets/asset_pack.h"

namespace orvex {

namespace {

// The integer nearest to v, a half going to the even one.
int nearest(double v) { return int(std::nearbyint(v)); }

}  // namespace

std::optional<cv::Mat> MapJobs::_cv_imread_rgb(const QString& rel_path) {
    try {
        const std::optional<QByteArray> bytes = ASSETS().read_bytes(rel_path);
        if (!bytes || bytes->isEmpty()) return std::nullopt;
        // Qt's decoders (the format told by the bytes), not OpenCV's codec
        // module: that one loads some hundred libraries (GDAL, GDCM, Poppler,
        // ...) into every bot for three formats, tens of MiB resident, their
        // own start-up heap and their clean-up at each exit.
        QImage img = QImage::fromData(*bytes);
        if (img.isNull()) return std::nullopt;
        // This format holds three bytes per pixel in R, G, B order, which is the layout the
        // CV_8UC3 copy below relies on.
        img = std::move(img).convertToFormat(QImage::Format_RGB888);
        if (img.isNull()) return std::nullopt;
        cv::Mat rgb(img.height(), img.width(), CV_8UC3);
        const std::size_t row = std::size_t(img.width()) * 3;
        // Copied row by row because QImage pads its scan lines to four bytes and the Mat does not:
        // a width of 5 has 15 bytes of pixels in a 16-byte line.
        for (int y = 0; y < img.height(); ++y) std::memcpy(rgb.ptr(y), img.constScanLine(y), row);
        return rgb;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<RenderJobResult> MapJobs::_job_decode_tile(const QString& path) {
    std::optional<cv::Mat> img = _cv_imread_rgb(path);
    if (!img) return std::nullopt;
    return RenderJobResult{"rgb", std::move(*img)};
}

RenderJobResult MapJobs::_job_compose_macro(const std::vector<MacroSource>& paths) {
    cv::Mat canvas(MACRO_PX, MACRO_PX, CV_8UC3, cv::Scalar(6, 10, 18));
    for (const MacroSource& src : paths) {
        // A cell outside the 4 x 4 block would give a rectangle beyond the canvas, and OpenCV
        // throws on that.
        if (src.dx < 0 || src.dx > 3 || src.dz < 0 || src.dz > 3) continue;
        std::optional<cv::Mat> tile = _cv_imread_rgb(src.path);
        if (!tile) continue;
        cv::Mat cell;
        cv::resize(*tile, cell, cv::Size(MACRO_CELL_PX, MACRO_CELL_PX), 0, 0, cv::INTER_AREA);
        // Rows grow downwards while dz grows north, so dz 3 lands at y 0 and dz 0 at y 384. The
        // sub-rectangle shares the canvas's pixels, so the copy writes straight into it.
        cell.copyTo(canvas(cv::Rect(src.dx * MACRO_CELL_PX, (3 - src.dz) * MACRO_CELL_PX, MACRO_CELL_PX, MACRO_CELL_PX)));
    }
    return RenderJobResult{"rgb", std::move(canvas)};
}

std::optional<RenderJobResult> MapJobs::rasterise_obstacles(const SectorDrawData& data, int gx, int gz, int px_size,
                                                            double su, int sec_x, int sec_z) {
    if (data.blockers.empty() && data.shores.empty() && data.water_cells.empty()) return std::nullopt;
    // World positions count from the corner of sector (sec_x, sec_z). With su 100 and px_size 200
    // the scale is 2; one sector east, wx0 is 100 and x 130 falls on column 60. In the same row
    // wz_top is 100, so z 75 falls on row 50.
    const double scale = double(px_size) / su;
    const double wx0 = double(gx - sec_x) * su;
    const double wz_top = double(gz + 1 - sec_z) * su;
    auto px = [&](double x, double z) { return cv::Point(nearest((x - wx0) * scale), nearest((wz_top - z) * scale)); };

    cv::Mat overlay(px_size, px_size, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    const cv::Scalar water_col(248, 189, 56, 225);
    for (const ShoreSegment& s : data.shores)
        cv::line(overlay, px(s.xa, s.za), px(s.xb, s.zb), water_col, 1, cv::LINE_AA);
    // Water cells are not drawn: a sector with nothing else gives a fully transparent overlay, not
    // an empty result.
    if (data.blockers.empty()) return RenderJobResult{"bgra", std::move(overlay)};

    // The margin lets a blocker run on past the tile's edge. Where the mask cuts it off, the
    // outline lies at -8 after the shift back, outside the overlay, so no false wall shows along
    // the border.
    constexpr int pad = 8;
    cv::Mat mask(px_size + 2 * pad, px_size + 2 * pad, CV_8UC1, cv::Scalar(0));
    std::vector<std::vector<cv::Point>> poly_list;
    for (const BlockerOBB& b : data.blockers) {
        if (b.kind == 1) {
            const cv::Point c = px(b.x, b.z) + cv::Point(pad, pad);
            cv::circle(mask, c, std::max(1, nearest(b.hx * scale)), cv::Scalar(255), -1);
        } else {
            std::vector<cv::Point> poly;
            for (const auto& [cx, cz] : b.corners) poly.push_back(px(cx, cz) + cv::Point(pad, pad));
            poly_list.push_back(std::move(poly));
        }
    }
    if (!poly_list.empty()) cv::fillPoly(mask, poly_list, cv::Scalar(255));
    // Closing grows and then shrinks the shapes, which fills gaps of a few pixels, so close
    // neighbours share one outline.
    cv::morphologyEx(mask, mask, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5)));
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    // Outlines of holes are returned as well as outer ones; the hierarchy is not read, so both are
    // drawn alike.
    cv::findContours(mask, contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_TC89_KCOS);
    std::vector<std::vector<cv::Point>> wall_polys;
    for (const auto& c : contours) {
        if (cv::contourArea(c) < 5.0) continue;
        std::vector<cv::Point> simple;
        cv::approxPolyDP(c, simple, 0.35, true);
        // Simplifying can leave a point or a single line, which encloses nothing.
        if (simple.size() < 3) continue;
        for (cv::Point& p : simple) p -= cv::Point(pad, pad);
        wall_polys.push_back(std::move(simple));
    }
    if (!wall_polys.empty()) cv::polylines(overlay, wall_polys, true, cv::Scalar(68, 68, 239, 240), 1, cv::LINE_AA);
    return RenderJobResult{"bgra", std::move(overlay)};
}

std::optional<RenderJobResult> MapJobs::_job_render_obs_tile(const std::function<SectorDrawData(int, int)>& sector_data,
                                                             int gx, int gz, int px_size, double su, int sec_x,
                                                             int sec_z) {
    return rasterise_obstacles(sector_data(gx, gz), gx, gz, px_size, su, sec_x, sec_z);
}

}  // namespace orvex
