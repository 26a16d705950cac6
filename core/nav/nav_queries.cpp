// The store's sector drawing data, the point queries it forwards to the
// zone of the point, and the obstacle queries built on them: open points,
// the nearest free point, line of sight, the way out of an enclosure and
// the blocker outlines of a rectangle.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/nav/nav_mesh.h"
#include "core/nav/nav_view.h"

namespace orvex {

namespace {

constexpr double PI = std::numbers::pi;

// Open-point probes: four axis directions, each free for 8 m.
constexpr std::array<std::pair<int, int>, 4> OPEN_DIRS = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
constexpr std::array<double, 4> OPEN_DISTS = {2.0, 4.0, 6.0, 8.0};
// Rings of the nearest-free search.
constexpr double RING_STEP = 1.0;
// A search radius beyond this is a caller's error; it is cut here so the
// rings stay bounded (36 m is what every caller asks).
constexpr double MAX_RING_RADIUS = 1000.0;
// Sight lines.
constexpr double SIGHT_MIN_LEN = 0.3;
constexpr double SIGHT_MIN_PAD = 0.7;
constexpr double SIGHT_SPACING = 0.25;
constexpr double SIGHT_MAX_DY = 2.4;
constexpr double SIGHT_DY_PER_SPACING = 1.65;
// Ways out of an enclosure, nearest to the goal first.
constexpr std::array<double, 7> ESCAPE_RADII = {6.0, 9.0, 12.0, 15.0, 18.0, 22.0, 26.0};
constexpr std::array<double, 14> ESCAPE_ANGLES = {0.0,   20.0, -20.0,  45.0, -45.0,  70.0,  -70.0,
                                                  90.0, -90.0, 120.0, -120.0, 150.0, -150.0, 180.0};

}  // namespace

// ---- Probing operations of a pinned view ----------------------------------------------------

bool NavView::is_point_open(double x, double z, std::optional<double> y, double pad) {
    if (blocked(x, z, y, pad)) return false;
    for (const auto& [dx, dz] : OPEN_DIRS) {
        bool run_free = true;
        for (const double d : OPEN_DISTS)
            if (blocked(x + dx * d, z + dz * d, y, pad)) {
                run_free = false;
                break;
            }
        if (run_free) return true;
    }
    return false;
}

template <class Accept>
NavPoint NavView::nearest_free_where(double x, double z, std::optional<double> y, double pad, double max_r,
                                     Accept&& accept) {
    if (!nav_point_ok(x, z)) return {x, z};  // no data there: open
    if (is_point_open(x, z, y, pad)) return {x, z};
    if (!(max_r <= MAX_RING_RADIUS)) max_r = std::isnan(max_r) ? 0.0 : MAX_RING_RADIUS;
    for (double r = 1.0; r <= max_r; r += RING_STEP) {
        const int n = std::max(8, int(2.0 * PI * r / RING_STEP));
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * PI * i / n;
            const double cx = x + std::cos(a) * r, cz = z + std::sin(a) * r;
            if (is_point_open(cx, cz, y, pad) && accept(cx, cz)) return {cx, cz};
        }
    }
    return {x, z};
}

NavPoint NavView::nearest_free(double x, double z, std::optional<double> y, double pad, double max_r) {
    return nearest_free_where(x, z, y, pad, max_r, [](double, double) { return true; });
}

NavPoint NavView::nearest_free_in_line(double x, double z, std::optional<double> y, double pad, double max_r) {
    // From inside a blocker every line starts blocked: any free point then.
    const bool inside = nav_point_ok(x, z) && blocked(x, z, y, 0.0);
    return nearest_free_where(x, z, y, pad, max_r, [&](double cx, double cz) {
        return inside || walk_line({x, z}, {cx, cz}, y, 0.0);
    });
}

bool NavView::line_of_sight(NavPoint p1, NavPoint p2, std::optional<double> y, double pad, std::int64_t coarse_stride) {
    return sampled_line(p1, p2, y, std::max(pad, SIGHT_MIN_PAD), coarse_stride);
}

bool NavView::walk_line(NavPoint p1, NavPoint p2, std::optional<double> y, double pad) {
    return sampled_line(p1, p2, y, std::max(pad, 0.0), 0);
}

