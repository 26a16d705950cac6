// The weighted grid A* search: a square grid anchored at the start, eight
// neighbours per node, steps checked for height and blockers at the node
// and at two points between, diagonals also at both corner cells.
//
// The search data live per call: one open-addressing table of nodes keyed
// by the packed (gx, gz), kept per thread and reset by a generation stamp,
// and an open list ordered by (f, g, gx, gz), so the order of pops is a
// property of the entries and not of the list. Floors and blocker answers
// of nodes are sampled once per search; a corner cell's blocker answer is
// cached, but its height is judged for each step on its own.

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/nav/nav_mesh.h"
#include "core/nav/nav_view.h"

namespace orvex {

namespace {

struct Tier {
    double step;
    double h_weight;
    std::int64_t max_iter;
};
Tier tier_of(double dist_total) {
    if (dist_total <= 500.0) return {1.8, 1.25, 25000};
    if (dist_total <= 1600.0) return {2.4, 1.5, 35000};
    return {3.6, 1.75, 45000};
}

struct Neighbour {
    int dx, dz;
    double cost_mult;
};
constexpr std::array<Neighbour, 8> NEIGHBOURS = {{
    {1, 0, 1.0},
    {-1, 0, 1.0},
    {0, 1, 1.0},
    {0, -1, 1.0},
    {1, 1, 1.4142},
    {1, -1, 1.4142},
    {-1, 1, 1.4142},
    {-1, -1, 1.4142},
}};
constexpr std::array<std::pair<int, int>, 8> NEIGHBOUR_OFFSETS = [] {
    std::array<std::pair<int, int>, 8> o{};
    for (std::size_t k = 0; k < NEIGHBOURS.size(); ++k) o[k] = {NEIGHBOURS[k].dx, NEIGHBOURS[k].dz};
    return o;
}();
// The search reads a diagonal's corner cells from the first four entries.
static_assert(NEIGHBOURS[0].dx == 1 && NEIGHBOURS[1].dx == -1 && NEIGHBOURS[2].dz == 1 && NEIGHBOURS[3].dz == -1 &&
              NEIGHBOURS[0].dz == 0 && NEIGHBOURS[1].dz == 0 && NEIGHBOURS[2].dx == 0 && NEIGHBOURS[3].dx == 0);

constexpr double NO_G = 1e18;
constexpr double PARTIAL_MIN_PROGRESS = 20.0;
constexpr std::uint32_t NONE = 0xFFFFFFFFu;
constexpr std::int64_t CLOCK_EVERY = 128;  // passes between two clock reads
constexpr double OPEN_BAND_STEPS = 0.5;     // width of an open-list band, in grid steps

// The straight-line length of a grid offset, in cells: the square root of
// the exact sum of squares (whole numbers far below 2^53), so correctly
// rounded.
double cells_apart(std::int64_t dx, std::int64_t dz) { return std::sqrt(double(dx * dx + dz * dz)); }

// One grid node's search data.
struct Node {
    std::int32_t gx = 0;
    std::int32_t gz = 0;
    double g = NO_G;
    double floor_y = 0.0;
    std::uint32_t parent = NONE;
    bool has_floor = false;
    bool blocked_known = false;
    bool blocked = false;
    bool closed = false;
};

// The node table of one search, reused by the searches of one thread.
// Nodes within 2,048 cells of the start (every node of a real search) are
// found through a directory of 16 x 16 tiles of node indexes: a node's
// neighbours share its tile, or one next to it, so a step touches a few
// cache lines. Tiles are handed out as a search reaches them and taken back
// by the next reset. Anything farther out goes to an open-addressing table
// keyed by the packed (gx, gz) and reset by a generation stamp.
class NodeTable {
public:
    void reset() {
        nodes_.clear();
        for (const std::uint32_t d : used_dirs_) dir_[d] = 0;
        used_dirs_.clear();
        tiles_used_ = 0;
        outside_ = 0;
        if (++stamp_ == 0) {  // after 2^32 searches: wipe once
            for (Slot& s : slots_) s.stamp = 0;
            stamp_ = 1;
        }
        if (slots_.empty()) rehash(1u << 12);
        if (dir_.empty()) dir_.assign(std::size_t(DIR) * DIR, 0);
    }
    // The index of (gx, gz), created when new. Inlined, as the push of the
    // open list: eight calls for every closed node.
    [[gnu::always_inline]] std::uint32_t get(std::int32_t gx, std::int32_t gz) {
        const auto tx = std::uint32_t((gx >> TILE_SHIFT) + DIR / 2), tz = std::uint32_t((gz >> TILE_SHIFT) + DIR / 2);
        if (tx < std::uint32_t(DIR) && tz < std::uint32_t(DIR)) {
            const std::uint32_t d = tz * std::uint32_t(DIR) + tx;
            if (dir_[d] == 0) dir_[d] = new_tile(d);
            std::uint32_t& slot = tiles_[std::size_t(dir_[d] - 1) * TILE_CELLS +
                                         std::size_t(gz & (TILE - 1)) * TILE + std::size_t(gx & (TILE - 1))];
            if (slot == NONE) slot = add(gx, gz);
            return slot;
        }
        return get_outside(gx, gz);
    }
    // The indexes of the eight neighbours of (gx, gz) in the order of
    // `offsets` ((dx, dz) pairs), made where new in that order. A node
    // away from its tile's edge (three in four) finds all eight in its own
    // tile at fixed distances from its slot.
    template <std::size_t N>
    [[gnu::always_inline]] void get_around(std::int32_t gx, std::int32_t gz,
                                           const std::array<std::pair<int, int>, N>& offsets,
                                           std::array<std::uint32_t, N>& out) {
        const auto tx = std::uint32_t((gx >> TILE_SHIFT) + DIR / 2), tz = std::uint32_t((gz >> TILE_SHIFT) + DIR / 2);
        const auto ix = std::uint32_t(gx & (TILE - 1)), iz = std::uint32_t(gz & (TILE - 1));
        if (tx < std::uint32_t(DIR) && tz < std::uint32_t(DIR) && ix - 1 < std::uint32_t(TILE - 2) &&
            iz - 1 < std::uint32_t(TILE - 2)) {
            const std::uint32_t d = tz * std::uint32_t(DIR) + tx;
            if (dir_[d] == 0) dir_[d] = new_tile(d);
            const std::size_t at = std::size_t(dir_[d] - 1) * TILE_CELLS + std::size_t(iz) * TILE + ix;
#pragma GCC unroll 8
            for (std::size_t k = 0; k < N; ++k) {
                std::uint32_t& slot = tiles_[std::size_t(std::ptrdiff_t(at) + offsets[k].second * TILE + offsets[k].first)];
                if (slot == NONE) slot = add(gx + offsets[k].first, gz + offsets[k].second);
                out[k] = slot;
            }
            return;
        }
        for (std::size_t k = 0; k < N; ++k) out[k] = get(gx + offsets[k].first, gz + offsets[k].second);
    }
    Node& operator[](std::uint32_t i) { return nodes_[i]; }
    std::size_t size() const { return nodes_.size(); }

private:
    // Out of line: the tiles hold every node of a real search.
    [[gnu::noinline]] std::uint32_t get_outside(std::int32_t gx, std::int32_t gz) {
        const std::uint64_t key = pack(gx, gz);
        for (std::size_t i = home(key);; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.stamp != stamp_) {
                if ((outside_ + 1) * 2 > slots_.size()) {
                    rehash(slots_.size() * 2);
                    return get_outside(gx, gz);
                }
                s.stamp = stamp_;
                s.key = key;
                s.idx = add(gx, gz);
                ++outside_;
                return s.idx;
            }
            if (s.key == key) return s.idx;
        }
    }
    static constexpr std::int32_t TILE_SHIFT = 4;
    static constexpr std::int32_t TILE = 1 << TILE_SHIFT;
    static constexpr std::size_t TILE_CELLS = std::size_t(TILE) * TILE;
    static constexpr std::int32_t DIR = 256;  // tiles a side: cells -2048 .. 2047
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t stamp = 0;
        std::uint32_t idx = 0;
    };
    static std::uint64_t pack(std::int32_t gx, std::int32_t gz) {
        return std::uint64_t(std::uint32_t(gx)) << 32 | std::uint32_t(gz);
    }
    static bool in_dir(const Node& n) {
        return std::uint32_t((n.gx >> TILE_SHIFT) + DIR / 2) < std::uint32_t(DIR) &&
               std::uint32_t((n.gz >> TILE_SHIFT) + DIR / 2) < std::uint32_t(DIR);
    }
    // A tile of empty slots for directory entry `d`: its number plus one.
    std::uint32_t new_tile(std::uint32_t d) {
        if ((tiles_used_ + 1) * TILE_CELLS > tiles_.size()) tiles_.resize((tiles_used_ + 64) * TILE_CELLS);
        std::fill_n(tiles_.begin() + std::ptrdiff_t(tiles_used_ * TILE_CELLS), TILE_CELLS, NONE);
        used_dirs_.push_back(d);
        return std::uint32_t(++tiles_used_);
    }
    std::uint32_t add(std::int32_t gx, std::int32_t gz) {
        Node& n = nodes_.emplace_back();
        n.gx = gx;
        n.gz = gz;
        return std::uint32_t(nodes_.size() - 1);
    }
    std::size_t home(std::uint64_t key) const { return std::size_t((key * 0x9E3779B97F4A7C15ull) >> shift_) & mask_; }
    void rehash(std::size_t n) {
        slots_.assign(n, Slot{});
        mask_ = n - 1;
        shift_ = 64;
        for (std::size_t m = n; m > 1; m >>= 1) --shift_;
        // Stamp 0 marks a free slot; the live stamp is never 0.
        outside_ = 0;
        for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
            if (in_dir(nodes_[i])) continue;
            const std::uint64_t key = pack(nodes_[i].gx, nodes_[i].gz);
            std::size_t j = home(key);
            while (slots_[j].stamp == stamp_) j = (j + 1) & mask_;
            slots_[j] = {key, stamp_, i};
            ++outside_;
        }
    }

    std::vector<std::uint32_t> dir_;        // tile number + 1, 0: none yet
    std::vector<std::uint32_t> used_dirs_;  // entries to clear at the next reset
    std::vector<std::uint32_t> tiles_;      // node indexes, NONE: not made yet
    std::size_t tiles_used_ = 0;
    std::vector<Slot> slots_;
    std::vector<Node> nodes_;
    std::size_t outside_ = 0;  // nodes in the open-addressing table
    std::size_t mask_ = 0;
    unsigned shift_ = 64;
    std::uint32_t stamp_ = 0;
};

