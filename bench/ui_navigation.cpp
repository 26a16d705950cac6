// Walking to a point from the window, over the full-size "jangan" of the
// data generator's full mode, with the store's bounded searches.
// Target: 20 calls of `_action_navigate_to` to far points of the zone (beyond
// the river, reached over the bridge) keep
// the interface thread turning: the longest gap between two turns of a
// 1 ms timer while the plans run is "navigate_longest_gap_ms" (at most
// 50 ms). The same trips planned on the interface thread are printed as
// the figure "navigate_sync_longest_plan_ms".
// Target: the party panel's feed with 8 members and 3000 entities,
// "party_feed_p99_us" (at most 500 us): the members match no entity, so
// every row scans the table twice (by id, then by name).
// Target: one step of the map's route follower standing 2 m before a route
// point, where its corner rule checks the straight walk on to the point
// after it, "route_follow_step_p99_us" (at most 1000 us, a small share of
// the map's 33 ms tick), over the routes of the far trips; the line check
// alone and the longest step are printed as figures.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "bench/bench_targets.h"
#include "bench/ui_bench_main.h"
#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/nav/nav_mesh.h"
#include "tests/ui/fake_pages.h"
#include "tests/ui/window_fixture.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/zone_gen.h"
#include "ui/main_window.h"
#include "ui/map/tactical_map_widget.h"
#include "ui/tabs/map/party_hud_feed.h"

using namespace orvex;

