#pragma once

// The navigation store: which zones exist, which zone a position or map
// sector belongs to, the loaded zones (at most two), and every query built
// on them: floors and blocking, free points, line of sight, the grid A*
// search, route smoothing, path finding and teleport plans. `NAV_MESH()`
// is the one store of the process; tests build their own over an
// in-memory zone source.
//
// Threads: any. The store publishes an immutable snapshot (current zone
// key, loaded zones, keys known to have no data) that readers take with
// one atomic load; `_zone_lock` serialises building, dropping and
// publishing, so a reader of a loaded zone never waits for a build.
// Operations that probe many points (the search, smoothing, line of
// sight, free points, escapes, sector data, find_path, smart routes) pin
// one snapshot for their whole run and share nothing that is written.
// The search, `find_path` and zone builds can also run on the store's own
// pool of two workers (the `_async` forms and `prepare_zone`), for
// coroutines of the interface thread.

#include <QMetaType>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

#include "core/async/task.h"
#include "core/nav/blocker_obb.h"
#include "core/nav/nav_grid.h"
#include "core/nav/nav_tables.h"
#include "core/nav/zone_nav_data.h"
#include "core/nav/zone_source.h"

class QThreadPool;

namespace orvex {

// A ground point (x, z) in world metres, and a route of such points.
using NavPoint = std::pair<double, double>;
using NavRoute = std::vector<NavPoint>;

// The time budgets of the search and the clock it reads.
struct NavTuning {
    // Each search attempt of find_path, seconds.
    double find_path_budget_s = 0.45;
    // _run_astar's own default, seconds.
    double astar_budget_s = 0.16;
    // Monotonic seconds; empty: std::chrono::steady_clock.
    std::function<double()> clock;

    // No budget binds (tests: sanitizer builds are slow).
    static NavTuning unbounded();
    double now() const;
};

// What the tactical map draws for one sector. A plain value.
struct SectorDrawData {
    std::vector<BlockerOBB> blockers;
    std::vector<ShoreSegment> shores;
    std::vector<WaterCell> water_cells;
};

// A trip plan: teleport to `preset` first (when `use_teleport`), then walk
// `path` from `walk_start`. A plain value.
struct SmartRoute {
    bool use_teleport = false;
    std::optional<nav::TeleportPreset> preset;
    NavPoint walk_start{0.0, 0.0};
    NavRoute path;
};

// The grid search's answer: a route to the goal, or (when it was missed)
// a route toward the best node after enough progress, and the number of
// closed nodes. At most one of the two routes is non-empty.
struct AstarResult {
    NavRoute path;
    std::int64_t closed = 0;
    NavRoute partial;
};

// What searches did, for benchmarks and tests; summed over the searches
// of one call.
struct NavSearchStats {
    std::int64_t passes = 0;   // main-loop passes, skipped pops included
    std::int64_t skipped = 0;  // pops of nodes already closed
    std::int64_t closed = 0;
    std::int64_t probes = 0;   // floor samples and blocking tests
    std::int64_t clock_reads = 0;
    double smooth_s = 0.0;     // time in reconstruction and smoothing
    int searches = 0;
    int capped = 0;            // searches that ended at their pass limit
};

class NavSnapshot;
class NavView;

class ZuvNavMesh {
public:
    static constexpr double SECTOR_U = nav::SECTOR_U;
    static constexpr int SEC_X = nav::SEC_X;
    static constexpr int SEC_Z = nav::SEC_Z;
    static constexpr const auto& ZONE_SECTOR_BOUNDS = nav::ZONE_SECTOR_BOUNDS;
    static constexpr const auto& TELEPORT_PRESETS = nav::TELEPORT_PRESETS;

    // Reads nothing; zones are built from `source` on first use.
    explicit ZuvNavMesh(const ZoneFileSource& source = asset_zone_source(), NavTuning tuning = {});
    ~ZuvNavMesh();
    ZuvNavMesh(const ZuvNavMesh&) = delete;
    ZuvNavMesh& operator=(const ZuvNavMesh&) = delete;

    // ---- Zones (nav_mesh.cpp)
    // A copy of the current zone key ("" until the first load_zone).
    QString current_zone() const;
    // Zone key of a name from anywhere (the server, the user): the known
    // aliases, else the name itself when it is a safe key with a zone
    // folder, else "jangan"; a blank name gives "".
    QString normalize_zone_key(const QString& zone_name) const;
    QString zone_for_coords(double x, double z) const;
    QString zone_for_sector(int gx, int gz) const;
    // The zone of a name, built on first use; null when it has no folder
    // or could not be built (both remembered until clear()).
    std::shared_ptr<const ZoneNavData> ensure_zone(const QString& zone_key) const;
    // Makes the zone current and drops every other zone; whether it has data.
    bool load_zone(const QString& zone_name);
    // Back to the start: no current zone, no zone, nothing remembered.
    void clear();
    // The budgets and clock of searches started from now on.
    void set_tuning(NavTuning tuning);
    NavTuning tuning() const;

    // ---- Sector data and forwarded queries (nav_queries.cpp)
    SectorDrawData get_sector_data(int gx, int gz) const;
    // Every blocker of the current zone; never loads a zone.
    std::vector<BlockerOBB> blockers() const;
    double terrain_at(double x, double z) const;
    double sample_floor_y(double x, double z, std::optional<double> ref_y = std::nullopt) const;
    // The floor height where the point has navigation data; none elsewhere
    // (callers keep the height they have instead of taking 0.0).
    std::optional<double> sample_floor_y_known(double x, double z, std::optional<double> ref_y = std::nullopt) const;
    // `y` has no effect on the answer.
    bool is_blocked(double x, double z, std::optional<double> y = std::nullopt, double pad = 0.55) const;

