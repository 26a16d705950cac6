#include "tools/datagen/zone_gen.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/nav/nav_tables.h"
#include "tools/datagen/demo_places.h"

namespace orvex::datagen {

namespace {

constexpr double SECTOR = 288.0;
constexpr int OFF_X = 135, OFF_Z = 92;
constexpr double PI = std::numbers::pi;

// A small deterministic generator (splitmix64): the same data everywhere.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform(double a, double b) { return a + (b - a) * double(next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    std::uint64_t s_;
};

int sector_of(double v, int off) { return int(std::floor(v / SECTOR)) + off; }

using Ground = std::function<double(double, double)>;

// Builds one vertex-sharing surface mesh (records are reached as a whole).
class MeshBuilder {
public:
    int v(double x, double y, double z) {
        const std::array<float, 3> key{float(x), float(y), float(z)};
        auto [it, fresh] = ids_.try_emplace(key, int(mesh.verts.size()));
        if (fresh) mesh.verts.push_back(key);
        return it->second;
    }
    void quad(int a, int b, int c, int d) {
        mesh.tris.push_back({a, b, c});
        mesh.tris.push_back({a, c, d});
    }
    // A grid of nx x nz quads over the area, heights from `y`; `skip` leaves
    // quads out (gaps).
    void grid(double x0, double z0, double x1, double z1, int nx, int nz, const std::function<double(double, double)>& y,
              const std::function<bool(int, int)>& skip = {}) {
        for (int i = 0; i < nx; ++i)
            for (int k = 0; k < nz; ++k) {
                if (skip && skip(i, k)) continue;
                const double xa = x0 + (x1 - x0) * i / nx, xb = x0 + (x1 - x0) * (i + 1) / nx;
                const double za = z0 + (z1 - z0) * k / nz, zb = z0 + (z1 - z0) * (k + 1) / nz;
                quad(v(xa, y(xa, za), za), v(xb, y(xb, za), za), v(xb, y(xb, zb), zb), v(xa, y(xa, zb), zb));
            }
    }
    SurfaceMesh mesh;

private:
    std::map<std::array<float, 3>, int> ids_;
};

struct Circle {
    double x, z, r;
};

// The content of one zone while it is made: blockers (with the count the
// loader will keep), surfaces, water, and the places that must stay open.
class ZoneBuilder {
public:
    ZoneBuilder(QString key, Ground ground) : key_(std::move(key)), ground_(std::move(ground)) {}

    const QString& key() const { return key_; }
    double ground(double x, double z) const { return ground_(x, z); }

    void keep(const BlockerRecord& b) {
        nav_.blockers.push_back(b);
        ++kept_;
    }
    void drop(const BlockerRecord& b) { nav_.blockers.push_back(b); }

    // A ground obstacle: its band runs from 1 m under to 8 m over the ground
    // at its centre, so it passes the loader's ground test.
    void ground_box(double x, double z, double hx, double hz, double rot = 0.0) {
        BlockerRecord b = box(float(x), float(z), float(hx), float(hz), float(rot));
        banded(b);
        keep(b);
    }
    void ground_circle(double x, double z, double r) {
        BlockerRecord b = circle(float(x), float(z), float(r));
        banded(b);
        keep(b);
    }
    // An obstacle on a raised surface or a cliff: no band (flag 0).
    void plain_box(double x, double z, double hx, double hz, double rot = 0.0) {
        keep(box(float(x), float(z), float(hx), float(hz), float(rot)));
    }
    void plain_circle(double x, double z, double r) { keep(circle(float(x), float(z), float(r))); }
    // A wall along a segment, `half` thick on each side.
    void wall(double x0, double z0, double x1, double z1, double half = 0.75, bool banded_wall = true) {
        const double len = std::hypot(x1 - x0, z1 - z0);
        if (len < 0.5) return;
        const double rot = std::atan2(-(z1 - z0), x1 - x0);
        BlockerRecord b = box(float((x0 + x1) * 0.5), float((z0 + z1) * 0.5), float(len * 0.5), float(half), float(rot));
        if (banded_wall) banded(b);
        keep(b);
    }

