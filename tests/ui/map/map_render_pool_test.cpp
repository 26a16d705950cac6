// The render pool's protocol (submission, the pending table, collection
// in slices, dropped jobs, shutdown) and the least-recently-used cache.

#include <QThread>
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/ui/map/map_fixture.h"

namespace orvex::test {
namespace {

// A small valid result for jobs whose picture doesn't matter; the tag tells the pool how to read
// the pixels.
RenderJobResult rgb(int w, int h) { return {"rgb", cv::Mat(h, w, CV_8UC3, cv::Scalar(1, 2, 3))}; }

struct Filed {
    std::vector<std::pair<MapJobKey, bool>> items;  // key, had a pixmap
    // The returned function writes into this object, so the object must outlive every poll that
    // uses it.
    MapRenderPool::FileFn fn() {
        // Keeps the order of filing and notes failed jobs too, with false.
        return [this](const MapJobKey& k, std::optional<QPixmap> p) { items.emplace_back(k, p.has_value()); };
    }
};

// Waits for the workers only. Nothing is polled, so finished jobs stay in the pending table for
// the test to collect.
bool wait_done(MapRenderPool& pool) {
    return wait_until([&] { return pool.thread_pool().activeThreadCount() == 0; }, 5000);
}

TEST(MapRenderPool, SubmissionRules) {
    auto gate = std::make_shared<MapJobGate>();
    // Held before the first submission, so no job gets through while the table is filled and the
    // counts below are exact.
    gate->hold();
    MapRenderPool pool(2, gate);
    std::atomic<int> runs{0};
    pool.submit({MapJobKind::tile, 1, 1}, [&] {
        ++runs;
        return std::optional(rgb(4, 4));
    });
    pool.submit({MapJobKind::tile, 1, 1}, [&] {
        // Adds 100 rather than 1, so the final count of 1 shows which of the two jobs ran.
        runs += 100;
        return std::optional(rgb(4, 4));
    });  // a duplicate key: ignored
    EXPECT_EQ(pool.pending_count(), 1);
    // Starts at 1: these 95 and the tile make 96. The limit refuses a job only when more than 96
    // are pending, so the table can reach 97.
    for (int i = 1; i < 96; ++i) pool.submit({MapJobKind::obs, i, 0}, [] { return std::optional(rgb(1, 1)); });
    EXPECT_EQ(pool.pending_count(), 96);
    pool.submit({MapJobKind::macro, 0, 0}, [] { return std::optional(rgb(1, 1)); });
    EXPECT_EQ(pool.pending_count(), 97);  // 96 pending: accepted
    pool.submit({MapJobKind::macro, 1, 0}, [] { return std::optional(rgb(1, 1)); });
    EXPECT_EQ(pool.pending_count(), 97);  // 97 pending: dropped
    gate->release();
    Filed filed;
    ASSERT_TRUE(wait_until([&] {
        // The clock stands still, so the time slice can't run out and each poll takes whatever has
        // finished.
        pool.poll([] { return 0.0; }, filed.fn(), 1.0);
        return pool.pending_count() == 0;
    }));
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(filed.items.size(), 97u);
    // Collected: the same key is accepted again.
    pool.submit({MapJobKind::tile, 1, 1}, [] { return std::optional(rgb(1, 1)); });
    EXPECT_EQ(pool.pending_count(), 1);
}

TEST(MapRenderPool, ConvertsResultsAndFilesFailuresAsAbsent) {
    MapRenderPool pool(2, nullptr);
    // An exception inside a job must not escape the worker; it is filed as an absent pixmap, like
    // the job that returns nothing.
    pool.submit({MapJobKind::tile, 0, 0}, []() -> std::optional<RenderJobResult> { throw std::runtime_error("x"); });
    pool.submit({MapJobKind::tile, 1, 0}, [] { return std::optional(rgb(256, 256)); });
    pool.submit({MapJobKind::obs, 2, 0}, [] {
        // OpenCV order, blue first: this is pure red at half opacity. Reading back (255, 0, 0,
        // 128) checks both the channel order and that the colour survives the alpha.
        return std::optional(RenderJobResult{"bgra", cv::Mat(512, 512, CV_8UC4, cv::Scalar(0, 0, 255, 128))});
    });
    // A tag the pool doesn't convert is treated as a failure, though the image itself is valid.
    pool.submit({MapJobKind::tile, 3, 0}, [] { return std::optional(RenderJobResult{"rgba", cv::Mat(4, 4, CV_8UC4)}); });
    pool.submit({MapJobKind::tile, 4, 0}, []() -> std::optional<RenderJobResult> { return std::nullopt; });
    std::map<int, std::optional<QPixmap>> got;
    ASSERT_TRUE(wait_until([&] {
        pool.poll([] { return 0.0; }, [&](const MapJobKey& k, std::optional<QPixmap> p) { got[k.a] = p; }, 1.0);
        // Failures have to be filed as well, or the map would stop at two entries and the wait
        // would time out.
        return got.size() == 5;
    }));
    EXPECT_FALSE(got[0]);
    ASSERT_TRUE(got[1]);
    EXPECT_EQ(got[1]->size(), QSize(256, 256));
    ASSERT_TRUE(got[2]);
    EXPECT_EQ(got[2]->size(), QSize(512, 512));
    EXPECT_TRUE(got[2]->hasAlphaChannel());
    EXPECT_EQ(got[2]->toImage().pixelColor(3, 3), QColor(255, 0, 0, 128));
    EXPECT_FALSE(got[3]);
    EXPECT_FALSE(got[4]);
}

TEST(MapRenderPool, TheSliceCollectsInOrderAndGoesOnNextTime) {
    MapRenderPool pool(2, nullptr);
    for (int i = 0; i < 6; ++i) pool.submit({MapJobKind::tile, i, 0}, [] { return std::optional(rgb(2, 2)); });
    // All six jobs are finished before the first poll, so only the clock decides how many are
    // collected.
    ASSERT_TRUE(wait_done(pool));
    QThread::msleep(20);
    double t = 0.0;
    auto clock = [&] {
        const double now = t;
        t += 0.004;  // each reading 4 ms later
        return now;
    };
    Filed filed;
    EXPECT_TRUE(pool.poll(clock, filed.fn()));
    // Budget ends at 6 ms: after the first job 4 ms, after the second 8 ms.
    ASSERT_EQ(filed.items.size(), 2u);
    EXPECT_EQ(filed.items[0].first.a, 0);
    EXPECT_EQ(filed.items[1].first.a, 1);
    // A new poll gets a new slice and carries on with job 2; nothing is lost or filed twice.
    EXPECT_TRUE(pool.poll(clock, filed.fn()));
    EXPECT_EQ(filed.items[2].first.a, 2);
    EXPECT_FALSE(MapRenderPool(1, nullptr).poll(clock, filed.fn()));  // empty table
}

TEST(MapRenderPool, DroppedJobsNeverRunAndRunningOnesAreNeverFiled) {
    auto gate = std::make_shared<MapJobGate>();
    gate->hold();
    // With a single worker the first obs job occupies it at the gate and the other five jobs queue
    // behind it in a known order.
    MapRenderPool pool(1, gate);
    std::atomic<int> runs{0};
    for (int i = 0; i < 5; ++i)
        pool.submit({MapJobKind::obs, i, 0}, [&] {
            ++runs;
            return std::optional(rgb(1, 1));
        });
    pool.submit({MapJobKind::tile, 9, 9}, [&] {
        ++runs;
        return std::optional(rgb(1, 1));
    });
    QThread::msleep(20);  // the first obs job waits at the gate: it is running
    pool.drop(MapJobKind::obs);
    // Dropping takes the obs jobs out of the table at once, including the one already on the
    // worker. Only the tile is left.
    EXPECT_EQ(pool.pending_count(), 1);
    gate->release();
    Filed filed;
    ASSERT_TRUE(wait_until([&] {
        pool.poll([] { return 0.0; }, filed.fn(), 1.0);
        // Dropped jobs no longer show in pending_count(), so the worker must be idle too before
        // the skipped count is final.
        return pool.pending_count() == 0 && pool.thread_pool().activeThreadCount() == 0;
    }));
    ASSERT_EQ(filed.items.size(), 1u);
    EXPECT_EQ(filed.items[0].first.kind, MapJobKind::tile);
    EXPECT_EQ(runs.load(), 1);  // the tile alone; every dropped obs job was skipped
    EXPECT_EQ(pool.skipped_count(), 5);
}

// The jobs wait at a closed gate, which the shutdown opens: what was queued
// or waiting by then never runs, counted rather than timed.
TEST(MapRenderPool, AShutDownPoolRefusesQuietlyAndTeardownDoesNotWaitForTheQueue) {
    // Declared outside the block so that it outlives the pool, whose jobs hold a reference to it.
    std::atomic<int> runs{0};
    auto gate = std::make_shared<MapJobGate>();
    gate->hold();
    int skipped = 0;
    {
        MapRenderPool pool(2, gate);
        // Two of the 40 can be at the gate on the workers; the other 38 wait in the queue.
        for (int i = 0; i < 40; ++i)
            pool.submit({MapJobKind::tile, i, 0}, [&] {
                ++runs;
                return std::optional(rgb(1, 1));
            });
        QThread::msleep(10);
        pool.shutdown();
        pool.submit({MapJobKind::tile, 99, 0}, [&] {
            ++runs;
            return std::optional(rgb(1, 1));
        });
        // Zero says two things: shutdown emptied the table, and the late submission added nothing
        // to it.
        EXPECT_EQ(pool.pending_count(), 0);
        // The skipped count is read only after the workers have left the gate, and inside the
        // block because the pool must still exist.
        pool.thread_pool().waitForDone();
        skipped = pool.skipped_count();
    }
    EXPECT_EQ(runs.load(), 0);
    // Jobs thrown out of the queue aren't started, so they don't count as skipped. A count near 40
    // would mean that teardown had worked through the queue. It may be under 2 if a worker had not
    // yet picked up a job.
    EXPECT_LE(skipped, 2);  // only those at the gate on the two workers
}

TEST(MapRenderPool, JobsRunOnThreadsNamedMapTiles) {
    MapRenderPool pool(2, nullptr);
    // Shared with the job, which holds its own reference. The text is read only after the job has
    // been collected, so the two threads don't touch it at the same time.
    auto name = std::make_shared<QString>();
    pool.submit({MapJobKind::tile, 0, 0}, [name] {
        *name = QThread::currentThread()->objectName();
        return std::optional(rgb(1, 1));
    });
    ASSERT_TRUE(wait_until([&] {
        pool.poll([] { return 0.0; }, [](auto&&...) {}, 1.0);
        return pool.pending_count() == 0;
    }));
    EXPECT_EQ(*name, QStringLiteral("map_tiles"));
}

TEST(MapLruCache, EvictsTheLeastRecentlyUsed) {
    LruCache<QPixmap> cache;
    // Absent pixmaps are entries like others: they take up room, and get() returns a non-null
    // pointer to an empty optional for them.
    for (int i = 0; i < 96; ++i) cache.put({i, 0}, std::nullopt, 96);
    ASSERT_NE(cache.get({0, 0}), nullptr);  // a hit: most recent now
    cache.put({96, 0}, std::nullopt, 96);   // the 97th evicts (1, 0)
    EXPECT_EQ(cache.size(), 96u);
    EXPECT_FALSE(cache.contains({1, 0}));
    EXPECT_TRUE(cache.contains({0, 0}));
    cache.put({50, 0}, QPixmap(1, 1), 96);  // present: moves to the end, evicts nothing
    EXPECT_EQ(cache.size(), 96u);
    EXPECT_EQ(cache.keys().back(), (std::pair{50, 0}));
    // Direct stores count at the next put.
    cache.put_direct({200, 0}, std::nullopt);
    cache.put_direct({201, 0}, std::nullopt);
    // put_direct() doesn't evict, so the cache stands two above its limit until the next put().
    EXPECT_EQ(cache.size(), 98u);
    // peek() doesn't refresh the entry: (2, 0) stays the oldest and is evicted next.
    ASSERT_NE(cache.peek({2, 0}), nullptr);
    // This makes 99 entries, so three must go to get back to 96: (2, 0), (3, 0) and (4, 0), the
    // oldest ones. (5, 0) is the first to stay.
    cache.put({202, 0}, std::nullopt, 96);
    EXPECT_EQ(cache.size(), 96u);
    EXPECT_FALSE(cache.contains({2, 0}));
    EXPECT_FALSE(cache.contains({4, 0}));
    EXPECT_TRUE(cache.contains({5, 0}));
}

}  // namespace
}  // namespace orvex::test
