// The frame and its background layer: the render pool's glue (submission,
// collection, the image getters), the cached background pixmap with its
// key, the terrain at three levels of detail (atlas, chunks, tiles) and
// the obstacle overlays, and the release of the images when the map has
// not been looked at for a while.

#include <QPainter>
#include <QPaintEvent>
#include <cmath>

#include "core/text.h"
#include "ui/map/map_jobs.h"
#include "ui/map/tactical_map_widget.h"

namespace orvex {

namespace {

// Division rounded down, where plain `/` cuts toward zero: -1 and -4 give -1, -5 gives -2. Without
// it sectors -3 to 3 would all land in chunk 0.
int floor_div4(int g) { return g >= 0 ? g / 4 : -((-g + 3) / 4); }

QString tile_name(int gx, int gz) {
    return QString::number(gx) + u'x' + QString::number(gz) + QStringLiteral(".webp");
}

// `a` is the top left corner and `b` the bottom right; swapped corners give a negative size.
QRectF rect_between(const QPointF& a, const QPointF& b) { return QRectF(a.x(), a.y(), b.x() - a.x(), b.y() - a.y()); }

}  // namespace

// ---- Render pool glue

void TacticalMapWidget::_submit_job(MapJobKind kind, int a, int b, MapRenderPool::JobFn fn) {
    // The pool silently ignores a key that is already pending, so the getters may ask again on
    // every rebuild. It also refuses when its table is full, so a caller can't take the job as
    // accepted.
    _executor->submit({kind, a, b}, std::move(fn));
}

// Files finished jobs into the caches within the pool's time budget. An empty result is stored
// too, which marks the key as having no image and stops further requests while the entry is held.
bool TacticalMapWidget::_poll_async_jobs() {
    const bool got = _executor->poll(options_.hires_clock, [this](const MapJobKey& key, std::optional<QPixmap> pix) {
        const std::pair<int, int> k{key.a, key.b};
        switch (key.kind) {
        case MapJobKind::tile:
            // A scaled copy made from an earlier pixmap of this sector must not outlive it.
            _scaled_tiles.erase(k);
            _tile_cache.put(k, std::move(pix), TILE_CAP);
            break;
        case MapJobKind::macro: _macro_cache.put(k, std::move(pix), MACRO_CAP); break;
        case MapJobKind::obs: _obs_tile_cache.put(k, std::move(pix), OBS_CAP); break;
        case MapJobKind::atlas:
            _overview_pixmap = std::move(pix);
            // `missing` is final until _release_images resets the state, because paintEvent asks
            // only in `not_asked`.
            _atlas_state = _overview_pixmap ? AtlasState::loaded : AtlasState::missing;
            break;
        }
    });
    // The cached background was drawn without these images; an empty key makes the next
    // _draw_background_layer rebuild it.
    if (got) _last_bg_key.reset();
    return got;
}

// An empty return has two meanings: the sector is known to have no image, or its job is still to
// come. Callers tell them apart with _tile_cache.contains, which is true only in the first case.
std::optional<QPixmap> TacticalMapWidget::_get_sector_tile(int gx, int gz, bool mark_missing) {
    const std::pair<int, int> key{gx, gz};
    if (const std::optional<QPixmap>* hit = _tile_cache.get(key)) return *hit;
    auto it = _available_tiles.find(tile_name(gx, gz));
    if (it == _available_tiles.end()) {
        // Stored without trimming, so noting an absent file pushes no decoded tile out in the
        // middle of a rebuild. _tiles_cover_view relies on this: a tile it saw is still held when
        // the sectors are drawn.
        _tile_cache.put_direct(key, std::nullopt);
        return std::nullopt;
    }
    const QString path = it->second;
    _submit_job(MapJobKind::tile, gx, gz, [path] { return MapJobs::_job_decode_tile(path); });
    // Keeps the layer from being taken as finished. Requests for the border ring pass false, since
    // those sectors are not visible.
    if (mark_missing) _frame_missing = true;
    return std::nullopt;
}

// A chunk covers 4 x 4 sectors: chunk (17, 25) takes columns 68 to 71 and rows 100 to 103. Sectors
// without a file are left out of the source list, so a chunk at the edge of the map is composed
// from fewer tiles.
std::optional<QPixmap> TacticalMapWidget::_get_macro_chunk(int chunk_x, int chunk_z) {
    const std::pair<int, int> key{chunk_x, chunk_z};
    if (const std::optional<QPixmap>* hit = _macro_cache.get(key)) return *hit;
    std::vector<MacroSource> paths;
    for (int dx = 0; dx < 4; ++dx)
        for (int dz = 0; dz < 4; ++dz) {
            auto it = _available_tiles.find(tile_name(chunk_x * 4 + dx, chunk_z * 4 + dz));
            if (it != _available_tiles.end() && !it->second.isEmpty()) paths.push_back({dx, dz, it->second});
        }
    // With no source at all the absence is recorded, which spares the sixteen name lookups next
    // time.
    if (paths.empty()) {
        _macro_cache.put(key, std::nullopt, MACRO_CAP);
        return std::nullopt;
    }
    _submit_job(MapJobKind::macro, chunk_x, chunk_z,
                [paths = std::move(paths)] { return std::optional(MapJobs::_job_compose_macro(paths)); });
    _frame_missing = true;
    return std::nullopt;
}

std::optional<QPixmap> TacticalMapWidget::_get_sector_obstacle_overlay(int gx, int gz) {
    const std::pair<int, int> key{gx, gz};
    if (const std::optional<QPixmap>* hit = _obs_tile_cache.get(key)) return *hit;
    // The function object is copied into the job, which runs on a worker and so does not reach
    // back into the widget.
    auto data = options_.nav.get_sector_data;
    _submit_job(MapJobKind::obs, gx, gz, [data, gx, gz] {
        return MapJobs::_job_render_obs_tile(data, gx, gz, OBS_TILE_PX, SECTOR_U, SEC_X, SEC_Z);
    });
    _frame_missing = true;
    return std::nullopt;
}

// ---- Memory

void TacticalMapWidget::_release_images() {
    // Everything drawn from images goes together with the keys that vouch for it; a key left
    // behind would claim a cache that is now empty.
    _tile_cache.clear();
    _macro_cache.clear();
    _obs_tile_cache.clear();
    _scaled_tiles.clear();
    // No real key equals this one, because the pixel ratio in it is never negative.
    _scaled_key = {-1.0, -1.0};
    _hud_pieces.clear();
    _icon_scaled.clear();
    _text_sprites.clear();
    _text_seen.clear();
    _training_sprites.clear();
    _training_key = {-1.0, -1.0};
    _bg_cache_pixmap.reset();
    _last_bg_key.reset();
    _overview_pixmap.reset();
    _atlas_state = AtlasState::not_asked;
    // Without the drop, jobs still pending would be filed into the emptied caches. It also frees
    // their keys, so the next paint can submit them again.
    _executor->drop();
    _last_paint_ts.reset();
}

qint64 TacticalMapWidget::cache_bytes() const {
    return pixmap_bytes(_tile_cache) + pixmap_bytes(_macro_cache) + pixmap_bytes(_obs_tile_cache);
}

qint64 TacticalMapWidget::scaled_copy_bytes() const {
    qint64 n = 0;
    // Width and height are device pixels: a 512 x 512 copy of depth 32 counts 1048576 bytes.
    for (const auto& [k, pix] : _scaled_tiles) n += qint64(pix.width()) * pix.height() * (pix.depth() / 8);
    return n;
}

qint64 TacticalMapWidget::image_bytes() const {
    auto bytes = [](const std::optional<QPixmap>& p) {
        return p ? qint64(p->width()) * p->height() * (p->depth() / 8) : qint64(0);
    };
    return cache_bytes() + scaled_copy_bytes() + bytes(_bg_cache_pixmap) + bytes(_overview_pixmap);
}

// ---- The frame

void TacticalMapWidget::paintEvent(QPaintEvent*) {
    const double t_start = hires_now();
    _last_paint_ts = now();
    // Collected before the background is drawn, so images finished since the last paint appear in
    // this frame.
    _poll_async_jobs();
    if (_atlas_state == AtlasState::not_asked) {
        const QString path = _maps_rel + QStringLiteral("/overview.jpg");
        _submit_job(MapJobKind::atlas, 0, 0, [path]() -> std::optional<RenderJobResult> {
            std::optional<cv::Mat> img = MapJobs::_cv_imread_rgb(path);
            if (!img) return std::nullopt;
            return RenderJobResult{"rgb", std::move(*img)};
        });
        // submit reports nothing, so the table is asked whether the job was accepted. If not, the
        // state stays `not_asked` and the next paint tries again.
        if (_executor->is_pending({MapJobKind::atlas, 0, 0})) _atlas_state = AtlasState::pending;
    }
    _painted_texts.clear();
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const double w = width(), h = height();
    const double cx = w * 0.5, cy = h * 0.5;
    const QPixmap& bg = _draw_background_layer(w, h, cx, cy);
    // Drawing order is stacking order: background, landmarks, training area, route, entities,
    // player, and the HUD on top.
    painter.drawPixmap(QPointF(0, 0), bg);
    if (show_labels_npcs) _draw_map_landmarks_and_npcs(painter, w, h, cx, cy);
    _draw_training_area(painter, cx, cy);
    _draw_navigation_route(painter, cx, cy);
    _draw_entities(painter, w, h, cx, cy);
    _draw_player_marker(painter, cx, cy);
    // Taken before the HUD is drawn, so the HUD's own cost shows only in the total below.
    _last_frame_ms = (hires_now() - t_start) * 1000.0;
    _draw_hud_overlays(painter, w, h, cx, cy);
    _last_paint_total_ms = (hires_now() - t_start) * 1000.0;
}

// At least 1, so a widget of no size still gets a valid pixmap. In the default rounding mode
// halves go to the even number: 801 at ratio 1.5 is 1201.5 and gives 1202, 803 gives 1204.
int TacticalMapWidget::device_extent(double logical, double dpr) {
    return std::max(1, int(std::nearbyint(logical * dpr)));
}

// Rounding lets tiny movements reuse the cached layer: centres 100.01 and 100.04 both become
// 100.0. Whatever else changes the look of the layer must be part of the key or reset it.
BackgroundKey TacticalMapWidget::_background_key(double w, double h, double dpr) const {
    return {text::round_to(view_center_x(), 1), text::round_to(view_center_z(), 1), text::round_to(zoom, 3),
            device_extent(w, dpr), device_extent(h, dpr), text::round_to(dpr, 2), show_obstacles};
}

const QPixmap& TacticalMapWidget::_draw_background_layer(double w, double h, double cx, double cy) {
    double dpr = devicePixelRatioF();
    // Written as a negated comparison so that NaN is caught as well as zero and negative ratios.
    if (!(dpr > 0.0)) dpr = 1.0;
    dpr = std::max(1.0, dpr);
    const BackgroundKey key = _background_key(w, h, dpr);
    if (_bg_cache_pixmap && _last_bg_key == key && _bg_cache_pixmap->width() == key.pw &&
        _bg_cache_pixmap->height() == key.ph)
        return *_bg_cache_pixmap;
    // The pixmap is reallocated only for a new size; otherwise the old picture is still in it and
    // has to be painted over completely.
    if (!_bg_cache_pixmap || _bg_cache_pixmap->width() != key.pw || _bg_cache_pixmap->height() != key.ph)
        _bg_cache_pixmap = QPixmap(key.pw, key.ph);
    QPixmap& pix = *_bg_cache_pixmap;
    pix.setDevicePixelRatio(dpr);
    // Cleared before drawing, because the image getters called below raise it for each visible
    // image they still lack.
    _frame_missing = false;
    {
        // The painter lives in its own block so that it has ended before the caller draws the
        // pixmap.
        QPainter p(&pix);
        p.setRenderHint(QPainter::SmoothPixmapTransform, !_is_panning);
        // Opaque tiles over every visible sector cover every pixel (their
        // snapped edges meet): the fill would be painted over entirely.
        if (!_tiles_cover_view(w, h)) p.fillRect(QRectF(0, 0, w, h), QColor(QStringLiteral("#060A12")));
        if (options_.paint_probe) options_.paint_probe("terrain");
        _draw_sector_tiles(p, w, h, cx, cy);
        if (show_obstacles) {
            if (options_.paint_probe) options_.paint_probe("overlays");
            _draw_cached_obstacle_overlays(p, w, h, cx, cy);
        }
    }
    // An incomplete layer is shown but gets no key, so the next paint rebuilds it and repeats
    // requests the pool refused.
    if (_frame_missing)
        _last_bg_key.reset();
    else
        _last_bg_key = key;
    return pix;
}

bool TacticalMapWidget::_tiles_cover_view(double w, double h) const {
    // The zoom and range limits must match those in _draw_sector_tiles. If this returned true
    // where that method draws no tiles, the fill would be skipped and old pixels would stay.
    if (zoom < 0.55) return false;
    const SectorRange r = _get_visible_sector_range(w, h);
    if (r.gx1 - r.gx0 > 65 || r.gz1 - r.gz0 > 45) return false;
    for (int gx = r.gx0; gx <= r.gx1; ++gx)
        for (int gz = r.gz0; gz <= r.gz1; ++gz) {
            // peek leaves the recency order alone; a sector not held, held without an image, or
            // with transparency does not cover.
            const std::optional<QPixmap>* t = _tile_cache.peek({gx, gz});
            if (!t || !*t || (*t)->hasAlphaChannel()) return false;
        }
    return true;
}

TacticalMapWidget::SectorRange TacticalMapWidget::_get_visible_sector_range(double w, double h) const {
    const double eff = BASE_SCALE * zoom;
    const double half_w = (w * 0.5) / eff, half_h = (h * 0.5) / eff;
    // floor, not a cut toward zero: half a sector left of the origin is column -1, while a cut
    // would merge it with column 0. Both ends of the range are inclusive.
    auto col = [](double x) { return int(std::floor(nav::clamp_coord(x) / SECTOR_U)) + SEC_X; };
    auto row = [](double z) { return int(std::floor(nav::clamp_coord(z) / SECTOR_U)) + SEC_Z; };
    return {col(view_center_x() - half_w), col(view_center_x() + half_w), row(view_center_z() - half_h),
            row(view_center_z() + half_h)};
}

// ---- Terrain

bool TacticalMapWidget::_draw_overview_map(QPainter& painter, double w, double h, double cx, double cy) {
    // False tells _draw_sector_tiles that nothing was painted, so it can go on to the chunks.
    if (!_overview_pixmap || _overview_pixmap->isNull()) return false;
    const double eff = BASE_SCALE * zoom;
    const double half_w = (w * 0.5) / eff, half_h = (h * 0.5) / eff;
    const double min_wx = view_center_x() - half_w, max_wx = view_center_x() + half_w;
    const double min_wz = view_center_z() - half_h, max_wz = view_center_z() + half_h;
    const double gx_left = min_wx / SECTOR_U + SEC_X, gx_right = max_wx / SECTOR_U + SEC_X;
    const double gz_top = max_wz / SECTOR_U + SEC_Z, gz_bot = min_wz / SECTOR_U + SEC_Z;
    // The atlas has 32 pixels per sector, with column 68 at its left edge and sector coordinate
    // 111 at its top. A view from column 70.5 and top 109 starts at pixel (80, 64). World z grows
    // upward, image y downward, hence the subtraction from 111.
    const QRectF source((gx_left - 68.0) * 32.0, (111.0 - gz_top) * 32.0, (gx_right - gx_left) * 32.0,
                        (gz_top - gz_bot) * 32.0);
    const QRectF target = rect_between(world_to_screen(min_wx, max_wz, cx, cy), world_to_screen(max_wx, min_wz, cx, cy));
    painter.drawPixmap(target, *_overview_pixmap, source);
    return true;
}

void TacticalMapWidget::_draw_macro_chunks(QPainter& p, double w, double h, double cx, double cy) {
    const SectorRange r = _get_visible_sector_range(w, h);
    const int cx0 = floor_div4(r.gx0), cx1 = floor_div4(r.gx1), cz0 = floor_div4(r.gz0), cz1 = floor_div4(r.gz1);
    // Beyond 21 x 16 chunks the atlas alone is drawn and no chunk job is submitted.
    if (cx1 - cx0 > 20 || cz1 - cz0 > 15) {
        _draw_overview_map(p, w, h, cx, cy);
        return;
    }
    struct Draw {
        int x, z;
        QPixmap pix;
    };
    // Chunks are gathered first, because only after asking for all of them is it known whether the
    // atlas must go underneath. The held pixmaps also survive an eviction during the loop.
    std::vector<Draw> draws;
    bool missing = false;
    for (int c_x = cx0; c_x <= cx1; ++c_x)
        for (int c_z = cz0; c_z <= cz1; ++c_z) {
            std::optional<QPixmap> chunk = _get_macro_chunk(c_x, c_z);
            if (!chunk) {
                // A held key with no image is a known gap, not a pending one, and does not call
                // for the atlas.
                if (!_macro_cache.contains({c_x, c_z})) missing = true;
                continue;
            }
            draws.push_back({c_x, c_z, std::move(*chunk)});
        }
    if (missing) _draw_overview_map(p, w, h, cx, cy);
    const QRectF src(0, 0, 512, 512);
    for (const Draw& d : draws) {
        const double wx_left = (d.x * 4 - SEC_X) * SECTOR_U, wx_right = ((d.x + 1) * 4 - SEC_X) * SECTOR_U;
        // The top edge belongs to the next chunk row, since z grows upward on the screen.
        const double wz_top = ((d.z + 1) * 4 - SEC_Z) * SECTOR_U, wz_bot = (d.z * 4 - SEC_Z) * SECTOR_U;
        p.drawPixmap(rect_between(world_to_screen(wx_left, wz_top, cx, cy), world_to_screen(wx_right, wz_bot, cx, cy)),
                     d.pix, src);
    }
}

void TacticalMapWidget::_draw_tile_scaled(QPainter& p, int gx, int gz, const QPixmap& tile, const QRectF& target,
                                          double dpr) {
    // Drawn from a copy scaled once to its on-screen size, at whole device
    // pixels; a neighbour's snapped edge is the same number, so no seam.
    const int x0 = int(std::nearbyint(target.left() * dpr)), x1 = int(std::nearbyint(target.right() * dpr));
    const int y0 = int(std::nearbyint(target.top() * dpr)), y1 = int(std::nearbyint(target.bottom() * dpr));
    // The size comes from the rounded edges, not from a rounded width: edges 10.4 and 20.6 become
    // 10 and 21, so 11 pixels, although the width 10.2 would round to 10 and leave a gap.
    const int dw = x1 - x0, dh = y1 - y0;
    if (dw <= 0 || dh <= 0) return;
    if (options_.plain_drawing) {
        p.drawPixmap(target, tile, QRectF(tile.rect()));
        return;
    }
    const QRectF snapped(x0 / dpr, y0 / dpr, dw / dpr, dh / dpr);
    // Copies pay off while tiles are shrunk or a little enlarged; a tile
    // enlarged further covers only a few sectors of the view, and scaling
    // it whole would cost more than drawing the visible part scaled.
    if (dw > MAX_SCALED_COPY_PX || dh > MAX_SCALED_COPY_PX) {
        p.drawPixmap(snapped, tile, QRectF(tile.rect()));
        return;
    }
    // Noted so that the sweep at the end of _draw_sector_tiles keeps this copy. The returns above
    // skip this, so an older copy of such a tile is removed there.
    _scaled_used.emplace_back(gx, gz);
    // Creates a null pixmap on first use, which the check further down takes as the order to
    // scale.
    QPixmap& copy = _scaled_tiles[{gx, gz}];
    if (!copy.isNull() && (copy.width() != dw || copy.height() != dh)) {
        if (std::abs(copy.width() - dw) <= 1 && std::abs(copy.height() - dh) <= 1) {
            // One pixel more or less as the view moves: stretched without
            // filtering instead of scaled again.
            const bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            p.drawPixmap(snapped, copy, QRectF(copy.rect()));
            // The painter is shared with the tiles that follow, so the hint is put back.
            p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
            return;
        }
        copy = QPixmap();
    }
    if (copy.isNull()) {
        copy = tile.scaled(dw, dh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // With the ratio set, the copy covers dw / dpr logical units and maps one to one onto
        // device pixels.
        copy.setDevicePixelRatio(dpr);
    }
    p.drawPixmap(QPointF(snapped.left(), snapped.top()), copy);
}

void TacticalMapWidget::_draw_sector_tiles(QPainter& p, double w, double h, double cx, double cy) {
    if (zoom < 0.2) {
        // Without an atlas the code falls through to the chunks, since this zoom is also below
        // 0.55.
        if (_draw_overview_map(p, w, h, cx, cy)) return;
    }
    if (zoom < 0.55) {
        _draw_macro_chunks(p, w, h, cx, cy);
        return;
    }
    const SectorRange r = _get_visible_sector_range(w, h);
    if (r.gx1 - r.gx0 > 65 || r.gz1 - r.gz0 > 45) return;
    const double su = SECTOR_U;
    struct Draw {
        int gx, gz;
        QPixmap pix;
    };
    std::vector<Draw> draws;
    std::vector<std::pair<int, int>> missing_keys;
    for (int gx = r.gx0; gx <= r.gx1; ++gx)
        for (int gz = r.gz0; gz <= r.gz1; ++gz) {
            std::optional<QPixmap> tile = _get_sector_tile(gx, gz);
            // Only sectors still waiting for a job count as missing; those known to have no image
            // get no coarser picture.
            if (tile)
                draws.push_back({gx, gz, std::move(*tile)});
            else if (!_tile_cache.contains({gx, gz}))
                missing_keys.emplace_back(gx, gz);
        }
    auto draw_chunk = [&](std::pair<int, int> ck) {
        // peek neither submits a job nor changes recency: only chunks that happen to be held fill
        // the gaps.
        const std::optional<QPixmap>* chunk = _macro_cache.peek(ck);
        if (!chunk || !*chunk) return false;
        const double wx_left = (ck.first * 4 - SEC_X) * su;
        const double wz_top = ((ck.second + 1) * 4 - SEC_Z) * su;
        p.drawPixmap(rect_between(world_to_screen(wx_left, wz_top, cx, cy),
                                  world_to_screen(wx_left + 4 * su, wz_top - 4 * su, cx, cy)),
                     **chunk, QRectF(0, 0, 512, 512));
        return true;
    };
    if (!missing_keys.empty()) {
        bool fallback_overview = false;
        std::vector<std::pair<int, int>> done_chunks;
        for (const auto& [gx, gz] : missing_keys) {
            const std::pair<int, int> ck{floor_div4(gx), floor_div4(gz)};
            // Up to sixteen missing sectors share a chunk, which is drawn once.
            if (std::find(done_chunks.begin(), done_chunks.end(), ck) != done_chunks.end()) continue;
            done_chunks.push_back(ck);
            if (!draw_chunk(ck)) fallback_overview = true;
        }
        if (fallback_overview) {
            _draw_overview_map(p, w, h, cx, cy);
            // The atlas covers the whole view and so hides the chunks just drawn; they are painted
            // again over it.
            for (const auto& ck : done_chunks) draw_chunk(ck);
        }
    }
    double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    if (!(dpr > 0.0)) dpr = 1.0;
    const std::pair<double, double> scaled_key{text::round_to(zoom, 3), text::round_to(dpr, 2)};
    // The copies' size depends on zoom and pixel ratio, not on the centre, so panning keeps them
    // and a zoom step discards them all.
    if (scaled_key != _scaled_key) {
        _scaled_tiles.clear();
        _scaled_key = scaled_key;
    }
    _scaled_used.clear();
    for (const Draw& d : draws) {
        const double tile_wx = (d.gx - SEC_X) * su;
        const double tile_wz_top = (d.gz + 1 - SEC_Z) * su;
        _draw_tile_scaled(p, d.gx, d.gz, d.pix,
                          rect_between(world_to_screen(tile_wx, tile_wz_top, cx, cy),
                                       world_to_screen(tile_wx + su, tile_wz_top - su, cx, cy)),
                          dpr);
    }
    // Copies are kept only for the sectors of this rebuild.
    std::sort(_scaled_used.begin(), _scaled_used.end());
    std::erase_if(_scaled_tiles, [&](const auto& e) {
        return !std::binary_search(_scaled_used.begin(), _scaled_used.end(), e.first);
    });
    // Requests the ring of sectors around the view ahead of panning. It comes after the visible
    // sectors, which therefore get their places in the pool first. This loop includes the corners,
    // so the next one covers only the inner rows.
    for (int gx = r.gx0 - 1; gx <= r.gx1 + 1; ++gx) {
        _get_sector_tile(gx, r.gz0 - 1, false);
        _get_sector_tile(gx, r.gz1 + 1, false);
    }
    for (int gz = r.gz0; gz <= r.gz1; ++gz) {
        _get_sector_tile(r.gx0 - 1, gz, false);
        _get_sector_tile(r.gx1 + 1, gz, false);
    }
}

void TacticalMapWidget::_draw_cached_obstacle_overlays(QPainter& p, double w, double h, double cx, double cy) {
    if (zoom < 0.35) return;
    const SectorRange r = _get_visible_sector_range(w, h);
    // At most 29 x 21 sectors; a wider view gets no overlays and submits no jobs for them.
    if (r.gx1 - r.gx0 > 28 || r.gz1 - r.gz0 > 20) return;
    for (int gx = r.gx0; gx <= r.gx1; ++gx)
        for (int gz = r.gz0; gz <= r.gz1; ++gz) {
            std::optional<QPixmap> obs = _get_sector_obstacle_overlay(gx, gz);
            // Either pending, in which case the getter has marked the layer incomplete, or known
            // to have no overlay.
            if (!obs) continue;
            const double tile_wx = (gx - SEC_X) * SECTOR_U;
            const double tile_wz_top = (gz + 1 - SEC_Z) * SECTOR_U;
            p.drawPixmap(rect_between(world_to_screen(tile_wx, tile_wz_top, cx, cy),
                                      world_to_screen(tile_wx + SECTOR_U, tile_wz_top - SECTOR_U, cx, cy)),
                         *obs, QRectF(obs->rect()));
        }
}

}  // namespace orvex