    void open_circle(double x, double z, double r) { open_.push_back({x, z, r}); }
    void open_area(const demo::Area& a) { open_areas_.push_back(a); }
    bool is_open(double x, double z, double margin) const {
        for (const auto& c : open_)
            if (std::hypot(x - c.x, z - c.z) < c.r + margin) return false;
        for (const auto& a : open_areas_)
            if (x > a.x0 - margin && x < a.x1 + margin && z > a.z0 - margin && z < a.z1 + margin) return false;
        return true;
    }
    // Whether nothing kept open reaches into the area.
    bool is_open(const demo::Area& a) const {
        for (const auto& c : open_)
            if (std::hypot(std::max({a.x0 - c.x, 0.0, c.x - a.x1}), std::max({a.z0 - c.z, 0.0, c.z - a.z1})) < c.r)
                return false;
        for (const auto& o : open_areas_)
            if (a.x0 < o.x1 && o.x0 < a.x1 && a.z0 < o.z1 && o.z0 < a.z1) return false;
        return true;
    }

    void surface(SurfaceMesh m) { nav_.surfaces.push_back(std::move(m)); }
    void water(const WaterArea& w) { water_.push_back(w); }

    ZoneFiles finish(const HeightGrid& heights, const QString& nav_name) {
        ZoneFiles z;
        z.key = key_;
        z.heights = heights_bin(heights);
        z.move = move_json(water_);
        z.water_rects = int(water_.size());
        z.nav_name = nav_name;
        z.nav = nav_bin(nav_);
        z.kept_blockers = kept_;
        return z;
    }

private:
    void banded(BlockerRecord& b) const {
        const double g = ground_(b.x, b.z);
        b.flag = 3;
        b.min_y = float(g - 1.0);
        b.max_y = float(g + 8.0);
    }