    // ---- Obstacle queries (nav_queries.cpp)
    std::vector<std::array<NavPoint, 4>> get_visible_obstacles(double min_x, double max_x, double min_z, double max_z,
                                                               std::optional<double> y_check = std::nullopt) const;
    bool _is_point_open(double x, double z, std::optional<double> y, double pad) const;
    NavPoint find_nearest_free(double x, double z, std::optional<double> y = std::nullopt, double pad = 0.55,
                               double max_r = 36.0) const;
    bool _has_line_of_sight(NavPoint p1, NavPoint p2, std::optional<double> y = std::nullopt, double pad = 0.7) const;
    // Whether a straight walk gets through: the sight line's test with the
    // clearance as given, no minimum (pad 0: no blocker entered).
    bool walk_line_clear(NavPoint p1, NavPoint p2, std::optional<double> y = std::nullopt, double pad = 0.0) const;
    // find_nearest_free restricted to points a straight walk from (x, z)
    // reaches (any free point from inside a blocker); (x, z) when none.
    NavPoint find_nearest_free_in_line(double x, double z, std::optional<double> y = std::nullopt, double pad = 0.55,
                                       double max_r = 36.0) const;
    NavPoint _escape_enclosure(NavPoint pt, NavPoint towards, std::optional<double> y, double pad) const;

    // ---- Search (nav_astar.cpp, nav_path.cpp). Budget: the tuning's
    // default when not given.
    AstarResult _run_astar(NavPoint start, NavPoint end, double dist_total, double pad,
                           std::optional<double> time_budget_s = std::nullopt, NavSearchStats* stats = nullptr) const;
    // `pts` cut so that no piece is longer than `max_seg` (> 0); the points
    // after the first rounded to 2 decimals.
    static NavRoute _subdivide_path(const NavRoute& pts, double max_seg = 18.0);
    // Waypoints after `start` to `end` (rounded to 2 decimals); empty: no
    // route. `py`: the caller's height at the start.
    NavRoute find_path(NavPoint start, NavPoint end, std::optional<double> py = std::nullopt,
                       NavSearchStats* stats = nullptr) const;

    // ---- Teleport presets and smart routes (nav_smart_route.cpp)
    std::optional<nav::TeleportPreset> find_nearest_teleport_preset(double x, double z,
                                                                    const QString& zone_filter = {}) const;
    SmartRoute plan_smart_route(NavPoint start, NavPoint end, std::optional<double> py = std::nullopt,
                                bool allow_teleport = true) const;

    // ---- Worker forms for coroutines: the work runs on the store's pool
    // with copies of the arguments and a snapshot pinned at the call; the
    // task resumes on its own thread. A cancelled task drops the result and
    // stops the search early.
    Task<NavRoute> find_path_async(NavPoint start, NavPoint end, std::optional<double> py = std::nullopt) const;
    Task<SmartRoute> plan_smart_route_async(NavPoint start, NavPoint end, std::optional<double> py = std::nullopt,
                                            bool allow_teleport = true) const;
    // Builds the zone on a worker (as ensure_zone); a zone change awaits it
    // and then calls load_zone, which finds the zone built.
    Task<std::shared_ptr<const ZoneNavData>> prepare_zone(QString zone_name) const;

    // A view pinned to the snapshot of now: every probing operation runs
    // on one (core/nav/nav_view.h); tests read its probe count.
    NavView pin(std::stop_token stop = {}) const;

    // Serialises building, dropping and publishing zones; readers never
    // take it.
    mutable std::recursive_mutex _zone_lock;
    // The zone folders on disk (the bundle directory's
    // data/vavuvo_extracted/assets/zones); names each zone's `zone_dir`.
    QString _zones_root;

private:
    friend class NavView;

    std::shared_ptr<const NavSnapshot> snapshot() const;
    // The snapshot for one point query on this thread: a per-thread copy,
    // taken again only when the store published since (one relaxed-cost
    // load of a counter, no shared write). Valid until this thread's next
    // call; a thread's copy keeps a dropped zone until that call.
    const NavSnapshot& reader_snapshot() const;
    // A point query on the zone of (x, z): `on_zone` with the zone, or
    // `none` without data there.
    template <class OnZone, class None>
    auto point_query(double x, double z, OnZone&& on_zone, None&& none) const;
    // ensure_zone of a key already normalised.
    std::shared_ptr<const ZoneNavData> ensure_key(const QString& key) const;
    void publish(std::shared_ptr<const NavSnapshot> next) const;
    QThreadPool& pool() const;

    NavRoute find_path_in(NavView& view, NavPoint start, NavPoint end, std::optional<double> py,
                          NavSearchStats* stats) const;
    SmartRoute plan_smart_route_in(NavView& view, NavPoint start, NavPoint end, std::optional<double> py,
                                   bool allow_teleport) const;

    const ZoneFileSource& source_;
    const std::uint64_t id_;  // tells this store's per-thread copies from another's
    mutable std::atomic<std::shared_ptr<const NavSnapshot>> snap_;
    mutable std::atomic<std::uint64_t> generation_{0};  // bumped by every publish
    mutable std::once_flag pool_once_;
    // Declared last: destroyed first, it waits for running work while the
    // rest of the store is still there.
    mutable std::unique_ptr<QThreadPool> pool_;
};

// The process-wide store (created on first use; creating it reads nothing).
ZuvNavMesh& NAV_MESH();

}  // namespace orvex

Q_DECLARE_METATYPE(orvex::SectorDrawData)
Q_DECLARE_METATYPE(orvex::SmartRoute)
