// The map's construction: defaults, tile index, contracts, and the zone
// rules of its operations and camera.

#include <QStackedWidget>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <thread>
#include <cmath>
#include <numbers>

#include "tests/ui/map/map_fixture.h"
#include "tests/ui/tabs/translation_check.h"

namespace orvex::test {
namespace {

TEST(TacticalMapState, ConstructsWithItsDefaults) {
    MapUnderTest m;
    auto& map = *m.map;
    EXPECT_EQ(map.zoom, 1.35);
    EXPECT_EQ(map.training_radius, 50.0);
    EXPECT_TRUE(map.show_labels_npcs);
    EXPECT_FALSE(map.show_obstacles);
    EXPECT_TRUE(map.show_party_hud);
    EXPECT_TRUE(map.auto_teleport);
    EXPECT_FALSE(map.show_grid);
    EXPECT_EQ(map.selected_target_id, 0);
    EXPECT_TRUE(map.waypoints().empty());
    EXPECT_FALSE(map.destination_point());
    EXPECT_EQ(map.player_x, 9648.0);
    EXPECT_EQ(map.player_z, 1632.0);
    EXPECT_EQ(map.zone_name, QStringLiteral("Jangan"));
    EXPECT_EQ(map.minimumSize(), QSize(460, 380));
    EXPECT_TRUE(map.hasMouseTracking());
    EXPECT_EQ(map._anim_timer->interval(), 33);
    EXPECT_EQ(map._executor->thread_pool().maxThreadCount(), 2);
    EXPECT_EQ(map._executor->thread_pool().objectName(), QStringLiteral("map_tiles"));
    EXPECT_FALSE(map._overview_pixmap);  // the atlas waits for the first paint
    EXPECT_EQ(QString::fromLatin1(map.metaObject()->className()), QStringLiteral("orvex::TacticalMapWidget"));
    // No callbacks: presses and ticks call nothing.
    map.set_waypoints({{map.player_x, map.player_z}});
    // The only waypoint is the character's own position, at distance 0, so this tick goes through
    // the reached-point path instead of finding no route to follow.
    map._on_anim_tick();
    QTest::mouseClick(&map, Qt::LeftButton, {}, QPoint(100, 200));
}

// A child widget gets no close event when its window closes: the
// teardown itself drops the queued jobs and waits only for running ones.
// The jobs are held at the gate, which only the teardown opens: none may run
// after it, however slowly the machine gets to them.
TEST(TacticalMapState, TeardownDoesNotWaitForQueuedJobs) {
    // Both objects are shared because they must outlive the map: each job keeps its own reference
    // to the counter, which is read after the block below has destroyed the widget.
    auto runs = std::make_shared<std::atomic<int>>(0);
    auto gate = std::make_shared<MapJobGate>();
    gate->hold();
    {
        MapUnderTest m([&](TacticalMapOptions& o) { o.job_gate = gate; });
        // Sixty jobs are far more than the pool's two threads can take at once, so most of them
        // are still waiting when the block ends.
        for (int i = 0; i < 60; ++i)
            m->_submit_job(MapJobKind::tile, i, 0, [runs] {
                ++*runs;
                return std::optional<RenderJobResult>();
            });
        // The pause gives the workers time to pick jobs up, so the teardown can meet started jobs
        // as well as queued ones. The count has to be 0 either way.
        QTest::qWait(10);
    }
    EXPECT_EQ(runs->load(), 0);
}

// Out of sight (another page shown, the window minimised) the map draws no
// frames; a walk still steps at the frame rate, since the engine's routes
// follow it, and the frames come back with the map in sight.
TEST(TacticalMapState, OutOfSightOnlyAWalkKeepsTheFrameTimer) {
    auto nav = std::make_shared<FakeMapNav>();
    QWidget host;
    // The raw pointers need no delete: the stack is a child of host, and addWidget makes each page
    // a child of the stack, so host's destructor takes them all down.
    auto* stack = new QStackedWidget(&host);
    // The first page added to a QStackedWidget becomes the current one. This blank page therefore
    // keeps the map hidden even after host is shown.
    stack->addWidget(new QWidget);
    auto* map = new TacticalMapWidget(nullptr, fake_options(nav));
    stack->addWidget(map);
    std::vector<GroundPoint> moves;
    map->on_waypoint_reached = [&](double x, double z) { moves.push_back({x, z}); };
    host.resize(600, 500);
    host.show();
    const auto frames = [&] { return map->_anim_timer->isActive() && map->_anim_timer->interval() == 33; };
    // Stopped outright, or a slow tick while drawn images wait for release.
    const auto resting = [&] {
        // Until the map has painted once, only a stopped timer passes. After that a 1000 ms tick
        // is accepted too, but no other interval.
        return !map->_anim_timer->isActive() || (map->_last_paint_ts && map->_anim_timer->interval() == 1000);
    };

    map->_on_anim_tick();
    EXPECT_TRUE(resting());
    const int drawn = map->repaint_requests;

    map->player_x = 0.0;
    map->player_z = 0.0;
    map->set_waypoints({{0.5, 0.0}, {100.0, 0.0}});
    // No tick runs between the call and this check: set_waypoints itself has to bring the frame
    // rate back, since a stopped timer would never tick to do it.
    EXPECT_TRUE(frames());
    map->_on_anim_tick();  // the first point is reached: on to the next
    EXPECT_EQ(moves, (std::vector<GroundPoint>{{100.0, 0.0}}));
    EXPECT_TRUE(frames());
    map->player_x = 100.0;
    map->_on_anim_tick();  // the last point: the walk is over
    EXPECT_TRUE(map->waypoints().empty());
    // The tick that ends the walk may leave the timer at the frame rate. Rest is required only
    // after this next one, which starts with no route.
    map->_on_anim_tick();
    EXPECT_TRUE(resting());
    EXPECT_EQ(map->repaint_requests, drawn + 1);  // set_waypoints' own request only

    stack->setCurrentWidget(map);
    // Coming into sight must restart the frames at once, so here and after showNormal the timer is
    // checked without a tick. Going out of sight may take one tick to be noticed, hence the call
    // after showMinimized.
    EXPECT_TRUE(frames());
    host.showMinimized();
    map->_on_anim_tick();
    EXPECT_TRUE(resting());
    host.showNormal();
    EXPECT_TRUE(frames());

    // A timer stopped by its owner stays stopped whatever the map does.
    map->_anim_timer->stop();
    // The map is now in sight and has a walk to follow, the two conditions that started the frames
    // above, and neither may restart the timer.
    map->set_waypoints({{100.0, 0.0}, {200.0, 0.0}});
    map->_on_anim_tick();
    EXPECT_FALSE(map->_anim_timer->isActive());
}

TEST(TacticalMapState, TheConstructorOnlyPreparesTheStartingZone) {
    MapUnderTest m;
    // The zone is prepared off the constructor's turn, so the test waits for it. The further 20 ms
    // leave room for an unwanted load or a second zone to show up before the lists are compared.
    ASSERT_TRUE(wait_until([&] { return !m.nav->prepared.empty(); }, 2000));
    QTest::qWait(20);
    EXPECT_EQ(m.nav->prepared, std::vector<QString>{QStringLiteral("jangan")});
    EXPECT_TRUE(m.nav->loaded.empty());
}

TEST(TacticalMapState, TheTileIndexHoldsOnlyWebpNames) {
    MapAssets assets;
    assets.write(QStringLiteral("ui/maps/detail/12x34.webp"), "x");
    assets.write(QStringLiteral("ui/maps/detail/readme.txt"), "x");
    assets.write(QStringLiteral("ui/maps/detail/12x35.png"), "x");
    // The files must be in place before the map is built, because the index is read straight after
    // construction. It maps the bare file name to the path below the asset root.
    assets.apply();
    MapUnderTest m;
    ASSERT_EQ(m->_available_tiles.size(), 1u);
    EXPECT_EQ(m->_available_tiles.at(QStringLiteral("12x34.webp")), QStringLiteral("ui/maps/detail/12x34.webp"));
}

TEST(TacticalMapState, BindsAsTheShellBindsItsPages) {
    MapUnderTest m;
    QWidget* page = m.map.get();
    // The page is held as a plain QWidget, so these casts succeed only while the widget's class
    // publicly inherits all four interfaces. The calls that follow go through those pointers and
    // are checked on the map, which shows that they reach its own state.
    auto* stats = dynamic_cast<StatsView*>(page);
    auto* ents = dynamic_cast<EntitiesView*>(page);
    auto* zone = dynamic_cast<MapZoneView*>(page);
    auto* radar = dynamic_cast<RadarInputs*>(page);
    ASSERT_TRUE(stats && ents && zone && radar);
    stats->update_stats(stats_at(100.0, 200.0));
    EXPECT_EQ(m->player_x, 100.0);
    EntityTable t;
    t.insert_or_assign(entity_at(7, 1.0, 2.0));
    ents->update_entities(t);
    EXPECT_EQ(m->entities.size(), 1u);
    zone->set_zone(QStringLiteral("hotan"));
    EXPECT_EQ(m->zone_name, QStringLiteral("hotan"));
    radar->set_waypoints({{1.0, 2.0}, {3.0, 4.0}});
    radar->set_destination_point({3.0, 4.0});
    EXPECT_EQ(radar->waypoints().size(), 2u);
    EXPECT_EQ(radar->destination_point(), (GroundPoint{3.0, 4.0}));
    const int before = m->repaint_requests;
    radar->update();
    EXPECT_EQ(m->repaint_requests, before + 1);
    // Clearing the route through this interface drops the destination as well, whereas
    // set_waypoints leaves the destination alone.
    zone->clear_waypoints();
    EXPECT_TRUE(radar->waypoints().empty());
    EXPECT_FALSE(radar->destination_point());
    RadarMapWidget* alias = m.map.get();
    EXPECT_EQ(alias, m.map.get());
}

TEST(TacticalMapState, ShowsNoUntranslatedFixedText) {
    MapUnderTest m;
    EXPECT_TRUE(untranslated_sources(m.map.get()).isEmpty());
}

// ---- Zones: a view is not a move

TEST(TacticalMapZones, SetZoneComparesExactlyAndNeverLoadsTheStore) {
    MapUnderTest m;
    const int r0 = m->repaint_requests;
    m->set_zone(QStringLiteral("Jangan"));
    m->set_zone(QString());
    EXPECT_EQ(m->repaint_requests, r0);
    // An entry is planted so that the cache has something to lose. Its key {1, 1} names no zone,
    // so one left over after a switch could be taken for the new zone's tile.
    m->_obs_tile_cache.put({1, 1}, std::nullopt, 64);
    m->set_zone(QStringLiteral("jangan"));  // exact comparison: a switch
    EXPECT_EQ(m->zone_name, QStringLiteral("jangan"));
    EXPECT_TRUE(m->_obs_tile_cache.empty());
    EXPECT_EQ(m->repaint_requests, r0 + 1);
    QTest::qWait(20);
    EXPECT_TRUE(m.nav->loaded.empty());
}

TEST(TacticalMapZones, AFocusChangesTheMapsZoneButNotTheStores) {
    MapUnderTest m;
    m.nav->zone_of = [](double x, double) { return x < 0 ? QStringLiteral("europe") : QStringLiteral("jangan"); };
    m->update_stats(stats_at(9650.0, 1630.0));
    ASSERT_TRUE(wait_until([&] { return !m.nav->loaded.empty(); }, 2000));
    EXPECT_EQ(m.nav->loaded, std::vector<QString>{QStringLiteral("jangan")});
    // The list is emptied first, so that what it holds at the end comes from the focus alone and
    // not from the constructor or the position report.
    m.nav->prepared.clear();
    m->focus_world_pos(QStringLiteral("europe"), -15973.5, 3820.8, 0.45);
    EXPECT_EQ(m->zone_name, QStringLiteral("europe"));
    // The view centre is the character's position plus the camera offset. The character stays at
    // 9650, so the focus has to store an offset of -15973.5 - 9650 = -25623.5.
    EXPECT_DOUBLE_EQ(m->view_center_x(), -15973.5);
    EXPECT_EQ(m->zoom, 0.45);
    QTest::qWait(30);
    EXPECT_EQ(m.nav->prepared, std::vector<QString>{QStringLiteral("europe")});  // built, never made current
    EXPECT_EQ(m.nav->loaded, std::vector<QString>{QStringLiteral("jangan")});
}

TEST(TacticalMapZones, CharacterZonesAreBuiltBeforeTheyBecomeCurrent) {
    MapUnderTest m;
    m.nav->zone_of = [](double x, double) { return x < 6000 ? QStringLiteral("donwhang") : QStringLiteral("jangan"); };
    QTest::qWait(10);
    m.nav->prepared.clear();
    m->update_stats(stats_at(5315.0, 3110.0));  // the first position
    EXPECT_TRUE(m->_has_received_pos);
    // The first report lies 4333 away from the default x, yet the map keeps its zone name; only
    // the store is sent to the new zone. The equally long jump further down changes both.
    EXPECT_EQ(m->zone_name, QStringLiteral("Jangan"));
    EXPECT_TRUE(m.nav->loaded.empty());  // not on the caller's turn
    ASSERT_TRUE(wait_until([&] { return !m.nav->loaded.empty(); }, 2000));
    EXPECT_EQ(m.nav->prepared, std::vector<QString>{QStringLiteral("donwhang")});
    EXPECT_EQ(m.nav->loaded, std::vector<QString>{QStringLiteral("donwhang")});

    // A jump into another zone: the map's zone and the store's, in order.
    m->update_stats(stats_at(9648.0, 1632.0));
    EXPECT_EQ(m->zone_name, QStringLiteral("jangan"));
    ASSERT_TRUE(wait_until([&] { return m.nav->loaded.size() == 2; }, 2000));
    EXPECT_EQ(m.nav->loaded.back(), QStringLiteral("jangan"));
}

TEST(TacticalMapZones, ANewerZoneRequestWins) {
    MapUnderTest m;
    m.nav->zone_of = [](double x, double) { return x < 6000 ? QStringLiteral("donwhang") : QStringLiteral("hotan"); };
    m->update_stats(stats_at(5315.0, 3110.0));
    // Both reports come in one turn of the event loop, so the second request is made before a
    // result of the first can be handled there. The wait after the first load would expose a late
    // donwhang replacing hotan.
    m->update_stats(stats_at(9648.0, 1632.0));  // a jump before the first zone was built
    ASSERT_TRUE(wait_until([&] { return !m.nav->loaded.empty(); }, 2000));
    QTest::qWait(30);
    EXPECT_EQ(m.nav->loaded, std::vector<QString>{QStringLiteral("hotan")});
}

TEST(TacticalMapZones, TheZoneEntryHookTakesCharacterZones) {
    std::vector<QString> entered;
    // With this hook set, the character's zone goes to it within update_stats and the store is not
    // told to load. The vector is declared before the map because the hook refers to it.
    MapUnderTest m([&](TacticalMapOptions& o) { o.zone_entry = [&](const QString& z) { entered.push_back(z); }; });
    m->update_stats(stats_at(5315.0, 3110.0));
    EXPECT_EQ(entered, std::vector<QString>{QStringLiteral("jangan")});
    QTest::qWait(20);
    EXPECT_TRUE(m.nav->loaded.empty());
}

// ---- Position reports

TEST(TacticalMapOps, PositionReportsFollowTheirEdgeCases) {
    MapUnderTest m;
    m->update_stats(stats_at(5315.0, 3110.0));
    // The heading comes from the step between the old position and the new one, with dx first:
    // here atan2(-4333, 1478), about -1.24. An angle of 0 thus points along +z and pi/2 along +x.
    EXPECT_DOUBLE_EQ(m->player_angle, std::atan2(5315.0 - 9648.0, 3110.0 - 1632.0));
    m->camera_offset_x = 50.0;

    // With dz at 0, dx is the whole distance. A step of 0.09 counts as standing still and 0.11 as
    // a move; the camera offset survives a step of exactly 300 and is dropped at 301.
    struct Case {
        double dx, dz;
        bool repaint;
        bool keeps_offset;
    } cases[] = {
        {0.09, 0.0, false, true}, {0.11, 0.0, true, true}, {299.0, 0.0, true, true},
        {300.0, 0.0, true, true}, {301.0, 0.0, true, false},
    };
    for (const Case& c : cases) {
        // Each case starts from the same position and offset, because the update moves the
        // character and the longest step clears the offset.
        m->camera_offset_x = 50.0;
        m->player_x = 6000.0;
        m->player_z = 3000.0;
        const double angle = m->player_angle;
        const int r0 = m->repaint_requests;
        m->update_stats(stats_at(m->player_x + c.dx, m->player_z + c.dz));
        EXPECT_EQ(m->repaint_requests > r0, c.repaint) << c.dx;
        EXPECT_EQ(m->camera_offset_x == 50.0, c.keeps_offset) << c.dx;
        // The 0.09 step points along +x and would turn the heading from about -1.24 to pi/2 if it
        // were used, so an unchanged angle shows that it was ignored.
        if (!c.repaint) { EXPECT_EQ(m->player_angle, angle) << c.dx; }
    }
}

TEST(TacticalMapOps, HeadingAndTheFirstPosition) {
    MapUnderTest m;
    m->update_stats(stats_at(0.0, 0.0));
    m->update_stats(stats_at(0.0, 0.0));
    // A report of 0, 0 is stored as the position but does not count as having received one. The
    // flag waits for the report of 1, 0.
    EXPECT_FALSE(m->_has_received_pos);
    EXPECT_EQ(m->player_x, 0.0);
    m->update_stats(stats_at(1.0, 0.0));
    EXPECT_DOUBLE_EQ(m->player_angle, std::numbers::pi / 2);
    EXPECT_TRUE(m->_has_received_pos);
    m->update_stats(stats_at(1.0, 1.0));
    EXPECT_DOUBLE_EQ(m->player_angle, 0.0);
}

TEST(TacticalMapOps, ANonFiniteReportChangesNothing) {
    MapUnderTest m;
    m->update_stats(stats_at(5315.0, 3110.0));
    const double angle = m->player_angle;
    const QString zone = m->zone_name;
    // The last value is finite but too large, so coordinates are checked for range as well. Each
    // one is tried alone in x and in z: one bad coordinate discards the whole report.
    for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY), 2e6}) {
        m->update_stats(stats_at(bad, 3110.0));
        m->update_stats(stats_at(5315.0, bad));
        EXPECT_EQ(m->player_x, 5315.0);
        EXPECT_EQ(m->player_z, 3110.0);
        EXPECT_EQ(m->player_angle, angle);
        EXPECT_EQ(m->zone_name, zone);
    }
    // The zone name given here is usable, so an unchanged zone shows that the coordinates are
    // checked before the switch is made.
    m->focus_world_pos(QStringLiteral("europe"), std::nan(""), 1.0);
    m->focus_world_pos(QStringLiteral("europe"), 1.0, INFINITY);
    EXPECT_EQ(m->zone_name, zone);
    EXPECT_EQ(m->camera_offset_x, 0.0);
    m->set_training_area(std::nan(""), 1.0, 50.0);
    m->set_training_area(1.0, 1.0, INFINITY);
    EXPECT_FALSE(m->training_center);
}

