/*
 * Turns a zone's binary height grid, JSON water rectangles and binary navigation records into a
 * SimZone, then answers point and path queries on it. Heights have to be read before blockers,
 * because a blocker with a height band is kept or dropped by the ground at its centre. A binary
 * file that is too short or starts with other bytes leaves its part of the zone empty. A walk
 * samples the straight way and puts each sample through the water test and the blocker test.
 */
#include "tools/vavuvo_sim/sim_zones.h"

#include <algorithm>
#include <charconv>
#include <boost/json.hpp>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/assets/asset_pack.h"
#include "core/nav/nav_tables.h"

namespace orvex::sim {

namespace {

// A read that would pass either end of the buffer gives zero. The bytes are copied because `off`
// need not be aligned for T.
template <class T>
T le(const QByteArray& b, qsizetype off) {
    T v{};
    if (off < 0 || off + qsizetype(sizeof v) > b.size()) return v;
    std::memcpy(&v, b.constData() + off, sizeof v);
    return v;
}

// NaN marks a value that is neither a number nor numeric text. Text counts by its leading number,
// so "12m" gives 12.
double num(const boost::json::value& v) {
    double d = std::numeric_limits<double>::quiet_NaN();
    if (v.is_number()) return v.to_number<double>();
    if (v.is_string()) {
        const auto& s = v.get_string();
        if (std::from_chars(s.data(), s.data() + s.size(), d).ec != std::errc()) d = std::numeric_limits<double>::quiet_NaN();
    }
    return d;
}

void read_heights(SimZone& z, const QByteArray& b) {
    if (b.size() < 32 || !b.startsWith("MMHF")) return;
    z.ox = le<std::int32_t>(b, 8);
    z.oz = le<std::int32_t>(b, 12);
    // At least 1, since terrain() divides by it.
    z.cell = std::max<std::uint32_t>(1, le<std::uint32_t>(b, 16));
    z.cols = le<std::uint32_t>(b, 20);
    z.rows = le<std::uint32_t>(b, 24);
    // Leaving before the heights are filled keeps a rule terrain() needs: with heights present,
    // cols and rows are at least 1, so cols - 1 cannot wrap.
    if (z.cols == 0 || z.rows == 0) return;
    z.heights.resize(std::size_t((b.size() - 32) / 4));
    std::memcpy(z.heights.data(), b.constData() + 32, z.heights.size() * 4);
}

void read_water(SimZone& z, const boost::json::value& v) {
    const auto* o = v.if_object();
    const auto* w = o ? o->if_contains("water") : nullptr;
    if (!w || !w->is_array()) return;
    for (const auto& e : w->get_array()) {
        if (!e.is_array() || e.get_array().size() < 5) continue;
        const auto& a = e.get_array();
        SimZone::Water r{num(a[0]), num(a[1]), num(a[2]), num(a[3]), num(a[4])};
        if (!std::isfinite(r.x0 + r.z0 + r.x1 + r.z1 + r.level)) break;
        z.water.push_back(r);
    }
}

void read_blockers(SimZone& z, const QByteArray& b) {
    if (b.size() < 16 || !b.startsWith("MMNV")) return;
    const std::uint64_t nb = le<std::uint32_t>(b, 8);
    // Stops at the last whole record even if the stored count is larger: 100 bytes hold two, as 16
    // + 80 fits and 16 + 120 does not. The 64-bit index keeps the product from wrapping.
    for (std::uint64_t i = 0; i < nb && 16 + 40 * (i + 1) <= std::uint64_t(b.size()); ++i) {
        const qsizetype at = qsizetype(16 + 40 * i);
        const double x = le<float>(b, at), zz = le<float>(b, at + 4), rot = le<float>(b, at + 8);
        const std::int32_t word = le<std::int32_t>(b, at + 12);
        const double hx = le<float>(b, at + 16), hz = le<float>(b, at + 20);
        const double lo = le<float>(b, at + 32), hi = le<float>(b, at + 36);
        // One NaN or infinity makes the whole sum non-finite, so a single test covers all five
        // fields.
        if (!std::isfinite(x + zz + rot + hx + hz) || hx < 0 || hz < 0) continue;
        if ((hx <= 0.01 && hz <= 0.01) || hx > 2500.0 || hz > 2500.0) continue;
        // The second byte says which height bounds apply, the lowest byte the shape: 0x0301 is a
        // circle with both bounds. A missing bound becomes 1e18 away, which passes its half of the
        // test.
        const int flag = (word >> 8) & 255;
        if (flag != 0) {
            const double g = z.terrain(x, zz);
            const double min_y = (flag & 1) ? lo : -1e18, max_y = (flag & 2) ? hi : 1e18;
            // Ground at 10 keeps a band that starts at 12.2 or lower and ends at 9.45 or higher.
            // Written as a negation, the test also drops a band with a NaN bound.
            if (!(min_y <= g + 2.2 && max_y >= g - 0.55)) continue;
        }
        const bool circle = (word & 255) == 1;
        const double c = std::cos(rot), s = std::sin(rot);
        // Half extents of the box around the turned rectangle; a circle uses hx as its radius and
        // ignores hz.
        const double ax = circle ? hx : std::abs(hx * c) + std::abs(hz * s);
        const double az = circle ? hx : std::abs(hx * s) + std::abs(hz * c);
        z.blockers.push_back({x, zz, c, s, hx, hz, circle, x - ax, zz - az, x + ax, zz + az});
    }
}

}  // namespace

double SimZone::terrain(double x, double z) const {
    if (heights.empty() || !std::isfinite(x) || !std::isfinite(z)) return 0.0;
    // The same triangles as the game: split along the (c+1, r)-(c, r+1) diagonal.
    const double fx = std::clamp((x - ox) / cell, 0.0, double(cols));
    const double fz = std::clamp((z - oz) / cell, 0.0, double(rows));
    // On the far edge fx equals cols, so the last cell is taken with u = 1. Points outside the
    // grid get the height of its nearest edge.
    const std::uint64_t c = std::min<std::uint64_t>(std::uint64_t(fx), cols - 1);
    const std::uint64_t r = std::min<std::uint64_t>(std::uint64_t(fz), rows - 1);
    // A row has one more sample than cells. With 4 columns w is 5, so cell (1, 2) starts at p = 11
    // and uses samples 11, 12, 16 and 17.
    const std::uint64_t w = std::uint64_t(cols) + 1, p = r * w + c;
    if (p + w + 1 >= heights.size()) return 0.0;
    const double u = fx - double(c), v = fz - double(r);
    const double h00 = heights[p], h10 = heights[p + 1], h01 = heights[p + w], h11 = heights[p + w + 1];
    // With corners h00 = 100, h10 = 200, h01 = 300 and h11 = 800, u = v = 0.25 gives 175, returned
    // as 1.75. On the diagonal both formulas agree, so the ground has no step there.
    const double h = u + v <= 1.0 ? h00 + (h10 - h00) * u + (h01 - h00) * v
                                  : h11 + (h01 - h11) * (1.0 - u) + (h10 - h11) * (1.0 - v);
    return h * 0.01;
}

bool SimZone::in_blocker(double x, double z) const {
    for (const Blocker& b : blockers) {
        if (x < b.x0 || x > b.x1 || z < b.z0 || z > b.z1) continue;
        const double dx = x - b.x, dz = z - b.z;
        if (b.circle) {
            if (dx * dx + dz * dz < b.hx * b.hx) return true;
            continue;
        }
        // Turns the offset into the rectangle's own axes, where the test is a plain comparison
        // with the half sizes.
        const double lx = dx * b.c - dz * b.s, lz = dx * b.s + dz * b.c;
        if (std::abs(lx) <= b.hx && std::abs(lz) <= b.hz) return true;
    }
    return false;
}

// Rectangle edges count as inside. In a zone without heights the ground is 0, so a rectangle with
// a level above 1.8 stops throughout.
bool SimZone::in_deep_water(double x, double z) const {
    for (const Water& w : water)
        if (w.x0 <= x && x <= w.x1 && w.z0 <= z && z <= w.z1 && terrain(x, z) < w.level - 1.8) return true;
    return false;
}

bool SimZone::walk(double fx, double fz, double tx, double tz, double& sx, double& sz, bool& first_blocked) const {
    const double len = std::hypot(tx - fx, tz - fz);
    // A way of 0.25 m takes three steps, at t = 0.4, 0.8 and 1. A zero-length way takes none and
    // returns its start unstopped; the start itself is not tested.
    const int steps = int(std::ceil(len / 0.1));
    first_blocked = false;
    // Only the blockers near the way are looked at.
    SimZone near;
    near.ox = ox, near.oz = oz, near.cell = cell, near.cols = cols, near.rows = rows;
    const double lo_x = std::min(fx, tx) - 1, hi_x = std::max(fx, tx) + 1;
    const double lo_z = std::min(fz, tz) - 1, hi_z = std::max(fz, tz) + 1;
    for (const Blocker& b : blockers)
        if (b.x1 >= lo_x && b.x0 <= hi_x && b.z1 >= lo_z && b.z0 <= hi_z) near.blockers.push_back(b);
    // Water is tested on this zone, not on `near`, which holds no heights or water.
    const auto stopped = [&](double x, double z) { return in_deep_water(x, z) || near.in_blocker(x, z); };
    sx = fx;
    sz = fz;
    for (int i = 1; i <= steps; ++i) {
        const double t = i == steps ? 1.0 : double(i) * 0.1 / len;
        const double x = fx + (tx - fx) * t, z = fz + (tz - fz) * t;
        if (stopped(x, z)) {
            first_blocked = i == 1;
            return true;
        }
        sx = x;
        sz = z;
    }
    return false;
}

std::shared_ptr<const SimZones> SimZones::load(const AssetPack& store) {
    auto out = std::make_shared<SimZones>();
    for (const auto& b : nav::ZONE_SECTOR_BOUNDS) {
        const QString key = QString::fromLatin1(b.zone.data(), qsizetype(b.zone.size()));
        const QString dir = QStringLiteral("data/vavuvo_extracted/assets/zones/") + key + QLatin1Char('/');
        // The zone is stored only at the end, so an exception drops what was already read of it
        // while the loop goes on to the next.
        try {
            SimZone z;
            if (const auto h = store.read_bytes(dir + QStringLiteral("heights.bin"))) read_heights(z, *h);
            if (const auto m = store.read_bytes(dir + QStringLiteral("move.json"))) {
                boost::system::error_code ec;
                const auto v = boost::json::parse(std::string_view(m->constData(), std::size_t(m->size())), ec);
                if (!ec) read_water(z, v);
            }
            auto n = store.read_bytes(dir + QStringLiteral("nav_p8.bin"));
            // Read only when nav_p8.bin gives nothing; the two are not merged.
            if (!n) n = store.read_bytes(dir + QStringLiteral("nav.bin"));
            if (n) read_blockers(z, *n);
            if (!z.heights.empty() || !z.water.empty() || !z.blockers.empty()) out->zones_[key] = std::move(z);
        } catch (const std::exception&) {
            // A zone the simulator cannot read leaves its walks free.
        }
    }
    return out;
}

// Null when nothing was read for the zone. The pointer refers into the map, so the caller must
// keep the SimZones alive while using it.
const SimZone* SimZones::zone(const QString& key) const {
    const auto it = zones_.find(key);
    return it == zones_.end() ? nullptr : &it->second;
}

}  // namespace orvex::sim
