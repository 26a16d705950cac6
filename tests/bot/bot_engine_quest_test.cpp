// Quest spots: the area moved onto the spot (radius truncated and clamped),
// one route per spot beyond 90 m, the 12 s pause, the same-quest rule, the
// pending-return hold and spots that are not finite.

#include <gtest/gtest.h>

#include <limits>

#include "tests/bot/engine_fakes.h"
#include "tests/bot/field_fixture.h"

namespace orvex::test {
namespace {

class QuestSpot : public FieldFixture {
protected:
    QuestSpot() {
        EngineInputs in = inputs();
        in.page_quests = &qf;
        in.main_win = &win;
        engine->attach_ui(in);
        qf.auto_goto_slot = true;
    }
    void spot(const char* id, double dx, double radius = 65.7) {
        qf.spot = QuestTargetSpot{QString::fromLatin1(id), CX + dx, CZ, radius, QStringLiteral("Kurt Ovası")};
    }
    void step() { engine->_check_quest_slot_navigation(now(), ws().stats); }
    FakeQuests qf;
    FakeMainWindow win;
};

TEST_F(QuestSpot, NearSpotMovesTheAreaWithoutARoute) {
    spot("q1", 60.0);
    step();
    EXPECT_EQ(training.values.spn_x, CX + 60.0);
    EXPECT_EQ(training.values.spn_z, CZ);
    EXPECT_EQ(training.values.spn_range, 65);
    EXPECT_TRUE(win.navigations.empty());
    EXPECT_TRUE(take_lines().empty());
}

TEST_F(QuestSpot, FarSpotOneRouteAndThePause) {
    spot("q1", 500.4);
    step();
    EXPECT_EQ(win.navigations, (std::vector<GroundPoint>{{CX + 500.4, CZ}}));
    EXPECT_EQ(take_lines(),
              std::vector<QString>{QStringLiteral("[🧭 Görev Rotası] 'q1' görevi için slota gidiliyor: Kurt Ovası (500 m)")});
    // The user moves the area 200 m away: nothing within the pause.
    advance(5.0);
    training.values.spn_x = CX + 300.4;
    step();
    EXPECT_EQ(training.values.spn_x, CX + 300.4);
    EXPECT_EQ(win.navigations.size(), 1u);
    // 12 s after the last move: back on the spot, with a new route.
    advance(7.0);
    step();
    EXPECT_EQ(training.values.spn_x, CX + 500.4);
    EXPECT_EQ(win.navigations.size(), 2u);
    // Same quest, the area on the spot: nothing, though not arrived.
    advance(12.0);
    step();
    EXPECT_EQ(win.navigations.size(), 2u);
    // A new quest 20 m from the area, the character there: rewritten, no route.
    spot("q2", 520.0);
    place(520.0, 0.0);
    step();
    EXPECT_EQ(engine->_last_quest_nav_qid, QStringLiteral("q2"));
    EXPECT_EQ(training.values.spn_x, CX + 520.0);
    EXPECT_EQ(win.navigations.size(), 2u);
}

TEST_F(QuestSpot, OffPendingReturnClampAndBadSpots) {
    spot("q1", 500.0, 900.0);
    qf.auto_goto_slot = false;
    step();
    EXPECT_EQ(training.values.spn_x, CX);
    qf.auto_goto_slot = true;
    engine->_pending_town_return = PendingTownReturn{};
    step();
    EXPECT_EQ(engine->_last_quest_nav_ts, 0.0);
    engine->_pending_town_return.reset();
    step();
    EXPECT_EQ(training.values.spn_range, 500);
    // Not finite: nothing, reported once per quest.
    qf.spot = QuestTargetSpot{QStringLiteral("q9"), std::numeric_limits<double>::quiet_NaN(), CZ, 50.0, {}};
    for (int i = 0; i < 2; ++i) {
        advance(13.0);
        step();
    }
    EXPECT_EQ(engine->_last_quest_nav_qid, QStringLiteral("q1"));
    EXPECT_EQ(std::count_if(h.logs.begin(), h.logs.end(), [](const QString& l) { return l.contains("q9"); }), 1);
    // Without a main window the area moves, no route starts.
    EngineInputs in = inputs();
    in.page_quests = &qf;
    engine->attach_ui(in);
    spot("q3", 400.0);
    advance(13.0);
    step();
    EXPECT_EQ(training.values.spn_x, CX + 400.0);
    EXPECT_EQ(win.navigations.size(), 1u);
}

}  // namespace
}  // namespace orvex::test
