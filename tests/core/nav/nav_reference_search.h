/*
 * Turns a start and an end into a list of rounded waypoints. find_path moves both ends to free
 * spots, returns a straight line when sight allows it, and otherwise calls run_astar, at most
 * twice, with one end moved between the tries. run_astar searches a grid laid out from the start,
 * thins the cell chain with sight and splits long pieces with subdivide. Probes along a line hand
 * the last floor height to the next probe, so their order can change the result. Calls share
 * nothing but the store and the corner flag; each search builds its own tables.
 */
#pragma once

// A plain grid search, smoothing and path finding written straight from
// their step lists with standard containers (maps, a priority queue),
// probing only through the store's public point queries. It guards the
// store's own search (node table, heap, pinned view, sector cache): both
// must give the same routes and closed counts.
//
// `poison_corner_heights` keeps the original corner rule, under which a
// corner cell out of height reach from one node is cached as blocked for
// the whole search; the store's rule caches blocker answers only.

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "core/nav/nav_mesh.h"
#include "core/text.h"

namespace orvex::test {

class ReferenceSearch {
public:
    explicit ReferenceSearch(const ZuvNavMesh& store, bool poison_corner_heights = false)
        : s_(store), poison_(poison_corner_heights) {}

    // The result carries either path or partial, or neither, and neither one includes the start
    // point. dist_total only selects the grid: exactly 500 still gets the 1.8 step, 501 gets 2.4.
    AstarResult run_astar(NavPoint start, NavPoint end, double dist_total, double pad) const {
        using Node = std::pair<int, int>;
        const auto [sx, sz] = start;
        const auto [ex, ez] = end;
        const double start_y = s_.sample_floor_y(sx, sz);
        double step = 3.6, h_weight = 1.75;
        long max_iter = 45000;
        if (dist_total <= 500.0) {
            step = 1.8;
            h_weight = 1.25;
            max_iter = 25000;
        } else if (dist_total <= 1600.0) {
            step = 2.4;
            h_weight = 1.5;
            max_iter = 35000;
        }
        const auto to_world = [&](Node n) { return NavPoint{sx + n.first * step, sz + n.second * step}; };
        // Cells are offsets from the start, so the start is always {0, 0}. With ex - sx = 100 and
        // a step of 1.8 the goal column is 55.56 rounded to 56, which means the goal cell seldom
        // lies exactly on the end point.
        const Node goal{int(std::nearbyint((ex - sx) / step)), int(std::nearbyint((ez - sz) / step))};
        // Lengths of grid offsets: the root of the exact sum of squares.
        const auto cells = [](long dx, long dz) { return std::sqrt(double(dx) * double(dx) + double(dz) * double(dz)); };
        const double init_h = cells(goal.first, goal.second) * step;
        using Entry = std::tuple<double, double, Node>;
        // Entries order by f, then g, then cell, so ties break the same way on every run. An
        // improved cell is pushed again instead of updated, leaving its older entry in the queue.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        std::map<Node, double> g_score{{{0, 0}, 0.0}};
        std::map<Node, Node> came_from;
        std::set<Node> closed;
        std::map<Node, double> floor_y{{{0, 0}, start_y}};
        std::map<Node, bool> blocked;
        open.push({init_h, 0.0, {0, 0}});
        long iters = 0;
        std::optional<Node> found;
        Node best{0, 0};
        double best_h = init_h;
        // The order matters: the first neighbour to touch a cell fixes its cached floor height for
        // the whole search.
        const std::tuple<int, int, double> neighbours[] = {{1, 0, 1.0},     {-1, 0, 1.0},    {0, 1, 1.0},
                                                           {0, -1, 1.0},    {1, 1, 1.4142},  {1, -1, 1.4142},
                                                           {-1, 1, 1.4142}, {-1, -1, 1.4142}};
        while (!open.empty() && iters < max_iter) {
            // Stale entries skipped below also use up an iteration.
            ++iters;
            // Copied, not referenced, because pop destroys the top entry.
            const auto [f, g, cur] = open.top();
            open.pop();
            if (closed.count(cur)) continue;
            // Being within one cell of the goal is enough, since smooth appends the exact end. The
            // test comes before the insert, so the final cell is not in the closed count.
            if (std::abs(cur.first - goal.first) <= 1 && std::abs(cur.second - goal.second) <= 1) {
                found = cur;
                break;
            }
            closed.insert(cur);
            const auto [cwx, cwz] = to_world(cur);
            const double cur_y = floor_y.count(cur) ? floor_y[cur] : start_y;
            for (const auto& [dx, dz, mult] : neighbours) {
                const Node nxt{cur.first + dx, cur.second + dz};
                if (closed.count(nxt)) continue;
                const auto [wx, wz] = to_world(nxt);
                if (!floor_y.count(nxt)) floor_y[nxt] = s_.sample_floor_y(wx, wz, cur_y);
                const double ny = floor_y[nxt];
                // Longer moves may climb more: a straight move at step 1.8 allows 2.61, a diagonal
                // one about 3.69.
                const double max_dy = std::max(2.6, step * mult * 1.45);
                // Skipped without a blocked entry, so a node at another height can still try this
                // cell against the same cached floor.
                if (std::abs(ny - cur_y) > max_dy) continue;
                if (!blocked.count(nxt)) blocked[nxt] = s_.is_blocked(wx, wz, ny, pad);
                if (blocked[nxt]) continue;
                // The points at one and two thirds catch thin blockers and height jumps between
                // cell centres. They belong to this one move, so they are not cached, and heights
                // are compared link by link from cur_y to ny.
                const double mx1 = cwx + (wx - cwx) * 0.333, mz1 = cwz + (wz - cwz) * 0.333;
                const double my1 = s_.sample_floor_y(mx1, mz1, cur_y);
                if (std::abs(my1 - cur_y) > max_dy || s_.is_blocked(mx1, mz1, my1, pad)) continue;
                const double mx2 = cwx + (wx - cwx) * 0.667, mz2 = cwz + (wz - cwz) * 0.667;
                const double my2 = s_.sample_floor_y(mx2, mz2, my1);
                if (std::abs(my2 - my1) > max_dy || std::abs(ny - my2) > max_dy || s_.is_blocked(mx2, mz2, my2, pad))
                    continue;
                // A diagonal move needs both side cells free and within height reach, so that it
                // does not cut a corner.
                if (dx != 0 && dz != 0) {
                    bool refused = false;
                    for (const Node& c : {Node{cur.first + dx, cur.second}, Node{cur.first, cur.second + dz}}) {
                        const auto [cx, cz] = to_world(c);
                        if (!floor_y.count(c)) floor_y[c] = s_.sample_floor_y(cx, cz, cur_y);
                        const double cy = floor_y[c];
                        const bool out_of_reach = std::abs(cy - cur_y) > max_dy;
                        if (poison_) {
                            if (!blocked.count(c)) blocked[c] = out_of_reach || s_.is_blocked(cx, cz, cy, pad);
                            refused = refused || blocked[c];
                        } else if (out_of_reach) {
                            refused = true;
                        } else {
                            if (!blocked.count(c)) blocked[c] = s_.is_blocked(cx, cz, cy, pad);
                            refused = refused || blocked[c];
                        }
                    }
                    if (refused) continue;
                }
                const double tentative = g + step * mult;
                const double known = g_score.count(nxt) ? g_score[nxt] : 1e18;
                if (tentative < known) {
                    came_from[nxt] = cur;
                    g_score[nxt] = tentative;
                    const double h = cells(goal.first - nxt.first, goal.second - nxt.second) * step;
                    // Remembers the reached cell nearest the goal, as the end of a partial route
                    // should the search fail.
                    if (h < best_h) {
                        best_h = h;
                        best = nxt;
                    }
                    open.push({tentative + h * h_weight, tentative, nxt});
                }
            }
        }
        const auto smooth = [&](Node target, std::optional<NavPoint> exact) {
            std::vector<NavPoint> raw;
            if (exact) raw.push_back(*exact);
            // The start never gets a came_from entry because it is closed before its neighbours
            // are expanded, so the walk back stops there and the start is added by hand.
            for (Node c = target; came_from.count(c); c = came_from[c]) raw.push_back(to_world(c));
            raw.push_back({sx, sz});
            std::reverse(raw.begin(), raw.end());
            std::vector<NavPoint> smoothed{raw[0]};
            std::size_t idx = 0;
            const std::size_t n = raw.size();
            while (idx < n - 1) {
                std::size_t furthest = idx + 1;
                const NavPoint cur = raw[idx];
                const double fy = s_.sample_floor_y(cur.first, cur.second, start_y);
                const std::size_t max_look = std::min(n - 1, idx + 85);
                // Tries the farthest point first, up to 85 ahead. On the last pair max_look is idx
                // + 1, the loop does not run, and the next raw point is taken, which guarantees
                // progress.
                for (std::size_t t = max_look; t >= idx + 2; --t)
                    if (sight(cur, raw[t], fy, std::max(pad, 0.7))) {
                        furthest = t;
                        break;
                    }
                smoothed.push_back(raw[furthest]);
                idx = furthest;
            }
            NavRoute sub = subdivide(smoothed, 42.0);
            if (sub.size() > 1) return NavRoute(sub.begin() + 1, sub.end());
            if (exact) return NavRoute{{text::round2(exact->first), text::round2(exact->second)}};
            return NavRoute{};
        };
        AstarResult out;
        out.closed = std::int64_t(closed.size());
        if (found)
            out.path = smooth(*found, NavPoint{ex, ez});
        else if (best != Node{0, 0} && init_h - best_h >= 20.0)
            out.partial = smooth(best, std::nullopt);
        return out;
    }