    QString key_;
    Ground ground_;
    NavFile nav_;
    std::vector<WaterArea> water_;
    std::vector<Circle> open_;
    std::vector<demo::Area> open_areas_;
    int kept_ = 0;
};

// The window of heights around a town: 3 x 3 sectors centred on the sector
// of the town's teleport row.
struct Window {
    double x0, z0, x1, z1;
};
Window town_window(double x, double z) {
    const int gx = sector_of(x, OFF_X), gz = sector_of(z, OFF_Z);
    return {(gx - 1 - OFF_X) * SECTOR, (gz - 1 - OFF_Z) * SECTOR, (gx + 2 - OFF_X) * SECTOR, (gz + 2 - OFF_Z) * SECTOR};
}

HeightGrid grid_over(const Window& w, double spacing, const Ground& ground) {
    const auto cols = std::uint32_t(std::lround((w.x1 - w.x0) / spacing));
    const auto rows = std::uint32_t(std::lround((w.z1 - w.z0) / spacing));
    return make_height_grid(std::int32_t(w.x0), std::int32_t(w.z0), std::uint32_t(spacing), cols, rows, ground);
}

const nav::TeleportPreset& preset(std::string_view id) { return *nav::find_teleport_preset(id); }

// Gentle hills, flat inside `flat` (grown by 60 m) and in the extra flat areas.
double hills(double x, double z, double amplitude, const demo::Area& flat) {
    const double dx = std::max({flat.x0 - 60.0 - x, 0.0, x - flat.x1 - 60.0});
    const double dz = std::max({flat.z0 - 60.0 - z, 0.0, z - flat.z1 - 60.0});
    const double fade = std::min(1.0, std::hypot(dx, dz) / 120.0);
    return fade * amplitude * (std::sin(x / 37.0) * std::cos(z / 53.0) + 0.5 * std::sin((x + z) / 91.0));
}

// Every demo place and teleport arrival of the zone stays open ground.
void keep_places_open(ZoneBuilder& b, std::string_view zone) {
    if (demo::SPAWN.zone == zone) b.open_circle(demo::SPAWN.x, demo::SPAWN.z, 14.0);
    for (const auto& p : demo::TOWN_NPCS)
        if (p.zone == zone) b.open_circle(p.x, p.z, 12.0);
    for (const auto& p : demo::TELEPORTERS)
        if (p.zone == zone) b.open_circle(p.x, p.z, 12.0);
    for (const auto& p : demo::CARAVAN_NPCS)
        if (p.zone == zone) b.open_circle(p.x, p.z, 12.0);
    if (zone == "donwhang") b.open_area(demo::DONWHANG_TRADE_LANE);
    for (const auto& p : nav::TELEPORT_PRESETS)
        if (p.zone == zone) b.open_circle(p.x, p.z, 16.0);
}

// The town wall ring with a gate in the middle of each side, and rotated
// buildings inside.
void walled_town(ZoneBuilder& b, const demo::Town& t, Rng& rng) {
    const demo::Area& w = t.walls;
    const double gh = demo::TOWN_GATE_HALF;
    const double mx = w.cx(), mz = w.cz();
    for (const auto& [z, half] : {std::pair{w.z0, t.south_gate_half}, std::pair{w.z1, gh}}) {
        b.wall(w.x0, z, mx - half, z, 1.0);
        b.wall(mx + half, z, w.x1, z, 1.0);
    }
    for (double x : {w.x0, w.x1}) {
        b.wall(x, w.z0, x, mz - gh, 1.0);
        b.wall(x, mz + gh, x, w.z1, 1.0);
    }
    // Lanes from the gates to the middle stay free.
    b.open_area({mx - gh, w.z0 - 10.0, mx + gh, w.z1 + 10.0});
    b.open_area({w.x0 - 10.0, mz - gh, w.x1 + 10.0, mz + gh});
    for (double x = w.x0 + 30.0; x < w.x1 - 20.0; x += 38.0)
        for (double z = w.z0 + 30.0; z < w.z1 - 20.0; z += 38.0) {
            const double cx = x + rng.uniform(-6.0, 6.0), cz = z + rng.uniform(-6.0, 6.0);
            const double hx = rng.uniform(3.0, 8.0), hz = rng.uniform(2.5, 6.0), rot = rng.uniform(-PI, PI);
            if (!b.is_open(cx, cz, std::hypot(hx, hz) + 2.0)) continue;
            b.ground_box(cx, cz, hx, hz, rot);
        }
}

// Trees outside the walls, within the window.
void trees(ZoneBuilder& b, const demo::Area& walls, const Window& win, Rng& rng, int max_trees) {
    int n = 0;
    for (double x = win.x0 + 20.0; x < win.x1 - 20.0 && n < max_trees; x += 29.0)
        for (double z = win.z0 + 20.0; z < win.z1 - 20.0 && n < max_trees; z += 31.0) {
            const double cx = x + rng.uniform(-8.0, 8.0), cz = z + rng.uniform(-8.0, 8.0), r = rng.uniform(0.6, 1.4);
            if (cx > walls.x0 - 25.0 && cx < walls.x1 + 25.0 && cz > walls.z0 - 25.0 && cz < walls.z1 + 25.0) continue;
            if (!b.is_open(cx, cz, r + 3.0)) continue;
            b.ground_circle(cx, cz, r);
            ++n;
        }
}

// A round pond: a bowl 5 m deep under a water rectangle at level 0.
struct Pond {
    double x, z, r;
    double depth(double px, double pz) const {
        const double d = std::hypot(px - x, pz - z);
        return d >= r ? 0.0 : -5.0 * (1.0 - (d / r) * (d / r));
    }
    WaterArea area() const { return {x - r, z - r, x + r, z + r, 0.0}; }
};

// ---------------------------------------------------------------- Jangan

double jangan_trench(double x) {
    const demo::Area& r = demo::JANGAN_RIVER;
    const double d = std::max({r.x0 - 2.0 - x, 0.0, x - r.x1 - 2.0});
    return d >= 6.0 ? 0.0 : -6.0 * (1.0 - d / 6.0);
}

// The demo features of Jangan: town, keeper wall, river with its bridge,
// stairs to a terrace, a roof nobody reaches, the training field, and one
// record of each kind the loader drops.
void jangan_features(ZoneBuilder& b, const Window& win, Rng& rng, const ZoneScale& scale, bool river_water = true) {
    const demo::Town& town = demo::TOWNS[0];
    keep_places_open(b, "jangan");
    b.open_area(demo::JANGAN_TRAINING_FIELD);
    const demo::Circle& hg = demo::JANGAN_HUNTING_GROUND;
    b.open_area({hg.x - hg.r - 5.0, hg.z - hg.r - 5.0, hg.x + hg.r + 5.0, hg.z + hg.r + 5.0});
    b.open_area({demo::JANGAN_RIVER.x0 - 45.0, win.z0, demo::JANGAN_RIVER.x1 + 30.0, win.z1});
    b.open_area({9600.0, 1580.0, demo::JANGAN_TRAINING_FIELD.x0, 1645.0});  // town to field
    b.open_area({9600.0, 1495.0, 9760.0, 1580.0});  // hunting ground to the arrival area
    b.open_area({9520.0, 1650.0, 9600.0, 1735.0});                          // stairs and terrace
    b.open_area({9725.0, 1688.0, 9755.0, 1712.0});                          // the roofed hall
    b.open_area({9475.0, 1445.0, 9520.0, 1490.0});                          // dropped records

    const demo::Area& kw = demo::JANGAN_KEEPER_WALL;
    b.ground_box(kw.cx(), kw.cz(), (kw.x1 - kw.x0) * 0.5, (kw.z1 - kw.z0) * 0.5);

    // The bridge deck and its railings (on the deck: no band).
    const demo::Area& br = demo::JANGAN_BRIDGE;
    MeshBuilder deck;
    deck.grid(br.x0, br.z0, br.x1, br.z1, 9, 4, [](double, double) { return demo::JANGAN_BRIDGE_Y; });
    b.surface(deck.mesh);
    b.wall(br.x0, br.z0 + 0.5, br.x1, br.z0 + 0.5, 0.5, false);
    b.wall(br.x0, br.z1 - 0.5, br.x1, br.z1 - 0.5, 0.5, false);
    if (river_water) {
        b.water({demo::JANGAN_RIVER.x0, win.z0, demo::JANGAN_RIVER.x1, br.z0, demo::JANGAN_RIVER_LEVEL});
        b.water({demo::JANGAN_RIVER.x0, br.z1, demo::JANGAN_RIVER.x1, win.z1, demo::JANGAN_RIVER_LEVEL});
    }

    // Stairs from the ground (z 1660) up to a terrace 6 m high, one mesh.
    MeshBuilder st;
    const int steps = 12;
    for (int k = 0; k < steps; ++k) {
        const double za = 1660.0 + 20.0 * k / steps, zb = 1660.0 + 20.0 * (k + 1) / steps;
        st.quad(st.v(9555.0, 0.5 * k, za), st.v(9565.0, 0.5 * k, za), st.v(9565.0, 0.5 * (k + 1), zb),
                st.v(9555.0, 0.5 * (k + 1), zb));
    }
    const double xs[] = {9540.0, 9555.0, 9565.0, 9580.0};
    for (int i = 0; i < 3; ++i)
        st.quad(st.v(xs[i], 6.0, 1680.0), st.v(xs[i + 1], 6.0, 1680.0), st.v(xs[i + 1], 6.0, 1720.0),
                st.v(xs[i], 6.0, 1720.0));
    b.surface(st.mesh);
    b.plain_circle(9572.0, 1710.0, 1.0);  // a pillar on the terrace

    // A hall with a roof 12 m up that no walk reaches.
    b.ground_box(9740.0, 1700.0, 8.0, 6.0);
    MeshBuilder roof;
    roof.grid(9731.0, 1693.0, 9749.0, 1707.0, 3, 2, [](double, double) { return 12.0; });
    b.surface(roof.mesh);

    // Records the loader leaves out, where nobody walks.
    b.drop(box(9480.0f, 1455.0f, 0.01f, 0.01f));    // too small
    b.drop(box(9300.0f, 1300.0f, 2600.0f, 1.0f));   // too large
    BlockerRecord high = box(9495.0f, 1470.0f, 2.0f, 2.0f);  // band above the ground
    high.flag = 3;
    high.min_y = 2.4f;
    high.max_y = 5.0f;
    b.drop(high);
    BlockerRecord curtain = box(9920.0f, 1598.5f, 8.0f, 0.2f);  // curtain under the bridge
    curtain.flag = 3;
    curtain.min_y = -8.0f;
    curtain.max_y = -6.3f;
    b.drop(curtain);

    walled_town(b, town, rng);
    trees(b, town.walls, win, rng, scale.max_trees);
}

double jangan_ground(double x, double z) {
    const demo::Area flat{9470.0, 1440.0, demo::JANGAN_TRAINING_FIELD.x1, 1770.0};
    double h = jangan_trench(x);
    if (x < demo::JANGAN_RIVER.x0 - 60.0 || x > demo::JANGAN_RIVER.x1 + 60.0) h += hills(x, z, 0.8, flat);
    return h;
}

// ------------------------------------------------------- the other towns

Pond town_pond(const Window& win) { return {win.x0 + 110.0, win.z0 + 110.0, 32.0}; }

ZoneFiles demo_town(const demo::Town& t, std::uint64_t seed, const ZoneScale& scale, const QString& nav_name) {
    const auto& p = preset(t.preset);
    const Window win = town_window(p.x, p.z);
    const Pond pond = town_pond(win);
    const demo::Area walls = t.walls;
    const Ground ground = [pond, walls](double x, double z) { return pond.depth(x, z) + hills(x, z, 0.6, walls); };
    ZoneBuilder b(QString::fromLatin1(t.zone.data(), qsizetype(t.zone.size())), ground);
    Rng rng(seed);
    keep_places_open(b, t.zone);
    b.open_circle(pond.x, pond.z, pond.r + 6.0);
    b.water(pond.area());
    walled_town(b, t, rng);
    trees(b, t.walls, win, rng, scale.max_trees);
    return b.finish(grid_over(win, scale.spacing, ground), nav_name);
}

ZoneFiles demo_jangan(const ZoneScale& scale) {
    const auto& p = preset("jangan");
    const Window win = town_window(p.x, p.z);
    ZoneBuilder b(QStringLiteral("jangan"), jangan_ground);
    Rng rng(1609);
    jangan_features(b, win, rng, scale);
    return b.finish(grid_over(win, scale.spacing, jangan_ground), QStringLiteral("nav_p8.bin"));
}

// An instance zone: its own frame around the origin, heights and a pit of
// water, no navigation file.
ZoneFiles demo_instance(const ZoneScale& scale) {
    const Pond pit{0.0, -60.0, 40.0};
    const Ground ground = [pit](double x, double z) { return pit.depth(x, z); };
    ZoneFiles z;
    z.key = QStringLiteral("zealot_hideout");
    z.heights = heights_bin(grid_over({-288.0, -288.0, 288.0, 288.0}, scale.spacing, ground));
    z.move = move_json(std::vector<WaterArea>{pit.area()});
    z.water_rects = 1;
    return z;
}

// ------------------------------------------------------------ full size

struct Region {
    QString key;
    int gx0, gx1, gz0, gz1;       // the zone's sector range
    double river_x;               // west bank of the river band
    std::vector<double> bridges;  // z of each bridge's south edge (28 m wide)
    double lake_x, lake_z;
    double stretch;  // the river bends every `stretch` metres or so
    std::uint64_t seed;
};

Window region_window(const Region& r) {
    return {(r.gx0 - OFF_X) * SECTOR, (r.gz0 - OFF_Z) * SECTOR, (r.gx1 + 1 - OFF_X) * SECTOR,
            (r.gz1 + 1 - OFF_Z) * SECTOR};
}

// The river of a region: segments between z bands, each shifted a little
// (a meander), 30 m wide, with low banks; the water stops at each bridge.
struct River {
    double x;
    std::vector<double> bridges;
    std::vector<std::pair<double, double>> spans;  // z ranges of the water
    std::vector<double> shifts;
    double shift_at(double z) const {
        for (std::size_t i = 0; i < spans.size(); ++i)
            if (z >= spans[i].first && z <= spans[i].second) return shifts[i];
        return 0.0;  // under a bridge
    }
    double depth(double px, double pz) const {
        const double x0 = x + shift_at(pz), x1 = x0 + 30.0;
        const double d = std::max({x0 - 2.0 - px, 0.0, px - x1 - 2.0});
        if (d < 6.0) return -6.0 * (1.0 - d / 6.0);
        bool near_bridge = false;
        for (double bz : bridges) near_bridge = near_bridge || (pz > bz - 40.0 && pz < bz + 68.0);
        if (near_bridge || d > 26.0) return 0.0;
        return 1.0 * std::sin((d - 6.0) / 20.0 * PI);  // the banks
    }
};

// Stretches that reach into `straight` (the town's window) do not bend.
River make_river(const Region& r, const Window& w, const Window& straight) {
    River rv{r.river_x, r.bridges, {}, {}};
    std::vector<double> cuts{w.z0};
    for (double bz : r.bridges) {
        cuts.push_back(bz);
        cuts.push_back(bz + 28.0);
    }
    cuts.push_back(w.z1);
    std::sort(cuts.begin(), cuts.end());
    const double meander[] = {40.0, 20.0, 0.0, 0.0, 0.0, 0.0, -20.0, -40.0, -20.0, 0.0};
    int m = 0;
    for (std::size_t i = 0; i + 1 < cuts.size(); i += 2) {
        // Split long stretches so the river bends; the stretches next to a
        // bridge keep shift 0 so the bridges span the band.
        const double a = cuts[i], b = cuts[i + 1];
        const int parts = std::max(1, int((b - a) / r.stretch));
        for (int k = 0; k < parts; ++k) {
            const double za = a + (b - a) * k / parts, zb = a + (b - a) * (k + 1) / parts;
            const bool by_bridge = (k == 0 && i > 0) || (k == parts - 1 && i + 2 < cuts.size());
            const bool in_town = zb > straight.z0 && za < straight.z1 && r.river_x + 80.0 > straight.x0 &&
                                 r.river_x - 50.0 < straight.x1;
            rv.spans.push_back({za, zb});
            rv.shifts.push_back(by_bridge || in_town ? 0.0 : meander[m++ % 10]);
        }
    }
    return rv;
}

struct Cliff {
    double x, z0, z1;  // a north-south line; a mesa 400 m wide east of it stands 12 m higher
    double height(double px, double pz) const {
        const double t = pz < z0 ? std::max(0.0, 1.0 - (z0 - pz) / 200.0)
                                 : (pz > z1 ? std::max(0.0, 1.0 - (pz - z1) / 200.0) : 1.0);
        const double up = std::clamp((px - x) / 4.0, 0.0, 1.0) * std::clamp((x + 400.0 - px) / 40.0, 0.0, 1.0);
        return 12.0 * up * t;
    }
};

void full_region(ZoneBuilder& b, const Region& r, const Window& w, const demo::Area& town, const River& river,
                 const std::vector<Cliff>& cliffs, Rng& rng) {
    // The river and its bridges (one with a gap in its deck).
    for (std::size_t i = 0; i < river.spans.size(); ++i)
        b.water({river.x + river.shifts[i], river.spans[i].first, river.x + river.shifts[i] + 30.0,
                 river.spans[i].second, 0.0});
    for (std::size_t i = 0; i < r.bridges.size(); ++i) {
        const double bz = r.bridges[i];
        b.open_area({river.x - 45.0, bz - 30.0, river.x + 75.0, bz + 58.0});
        MeshBuilder deck;
        const bool gap = i == 0;  // the first bridge has a gap in its deck
        const double y = std::max(b.ground(river.x - 12.0, bz + 14.0), b.ground(river.x + 42.0, bz + 14.0)) + 0.4;
        deck.grid(river.x - 12.0, bz, river.x + 42.0, bz + 28.0, 27, 14, [y](double, double) { return y; },
                  [gap](int ix, int) { return gap && (ix == 13 || ix == 14); });
        b.surface(deck.mesh);
    }
    b.open_area({river.x - 40.0, w.z0, river.x + 70.0, w.z1});

    // A walled city of rotated buildings around the town, roofs on many.
    const demo::Area city{town.x0 - 600.0, town.z0 - 600.0, town.x1 + 600.0, town.z1 + 600.0};
    int roofs = 0;
    for (double x = city.x0 + 20.0; x < city.x1 - 15.0; x += 30.0)
        for (double z = city.z0 + 20.0; z < city.z1 - 15.0; z += 30.0) {
            const double cx = x + rng.uniform(-4.0, 4.0), cz = z + rng.uniform(-4.0, 4.0);
            const double hx = rng.uniform(3.0, 8.0), hz = rng.uniform(3.0, 7.0), rot = rng.uniform(-PI, PI);
            if (!b.is_open(cx, cz, std::hypot(hx, hz) + 3.0)) continue;
            b.ground_box(cx, cz, hx, hz, rot);
            if (roofs < 360 && rng.uniform(0.0, 1.0) < 0.25) {
                ++roofs;
                const double g = b.ground(cx, cz) + 9.0;
                MeshBuilder roof;
                roof.grid(cx - hx, cz - hz, cx + hx, cz + hz, 6, 8, [&](double px, double) {
                    return g + 2.0 * (1.0 - std::abs(px - cx) / hx);
                });
                b.surface(roof.mesh);
            }
        }
    for (double z : {city.z0, city.z1}) {
        b.wall(city.x0, z, city.cx() - 25.0, z, 1.5);
        b.wall(city.cx() + 25.0, z, city.x1, z, 1.5);
    }
    for (double x : {city.x0, city.x1}) {
        b.wall(x, city.z0, x, city.cz() - 25.0, 1.5);
        b.wall(x, city.cz() + 25.0, x, city.z1, 1.5);
    }
    b.open_area(city);

    // Cliffs: a line of plain boxes along each step of the ground.
    for (const Cliff& c : cliffs) {
        for (double z = c.z0; z < c.z1; z += 10.0) b.plain_box(c.x + 2.0, z + 5.0, 2.0, 5.0);
        b.open_area({c.x - 20.0, c.z0 - 220.0, c.x + 20.0, c.z1 + 220.0});
    }

    // Stairs up to terraces, each with a pillar on top.
    int terraces = 0;
    for (int tries = 0; terraces < 30 && tries < 4000; ++tries) {
        const double x = rng.uniform(w.x0 + 100.0, w.x1 - 100.0), z = rng.uniform(w.z0 + 100.0, w.z1 - 100.0);
        if (!b.is_open(x, z, 45.0)) continue;
        const double g = b.ground(x, z - 30.0);
        MeshBuilder m;
        for (int k = 0; k < 12; ++k) {
            const double za = z - 30.0 + 20.0 * k / 12, zb = z - 30.0 + 20.0 * (k + 1) / 12;
            for (int i = 0; i < 4; ++i)
                m.quad(m.v(x - 5.0 + 2.5 * i, g + 0.5 * k, za), m.v(x - 2.5 + 2.5 * i, g + 0.5 * k, za),
                       m.v(x - 2.5 + 2.5 * i, g + 0.5 * (k + 1), zb), m.v(x - 5.0 + 2.5 * i, g + 0.5 * (k + 1), zb));
        }
        m.grid(x - 20.0, z - 10.0, x + 20.0, z + 20.0, 10, 8, [g](double, double) { return g + 6.0; });
        b.surface(m.mesh);
        b.plain_circle(x + 12.0, z + 10.0, 1.0);
        b.open_circle(x, z, 45.0);
        ++terraces;
    }

    // Villages, forests and courtyards in open country.
    const auto place_ring = [&](int count, double radius, double margin, const std::function<void(double, double)>& put) {
        for (int n = 0, tries = 0; n < count && tries < count * 400; ++tries) {
            const double x = rng.uniform(w.x0 + radius + 50.0, w.x1 - radius - 50.0);
            const double z = rng.uniform(w.z0 + radius + 50.0, w.z1 - radius - 50.0);
            if (!b.is_open(x, z, radius + margin)) continue;
            put(x, z);
            b.open_circle(x, z, radius);
            ++n;
        }
    };
    place_ring(6, 90.0, 30.0, [&](double vx, double vz) {
        for (int i = 0; i < 40; ++i) {
            const double a = rng.uniform(0.0, 2.0 * PI), d = rng.uniform(10.0, 85.0);
            b.ground_box(vx + d * std::cos(a), vz + d * std::sin(a), rng.uniform(3.0, 6.0), rng.uniform(2.5, 5.0),
                         rng.uniform(-PI, PI));
        }
    });
    place_ring(12, 22.0, 20.0, [&](double cx, double cz) {
        // A walled yard 40 m square with one narrow gap (1.6 m) in its south wall.
        const double h = 20.0;
        b.wall(cx - h, cz + h, cx + h, cz + h, 0.6);
        b.wall(cx - h, cz - h, cx - h, cz + h, 0.6);
        b.wall(cx + h, cz - h, cx + h, cz + h, 0.6);
        b.wall(cx - h, cz - h, cx - 0.8, cz - h, 0.6);
        b.wall(cx + 0.8, cz - h, cx + h, cz - h, 0.6);
    });
    place_ring(1, 45.0, 30.0, [&](double cx, double cz) {
        // A closed ring of pillars (overlapping circles).
        for (int i = 0; i < 110; ++i) {
            const double a = 2.0 * PI * i / 110;
            b.ground_circle(cx + 40.0 * std::cos(a), cz + 40.0 * std::sin(a), 1.5);
        }
    });
    // The long wall: 1.5 km from west to east, rising 80 m to the north, with
    // 140 m of open ground on either side and 20 m beyond each end. A circle
    // round it (as the features above are placed) never fits between the
    // river, the cliffs, the lakes and the city, so its band is looked for on
    // a 40 m lattice from the south-west corner; the first free one holds it.
    [&] {
        for (double cz = w.z0 + 200.0; cz <= w.z1 - 200.0; cz += 40.0)
            for (double cx = w.x0 + 820.0; cx <= w.x1 - 820.0; cx += 40.0) {
                const demo::Area band{cx - 770.0, cz - 180.0, cx + 770.0, cz + 180.0};
                if (!b.is_open(band)) continue;
                b.wall(cx - 750.0, cz - 40.0, cx + 750.0, cz + 40.0, 1.0);
                b.open_area(band);
                return;
            }
        throw OrvexError("no room for the long wall in " + b.key().toStdString());
    }();
    place_ring(4, 260.0, 20.0, [&](double fx, double fz) {
        for (int i = 0; i < 900; ++i) {
            const double a = rng.uniform(0.0, 2.0 * PI), d = 250.0 * std::sqrt(rng.uniform(0.0, 1.0));
            b.ground_circle(fx + d * std::cos(a), fz + d * std::sin(a), rng.uniform(0.5, 1.3));
        }
    });
}

ZoneFiles full_zone(const Region& r) {
    const Window w = region_window(r);
    const demo::Town* town = nullptr;
    for (const auto& t : demo::TOWNS)
        if (QLatin1String(t.zone.data(), qsizetype(t.zone.size())) == r.key) town = &t;
    const auto& p = preset(town->preset);
    const Window tw = town_window(p.x, p.z);
    const River river = make_river(r, w, tw);
    const bool is_jangan = r.key == QLatin1String("jangan");
    const Pond pond = town_pond(tw);
    std::vector<Cliff> cliffs;
    for (int i = 0; i < 3; ++i) {
        const double x = w.x0 + (w.x1 - w.x0) * (0.15 + 0.3 * i);
        if (std::abs(x - river.x) < 300.0 || (x > tw.x0 - 300.0 && x < tw.x1 + 300.0)) continue;
        cliffs.push_back({x, w.z0 + (w.z1 - w.z0) * 0.2, w.z0 + (w.z1 - w.z0) * 0.5});
    }
    const std::vector<WaterArea> lake{{r.lake_x - 150.0, r.lake_z - 100.0, r.lake_x + 150.0, r.lake_z + 100.0, 0.0},
                                      {r.lake_x - 100.0, r.lake_z + 100.0, r.lake_x + 100.0, r.lake_z + 160.0, 0.0}};
    const demo::Area flat{tw.x0, tw.z0, tw.x1, tw.z1};
    const demo::Area walls = town->walls;
    const Ground ground = [=](double x, double z) {
        if (tw.x0 <= x && x <= tw.x1 && tw.z0 <= z && z <= tw.z1)
            return is_jangan ? jangan_ground(x, z) : pond.depth(x, z) + hills(x, z, 0.6, walls);
        double h = river.depth(x, z) + hills(x, z, 4.0, flat);
        for (const auto& c : cliffs) h += c.height(x, z);
        for (const auto& l : lake)
            if (x > l.x0 - 20.0 && x < l.x1 + 20.0 && z > l.z0 - 20.0 && z < l.z1 + 20.0) {
                const double dx = std::max({l.x0 - x, 0.0, x - l.x1}), dz = std::max({l.z0 - z, 0.0, z - l.z1});
                const double t = std::min(1.0, std::hypot(dx, dz) / 20.0);
                h = h * t - 5.0 * (1.0 - t);
            }
        return h;
    };
    ZoneBuilder b(r.key, ground);
    Rng rng(r.seed);
    b.open_area({tw.x0, tw.z0, tw.x1, tw.z1});
    for (const auto& l : lake) {
        b.water(l);
        b.open_area({l.x0 - 30.0, l.z0 - 30.0, l.x1 + 30.0, l.z1 + 30.0});
    }
    if (is_jangan) {
        jangan_features(b, tw, rng, {}, false);
    } else {
        keep_places_open(b, town->zone);
        b.open_circle(pond.x, pond.z, pond.r + 6.0);
        b.water(pond.area());
        walled_town(b, *town, rng);
        trees(b, town->walls, tw, rng, 1 << 30);
    }
    full_region(b, r, w, town->walls, river, cliffs, rng);
    return b.finish(grid_over(w, 3.0, ground), is_jangan ? QStringLiteral("nav_p8.bin") : QStringLiteral("nav.bin"));
}

}  // namespace

