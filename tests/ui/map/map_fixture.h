#pragma once

// Shared by the tactical map's tests: a fake clock for delays and
// throttles, a fake high-resolution clock, fake navigation queries that
// record what the map asks, and an asset tree of small solid-colour
// images (tiles, atlas, icons) with a metadata file.

#include <QDir>
#include <QFileInfo>
#include <QPoint>
#include <QTest>
#include <boost/json.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <set>

#include "core/assets/asset_pack.h"
#include "core/async/task_wait.h"
#include "tests/test_support.h"
#include "ui/map/tactical_map_widget.h"

namespace orvex::test {

struct FakeMapNav {
    double clock = 1000.0;
    double hires = 0.0;
    double hires_step = 0.0;  // added at every read
    std::vector<QString> prepared;
    std::vector<QString> loaded;
    std::function<QString(double, double)> zone_of = [](double, double) { return QStringLiteral("jangan"); };
    std::function<bool(double, double)> blocked = [](double, double) { return false; };
    std::vector<std::pair<double, double>> blocked_probes;
    // walk_line_clear: open unless the test says otherwise.
    std::function<bool(NavPoint, NavPoint)> line_clear = [](NavPoint, NavPoint) { return true; };
    // find_path_async: each request waits until `paths_released`.
    std::vector<std::pair<NavPoint, NavPoint>> path_requests;
    bool paths_released = false;
    NavRoute path_result;
    std::function<SectorDrawData(int, int)> sector_data = [](int, int) { return SectorDrawData{}; };
};

inline Task<std::shared_ptr<const ZoneNavData>> fake_prepare(std::shared_ptr<FakeMapNav> nav, QString zone) {
    nav->prepared.push_back(zone);
    co_await delay(std::chrono::milliseconds(0));  // built elsewhere: never within the caller's call
    co_return nullptr;
}

inline Task<NavRoute> fake_path(std::shared_ptr<FakeMapNav> nav, NavPoint a, NavPoint b) {
    nav->path_requests.push_back({a, b});
    // The awaiter in a local: GCC 12 copies a co_await operand's
    // temporaries bitwise, so a capturing lambda there is destroyed twice.
    auto released = until([nav] { return nav->paths_released; }, std::chrono::milliseconds(20000),
                          std::chrono::milliseconds(5));
    co_await released;
    co_return nav->path_result;
}

inline TacticalMapOptions fake_options(const std::shared_ptr<FakeMapNav>& nav) {
    TacticalMapOptions o;
    o.clock = [nav] { return nav->clock; };
    o.hires_clock = [nav] {
        nav->hires += nav->hires_step;
        return nav->hires;
    };
    o.nav.is_blocked = [nav](double x, double z, std::optional<double>, double) {
        nav->blocked_probes.emplace_back(x, z);
        return nav->blocked(x, z);
    };
    o.nav.walk_line_clear = [nav](NavPoint a, NavPoint b, std::optional<double>, double) { return nav->line_clear(a, b); };
    o.nav.find_path_async = [nav](NavPoint a, NavPoint b, std::optional<double>) { return fake_path(nav, a, b); };
    o.nav.zone_for_coords = [nav](double x, double z) { return nav->zone_of(x, z); };
    o.nav.prepare_zone = [nav](QString zone) { return fake_prepare(nav, std::move(zone)); };
    o.nav.load_zone = [nav](const QString& zone) {
        nav->loaded.push_back(zone);
        return true;
    };
    o.nav.get_sector_data = [nav](int gx, int gz) { return nav->sector_data(gx, gz); };
    return o;
}

// A map widget on fake seams; its timer is stopped so ticks come only from
// the test.
struct MapUnderTest {
    std::shared_ptr<FakeMapNav> nav = std::make_shared<FakeMapNav>();
    std::unique_ptr<TacticalMapWidget> map;
    explicit MapUnderTest(std::function<void(TacticalMapOptions&)> tweak = {}) {
        TacticalMapOptions o = fake_options(nav);
        if (tweak) tweak(o);
        map = std::make_unique<TacticalMapWidget>(nullptr, std::move(o));
        map->_anim_timer->stop();
        map->resize(460, 380);
    }
    TacticalMapWidget* operator->() { return map.get(); }
};

inline CharacterStats stats_at(double x, double z, double y = 0.0) {
    CharacterStats st;
    st.position.x = x;
    st.position.y = y;
    st.position.z = z;
    st.name = QStringLiteral("Hero");
    return st;
}

inline Entity entity_at(qint64 id, double x, double z, const char* type = "monster", const char* rarity = "") {
    Entity e;
    e.entity_id = id;
    e.position.x = x;
    e.position.z = z;
    e.entity_type = QString::fromLatin1(type);
    e.rarity = QString::fromLatin1(rarity);
    e.name = QStringLiteral("Mob%1").arg(id);
    return e;
}

inline QByteArray encoded(const cv::Mat& m, const char* ext) {
    std::vector<uchar> buf;
    cv::imencode(ext, m, buf);
    return QByteArray(reinterpret_cast<const char*>(buf.data()), qsizetype(buf.size()));
}

// A solid image in red, green, blue order.
inline cv::Mat solid(int w, int h, int r, int g, int b, int channels = 3) {
    return channels == 4 ? cv::Mat(h, w, CV_8UC4, cv::Scalar(b, g, r, 255)) : cv::Mat(h, w, CV_8UC3, cv::Scalar(b, g, r));
}

// A loose asset tree in a temporary user directory while it lives.
class MapAssets {
public:
    MapAssets() : dir_(std::make_unique<ScopedUserDir>()) {}
    ~MapAssets() {
        dir_.reset();
        reload_assets();
    }
    void write(const QString& rel, const QByteArray& bytes) {
        const QString path = dir_->file(rel);
        QDir().mkpath(QFileInfo(path).absolutePath());
        write_all(path, bytes);
    }
    void tile(int gx, int gz, int r, int g, int b, int size = 256) {
        write(QStringLiteral("ui/maps/detail/%1x%2.webp").arg(gx).arg(gz), encoded(solid(size, size, r, g, b), ".webp"));
    }
    void atlas(int r, int g, int b, int w = 3424, int h = 864) {
        write(QStringLiteral("ui/maps/overview.jpg"), encoded(solid(w, h, r, g, b), ".jpg"));
    }
    void icon(const QString& name, int r, int g, int b) {
        write(QStringLiteral("ui/maps/icons/") + name, encoded(solid(16, 16, r, g, b), ".png"));
    }
    void metadata(const char* json) { write(QStringLiteral("data/vavuvo_extracted/assets/data/orig_map.json"), json); }
    // Makes the process's asset store read this tree.
    void apply() { reload_assets(); }
    QString file(const QString& rel) const { return dir_->file(rel); }

private:
    std::unique_ptr<ScopedUserDir> dir_;
};

// Renders the widget into an image of its size.
inline QImage render(QWidget& w) {
    QImage img(w.size(), QImage::Format_ARGB32);
    img.fill(Qt::black);
    w.render(&img);
    return img;
}

inline bool near_colour(QColor a, QColor b, int tol = 24) {
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol;
}

// Runs the event loop until every finished job has been collected.
inline bool collect_jobs(TacticalMapWidget& map, int timeout_ms = 10000) {
    return wait_until(
        [&] {
            map._poll_async_jobs();
            return map._executor->pending_count() == 0;
        },
        timeout_ms);
}

}  // namespace orvex::test
