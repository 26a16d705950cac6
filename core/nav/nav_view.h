#pragma once

// Inside the navigation store: the snapshot it publishes and the pinned
// view through which every probing operation reads the zones.
//
// A snapshot never changes once published; any number of threads read it.
// A view belongs to one operation on one thread: it holds its snapshot
// (and any zone it had to load) until the operation ends, caches the zone
// of the last probe's sector, and counts its probes. Nothing in it is
// shared, so concurrent searches do not meet.

#include <QString>
#include <QStringView>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

#include "core/nav/nav_grid.h"
#include "core/nav/nav_mesh.h"
#include "core/nav/nav_tables.h"
#include "core/nav/zone_nav_data.h"

namespace orvex {

// Positions beyond the world bound (or not finite) are refused where they
// enter the store: no zone there, and never an integer conversion.
inline constexpr double NAV_COORD_LIMIT = nav::WORLD_BOUND;
inline bool nav_point_ok(double x, double z) { return nav::within_world(x, z); }

class NavSnapshot {
public:
    // What the zone look-up of a position answers: the current zone, or
    // a region by the x rule (1 + its index in nav::REGION_KEYS).
    enum Pick : int { CURRENT = 0, PICKS = 1 + int(nav::REGION_KEYS.size()) };
    enum class State : std::uint8_t { unknown, none, loaded };
    struct Slot {
        State state = State::unknown;
        const ZoneNavData* zone = nullptr;
    };
    struct Entry {
        QString key;
        std::shared_ptr<const ZoneNavData> zone;
    };

    QString current;
    std::vector<Entry> zones;     // loaded, at most two
    std::vector<QString> no_data; // no folder, or the build failed
    std::shared_ptr<const NavTuning> tuning;

    // Derived by finish(), read by the look-ups.
    const nav::ZoneSectorBounds* current_bounds = nullptr;
    bool current_instance = false;
    std::array<Slot, PICKS> slots{};

    // Recomputes the derived fields; call after every change.
    void finish();

    std::shared_ptr<const ZoneNavData> loaded(QStringView key) const;
    bool known_none(QStringView key) const;
    Slot slot_of(QStringView key) const;
    QString key_of(int pick) const;

    // The zone look-up of a position. Coordinates that are not finite or
    // lie beyond NAV_COORD_LIMIT skip the sector test.
    int pick(double x, double z) const;
    // The zone key of a position: "" (no zone) for one that is not finite
    // or lies beyond the world bound.
    QString zone_for_coords(double x, double z) const { return nav_point_ok(x, z) ? key_of(pick(x, z)) : QString(); }
    QString zone_for_sector(int gx, int gz) const;
    // Whether every point of the sector gets the same pick (a border of the
    // x rule or of the instance square inside it, with a metre of slack
    // against rounding at sector edges, makes it mixed).
    bool sector_uniform(nav::SectorKey sk) const;
};

// A search's node chain as its waypoints are built from it.
struct AstarChain {
    double sx = 0.0;  // the start point
    double sz = 0.0;
    double start_y = 0.0;  // the floor at the start
    double pad = 0.0;      // the search's clearance
    // World points of the nodes from the first step after the start up to
    // the target, in walking order.
    std::vector<NavPoint> nodes;
};

class NavView {
public:
    NavView(const ZuvNavMesh& mesh, std::shared_ptr<const NavSnapshot> snap, std::stop_token stop = {});

    const NavSnapshot& snap() const noexcept { return *snap_; }
    const NavTuning& tuning() const noexcept { return *snap_->tuning; }
    bool stop_requested() const noexcept { return stop_.stop_requested(); }

    // The zone holding a point; null where there are no data (also for a
    // refused point). A zone the snapshot does not know is asked of the
    // store once and held by the view.
    const ZoneNavData* zone_at(double x, double z) {
        // Inside the last uniform sector (less a micrometre at its edges,
        // where a rounded quotient could name the neighbour): its zone. A
        // refused point (NaN, far away) always fails this test.
        if (x >= in_x0_ && x < in_x1_ && z >= in_z0_ && z < in_z1_) return last_zone_;
        return zone_at_slow(x, z);
    }
    // The zone every point of the box [x0, x1] x [z0, z1] is answered from,
    // when the box lies inside the last uniform sector seen; else null
    // (nothing is looked up).
    const ZoneNavData* zone_of_box(double x0, double z0, double x1, double z1) const {
        return x0 >= in_x0_ && x1 < in_x1_ && z0 >= in_z0_ && z1 < in_z1_ ? last_zone_ : nullptr;
    }
    // The zone of a key, with the same rules.
    const ZoneNavData* zone_named(const QString& key);
    const ZoneNavData* zone_of_pick(int pick);

