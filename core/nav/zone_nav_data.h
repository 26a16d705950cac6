#pragma once

// The walkable world of one zone: its terrain height grid, water
// rectangles, blockers (boxes and circles, held as packed columns with a
// 16 m cell index and a per-sector index), the reachable raised surfaces
// on a 2 m grid, and the deep water with its shore lines per sector.
//
// Built completely by the constructor from the zone's files ("heights.bin",
// "move.json", "nav_p8.bin" or else "nav.bin") and never changed
// afterwards. Handed around as std::shared_ptr<const ZoneNavData> and read
// without a lock from any thread (interface thread, path searches, map
// workers); it has no lock of its own: the zone store serialises building.
// The fields keep their data names and are public, since the store and
// the views read them directly. Notices go to standard output as
// "[NAV_MESH] ..." lines.

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/nav/blocker_obb.h"
#include "core/nav/cell_mask.h"
#include "core/nav/flat_table.h"
#include "core/nav/nav_grid.h"
#include "core/nav/zone_source.h"

namespace orvex {

namespace nav {
class LeReader;
}

// (x0, z0) the minimum corner, (x1, z1) the maximum corner, water_y the
// level of the water surface.
struct WaterRect {
    double x0 = 0.0;
    double z0 = 0.0;
    double x1 = 0.0;
    double z1 = 0.0;
    double water_y = 0.0;
    friend bool operator==(const WaterRect&, const WaterRect&) = default;
};

// One axis-parallel edge of a deep-water cell, from (xa, za) to (xb, zb).
struct ShoreSegment {
    double xa = 0.0;
    double za = 0.0;
    double xb = 0.0;
    double zb = 0.0;
    friend bool operator==(const ShoreSegment&, const ShoreSegment&) = default;
};

// A deep-water cell (x0, z0) to (x1, z1).
struct WaterCell {
    double x0 = 0.0;
    double z0 = 0.0;
    double x1 = 0.0;
    double z1 = 0.0;
    friend bool operator==(const WaterCell&, const WaterCell&) = default;
};

// The height samples: the bytes of heights.bin from offset 32 on, kept in
// the file's own buffer (no second copy; it is most of a zone's memory).
class HeightSamples {
public:
    HeightSamples() = default;
    HeightSamples(QByteArray file, std::size_t offset) : file_(std::move(file)), offset_(offset) {}
    const char* data() const noexcept { return file_.constData() + offset_; }
    std::size_t size() const noexcept { return std::size_t(file_.size()) > offset_ ? std::size_t(file_.size()) - offset_ : 0; }
    bool empty() const noexcept { return size() == 0; }
    std::size_t memory_bytes() const noexcept { return std::size_t(file_.capacity()); }

private:
    QByteArray file_;
    std::size_t offset_ = 0;
};

class ZoneNavData {
public:
    static constexpr double CELL_SIZE = nav::CELL_SIZE;
    static constexpr double SECTOR_U = nav::SECTOR_U;
    static constexpr int SEC_X = nav::SEC_X;
    static constexpr int SEC_Z = nav::SEC_Z;
    static constexpr double SURF_CELL_SIZE = nav::SURF_CELL_SIZE;

    // Loads the zone `zone_key` from its folder
    // "data/vavuvo_extracted/assets/zones/<zone_key>" of `source`.
    // `zone_dir` is kept and never read. Unreadable heights.bin / move.json
    // are reported and left empty; a navigation file that cannot be read
    // or whose blocker table ends inside a record throws DataError naming
    // the file, the byte offset and what is wrong. Damaged records are
    // skipped and counted (one line after loading).
    ZoneNavData(QString zone_key, QString zone_dir, const ZoneFileSource& source = asset_zone_source());
    ZoneNavData(const ZoneNavData&) = delete;
    ZoneNavData& operator=(const ZoneNavData&) = delete;

    // ---- Views (new records on every call; the zone keeps nothing).
    // Throws std::out_of_range outside 0 .. blocker_count - 1.
    BlockerOBB get_blocker_obb(std::int64_t idx) const;
    // The records of the blockers filed under the sector, in filed order;
    // empty for a sector without an entry.
    std::vector<BlockerOBB> get_sector_blockers(nav::SectorKey sk) const;

