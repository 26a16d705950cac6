// The pointer as a person uses it: wheel, drag, left presses, hover, the
// HUD buttons and the party rows.

#include <QApplication>
#include <QWheelEvent>
#include <cmath>

#include "tests/ui/map/map_fixture.h"

namespace orvex::test {
namespace {

// Sends the wheel event synchronously, so the caller can check the map on the next line. The
// deltas are angle deltas in eighths of a degree, 120 for one notch of a common wheel; the pixel
// delta is left null.
void wheel(QWidget& w, QPointF pos, int dy, int dx = 0) {
    QWheelEvent ev(pos, w.mapToGlobal(pos), QPoint(), QPoint(dx, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
    QApplication::sendEvent(&w, &ev);
}

// Records what the map reports instead of acting on it: a click adds a point and a pick adds an
// id, in order, so a test can tell both whether a report came and how often. The handlers capture
// `this`, so the object must stay where it was built.
struct InputMap : MapUnderTest {
    std::vector<GroundPoint> clicks;
    std::vector<qint64> picks;
    InputMap() {
        map->on_click_move = [this](double x, double z) { clicks.emplace_back(x, z); };
        map->on_select_target = [this](qint64 id) { picks.push_back(id); };
        map->show();
        QTest::qWaitForWindowExposed(map.get());
        map->_poll_async_jobs();
    }
};

TEST(TacticalMapInput, TheWheelKeepsThePointUnderTheCursor) {
    InputMap m;
    // These zooms leave room for a full step within the bounds 0.15 and 6.0 (4.0 * 1.18 = 4.72).
    // Nothing is clamped, so the opposite step leads back to the starting zoom.
    for (double z : {0.2, 1.0, 1.35, 4.0}) {
        for (QPointF p : {QPointF(10, 10), QPointF(230, 190), QPointF(450, 300)}) {
            m->zoom = z;
            const QPointF before = m->screen_to_world(p.x(), p.y(), 230, 190);
            wheel(*m.map, p, 120);
            const QPointF after = m->screen_to_world(p.x(), p.y(), 230, 190);
            EXPECT_NEAR(after.x(), before.x(), 1e-6);
            EXPECT_NEAR(after.y(), before.y(), 1e-6);
            EXPECT_NEAR(m->zoom, z * 1.18, 1e-12);
            wheel(*m.map, p, -120);
            EXPECT_NEAR(m->zoom, z, 1e-9);
        }
    }
}

TEST(TacticalMapInput, WheelBoundsAndSteps) {
    InputMap m;
    m->zoom = 6.0;
    // At the ceiling a step in changes nothing, so it must not cost a repaint either.
    int r0 = m->repaint_requests;
    wheel(*m.map, {100, 100}, 120);
    EXPECT_EQ(m->zoom, 6.0);
    EXPECT_EQ(m->repaint_requests, r0);
    // A step that would overshoot is cut to the bound: 5.9 * 1.18 = 6.962 becomes 6.0.
    m->zoom = 5.9;
    wheel(*m.map, {100, 100}, 120);
    EXPECT_EQ(m->zoom, 6.0);
    m->zoom = 0.15;
    wheel(*m.map, {100, 100}, -120);
    EXPECT_EQ(m->zoom, 0.15);

    // A horizontal swipe does nothing; small deltas add up to one step.
    m->zoom = 1.0;
    r0 = m->repaint_requests;
    wheel(*m.map, {100, 100}, 0, 120);
    EXPECT_EQ(m->zoom, 1.0);
    EXPECT_EQ(m->repaint_requests, r0);
    // Seven deltas of 15 make 105, short of the 120 a step takes, so the zoom must not have moved
    // yet.
    for (int i = 0; i < 7; ++i) wheel(*m.map, {100, 100}, 15);
    EXPECT_EQ(m->zoom, 1.0);
    // The eighth delta completes 120 with no remainder, so the twenty deltas of 6 that follow
    // start from zero and give exactly one more step.
    wheel(*m.map, {100, 100}, 15);
    EXPECT_NEAR(m->zoom, 1.18, 1e-12);
    for (int i = 0; i < 20; ++i) wheel(*m.map, {100, 100}, 6);  // a touchpad flick: one step
    EXPECT_NEAR(m->zoom, 1.18 * 1.18, 1e-12);
}

TEST(TacticalMapInput, DraggingMovesOnlyTheCamera) {
    InputMap m;
    m->zoom = 1.0;
    QTest::mousePress(m.map.get(), Qt::RightButton, {}, QPoint(200, 200));
    EXPECT_TRUE(m->_is_panning);
    EXPECT_EQ(m->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseMove(m.map.get(), QPoint(210, 200));
    // At zoom 1 a pixel is 1.125 m, so 10 pixels to the right shift the camera 11.25 m towards
    // lower x and the ground follows the pointer.
    EXPECT_NEAR(m->camera_offset_x, -11.25, 1e-9);
    QTest::mouseMove(m.map.get(), QPoint(210, 210));
    // Screen y grows downwards while world z grows upwards, hence the positive sign for a drag
    // down.
    EXPECT_NEAR(m->camera_offset_z, 11.25, 1e-9);
    // Puts a value in the key first, so that finding it empty after the release shows that the
    // release cleared it.
    m->_last_bg_key = BackgroundKey{};
    QTest::mouseRelease(m.map.get(), Qt::RightButton, {}, QPoint(210, 210));
    EXPECT_FALSE(m->_is_panning);
    EXPECT_FALSE(m->_last_bg_key);
    EXPECT_EQ(m->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(m->player_x, 9648.0);

    // A right double click as its event sequence recentres the view.
    QTest::mouseDClick(m.map.get(), Qt::RightButton, {}, QPoint(100, 100));
    EXPECT_EQ(m->camera_offset_x, 0.0);
    EXPECT_EQ(m->camera_offset_z, 0.0);
    EXPECT_FALSE(m->_is_panning);
}

TEST(TacticalMapInput, LeftPressPriority) {
    InputMap m;
    m->repaint();  // the HUD registers its buttons
    ASSERT_FALSE(m->_hud_buttons.empty());
    // An entity under the zoom-in button: the button wins.
    const QRectF zin = zoom_in_rect(m->width(), m->height());
    // The entity is placed through the inverse projection at the current zoom, which puts it
    // exactly under the button's centre.
    const QPointF wpt = m->screen_to_world(zin.center().x(), zin.center().y(), 230, 190);
    EntityTable t;
    t.insert_or_assign(entity_at(5, wpt.x(), wpt.y()));
    m->update_entities(t);
    QTest::mouseMove(m.map.get(), zin.center().toPoint());
    EXPECT_EQ(m->hover_entity_id, 5);
    const double z0 = m->zoom;
    QTest::mousePress(m.map.get(), Qt::LeftButton, {}, zin.center().toPoint());
    // The button's step is 1.25, larger than the wheel's 1.18, and has the same ceiling of 6.0.
    EXPECT_NEAR(m->zoom, std::min(6.0, z0 * 1.25), 1e-12);
    EXPECT_TRUE(m.picks.empty());
    EXPECT_TRUE(m.clicks.empty());
    QTest::mouseRelease(m.map.get(), Qt::LeftButton, {}, zin.center().toPoint());

    // A hovered entity is picked once, without a move.
    m->zoom = 1.0;
    // The zoom has to be set before this projection, because the button press above changed it and
    // the pixel depends on it.
    const QPointF s = m->world_to_screen(9700.0, 1650.0, 230, 190);
    t.insert_or_assign(entity_at(9, 9700.0, 1650.0));
    m->update_entities(t);
    QTest::mouseMove(m.map.get(), s.toPoint());
    ASSERT_EQ(m->hover_entity_id, 9);
    QTest::mousePress(m.map.get(), Qt::LeftButton, {}, s.toPoint());
    EXPECT_EQ(m.picks, std::vector<qint64>{9});
    EXPECT_EQ(m->selected_target_id, 9);
    EXPECT_TRUE(m.clicks.empty());
}

TEST(TacticalMapInput, ClickToMoveRoundsToTheTenth) {
    InputMap m;
    m->zoom = 1.0;
    // The view centre such that the pixel (100, 120) is world (123.456, -78.951).
    m->player_x = 0.0;
    m->player_z = 0.0;
    // Solves the projection for the camera: with the player at the origin the offset is the view
    // centre. Pixel 100 lies 130 left of the centre, which is 146.25 m, so the x offset is 123.456
    // + 146.25 = 269.706.
    m->camera_offset_x = 123.456 - (100 - 230) / m->BASE_SCALE;
    m->camera_offset_z = -78.951 + (120 - 190) / m->BASE_SCALE;
    QTest::mouseMove(m.map.get(), QPoint(100, 120));
    QTest::mousePress(m.map.get(), Qt::LeftButton, {}, QPoint(100, 120));
    // Cutting off the digits would give 123.4 and -78.9, so both coordinates tell rounding from
    // truncation.
    EXPECT_EQ(m.clicks, (std::vector<GroundPoint>{{123.5, -79.0}}));
    // The test's handler just records the click, so the destination was set by the map itself.
    EXPECT_EQ(m->destination_point(), (GroundPoint{123.5, -79.0}));
    QTest::mouseRelease(m.map.get(), Qt::LeftButton, {}, QPoint(100, 120));
    // The second press of a fast double click does nothing.
    QTest::mouseDClick(m.map.get(), Qt::LeftButton, {}, QPoint(100, 120));
    EXPECT_EQ(m.clicks.size(), 1u);
    // Other buttons do nothing.
    QTest::mousePress(m.map.get(), Qt::BackButton, {}, QPoint(100, 120));
    EXPECT_EQ(m.clicks.size(), 1u);
}

TEST(TacticalMapInput, HoverPicksTheNearestEntityAndThrottlesRepaints) {
    InputMap m;
    m->zoom = 1.0;
    // At zoom 1 this is pixels per metre, so dividing by it places the entities 8, 5 and 11 pixels
    // from the pointer.
    const double s = m->BASE_SCALE;
    EntityTable t;
    t.insert_or_assign(entity_at(1, m->player_x + 8.0 / s, m->player_z));
    t.insert_or_assign(entity_at(2, m->player_x + 5.0 / s, m->player_z));
    t.insert_or_assign(entity_at(3, m->player_x, m->player_z + 11.0 / s));
    // Comparisons with NaN are false, so an entity without a usable position must neither win the
    // search nor upset it.
    Entity nan = entity_at(4, std::nan(""), std::nan(""));
    t.insert_or_assign(nan);
    m->update_entities(t);
    QTest::mouseMove(m.map.get(), QPoint(230, 190));
    EXPECT_EQ(m->hover_entity_id, 2);
    // Only the entity at exactly 11 pixels: none.
    EntityTable only;
    only.insert_or_assign(entity_at(3, m->player_x, m->player_z + 11.0 / s));
    m->update_entities(only);
    // The entity is drawn above the centre, at y 179: 12 pixels from this point and 11 from the
    // next. Neither is within reach, and an id of 0 means nothing is hovered.
    QTest::mouseMove(m.map.get(), QPoint(230, 191));
    QTest::mouseMove(m.map.get(), QPoint(230, 190));
    EXPECT_EQ(m->hover_entity_id, 0);

    // No change: a repaint at most every 0.05 s of the widget's clock.
    int r0 = m->repaint_requests;
    m.nav->clock += 1.0;
    QTest::mouseMove(m.map.get(), QPoint(231, 190));
    EXPECT_EQ(m->repaint_requests, r0 + 1);
    m.nav->clock += 0.049;
    QTest::mouseMove(m.map.get(), QPoint(232, 190));
    EXPECT_EQ(m->repaint_requests, r0 + 1);
    // The interval runs from the last repaint, not from the last move: 0.049 + 0.002 = 0.051 s
    // have passed since then, though the refused move was just 0.002 s ago.
    m.nav->clock += 0.002;
    QTest::mouseMove(m.map.get(), QPoint(233, 190));
    EXPECT_EQ(m->repaint_requests, r0 + 2);

    // A HUD button under the pointer is highlighted, at once.
    m->repaint();
    const QRectF zout = zoom_out_rect(m->width(), m->height());
    r0 = m->repaint_requests;
    QTest::mouseMove(m.map.get(), zout.center().toPoint());
    EXPECT_EQ(m->_hover_hud_id, QStringLiteral("zoom_out"));
    // The clock has not advanced since the last repaint, so this request shows that a change of
    // hover bypasses the throttle.
    EXPECT_EQ(m->repaint_requests, r0 + 1);
}

TEST(TacticalMapInput, HudButtonsAndPartyRows) {
    InputMap m;
    struct Flip {
        const char* bid;
        bool TacticalMapWidget::*flag;
    } flips[] = {{"toggle_obs", &TacticalMapWidget::show_obstacles},
                 {"toggle_lbl", &TacticalMapWidget::show_labels_npcs},
                 {"toggle_party_hud", &TacticalMapWidget::show_party_hud}};
    for (const Flip& f : flips) {
        const bool before = (*m.map).*f.flag;
        m->_handle_hud_click(QString::fromLatin1(f.bid));
        EXPECT_NE((*m.map).*f.flag, before) << f.bid;
    }
    m->zoom = 5.0;
    m->_handle_hud_click(QStringLiteral("zoom_in"));
    // 5.0 * 1.25 = 6.25 is cut to the ceiling, and below 0.18 is near enough to the floor for one
    // step to end on it.
    EXPECT_EQ(m->zoom, 6.0);
    m->zoom = 0.18;
    m->_handle_hud_click(QStringLiteral("zoom_out"));
    EXPECT_EQ(m->zoom, 0.15);

    m.nav->zone_of = [](double x, double) { return x < 0 ? QStringLiteral("europe") : QStringLiteral("jangan"); };
    QTest::qWait(10);
    m.nav->prepared.clear();
    PartyHudRow self;
    self.is_self = true;
    PartyHudRow other;
    other.x = -15000.0;
    other.z = 3000.0;
    PartyHudRow nowhere;
    m->set_party_hud_members({self, other, nowhere});
    // Moves the view off the character first, so that the click on the own row has something to
    // undo.
    m->camera_offset_x = 40.0;
    m->_handle_hud_click(QStringLiteral("party_member_0"));
    EXPECT_EQ(m->camera_offset_x, 0.0);
    m->_handle_hud_click(QStringLiteral("party_member_1"));
    EXPECT_DOUBLE_EQ(m->view_center_x(), -15000.0);
    EXPECT_EQ(m->zone_name, QStringLiteral("europe"));
    // Lets the event loop run, so that a zone load posted for later would show up before the
    // check.
    QTest::qWait(20);
    EXPECT_TRUE(m.nav->loaded.empty());  // a view: the store's zone stays
    const double vx = m->view_center_x();
    // In order: a row with no position set, an index past the end, a suffix that is no number, a
    // negative index and an unknown id. Each must leave the view where it was.
    for (const char* bid : {"party_member_2", "party_member_9", "party_member_x", "party_member_-1", "nothing"})
        m->_handle_hud_click(QString::fromLatin1(bid));
    EXPECT_EQ(m->view_center_x(), vx);
}

}  // namespace
}  // namespace orvex::test