bool NavView::sampled_line(NavPoint p1, NavPoint p2, std::optional<double> y, double eff_pad,
                           std::int64_t coarse_stride) {
    const auto [x1, z1] = p1;
    const auto [x2, z2] = p2;
    // A line into ground that is refused has no data along it: clear.
    if (!nav_point_ok(x1, z1) || !nav_point_ok(x2, z2)) return true;
    const double dx = x2 - x1, dz = z2 - z1;
    const double dist = std::sqrt(dx * dx + dz * dz);
    if (dist < SIGHT_MIN_LEN) return true;
    const std::int64_t steps = std::max<std::int64_t>(3, std::int64_t(std::ceil(dist / SIGHT_SPACING)));
    const double step_d = dist / double(steps);
    const double max_dy = std::max(SIGHT_MAX_DY, step_d * SIGHT_DY_PER_SPACING);
    if (coarse_stride > 0) {
        // A blocked sample fails the line wherever it lies and whatever the
        // heights before it, and blocker answers do not depend on height:
        // every coarse_stride-th sample is tested first, so a line through a
        // building costs a few tests instead of a floor and a test per
        // 0.25 m up to it. Same points, same answer.
        for (std::int64_t i = coarse_stride; i <= steps; i += coarse_stride) {
            const double t = double(i) / double(steps);
            if (blocked(x1 + dx * t, z1 + dz * t, std::nullopt, eff_pad)) return false;
        }
    }
    double prev_y = floor(x1, z1, y);
    // On flat ground a sample's floor is the terrain and within 0.35 m of
    // the sample before (0.25 m away at most): the height test cannot fail
    // and the floor is left unsampled. The last such sample's floor is
    // sampled only if a sample off flat ground needs it as its reference;
    // any reference gives the same floor there.
    bool prev_unsampled = false;
    double px = x1, pz = z1;
    for (std::int64_t i = 1; i <= steps; ++i) {
        const double t = double(i) / double(steps);
        const double sx = x1 + dx * t, sz = z1 + dz * t;
        if (const ZoneNavData* fz = zone_of_box(sx, sz, sx, sz); fz && fz->is_flat_ground(sx, sz)) {
            if (blocked(sx, sz, std::nullopt, eff_pad)) return false;
            prev_unsampled = true;
            px = sx;
            pz = sz;
            continue;
        }
        if (prev_unsampled) {
            prev_y = floor(px, pz, std::nullopt);
            prev_unsampled = false;
        }
        const double cur_y = floor(sx, sz, prev_y);
        if (std::abs(cur_y - prev_y) > max_dy) return false;
        if (blocked(sx, sz, cur_y, eff_pad)) return false;
        prev_y = cur_y;
    }
    return true;
}

NavPoint NavView::escape_enclosure(NavPoint pt, NavPoint towards, std::optional<double> y, double pad) {
    const auto [px, pz] = pt;
    const auto [tx, tz] = towards;
    if (!nav_point_ok(px, pz) || !nav_point_ok(tx, tz)) return pt;
    const double base = std::atan2(tz - pz, tx - px);
    for (const double r : ESCAPE_RADII)
        for (const double deg : ESCAPE_ANGLES) {
            const double a = base + deg * PI / 180.0;
            const double cx = px + std::cos(a) * r, cz = pz + std::sin(a) * r;
            if (is_point_open(cx, cz, y, pad)) return {cx, cz};
        }
    return pt;
}

// ---- Sector drawing data and forwarded queries ---------------------------------------------

SectorDrawData ZuvNavMesh::get_sector_data(int gx, int gz) const {
    NavView view(*this, snapshot());
    const QString key = view.snap().zone_for_sector(gx, gz);
    const ZoneNavData* own = view.zone_named(key);
    SectorDrawData out;
    if (!own) return out;
    const nav::SectorKey sk{gx, gz};
    const auto fill = [&](const ZoneNavData& zd) {
        out.blockers = zd.get_sector_blockers(sk);
        const auto sh = zd._sector_shores.find(sk);
        out.shores = sh != zd._sector_shores.end() ? sh->second : std::vector<ShoreSegment>{};
        const auto wc = zd._sector_water_cells.find(sk);
        out.water_cells = wc != zd._sector_water_cells.end() ? wc->second : std::vector<WaterCell>{};
    };
    fill(*own);
    if (!out.blockers.empty()) return out;
    // A neighbouring zone that is loaded right now (looked up once; never
    // loaded here) may hold this sector's blockers.
    const auto now = snapshot();
    for (const nav::ZoneSectorBounds& b : ZONE_SECTOR_BOUNDS) {
        const QString other_key = QString::fromLatin1(b.zone.data(), qsizetype(b.zone.size()));
        if (other_key == key || !b.contains(gx, gz)) continue;
        const auto other = now->loaded(other_key);
        if (!other || other->_sector_blockers.find(nav::pack_sector(sk)).empty()) continue;
        fill(*other);
        break;
    }
    return out;
}

std::vector<BlockerOBB> ZuvNavMesh::blockers() const {
    const auto s = snapshot();
    const auto zone = s->loaded(s->current);
    std::vector<BlockerOBB> out;
    if (!zone) return out;
    out.reserve(std::size_t(zone->blocker_count));
    for (std::int64_t i = 0; i < zone->blocker_count; ++i) out.push_back(zone->get_blocker_obb(i));
    return out;
}

double ZuvNavMesh::terrain_at(double x, double z) const {
    return point_query(x, z, [&](const ZoneNavData& zd) { return zd.terrain_at(x, z); }, [] { return 0.0; });
}

double ZuvNavMesh::sample_floor_y(double x, double z, std::optional<double> ref_y) const {
    return point_query(x, z, [&](const ZoneNavData& zd) { return zd.sample_floor_y(x, z, ref_y); }, [] { return 0.0; });
}

