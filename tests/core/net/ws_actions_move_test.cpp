#include <gtest/gtest.h>

#include "core/json_read.h"
#include "core/net/vavuvo_ws_client.h"
#include "tests/core/net/action_harness.h"

namespace orvex {
namespace {

namespace bj = boost::json;
using test::js;

Entity moving(qint64 id, double x, double z, std::optional<Motion> m) {
    Entity e;
    e.entity_id = id;
    e.position = Vector3{x, 0.0, z};
    e.motion = m;
    return e;
}

TEST(TickMotions, NothingMovingReportsNothing) {
    test::ActionHarness h(false);
    h.ws->entities.insert_or_assign(moving(1, 5, 5, std::nullopt));
    EXPECT_EQ(h.ws->tick_motions(), std::make_pair(false, false));
    EXPECT_EQ(h.ws->entities.find(1)->position, (Vector3{5, 0, 5}));
}

TEST(TickMotions, PlayerAlongItsSegment) {
    test::ActionHarness h(false);
    auto& s = h.ws->stats;
    s.motion = Motion{.fx = 0, .fz = 0, .tx = 10, .tz = 0, .speed = 5, .t0 = h.clock - 1};
    EXPECT_EQ(h.ws->tick_motions(), std::make_pair(true, false));
    EXPECT_DOUBLE_EQ(s.position.x, 5.0);
    EXPECT_TRUE(s.motion.has_value());
    // Finished while already within 0.01 of the target: not rewritten, but cleared and reported.
    s.position = Vector3{9.995, 3.0, 0.0};
    h.clock += 5;
    EXPECT_EQ(h.ws->tick_motions(), std::make_pair(true, false));
    EXPECT_DOUBLE_EQ(s.position.x, 9.995);
    EXPECT_DOUBLE_EQ(s.position.y, 3.0);
    EXPECT_FALSE(s.motion.has_value());
    // Degenerate segments end at once on the target.
    for (const Motion m : {Motion{.fx = 1, .fz = 1, .tx = 1.0005, .tz = 1, .speed = 5, .t0 = h.clock},
                           Motion{.fx = 1, .fz = 1, .tx = 4, .tz = 4, .speed = 0, .t0 = h.clock}}) {
        s.motion = m;
        EXPECT_EQ(h.ws->tick_motions(), std::make_pair(true, false));
        EXPECT_DOUBLE_EQ(s.position.x, m.tx);
        EXPECT_FALSE(s.motion.has_value());
    }
}

TEST(TickMotions, EntitiesUseTheirOwnThreshold) {
    test::ActionHarness h(false);
    const double t = h.clock;
    // Under way, 0.015 from its stored point: not written.
    h.ws->entities.insert_or_assign(moving(1, 0.985, 0.015, Motion{.fx = 0, .fz = 0, .tx = 2, .tz = 0, .speed = 1, .t0 = t - 1}));
    // Finished within 0.02 of its target: motion cleared, nothing reported.
    h.ws->entities.insert_or_assign(moving(2, 4.99, 0, Motion{.fx = 0, .fz = 0, .tx = 5, .tz = 0, .speed = 10, .t0 = t - 5}));
    EXPECT_EQ(h.ws->tick_motions(), std::make_pair(false, false));
    EXPECT_TRUE(h.ws->entities.find(1)->motion.has_value());
    EXPECT_FALSE(h.ws->entities.find(2)->motion.has_value());
    // One under way and one finished, both far from their stored points.
    h.ws->entities.insert_or_assign(moving(3, 0, 0, Motion{.fx = 0, .fz = 0, .tx = 10, .tz = 0, .speed = 2, .t0 = t - 1}));
    h.ws->entities.insert_or_assign(moving(4, 0, 0, Motion{.fx = 0, .fz = 0, .tx = 0, .tz = 3, .speed = 2, .t0 = t - 9}));
    EXPECT_EQ(h.ws->tick_motions(), std::make_pair(false, true));
    EXPECT_DOUBLE_EQ(h.ws->entities.find(3)->position.x, 2.0);
    EXPECT_TRUE(h.ws->entities.find(3)->motion.has_value());
    EXPECT_DOUBLE_EQ(h.ws->entities.find(4)->position.z, 3.0);
    EXPECT_FALSE(h.ws->entities.find(4)->motion.has_value());
}

}  // namespace
}  // namespace orvex