struct Entry {
    double f;
    double g;
    std::int32_t gx;
    std::int32_t gz;
    std::uint32_t idx;
};
// The order of pops: (f, g, gx, gz) ascending. No two live entries are
// equal (a node is pushed again only with a lower g), so any correct
// priority queue pops the same sequence.
//
// f and g are sums of non-negative terms from +0.0, never negative, -0.0
// or NaN. For such doubles the bit patterns read as unsigned integers are
// in the order of the values, so the list compares those: one integer
// comparison, where a floating one also branches on the unordered case.
inline std::uint64_t order_bits(double v) { return std::bit_cast<std::uint64_t>(v); }
inline bool pops_before(const Entry& a, const Entry& b) {
    const std::uint64_t fa = order_bits(a.f), fb = order_bits(b.f);
    if (fa != fb) return fa < fb;
    const std::uint64_t ga = order_bits(a.g), gb = order_bits(b.g);
    if (ga != gb) return ga < gb;
    if (a.gx != b.gx) return a.gx < b.gx;
    return a.gz < b.gz;
}

// The open list: entries fall into bands of f (`band_width` wide, the
// band index monotone in f). The least band with entries is a 4-ary
// min-heap; every other band is a plain list, made the heap only when the
// search reaches it. All entries of other bands pop after all of the heap
// (higher band, higher f), so the pop order is the full order, but a pop
// works in a heap of the entries near the least f (small, in cache)
// instead of one of every entry (hundreds of kilobytes for a long search).
// The weighted heuristic lets f fall as a search closes in on its goal: an
// entry below the heap's band hands the heap back to its band's list (a
// swap of storage) and starts the heap of its own band, so the heap never
// keeps the entries of a band the least f has left behind.
class OpenList {
public:
    void reset(double band_width) {
        for (std::size_t b = cur_; b <= hi_ && b < bands_.size(); ++b) bands_[b].clear();
        heap_.clear();
        inv_width_ = 1.0 / band_width;
        cur_ = 0;
        hi_ = 0;
    }
    bool empty() {
        if (!heap_.empty()) return false;
        return !next_band();
    }
    [[gnu::always_inline]] void push(const Entry& e) {
        const std::size_t b = band_of(e.f);
        if (b == cur_) {
            heap_push(e);
            return;
        }
        if (b > cur_) {
            if (b >= bands_.size()) bands_.resize(b + 1);
            bands_[b].push_back(e);
            hi_ = b > hi_ ? b : hi_;
            return;
        }
        lower_band(b, e);
    }
    // The least entry; the list must not be empty. The hole at the root
    // goes down to a leaf along the least children, and the last entry
    // rises from there: it belongs near the bottom, so this spares the
    // comparison with it on each level that a plain sift makes.
    Entry pop() {
        const Entry top = heap_.front();
        const Entry last = heap_.back();
        heap_.pop_back();
        const std::size_t n = heap_.size();
        if (n == 0) return top;
        std::size_t i = 0;
        for (;;) {
            const std::size_t c0 = i * ARITY + 1;
            if (c0 + ARITY > n) break;
            const std::size_t best = least_child(c0, n);
            heap_[i] = heap_[best];
            i = best;
        }
        if (const std::size_t c0 = i * ARITY + 1; c0 < n) {  // a last node with fewer children
            const std::size_t best = least_child(c0, n);
            heap_[i] = heap_[best];
            i = best;
        }
        sift_up(i, last);
        return top;
    }

private:
    static constexpr std::size_t ARITY = 4;
    static constexpr std::size_t MAX_BAND = std::size_t(1) << 16;  // f beyond: all in the last band

