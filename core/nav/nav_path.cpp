// From a search's node chain to waypoints (string pulling with sight
// lines, then cutting long pieces), and path finding: a straight route
// when in sight, else up to two searches, freeing the start or the end of
// an enclosure between them, with the best partial route as fallback.

#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/async/task_wait.h"
#include "core/nav/nav_mesh.h"
#include "core/nav/nav_view.h"
#include "core/text.h"

namespace orvex {

namespace {

constexpr std::size_t LOOK_AHEAD = 85;      // raw points one sight line may skip
constexpr double SMOOTH_MIN_PAD = 0.7;
// The sight lines here mostly fail (smoothing looks for the farthest point
// in sight from the far end; a trip that needs a search fails its straight
// test): blocker tests every 2 m first.
constexpr std::int64_t COARSE_SIGHT_STRIDE = 8;
constexpr double SEARCHED_MAX_SEG = 42.0;   // pieces of a searched route
constexpr double COINCIDENT = 1.0;          // start and end this close: the end alone
constexpr double WIDE_PAD_RANGE = 800.0;    // up to here the wide clearance
constexpr double PAD_NEAR = 0.7;
constexpr double PAD_FAR = 0.55;
constexpr double FREE_RADIUS = 36.0;
constexpr std::int64_t FEW_CLOSED = 350;    // below: free the start; else the end
constexpr double START_ESCAPE_PAD = 0.6;
// A piece count beyond this means a caller passed absurd points.
constexpr double MAX_PIECES = 10'000'000.0;

NavPoint rounded(NavPoint p) { return {text::round2(p.first), text::round2(p.second)}; }

NavRoute without_first(NavRoute r) {
    if (!r.empty()) r.erase(r.begin());
    return r;
}

}  // namespace

// ---- Waypoints of a search ------------------------------------------------------------------

NavRoute NavView::reconstruct_and_smooth(const AstarChain& chain, std::optional<NavPoint> exact_end) {
    std::vector<NavPoint> raw;
    raw.reserve(chain.nodes.size() + 2);
    raw.push_back({chain.sx, chain.sz});
    raw.insert(raw.end(), chain.nodes.begin(), chain.nodes.end());
    if (exact_end) raw.push_back(*exact_end);

    const double los_pad = std::max(chain.pad, SMOOTH_MIN_PAD);
    NavRoute smoothed{raw.front()};
    const std::size_t n = raw.size();
    for (std::size_t idx = 0; idx + 1 < n;) {
        std::size_t furthest = idx + 1;
        const NavPoint cur = raw[idx];
        // Every anchor is judged from the start's floor as reference.
        const double cur_fy = floor(cur.first, cur.second, chain.start_y);
        const std::size_t max_look = std::min(n - 1, idx + LOOK_AHEAD);
        for (std::size_t t = max_look; t >= idx + 2; --t)
            if (line_of_sight(cur, raw[t], cur_fy, los_pad, COARSE_SIGHT_STRIDE)) {
                furthest = t;
                break;
            }
        smoothed.push_back(raw[furthest]);
        idx = furthest;
    }
    NavRoute sub = ZuvNavMesh::_subdivide_path(smoothed, SEARCHED_MAX_SEG);
    if (sub.size() > 1) return without_first(std::move(sub));
    if (exact_end) return {rounded(*exact_end)};
    return {};
}

NavRoute ZuvNavMesh::_subdivide_path(const NavRoute& pts, double max_seg) {
    if (!(max_seg > 0.0) || !std::isfinite(max_seg)) throw std::invalid_argument("route piece length must be positive");
    NavRoute out;
    if (pts.empty()) return out;
    out.push_back(pts.front());
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const auto [x1, z1] = pts[i];
        const auto [x0, z0] = out.back();
        const double dist = std::hypot(x1 - x0, z1 - z0);
        if (dist > max_seg && std::isfinite(dist)) {
            const double pieces = std::ceil(dist / max_seg);
            if (!(pieces <= MAX_PIECES)) throw std::invalid_argument("route piece too long to cut");
            const auto n_sub = std::int64_t(pieces);
            for (std::int64_t s = 1; s < n_sub; ++s) {
                const double t = double(s) / double(n_sub);
                out.push_back(rounded({x0 + (x1 - x0) * t, z0 + (z1 - z0) * t}));
            }
        }
        out.push_back(rounded({x1, z1}));
    }
    return out;
}

// ---- Path finding ------------------------------------------------------------------------------

NavRoute ZuvNavMesh::find_path_in(NavView& view, NavPoint start, NavPoint end, std::optional<double> py,
                                  NavSearchStats* stats) const {
    const auto [sx, sz] = start;
    const auto [ex, ez] = end;
    if (!nav_point_ok(sx, sz) || !nav_point_ok(ex, ez)) return {};
    // Both ends' zones are made available first, the end's before the start's.
    view.zone_at(ex, ez);
    view.zone_at(sx, sz);
    const double start_y = view.floor(sx, sz, py);
    const double end_y = view.floor(ex, ez, std::nullopt);
    const double dist_total = std::hypot(ex - sx, ez - sz);
    if (dist_total < COINCIDENT) return {rounded(end)};
    const double pad = dist_total <= WIDE_PAD_RANGE ? PAD_NEAR : PAD_FAR;
    NavPoint s = view.nearest_free(sx, sz, start_y, pad, FREE_RADIUS);
    NavPoint e = view.nearest_free(ex, ez, end_y, pad, FREE_RADIUS);
    NavRoute best_fallback;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (view.line_of_sight(s, e, start_y, pad, COARSE_SIGHT_STRIDE)) return without_first(_subdivide_path({s, e}));
        AstarResult res = view.astar(s, e, dist_total, pad, view.tuning().find_path_budget_s, stats);
        if (!res.path.empty()) return std::move(res.path);
        if (res.partial.size() > best_fallback.size()) best_fallback = std::move(res.partial);
        if (res.closed >= FEW_CLOSED && !best_fallback.empty()) return best_fallback;
        if (view.stop_requested()) return {};
        if (attempt == 0) {
            // Few nodes closed: the start is shut in; many: the end is.
            if (res.closed < FEW_CLOSED)
                s = view.escape_enclosure(s, e, start_y, START_ESCAPE_PAD);
            else
                e = view.escape_enclosure(e, s, end_y, pad);
        }
    }
    return best_fallback;
}

NavRoute ZuvNavMesh::find_path(NavPoint start, NavPoint end, std::optional<double> py, NavSearchStats* stats) const {
    NavView view(*this, snapshot());
    return find_path_in(view, start, end, py, stats);
}

Task<NavRoute> ZuvNavMesh::find_path_async(NavPoint start, NavPoint end, std::optional<double> py) const {
    auto snap = snapshot();
    auto job = on_worker(pool(), [this, snap = std::move(snap), start, end, py](std::stop_token stop) {
        NavView view(*this, snap, std::move(stop));
        return find_path_in(view, start, end, py, nullptr);
    });
    co_return co_await job;
}

Task<std::shared_ptr<const ZoneNavData>> ZuvNavMesh::prepare_zone(QString zone_name) const {
    auto job = on_worker(pool(), [this, zone_name = std::move(zone_name)] { return ensure_zone(zone_name); });
    co_return co_await job;
}

}  // namespace orvex
