#pragma once

// The tactical map: a live top-down view of the character's surroundings
// (terrain imagery at three levels of detail, obstacle overlays, places,
// the training area, the route, the objects around the character, the
// character's marker and a HUD), which also leads the character along a
// route one waypoint at a time and steps aside when it is stuck.
//
// Threads: every member is used on the interface thread. The only other
// threads are the map's two render workers ("map_tiles"), which run the
// jobs of map_jobs.h with copies of their inputs; their results are polled
// by the 33 ms tick and the paint handler (map_render_pool.h). Zone data is
// built on the navigation store's workers, path searches of the stuck
// recovery too; the tick and the paint never wait.
//
// Two kinds of zone change: a move of the character (first position, a
// jump of more than 300 m, the window's zone report through set_zone)
// makes a zone the store's current one; a view focus (focus_world_pos)
// changes only the map's own zone and prepares its data.

#include <QElapsedTimer>
#include <QFont>
#include <QPixmap>
#include <QPointF>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "bot/engine_inputs.h"
#include "core/async/task_scope.h"
#include "core/nav/nav_mesh.h"
#include "core/world/character_stats.h"
#include "core/world/entity_table.h"
#include "ui/map/map_layout.h"
#include "ui/map/map_metadata.h"
#include "ui/map/map_records.h"
#include "ui/map/map_render_pool.h"
#include "ui/page_contracts.h"

class QPainter;

