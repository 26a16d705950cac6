// The reachable raised surfaces of a zone (bridges, stairs, piers,
// terraces): the flat-enough triangles of the navigation file's surface
// section that a walker reaches from the terrain, filed into the 2 m
// surface grid with the highest height per cell.

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/nav/le_reader.h"
#include "core/nav/zone_nav_data.h"

namespace orvex {

namespace {

constexpr double SEED_REACH = 2.8;   // a vertex this close to the terrain is walked onto
constexpr double STEP_REACH = 3.5;   // the largest height step along a mesh edge
constexpr double MIN_UP = 0.45;      // |ny| / |n| of a walkable triangle (about 63 degrees)

struct Vec {
    double x, y, z;
};

bool finite_near(const Vec& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::abs(v.x) <= nav::COORD_LIMIT &&
           std::abs(v.z) <= nav::COORD_LIMIT;
}

}  // namespace

void ZoneNavData::_parse_reachable_surfaces(const nav::LeReader& raw, std::uint64_t off, std::uint64_t ns) {
    std::uint64_t filed = 0;  // cell updates so far, against MAX_SURFACE_FILINGS
    std::vector<Vec> verts;
    std::vector<std::int32_t> tris;
    std::vector<char> reach, valid;
    std::vector<std::uint64_t> adj_start, at;
    std::vector<std::uint32_t> adj;
    std::vector<std::uint32_t> queue;
    // Every pass consumes at least 8 bytes, so a huge `ns` ends with the data.
    for (std::uint64_t rec = 0; rec < ns; ++rec) {
        if (!raw.fits(off, 8)) break;
        const std::uint64_t vc = raw.u32_at(off), tc = raw.u32_at(off + 4);
        off += 8;
        const std::uint64_t body = 12 * vc + 12 * tc;
        if (!raw.fits(off, body)) break;
        if (vc == 0 || tc == 0) {
            off += body;
            continue;
        }
        verts.resize(vc);
        for (std::uint64_t i = 0; i < vc; ++i)
            verts[i] = {raw.f32_at(off + 12 * i), raw.f32_at(off + 12 * i + 4), raw.f32_at(off + 12 * i + 8)};
        const std::uint64_t toff = off + 12 * vc;
        tris.resize(3 * tc);
        for (std::uint64_t i = 0; i < 3 * tc; ++i) tris[i] = raw.i32_at(toff + 4 * i);
        off += body;

        // 1. Seeds: vertices on (or near) the terrain.
        reach.assign(vc, 0);
        queue.clear();
        for (std::uint64_t v = 0; v < vc; ++v)
            if (std::abs(verts[v].y - terrain_at(verts[v].x, verts[v].z)) <= SEED_REACH) {
                reach[v] = 1;
                queue.push_back(std::uint32_t(v));
            }
        if (queue.empty()) continue;

        // 2. Walkable triangles; their edges link vertices (a compact
        // neighbour list per vertex, in triangle order).
        valid.assign(tc, 0);
        adj_start.assign(vc + 1, 0);
        for (std::uint64_t t = 0; t < tc; ++t) {
            const std::int32_t i0 = tris[3 * t], i1 = tris[3 * t + 1], i2 = tris[3 * t + 2];
            if (i0 < 0 || i1 < 0 || i2 < 0 || std::uint64_t(i0) >= vc || std::uint64_t(i1) >= vc ||
                std::uint64_t(i2) >= vc)
                continue;
            const Vec &a = verts[std::size_t(i0)], &b = verts[std::size_t(i1)], &c = verts[std::size_t(i2)];
            if (!finite_near(a) || !finite_near(b) || !finite_near(c)) {
                ++skipped_triangles;
                continue;
            }
            const Vec u{b.x - a.x, b.y - a.y, b.z - a.z}, w{c.x - a.x, c.y - a.y, c.z - a.z};
            const double nx = u.y * w.z - u.z * w.y, ny = u.z * w.x - u.x * w.z, nz = u.x * w.y - u.y * w.x;
            const double nlen = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (!(nlen > 1e-06) || std::abs(ny) / nlen < MIN_UP) continue;
            valid[t] = 1;
            adj_start[std::size_t(i0) + 1] += 2;
            adj_start[std::size_t(i1) + 1] += 2;
            adj_start[std::size_t(i2) + 1] += 2;
        }
        for (std::uint64_t v = 0; v < vc; ++v) adj_start[v + 1] += adj_start[v];
        adj.assign(adj_start[vc], 0);
        at.assign(adj_start.begin(), adj_start.end() - 1);
        for (std::uint64_t t = 0; t < tc; ++t) {
            if (!valid[t]) continue;
            const std::uint32_t i0 = std::uint32_t(tris[3 * t]), i1 = std::uint32_t(tris[3 * t + 1]),
                                i2 = std::uint32_t(tris[3 * t + 2]);
            adj[at[i0]++] = i1;
            adj[at[i0]++] = i2;
            adj[at[i1]++] = i0;
            adj[at[i1]++] = i2;
            adj[at[i2]++] = i0;
            adj[at[i2]++] = i1;
        }

        // 3. Flood along walkable edges with height steps of at most 3.5 m.
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::uint32_t u = queue[head];
            for (std::uint64_t e = adj_start[u]; e < adj_start[u + 1]; ++e) {
                const std::uint32_t v = adj[e];
                if (!reach[v] && std::abs(verts[v].y - verts[u].y) <= STEP_REACH) {
                    reach[v] = 1;
                    queue.push_back(v);
                }
            }
        }

        // 4. File every walkable triangle with a reachable corner over its
        // whole bounding box of cells.
        for (std::uint64_t t = 0; t < tc; ++t) {
            if (!valid[t]) continue;
            const std::size_t i0 = std::size_t(tris[3 * t]), i1 = std::size_t(tris[3 * t + 1]),
                              i2 = std::size_t(tris[3 * t + 2]);
            if (!reach[i0] && !reach[i1] && !reach[i2]) continue;
            const Vec &a = verts[i0], &b = verts[i1], &c = verts[i2];
            const double det = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            double pa = 0.0, pb = 0.0, pc = (a.y + b.y + c.y) / 3.0;
            if (std::abs(det) > 1e-09) {
                pa = ((a.y - c.y) * (b.z - c.z) - (b.y - c.y) * (a.z - c.z)) / det;
                pb = ((b.y - c.y) * (a.x - c.x) - (a.y - c.y) * (b.x - c.x)) / det;
                pc = a.y - pa * a.x - pb * a.z;
            }
            const double min_ty = std::min({a.y, b.y, c.y}), max_ty = std::max({a.y, b.y, c.y});
            const std::int64_t gx0 = nav::floor_index(std::min({a.x, b.x, c.x}) / SURF_CELL_SIZE);
            const std::int64_t gx1 = nav::floor_index(std::max({a.x, b.x, c.x}) / SURF_CELL_SIZE);
            const std::int64_t gz0 = nav::floor_index(std::min({a.z, b.z, c.z}) / SURF_CELL_SIZE);
            const std::int64_t gz1 = nav::floor_index(std::max({a.z, b.z, c.z}) / SURF_CELL_SIZE);
            const double cells = double(gx1 - gx0 + 1) * double(gz1 - gz0 + 1);
            if (cells > MAX_TRIANGLE_CELLS || filed + std::uint64_t(cells) > MAX_SURFACE_FILINGS) {
                ++skipped_triangles;
                continue;
            }
            filed += std::uint64_t(cells);
            for (std::int64_t gx = gx0; gx <= gx1; ++gx) {
                const double wx = (double(gx) + 0.5) * SURF_CELL_SIZE;
                for (std::int64_t gz = gz0; gz <= gz1; ++gz) {
                    const double wz = (double(gz) + 0.5) * SURF_CELL_SIZE;
                    const double sy = std::max(min_ty, std::min(max_ty, pa * wx + pb * wz + pc));
                    bool inserted = false;
                    double& cell = _surf_grid.upsert(nav::surf_key(gx, gz), sy, inserted);
                    if (!inserted && sy > cell) cell = sy;
                }
            }
        }
    }
}

}  // namespace orvex