    std::size_t band_of(double f) const {
        const double q = f * inv_width_;  // f >= 0; rounding keeps the order
        return q < double(MAX_BAND) ? std::size_t(q) : MAX_BAND;
    }
    // `e` lies below the heap's band, and so below every entry: the heap's
    // entries go back to their band's list (emptied when it became the
    // heap), and `e` alone is the heap of band `b`.
    [[gnu::noinline]] void lower_band(std::size_t b, const Entry& e) {
        if (cur_ >= bands_.size()) bands_.resize(cur_ + 1);
        bands_[cur_].swap(heap_);
        hi_ = cur_ > hi_ ? cur_ : hi_;
        cur_ = b;
        heap_.push_back(e);
    }
    // Makes the next non-empty band the heap; false when there is none.
    bool next_band() {
        for (std::size_t b = cur_ + 1; b <= hi_; ++b) {
            if (bands_[b].empty()) continue;
            cur_ = b;
            heap_.swap(bands_[b]);  // the band's list becomes the heap's storage
            if (heap_.size() > 1)
                for (std::size_t i = (heap_.size() - 2) / ARITY + 1; i-- > 0;) sift_down(i, heap_[i]);
            return true;
        }
        cur_ = hi_;
        return false;
    }
    void heap_push(const Entry& e) {
        heap_.push_back(e);
        sift_up(heap_.size() - 1, e);
    }
    // Places `e` at slot `i` or above it.
    [[gnu::always_inline]] void sift_up(std::size_t i, const Entry& e) {
        while (i > 0) {
            const std::size_t parent = (i - 1) / ARITY;
            if (!pops_before(e, heap_[parent])) break;
            heap_[i] = heap_[parent];
            i = parent;
        }
        heap_[i] = e;
    }
    // Whichever of slots `a` and `b` pops first. Equal f is rare: the
    // common case is one comparison whose answer picks a slot without a
    // jump.
    [[gnu::always_inline]] std::size_t least_of(std::size_t a, std::size_t b) const {
        const Entry& ea = heap_[a];
        const Entry& eb = heap_[b];
        const std::uint64_t fa = order_bits(ea.f), fb = order_bits(eb.f);
        bool b_first = fb < fa;
        if (__builtin_expect(fb == fa, 0)) b_first = pops_before(eb, ea);
        // Arithmetic, not a choice: the compiler turns a choice between
        // the two indexes back into a jump.
        return a ^ ((a ^ b) & (std::size_t(0) - std::size_t(b_first)));
    }
    // The least child of the node whose children begin at slot c0 < n:
    // four, or those left at the end of the heap; picked without a jump.
    [[gnu::always_inline]] std::size_t least_child(std::size_t c0, std::size_t n) const {
        if (c0 + ARITY <= n) return least_of(least_of(c0, c0 + 1), least_of(c0 + 2, c0 + 3));
        std::size_t best = c0;
        for (std::size_t c = c0 + 1; c < n; ++c) best = least_of(best, c);
        return best;
    }
    // Places `e` at slot `i` or below it.
    void sift_down(std::size_t i, const Entry e) {
        const std::size_t n = heap_.size();
        for (;;) {
            const std::size_t c0 = i * ARITY + 1;
            if (c0 >= n) break;
            const std::size_t best = least_child(c0, n);
            if (!pops_before(heap_[best], e)) break;
            heap_[i] = heap_[best];
            i = best;
        }
        heap_[i] = e;
    }

