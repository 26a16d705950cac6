// Path finding over the full-size "jangan" and "donwhang" (orvex-datagen
// --full), held in memory: fixed-seed sets of trips between open points
// (city trips up to 500 m, 500 to 1,600 m, and across the zone; the city
// trips only where a character can walk from one point to the other), the named
// hard cases (behind the long wall, the unreachable goal in the closed
// ring, out of a courtyard, over the river, past a cliff), the search
// alone, time per closed node, four threads at once, the store's point
// queries, sight lines, the worst nearest-free search and a zone switch;
// then the same trips under the production budgets. Budgets are infinite
// unless said otherwise. Release build. Prints one
// "target NAME: FIGURE (BOUND) met|missed" line per target.

#include <QCoreApplication>
#include <algorithm>
#include <barrier>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_targets.h"
#include "bench/nav_bench_support.h"
#include "core/async/task_scope.h"
#include "core/nav/nav_mesh.h"
#include "core/nav/nav_view.h"
#include "tools/datagen/demo_places.h"
#include "tools/datagen/nav_files.h"
#include "tools/datagen/zone_gen.h"

namespace {

using namespace orvex;
using namespace orvex::bench;

struct Trip {
    NavPoint a, b;
};

// One timed route: the best of five runs (a loaded machine delays some),
// with the stats of the last.
struct Timed {
    double ms = 0.0;
    NavSearchStats st;
    NavRoute route;
};
constexpr int TIMED_RUNS = 5;
// One run of a trip, kept when it is the best so far.
void time_once(const ZuvNavMesh& s, const Trip& t, Timed& out) {
    NavSearchStats st;
    const auto t0 = Clock::now();
    NavRoute r = s.find_path(t.a, t.b, std::nullopt, &st);
    const double ms = ms_since(t0);
    if (ms < out.ms) out.ms = ms;
    out.st = st;
    out.route = std::move(r);
}
Timed timed_path(const ZuvNavMesh& s, const Trip& t) {
    Timed out;
    out.ms = 1e18;
    for (int i = 0; i < TIMED_RUNS; ++i) time_once(s, t, out);
    return out;
}
// The same for every trip of a set, with the runs spread over the whole
// set (round after round), so a slow spell of the machine spoils one run
// of a few trips and not every run of one.
std::vector<Timed> timed_set(const ZuvNavMesh& s, const std::vector<Trip>& trips) {
    std::vector<Timed> out(trips.size());
    for (Timed& t : out) t.ms = 1e18;
    for (int i = 0; i < TIMED_RUNS; ++i)
        for (std::size_t k = 0; k < trips.size(); ++k) time_once(s, trips[k], out[k]);
    return out;
}

struct SetFigures {
    double p50 = 0, p95 = 0, max = 0, closed_mean = 0, probes_mean = 0, smooth_share = 0, search_p50 = 0;
    double reachable_p95 = 0;
    int capped = 0;
    double ns_per_closed = 0;
    std::int64_t closed_max = 0;
};

SetFigures run_set(const ZuvNavMesh& s, const char* name, const std::vector<Trip>& trips) {
    std::vector<double> ms, search_ms, reachable_ms;
    int capped = 0;
    double closed = 0, probes = 0, smooth = 0, total = 0, search_total = 0;
    std::int64_t closed_max = 0;
    const std::vector<Timed> timed = timed_set(s, trips);
    for (std::size_t k = 0; k < trips.size(); ++k) {
        const Trip& t = trips[k];
        const Timed& r = timed[k];
        ms.push_back(r.ms);
        if (std::getenv("NAV_BENCH_TRIPS"))
            std::printf("  trip %s %.0f m: %.2f ms, smoothing %.2f ms, %lld closed, %lld passes, %lld probes, "
                        "%d searches, capped %d, route of %zu points\n",
                        name, std::hypot(t.b.first - t.a.first, t.b.second - t.a.second), r.ms, r.st.smooth_s * 1e3,
                        static_cast<long long>(r.st.closed), static_cast<long long>(r.st.passes),
                        static_cast<long long>(r.st.probes), r.st.searches, r.st.capped, r.route.size());
        if (r.st.capped) {
            ++capped;
            if (std::getenv("NAV_BENCH_CAPPED"))
                std::printf("  capped: (%.1f, %.1f) -> (%.1f, %.1f) %.0f m%s\n", t.a.first, t.a.second, t.b.first,
                            t.b.second, std::hypot(t.b.first - t.a.first, t.b.second - t.a.second),
                            (t.a.first < 9935) != (t.b.first < 9935) ? " across the river" : "");
            if (std::getenv("NAV_BENCH_CAPPED")) {
                NavSearchStats back;
                const NavRoute rr = s.find_path(t.b, t.a, std::nullopt, &back);
                std::printf("    floors %.2f %.2f terrain %.2f %.2f; back capped %d closed %lld route %zu\n",
                            s.sample_floor_y(t.a.first, t.a.second), s.sample_floor_y(t.b.first, t.b.second),
                            s.terrain_at(t.a.first, t.a.second), s.terrain_at(t.b.first, t.b.second), back.capped,
                            static_cast<long long>(back.closed), rr.size());
                const NavRoute fw = s.find_path(t.a, t.b);
                if (!fw.empty())
                    std::printf("    partial ends (%.1f, %.1f), %.1f m from the goal\n", fw.back().first, fw.back().second,
                                std::hypot(fw.back().first - t.b.first, fw.back().second - t.b.second));
                for (const NavPoint& p : {t.a, t.b}) {
                    std::string dirs;
                    for (int k = 0; k < 8; ++k) {
                        const double ang = k * 0.7853981633974483;
                        dirs += s._has_line_of_sight(p, {p.first + 40 * std::cos(ang), p.second + 40 * std::sin(ang)}) ? 'o' : 'x';
                    }
                    std::printf("    sight 40 m from (%.1f, %.1f): %s\n", p.first, p.second, dirs.c_str());
                }
            }
        }
        else
            reachable_ms.push_back(r.ms);
        search_ms.push_back(r.ms - r.st.smooth_s * 1e3);
        closed += double(r.st.closed);
        closed_max = std::max(closed_max, r.st.closed);
        probes += double(r.st.probes);
        smooth += r.st.smooth_s * 1e3;
        total += r.ms;
        search_total += r.ms - r.st.smooth_s * 1e3;
    }
    SetFigures f;
    f.p50 = quantile(ms, 0.5);
    f.p95 = quantile(ms, 0.95);
    f.max = quantile(ms, 1.0);
    f.closed_mean = closed / double(trips.size());
    f.closed_max = closed_max;
    f.probes_mean = probes / double(trips.size());
    f.smooth_share = total > 0 ? smooth / total : 0;
    f.search_p50 = quantile(search_ms, 0.5);
    f.ns_per_closed = closed > 0 ? search_total * 1e6 / closed : 0;
    f.capped = capped;
    f.reachable_p95 = quantile(reachable_ms, 0.95);
    std::printf("%s: %zu trips; find_path p50 %.2f ms, p95 %.2f ms, max %.2f ms; closed nodes mean %.0f, max %lld; "
                "probes mean %.0f; smoothing %.0f%% of the time\n",
                name, trips.size(), f.p50, f.p95, f.max, f.closed_mean, static_cast<long long>(closed_max), f.probes_mean,
                f.smooth_share * 100.0);
    std::printf("%s: %d trips searched to the pass limit without reaching the goal; p95 of the others %.2f ms\n",
                name, capped, f.reachable_p95);
    return f;
}

// Whether a character can walk from the start of a trip to its end: a
// breadth-first fill of the grid a search of this trip uses (anchored at
// the start, the tier's step, four neighbours), with no limit of passes but
// kept inside `box`. A step is walkable when the floors of the next point
// and of the points a third and two thirds of the way (each sampled from
// the floor before it) differ by at most 2.6 m and none of the three is
// blocked at the trip's clearance; the end is reached with any point of its
// 3 x 3 block. Plain and slow on purpose: it says which trips belong to a
// set, and is never timed.
bool walkable(const ZuvNavMesh& s, const Trip& t, const demo::Area& box) {
    const double d = std::hypot(t.b.first - t.a.first, t.b.second - t.a.second);
    const double step = d <= 500.0 ? 1.8 : (d <= 1600.0 ? 2.4 : 3.6);
    const double pad = d <= 800.0 ? 0.7 : 0.55;
    constexpr double max_dy = 2.6;
    const double ax = t.a.first, az = t.a.second;
    const int x0 = int(std::ceil((box.x0 - ax) / step)), x1 = int(std::floor((box.x1 - ax) / step));
    const int z0 = int(std::ceil((box.z0 - az) / step)), z1 = int(std::floor((box.z1 - az) / step));
    if (x0 > 0 || x1 < 0 || z0 > 0 || z1 < 0) return false;
    const int goal_x = int(std::nearbyint((t.b.first - ax) / step));
    const int goal_z = int(std::nearbyint((t.b.second - az) / step));
    const int w = x1 - x0 + 1, h = z1 - z0 + 1;
    std::vector<float> floor_y(std::size_t(w) * std::size_t(h), 0.0f);
    std::vector<char> seen(floor_y.size(), 0);
    const auto index = [&](int gx, int gz) { return std::size_t(gz - z0) * std::size_t(w) + std::size_t(gx - x0); };
    std::vector<std::size_t> queue{index(0, 0)};
    seen[index(0, 0)] = 1;
    floor_y[index(0, 0)] = float(s.sample_floor_y(ax, az));
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const int gx = int(queue[q] % std::size_t(w)) + x0, gz = int(queue[q] / std::size_t(w)) + z0;
        if (std::abs(gx - goal_x) <= 1 && std::abs(gz - goal_z) <= 1) return true;
        const double cx = ax + gx * step, cz = az + gz * step, cy = floor_y[queue[q]];
        for (const auto& [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = gx + dx, nz = gz + dz;
            if (nx < x0 || nx > x1 || nz < z0 || nz > z1 || seen[index(nx, nz)]) continue;
            double y = cy;
            bool ok = true;
            for (const double f : {0.333, 0.667, 1.0}) {
                const double px = cx + dx * step * f, pz = cz + dz * step * f;
                const double py = s.sample_floor_y(px, pz, y);
                if (std::abs(py - y) > max_dy || s.is_blocked(px, pz, py, pad)) {
                    ok = false;
                    break;
                }
                y = py;
            }
            if (!ok) continue;
            seen[index(nx, nz)] = 1;
            floor_y[index(nx, nz)] = float(y);
            queue.push_back(index(nx, nz));
        }
    }
    return false;
}

// A zone of nothing but these blockers, under the region key of the origin.
std::unique_ptr<ZuvNavMesh> synthetic(MemoryZoneSource& src, const std::vector<datagen::BlockerRecord>& b) {
    datagen::NavFile f;
    f.blockers = b;
    src.put(QStringLiteral("hotan"), QStringLiteral("nav_p8.bin"), datagen::nav_bin(f));
    auto s = std::make_unique<ZuvNavMesh>(src, NavTuning::unbounded());
    s->load_zone(QStringLiteral("hotan"));
    return s;
}

Task<> prepare(const ZuvNavMesh* s, QString key, bool* done) {
    co_await s->prepare_zone(key);
    *done = true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("generating the full-size zones...\n");
    MemoryZoneSource src;
    for (const datagen::ZoneFiles& z : datagen::full_zones()) {
        if (z.heights) src.put(z.key, QStringLiteral("heights.bin"), *z.heights);
        if (z.move) src.put(z.key, QStringLiteral("move.json"), *z.move);
        if (z.nav) src.put(z.key, z.nav_name, *z.nav);
    }
    ZuvNavMesh store(src, NavTuning::unbounded());
    if (!store.load_zone(QStringLiteral("jangan"))) setup_failed("the generated zone jangan does not load");
    if (!store.ensure_zone(QStringLiteral("donwhang"))) setup_failed("the generated zone donwhang does not load");
    const auto jangan = store.ensure_zone(QStringLiteral("jangan"));
    if (!jangan) setup_failed("the generated zone jangan is not loaded");

    // ---- Trip sets between open points, fixed seed.
    const auto open = [&](double x, double z) { return store._is_point_open(x, z, store.sample_floor_y(x, z), 0.7); };
    const demo::Area& walls = demo::TOWNS[0].walls;
    Rng rng{1609};
    const auto draw = [&](Rng& r, std::vector<Trip>& out, std::size_t n, double lo, double hi, auto&& place) {
        for (int tries = 0; out.size() < n && tries < 200000; ++tries) {
            const NavPoint a = place();
            const double ang = r.in(0, 2 * 3.141592653589793), d = r.in(lo, hi);
            const NavPoint b{a.first + std::cos(ang) * d, a.second + std::sin(ang) * d};
            if (b.first < 4000 || b.first > 11500 || b.second < -850 || b.second > 3150) continue;
            if (open(a.first, a.second) && open(b.first, b.second)) out.push_back({a, b});
        }
    };
    std::vector<Trip> city, city_drawn, mid, across;
    // The city: inside the wall 600 m round the town (its gates are in the
    // middle of each side). Its set holds trips whose end a character can
    // walk to from the start (the walk may leave the wall ring by a gate);
    // the trips as drawn, whatever the walk, are kept for comparison. Both
    // come from the same draws, and the draws of the other sets follow the
    // unfiltered ones, so those sets do not depend on the filter.
    const demo::Area inner{walls.x0 - 595, walls.z0 - 595, walls.x1 + 595, walls.z1 + 595};
    const demo::Area city_walks{inner.x0 - 50, inner.z0 - 50, inner.x1 + 50, inner.z1 + 50};
    const auto in_city = [&](const Trip& t) { return inner.contains(t.a.first, t.a.second) && inner.contains(t.b.first, t.b.second); };
    const auto draw_city = [&](Rng& r, std::vector<Trip>& out, bool walks_only) {
        for (int tries = 0; out.size() < 60 && tries < 100; ++tries) {
            std::vector<Trip> some;
            draw(r, some, 60, 20, 500, [&] { return NavPoint{r.in(inner.x0, inner.x1), r.in(inner.z0, inner.z1)}; });
            for (const Trip& t : some)
                if (in_city(t) && out.size() < 60 && (!walks_only || walkable(store, t, city_walks))) out.push_back(t);
        }
    };
    Rng city_rng = rng;
    draw_city(rng, city_drawn, false);
    draw_city(city_rng, city, true);
    draw(rng, mid, 40, 500, 1600, [&] { return NavPoint{rng.in(5800, 11500), rng.in(-850, 3150)}; });
    draw(rng, across, 30, 1600, 5000, [&] { return NavPoint{rng.in(5800, 11500), rng.in(-850, 3150)}; });
    int border = 0;
    for (const Trip& t : across) border += (t.a.first < 5760) != (t.b.first < 5760);
    std::printf("trips: %zu city, %zu of 500-1600 m, %zu across the zone (%d into donwhang)\n", city.size(), mid.size(),
                across.size(), border);
    // The other sets are checked for ends a character cannot walk to, not
    // filtered: where they have none, they are sets of walkable trips too.
    int city_left_out = 0;
    for (const Trip& t : city_drawn)
        city_left_out += std::find_if(city.begin(), city.end(), [&](const Trip& c) { return c.a == t.a && c.b == t.b; }) ==
                         city.end();
    const demo::Area zone_walks{4000, -864, 11520, 3168};  // the draws' box within the two zones
    int mid_unwalkable = 0, across_unwalkable = 0;
    for (const Trip& t : mid) mid_unwalkable += !walkable(store, t, zone_walks);
    for (const Trip& t : across) across_unwalkable += !walkable(store, t, zone_walks);
    std::printf("ends a character cannot walk to: %d of the %zu city trips drawn (left out and replaced), %d of the "
                "500-1600 m trips, %d of the trips across the zone\n",
                city_left_out, city_drawn.size(), mid_unwalkable, across_unwalkable);

    for (const auto* set : {&city, &city_drawn, &mid, &across})  // warm-up
        if (set != &city_drawn || city_left_out > 0)
            for (const Trip& t : *set) store.find_path(t.a, t.b);
    const SetFigures fc = run_set(store, "city", city);
    const double drawn_p95 = city_left_out == 0 ? fc.p95 : run_set(store, "city as drawn", city_drawn).p95;
    std::printf("city trips including open but unreachable goals: p95 %.2f ms\n", drawn_p95);
    const SetFigures fm = run_set(store, "500-1600 m", mid);
    const SetFigures fa = run_set(store, "across the zone", across);
    target("find_path_city_p50_ms", fc.p50, 1.5, "ms", fc.p50 <= 1.5);
    target("find_path_city_p95_ms", fc.p95, 4.0, "ms", fc.p95 <= 4.0);
    target("find_path_500_1600_p95_ms", fm.p95, 25.0, "ms", fm.p95 <= 25.0);
    target("find_path_across_p50_ms", fa.p50, 10.0, "ms", fa.p50 <= 10.0);
    target("find_path_across_p95_ms", fa.p95, 30.0, "ms", fa.p95 <= 30.0);

    // ---- The search alone across the zone: _run_astar minus its smoothing.
    std::vector<double> search_only;
    for (const Trip& t : across) {
        const double d = std::hypot(t.b.first - t.a.first, t.b.second - t.a.second);
        double best = 1e18;
        for (int i = 0; i < 3; ++i) {
            NavSearchStats st;
            const auto t0 = Clock::now();
            store._run_astar(t.a, t.b, d, 0.55, std::nullopt, &st);
            best = std::min(best, ms_since(t0) - st.smooth_s * 1e3);
        }
        search_only.push_back(best);
    }
    const double so = quantile(search_only, 0.5);
    target("astar_search_only_across_p50_ms", so, 5.0, "ms", so <= 5.0);
    target("search_ns_per_closed_node_city", fc.ns_per_closed, 1000.0, "ns", fc.ns_per_closed <= 1000.0);

    // ---- Named hard cases, found in the generated data.
    const ZoneNavData& z = *jangan;
    std::int64_t long_wall = -1;
    double ring_x = 0, ring_z = 0;
    int ring_n = 0;
    std::vector<std::int64_t> yard_walls;
    std::map<int, std::vector<double>> cliff_rows;
    for (std::int64_t i = 0; i < z.blocker_count; ++i) {
        const auto k = std::size_t(i);
        if (z._bkind[k] == 0 && z._bhx[k] > 700 && z._bhz[k] == 1.0f) long_wall = i;
        if (z._bkind[k] == 1 && z._bhx[k] == 1.5f) {
            ring_x += z._bx[k];
            ring_z += z._bz[k];
            ++ring_n;
        }
        if (z._bkind[k] == 0 && z._bhx[k] == 20.0f && z._bhz[k] == 0.6f && std::abs(z._brot[k]) < 1e-6f) yard_walls.push_back(i);
        if (z._bkind[k] == 0 && z._bhx[k] == 2.0f && z._bhz[k] == 5.0f && z._brot[k] == 0.0f)
            cliff_rows[int(std::lround(z._bx[k]))].push_back(z._bz[k]);
    }
    // Every named case is listed; one the zone does not hold is an error
    // line (and the run fails), never a case left out.
    struct Hard {
        std::string name;
        std::optional<Trip> trip;
    };
    const auto free_near = [&](double x, double zz) { return store.find_nearest_free(x, zz, std::nullopt, 0.7); };
    std::vector<Hard> hard;
    {
        Hard h{"behind the long wall", std::nullopt};
        if (long_wall >= 0) {
            const BlockerOBB w = z.get_blocker_obb(long_wall);
            // 60 m to either side of the wall's middle, across it.
            const double nx = w.sin_r, nz = w.cos_r;
            h.trip = Trip{free_near(w.x - nx * 60, w.z - nz * 60), free_near(w.x + nx * 60, w.z + nz * 60)};
        }
        hard.push_back(h);
    }
    NavPoint ring{0, 0};
    {
        Hard h{"unreachable inside the closed ring", std::nullopt};
        if (ring_n > 0) {
            ring = {ring_x / ring_n, ring_z / ring_n};
            h.trip = Trip{{ring.first + 52, ring.second}, ring};
        }
        hard.push_back(h);
    }
    {
        Hard h{"out of a courtyard", std::nullopt};
        if (!yard_walls.empty()) {
            const BlockerOBB n = z.get_blocker_obb(yard_walls.front());
            const NavPoint yard{n.x, n.z - 20.0};
            h.trip = Trip{yard, {yard.first + 120, yard.second - 60}};
        }
        hard.push_back(h);
    }
    hard.push_back({"over the river with two bridges", Trip{free_near(9700, 1000), free_near(10150, 1000)}});
    {
        Hard h{"past a cliff", std::nullopt};
        for (const auto& [x, zs] : cliff_rows)
            if (zs.size() >= 50) {
                const double mid_z = (*std::min_element(zs.begin(), zs.end()) + *std::max_element(zs.begin(), zs.end())) / 2;
                h.trip = Trip{free_near(x - 120, mid_z), free_near(x + 120, mid_z)};
                break;
            }
        hard.push_back(h);
    }
    int missing_cases = 0;
    double ring_ms = -1;
    for (const Hard& h : hard) {
        if (!h.trip) {
            std::printf("error: hard case %s: not found in the generated zone\n", h.name.c_str());
            ++missing_cases;
            continue;
        }
        const Timed r = timed_path(store, *h.trip);
        std::printf("hard case %s: (%.1f, %.1f) -> (%.1f, %.1f), %.2f ms, %d searches, %lld closed, %lld passes, "
                    "%lld probes, smoothing %.0f%%, route of %zu points; a character can walk there: %s\n",
                    h.name.c_str(), h.trip->a.first, h.trip->a.second, h.trip->b.first, h.trip->b.second, r.ms,
                    r.st.searches, static_cast<long long>(r.st.closed), static_cast<long long>(r.st.passes),
                    static_cast<long long>(r.st.probes), r.ms > 0 ? r.st.smooth_s * 1e3 / r.ms * 100 : 0.0,
                    r.route.size(), walkable(store, *h.trip, zone_walks) ? "yes" : "no");
        if (h.name.rfind("unreachable", 0) == 0) ring_ms = r.route.empty() && r.st.searches == 2 ? r.ms : -r.ms;
    }
    target("find_path_unreachable_two_attempts_ms", std::abs(ring_ms), 60.0, "ms", ring_ms >= 0 && ring_ms <= 60.0);

    // ---- Four threads searching the city set at once, each warmed up
    // first like the one thread. The machine may be shared: one-thread and
    // four-thread rounds alternate and the best of each counts, and the
    // figure comes with the cores that were free and the share of the wall
    // time the four threads were on a core (well below 1: they waited for
    // a core, and the figure reflects the load).
    // Each measurement runs the set five times: a single pass lasts only a
    // few tens of milliseconds, so one late wake-up of one thread would
    // decide the four-thread figure.
    const auto run_city = [&] {
        for (int pass = 0; pass < 5; ++pass)
            for (const Trip& t : city) store.find_path(t.a, t.b);
    };
    double one = 1e18, four = 1e18, four_on_core = 0.0, one_cpu = 1e18, four_cpu = 1e18;
    for (int round = 0; round < 5; ++round) {
        auto t0 = Clock::now();
        const double c0 = thread_cpu_ms();
        run_city();
        one = std::min(one, ms_since(t0));
        one_cpu = std::min(one_cpu, thread_cpu_ms() - c0);
        // Each thread searches the set once before the clock starts, as the
        // store's own workers are long-lived: the figure is the steady
        // throughput, not the first growth of four threads' search data
        // (page faults and mappings that every thread of the process waits
        // for in turn).
        std::vector<double> cpu_ms(4, 0.0);
        std::barrier ready(5);
        double wall = 0.0;
        {
            std::vector<std::thread> th;
            for (int i = 0; i < 4; ++i)
                th.emplace_back([&, i] {
                    run_city();
                    ready.arrive_and_wait();
                    const double c0 = thread_cpu_ms();
                    run_city();
                    cpu_ms[std::size_t(i)] = thread_cpu_ms() - c0;
                });
            ready.arrive_and_wait();
            t0 = Clock::now();
            for (auto& t : th) t.join();
            wall = ms_since(t0);
        }
        double sum = 0.0;
        for (const double c : cpu_ms) sum += c;
        four_cpu = std::min(four_cpu, sum / 4.0);
        if (wall < four) {
            four = wall;
            four_on_core = sum / (4.0 * wall);
        }
    }
    const double scale = 4.0 * one / four;
    const unsigned cores = std::thread::hardware_concurrency();
    const double load = load_average();
    std::printf("city set: one thread %.1f ms, four threads (four sets) %.1f ms, five passes a measurement, best of 5 rounds each; the four "
                "threads were on a core %.0f%% of the time; %u cores, load average %.1f (about %.0f free)\n",
                one, four, four_on_core * 100.0, cores, load, std::max(0.0, double(cores) - load));
    // CPU time is not lost to waiting for a core: a set costing a thread
    // no more CPU time among four than alone shows that the searches do
    // not slow each other down (no shared lock, counter or allocator).
    std::printf("city set CPU time per thread: alone %.1f ms, among four %.1f ms (%.2f x)\n", one_cpu, four_cpu,
                four_cpu / one_cpu);
    target("four_threads_throughput_x", scale, 3.2, "x", scale >= 3.2);
    Clock::time_point t0;

    // ---- Point queries.
    // Probes as a search makes them: walks of 1 m steps, half in the city.
    std::vector<NavPoint> pts;
    for (int w = 0; w < 100; ++w) {
        NavPoint p = w % 2 ? NavPoint{rng.in(walls.x0 - 600, walls.x1 + 600), rng.in(walls.z0 - 600, walls.z1 + 600)}
                           : NavPoint{rng.in(5800, 11500), rng.in(-850, 3150)};
        for (int i = 0; i < 200; ++i) {
            const double a = rng.in(0, 6.283185307179586);
            p = {p.first + std::cos(a), p.second + std::sin(a)};
            pts.push_back(p);
        }
    }
    NavView pinned = store.pin();
    const auto blocked_rounds = per_call_rounds(
        pts, [&](double x, double zz) { return double(store.is_blocked(x, zz)); },
        [&](double x, double zz) { return double(pinned.blocked(x, zz, std::nullopt, 0.55)); },
        [&](double x, double zz) { return double(z.is_blocked(x, zz)); });
    const double store_ns = blocked_rounds.median_ns(0), pinned_ns = blocked_rounds.median_ns(1),
                 zone_ns = blocked_rounds.median_ns(2), pinned_over_zone = blocked_rounds.median_ratio(1, 2);
    std::printf("is_blocked: store %.1f ns, pinned %.1f ns, zone %.1f ns (the ratio taken round by round)\n", store_ns,
                pinned_ns, zone_ns);
    target("store_is_blocked_ns", store_ns, 150.0, "ns", store_ns <= 150.0);
    target("pinned_is_blocked_over_zone", pinned_over_zone, 1.3, "x", pinned_over_zone <= 1.3);

    // ---- Sight lines of 800 m that are clear (the most samples).
    std::vector<std::pair<NavPoint, NavPoint>> lines;
    for (int tries = 0; lines.size() < 20 && tries < 20000; ++tries) {
        const NavPoint a{rng.in(5900, 11400), rng.in(-800, 3100)};
        const double ang = rng.in(0, 6.283185307179586);
        const NavPoint b{a.first + std::cos(ang) * 800, a.second + std::sin(ang) * 800};
        if (store._has_line_of_sight(a, b)) lines.push_back({a, b});
    }
    std::vector<double> los_ms;
    for (const auto& [a, b] : lines) {
        double best = 1e18;
        for (int i = 0; i < 5; ++i) {
            t0 = Clock::now();
            store._has_line_of_sight(a, b);
            best = std::min(best, ms_since(t0));
        }
        los_ms.push_back(best);
    }
    const double los = quantile(los_ms, 0.5);
    std::printf("sight lines: %zu clear lines of 800 m\n", lines.size());
    target("line_of_sight_800m_ms", los, 0.15, "ms", !lines.empty() && los <= 0.15);

    // ---- The worst nearest-free search: every candidate fails. Walled
    // rooms of 6 m (free inside, never 8 m of run) and a solid block.
    {
        // Walls 1 m thick every 7 m: no probe 2 m apart jumps one.
        std::vector<datagen::BlockerRecord> rooms;
        for (int k = -10; k <= 10; ++k) {
            rooms.push_back(datagen::box(float(7 * k), 0, 0.5f, 71));
            rooms.push_back(datagen::box(0, float(7 * k), 71, 0.5f));
        }
        MemoryZoneSource rs, bs;
        const auto room_store = synthetic(rs, rooms);
        const auto block_store = synthetic(bs, {datagen::box(0, 0, 80, 80)});
        const auto worst = [](const ZuvNavMesh& s, std::int64_t* probes) {
            double best = 1e18;
            for (int i = 0; i < 5; ++i) {
                NavView v = s.pin();
                const auto t = Clock::now();
                v.nearest_free(3.5, 3.5, std::nullopt, 0.55, 36.0);
                best = std::min(best, ms_since(t));
                *probes = v.probes;
            }
            return best;
        };
        std::int64_t rp = 0, bp = 0;
        const double room_ms = worst(*room_store, &rp), block_ms = worst(*block_store, &bp);
        std::printf("nearest free, nothing open: enclosed rooms %.2f ms (%lld tests), solid block %.2f ms (%lld tests)\n",
                    room_ms, static_cast<long long>(rp), block_ms, static_cast<long long>(bp));
        target("find_nearest_free_enclosed_ms", room_ms, 5.0, "ms", room_ms <= 5.0);
    }

    // ---- Zone switch: build on a worker, then make it current.
    {
        store.load_zone(QStringLiteral("jangan"));  // donwhang dropped
        TaskScope scope;
        bool done = false;
        t0 = Clock::now();
        scope.spawn(prepare(&store, QStringLiteral("donwhang"), &done), QStringLiteral("prepare"));
        double blocked = ms_since(t0);
        const auto build0 = Clock::now();
        while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double build = ms_since(build0);
        t0 = Clock::now();
        const bool ok = store.load_zone(QStringLiteral("donwhang"));
        blocked += ms_since(t0);
        std::printf("zone switch: build on a worker %.1f ms; the caller blocked %.3f ms (loaded %d)\n", build, blocked, int(ok));
        target("zone_switch_blocking_ms", blocked, 2.0, "ms", ok && blocked <= 2.0);
        store.load_zone(QStringLiteral("jangan"));
        store.ensure_zone(QStringLiteral("donwhang"));
    }

    // ---- Production budgets: the same routes?
    int same = 0, total = 0;
    std::vector<NavRoute> unbounded;
    for (const auto* set : {&city, &mid, &across})
        for (const Trip& t : *set) unbounded.push_back(store.find_path(t.a, t.b));
    store.set_tuning({});
    std::size_t i = 0;
    for (const auto* set : {&city, &mid, &across})
        for (const Trip& t : *set) {
            same += store.find_path(t.a, t.b) == unbounded[i++];
            ++total;
        }
    std::printf("production budgets: %d of %d trips give the same route as without budgets\n", same, total);
    target("budget_never_binds_trips", double(total - same), 0.0, "trips", same == total);
    if (missing_cases > 0) std::printf("error: %d named hard cases missing\n", missing_cases);
    return missing_cases > 0 ? 1 : 0;
}