    [[gnu::always_inline]] double floor(double x, double z, std::optional<double> ref) {
        ++probes;
        const ZoneNavData* zd = zone_at(x, z);
        return zd ? zd->sample_floor_y(x, z, ref) : 0.0;
    }
    [[gnu::always_inline]] bool blocked(double x, double z, std::optional<double> y, double pad) {
        ++probes;
        const ZoneNavData* zd = zone_at(x, z);
        return zd && zd->_blocked_finite(x, z, y, pad);  // a point with a zone is finite
    }
    double terrain(double x, double z) {
        const ZoneNavData* zd = zone_at(x, z);
        return zd ? zd->terrain_at(x, z) : 0.0;
    }

    // ---- The probing operations (nav_queries.cpp)
    bool is_point_open(double x, double z, std::optional<double> y, double pad);
    NavPoint nearest_free(double x, double z, std::optional<double> y, double pad, double max_r);
    // `coarse_stride` > 0: blocker tests at every that many samples first
    // (for callers that expect most lines to fail); the answer is the same.
    bool line_of_sight(NavPoint p1, NavPoint p2, std::optional<double> y, double pad, std::int64_t coarse_stride = 0);
    // The samples and height steps of a sight line with the clearance as
    // given (no minimum): whether a walk along the line gets through. From
    // a spot against a wall, pad 0 asks only that no blocker is entered.
    bool walk_line(NavPoint p1, NavPoint p2, std::optional<double> y, double pad);
    // The nearest free point (as nearest_free) that a straight walk from
    // (x, z) reaches without entering a blocker; (x, z) when none. From a
    // spot inside a blocker: the nearest free point.
    NavPoint nearest_free_in_line(double x, double z, std::optional<double> y, double pad, double max_r);
    NavPoint escape_enclosure(NavPoint pt, NavPoint towards, std::optional<double> y, double pad);
    // ---- The search (nav_astar.cpp) and its waypoints (nav_path.cpp)
    AstarResult astar(NavPoint start, NavPoint end, double dist_total, double pad, double budget_s,
                      NavSearchStats* stats);
    NavRoute reconstruct_and_smooth(const AstarChain& chain, std::optional<NavPoint> exact_end);

    std::int64_t probes = 0;

private:
    template <class Accept>
    NavPoint nearest_free_where(double x, double z, std::optional<double> y, double pad, double max_r, Accept&& accept);
    bool sampled_line(NavPoint p1, NavPoint p2, std::optional<double> y, double eff_pad, std::int64_t coarse_stride);
    const ZoneNavData* zone_at_slow(double x, double z);
    const ZoneNavData* learn(const QString& key);

    const ZuvNavMesh& mesh_;
    std::shared_ptr<const NavSnapshot> snap_;
    std::array<NavSnapshot::Slot, NavSnapshot::PICKS> slots_;
    // Zones this view asked the store for (key, zone or null).
    std::vector<std::pair<QString, std::shared_ptr<const ZoneNavData>>> learned_;
    std::stop_token stop_;
    // The inside of the last uniform sector seen (empty at first) and its zone.
    double in_x0_ = 1.0, in_x1_ = 0.0, in_z0_ = 1.0, in_z1_ = 0.0;
    const ZoneNavData* last_zone_ = nullptr;
};

template <class OnZone, class None>
auto ZuvNavMesh::point_query(double x, double z, OnZone&& on_zone, None&& none) const {
    if (!nav_point_ok(x, z)) return none();
    {
        const NavSnapshot& s = reader_snapshot();
        const NavSnapshot::Slot& slot = s.slots[std::size_t(s.pick(x, z))];
        if (slot.state == NavSnapshot::State::loaded) return on_zone(*slot.zone);
        if (slot.state == NavSnapshot::State::none) return none();
    }
    // A zone not known yet: built (or found missing) through the store.
    NavView view(*this, snapshot());
    const ZoneNavData* zd = view.zone_at(x, z);
    return zd ? on_zone(*zd) : none();
}

}  // namespace orvex