    std::vector<Entry> heap_;                 // every entry of band cur_, the least with entries
    std::vector<std::vector<Entry>> bands_;   // the other bands, unordered
    double inv_width_ = 1.0;
    std::size_t cur_ = 0;
    std::size_t hi_ = 0;  // highest band with entries since the reset
};

struct SearchData {
    NodeTable nodes;
    OpenList heap;
};

SearchData& thread_search_data() {
    thread_local SearchData data;
    return data;
}

}  // namespace

AstarResult NavView::astar(NavPoint start, NavPoint end, double dist_total, double pad, double budget_s,
                           NavSearchStats* stats) {
    const std::int64_t probes_before = probes;
    std::int64_t clock_reads = 1;
    const double t0 = tuning().now();
    const double sx = start.first, sz = start.second;
    const double ex = end.first, ez = end.second;
    const double start_y = floor(sx, sz, std::nullopt);
    const Tier tier = tier_of(dist_total);
    const double step = tier.step;
    const auto to_world = [&](std::int32_t gx, std::int32_t gz) { return NavPoint{sx + gx * step, sz + gz * step}; };
    // Bounded points: these fit 32 bits by far.
    const auto goal_gx = std::int32_t(std::nearbyint((ex - sx) / step));
    const auto goal_gz = std::int32_t(std::nearbyint((ez - sz) / step));
    const double init_h = cells_apart(goal_gx, goal_gz) * step;

    SearchData& sd = thread_search_data();
    NodeTable& nodes = sd.nodes;
    OpenList& heap = sd.heap;
    nodes.reset();
    heap.reset(step * OPEN_BAND_STEPS);
    const std::uint32_t start_idx = nodes.get(0, 0);
    nodes[start_idx].g = 0.0;
    nodes[start_idx].floor_y = start_y;
    nodes[start_idx].has_floor = true;
    heap.push({init_h, 0.0, 0, 0, start_idx});

    std::int64_t iters = 0, skipped = 0, closed_count = 0;
    std::uint32_t found = NONE;
    std::uint32_t best = start_idx;
    double best_h = init_h;

    // The cost and the height limit of a straight step and of a diagonal.
    const double diag_dist = step * NEIGHBOURS[4].cost_mult;
    const double straight_max_dy = std::max(2.6, step * 1.45);
    const double diag_max_dy = std::max(2.6, diag_dist * 1.45);

    while (!heap.empty() && iters < tier.max_iter) {
        ++iters;
        if ((iters & (CLOCK_EVERY - 1)) == 0) {
            ++clock_reads;
            if (tuning().now() - t0 > budget_s || stop_requested()) break;
        }
        const Entry cur = heap.pop();
        if (nodes[cur.idx].closed) {
            ++skipped;
            continue;
        }
        if (std::abs(cur.gx - goal_gx) <= 1 && std::abs(cur.gz - goal_gz) <= 1) {
            found = cur.idx;
            break;
        }
        nodes[cur.idx].closed = true;
        ++closed_count;
        // Plain locals: the steps' lambda below reads them (clang before 16
        // refuses to capture a structured binding).
        const NavPoint cur_w = to_world(cur.gx, cur.gz);
        const double cur_wx = cur_w.first, cur_wz = cur_w.second;
        const double cur_y = nodes[cur.idx].has_floor ? nodes[cur.idx].floor_y : start_y;
        // On flat ground (every floor within reach is the terrain, all within
        // less than any step limit) no height test of this node's steps can
        // fail: the floors between are not sampled. Only when one zone
        // answers every probe of the steps.
        const ZoneNavData* box_zone =
            zone_of_box(cur_wx - 1.5 * step, cur_wz - 1.5 * step, cur_wx + 1.5 * step, cur_wz + 1.5 * step);
        const bool flat = box_zone && box_zone->is_flat_ground(cur_wx, cur_wz);
        // Nothing near any point the steps probe (all lie within a step of
        // this node, and a centimetre covers every rounding): every blocker
        // answer of these steps is "open", known without asking.
        const bool clear = box_zone && box_zone->_clear_box(cur_wx - step - 0.01, cur_wz - step - 0.01,
                                                            cur_wx + step + 0.01, cur_wz + step + 0.01, pad);

        // The eight steps, written out by the compiler (each with its own
        // constants). The straight neighbours come first; a diagonal's two
        // corner cells are two of them. All eight table entries are made
        // first, in the order of NEIGHBOURS, so the nodes stay put while the
        // steps are judged.
        std::array<std::uint32_t, 8> nb_idx;
        nodes.get_around(cur.gx, cur.gz, NEIGHBOUR_OFFSETS, nb_idx);
        Node* const base = &nodes[0];
        // A node's floor, sampled once, with the first reference that asks
        // (this node's floor); on flat ground every floor within reach is
        // the terrain.
        const auto node_floor = [&](Node& n, std::int32_t gx, std::int32_t gz) __attribute__((always_inline)) {
            if (!n.has_floor) {
                const auto [fx, fz] = to_world(gx, gz);
                if (flat) {
                    ++probes;
                    n.floor_y = box_zone->terrain_at(fx, fz);
                } else {
                    n.floor_y = floor(fx, fz, cur_y);
                }
                n.has_floor = true;
            }
            return n.floor_y;
        };
        const auto judge = [&]<std::size_t K>(std::integral_constant<std::size_t, K>) __attribute__((always_inline)) {
            constexpr Neighbour nb = NEIGHBOURS[K];
            constexpr bool diagonal = nb.dx != 0 && nb.dz != 0;
            Node& n = base[nb_idx[K]];
            if (n.closed) return;
            // The floor is read ahead of every shortcut below, so the first
            // reference that asks is the one it is sampled with.
            const std::int32_t ngx = cur.gx + nb.dx, ngz = cur.gz + nb.dz;
            const double nxt_y = node_floor(n, ngx, ngz);
            const double seg_dist = diagonal ? diag_dist : step;
            const double tentative_g = cur.g + seg_dist;
            // A step that would not lower g changes nothing whether or not it
            // is walkable, and everything tested from here on is a pure
            // answer (blocker answers do not depend on height, and both
            // corner floors of a diagonal were sampled by the straight
            // steps already): skip the probes.
            if (!(tentative_g < n.g)) return;
            const auto [wx, wz] = to_world(ngx, ngz);
            const double max_step_dy = diagonal ? diag_max_dy : straight_max_dy;
            if (std::abs(nxt_y - cur_y) > max_step_dy) return;
            if (!n.blocked_known) {
                n.blocked = !clear && blocked(wx, wz, nxt_y, pad);
                n.blocked_known = true;
            }
            if (n.blocked) return;
            const double mx1 = cur_wx + (wx - cur_wx) * 0.333, mz1 = cur_wz + (wz - cur_wz) * 0.333;
            const double mx2 = cur_wx + (wx - cur_wx) * 0.667, mz2 = cur_wz + (wz - cur_wz) * 0.667;
            if (flat) {
                // Blocker answers do not depend on height.
                if (!clear && (blocked(mx1, mz1, std::nullopt, pad) || blocked(mx2, mz2, std::nullopt, pad))) return;
            } else {
                const double my1 = floor(mx1, mz1, cur_y);
                if (std::abs(my1 - cur_y) > max_step_dy || (!clear && blocked(mx1, mz1, my1, pad))) return;
                const double my2 = floor(mx2, mz2, my1);
                if (std::abs(my2 - my1) > max_step_dy || std::abs(nxt_y - my2) > max_step_dy ||
                    (!clear && blocked(mx2, mz2, my2, pad)))
                    return;
            }
            if constexpr (diagonal) {
                // Both corners are looked at before either refuses the step.
                // (Their floors are known: the straight steps came first.)
                bool refused = false;
                constexpr std::size_t corners[2] = {nb.dx > 0 ? 0u : 1u, nb.dz > 0 ? 2u : 3u};
                for (const std::size_t c : corners) {
                    Node& cn = base[nb_idx[c]];
                    const double cy = node_floor(cn, cur.gx + NEIGHBOURS[c].dx, cur.gz + NEIGHBOURS[c].dz);
                    if (std::abs(cy - cur_y) > max_step_dy) {
                        refused = true;  // out of reach from this node only
                    } else {
                        if (!cn.blocked_known) {
                            const auto [bx, bz] = to_world(cur.gx + NEIGHBOURS[c].dx, cur.gz + NEIGHBOURS[c].dz);
                            cn.blocked = !clear && blocked(bx, bz, cy, pad);
                            cn.blocked_known = true;
                        }
                        refused |= cn.blocked;
                    }
                }
                if (refused) return;
            }
            n.parent = cur.idx;
            n.g = tentative_g;
            const double h = cells_apart(goal_gx - ngx, goal_gz - ngz) * step;
            if (h < best_h) {
                best_h = h;
                best = nb_idx[K];
            }
            heap.push({tentative_g + h * tier.h_weight, tentative_g, ngx, ngz, nb_idx[K]});
        };
        [&]<std::size_t... K>(std::index_sequence<K...>) __attribute__((always_inline)) {
            (judge(std::integral_constant<std::size_t, K>{}), ...);
        }(std::make_index_sequence<NEIGHBOURS.size()>{});
    }

    AstarResult out;
    out.closed = closed_count;
    const auto chain_to = [&](std::uint32_t target) {
        AstarChain c{sx, sz, start_y, pad, {}};
        for (std::uint32_t i = target; nodes[i].parent != NONE; i = nodes[i].parent)
            c.nodes.push_back(to_world(nodes[i].gx, nodes[i].gz));
        std::reverse(c.nodes.begin(), c.nodes.end());
        return c;
    };
    const auto t_smooth = std::chrono::steady_clock::now();
    if (found != NONE)
        out.path = reconstruct_and_smooth(chain_to(found), NavPoint{ex, ez});
    else if (best != start_idx && init_h - best_h >= PARTIAL_MIN_PROGRESS)
        out.partial = reconstruct_and_smooth(chain_to(best), std::nullopt);
    if (stats) {
        stats->smooth_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t_smooth).count();
        stats->passes += iters;
        stats->skipped += skipped;
        stats->closed += closed_count;
        stats->probes += probes - probes_before;
        stats->clock_reads += clock_reads;
        ++stats->searches;
        stats->capped += found == NONE && iters >= tier.max_iter;
    }
    return out;
}

AstarResult ZuvNavMesh::_run_astar(NavPoint start, NavPoint end, double dist_total, double pad,
                                   std::optional<double> time_budget_s, NavSearchStats* stats) const {
    NavView view(*this, snapshot());
    if (!nav_point_ok(start.first, start.second) || !nav_point_ok(end.first, end.second) || !std::isfinite(dist_total))
        return {};
    return view.astar(start, end, dist_total, pad, time_budget_s ? *time_budget_s : view.tuning().astar_budget_s, stats);
}

}  // namespace orvex
