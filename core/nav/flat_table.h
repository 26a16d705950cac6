#pragma once

// The packed look-up tables of a zone: open addressing over 64-bit keys
// with linear probing, at most half full, each slot holding its key and
// value side by side (one cache line per look-up in the common case).
// `FlatTable<V>` maps a key to a value (the surface grid: key -> height);
// `BlockerIndex` maps a key to a run of one shared uint32 array (the cell
// and sector indexes: key -> blocker indexes in increasing order).
// Filled while a zone is built, read-only afterwards: const look-ups are
// safe from any number of threads.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace orvex::nav {

template <class V>
class FlatTable {
public:
    // No key of a zone comes near this value (coordinates are bounded).
    static constexpr std::int64_t EMPTY_KEY = std::numeric_limits<std::int64_t>::min();

    struct Slot {
        std::int64_t key = EMPTY_KEY;
        V value{};
    };

    const V* find(std::int64_t key) const noexcept {
        if (count_ == 0) return nullptr;
        for (std::size_t i = home(key);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.key == key) return &s.value;
            if (s.key == EMPTY_KEY) return nullptr;
        }
    }

    V* find_mut(std::int64_t key) noexcept { return const_cast<V*>(static_cast<const FlatTable&>(*this).find(key)); }

    // The value of `key`, inserted as `init` when new (`inserted` tells).
    V& upsert(std::int64_t key, const V& init, bool& inserted) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        for (std::size_t i = home(key);; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.key == key) {
                inserted = false;
                return s.value;
            }
            if (s.key == EMPTY_KEY) {
                s.key = key;
                s.value = init;
                ++count_;
                inserted = true;
                return s.value;
            }
        }
    }

    // Room for `n` keys without growing.
    void reserve(std::size_t n) {
        std::size_t want = 16;
        while (want < n * 2) want *= 2;
        if (want > slots_.size()) rehash(want);
    }

    std::size_t size() const noexcept { return count_; }
    bool empty() const noexcept { return count_ == 0; }
    std::size_t memory_bytes() const noexcept { return slots_.capacity() * sizeof(Slot); }

    // Calls f(key, value) for every entry, in slot order.
    template <class F>
    void for_each(F&& f) const {
        for (const Slot& s : slots_)
            if (s.key != EMPTY_KEY) f(s.key, s.value);
    }
    template <class F>
    void for_each_mut(F&& f) {
        for (Slot& s : slots_)
            if (s.key != EMPTY_KEY) f(s.key, s.value);
    }

private:
    std::size_t home(std::int64_t key) const noexcept {
        return std::size_t((std::uint64_t(key) * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
    }
    void grow() { rehash(slots_.empty() ? 16 : slots_.size() * 2); }
    void rehash(std::size_t n) {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(n, Slot{});
        slots_.shrink_to_fit();
        mask_ = n - 1;
        shift_ = 64;
        for (std::size_t m = n; m > 1; m >>= 1) --shift_;
        count_ = 0;
        bool inserted = false;
        for (const Slot& s : old)
            if (s.key != EMPTY_KEY) upsert(s.key, s.value, inserted);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    unsigned shift_ = 64;
    std::size_t count_ = 0;
};

class BlockerIndex {
public:
    struct Run {
        std::uint32_t offset = 0;
        std::uint32_t count = 0;
    };

    std::span<const std::uint32_t> find(std::int64_t key) const noexcept {
        const Run* r = runs_.find(key);
        if (!r) return {};
        return {items_.data() + r->offset, r->count};
    }
    std::size_t size() const noexcept { return runs_.size(); }
    bool empty() const noexcept { return runs_.empty(); }
    std::size_t entry_count() const noexcept { return items_.size(); }
    std::size_t memory_bytes() const noexcept { return runs_.memory_bytes() + items_.capacity() * sizeof(std::uint32_t); }

    // Calls f(key, indexes) for every key, in table order.
    template <class F>
    void for_each(F&& f) const {
        runs_.for_each([&](std::int64_t key, const Run& r) {
            f(key, std::span<const std::uint32_t>(items_.data() + r.offset, r.count));
        });
    }

private:
    friend class BlockerIndexBuilder;
    FlatTable<Run> runs_;
    std::vector<std::uint32_t> items_;
};

// Built in two passes over the same filing: first every (key, index)
// is counted, then placed. Indexes come in increasing order, each key
// at most once per index, so every run is increasing and unique.
class BlockerIndexBuilder {
public:
    void count(std::int64_t key) {
        bool inserted = false;
        ++index_.runs_.upsert(key, BlockerIndex::Run{}, inserted).count;
        ++total_;
    }
    // After the last count: lays the runs out one after another.
    void start_placing() {
        std::uint32_t at = 0;
        index_.runs_.for_each_mut([&](std::int64_t, BlockerIndex::Run& run) {
            run.offset = at;
            at += run.count;
            run.count = 0;
        });
        index_.items_.assign(total_, 0);
    }
    void place(std::int64_t key, std::uint32_t blocker) {
        BlockerIndex::Run& run = *index_.runs_.find_mut(key);
        index_.items_[run.offset + run.count++] = blocker;
    }
    BlockerIndex finish() { return std::move(index_); }

private:
    BlockerIndex index_;
    std::size_t total_ = 0;
};

}  // namespace orvex::nav