TEST(TacticalMapOps, RouteAndPartyOperations) {
    MapUnderTest m;
    std::vector<GroundPoint> pts{{1.0, 2.0}, {3.0, 4.0}};
    m->set_destination_point({9.0, 9.0});
    m.nav->clock = 2000.0;
    m->set_waypoints(pts, TeleportHop{QStringLiteral("hotan"), QStringLiteral("Hotan"), 5.0, 6.0});
    // Growing the caller's vector must not lengthen the route: the map keeps its own copy of two
    // points.
    pts.push_back({7.0, 8.0});
    EXPECT_EQ(m->waypoints().size(), 2u);
    EXPECT_EQ(m->destination_point(), (GroundPoint{9.0, 9.0}));
    EXPECT_EQ(m->_last_wp_reissue, 2000.0);
    EXPECT_TRUE(m->teleport_hop);
    m->set_waypoints(pts);
    // A call without a hop removes the one set by the call before; it does not carry over to the
    // new route.
    EXPECT_FALSE(m->teleport_hop);
    m->_stuck_recovery_stage = 3;
    m.nav->clock = 2500.0;
    m->clear_waypoints();
    EXPECT_EQ(m->_stuck_recovery_stage, 0);
    // Clearing resets the recovery stage but not the time of the last move order, which stays at
    // 2000 although the clock now reads 2500.
    EXPECT_EQ(m->_last_wp_reissue, 2000.0);
    EXPECT_FALSE(m->teleport_hop);

    std::vector<PartyHudRow> rows(10);
    const int r0 = m->repaint_requests;
    // Ten rows are cut to eight, while the maximum of 12 is kept as given. In the second call a
    // maximum of 0 is replaced by 8.
    m->set_party_hud_members(rows, 12);
    EXPECT_EQ(m->_party_hud_members.size(), 8u);
    EXPECT_EQ(m->_party_hud_max, 12);
    EXPECT_EQ(m->repaint_requests, r0);  // hidden: no repaint
    m->set_party_hud_members(rows, 0);
    EXPECT_EQ(m->_party_hud_max, 8);
}

