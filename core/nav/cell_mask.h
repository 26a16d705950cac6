#pragma once

// A coarse bitmap over a zone's integer cell grid that tells in one bit
// whether a look-up table may hold a cell: one bit per block of
// 2^shift x 2^shift cells, set when any cell of the block is in the table.
// It only ever answers "maybe" for a present cell (never a false "no"), so
// a query that skips its table look-up on "no" answers exactly as before;
// the search's probes mostly land where a zone has no surfaces and no
// blockers, and the bit (a few kilobytes per zone, in the first-level
// cache) replaces a hash probe that misses the cache.
//
// Built once while a zone loads, read-only afterwards: any thread. A mask
// that was never built answers "maybe" everywhere.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvex::nav {

class CellMask {
public:
    // At most this many bits: a damaged zone with cells spread over the
    // whole coordinate range gets coarser blocks, never more memory.
    static constexpr std::uint64_t MAX_BITS = std::uint64_t(1) << 22;

    // `each(f)` calls f(ix, iz) for every cell of the table; blocks start
    // at 2^min_shift cells a side.
    template <class ForEach>
    static CellMask build(ForEach&& each, unsigned min_shift) {
        CellMask m;
        m.built_ = true;
        bool any = false;
        std::int64_t x0 = 0, x1 = 0, z0 = 0, z1 = 0;
        each([&](std::int64_t ix, std::int64_t iz) {
            if (!any) {
                x0 = x1 = ix;
                z0 = z1 = iz;
                any = true;
            }
            x0 = ix < x0 ? ix : x0;
            x1 = ix > x1 ? ix : x1;
            z0 = iz < z0 ? iz : z0;
            z1 = iz > z1 ? iz : z1;
        });
        if (!any) return m;  // an empty table: "no" everywhere
        unsigned shift = min_shift;
        for (;; ++shift) {
            const auto w = std::uint64_t((x1 >> shift) - (x0 >> shift)) + 1;
            const auto h = std::uint64_t((z1 >> shift) - (z0 >> shift)) + 1;
            if (w * h <= MAX_BITS) {
                m.w_ = w;
                m.h_ = h;
                break;
            }
        }
        m.shift_ = shift;
        m.bx0_ = x0 >> shift;
        m.bz0_ = z0 >> shift;
        m.words_.assign(std::size_t((m.w_ * m.h_ + 63) / 64), 0);
        each([&](std::int64_t ix, std::int64_t iz) {
            const std::uint64_t bit = m.bit_of(ix, iz);
            m.words_[std::size_t(bit / 64)] |= std::uint64_t(1) << (bit % 64);
        });
        return m;
    }

    // False only when the table holds no cell of (ix, iz)'s block. Cell
    // numbers of bounded coordinates (|ix|, |iz| < 2^40) are accepted;
    // shifts of negative values round down.
    bool may_hold(std::int64_t ix, std::int64_t iz) const noexcept {
        if (!built_) return true;
        const auto bx = std::uint64_t((ix >> shift_) - bx0_);
        const auto bz = std::uint64_t((iz >> shift_) - bz0_);
        if (bx >= w_ || bz >= h_) return false;
        const std::uint64_t bit = bz * w_ + bx;
        return (words_[std::size_t(bit / 64)] >> (bit % 64)) & 1u;
    }

    unsigned shift() const noexcept { return shift_; }
    std::size_t memory_bytes() const noexcept { return words_.capacity() * sizeof(std::uint64_t); }

private:
    std::uint64_t bit_of(std::int64_t ix, std::int64_t iz) const noexcept {
        return std::uint64_t((iz >> shift_) - bz0_) * w_ + std::uint64_t((ix >> shift_) - bx0_);
    }

    bool built_ = false;
    unsigned shift_ = 0;
    std::int64_t bx0_ = 0;
    std::int64_t bz0_ = 0;
    std::uint64_t w_ = 0;
    std::uint64_t h_ = 0;
    std::vector<std::uint64_t> words_;
};

}  // namespace orvex::nav