namespace {

constexpr double SPAWN_X = 9653.25;
constexpr double SPAWN_Z = 1628.0;

void use_full_zones() {
    static QTemporaryDir dir;
    static bool done = false;
    if (done) return;
    datagen::Options o;
    o.full = true;
    datagen::Summary summary;
    datagen::write_zones(dir.path(), o, summary);
    set_user_dir_override(dir.path());
    reload_assets();
    NAV_MESH().clear();
    if (!NAV_MESH().load_zone(QStringLiteral("jangan"))) bench::setup_failed("the generated zone jangan does not load");
    done = true;
}

// 20 points of "jangan" beyond the river, 300 to 700 m from the spawn:
// the only way there is the bridge, so each plan is a grid search.
std::vector<NavPoint> far_points() {
    std::vector<NavPoint> out;
    for (int ring = 0; out.size() < 20 && ring < 8; ++ring) {
        const double r = 320.0 + 50.0 * ring;
        for (int i = -9; i <= 9 && out.size() < 20; i += 2) {
            const double a = (i + 0.5 * ring) * std::numbers::pi / 36.0;
            const NavPoint p{SPAWN_X + r * std::cos(a), SPAWN_Z + r * std::sin(a)};
            if (p.first > 9950.0 && NAV_MESH().zone_for_coords(p.first, p.second) == QStringLiteral("jangan"))
                out.push_back(p);
        }
    }
    return out;
}

void BM_NavigateKeepsTheLoopTurning(benchmark::State& state) {
    use_full_zones();
    const std::vector<NavPoint> points = far_points();
    qint64 widest_gap_ms = 0;
    double slowest_sync_ms = 0.0;
    for (auto _ : state) {
        OrvexMainWindow w(test::fake_window_options());
        w.ws->stats.position = {SPAWN_X, 0.0, SPAWN_Z};
        if (TacticalMapWidget* map = w.map_widget()) map->update_stats(w.ws->stats);
        QElapsedTimer since_turn;
        QTimer beat;
        beat.setInterval(1);
        qint64 gap = 0;
        QObject::connect(&beat, &QTimer::timeout, [&] {
            gap = std::max(gap, since_turn.restart());
        });
        const auto t0 = std::chrono::steady_clock::now();
        for (const NavPoint& p : points) {
            since_turn.start();
            beat.start();
            w._action_navigate_to(p.first, p.second);
            gap = std::max(gap, since_turn.restart());
            while (w.navigation_planning()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            beat.stop();
            w.drop_navigation();
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        widest_gap_ms = std::max(widest_gap_ms, gap);
        // The same trips on this thread, for comparison.
        for (const NavPoint& p : points) {
            const auto s0 = std::chrono::steady_clock::now();
            const SmartRoute r = NAV_MESH().plan_smart_route({SPAWN_X, SPAWN_Z}, p, std::nullopt, true);
            benchmark::DoNotOptimize(r.path.size());
            slowest_sync_ms = std::max(
                slowest_sync_ms, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count());
        }
        w.close();
    }
    bench::record_target("navigate_longest_gap_ms", double(widest_gap_ms), bench::Bound::at_most, 50.0);
    bench::figure("navigate_sync_longest_plan_ms", slowest_sync_ms);
    bench::figure("navigate_trips", double(points.size()));
}
BENCHMARK(BM_NavigateKeepsTheLoopTurning)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RouteFollowStep(benchmark::State& state) {
    use_full_zones();
    std::vector<NavRoute> routes;
    for (const NavPoint& p : far_points()) {
        NavRoute r = NAV_MESH().find_path({SPAWN_X, SPAWN_Z}, p);
        if (r.size() >= 3) routes.push_back(std::move(r));
    }
    if (routes.empty()) {
        state.SkipWithError("no route of the full zone");
        return;
    }
    TacticalMapWidget map;  // never shown: the step paints nothing
    CharacterStats st;
    std::vector<double> step_us, line_us;
    std::size_t route = 0;
    GroundPoint from{SPAWN_X, SPAWN_Z};
    for (auto _ : state) {
        if (map.waypoints().empty()) {
            const NavRoute& r = routes[route++ % routes.size()];
            map.set_waypoints(r, std::nullopt);
            from = {SPAWN_X, SPAWN_Z};
        }
        // 2 m short of the next point on the way to it: inside the reach,
        // outside the corner's, so the step checks the line on.
        const auto [tx, tz] = map.waypoints().front();
        const double len = std::max(1e-6, std::hypot(tx - from.first, tz - from.second));
        const double k = std::min(1.0, 2.0 / len);
        st.position = {tx - (tx - from.first) * k, 0.0, tz - (tz - from.second) * k};
        map.update_stats(st);
        const auto t0 = std::chrono::steady_clock::now();
        map._on_anim_tick();
        step_us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        if (map.waypoints().size() >= 2 && map.waypoints().front() == GroundPoint{tx, tz}) {
            // Not left (the line is blocked): the point is reached on foot.
            from = {tx, tz};
            st.position = {tx, 0.0, tz};
            map.update_stats(st);
            map._on_anim_tick();
        } else {
            from = {tx, tz};
        }
        if (map.waypoints().size() >= 2) {
            const auto l0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(NAV_MESH().walk_line_clear({st.position.x, st.position.z}, map.waypoints()[1],
                                                                std::nullopt, 0.5));
            line_us.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - l0).count());
        }
    }
    const auto at = [](std::vector<double> v, double q) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, std::size_t(double(v.size()) * q))];
    };
    bench::record_target("route_follow_step_p99_us", at(step_us, 0.99), bench::Bound::at_most, 1000.0);
    bench::figure("route_follow_step_max_us", at(step_us, 1.0));
    bench::figure("route_line_check_p99_us", at(line_us, 0.99));
    bench::figure("route_follow_routes", double(routes.size()));
}
BENCHMARK(BM_RouteFollowStep)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// A party tab that is the panel's source.
class BenchPartyPage : public test::FakePartyPage, public PartyHudSource {
public:
    explicit BenchPartyPage(QWidget* parent) : FakePartyPage(parent, false) {
        for (int i = 0; i < 8; ++i)
            members.push_back(boost::json::object{{"charId", 900000 + i},
                                                  {"name", "Member" + std::to_string(i)},
                                                  {"level", 80},
                                                  {"hp", 1000},
                                                  {"maxHp", 2000},
                                                  {"x", SPAWN_X + i},
                                                  {"z", SPAWN_Z}});
    }
    boost::json::array members;
    const boost::json::array& _members_data() const override { return members; }
    std::optional<boost::json::value> _last_leader_id() const override { return boost::json::value(900000); }
    std::optional<boost::json::value> _party_max_members() const override { return boost::json::value(8); }
    PartyIdentity get_my_position_and_identity() const override {
        return {QStringLiteral("Ayla"), boost::json::value("11"), boost::json::value(1), SPAWN_X, SPAWN_Z};
    }
    std::optional<double> calculate_member_distance(const boost::json::object&, const PartyIdentity&) const override {
        return std::nullopt;
    }
};

void BM_PartyFeed(benchmark::State& state) {
    test::ScopedUserDir home;
    MainWindowOptions o = test::fake_window_options();
    o.page_factories["page_party"] = [](OrvexMainWindow& w) -> QWidget* { return new BenchPartyPage(&w); };
    OrvexMainWindow w(std::move(o));
    for (int i = 0; i < 3000; ++i) {
        Entity e;
        e.entity_id = 10000 + i;
        e.name = QStringLiteral("Mob %1").arg(i);
        e.entity_type = QStringLiteral("monster");
        e.hp = 100;
        e.max_hp = 100;
        e.position = {SPAWN_X + i % 100, 0.0, SPAWN_Z + i / 100};
        w.ws->entities.insert_or_assign(std::move(e));
    }
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        w._update_map_party_panel();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    const double p99 = us.empty() ? 0.0 : us[std::min(us.size() - 1, std::size_t(double(us.size()) * 0.99))];
    bench::record_target("party_feed_p99_us", p99, bench::Bound::at_most, 500.0);
    w.close();
}
BENCHMARK(BM_PartyFeed)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
