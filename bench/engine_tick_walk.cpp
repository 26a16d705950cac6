// Whole passes of the engine's tick (`_do_bot_tick`) while the character
// walks to its target round a wall, over the full data set of the data
// generator (orvex-datagen --full: thousands of skills and items, the
// full-size "jangan" as the current zone, production search budgets). A
// process of its own, since the reference data is built once per process
// and bench/engine_tick.cpp times the tick on open ground without it.
//
// The held target, a monster, stands 200 m away on the far side of the
// long wall, 40 m in from its east end; the straight line crosses the
// wall, the route goes round its end. No map page is bound, so while the
// character walks the engine searches the route again at every approach
// step (0.35 s), inside the tick, on the interface thread. The session is
// up against a loopback peer that drops what it receives; between passes
// (untimed) the character walks its last click at 6 m/s, as the server
// would move it, and the fake clock advances 0.08 s. A walk ends 20 m from
// the target and starts again from the first spot.
//
// Reports p50, p99 and the greatest pass over the walks and the share of
// passes that clicked, then "target engine_tick_walk_p99_ms: FIGURE (<= 5)
// met|missed". Release build.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "bench/bench_targets.h"
#include "bench/engine_bench_session.h"
#include "bench/nav_bench_support.h"
#include "bot/bot_engine.h"
#include "bot/engine_input_defaults.h"
#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "core/nav/nav_mesh.h"
#include "core/nav/zone_nav_data.h"
#include "core/world/motion.h"
#include "core/world/vector3.h"
#include "tools/datagen/datagen.h"
#include "tools/vavuvo_sim/loopback_peer.h"

namespace {

using namespace orvex;

constexpr double WALK_SPEED = 6.0;     // metres per second
constexpr double TICK_S = 0.08;
constexpr double WALK_ENDS_M = 20.0;   // from the target
constexpr double TARGET_AWAY_M = 200.0;
constexpr qint64 TARGET_ID = 5000;

// The full data set, once: the generated tree as the asset source, the
// reference data built from it, "jangan" loaded as the current zone.
struct FullData {
    QTemporaryDir tree;
    FullData() {
        std::printf("generating the full data set...\n");
        std::fflush(stdout);
        datagen::write_asset_tree(tree.path(), {.full = true});
        set_user_dir_override(tree.path());
        reload_assets();
        (void)GAME_DATA();
        if (!NAV_MESH().load_zone(QStringLiteral("jangan"))) bench::setup_failed("the generated zone jangan does not load");
    }
};

// The two ends of the walk: 100 m to either side of the long wall (the
// generator's one box over 700 m long), 40 m in from its east end.
std::pair<GroundPoint, GroundPoint> walk_ends() {
    const auto zone = NAV_MESH().ensure_zone(QStringLiteral("jangan"));
    if (!zone) bench::setup_failed("the generated zone jangan is not loaded");
    const ZoneNavData& z = *zone;
    for (std::int64_t i = 0; i < z.blocker_count; ++i) {
        const auto k = std::size_t(i);
        if (z._bkind[k] != 0 || z._bhx[k] <= 700 || z._bhz[k] != 1.0f) continue;
        const BlockerOBB w = z.get_blocker_obb(i);
        // The ends are the middles of the short sides.
        const auto mid = [&](int a, int b) {
            return GroundPoint{(w.corners[a].first + w.corners[b].first) / 2, (w.corners[a].second + w.corners[b].second) / 2};
        };
        GroundPoint e0 = mid(0, 3), e1 = mid(1, 2);
        if (e0.first > e1.first) std::swap(e0, e1);
        const double len = std::hypot(e1.first - e0.first, e1.second - e0.second);
        const double ux = (e1.first - e0.first) / len, uz = (e1.second - e0.second) / len;
        const double bx = e1.first - ux * 40.0, bz = e1.second - uz * 40.0;
        const double half = TARGET_AWAY_M / 2;
        const auto free_near = [](double x, double zz) { return NAV_MESH().find_nearest_free(x, zz, std::nullopt, 0.7); };
        return {free_near(bx + uz * half, bz - ux * half), free_near(bx - uz * half, bz + ux * half)};
    }
    bench::setup_failed("no long wall in the generated jangan");
}

struct Walk {
    double clock = 1.7e9;
    sim::LoopbackPeer peer{false};
    std::unique_ptr<VavUvoWsClient> ws;
    DefaultTabPages pages;
    std::unique_ptr<BotEngine> engine;
    GroundPoint from, to;
    std::optional<std::tuple<double, double, double>> walked_click;
    int clicks = 0;
    int walks = 0;  // walks that reached the target

