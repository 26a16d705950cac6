// Walking along a navigation path over the demo zones: the path step and
// the map's route, the stuck count with its side-steps and the escape from
// a blocked spot; the training area with and without the training tab.

#include <gtest/gtest.h>

#include "core/json/json_read.h"
#include "tests/bot/engine_fakes.h"
#include "tests/bot/field_fixture.h"

namespace orvex::test {
namespace {

class Walking : public FieldFixture {
protected:
    static constexpr double FX = CX;
    static constexpr double FZ = CZ;
    Walking() {
        EngineInputs in = inputs();
        in.page_radar = &radar;
        engine->attach_ui(in);
    }
    void at(double x, double z) { ws().stats.position = {x, 0.0, z}; }
    // One walking step; the points of the moves it sent.
    std::vector<GroundPoint> walk(double tx, double tz) {
        engine->_walk_to(tx, tz);
        std::vector<GroundPoint> out;
        for (const auto& f : frames_of_type(h.sent(), "move.click"))
            out.emplace_back(json::to_float(json::get(f.data, "x"), 0), json::to_float(json::get(f.data, "z"), 0));
        return out;
    }
    FakeRadar radar;
};

TEST_F(Walking, OneMoveToTheFirstWaypointAndTheWholePathOnTheMap) {
    const auto moves = walk(FX + 30, FZ);
    EXPECT_EQ(engine->_walk_stuck_count, 0);
    EXPECT_EQ(engine->_last_walk_pos, GroundPoint(FX, FZ));
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_GE(radar.route.size(), 2u);  // segments of at most 18 m
    EXPECT_EQ(moves[0], radar.route[0]);
    EXPECT_EQ(radar.route.back(), GroundPoint(FX + 30, FZ));
    EXPECT_EQ(radar.destination, GroundPoint(FX + 30, FZ));
    EXPECT_EQ(radar.repaints, 1);
    // A target half a metre away: the path is that point alone.
    EXPECT_EQ(walk(FX + 0.5, FZ), (std::vector<GroundPoint>{{FX + 0.5, FZ}}));
}

TEST_F(Walking, StuckCallsEscapeSidewaysAlternatingSides) {
    walk(FX + 30, FZ);
    at(FX + 0.5, FZ);  // moved 0.5 m: stuck once, still a path step
    walk(FX + 30, FZ);
    EXPECT_EQ(engine->_walk_stuck_count, 1);
    const int repaints = radar.repaints;
    // Twice in a row: the free-point search gives the own spot, so a 4.5 m
    // side-step at +90 degrees from the way to the target (due +x: +z).
    EXPECT_EQ(walk(FX + 30, FZ), (std::vector<GroundPoint>{{FX + 0.5, FZ + 4.5}}));
    EXPECT_EQ(engine->_walk_stuck_count, 2);
    EXPECT_EQ(radar.repaints, repaints);  // no path planned, the map untouched
    EXPECT_EQ(walk(FX + 30, FZ), (std::vector<GroundPoint>{{FX + 0.5, FZ - 4.5}}));
    EXPECT_EQ(engine->_walk_stuck_count, 3);
    // A move of 0.6 m or more resets the count.
    at(FX + 1.1, FZ);
    walk(FX + 30, FZ);
    EXPECT_EQ(engine->_walk_stuck_count, 0);
}

TEST_F(Walking, StuckInsideAWallThePathStartsAtTheNearestFreePoint) {
    // In the demo town's keeper wall (z 1598.25 to 1599.75).
    at(9650.0, 1599.0);
    walk(9650.0, 1620.0);
    walk(9650.0, 1620.0);
    const auto moves = walk(9650.0, 1620.0);
    EXPECT_EQ(engine->_walk_stuck_count, 2);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_NE(moves[0], GroundPoint(9650.0 - 4.5, 1599.0));  // a path step, not a side-step
    EXPECT_NE(moves[0], GroundPoint(9650.0 + 4.5, 1599.0));
    EXPECT_EQ(radar.destination, GroundPoint(9650.0, 1620.0));
}

TEST_F(Walking, WithoutAMapTheMoveStillGoesOut) {
    engine->attach_ui(inputs());
    EXPECT_EQ(walk(FX + 10, FZ).size(), 1u);
    EXPECT_TRUE(radar.route.empty());
    EXPECT_EQ(radar.repaints, 0);
}

TEST_F(Walking, TrainingBounds) {
    training.values = TrainingDefaults{};
    EXPECT_EQ(engine->_get_training_bounds(), (TrainingBounds{9651.0, 1445.0, 45.0}));  // the tab at its defaults
    training.values.spn_x = 100.5;
    training.values.spn_z = -20.0;
    training.values.spn_range = 120;
    EXPECT_EQ(engine->_get_training_bounds(), (TrainingBounds{100.5, -20.0, 120.0}));
    engine->attach_ui({});
    EXPECT_EQ(engine->_get_training_bounds(), (TrainingBounds{9651.0, 1445.0, 45.0}));
}

}  // namespace
}  // namespace orvex::test
