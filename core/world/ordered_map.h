#pragma once

// A map that remembers the order in which keys were first inserted.
//
// Server records are walked in the order the server sent them (entities,
// skills, ground drops): an entry stays at the place where it was first
// added for as long as it stays in the map, and assigning to an existing
// key replaces the value in place. A single erase shifts the tail and
// re-indexes it; `erase_all` and `erase_if` remove many in one pass.

#include <QHash>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace orvex {

template <class K, class V>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using iterator = typename std::vector<value_type>::iterator;

    bool empty() const { return items_.empty(); }
    // Changes whenever a key is added or removed (values assigned in place
    // leave it): a position found under one shape holds the same key for as
    // long as the map shows that shape.
    std::uint64_t shape() const { return shape_; }
    // The position of `k`, or npos.
    static constexpr std::size_t npos = std::size_t(-1);
    std::size_t position(const K& k) const {
        auto it = index_.constFind(k);
        return it == index_.cend() ? npos : *it;
    }
    const V& value_at(std::size_t pos) const { return items_[pos].second; }
    std::size_t size() const { return items_.size(); }
    bool contains(const K& k) const { return index_.contains(k); }

    V* find(const K& k) {
        auto it = index_.constFind(k);
        return it == index_.cend() ? nullptr : &items_[*it].second;
    }
    const V* find(const K& k) const {
        auto it = index_.constFind(k);
        return it == index_.cend() ? nullptr : &items_[*it].second;
    }

    // Inserts at the end, or replaces the value in place. Returns the stored value.
    V& insert_or_assign(const K& k, V v) {
        if (auto* cur = find(k)) {
            *cur = std::move(v);
            return *cur;
        }
        index_.insert(k, items_.size());
        items_.emplace_back(k, std::move(v));
        shape_ = next_shape();
        return items_.back().second;
    }

    // The value for `k`, default-constructed at the end when missing.
    V& operator[](const K& k) {
        if (auto* cur = find(k)) return *cur;
        return insert_or_assign(k, V{});
    }

    bool erase(const K& k) {
        auto it = index_.find(k);
        if (it == index_.end()) return false;
        const std::size_t pos = *it;
        index_.erase(it);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(pos));
        shape_ = next_shape();
        for (std::size_t i = pos; i < items_.size(); ++i) index_[items_[i].first] = i;
        return true;
    }

    // Removes every held key of `keys` in one pass over the items (erasing
    // them one by one would move the rest of the items for each). Returns
    // how many were removed.
    template <class Keys>
    std::size_t erase_all(const Keys& keys) {
        std::size_t removed = 0;
        for (const K& k : keys) removed += index_.remove(k) ? 1 : 0;
        if (removed == 0) return 0;
        shape_ = next_shape();
        std::size_t w = 0;
        for (std::size_t r = 0; r < items_.size(); ++r) {
            auto it = index_.find(items_[r].first);
            if (it == index_.end()) continue;
            if (w != r) items_[w] = std::move(items_[r]);
            *it = w++;
        }
        items_.resize(w);
        return removed;
    }

    // Removes every entry for which `pred(key, value)` holds, in one pass
    // that keeps the order of the rest. Returns how many were removed.
    template <class Pred>
    std::size_t erase_if(Pred pred) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < items_.size(); ++r) {
            if (pred(std::as_const(items_[r].first), std::as_const(items_[r].second))) {
                index_.remove(items_[r].first);
                continue;
            }
            if (w != r) {
                items_[w] = std::move(items_[r]);
                index_[items_[w].first] = w;
            }
            ++w;
        }
        const std::size_t removed = items_.size() - w;
        items_.resize(w);
        if (removed) shape_ = next_shape();
        return removed;
    }

    void clear() {
        items_.clear();
        index_.clear();
        shape_ = next_shape();
    }

    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }

    bool operator==(const OrderedMap& o) const { return items_ == o.items_; }

private:
    std::vector<value_type> items_;
    QHash<K, std::size_t> index_;
    // Shapes are numbered across all maps of the type, so a copy never
    // takes a number another state of the map has had.
    static std::uint64_t next_shape() {
        static std::atomic<std::uint64_t> n{0};
        return ++n;
    }
    std::uint64_t shape_ = next_shape();
};

}  // namespace orvex
