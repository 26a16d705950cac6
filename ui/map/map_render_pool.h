#pragma once

// The tactical map's background work: a pool of two worker threads
// ("map_tiles") that decode tiles, compose chunks and draw obstacle
// overlays, the table of pending jobs that the interface thread polls
// without blocking, and the least-recently-used cache that holds the
// finished pixmaps.
//
// Threads: everything here is called on the interface thread, except the
// job functions, which run on a worker with copies of their inputs. A job's
// result travels in its own slot; the interface thread tests the slot's
// ready flag, never waits for it. A job whose entry left the table before
// it started does not run.

#include <QImage>
#include <QPixmap>
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "ui/map/map_records.h"

namespace orvex {

// An ordered map used as a least-recently-used cache: least recently used
// first. A stored empty value records that there is no image for the key.
template <class V, class K = std::pair<int, int>>
class LruCache {
public:
    using Entry = std::pair<K, std::optional<V>>;

    bool contains(const K& k) const { return index_.count(k) != 0; }
    std::size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    void clear() {
        order_.clear();
        index_.clear();
    }
    // The entry without changing its recency; null when the key is not held.
    const std::optional<V>* peek(const K& k) const {
        auto it = index_.find(k);
        return it == index_.end() ? nullptr : &it->second->second;
    }
    // A hit: the key moves to the most recent end.
    const std::optional<V>* get(const K& k) {
        auto it = index_.find(k);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.end(), order_, it->second);
        return &it->second->second;
    }
    // Stores, makes the key the most recent, then trims to `cap`.
    void put(const K& k, std::optional<V> v, std::size_t cap) {
        put_direct(k, std::move(v));
        while (order_.size() > cap) {
            index_.erase(order_.front().first);
            order_.pop_front();
        }
    }
    // Stores without trimming (the entry counts at the next put).
    void put_direct(const K& k, std::optional<V> v) {
        auto it = index_.find(k);
        if (it != index_.end()) {
            it->second->second = std::move(v);
            order_.splice(order_.end(), order_, it->second);
            return;
        }
        order_.emplace_back(k, std::move(v));
        index_.emplace(k, std::prev(order_.end()));
    }
    void erase(const K& k) {
        auto it = index_.find(k);
        if (it == index_.end()) return;
        order_.erase(it->second);
        index_.erase(it);
    }
    // Keys from least to most recently used.
    std::vector<K> keys() const {
        std::vector<K> out;
        out.reserve(order_.size());
        for (const auto& e : order_) out.push_back(e.first);
        return out;
    }
    const std::list<Entry>& entries() const { return order_; }

private:
    std::list<Entry> order_;
    std::map<K, typename std::list<Entry>::iterator> index_;
};

// The summed bytes of a cache's pixmaps (absent entries count nothing).
template <class K>
qint64 pixmap_bytes(const LruCache<QPixmap, K>& cache) {
    qint64 n = 0;
    for (const auto& e : cache.entries())
        if (e.second) n += qint64(e.second->width()) * e.second->height() * (e.second->depth() / 8);
    return n;
}

enum class MapJobKind { tile, macro, obs, atlas };

struct MapJobKey {
    MapJobKind kind = MapJobKind::tile;
    int a = 0;
    int b = 0;
    friend bool operator==(const MapJobKey&, const MapJobKey&) = default;
};

// Holds jobs before they start while closed (tests and benchmarks prove
// that no paint waits for a job). Open by default; shutting the pool
// opens it for good.
class MapJobGate {
public:
    void hold() {
        std::lock_guard lock(m_);
        open_ = false;
    }
    void release() {
        {
            std::lock_guard lock(m_);
            open_ = true;
        }
        cv_.notify_all();
    }
    void wait_open() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = true;
};

class MapRenderPool {
public:
    using JobFn = std::function<std::optional<RenderJobResult>()>;
    // Called by `poll` for each collected job, with its pixmap or none.
    using FileFn = std::function<void(const MapJobKey&, std::optional<QPixmap>)>;

    static constexpr int MAX_PENDING = 96;  // accepted while at most this many wait
    static constexpr double POLL_BUDGET_S = 0.006;

    MapRenderPool(int threads, std::shared_ptr<MapJobGate> gate);
    // Drops the queue, then waits for the at most two running jobs.
    ~MapRenderPool();
    MapRenderPool(const MapRenderPool&) = delete;
    MapRenderPool& operator=(const MapRenderPool&) = delete;

    // Starts `fn` unless a job for `key` is pending, more than 96 are
    // pending, or the pool was shut down. Silent either way.
    void submit(const MapJobKey& key, JobFn fn);
    // Collects finished jobs in submission order until `budget_s` of
    // `clock` (seconds) has passed, read after each collected job; the
    // rest waits for the next call. True when any job was collected.
    bool poll(const std::function<double()>& clock, const FileFn& file, double budget_s = POLL_BUDGET_S);
    // Forgets the pending jobs of a kind (all kinds: none given): a queued
    // one does not run, a running one's result is never filed.
    void drop(std::optional<MapJobKind> kind = std::nullopt);
    // Stops accepting, drops the queue and opens the gate; running jobs
    // finish on their own. Waiting for them is left to the destructor.
    void shutdown();

    bool is_pending(const MapJobKey& key) const;
    int pending_count() const { return int(pending_.size()); }
    bool is_shut_down() const { return shut_down_; }
    std::vector<MapJobKey> pending_keys() const;
    // Jobs that were skipped because they had been dropped before they
    // started (tests).
    int skipped_count() const { return skipped_->load(); }
    QThreadPool& thread_pool() { return pool_; }

private:
    struct Slot;
    std::vector<std::pair<MapJobKey, std::shared_ptr<Slot>>> pending_;
    std::shared_ptr<MapJobGate> gate_;
    std::shared_ptr<std::atomic<int>> skipped_ = std::make_shared<std::atomic<int>>(0);
    bool shut_down_ = false;
    QThreadPool pool_;  // last: destroyed first
};

}  // namespace orvex