// ---- Camera

TEST(TacticalMapCamera, TransformsFollowTheirExamplesAndInvert) {
    MapUnderTest m;
    m->player_x = 1000.0;
    m->player_z = 2000.0;
    m->zoom = 1.0;
    // At zoom 1, 288 world units span 256 pixels, and 400, 300 is the screen centre: x becomes 400
    // + 256 = 656. World z grows upwards, so the next line gives 300 - 256 = 44. Zoom 2 doubles
    // the distance to 512 pixels.
    EXPECT_EQ(m->world_to_screen(1288.0, 2000.0, 400, 300), QPointF(656.0, 300.0));
    EXPECT_EQ(m->world_to_screen(1000.0, 2288.0, 400, 300), QPointF(400.0, 44.0));
    m->zoom = 2.0;
    EXPECT_EQ(m->world_to_screen(1288.0, 2000.0, 400, 300), QPointF(912.0, 300.0));
    EXPECT_EQ(m->world_to_screen(1000.0, 2288.0, 400, 300), QPointF(400.0, -212.0));
    // The zooms include both limits, 0.15 and 6.0. The centre passed in has to be the same for
    // both directions, or the round trip would not return to its starting point.
    for (double z : {0.15, 0.5, 1.0, 1.35, 3.3, 6.0}) {
        m->zoom = z;
        const QPointF s = m->world_to_screen(1234.5, -678.9, 230, 190);
        const QPointF w = m->screen_to_world(s.x(), s.y(), 230, 190);
        EXPECT_NEAR(w.x(), 1234.5, 1e-9);
        EXPECT_NEAR(w.y(), -678.9, 1e-9);
    }
}