    // ---- Queries. Any double is accepted: a non-finite coordinate gives
    // the neutral answer (0.0, not deep, not blocked) and coordinates are
    // clamped to +-COORD_LIMIT before any integer conversion.
    // Terrain height, interpolated over the triangles of the height grid;
    // 0.0 without heights or where a needed sample lies beyond the data.
    // Inline, as is_deep_water's rejection: both sit in the inner loops of
    // searches, sight lines and map workers in other files.
    double terrain_at(double x, double z) const noexcept {
        return std::isfinite(x) && std::isfinite(z) ? _terrain_finite(x, z) : 0.0;
    }
    // The walkable floor: the terrain or a reachable surface above it,
    // with the bridge-gap fill for a caller well above or below the ground.
    double sample_floor_y(double x, double z, std::optional<double> ref_y = std::nullopt) const noexcept;
    // Inside a deep-water rectangle with the floor more than 1.5 m below
    // its level. `y` has no effect.
    // Most points lie outside the box round the deep rectangles or on a
    // tile no rectangle touches: answered here. The box's comparisons also
    // refuse a non-finite point; a zone without deep water has no tiles.
    bool is_deep_water(double x, double z, std::optional<double> = std::nullopt) const noexcept {
        if (_deep_tiles.empty()) return false;
        if (!(x >= _deep_min_x && x <= _deep_max_x && z >= _deep_min_z && z <= _deep_max_z)) return false;
        const auto bit = std::size_t(std::int64_t((x - _deep_min_x) * _deep_inv_tile) * _deep_tiles_z +
                                     std::int64_t((z - _deep_min_z) * _deep_inv_tile));
        if (!(_deep_tiles[bit / 64] >> (bit % 64) & 1)) return false;
        return _deep_water_in_rects(x, z);
    }
    // Deep water, or inside a blocker of the point's 16 m cell grown by
    // `pad`. `y` only goes to is_deep_water.
    // The answer for a point with nothing near (most points a search
    // probes) is given here, without a call.
    bool is_blocked(double x, double z, std::optional<double> y = std::nullopt, double pad = 0.55) const noexcept {
        return std::isfinite(x) && std::isfinite(z) && _blocked_finite(x, z, y, pad);
    }
    // is_blocked of a point known to be finite.
    bool _blocked_finite(double x, double z, std::optional<double> y, double pad) const noexcept {
        if (pad <= CLEAR_PAD && _clear_at(x, z)) return false;
        return _blocked_near(x, z, y, pad);
    }

    // Whether no point of the box [x0, x1] x [z0, z1] (finite) is blocked
    // for clearance `pad`, known at once from the clear squares; false
    // where that is not known (then ask is_blocked point by point).
    bool _clear_box(double x0, double z0, double x1, double z1, double pad) const noexcept {
        if (!(pad <= CLEAR_PAD)) return false;
        return _clear.all(nav::floor_index(nav::clamp_coord(x0) * 0.5), nav::floor_index(nav::clamp_coord(z0) * 0.5),
                          nav::floor_index(nav::clamp_coord(x1) * 0.5), nav::floor_index(nav::clamp_coord(z1) * 0.5));
    }

    // Whether every floor within FLAT_REACH of the 16 m block of (x, z) is
    // the bare terrain (no raised surface near enough to count, whatever
    // the reference height) and the terrain there is nowhere steeper than
    // FLAT_SLOPE. Two floors there d apart then differ by at most
    // FLAT_SLOPE * d, less than any height step a search (1.45 per metre,
    // at least 2.6 m) or a sight line (1.65 per metre, at least 2.4 m)
    // refuses: such tests cannot fail, and the floors need not be sampled.
    // (x, z) must be finite.
    bool is_flat_ground(double x, double z) const noexcept {
        return _flat.at(nav::floor_index(nav::clamp_coord(x) * 0.0625), nav::floor_index(nav::clamp_coord(z) * 0.0625));
    }
    static constexpr double FLAT_REACH = 8.0;
    // Below 1.45 with room for rounding in the interpolation.
    static constexpr double FLAT_SLOPE = 1.4;

    // Bytes the zone holds: the capacities of its arrays and tables.
    std::size_t memory_bytes() const;

    QString zone_key;
    QString zone_dir;
    std::vector<float> _bx;
    std::vector<float> _bz;
    std::vector<float> _brot;
    std::vector<float> _bcos;
    std::vector<float> _bsin;
    std::vector<float> _bhx;
    std::vector<float> _bhz;
    std::vector<float> _bahx;
    std::vector<float> _bahz;
    std::vector<std::uint8_t> _bkind;
    std::int64_t blocker_count = 0;
    // 16 m cell key (nav::cell_key) -> blocker indexes.
    nav::BlockerIndex _grid;
    // Packed sector key (nav::pack_sector) -> blocker indexes.
    nav::BlockerIndex _sector_blockers;
    std::unordered_map<nav::SectorKey, std::vector<ShoreSegment>, nav::SectorKeyHash> _sector_shores;
    // Kept for the map's drawing data; the shore step does not fill it.
    std::unordered_map<nav::SectorKey, std::vector<WaterCell>, nav::SectorKeyHash> _sector_water_cells;
    HeightSamples _h_raw;
    double _h_ox = 0.0;
    double _h_oz = 0.0;
    double _h_cell = 3.0;
    std::int64_t _h_cols = 0;
    std::int64_t _h_rows = 0;
    // Surface key (nav::surf_key of the 2 m cell) -> floor height.
    nav::FlatTable<double> _surf_grid;
    std::vector<WaterRect> _water_rects;
    std::vector<WaterRect> _deep_water_rects;