std::vector<ZoneFiles> demo_zones(const ZoneScale& scale) {
    std::vector<ZoneFiles> out;
    out.push_back(demo_jangan(scale));
    out.push_back(demo_town(demo::TOWNS[1], 5329, scale, QStringLiteral("nav.bin")));
    for (std::size_t i = 2; i < demo::TOWNS.size(); ++i)
        out.push_back(demo_town(demo::TOWNS[i], 100 + i, scale, QStringLiteral("nav_p8.bin")));
    out.push_back(demo_instance(scale));
    return out;
}


std::vector<ZoneFiles> full_zones() {
    std::vector<ZoneFiles> out;
    out.push_back(full_zone({QStringLiteral("jangan"), 155, 174, 89, 102, 9905.0, {400.0, 1596.0}, 7600.0, 2600.0, 350.0, 9653}));
    out.push_back(full_zone({QStringLiteral("donwhang"), 142, 161, 88, 106, 3500.0, {1000.0, 2200.0}, 2600.0, 3800.0, 500.0, 5329}));
    return out;
}

void write_zones(const QString& root, const Options& opts, Summary& summary) {
    std::vector<ZoneFiles> zones = demo_zones();
    if (opts.full)
        for (ZoneFiles& f : full_zones())
            for (ZoneFiles& z : zones)
                if (z.key == f.key) z = std::move(f);
    const auto put = [&](const QString& rel, const QByteArray& data) { write_tree_file(root, rel, data, summary); };
    for (const ZoneFiles& z : zones) {
        const QString dir = QStringLiteral("data/vavuvo_extracted/assets/zones/") + z.key + QLatin1Char('/');
        if (z.heights) put(dir + QStringLiteral("heights.bin"), *z.heights);
        if (z.move) put(dir + QStringLiteral("move.json"), *z.move);
        if (z.nav) put(dir + z.nav_name, *z.nav);
        summary.zones.push_back({z.key, z.kept_blockers, z.water_rects});
    }
}

}  // namespace orvex::datagen
