// The store's worker forms: a route or a plan computed on the store's
// pool and handed back on the task's thread, a zone prepared before the
// zone change makes it current, and a cancelled search that never resumes
// its task.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <thread>

#include "core/async/task_scope.h"
#include "tests/core/nav/nav_store_fixture.h"
#include "tests/test_support.h"

namespace orvex {
namespace {

using test::captured;
using test::StoreFixture;

struct Outcome {
    NavRoute route;
    SmartRoute plan;
    bool resumed = false;
    QThread* thread = nullptr;
};

Task<> route_of(const ZuvNavMesh* s, NavPoint a, NavPoint b, Outcome* out) {
    out->route = co_await s->find_path_async(a, b, std::nullopt);
    out->thread = QThread::currentThread();
    out->resumed = true;
}

Task<> plan_of(const ZuvNavMesh* s, NavPoint a, NavPoint b, Outcome* out) {
    out->plan = co_await s->plan_smart_route_async(a, b);
    out->resumed = true;
}

Task<> zone_change(ZuvNavMesh* s, QString zone, bool* loaded) {
    const auto prepared = co_await s->prepare_zone(zone);
    *loaded = prepared && s->load_zone(zone);
}

StoreFixture walled() {
    StoreFixture f;
    datagen::NavFile nav;
    nav.blockers = {datagen::box(15, 0, 0.5f, 8)};
    f.zone(QStringLiteral("hotan"), std::nullopt, nav);
    return f;
}

TEST(NavAsync, RoutesAndPlansOnTheStoresWorkers) {
    const StoreFixture f = walled();
    const auto s = f.store();
    TaskScope scope;
    Outcome o;
    captured([&] {
        scope.spawn(route_of(s.get(), {0, 0}, {30, 0}, &o), "route");
        EXPECT_FALSE(o.resumed);
        ASSERT_TRUE(test::wait_until([&] { return o.resumed; }, 20000));
    });
    EXPECT_EQ(o.thread, QThread::currentThread());
    EXPECT_EQ(o.route, s->find_path({0, 0}, {30, 0}));
    EXPECT_GT(o.route.size(), 1u);  // round the wall
    Outcome p;
    scope.spawn(plan_of(s.get(), {9653.25, 1609.8}, {500, 500}, &p), "plan");
    ASSERT_TRUE(test::wait_until([&] { return p.resumed; }, 20000));
    const SmartRoute sync = s->plan_smart_route({9653.25, 1609.8}, {500, 500});
    EXPECT_TRUE(p.plan.use_teleport);
    EXPECT_EQ(p.plan.preset->id, sync.preset->id);
    EXPECT_EQ(p.plan.path, sync.path);
}

TEST(NavAsync, APreparedZoneIsFoundBuiltByTheZoneChange) {
    const StoreFixture f = walled();
    const auto s = f.store();
    TaskScope scope;
    bool loaded = false;
    const std::string out = captured([&] {
        scope.spawn(zone_change(s.get(), QStringLiteral("Hotan"), &loaded), "zone change");
        ASSERT_TRUE(test::wait_until([&] { return scope.active_count() == 0; }, 20000));
    });
    EXPECT_TRUE(loaded);
    EXPECT_EQ(s->current_zone(), QStringLiteral("hotan"));
    EXPECT_EQ(out, "[NAV_MESH] 'hotan' loaded: 1 active ground blocker, 0 water areas.\n");  // built once
}

// A zone built on another thread says its line on the interface thread,
// which owns the language the line is made in: nothing is written until
// that thread runs its events, then the line once.
TEST(NavAsync, TheZoneLoadLineOfAWorkersBuildIsMadeOnTheInterfaceThread) {
    const StoreFixture f = walled();
    const auto s = f.store();
    const std::string on_worker = captured([&] {
        std::thread worker([&] { EXPECT_TRUE(s->ensure_zone(QStringLiteral("hotan"))); });
        worker.join();
    });
    EXPECT_EQ(on_worker, "");
    const std::string after = captured([] { QCoreApplication::processEvents(); });
    EXPECT_EQ(after, "[NAV_MESH] 'hotan' loaded: 1 active ground blocker, 0 water areas.\n");
}

TEST(NavAsync, ACancelledSearchNeverResumesItsTask) {
    const StoreFixture f = walled();
    test::GatedSource gated(f.src, QStringLiteral("hotan"));
    Outcome o;
    {
        ZuvNavMesh s(gated, NavTuning::unbounded());
        TaskScope scope;
        captured([&] {
            scope.spawn(route_of(&s, {0, 0}, {30, 0}, &o), "route");
            gated.await_build();  // the worker builds the zone of the route
            scope.cancel_all();
            gated.release();
        });
    }  // the store waits for its workers
    test::wait_until([] { return false; }, 100);
    EXPECT_FALSE(o.resumed);
    EXPECT_TRUE(o.route.empty());
}

}  // namespace
}  // namespace orvex