    // Damaged input left out while loading (reported in one line).
    int skipped_blockers = 0;
    int skipped_triangles = 0;
    int skipped_water = 0;

    // Bounds on what one zone may make its loader do, far above any real
    // zone: a damaged file must not run for minutes or exhaust memory.
    static constexpr double MAX_TRIANGLE_CELLS = 1'000'000.0;  // 2 m cells filed by one triangle
    static constexpr std::uint64_t MAX_SURFACE_FILINGS = 8'000'000;  // per zone
    static constexpr double MAX_WATER_CELLS = 4'000'000.0;     // depth cells of one rectangle
    static constexpr std::uint64_t MAX_WATER_WORK = 16'000'000;  // lattice points and cells per zone
    // Cell index entries per zone (the full-size towns file about 12,600;
    // each costs two hash look-ups at load).
    static constexpr std::uint64_t MAX_INDEX_ENTRIES = 1'000'000;
    // The flat-ground pass: 16 m blocks of the height grid times the blocks
    // of the window each one's slope is taken over. The header alone gives
    // both (a few bytes can name a grid of kilometre cells); a complete
    // grid beyond this is refused with DataError. The full-size towns need
    // about 0.8 million.
    static constexpr double MAX_FLAT_WORK = double(std::int64_t(1) << 26);
    // Squares the clear-square pass may mark (blockers and deep water, each
    // clipped to the grid; the full-size towns mark about 270,000). Beyond
    // it the zone has no clear squares: its queries ask the blockers.
    static constexpr std::int64_t MAX_CLEAR_MARKS = 16'000'000;

private:
    void _load(const ZoneFileSource& source);
    void _load_heights(const ZoneFileSource& source);
    void _load_water(const ZoneFileSource& source);
    void _load_navigation(const ZoneFileSource& source);
    void _parse_reachable_surfaces(const nav::LeReader& raw, std::uint64_t off, std::uint64_t ns);
    void _build_water_shores();
    void _read_blockers(const nav::LeReader& raw, const QString& file, std::uint64_t nb);