    Walk(GroundPoint a, GroundPoint b) : from(a), to(b) {
        ws = bench::connected_client(peer, clock);
        bench::full_vitals(ws->stats);
        ws->inventory["bag"] = json::parse(R"({"0": {"itemId": "hp_potion_05", "count": 50},
                                               "1": {"itemId": "mp_potion_05", "count": 50}})");
        Entity m;
        m.entity_id = TARGET_ID;
        m.entity_type = QStringLiteral("monster");
        m.name = QStringLiteral("Gray Wolf");
        m.position = {to.first, 0.0, to.second};
        m.hp = m.max_hp = 50000;
        ws->entities.insert_or_assign(std::move(m));
        // The training circle round the start holds the target.
        pages.training.values.spn_x = from.first;
        pages.training.values.spn_z = from.second;
        pages.training.values.spn_range = 250;
        pages.skills.values.list_active_rotation = {{QStringLiteral("normal_attack"), QStringLiteral("Düz Vuruş")}};
        engine = std::make_unique<BotEngine>(*ws, pages.inputs());
        engine->start();
        engine->timer->stop();  // passes are driven by hand
        restart();
    }
    ~Walk() {
        engine.reset();
        ws->on_log = nullptr;
        ws.reset();
    }
    void restart() {
        CharacterStats& st = ws->stats;
        st.position = {from.first, NAV_MESH().sample_floor_y(from.first, from.second), from.second};
        st.motion.reset();
        walked_click.reset();
        engine->_last_walk_pos.reset();
        engine->_walk_stuck_count = 0;
        // The character is put back, not walked back: the hold rule would
        // measure the new walk against the nearest point of the last one,
        // see no metre gained and give the target up.
        engine->hold_ = HoldProgress{};
    }
    double left() const {
        const Vector3& p = ws->stats.position;
        return std::hypot(p.x - to.first, p.z - to.second);
    }
    // The server's part, between passes: a new click starts a walk there,
    // the walk under way moves the character on, the clock moves.
    void step() {
        clock += TICK_S;
        CharacterStats& st = ws->stats;
        if (ws->_last_move_click && ws->_last_move_click != walked_click) {
            walked_click = ws->_last_move_click;
            ++clicks;
            const auto [tx, tz, t] = *walked_click;
            st.motion = Motion{.fx = st.position.x, .fz = st.position.z, .tx = tx, .tz = tz, .speed = WALK_SPEED, .t0 = clock - TICK_S};
        }
        if (st.motion) {
            const Motion::PosAt at = st.motion->pos_at(clock);
            st.position.x = at.x;
            st.position.z = at.z;
            if (at.done) st.motion.reset();
        }
        if (left() <= WALK_ENDS_M) {
            ++walks;
            restart();
        }
    }
};

// The walk's ends, whether the straight line between them is open, and
// the route the store finds at the production budgets.
void describe(GroundPoint from, GroundPoint to) {
    const NavRoute route = NAV_MESH().find_path(from, to);
    // The route leaves out the start.
    double route_m = route.empty() ? 0.0 : std::hypot(route[0].first - from.first, route[0].second - from.second);
    for (std::size_t i = 1; i < route.size(); ++i)
        route_m += std::hypot(route[i].first - route[i - 1].first, route[i].second - route[i - 1].second);
    std::printf("walk: (%.1f, %.1f) -> (%.1f, %.1f), %.0f m apart, the straight line %s; the route %.0f m over %zu "
                "points\n",
                from.first, from.second, to.first, to.second, std::hypot(to.first - from.first, to.second - from.second),
                NAV_MESH()._has_line_of_sight(from, to, std::nullopt, 0.7) ? "open" : "blocked", route_m, route.size());
}

struct Figures {
    double p50_ms = 0, p99_ms = 0, max_ms = 0, click_share = 0;
    std::size_t samples = 0;
    int walks = 0;
};
Figures g_walk;

void BM_EngineTickWalk(benchmark::State& state) {
    static FullData data;
    static const auto ends = walk_ends();
    Walk w(ends.first, ends.second);
    static bool described = false;
    if (!std::exchange(described, true)) describe(w.from, w.to);
    for (int i = 0; i < 50; ++i) {  // warm-up: the first route, caches
        w.engine->_do_bot_tick();
        w.step();
    }
    w.restart();
    w.clicks = 0;
    w.walks = 0;
    std::vector<double> samples;
    samples.reserve(100000);
    for (auto _ : state) {
        state.PauseTiming();
        w.step();
        if (samples.size() % 64 == 0) QCoreApplication::processEvents();
        state.ResumeTiming();
        const auto t0 = bench::Clock::now();
        w.engine->_do_bot_tick();
        samples.push_back(bench::ms_since(t0));
    }
    if (w.engine->current_target_id != TARGET_ID) state.SkipWithError("the target was not held");
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[std::min(samples.size() - 1, std::size_t(q * double(samples.size())))]; };
    Figures f;
    f.samples = samples.size();
    f.p50_ms = at(0.50);
    f.p99_ms = at(0.99);
    f.max_ms = samples.back();
    f.walks = w.walks;
    f.click_share = double(w.clicks) / double(samples.size());
    if (f.samples >= g_walk.samples) g_walk = f;
    state.counters["p50_ms"] = f.p50_ms;
    state.counters["p99_ms"] = f.p99_ms;
    bench::at_most("engine_tick_walk_p99_ms", g_walk.p99_ms, 5.0);
}
BENCHMARK(BM_EngineTickWalk)->Unit(benchmark::kMicrosecond)->MinTime(bench::min_time(5.0));

}  // namespace

int main(int argc, char** argv) {
    // One core for the whole process (the socket thread inherits it).
    orvex::bench::run_on_one_core();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_walk.samples > 0)
        std::printf("walk round the wall: %zu passes over %d walks, p50 %.3f ms, p99 %.3f ms, greatest %.3f ms, %.1f%% of the passes "
                    "clicked; load average %.1f\n",
                    g_walk.samples, g_walk.walks, g_walk.p50_ms, g_walk.p99_ms, g_walk.max_ms, g_walk.click_share * 100.0,
                    bench::load_average());
    orvex::bench::print_targets();
    return 0;
}