namespace orvex {

// The navigation queries the map makes; empty members stand for the
// process's store (NAV_MESH()). `get_sector_data` runs on the render
// workers.
struct MapNavQueries {
    std::function<bool(double x, double z, std::optional<double> y, double pad)> is_blocked;
    // Whether a straight walk from a to b gets through (the route follower
    // asks before it leaves a point early for the next one).
    std::function<bool(NavPoint a, NavPoint b, std::optional<double> y, double pad)> walk_line_clear;
    std::function<Task<NavRoute>(NavPoint start, NavPoint end, std::optional<double> py)> find_path_async;
    std::function<QString(double x, double z)> zone_for_coords;
    std::function<Task<std::shared_ptr<const ZoneNavData>>(QString zone)> prepare_zone;
    std::function<bool(const QString& zone)> load_zone;
    std::function<SectorDrawData(int gx, int gz)> get_sector_data;
};

// What the map takes from its owner. Defaults serve the program.
struct TacticalMapOptions {
    // Paces the route and stuck timing, the hover repaint throttle and the
    // memory release, in seconds. Default: a steady clock in epoch seconds
    // (the page sets the client's automation clock, ws.now()).
    std::function<double()> clock;
    // Measures work only (the poll's slice, the frame time), in seconds.
    // Default: a QElapsedTimer.
    std::function<double()> hires_clock;
    MapNavQueries nav;
    int pool_threads = 2;
    // After this long without a paint the images are let go.
    double release_delay_s = 60.0;
    // Holds the render jobs while closed (tests, benchmarks).
    std::shared_ptr<MapJobGate> job_gate;
    // Makes a zone the character's current zone (the window's zone change
    // routine). Unset: the map prepares the zone on the store's workers and
    // then makes it current itself.
    std::function<void(const QString& zone_key)> zone_entry;
    // Called with "terrain" and "overlays" when the background layer draws
    // those steps (tests count rebuilds).
    std::function<void(const char* step)> paint_probe;
    // Draws tiles, entity discs, waypoint dots, icons and the HUD's parts
    // directly instead of from their scaled copies, sprites and pixmaps:
    // the reference the tests hold the copies to.
    bool plain_drawing = false;
};

class TacticalMapWidget : public QWidget,
                          public RadarInputs,
                          public StatsView,
                          public EntitiesView,
                          public MapZoneView {
    Q_OBJECT

public:
    // ---- Class constants
    static constexpr double SECTOR_U = nav::SECTOR_U;
    static constexpr int SEC_X = nav::SEC_X;
    static constexpr int SEC_Z = nav::SEC_Z;
    static constexpr double BASE_SCALE = 256.0 / 288.0;
    static constexpr int OBS_TILE_PX = 512;
    static_assert(BASE_SCALE * SECTOR_U == 256.0, "one sector spans 256 pixels at zoom 1");
    static constexpr std::size_t TILE_CAP = 96;
    static constexpr std::size_t MACRO_CAP = 32;
    static constexpr std::size_t OBS_CAP = 64;
    static constexpr double ZOOM_MIN = 0.15;
    static constexpr double ZOOM_MAX = 6.0;
    // The largest scaled tile copy, device pixels (zoom 2 at ratio 1).
    static constexpr int MAX_SCALED_COPY_PX = 512;

    explicit TacticalMapWidget(QWidget* parent = nullptr, TacticalMapOptions options = {});
    // Stops the tick and drops the queued jobs, then waits for the at most
    // two running ones (they hold only copies).
    ~TacticalMapWidget() override;

    // ---- Callback slots (absent: not called)
    std::function<void(double x, double z)> on_click_move;
    std::function<void(qint64 entity_id)> on_select_target;
    std::function<void(double x, double z)> on_waypoint_reached;

    // ---- RadarInputs and the shell's contracts (tactical_map_ops.cpp)
    const std::vector<GroundPoint>& waypoints() const override { return waypoints_; }
    std::optional<GroundPoint> destination_point() const override { return destination_point_; }
    void clear_waypoints() override;
    void set_waypoints(const std::vector<GroundPoint>& path) override { set_waypoints(path, std::nullopt); }
    void set_waypoints(const std::vector<GroundPoint>& path, std::optional<TeleportHop> hop);
    void set_destination_point(GroundPoint p) override;
    void clear_destination_point();
    // A repaint request (coalesced by Qt); counted in repaint_requests.
    void update() override;
    using QWidget::update;
    void update_stats(const CharacterStats& st) override;
    void update_entities(const EntityTable& ents) override;
    void set_zone(const QString& zone_name) override;

    void set_party_hud_members(const std::vector<PartyHudRow>& members, int max_members = 8);
    void set_training_area(double x, double z, double radius);
    void _clear_boundary_caches();

    // ---- Camera (tactical_map_ops.cpp)
    double view_center_x() const { return player_x + camera_offset_x; }
    double view_center_z() const { return player_z + camera_offset_z; }
    QPointF world_to_screen(double wx, double wz, double cx, double cy) const;
    QPointF screen_to_world(double sx, double sy, double cx, double cy) const;
    void center_on_player();
    void focus_world_pos(const QString& zone_key, double wx, double wz, std::optional<double> zoom = std::nullopt);

    // ---- Route following (tactical_map_route.cpp)
    void _on_anim_tick();

    // ---- Render pool and images (tactical_map_background.cpp)
    void _submit_job(MapJobKind kind, int a, int b, MapRenderPool::JobFn fn);
    bool _poll_async_jobs();
    // The frame timer's pace: a frame every 33 ms while the map is in sight
    // or a route is walked (the engine's walks follow it, seen or not);
    // otherwise a slow tick only while images wait for their release, and
    // none at all after that. Called after each tick and at each change
    // that starts a walk or brings the map into sight.
    void _pace_anim_timer();
    bool _anim_ended = false;  // the teardown stopped the timer for good
    bool _anim_idle = false;   // stopped by the pace, started again by it
    std::optional<QPixmap> _get_sector_tile(int gx, int gz, bool mark_missing = true);
    std::optional<QPixmap> _get_macro_chunk(int chunk_x, int chunk_z);
    std::optional<QPixmap> _get_sector_obstacle_overlay(int gx, int gz);
    struct SectorRange {
        int gx0 = 0, gx1 = 0, gz0 = 0, gz1 = 0;
        friend bool operator==(const SectorRange&, const SectorRange&) = default;
    };
    SectorRange _get_visible_sector_range(double w, double h) const;
    // Whether cached opaque tiles will cover the whole view.
    bool _tiles_cover_view(double w, double h) const;
    // The background key of a w x h widget at `dpr` (used by the layer).
    BackgroundKey _background_key(double w, double h, double dpr) const;
    static int device_extent(double logical, double dpr);
    const QPixmap& _draw_background_layer(double w, double h, double cx, double cy);
    bool _draw_overview_map(QPainter& painter, double w, double h, double cx, double cy);
    // Lets go of every image (Mend of memory: after the release delay).
    void _release_images();
    // Bytes held: the three caches, the scaled copies, the background and
    // the atlas (benchmarks, tests).
    qint64 image_bytes() const;
    qint64 cache_bytes() const;
    qint64 scaled_copy_bytes() const;

    // ---- Metadata (tactical_map_widget.cpp)
    void _load_map_metadata();
    std::optional<QPixmap> _get_icon_pixmap(const QString& res_path) const { return _icon_pixmaps.get(res_path); }

    // ---- Layers (tactical_map_layers.cpp, tactical_map_hud.cpp)
    void _draw_outlined_text(QPainter& painter, double x, double y, const QString& text, const QColor& color,
                             bool bg_pill = false, const QFont* font = nullptr);
    void _paint_outlined_text(QPainter& painter, double x, double y, const QString& text, const QColor& color,
                              bool bg_pill);
    void _draw_training_area(QPainter& painter, double cx, double cy);
    void _paint_training_area(QPainter& painter, const QPointF& centre, double r_px);
    void _draw_player_marker(QPainter& painter, double cx, double cy);
    void _draw_entities(QPainter& painter, double w, double h, double cx, double cy);
    void _draw_navigation_route(QPainter& painter, double cx, double cy);
    void _draw_map_landmarks_and_npcs(QPainter& painter, double w, double h, double cx, double cy);
    void _draw_hud_overlays(QPainter& painter, double w, double h, double cx, double cy);
    void _draw_party_hud(QPainter& painter, double w, double h);
    void _handle_hud_click(const QString& bid);
    // The drawing class of an entity (1 to 9), its colour and radius.
    struct EntityStyle {
        int cls = 9;
        const char* color = "#22C55E";
        double radius = 4.5;
        bool unique = false;
    };
    static EntityStyle entity_style(const Entity& e);
    // The HUD's monster count: types "monster" and "unique".
    static int monster_count(const EntityTable& ents);

    // ---- State (public: the map page and the engine read a few fields;
    // tests read the rest)
    double player_x = 9648.0;
    double player_z = 1632.0;
    double player_y = 0.0;
    double player_angle = 0.0;
    QString player_name;
    QString zone_name = QStringLiteral("Jangan");
    bool _has_received_pos = false;
    bool _player_moving = false;

    double zoom = 1.35;
    double camera_offset_x = 0.0;
    double camera_offset_z = 0.0;
    bool _is_panning = false;
    std::optional<QPointF> _pan_start_pos;
    double _wheel_accum = 0.0;

    bool show_obstacles = false;
    bool show_labels_npcs = true;
    bool show_grid = false;  // nothing reads it: the map draws no grid
    bool auto_teleport = true;
    bool show_party_hud = true;

    EntityTable entities;
    qint64 selected_target_id = 0;
    qint64 hover_entity_id = 0;
    std::optional<QPointF> hover_world_pos;  // (x, z)
    QString hover_landmark;
    std::vector<HudButton> _hud_buttons;
    QString _hover_hud_id;
    // The texts the last frame painted in the interface's language, in
    // paint order: the teleport caption, the information pill, the
    // toggles, the party panel's title and rows, the help bar and the
    // status line (names and places the server sent inside them as
    // shown). Entity and place labels are not listed: they are the game's.
    const QStringList& painted_texts() const { return _painted_texts; }

    std::optional<GroundPoint> training_center;
    double training_radius = 50.0;
    std::optional<TeleportHop> teleport_hop;
    double _last_wp_reissue = 0.0;
    double _last_stuck_check = 0.0;
    GroundPoint _last_check_pos{0.0, 0.0};
    int _stuck_ticks = 0;
    int _stuck_recovery_stage = 0;
    // Bumped by every change of the route from outside and by every
    // recovery: a tail planned for an older route is dropped.
    quint64 _route_generation = 0;

    std::vector<PartyHudRow> _party_hud_members;
    int _party_hud_max = 8;

    QString _maps_rel = QStringLiteral("ui/maps");
    QStringList _detail_rels{QStringLiteral("ui/maps/detail")};
    QString _icons_rel = QStringLiteral("ui/maps/icons");
    QString _orig_map_rel = QStringLiteral("data/vavuvo_extracted/assets/data/orig_map.json");
    std::map<QString, QString> _available_tiles;

    LruCache<QPixmap> _tile_cache;
    LruCache<QPixmap> _macro_cache;
    LruCache<QPixmap> _obs_tile_cache;
    std::unique_ptr<MapRenderPool> _executor;
    bool _frame_missing = false;

    MapIconTable _icon_pixmaps;
    std::vector<NpcPin> _flat_npcs;
    std::vector<TownLabel> _flat_town_labels;
    std::vector<WorldLabel> _flat_world_labels;
    double _last_hover_update_ts = 0.0;

    QFont _f_tp;
    QFont _f_town_sm;
    QFont _f_town_lg;
    QFont _f_world;

    std::optional<QPixmap> _bg_cache_pixmap;
    std::optional<BackgroundKey> _last_bg_key;
    std::optional<QPixmap> _overview_pixmap;
    enum class AtlasState { not_asked, pending, loaded, missing };
    AtlasState _atlas_state = AtlasState::not_asked;
    double _pulse_phase = 0.0;
    double _last_frame_ms = 0.0;
    // The whole paint, the HUD included (benchmarks).
    double _last_paint_total_ms = 0.0;
    QTimer* _anim_timer = nullptr;
    // The widget clock's time of the last paint; none: never painted since
    // the images were let go.
    std::optional<double> _last_paint_ts;

    // Repaint requests made by the map's operations (tests count them).
    int repaint_requests = 0;

    // Terrain tiles scaled to their on-screen size, for the sectors of the
    // last rebuild, valid for one zoom and pixel ratio.
    std::map<std::pair<int, int>, QPixmap> _scaled_tiles;
    std::pair<double, double> _scaled_key{-1.0, -1.0};
    // Pre-rendered entity discs by class and pixel ratio (hundredths).
    std::map<std::pair<int, int>, QPixmap> _entity_sprites;
    // Icons scaled to their on-screen size (pixmap, device pixels).
    std::map<std::pair<qint64, int>, QPixmap> _icon_scaled;
    // The HUD's parts that change only with their inputs, drawn once per
    // set of inputs (the key names them) and blitted.
    std::map<QString, QPixmap> _hud_pieces;
    // Outlined texts drawn once (text, colour, pill, ratio, font) and
    // blitted; `left` and `top` place the pixmap about the text's point.
    struct TextSprite {
        QPixmap pixmap;
        double left = 0.0, top = 0.0;
    };
    std::map<QString, TextSprite> _text_sprites;
    std::set<QString> _text_seen;  // keys drawn once in place
    // The training circle by quarter pixel of its centre, for one radius
    // and pixel ratio.
    std::map<int, QPixmap> _training_sprites;
    std::pair<double, double> _training_key{-1.0, -1.0};
    // Bumped by every set_party_hud_members: part of the panel's key.
    quint64 _party_version = 0;

    const TacticalMapOptions& options() const { return options_; }
    double now() const { return options_.clock(); }
    double hires_now() const { return options_.hires_clock(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _repaint();
    void _build_tile_index();
    // The map's own zone: name, overlays and the background key.
    void _switch_view_zone(const QString& zone);
    // The character's zone: made the store's current zone.
    void _enter_character_zone(const QString& zone);
    Task<> _enter_zone_task(QString zone, quint64 generation);
    Task<> _prepare_zone_task(QString zone);
    void _stop_background();
    // Route following (tactical_map_route.cpp).
    void _follow_route(double now);
    void _run_recovery(double now, double tx, double tz);
    Task<> _plan_tail_task(GroundPoint side, GroundPoint target, double py, quint64 generation);
    void _send_move(double x, double z);
    // Drawing helpers.
    void _draw_sector_tiles(QPainter& p, double w, double h, double cx, double cy);
    void _draw_macro_chunks(QPainter& p, double w, double h, double cx, double cy);
    void _draw_cached_obstacle_overlays(QPainter& p, double w, double h, double cx, double cy);
    void _draw_tile_scaled(QPainter& p, int gx, int gz, const QPixmap& tile, const QRectF& target, double dpr);
    const QPixmap& _entity_sprite(const EntityStyle& style, double dpr);
    static void _draw_disc(QPainter& painter, const EntityStyle& style, const QPointF& centre);
    void _draw_icon(QPainter& painter, const QPixmap& icon, const QPointF& centre, double side);
    // Blits the HUD part `key` covering `area`, drawing it with `draw` first
    // when it is not cached.
    void _draw_hud_piece(QPainter& painter, const QString& key, const QRectF& area,
                         const std::function<void(QPainter&)>& draw, QPointF offset = {});
    // The party panel's words in the current language: its title and each
    // row's distance and life (in the members' order), and all of them.
    struct PartyPanelTexts {
        QString title;
        std::vector<QString> dist, hp;
        std::vector<QString> all;
    };
    PartyPanelTexts _party_panel_texts(const PartyPanelLayout& lay) const;
    void _paint_party_panel(QPainter& painter, const PartyPanelLayout& lay, const QString& hovered,
                            const PartyPanelTexts& texts);
    // What the last frame painted of the program's own words (see
    // painted_texts()).
    QStringList _painted_texts;
    void _wheel_step(bool zoom_in, const QPointF& pos);

    std::vector<GroundPoint> waypoints_;
    std::optional<GroundPoint> destination_point_;
    TacticalMapOptions options_;
    quint64 zone_generation_ = 0;
    std::vector<std::pair<int, int>> _scaled_used;
    TaskScope tasks_;  // last: its tasks end before the rest goes
};

// The map's second name.
using RadarMapWidget = TacticalMapWidget;

}  // namespace orvex