std::optional<double> ZuvNavMesh::sample_floor_y_known(double x, double z, std::optional<double> ref_y) const {
    return point_query(
        x, z, [&](const ZoneNavData& zd) -> std::optional<double> { return zd.sample_floor_y(x, z, ref_y); },
        [] { return std::optional<double>(); });
}

bool ZuvNavMesh::is_blocked(double x, double z, std::optional<double> y, double pad) const {
    return point_query(x, z, [&](const ZoneNavData& zd) { return zd.is_blocked(x, z, y, pad); }, [] { return false; });
}

// ---- Obstacle queries ------------------------------------------------------------------------

std::vector<std::array<NavPoint, 4>> ZuvNavMesh::get_visible_obstacles(double min_x, double max_x, double min_z,
                                                                        double max_z, std::optional<double>) const {
    std::vector<std::array<NavPoint, 4>> out;
    if (!nav_point_ok(min_x, min_z) || !nav_point_ok(max_x, max_z)) return out;
    NavView view(*this, snapshot());
    const ZoneNavData* zd = view.zone_at((min_x + max_x) * 0.5, (min_z + max_z) * 0.5);
    if (!zd || min_x > max_x || min_z > max_z) return out;
    const std::int64_t gx0 = nav::floor_index(min_x / ZoneNavData::CELL_SIZE);
    const std::int64_t gx1 = nav::floor_index(max_x / ZoneNavData::CELL_SIZE);
    const std::int64_t gz0 = nav::floor_index(min_z / ZoneNavData::CELL_SIZE);
    const std::int64_t gz1 = nav::floor_index(max_z / ZoneNavData::CELL_SIZE);
    std::vector<bool> taken(std::size_t(zd->blocker_count), false);
    const auto take_cell = [&](std::span<const std::uint32_t> list) {
        for (const std::uint32_t i : list) {
            if (taken[i]) continue;
            taken[i] = true;
            const auto& c = zd->get_blocker_obb(i).corners;
            out.push_back({c[0], c[1], c[2], c[3]});
        }
    };
    const auto cells = double(gx1 - gx0 + 1) * double(gz1 - gz0 + 1);
    if (cells <= double(zd->_grid.size()) * 4.0 + 64.0) {
        for (std::int64_t gx = gx0; gx <= gx1; ++gx)
            for (std::int64_t gz = gz0; gz <= gz1; ++gz) take_cell(zd->_grid.find(nav::cell_key(gx, gz)));
        return out;
    }
    // A rectangle far larger than the zone's filled cells: walk the filled
    // cells instead, in the same column-by-column order. A key holds cz
    // only by its low 20 bits, so each matching row of the range counts.
    struct Hit {
        std::int64_t gx, gz, key;
    };
    std::vector<Hit> hits;
    zd->_grid.for_each([&](std::int64_t key, std::span<const std::uint32_t>) {
        const std::int64_t low = key & 0xFFFFF;
        const std::int64_t gx = (key - low) / 1048576;
        if (gx < gx0 || gx > gx1) return;
        std::int64_t gz = gz0 + (((low - gz0) % 1048576) + 1048576) % 1048576;
        for (; gz <= gz1; gz += 1048576) hits.push_back({gx, gz, key});
    });
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.gx != b.gx ? a.gx < b.gx : a.gz < b.gz; });
    for (const Hit& h : hits) take_cell(zd->_grid.find(h.key));
    return out;
}

bool ZuvNavMesh::_is_point_open(double x, double z, std::optional<double> y, double pad) const {
    NavView view(*this, snapshot());
    if (!nav_point_ok(x, z)) return true;  // no data there
    return view.is_point_open(x, z, y, pad);
}

NavPoint ZuvNavMesh::find_nearest_free(double x, double z, std::optional<double> y, double pad, double max_r) const {
    NavView view(*this, snapshot());
    return view.nearest_free(x, z, y, pad, max_r);
}

bool ZuvNavMesh::_has_line_of_sight(NavPoint p1, NavPoint p2, std::optional<double> y, double pad) const {
    NavView view(*this, snapshot());
    return view.line_of_sight(p1, p2, y, pad);
}

bool ZuvNavMesh::walk_line_clear(NavPoint p1, NavPoint p2, std::optional<double> y, double pad) const {
    NavView view(*this, snapshot());
    return view.walk_line(p1, p2, y, pad);
}

NavPoint ZuvNavMesh::find_nearest_free_in_line(double x, double z, std::optional<double> y, double pad,
                                               double max_r) const {
    NavView view(*this, snapshot());
    return view.nearest_free_in_line(x, z, y, pad, max_r);
}

NavPoint ZuvNavMesh::_escape_enclosure(NavPoint pt, NavPoint towards, std::optional<double> y, double pad) const {
    NavView view(*this, snapshot());
    return view.escape_enclosure(pt, towards, y, pad);
}

}  // namespace orvex
