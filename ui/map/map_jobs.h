#pragma once

// The tactical map's background jobs: reading an image from the asset store
// into an RGB array, decoding one sector tile, composing a 4 x 4 block of
// tiles into one 512-pixel chunk, and drawing one sector's obstacle and
// shore overlay from the navigation data. Pure functions of their
// arguments; any thread (the map's two workers run them). No Qt widget or
// pixmap is touched.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/nav/nav_mesh.h"
#include "ui/map/map_records.h"

namespace orvex {

// One source tile of a chunk: its cell (dx, dz) in 0..3 and asset path.
struct MacroSource {
    int dx = 0;
    int dz = 0;
    QString path;
};

class MapJobs {
public:
    static constexpr int MACRO_PX = 512;
    static constexpr int MACRO_CELL_PX = 128;

    // The image at `rel_path` of the asset store as a contiguous RGB array
    // (an alpha channel is dropped), decoded from memory; none when the
    // bytes are missing, empty or not an image. Never throws.
    static std::optional<cv::Mat> _cv_imread_rgb(const QString& rel_path);
    // ("rgb", tile) at the file's own size, or none.
    static std::optional<RenderJobResult> _job_decode_tile(const QString& path);
    // ("rgb", 512 x 512): each source reduced to its 128 x 128 cell, north
    // up ((dx, 3 - dz) in cells); the rest in the background colour.
    static RenderJobResult _job_compose_macro(const std::vector<MacroSource>& paths);
    // ("bgra", px x px): the sector's shore lines and the merged outlines of
    // its blockers; none when the data holds nothing at all.
    static std::optional<RenderJobResult> rasterise_obstacles(const SectorDrawData& data, int gx, int gz, int px_size,
                                                              double su, int sec_x, int sec_z);
    // The overlay of sector (gx, gz) from `sector_data` (the navigation
    // store's get_sector_data, called on the worker).
    static std::optional<RenderJobResult> _job_render_obs_tile(const std::function<SectorDrawData(int, int)>& sector_data,
                                                               int gx, int gz, int px_size, double su, int sec_x,
                                                               int sec_z);
};

}  // namespace orvex