    // Derived once at load for the queries: the row length of the height
    // grid, the number of samples present, the box around every deep
    // rectangle and a bitmap of the tiles of that box that a deep rectangle
    // touches (most points are rejected by one bit).
    std::uint64_t _h_row_len = 0;
    std::uint64_t _h_samples = 0;
    double _deep_min_x = 0.0, _deep_max_x = -1.0, _deep_min_z = 0.0, _deep_max_z = -1.0;
    double _deep_tile = 1.0;
    double _deep_inv_tile = 1.0;
    std::int64_t _deep_tiles_x = 0, _deep_tiles_z = 0;
    std::vector<std::uint64_t> _deep_tiles;
    // The columns is_blocked reads, side by side per blocker (one cache line
    // instead of nine on the search's inner loop); the same 32-bit values as
    // the public columns, and hz < 0 marks a circle.
    struct QueryBlocker {
        float x, z, ahx, ahz, c, s, hx, hz;
    };
    std::vector<QueryBlocker> _bq;
    // Which 16 m blocks hold surface cells (`_surf_grid`) and which cells
    // have blocker lists (`_grid`): most probes need neither table.
    nav::CellMask _surf_mask;
    nav::CellMask _grid_mask;
    void _build_masks();
    // A bit per square of a rectangle of grid squares; "no" outside it.
    struct SquareBits {
        std::int64_t x0 = 0, z0 = 0, w = 0, h = 0;
        std::vector<std::uint64_t> bits;
        bool at(std::int64_t ix, std::int64_t iz) const noexcept {
            const std::int64_t cx = ix - x0, cz = iz - z0;
            if (std::uint64_t(cx) >= std::uint64_t(w) || std::uint64_t(cz) >= std::uint64_t(h)) return false;
            const auto bit = std::uint64_t(cz * w + cx);
            return (bits[std::size_t(bit / 64)] >> (bit % 64)) & 1u;
        }
        // Whether every bit of columns ix0..ix1 in rows iz0..iz1 is set
        // (false for a range past the edge or wider than 64 columns).
        bool all(std::int64_t ix0, std::int64_t iz0, std::int64_t ix1, std::int64_t iz1) const noexcept {
            const std::int64_t c0 = ix0 - x0, c1 = ix1 - x0, r0 = iz0 - z0, r1 = iz1 - z0;
            if (c0 < 0 || r0 < 0 || c1 >= w || r1 >= h || c1 < c0 || r1 < r0 || c1 - c0 >= 64) return false;
            const auto n = unsigned(c1 - c0 + 1);
            const std::uint64_t ones = n == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1;
            for (std::int64_t r = r0; r <= r1; ++r) {
                const auto first = std::uint64_t(r * w + c0);
                const auto word = std::size_t(first / 64);
                const auto off = unsigned(first % 64);
                // The row's bits from `first` on, across two words where they must.
                std::uint64_t got = bits[word] >> off;
                if (off != 0 && off + n > 64) got |= bits[word + 1] << (64 - off);
                if ((got & ones) != ones) return false;
            }
            return true;
        }
    };
    // The 16 m blocks over a complete height grid that lies within the
    // coordinate limit, and the reach k (in blocks) of each block's slope
    // window; none for any other grid (no flat ground then).
    struct FlatLayout {
        std::int64_t bx0 = 0, bz0 = 0, w = 0, h = 0, k = 0;
        double work() const noexcept { return double(w) * double(h) * double(2 * k + 1) * double(2 * k + 1); }
    };
    std::optional<FlatLayout> _flat_layout() const noexcept;
    void _refuse_oversized_grid() const;
    void _build_flat_blocks();
    void _build_clear_squares();
    // terrain_at of a finite point.
    [[gnu::always_inline]] double _terrain_finite(double x, double z) const noexcept;
    // is_deep_water of a point on a tile a deep rectangle touches.
    bool _deep_water_in_rects(double x, double z) const noexcept;
    // is_blocked past the test of the clear squares.
    bool _blocked_near(double x, double z, std::optional<double> y, double pad) const noexcept;
    // The 2 m squares no blocker grown by CLEAR_PAD and no deep-water
    // rectangle comes near: a point there is not blocked for any clearance
    // up to CLEAR_PAD (the search's and sight lines' own). One bit per
    // square of the height grid's extent; none when the zone has no grid.
    static constexpr double CLEAR_PAD = 0.7;
    SquareBits _clear;
    bool _clear_at(double x, double z) const noexcept {
        return _clear.at(nav::floor_index(nav::clamp_coord(x) * 0.5), nav::floor_index(nav::clamp_coord(z) * 0.5));
    }
    // The flat 16 m blocks of the height grid's extent.
    SquareBits _flat;
    const double* _surface_at(std::int64_t gx, std::int64_t gz) const noexcept {
        return _surf_mask.may_hold(gx, gz) ? _surf_grid.find(nav::surf_key(gx, gz)) : nullptr;
    }
};

// terrain_at without its test of the point, written into every caller:
// a search samples a floor for every node.
inline double ZoneNavData::_terrain_finite(double x, double z) const noexcept {
    if (_h_raw.empty()) return 0.0;
    double fx = (nav::clamp_coord(x) - _h_ox) / _h_cell;
    double fz = (nav::clamp_coord(z) - _h_oz) / _h_cell;
    const double cols = double(_h_cols), rows = double(_h_rows);
    fx = std::min(std::max(fx, 0.0), cols);
    fz = std::min(std::max(fz, 0.0), rows);
    const std::uint64_t ci = std::min(std::uint64_t(fx), std::uint64_t(_h_cols) - 1);
    const std::uint64_t ri = std::min(std::uint64_t(fz), std::uint64_t(_h_rows) - 1);
    const double tx = fx - double(ci), tz = fz - double(ri);
    // ri + 1 < 2^32 and the row length <= 2^32: no overflow below.
    const std::uint64_t p = ri * _h_row_len + ci;
    if (p + _h_row_len + 1 >= _h_samples) return 0.0;
    const char* d = _h_raw.data();
    std::int32_t s[4];
    std::memcpy(&s[0], d + 4 * p, 8);                   // h00, h10
    std::memcpy(&s[2], d + 4 * (p + _h_row_len), 8);    // h01, h11
    if constexpr (std::endian::native == std::endian::big)
        for (auto& v : s) v = std::int32_t(__builtin_bswap32(std::uint32_t(v)));
    const double h00 = s[0], h10 = s[1], h01 = s[2], h11 = s[3];
    // Both triangles are computed and one is picked: which one a probe
    // falls in is a coin toss along a search, and a jump on it is mostly
    // mispredicted. The pick is a mask of the bits (a plain choice is
    // turned back into the jump); the value is the same either way.
    const double lower = h00 + (h10 - h00) * tx + (h01 - h00) * tz;
    const double upper = h11 + (h01 - h11) * (1.0 - tx) + (h10 - h11) * (1.0 - tz);
    const std::uint64_t pick_lower = 0 - std::uint64_t(tx + tz <= 1.0);  // all ones or zero
    const double h = std::bit_cast<double>((std::bit_cast<std::uint64_t>(lower) & pick_lower) |
                                           (std::bit_cast<std::uint64_t>(upper) & ~pick_lower));
    return h * 0.01;
}

}  // namespace orvex