TEST(TacticalMapCamera, FocusClampsAndTheViewFollowsTheCharacter) {
    MapUnderTest m;
    m->focus_world_pos(QString(), 5000.0, 3000.0, 10.0);
    EXPECT_EQ(m->zoom, 6.0);
    EXPECT_EQ(m->zone_name, QStringLiteral("Jangan"));
    m->focus_world_pos(QString(), 5000.0, 3000.0, 0.01);
    EXPECT_EQ(m->zoom, 0.15);
    // With no zoom argument the current zoom stays, here the lower limit left by the call before.
    m->focus_world_pos(QString(), 5000.0, 3000.0);
    EXPECT_EQ(m->zoom, 0.15);
    m->player_x = 9658.0;
    // The focus stored offsets, not a fixed place: 5000 - 9648 = -4648 in x. When the character
    // moves to 9658 the centre moves with it, to 9658 - 4648 = 5010.
    EXPECT_DOUBLE_EQ(m->view_center_x(), 5010.0);
    EXPECT_DOUBLE_EQ(m->view_center_z(), 3000.0);
    const int r0 = m->repaint_requests;
    m->center_on_player();
    // The second call finds the view already centred and must still request a repaint.
    m->center_on_player();
    EXPECT_EQ(m->repaint_requests, r0 + 2);
    EXPECT_EQ(m->view_center_x(), m->player_x);
}

}  // namespace
}  // namespace orvex::test
