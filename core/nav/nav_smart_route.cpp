// Teleport presets and trip plans: the preset nearest a point within a
// zone, and whether a trip begins with a teleport to the preset nearest the
// target or is walked from where the character stands.

#include <QThreadPool>
#include <cmath>

#include "core/async/task_wait.h"
#include "core/nav/nav_mesh.h"
#include "core/nav/nav_view.h"
#include "core/text.h"

namespace orvex {

namespace {

constexpr double LONG_TRIP = 550.0;         // within a zone only longer trips may teleport
constexpr double REQUIRED_SAVING = 300.0;   // the preset must shorten the walk by more
constexpr double MIN_PRESET_DISTANCE = 200.0;  // a preset this near the start is walked to
constexpr double ARRIVAL_RADIUS = 6.0;      // a target this near the preset: one step
constexpr double NO_BEST = 1e18;

double ground_distance(double ax, double az, double bx, double bz) { return std::hypot(bx - ax, bz - az); }

}  // namespace

std::optional<nav::TeleportPreset> ZuvNavMesh::find_nearest_teleport_preset(double x, double z,
                                                                            const QString& zone_filter) const {
    const QString target = !zone_filter.isEmpty() ? normalize_zone_key(zone_filter) : zone_for_coords(x, z);
    const auto nearest = [&](bool in_zone) -> const nav::TeleportPreset* {
        const nav::TeleportPreset* best = nullptr;
        double best_d = NO_BEST;
        for (const nav::TeleportPreset& p : TELEPORT_PRESETS) {
            if (in_zone && target != QLatin1String(p.zone.data(), qsizetype(p.zone.size()))) continue;
            const double d = ground_distance(x, z, p.x, p.z);
            if (d < best_d) {
                best_d = d;
                best = &p;
            }
        }
        return best;
    };
    const nav::TeleportPreset* p = nearest(true);
    if (!p) p = nearest(false);  // no preset in that zone: the nearest of all
    if (!p) return std::nullopt;
    return *p;
}

SmartRoute ZuvNavMesh::plan_smart_route_in(NavView& view, NavPoint start, NavPoint end, std::optional<double> py,
                                           bool allow_teleport) const {
    const auto [sx, sz] = start;
    const auto [ex, ez] = end;
    SmartRoute none;
    none.walk_start = start;
    if (!nav_point_ok(sx, sz) || !nav_point_ok(ex, ez)) return none;
    const QString start_zone = view.snap().zone_for_coords(sx, sz);
    const QString end_zone = view.snap().zone_for_coords(ex, ez);
    view.zone_named(end_zone);
    const double dist_direct = ground_distance(sx, sz, ex, ez);
    const std::optional<nav::TeleportPreset> preset = find_nearest_teleport_preset(ex, ez, end_zone);
    bool use_tp = false;
    if (allow_teleport && preset) {
        const double dist_from_preset = ground_distance(preset->x, preset->z, ex, ez);
        const double dist_player_to_preset = ground_distance(sx, sz, preset->x, preset->z);
        // A change of zone alone decides; within one zone the distances do.
        use_tp = end_zone != start_zone || (dist_direct > LONG_TRIP && dist_from_preset + REQUIRED_SAVING < dist_direct &&
                                            dist_player_to_preset > MIN_PRESET_DISTANCE);
    }
    if (!use_tp) {
        NavRoute direct = find_path_in(view, start, end, py, nullptr);
        if (!direct.empty()) return {false, std::nullopt, start, std::move(direct)};
        // A target that cannot be walked to is reached by teleport.
        if (allow_teleport && preset) use_tp = true;
    }
    if (!use_tp) return none;
    const NavPoint arrival{preset->x, preset->z};
    const NavPoint target{text::round2(ex), text::round2(ez)};
    NavRoute tp_path;
    if (ground_distance(preset->x, preset->z, ex, ez) <= ARRIVAL_RADIUS)
        tp_path = {target};
    else
        tp_path = find_path_in(view, arrival, end, std::nullopt, nullptr);
    if (tp_path.empty()) tp_path = {target};
    return {true, preset, arrival, std::move(tp_path)};
}

SmartRoute ZuvNavMesh::plan_smart_route(NavPoint start, NavPoint end, std::optional<double> py,
                                        bool allow_teleport) const {
    NavView view(*this, snapshot());
    return plan_smart_route_in(view, start, end, py, allow_teleport);
}

Task<SmartRoute> ZuvNavMesh::plan_smart_route_async(NavPoint start, NavPoint end, std::optional<double> py,
                                                    bool allow_teleport) const {
    auto snap = snapshot();
    co_return co_await on_worker(pool(), [this, snap = std::move(snap), start, end, py, allow_teleport](std::stop_token stop) {
        NavView view(*this, snap, std::move(stop));
        return plan_smart_route_in(view, start, end, py, allow_teleport);
    });
}

}  // namespace orvex
