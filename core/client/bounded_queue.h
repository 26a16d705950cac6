#pragma once

// A list that bounds itself: once it holds more than `Max` entries it keeps
// only its newest `Keep`. The client's engine queues are filled by the
// dispatcher and drained by the engine; while the engine does not run they
// must not grow without end. Reads like a vector; owner thread only.

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace orvex {

template <class T, std::size_t Max, std::size_t Keep>
class BoundedQueue {
    static_assert(Keep <= Max, "a bounded queue keeps at most its bound");

public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    static constexpr std::size_t max_size = Max;
    static constexpr std::size_t keep_size = Keep;

    // Appends one entry, then drops the oldest when the bound is passed.
    template <class... Args>
    void emplace_back(Args&&... args) {
        items_.emplace_back(std::forward<Args>(args)...);
        if (items_.size() > Max) items_.erase(items_.begin(), items_.end() - std::ptrdiff_t(Keep));
    }
    void push_back(T v) { emplace_back(std::move(v)); }

    // Hands every entry over and leaves the queue empty (the engine's drain).
    std::vector<T> take_all() { return std::exchange(items_, {}); }
    void clear() { items_.clear(); }
    template <class Pred>
    std::size_t erase_if(Pred pred) {
        return std::erase_if(items_, pred);
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const T& operator[](std::size_t i) const { return items_[i]; }
    const T& front() const { return items_.front(); }
    const T& back() const { return items_.back(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    std::vector<T> items_;
};

}  // namespace orvex
