#pragma once

// The simulator's own picture of the zones, read from the same asset tree
// as the client's (a pack or a loose tree) but with a short reader of its
// own, so that a fault in the client's loader is not copied on this side.
// A point is stopped by a solid blocker (passes the size filter, and has
// no height band or a band that overlaps the ground at its centre from
// 0.55 m below to 2.2 m above) or by deep water (inside a water rectangle
// with the ground more than 1.8 m below its level). Immutable after load;
// any thread.

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvex {
class AssetPack;
}  // namespace orvex

namespace orvex::sim {

class SimZone {
public:
    struct Blocker {
        double x, z, c, s, hx, hz;
        bool circle;
        double x0, z0, x1, z1;  // the box around the shape
    };
    struct Water {
        double x0, z0, x1, z1, level;
    };

    // Ground height (0 without heights).
    double terrain(double x, double z) const;
    bool in_blocker(double x, double z) const;
    bool in_deep_water(double x, double z) const;
    bool stops(double x, double z) const { return in_deep_water(x, z) || in_blocker(x, z); }
    // The last point before the straight way from (fx, fz) to (tx, tz) first
    // stops the walker, checked every 0.1 m; `first_blocked` when already
    // the first step does. Returns whether the way is stopped at all.
    bool walk(double fx, double fz, double tx, double tz, double& sx, double& sz, bool& first_blocked) const;

    std::vector<Blocker> blockers;
    std::vector<Water> water;
    std::int32_t ox = 0, oz = 0;
    std::uint32_t cell = 1, cols = 0, rows = 0;
    std::vector<std::int32_t> heights;
};

class SimZones {
public:
    // Reads every zone of the navigation tables from an asset store (a pack
    // file or a loose tree). Nothing when it holds no zones.
    static std::shared_ptr<const SimZones> load(const AssetPack& assets);
    const SimZone* zone(const QString& key) const;
    bool empty() const { return zones_.empty(); }

private:
    std::map<QString, SimZone> zones_;
};

}  // namespace orvex::sim
