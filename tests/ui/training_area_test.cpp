// The window's one training area: who pushes it to the map, who raises the
// save, what views see, and the "training" record applied through it.

#include "ui/training_area.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <boost/json.hpp>
#include <limits>
#include <tuple>
#include <vector>

using namespace orvex;
namespace bj = boost::json;

namespace {

struct AreaFixture : ::testing::Test {
    AreaFixture() {
        area.set_map_push([this](double x, double z, double r) { pushes.emplace_back(x, z, r); });
        area.attach_settings("training", [this](const QString& l) { lines << l; }, [this] { ++notes; });
    }
    TrainingArea area;
    std::vector<std::tuple<double, double, double>> pushes;
    QStringList lines;
    int notes = 0;
};

}  // namespace

TEST_F(AreaFixture, TheEnginesMovesPushWithoutASave) {
    QSignalSpy changed(&area, &TrainingArea::area_changed);
    QSignalSpy edited(&area, &TrainingArea::edited);
    TrainingInputs& in = area;
    in.set_spn_x(8450.04);
    in.set_spn_z(1250.0);
    in.set_spn_range(800);
    EXPECT_DOUBLE_EQ(in.spn_x(), 8450.0);
    EXPECT_DOUBLE_EQ(in.spn_z(), 1250.0);
    EXPECT_EQ(in.spn_range(), 500);
    EXPECT_EQ(changed.count(), 3);
    ASSERT_EQ(pushes.size(), 3u);
    EXPECT_EQ(pushes.back(), std::make_tuple(8450.0, 1250.0, 500.0));
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(notes, 0);
    // A move to what is held changes nothing and pushes nothing.
    in.set_spn_range(501);
    EXPECT_EQ(pushes.size(), 3u);
}

TEST_F(AreaFixture, APersonsEditsPushAndNotify) {
    QSignalSpy edited(&area, &TrainingArea::edited);
    area.edit_x(9000.0);
    area.edit_range(60);
    area.edit_switch(settings::TrainingKey::prefer_near, false);
    EXPECT_EQ(pushes.size(), 2u);  // a switch is no area change
    EXPECT_EQ(edited.count(), 3);
    EXPECT_EQ(notes, 3);
    EXPECT_FALSE(area.chk_prefer_near());
    // An edit to what is held is no edit.
    area.edit_x(9000.04);
    EXPECT_EQ(notes, 3);
}

TEST_F(AreaFixture, AWriteWithoutPushIsFollowedByViewsOnly) {
    QSignalSpy changed(&area, &TrainingArea::area_changed);
    QSignalSpy synced(&area, &TrainingArea::synced);
    area.move_range(70, TrainingArea::Push::no);
    area.edit_x(100.0, TrainingArea::Push::no);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(synced.count(), 0);
    EXPECT_TRUE(pushes.empty());
    EXPECT_EQ(notes, 1);
}

TEST_F(AreaFixture, ThePushGoesToTheHookWhenOneIsSetAndAlwaysSignals) {
    QSignalSpy synced(&area, &TrainingArea::synced);
    area._sync_radar_training_area();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0], std::make_tuple(9651.0, 1445.0, 45.0));
    area.set_map_push({});
    area._sync_radar_training_area();
    EXPECT_EQ(pushes.size(), 1u);
    EXPECT_EQ(synced.count(), 2);
}

TEST_F(AreaFixture, AnAppliedRecordPushesPerChangeAndOnceAtTheEnd) {
    struct Case {
        const char* json;
        std::size_t pushes;
        int lines;
    };
    const Case cases[] = {
        {R"({})", 0, 0},
        {R"({"range":5})", 2, 0},
        {R"({"center_x":9651.0,"center_z":1445.0,"range":45,"stay_in_area":true})", 1, 0},
        {R"({"center_x":1.0,"center_z":2.0,"range":50})", 4, 0},
        // A value that does not convert costs only its key; the push at
        // the end still runs.
        {R"({"center_x":"abc","range":50})", 2, 1},
        {R"({"center_x":"abc"})", 1, 1},
        {R"({"stay_in_area":false})", 1, 0},
    };
    for (const Case& c : cases) {
        TrainingArea a;
        std::size_t n = 0;
        QStringList got;
        a.set_map_push([&](double, double, double) { ++n; });
        int note = 0;
        a.attach_settings("training", [&](const QString& l) { got << l; }, [&] { ++note; });
        a.apply_settings(bj::parse(c.json));
        EXPECT_EQ(n, c.pushes) << c.json;
        EXPECT_EQ(got.size(), c.lines) << c.json;
        EXPECT_EQ(note, 0) << c.json;
    }
}

TEST_F(AreaFixture, TheRecordGivenBackIsTheLastAppliedWithTheAreasKeys) {
    area.apply_settings(bj::parse(R"({"future":1,"range":60})"));
    area.edit_x(100.0);
    const bj::object back = area.get_settings().as_object();
    EXPECT_EQ(back.begin()->key(), "future");
    EXPECT_EQ(back.at("range").as_int64(), 60);
    EXPECT_DOUBLE_EQ(back.at("center_x").as_double(), 100.0);
    EXPECT_EQ(back.size(), 9u);
    // A record that is not an object: set aside, defaults.
    area.apply_settings(bj::value(3));
    EXPECT_EQ(area.spn_range(), 45);
    EXPECT_DOUBLE_EQ(area.spn_x(), 9651.0);
    EXPECT_TRUE(area.set_aside().has_value());
}

TEST(TrainingPosition, ReportedBeyondATenthOfAMetreOnOneAxis) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::tuple<double, double, bool> cases[] = {
        {0.0, 0.0, false},  {0.05, -0.08, false}, {0.1, -0.1, false}, {0.2, 0.0, true},
        {0.0, -0.11, true}, {9651.04, 1445.06, true}, {nan, 5.0, false}, {5.0, -std::numeric_limits<double>::infinity(), false},
    };
    for (const auto& [x, z, want] : cases) EXPECT_EQ(position_reported(x, z), want) << x << "," << z;
}