    NavRoute find_path(NavPoint start, NavPoint end, std::optional<double> py = std::nullopt) const {
        const auto [sx, sz] = start;
        const auto [ex, ez] = end;
        const double start_y = s_.sample_floor_y(sx, sz, py);
        const double end_y = s_.sample_floor_y(ex, ez);
        const double dist = std::hypot(ex - sx, ez - sz);
        if (dist < 1.0) return {{text::round2(ex), text::round2(ez)}};
        // Long trips search with a narrower margin, though sight never tests with less than 0.7.
        const double pad = dist <= 800.0 ? 0.7 : 0.55;
        NavPoint s = s_.find_nearest_free(sx, sz, start_y, pad);
        NavPoint e = s_.find_nearest_free(ex, ez, end_y, pad);
        NavRoute best;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (sight(s, e, start_y, pad)) {
                NavRoute sub = subdivide({s, e}, 18.0);
                return NavRoute(sub.begin() + 1, sub.end());
            }
            AstarResult r = run_astar(s, e, dist, pad);
            if (!r.path.empty()) return r.path;
            // Partial routes compare by number of waypoints, not by length; on a tie the earlier
            // one stays.
            if (r.partial.size() > best.size()) best = r.partial;
            if (r.closed >= 350 && !best.empty()) return best;
            if (attempt == 0) {
                // Few closed cells suggest the start is shut in, so the start is moved; a wide
                // search that failed points to the end instead.
                if (r.closed < 350)
                    s = s_._escape_enclosure(s, e, start_y, 0.6);
                else
                    e = s_._escape_enclosure(e, s, end_y, pad);
            }
        }
        return best;
    }

