// Loading a zone: heights, water, then the navigation file (surfaces,
// shores, blockers with their cell and sector indexes).

#include "core/nav/zone_nav_data.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <string>

#include "core/errors.h"
#include "core/json/json_read.h"
#include "core/nav/le_reader.h"
#include "core/text.h"

namespace orvex {

namespace {

namespace bj = boost::json;

constexpr std::uint32_t HEIGHTS_MAGIC = 1179143501;  // "MMHF"
constexpr std::uint32_t NAV_MAGIC = 1447972173;      // "MMNV"
constexpr std::uint64_t NAV_HEADER = 16;
constexpr std::uint64_t BLOCKER_RECORD = 40;
constexpr std::uint64_t HEIGHTS_HEADER = 32;

// A blocker band bound that the file marks as not given.
constexpr double BAND_OPEN = 1000000000.0;

std::string utf8(const QString& s) { return s.toStdString(); }

// One kept blocker's filing ranges, computed once from its double-precision
// extents.
struct Filing {
    std::int64_t cx0, cx1, cz0, cz1;
    std::int64_t gx0, gx1, gz0, gz1;
};

// Asks the kernel to back the whole 2 MiB pages inside [data, data + size)
// with large pages, at once where it can. The height samples of a
// full-size zone are about 10 MB read at random points: with 4 KiB pages
// most reads also miss the address translation cache. Only the buffer's own
// pages are named; a kernel that cannot (or a buffer below 2 MiB) leaves
// them as they are, with the same contents either way.
void back_with_large_pages(const char* data, std::size_t size) {
#ifndef MADV_COLLAPSE
    constexpr int MADV_COLLAPSE = 25;  // Linux 6.1; older headers lack it
#endif
    constexpr std::uintptr_t LARGE = std::uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t lo = (begin + LARGE - 1) & ~(LARGE - 1), hi = (begin + size) & ~(LARGE - 1);
    if (hi <= lo) return;
    void* const at = reinterpret_cast<void*>(lo);
    // Marked first, so that a kernel without the synchronous collapse
    // still merges them later; errors change nothing and are ignored.
    (void)madvise(at, hi - lo, MADV_HUGEPAGE);
    (void)madvise(at, hi - lo, MADV_COLLAPSE);
}

}  // namespace

ZoneNavData::ZoneNavData(QString key, QString dir, const ZoneFileSource& source)
    : zone_key(std::move(key)), zone_dir(std::move(dir)) {
    _load(source);
    if (skipped_blockers > 0 || skipped_triangles > 0 || skipped_water > 0)
        text::print_line("[NAV_MESH] '" + utf8(zone_key) + "': bozuk kayıtlar atlandı (" +
                         std::to_string(skipped_blockers) + " engel, " + std::to_string(skipped_triangles) +
                         " yüzey üçgeni, " + std::to_string(skipped_water) + " su alanı).");
}

void ZoneNavData::_load(const ZoneFileSource& source) {
    _load_heights(source);
    // Before any other work: the flat-ground pass over a grid the header
    // makes absurd would run for hours.
    _refuse_oversized_grid();
    _load_water(source);
    _load_navigation(source);
    _build_masks();
}

void ZoneNavData::_build_masks() {
    _surf_mask = nav::CellMask::build(
        [&](auto&& f) {
            _surf_grid.for_each([&](std::int64_t key, double) {
                f(std::int64_t(std::int32_t(std::uint32_t(std::uint64_t(key) >> 32))),
                  std::int64_t(std::int32_t(std::uint32_t(key))));
            });
        },
        3);  // 8 x 8 surface cells: 16 m
    _grid_mask = nav::CellMask::build(
        [&](auto&& f) {
            _grid.for_each([&](std::int64_t key, std::span<const std::uint32_t>) {
                std::int64_t cx = 0, cz = 0;
                nav::unpack_cell_key(key, cx, cz);
                f(cx, cz);
            });
        },
        0);
    _build_flat_blocks();
    _build_clear_squares();
}

void ZoneNavData::_build_clear_squares() {
    if (_h_cols <= 0 || _h_rows <= 0) return;
    const double x_lo = _h_ox, x_hi = _h_ox + double(_h_cols) * _h_cell;
    const double z_lo = _h_oz, z_hi = _h_oz + double(_h_rows) * _h_cell;
    if (!(std::abs(x_lo) < nav::COORD_LIMIT && std::abs(x_hi) < nav::COORD_LIMIT && std::abs(z_lo) < nav::COORD_LIMIT &&
          std::abs(z_hi) < nav::COORD_LIMIT))
        return;
    const std::int64_t x0 = nav::floor_index(x_lo * 0.5), z0 = nav::floor_index(z_lo * 0.5);
    const std::int64_t w = nav::floor_index(x_hi * 0.5) - x0 + 1, h = nav::floor_index(z_hi * 0.5) - z0 + 1;
    constexpr std::int64_t MAX_SQUARES = std::int64_t(1) << 26;  // 8 MB; far beyond any zone
    if (w * h > MAX_SQUARES) return;
    std::vector<std::uint64_t> bits(std::size_t((w * h + 63) / 64), ~std::uint64_t(0));
    // Marks the squares a box [ax, bx] x [az, bz] touches as not clear;
    // false when the marking would run past its bound (a damaged zone).
    std::int64_t work = 0;
    const auto mark = [&](double ax, double az, double bx, double bz) {
        if (!(ax <= bx && az <= bz)) return true;
        const std::int64_t i0 = std::max<std::int64_t>(0, nav::floor_index(nav::clamp_coord(ax) * 0.5) - x0);
        const std::int64_t i1 = std::min<std::int64_t>(w - 1, nav::floor_index(nav::clamp_coord(bx) * 0.5) - x0);
        const std::int64_t j0 = std::max<std::int64_t>(0, nav::floor_index(nav::clamp_coord(az) * 0.5) - z0);
        const std::int64_t j1 = std::min<std::int64_t>(h - 1, nav::floor_index(nav::clamp_coord(bz) * 0.5) - z0);
        if (i0 > i1 || j0 > j1) return true;
        work += (i1 - i0 + 1) * (j1 - j0 + 1);
        if (work > MAX_CLEAR_MARKS) return false;
        // Each row's run of squares, a word at a time.
        for (std::int64_t j = j0; j <= j1; ++j) {
            const auto first = std::uint64_t(j * w + i0), last = std::uint64_t(j * w + i1);
            const std::size_t w0 = std::size_t(first / 64), w1 = std::size_t(last / 64);
            const std::uint64_t head = ~std::uint64_t(0) << (first % 64), tail = ~std::uint64_t(0) >> (63 - last % 64);
            if (w0 == w1) {
                bits[w0] &= ~(head & tail);
                continue;
            }
            bits[w0] &= ~head;
            std::fill(bits.begin() + std::ptrdiff_t(w0 + 1), bits.begin() + std::ptrdiff_t(w1), std::uint64_t(0));
            bits[w1] &= ~tail;
        }
        return true;
    };
    // A centimetre beyond the grown boxes: the blocked test's own
    // comparisons (in double, of 32-bit values) reject every point left.
    constexpr double GROW = CLEAR_PAD + 0.01;
    for (const QueryBlocker& b : _bq) {
        const double ex = double(b.ahx) + GROW, ez = double(b.ahz) + GROW;
        if (!mark(double(b.x) - ex, double(b.z) - ez, double(b.x) + ex, double(b.z) + ez)) return;
    }
    for (const WaterRect& r : _deep_water_rects)
        if (!mark(r.x0 - 0.01, r.z0 - 0.01, r.x1 + 0.01, r.z1 + 0.01)) return;
    _clear = {x0, z0, w, h, std::move(bits)};
}

std::optional<ZoneNavData::FlatLayout> ZoneNavData::_flat_layout() const noexcept {
    // Needs every sample of the grid (terrain_at answers 0.0 past the data).
    if (_h_cols <= 0 || _h_rows <= 0 || double(_h_samples) < double(_h_row_len) * double(_h_rows + 1)) return std::nullopt;
    const double x_lo = _h_ox, x_hi = _h_ox + double(_h_cols) * _h_cell;
    const double z_lo = _h_oz, z_hi = _h_oz + double(_h_rows) * _h_cell;
    if (!(std::abs(x_lo) < nav::COORD_LIMIT && std::abs(x_hi) < nav::COORD_LIMIT && std::abs(z_lo) < nav::COORD_LIMIT &&
          std::abs(z_hi) < nav::COORD_LIMIT))
        return std::nullopt;
    FlatLayout l;
    l.bx0 = nav::floor_index(x_lo / 16.0);
    l.bz0 = nav::floor_index(z_lo / 16.0);
    l.w = nav::floor_index(x_hi / 16.0) - l.bx0 + 1;
    l.h = nav::floor_index(z_hi / 16.0) - l.bz0 + 1;
    // Points within FLAT_REACH of a block lie on cells filed up to one cell
    // farther: that many blocks around it.
    l.k = std::int64_t(std::ceil((FLAT_REACH + 2.0 * _h_cell) / 16.0));
    return l;
}

void ZoneNavData::_refuse_oversized_grid() const {
    const std::optional<FlatLayout> l = _flat_layout();
    if (!l || l->work() <= MAX_FLAT_WORK) return;
    throw DataError("heights.bin: a grid of " + std::to_string(_h_cols) + " x " + std::to_string(_h_rows) + " cells of " +
                    std::to_string(std::int64_t(_h_cell)) + " m spans " + std::to_string(l->w) + " x " +
                    std::to_string(l->h) + " blocks of 16 m, each weighed over " + std::to_string(2 * l->k + 1) +
                    " x " + std::to_string(2 * l->k + 1) + "; more than a zone may hold");
}

namespace {

// The maximum over each window of 2k + 1 entries of a line of n, written
// over the window's middle entry (k <= i < n - k; the entries nearer the
// ends keep their values). The running maxima from the start of each run of
// 2k + 1 entries and from its end give any window's maximum from its two
// ends, so the work is linear in the line whatever the window.
void window_max(double* line, std::int64_t n, std::int64_t k, std::vector<double>& fwd, std::vector<double>& bwd) {
    const std::int64_t len = 2 * k + 1;
    if (n < len) return;
    fwd.resize(std::size_t(n));
    bwd.resize(std::size_t(n));
    for (std::int64_t i = 0; i < n; ++i)
        fwd[std::size_t(i)] = i % len == 0 ? line[i] : std::max(fwd[std::size_t(i - 1)], line[i]);
    for (std::int64_t i = n - 1; i >= 0; --i)
        bwd[std::size_t(i)] = i == n - 1 || (i + 1) % len == 0 ? line[i] : std::max(bwd[std::size_t(i + 1)], line[i]);
    for (std::int64_t i = k; i < n - k; ++i) line[i] = std::max(bwd[std::size_t(i - k)], fwd[std::size_t(i + k)]);
}

}  // namespace

void ZoneNavData::_build_flat_blocks() {
    const std::optional<FlatLayout> layout = _flat_layout();
    if (!layout) return;
    const std::int64_t bx0 = layout->bx0, bz0 = layout->bz0, w = layout->w, h = layout->h, k = layout->k;
    // Each block's steepest triangle of the height grid (cells filed by
    // their first corner), as the squared rise over one cell. The terrain is
    // linear on each triangle and continuous, so its slope anywhere is at
    // most the steepest gradient.
    std::vector<double> steep(std::size_t(w * h), 0.0);
    std::vector<char> surf(std::size_t(w * h), 0);
    const char* d = _h_raw.data();
    const auto sample = [&](std::int64_t r, std::int64_t c) {
        std::int32_t v = 0;
        std::memcpy(&v, d + 4 * (std::uint64_t(r) * _h_row_len + std::uint64_t(c)), 4);
        if constexpr (std::endian::native == std::endian::big) v = std::int32_t(__builtin_bswap32(std::uint32_t(v)));
        return double(v) * 0.01;
    };
    std::vector<std::int64_t> col_block(static_cast<std::size_t>(_h_cols));
    for (std::int64_t c = 0; c < _h_cols; ++c)
        col_block[std::size_t(c)] = nav::floor_index((_h_ox + double(c) * _h_cell) / 16.0) - bx0;
    for (std::int64_t r = 0; r < _h_rows; ++r) {
        const std::int64_t bz = nav::floor_index((_h_oz + double(r) * _h_cell) / 16.0) - bz0;
        double h00 = sample(r, 0), h01 = sample(r + 1, 0);
        for (std::int64_t c = 0; c < _h_cols; ++c) {
            const std::int64_t bx = col_block[std::size_t(c)];
            const double h10 = sample(r, c + 1), h11 = sample(r + 1, c + 1);
            const double ax = h10 - h00, az = h01 - h00, bx_ = h11 - h01, bz_ = h11 - h10;
            double& m = steep[std::size_t(bz * w + bx)];
            m = std::max({m, ax * ax + az * az, bx_ * bx_ + bz_ * bz_});
            h00 = h10;
            h01 = h11;
        }
    }
    _surf_grid.for_each([&](std::int64_t key, double) {
        const auto gx = std::int64_t(std::int32_t(std::uint32_t(std::uint64_t(key) >> 32)));
        const auto gz = std::int64_t(std::int32_t(std::uint32_t(key)));
        const std::int64_t bx = (gx >> 3) - bx0, bz = (gz >> 3) - bz0;  // 8 surface cells a block
        if (bx >= 0 && bx < w && bz >= 0 && bz < h) surf[std::size_t(bz * w + bx)] = 1;
    });
    // The steepest within k blocks of each block: the window's maximum
    // along the rows, then along the columns (of the columns whose row
    // maxima are whole).
    std::vector<double> fwd, bwd, line(static_cast<std::size_t>(h));
    for (std::int64_t bz = 0; bz < h; ++bz) window_max(&steep[std::size_t(bz * w)], w, k, fwd, bwd);
    for (std::int64_t bx = k; bx < w - k; ++bx) {
        for (std::int64_t bz = 0; bz < h; ++bz) line[std::size_t(bz)] = steep[std::size_t(bz * w + bx)];
        window_max(line.data(), h, k, fwd, bwd);
        for (std::int64_t bz = k; bz < h - k; ++bz) steep[std::size_t(bz * w + bx)] = line[std::size_t(bz)];
    }
    // A surface cell reaches the floors within 2 m plus the bridge-gap
    // fill's 10 m: two blocks around.
    constexpr std::int64_t KS = 2;
    const std::int64_t edge = std::max(k, KS);  // every sample and surface cell that counts lies in the grid
    const double max_rise2 = (FLAT_SLOPE * _h_cell) * (FLAT_SLOPE * _h_cell);
    _flat = {bx0, bz0, w, h, std::vector<std::uint64_t>(std::size_t((w * h + 63) / 64), 0)};
    for (std::int64_t bz = 0; bz < h; ++bz)
        for (std::int64_t bx = 0; bx < w; ++bx) {
            // The terrain beyond the grid is not flat ground: blocks whose
            // reach leaves the grid stay unmarked.
            if (bx - edge < 0 || bx + edge >= w || bz - edge < 0 || bz + edge >= h) continue;
            if (!(steep[std::size_t(bz * w + bx)] <= max_rise2)) continue;
            bool near_surface = false;
            for (std::int64_t z = bz - KS; z <= bz + KS; ++z)
                for (std::int64_t x = bx - KS; x <= bx + KS; ++x)
                    near_surface = near_surface || surf[std::size_t(z * w + x)];
            if (near_surface) continue;
            const auto bit = std::uint64_t(bz * w + bx);
            _flat.bits[std::size_t(bit / 64)] |= std::uint64_t(1) << (bit % 64);
        }
}

void ZoneNavData::_load_heights(const ZoneFileSource& source) {
    try {
        auto bytes = source.read_bytes(zone_folder(zone_key) + QStringLiteral("/heights.bin"));
        if (!bytes || std::uint64_t(bytes->size()) < HEIGHTS_HEADER) return;
        const nav::LeReader r(bytes->constData(), std::uint64_t(bytes->size()));
        if (r.u32_at(0) != HEIGHTS_MAGIC) return;
        const std::uint32_t cell = r.u32_at(16), cols = r.u32_at(20), rows = r.u32_at(24);
        if (cols == 0 || rows == 0) return;
        _h_ox = double(r.i32_at(8));
        _h_oz = double(r.i32_at(12));
        _h_cell = double(std::max<std::uint32_t>(1, cell));
        _h_cols = cols;
        _h_rows = rows;
        _h_raw = HeightSamples(std::move(*bytes), HEIGHTS_HEADER);
        back_with_large_pages(_h_raw.data(), _h_raw.size());
        _h_row_len = std::uint64_t(cols) + 1;
        _h_samples = _h_raw.size() / 4;
    } catch (const std::exception& e) {
        text::print_line("[NAV_MESH] heights.bin okuma hatası (" + utf8(zone_key) + "): ", e.what());
    }
}

void ZoneNavData::_load_water(const ZoneFileSource& source) {
    try {
        const auto v = source.read_json(zone_folder(zone_key) + QStringLiteral("/move.json"));
        if (!v || !v->is_object()) return;
        const bj::value* water = v->get_object().if_contains("water");
        if (!water) return;
        // A text or an object walks as texts: nothing of the right shape.
        if (water->is_string() || water->is_object()) return;
        if (!water->is_array()) throw ConversionError("\"water\" is not a list");
        for (const bj::value& el : water->get_array()) {
            if (!el.is_array() || el.get_array().size() < 5) continue;
            const bj::array& a = el.get_array();
            double f[5];
            for (int i = 0; i < 5; ++i) {
                f[i] = json::to_float(a[std::size_t(i)]);
                if (!std::isfinite(f[i])) throw ConversionError("could not convert to float: " + json::text_of(&a[std::size_t(i)]));
            }
            _water_rects.push_back({f[0], f[1], f[2], f[3], f[4]});
        }
    } catch (const std::exception& e) {
        text::print_line("[NAV_MESH] move.json okuma hatası (" + utf8(zone_key) + "): ", e.what());
    }
}

void ZoneNavData::_load_navigation(const ZoneFileSource& source) {
    const auto read = [&](const QString& name) -> std::optional<QByteArray> {
        try {
            return source.read_bytes(zone_folder(zone_key) + QLatin1Char('/') + name);
        } catch (const std::exception& e) {
            throw DataError(utf8(name) + ": " + e.what());
        }
    };
    QString name = QStringLiteral("nav_p8.bin");
    std::optional<QByteArray> content = read(name);
    if (!content) {
        name = QStringLiteral("nav.bin");
        content = read(name);
    }
    if (!content || std::uint64_t(content->size()) < NAV_HEADER) return;
    const nav::LeReader raw(content->constData(), std::uint64_t(content->size()));
    if (raw.u32_at(0) != NAV_MAGIC) return;
    const std::uint64_t nb = raw.u32_at(8), ns = raw.u32_at(12);
    const std::uint64_t surf_off = NAV_HEADER + BLOCKER_RECORD * nb;
    if (ns > 0 && surf_off < raw.size()) _parse_reachable_surfaces(raw, surf_off, ns);
    if (!_water_rects.empty() && !_h_raw.empty()) _build_water_shores();
    _read_blockers(raw, name, nb);
}

void ZoneNavData::_read_blockers(const nav::LeReader& raw, const QString& file, std::uint64_t nb) {
    const std::uint64_t end = std::min<std::uint64_t>(raw.size(), NAV_HEADER + BLOCKER_RECORD * nb);
    const std::uint64_t whole = (end - NAV_HEADER) / BLOCKER_RECORD;
    if ((end - NAV_HEADER) % BLOCKER_RECORD != 0)
        throw DataError(utf8(file) + ": blocker table ends inside record " + std::to_string(whole) + " (byte " +
                        std::to_string(NAV_HEADER + BLOCKER_RECORD * whole) + ")");
    const bool has_h = !_h_raw.empty();
    std::vector<Filing> filings;
    std::uint64_t index_entries = 0;
    for (std::uint64_t i = 0; i < whole; ++i) {
        const std::uint64_t off = NAV_HEADER + BLOCKER_RECORD * i;
        const double x = raw.f32_at(off), z = raw.f32_at(off + 4), rot = raw.f32_at(off + 8);
        const std::int32_t word = raw.i32_at(off + 12);
        const double hx = raw.f32_at(off + 16), hz = raw.f32_at(off + 20);
        double min_y = raw.f32_at(off + 32), max_y = raw.f32_at(off + 36);

        // Damaged: values that no floor or clamp can take.
        if (!std::isfinite(x) || !std::isfinite(z) || !std::isfinite(rot) || !std::isfinite(hx) || !std::isfinite(hz) ||
            hx < 0.0 || hz < 0.0 || std::abs(x) > nav::COORD_LIMIT || std::abs(z) > nav::COORD_LIMIT) {
            ++skipped_blockers;
            continue;
        }
        if ((hx <= 0.01 && hz <= 0.01) || hx > 2500.0 || hz > 2500.0) continue;
        const int kind = word & 255;
        const int flag = (word >> 8) & 255;
        if (!(flag & 1)) min_y = -BAND_OPEN;
        if (!(flag & 2)) max_y = BAND_OPEN;
        if (has_h && flag != 0) {
            const double ty = terrain_at(x, z);
            const double* sy = _surf_grid.find(
                nav::surf_key(nav::floor_index(x / SURF_CELL_SIZE), nav::floor_index(z / SURF_CELL_SIZE)));
            bool on_ground = min_y <= ty + 2.2 && max_y >= ty - 0.55;
            const bool on_surf = sy && min_y <= *sy + 2.0 && max_y >= *sy - 0.05;
            if (sy && max_y < *sy - 0.1) {
                const bool is_curtain = std::min(hx, hz) <= 0.25 && max_y < ty - 0.1;
                const bool is_canyon_pier = min_y < ty - 2.5 || *sy - ty > 15.0;
                if (is_curtain || is_canyon_pier) on_ground = false;
            }
            if (!on_ground && !on_surf) continue;
        }
        const double c = std::cos(rot), s = std::sin(rot);
        double ahx = hx, ahz = hx;
        if (kind != 1) {
            ahx = std::abs(hx * c) + std::abs(hz * s);
            ahz = std::abs(hx * s) + std::abs(hz * c);
        }
        Filing f{nav::floor_index((x - ahx) / CELL_SIZE),          nav::floor_index((x + ahx) / CELL_SIZE),
                 nav::floor_index((z - ahz) / CELL_SIZE),          nav::floor_index((z + ahz) / CELL_SIZE),
                 nav::floor_index((x - ahx) / SECTOR_U) + SEC_X, nav::floor_index((x + ahx) / SECTOR_U) + SEC_X,
                 nav::floor_index((z - ahz) / SECTOR_U) + SEC_Z, nav::floor_index((z + ahz) / SECTOR_U) + SEC_Z};
        const std::uint64_t cells = std::uint64_t(f.cx1 - f.cx0 + 1) * std::uint64_t(f.cz1 - f.cz0 + 1);
        if (index_entries + cells > MAX_INDEX_ENTRIES) {
            ++skipped_blockers;
            continue;
        }
        index_entries += cells;
        _bx.push_back(float(x));
        _bz.push_back(float(z));
        _brot.push_back(float(rot));
        _bcos.push_back(float(c));
        _bsin.push_back(float(s));
        _bhx.push_back(float(hx));
        _bhz.push_back(float(hz));
        _bahx.push_back(float(ahx));
        _bahz.push_back(float(ahz));
        _bkind.push_back(std::uint8_t(kind));
        filings.push_back(f);
    }
    blocker_count = std::int64_t(_bx.size());
    _bq.reserve(_bx.size());
    for (std::size_t i = 0; i < _bx.size(); ++i)
        _bq.push_back({_bx[i], _bz[i], _bahx[i], _bahz[i], _bcos[i], _bsin[i], _bhx[i], _bkind[i] == 1 ? -1.0f : _bhz[i]});
    for (auto* col : {&_bx, &_bz, &_brot, &_bcos, &_bsin, &_bhx, &_bhz, &_bahx, &_bahz}) col->shrink_to_fit();
    _bkind.shrink_to_fit();

    // Both indexes: count every filing, then place it, blocker by blocker
    // (cx / gx outermost), so each list runs in increasing index order.
    nav::BlockerIndexBuilder grid, sectors;
    const auto file_all = [&](auto&& cell, auto&& sector) {
        for (std::size_t i = 0; i < filings.size(); ++i) {
            const Filing& f = filings[i];
            for (std::int64_t cx = f.cx0; cx <= f.cx1; ++cx)
                for (std::int64_t cz = f.cz0; cz <= f.cz1; ++cz) cell(nav::cell_key(cx, cz), std::uint32_t(i));
            for (std::int64_t gx = f.gx0; gx <= f.gx1; ++gx)
                for (std::int64_t gz = f.gz0; gz <= f.gz1; ++gz)
                    sector(nav::pack_sector({int(gx), int(gz)}), std::uint32_t(i));
        }
    };
    file_all([&](std::int64_t k, std::uint32_t) { grid.count(k); }, [&](std::int64_t k, std::uint32_t) { sectors.count(k); });
    grid.start_placing();
    sectors.start_placing();
    file_all([&](std::int64_t k, std::uint32_t i) { grid.place(k, i); },
             [&](std::int64_t k, std::uint32_t i) { sectors.place(k, i); });
    _grid = grid.finish();
    _sector_blockers = sectors.finish();
}

std::size_t ZoneNavData::memory_bytes() const {
    std::size_t n = sizeof(*this);
    for (const auto* col : {&_bx, &_bz, &_brot, &_bcos, &_bsin, &_bhx, &_bhz, &_bahx, &_bahz})
        n += col->capacity() * sizeof(float);
    n += _bkind.capacity();
    n += _grid.memory_bytes() + _sector_blockers.memory_bytes() + _surf_grid.memory_bytes();
    n += _h_raw.memory_bytes();
    n += _deep_tiles.capacity() * sizeof(std::uint64_t);
    n += _bq.capacity() * sizeof(QueryBlocker);
    n += _surf_mask.memory_bytes() + _grid_mask.memory_bytes();
    n += (_flat.bits.capacity() + _clear.bits.capacity()) * sizeof(std::uint64_t);
    n += (_water_rects.capacity() + _deep_water_rects.capacity()) * sizeof(WaterRect);
    // Node-based maps: a node per entry plus the bucket array.
    for (const auto& [k, list] : _sector_shores) n += list.capacity() * sizeof(ShoreSegment) + 3 * sizeof(void*) + sizeof(k) + sizeof(list);
    n += _sector_shores.bucket_count() * sizeof(void*);
    return n;
}

}  // namespace orvex
