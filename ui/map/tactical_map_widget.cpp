// Construction and teardown of the tactical map.

#include "ui/map/map_paint.h"
#include "ui/map/tactical_map_widget.h"

#include <QThreadPool>
#include <mutex>
#include <opencv2/core/utility.hpp>

#include "core/assets/asset_pack.h"
#include "core/async/automation_clock.h"

namespace orvex {

using namespace map_paint;

namespace {

// The store's queries for every member left empty.
void fill_nav_defaults(MapNavQueries& nav) {
    if (!nav.is_blocked)
        nav.is_blocked = [](double x, double z, std::optional<double> y, double pad) {
            return NAV_MESH().is_blocked(x, z, y, pad);
        };
    if (!nav.walk_line_clear)
        nav.walk_line_clear = [](NavPoint a, NavPoint b, std::optional<double> y, double pad) {
            return NAV_MESH().walk_line_clear(a, b, y, pad);
        };
    if (!nav.find_path_async)
        nav.find_path_async = [](NavPoint a, NavPoint b, std::optional<double> py) {
            return NAV_MESH().find_path_async(a, b, py);
        };
    if (!nav.zone_for_coords) nav.zone_for_coords = [](double x, double z) { return NAV_MESH().zone_for_coords(x, z); };
    if (!nav.prepare_zone) nav.prepare_zone = [](QString zone) { return NAV_MESH().prepare_zone(std::move(zone)); };
    if (!nav.load_zone) nav.load_zone = [](const QString& zone) { return NAV_MESH().load_zone(zone); };
    if (!nav.get_sector_data) nav.get_sector_data = [](int gx, int gz) { return NAV_MESH().get_sector_data(gx, gz); };
}


}  // namespace

TacticalMapWidget::TacticalMapWidget(QWidget* parent, TacticalMapOptions options)
    : QWidget(parent), options_(std::move(options)) {
    // The two render workers are the map's whole parallelism; OpenCV's own
    // pool stays off (many bots share one machine).
    static std::once_flag cv_threads;
    std::call_once(cv_threads, [] { cv::setNumThreads(0); });

    if (!options_.clock) options_.clock = [] { return AutomationClock::process().now(); };
    if (!options_.hires_clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        options_.hires_clock = [timer] { return double(timer->nsecsElapsed()) / 1e9; };
    }
    fill_nav_defaults(options_.nav);

    setMinimumSize(460, 380);
    setMouseTracking(true);

    _build_tile_index();
    _executor = std::make_unique<MapRenderPool>(options_.pool_threads, options_.job_gate);

    _f_tp = bold_font("Segoe UI", 8);
    _f_town_sm = bold_font("Segoe UI", 8);
    _f_town_lg = bold_font("Segoe UI", 9);
    _f_world = bold_font("Segoe UI", 9);

    // The atlas is decoded on a worker at the first paint, not here: most
    // bots never show their map.
    _load_map_metadata();

    // The character's zone becomes current with its first position; here
    // the starting zone's data is only built, on the store's workers.
    tasks_.spawn(_prepare_zone_task(QStringLiteral("jangan")), QStringLiteral("map zone prepare"));

    _anim_timer = new QTimer(this);
    _anim_timer->setInterval(33);
    connect(_anim_timer, &QTimer::timeout, this, [this] { _on_anim_tick(); });
    _anim_timer->start();
}

TacticalMapWidget::~TacticalMapWidget() {
    // A child widget gets no close event when its window closes, so the
    // teardown does what the close handler does.
    _stop_background();
    tasks_.cancel_all();
}

void TacticalMapWidget::_stop_background() {
    _anim_ended = true;
    if (_anim_timer) _anim_timer->stop();
    if (_executor) _executor->shutdown();
}

void TacticalMapWidget::_build_tile_index() {
    _available_tiles.clear();
    for (const QString& dir : _detail_rels)
        for (const QString& name : ASSETS().list_dir(dir))
            if (name.endsWith(QStringLiteral(".webp")) && !_available_tiles.count(name))
                _available_tiles.emplace(name, dir + u'/' + name);
}

void TacticalMapWidget::_load_map_metadata() {
    MetadataLoad load = load_map_metadata(_orig_map_rel);
    _flat_npcs = std::move(load.data.npcs);
    _flat_town_labels = std::move(load.data.town_labels);
    _flat_world_labels = std::move(load.data.world_labels);
    try {
        _icon_pixmaps.load(_icons_rel);
    } catch (...) {
        // An icon folder that cannot be listed leaves the table as it is.
    }
}

Task<> TacticalMapWidget::_prepare_zone_task(QString zone) {
    try {
        co_await options_.nav.prepare_zone(zone);
    } catch (...) {
        // A zone that cannot be built draws and blocks nothing.
    }
}

void TacticalMapWidget::_repaint() {
    ++repaint_requests;
    QWidget::update();
}

void TacticalMapWidget::update() { _repaint(); }

}  // namespace orvex