    bool sight(NavPoint p1, NavPoint p2, std::optional<double> y, double pad) const {
        const double dx = p2.first - p1.first, dz = p2.second - p1.second;
        const double dist = std::sqrt(dx * dx + dz * dz);
        if (dist < 0.3) return true;
        const double eff = std::max(pad, 0.7);
        // Samples lie at most 0.25 apart, with at least three: a distance of 0.5 gives 3 steps,
        // not 2. The first point itself is not tested for blockers.
        const long steps = std::max(3L, long(std::ceil(dist / 0.25)));
        const double max_dy = std::max(2.4, dist / double(steps) * 1.65);
        double prev = s_.sample_floor_y(p1.first, p1.second, y);
        for (long i = 1; i <= steps; ++i) {
            const double t = double(i) / double(steps);
            const double x = p1.first + dx * t, z = p1.second + dz * t;
            const double cur = s_.sample_floor_y(x, z, prev);
            if (std::abs(cur - prev) > max_dy) return false;
            if (s_.is_blocked(x, z, cur, eff)) return false;
            prev = cur;
        }
        return true;
    }

    static NavRoute subdivide(const std::vector<NavPoint>& pts, double max_seg) {
        NavRoute out;
        if (pts.empty()) return out;
        out.push_back(pts[0]);
        for (std::size_t i = 1; i < pts.size(); ++i) {
            // The copy matters: push_back below may reallocate out, and a reference to its last
            // element would dangle.
            const auto [x0, z0] = out.back();
            const auto [x1, z1] = pts[i];
            const double d = std::hypot(x1 - x0, z1 - z0);
            if (d > max_seg) {
                // With d = 100 and max_seg = 42, n is 3, so points go in at one and two thirds and
                // the end follows. The first point of the list keeps its unrounded value.
                const long n = long(std::ceil(d / max_seg));
                for (long k = 1; k < n; ++k) {
                    const double t = double(k) / double(n);
                    out.push_back({text::round2(x0 + (x1 - x0) * t), text::round2(z0 + (z1 - z0) * t)});
                }
            }
            out.push_back({text::round2(x1), text::round2(z1)});
        }
        return out;
    }

private:
    // Not owned: the store must outlive this object.
    const ZuvNavMesh& s_;
    bool poison_;
};

}  // namespace orvex::test
