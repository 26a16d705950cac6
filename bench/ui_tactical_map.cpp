// The tactical map's frame, background, pan, zoom, collection, memory and
// tick costs on a shown 1920 x 1080 widget (offscreen, device pixel ratio
// 1) over a full scene: tiles for a 20 x 12 sector block, the atlas,
// teleport points, 60 NPC pins with icons, 40 town and 30 world labels,
// 300 entities (10 uniques, one selected, one hovered), a 30-point route
// with a destination, a training circle, a 6-row party panel and the HUD.
// Each target is the wall time; the interface thread's CPU time per frame
// is shown beside it (the machine is shared).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <map>
#include <random>

#include "bench/bench_targets.h"
#include "bench/ui_bench_main.h"
#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/async/task_wait.h"
#include "core/i18n/units.h"
#include "ui/map/map_jobs.h"
#include "ui/map/tactical_map_widget.h"

using namespace orvex;

namespace {

// The point lies inside its sector, not on an edge: with the origins used by boxes(), sector 168
// starts at x = 33 * 288 = 9504 and sector 97 at z = 5 * 288 = 1440, so the player stands 144 and
// 192 units in.
constexpr double PX = 9648.0, PZ = 1632.0;  // sector (168, 97)

double wall_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// CPU time of the calling thread alone: time spent waiting, and work done by the job threads, does
// not count. Like wall_ms(), a reading has meaning only as a difference from another one.
double cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
// Sorts its own copy, so the caller's samples keep their order. The index is n * p cut to a whole
// number and held to the last element: 40 samples at 0.5 give index 20, and p = 1.0 gives the
// maximum. No samples give 0.0.
double pct(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(double(v.size()) * p))];
}

// `ext` includes the dot and selects the codec. The returned array copies the bytes, because `buf`
// ends with this call.
QByteArray encoded(const cv::Mat& m, const char* ext) {
    std::vector<uchar> buf;
    cv::imencode(ext, m, buf);
    return QByteArray(reinterpret_cast<const char*>(buf.data()), qsizetype(buf.size()));
}

// The scene's asset tree, written once for the process.
class SceneAssets {
public:
    // The order matters: the user directory is pointed at the temporary folder, the files are
    // written, and the reload comes last. The folder already exists here, since members are built
    // before the constructor's body runs. The fixed seed repeats the same tile contents on each
    // run.
    SceneAssets() {
        set_user_dir_override(dir_.path());
        std::mt19937 rng(7);
        for (int gx = 158; gx <= 177; ++gx)
            for (int gz = 91; gz <= 102; ++gz) {
                // The remainders give neighbouring tiles different base colours while each channel
                // stays below 256. Sector (168, 97) gets 40 + 0 * 20 = 40 and 80 + 2 * 25 = 130.
                cv::Mat t(256, 256, CV_8UC3, cv::Scalar(40 + gx % 7 * 20, 80 + gz % 5 * 25, 60));
                // Random discs give the tiles detail, so the codec does not work on one flat
                // colour.
                for (int k = 0; k < 30; ++k)
                    cv::circle(t, {int(rng() % 256), int(rng() % 256)}, 6 + int(rng() % 20),
                               cv::Scalar(int(rng() % 255), int(rng() % 255), int(rng() % 255)), -1);
                write(QStringLiteral("ui/maps/detail/%1x%2.webp").arg(gx).arg(gz), encoded(t, ".webp"));
            }
        // cv::Mat takes rows first: this image is 3424 pixels wide and 864 high.
        write(QStringLiteral("ui/maps/overview.jpg"), encoded(cv::Mat(864, 3424, CV_8UC3, cv::Scalar(30, 60, 40)), ".jpg"));
        for (const char* n : {"map_icon_tel01@2x.png", "gate@2x.png", "npc_a.png", "npc_b.png"})
            write(QStringLiteral("ui/maps/icons/") + QString::fromLatin1(n),
                  encoded(cv::Mat(32, 32, CV_8UC3, cv::Scalar(200, 100, 50)), ".png"));
        QString npcs, towns, labels;
        // A grid of 12 columns and 5 rows, from (PX - 900, PZ - 450) to (PX + 750, PZ + 270). The
        // comma goes before each element except the first, which keeps the array valid JSON. Every
        // second pin names its icon with a res/ prefix, although the file itself is written
        // without one.
        for (int i = 0; i < 60; ++i)
            npcs += QStringLiteral(R"(%1{"x": %2, "z": %3, "icon": "%4", "name": "N%5"})")
                        .arg(i ? "," : "")
                        .arg(PX - 900 + (i % 12) * 150)
                        .arg(PZ - 450 + (i / 12) * 180)
                        .arg(i % 2 ? "npc_a.png" : "res/npc_b.png")
                        .arg(i);
        // Ten columns and four rows, with the three name words taken in turn: "Gate 0", "Storage
        // 1", "Plaza 2", "Gate 3".
        for (int i = 0; i < 40; ++i)
            towns += QStringLiteral(R"(%1{"x": %2, "z": %3, "name": "%4 %5"})")
                         .arg(i ? "," : "")
                         .arg(PX - 850 + (i % 10) * 170)
                         .arg(PZ - 400 + (i / 10) * 200 + 40)
                         .arg(i % 3 == 0 ? "Gate" : i % 3 == 1 ? "Storage" : "Plaza")
                         .arg(i);
        // Six columns and five rows. The tier runs through -1, 0, 1 and 2, so labels 0 to 3 cover
        // all four values.
        for (int i = 0; i < 30; ++i)
            labels += QStringLiteral(R"(%1{"x": %2, "z": %3, "name": "Region %4", "tier": %5})")
                          .arg(i ? "," : "")
                          .arg(PX - 800 + (i % 6) * 300)
                          .arg(PZ - 420 + (i / 6) * 190 + 80)
                          .arg(i)
                          .arg(i % 4 - 1);
        write(QStringLiteral("data/vavuvo_extracted/assets/data/orig_map.json"),
              (QStringLiteral(R"({"npcs": {"t": [)") + npcs + QStringLiteral(R"(]}, "towns": {"t": {"labels": [)") +
               towns + QStringLiteral(R"(]}}, "labels": [)") + labels + QStringLiteral("]}"))
                  .toUtf8());
        reload_assets();
    }

private:
    // `rel` is relative to the temporary folder, and missing parent folders are created first. A
    // short write counts as a failure just like a file that does not open, so a truncated image is
    // reported as a setup error.
    void write(const QString& rel, const QByteArray& bytes) {
        const QString path = dir_.filePath(rel);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            bench::setup_failed("cannot write " + path.toStdString());
    }
    // Owns the folder and deletes it when destroyed. The single instance is a function static, so
    // the files last until the process exits and all rigs can share them.
    QTemporaryDir dir_;
};

// Built on the first call and reused afterwards. Anything that reads the scene's files has to call
// this first, as Rig and BM_JobCosts do.
SceneAssets& assets() {
    static SceneAssets a;
    return a;
}

Task<NavRoute> slow_search() {
    co_await delay(std::chrono::milliseconds(60000));  // the store's search is slow
    co_return NavRoute{};
}

// Seeded from the sector, so repeated calls for a sector agree, and a larger `n` extends the
// smaller list: the 50 boxes of BM_JobCosts are also the first 50 of its 2,000. Coordinates are in
// world units from the sector's corner, which is (9504, 1440) for (168, 97). One box in five gets
// 1 as its last value.
SectorDrawData boxes(int gx, int gz, int n) {
    SectorDrawData d;
    std::mt19937 rng(unsigned(gx * 1000 + gz));
    const double x0 = (gx - 135) * 288.0, z0 = (gz - 92) * 288.0;
    for (int i = 0; i < n; ++i)
        d.blockers.emplace_back(x0 + rng() % 288, z0 + rng() % 288, (rng() % 100) / 30.0, 2.0 + rng() % 8,
                                2.0 + rng() % 8, -50, 50, i % 5 == 0 ? 1 : 0);
    return d;
}

// A shown map widget with a hand-driven clock and stubbed navigation. The clock callback holds
// `this`, so a Rig must stay where it was built. `map` is declared last and therefore destroyed
// first, while the clock and the gate it uses still exist.
struct Rig {
    double clock = 1000.0;
    std::shared_ptr<MapJobGate> gate = std::make_shared<MapJobGate>();
    std::unique_ptr<TacticalMapWidget> map;

    explicit Rig(bool full_scene = true, bool held = false) {
        assets();
        if (held) gate->hold();  // cold: no job finishes from the start
        TacticalMapOptions o;
        // Time moves only when a benchmark changes `clock`, so delays of many seconds can be
        // crossed without waiting.
        o.clock = [this] { return clock; };
        // The gate is shared with the widget, which lets a benchmark release the held jobs later
        // through `gate`.
        o.job_gate = gate;
        // The navigation callbacks need no zone files: one zone name for all coordinates, no
        // prepared data, a load that reports success, 200 seeded boxes for any sector, and a
        // search that stays pending for 60 seconds.
        o.nav.zone_for_coords = [](double, double) { return QStringLiteral("jangan"); };
        o.nav.prepare_zone = [](QString) -> Task<std::shared_ptr<const ZoneNavData>> { co_return nullptr; };
        o.nav.load_zone = [](const QString&) { return true; };
        o.nav.get_sector_data = [](int gx, int gz) { return boxes(gx, gz, 200); };
        o.nav.find_path_async = [](NavPoint, NavPoint, std::optional<double>) { return slow_search(); };
        map = std::make_unique<TacticalMapWidget>(nullptr, std::move(o));
        // With the timer stopped, ticks run only where a benchmark calls _on_anim_tick(), and none
        // can slip in while events are processed.
        map->_anim_timer->stop();
        map->resize(1920, 1080);
        map->show();
        QApplication::processEvents();
        if (full_scene) scene();
    }
    void scene() {
        auto& m = *map;
        CharacterStats st;
        st.position = {PX, 0.0, PZ};
        st.name = QStringLiteral("Hero");
        m.update_stats(st);
        EntityTable t;
        std::mt19937 rng(3);
        const char* types[] = {"monster", "npc", "drop", "player", "portal", "pet"};
        // The first ten are uniques and the rest cycle through the six types. Ids start at 1, so
        // id n is index n - 1: the selected id 20 is index 19, an "npc", and the hovered id 21 is
        // index 20, a "drop".
        for (int i = 0; i < 300; ++i) {
            Entity e;
            e.entity_id = 1 + i;
            e.position = {PX - 650 + double(rng() % 1300), 0.0, PZ - 360 + double(rng() % 720)};
            e.entity_type = QString::fromLatin1(i < 10 ? "unique" : types[i % 6]);
            e.rarity = i % 17 == 0 ? QStringLiteral("elite") : QString();
            e.name = QStringLiteral("Ent%1").arg(i);
            e.hp = 50;
            e.max_hp = 100;
            t.insert_or_assign(std::move(e));
        }
        m.update_entities(t);
        m.selected_target_id = 20;
        m.hover_entity_id = 21;
        std::vector<GroundPoint> route;
        // Thirty points 20 units apart, ending at x = PX + 600 and swinging up to 150 units to
        // either side of PZ. The vector is read again for the destination, so it must not be moved
        // into set_waypoints().
        for (int i = 1; i <= 30; ++i) route.emplace_back(PX + i * 20.0, PZ + std::sin(i * 0.3) * 150.0);
        m.set_waypoints(route);
        m.set_destination_point(route.back());
        m.set_training_area(PX - 200, PZ + 100, 60.0);
        std::vector<PartyHudRow> rows(6);
        for (int i = 0; i < 6; ++i) {
            rows[std::size_t(i)].disp_name = QStringLiteral("Member %1").arg(i);
            rows[std::size_t(i)].dist_txt = orvex::units::metres(i * 12.0, 1);
            rows[std::size_t(i)].hp_pct = 20 + i * 15;
            rows[std::size_t(i)].hp_txt =
                orvex::SourceText(QStringLiteral("HP {1}"), {orvex::units::percent(20.0 + i * 15.0)});
        }
        rows[0].is_self = true;
        m.set_party_hud_members(rows, 8);
    }
    // Paints until every image of the view has arrived.
    void settle() {
        // A paint can ask for images, and the next paint can ask for more once those have arrived,
        // hence the rounds. Each round waits at most 20 seconds of real time, as the rig's clock
        // stands still here, and after 50 rounds the loop gives up silently. Do not use it while
        // the gate is held: the pending jobs would not finish and each round would run to its
        // deadline.
        for (int i = 0; i < 50; ++i) {
            map->repaint();
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (map->_executor->pending_count() > 0 && std::chrono::steady_clock::now() < until) {
                QApplication::processEvents();
                // The stopped timer collects nothing, so finished jobs are taken in here; without
                // this call the pending count would not reach zero.
                map->_poll_async_jobs();
            }
            if (!map->_frame_missing && map->_last_bg_key && map->_overview_pixmap) break;
        }
    }
    // Goes through update_stats() like a real position update, and leaves z as it is.
    void move(double dx) {
        CharacterStats st;
        st.position = {map->player_x + dx, 0.0, map->player_z};
        st.name = QStringLiteral("Hero");
        map->update_stats(st);
    }
};

struct Frames {
    std::vector<double> wall, cpu, paint;
    const TacticalMapWidget* map = nullptr;  // set: the paint's own time is kept too
    // Runs `f` once and adds one sample to each list in use. With `map` set, `f` has to paint: the
    // value is read from the widget afterwards, and without a paint the previous frame's time
    // would be recorded again.
    template <class F>
    void time(F&& f) {
        const double w0 = wall_ms(), c0 = cpu_ms();
        f();
        wall.push_back(wall_ms() - w0);
        cpu.push_back(cpu_ms() - c0);
        if (map) paint.push_back(map->_last_paint_total_ms);
    }
};

// The target is the map's paint (paintEvent, HUD included) where one was
// timed, else the call's wall time; the call's wall time (with the
// platform's flush of the backing store) and CPU time are figures.
void report(benchmark::State& state, const std::string& name, const Frames& f, double bound, bool longest = false) {
    // The 95th percentile lets the slowest frames pass: of 600 samples it takes index 570, leaving
    // 29 above it. `longest` takes the maximum, for runs where a single stall is what matters.
    const double q = longest ? 1.0 : 0.95;
    const double call = pct(f.wall, q);
    const double wall = f.paint.empty() ? call : pct(f.paint, q);
    const double cpu = pct(f.cpu, q);
    if (!f.paint.empty()) bench::figure(name + "_repaint_call", call);
    state.counters["wall_ms"] = wall;
    state.counters["cpu_ms"] = cpu;
    // A bound of 0 means no target: the value is recorded as a figure and cannot fail.
    if (bound > 0)
        bench::at_most(name, wall, bound);
    else
        bench::figure(name, wall);
    bench::figure(name + "_cpu", cpu);
}

void BM_FrameMoving(benchmark::State& state) {
    const int variant = int(state.range(0));  // 0 plain, 1 obstacles on, 2 training circle of 500 m
    Rig rig;
    // Set before settle(), so the images this variant needs are loaded before the first timed
    // frame.
    if (variant == 1) rig.map->show_obstacles = true;
    if (variant == 2) rig.map->set_training_area(PX, PZ, 500.0);
    rig.settle();
    Frames f;
    f.map = rig.map.get();
    double dir = 0.25;
    int n = 0;
    for (auto _ : state) {
        // The walk turns back at step 400. That is 399 steps of 0.25, or 99.75 units, which keeps
        // the player inside the starting sector, whose edge is 144 units away.
        if (++n % 400 == 0) dir = -dir;
        rig.move(dir);
        f.time([&] { rig.map->repaint(); });
        if (rig.map->_frame_missing) {  // an overlay evicted meanwhile: let it arrive
            state.PauseTiming();
            rig.settle();
            state.ResumeTiming();
        }
    }
    if (variant == 0) report(state, "map_frame_moving_p95_ms", f, 8.0);
    if (variant == 1) report(state, "map_frame_moving_obstacles_p95_ms", f, 0);
    if (variant == 2) report(state, "map_frame_moving_training_500m_p95_ms", f, 0);
}
BENCHMARK(BM_FrameMoving)->Arg(0)->Arg(1)->Arg(2)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_FrameStill(benchmark::State& state) {
    Rig rig;
    rig.settle();
    Frames f;
    f.map = rig.map.get();
    for (auto _ : state) f.time([&] { rig.map->repaint(); });
    report(state, "map_frame_still_p95_ms", f, 5.0);
}
BENCHMARK(BM_FrameStill)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_BackgroundRebuildCached(benchmark::State& state) {
    Rig rig;
    rig.settle();
    // `map` stays unset because no paintEvent runs here; the target is then checked against the
    // wall time of the call.
    Frames f;
    double dir = 0.25;
    int n = 0;
    for (auto _ : state) {
        if (++n % 400 == 0) dir = -dir;
        rig.map->player_x += dir;  // a changed key
        f.time([&] { rig.map->_draw_background_layer(1920, 1080, 960, 540); });
    }
    report(state, "map_bg_rebuild_cached_p95_ms", f, 2.0);
}
BENCHMARK(BM_BackgroundRebuildCached)->Iterations(600)->Unit(benchmark::kMillisecond);

// sendEvent() delivers before it returns, so the widget has handled the event when the next
// repaint is timed. On release the set of held buttons is empty, as Qt reports it.
void send_mouse(QWidget& w, QEvent::Type type, Qt::MouseButton b, QPointF p) {
    QMouseEvent ev(type, p, w.mapToGlobal(p), b, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b),
                   Qt::NoModifier);
    QApplication::sendEvent(&w, &ev);
}

void BM_PanCold(benchmark::State& state) {
    for (auto _ : state) {
        Rig rig(true, true);  // no job finishes during the drag
        rig.map->repaint();  // cold images, warm fonts: one paint before the drag
        Frames f;
        f.map = rig.map.get();
        QPointF p(1800, 540);
        send_mouse(*rig.map, QEvent::MouseButtonPress, Qt::RightButton, p);
        const double eff = TacticalMapWidget::BASE_SCALE * rig.map->zoom;
        // The length of 40 sectors in screen pixels at the current zoom.
        const double total_px = 40 * 288.0 * eff;
        for (double moved = 0; moved < total_px; moved += 60) {
            p.setX(p.x() - 60);
            // The drag has reached the left side, so the button is lifted and pressed again at x =
            // 1800. From there 28 steps of 60 reach x = 120 and the 29th wraps. A wrap step adds
            // to `moved` but is not painted or timed.
            if (p.x() < 100) {
                send_mouse(*rig.map, QEvent::MouseButtonRelease, Qt::RightButton, p);
                p.setX(1800);
                send_mouse(*rig.map, QEvent::MouseButtonPress, Qt::RightButton, p);
                continue;
            }
            send_mouse(*rig.map, QEvent::MouseMove, Qt::RightButton, p);
            f.time([&] { rig.map->repaint(); });
        }
        send_mouse(*rig.map, QEvent::MouseButtonRelease, Qt::RightButton, p);
        report(state, "map_pan_cold_longest_paint_ms", f, 16.0, true);
        // Released after the report, so no image arrives during the drag, and before the rig goes
        // out of scope, so the held jobs can finish.
        rig.gate->release();
    }
}
BENCHMARK(BM_PanCold)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ZoomSweepCold(benchmark::State& state) {
    for (auto _ : state) {
        Rig rig(true, true);
        rig.map->zoom = 6.0;
        rig.map->repaint();  // cold images, warm fonts
        Frames f;
        f.map = rig.map.get();
        for (int i = 0; i < 30; ++i) {
            // An angle delta of 120 is one notch of a standard wheel; the negative sign turns it
            // towards the user. The cursor is off the widget's centre of (960, 540).
            QWheelEvent ev(QPointF(900, 500), rig.map->mapToGlobal(QPointF(900, 500)), QPoint(), QPoint(0, -120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(rig.map.get(), &ev);
            f.time([&] { rig.map->repaint(); });
        }
        report(state, "map_zoom_sweep_longest_paint_ms", f, 16.0, true);
        rig.gate->release();
    }
}
BENCHMARK(BM_ZoomSweepCold)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PollFull(benchmark::State& state) {
    const cv::Mat tile(256, 256, CV_8UC3, cv::Scalar(1, 2, 3));
    const cv::Mat obs(512, 512, CV_8UC4, cv::Scalar(0, 0, 200, 100));
    // Declared outside the loop, so the longest poll is taken over all five iterations.
    Frames f;
    for (auto _ : state) {
        state.PauseTiming();
        Rig rig(false);
        // Distinct keys make 97 separate jobs: 49 obstacle images of 1 MiB and 48 tiles of 192
        // KiB. Each job clones its image, since copying a cv::Mat shares the pixels.
        for (int i = 0; i < 97; ++i) {
            if (i % 2)
                rig.map->_submit_job(MapJobKind::tile, i, 0, [tile] { return std::optional(RenderJobResult{"rgb", tile.clone()}); });
            else
                rig.map->_submit_job(MapJobKind::obs, i, 0, [obs] { return std::optional(RenderJobResult{"bgra", obs.clone()}); });
        }
        // All jobs finish before timing starts, so the samples hold the collecting alone and not
        // the work of the threads.
        rig.map->_executor->thread_pool().waitForDone(20000);
        rig.map->_executor->thread_pool().releaseThread();
        rig.map->_executor->thread_pool().reserveThread();
        state.ResumeTiming();
        while (rig.map->_executor->pending_count() > 0) f.time([&] { rig.map->_poll_async_jobs(); });
    }
    report(state, "map_poll_longest_ms", f, 7.0, true);
}
BENCHMARK(BM_PollFull)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CacheBytes(benchmark::State& state) {
    for (auto _ : state) {
        Rig rig(false);
        auto& m = *rig.map;
        const QPixmap tile = QPixmap::fromImage(QImage(256, 256, QImage::Format_RGB888));
        QImage oi(512, 512, QImage::Format_ARGB32);
        oi.fill(Qt::transparent);
        const QPixmap chunk = QPixmap::fromImage(QImage(512, 512, QImage::Format_RGB888));
        // The caches are offered 200 entries each under distinct keys. copy() matters: pixmaps
        // share their pixels when assigned, and the entries would otherwise all refer to one
        // image.
        for (int i = 0; i < 200; ++i) {
            m._tile_cache.put({i, 0}, tile.copy(), TacticalMapWidget::TILE_CAP);
            m._macro_cache.put({i, 0}, chunk.copy(), TacticalMapWidget::MACRO_CAP);
            m._obs_tile_cache.put({i, 0}, QPixmap::fromImage(oi), TacticalMapWidget::OBS_CAP);
        }
        const double full = double(m.cache_bytes()) / (1024.0 * 1024.0);
        bench::at_most("map_cache_bytes_full_mib", full, 120.0);

        // Shown and painted, then hidden past the release delay.
        Rig shown;
        shown.settle();
        shown.map->hide();
        // Sixty seconds pass on the rig's clock, and one tick by hand gives the hidden map its
        // chance to release the images.
        shown.clock += 60.0;
        shown.map->_on_anim_tick();
        bench::at_most("map_cache_bytes_released_mib", double(shown.map->image_bytes()) / (1024.0 * 1024.0), 0.5);

        // The scaled tile copies at two zooms.
        for (double z : {1.35, 6.0}) {
            // A fresh rig for each zoom keeps one zoom's copies out of the other's figure. The
            // zoom is set before settle(), so the images are prepared for it.
            Rig r;
            r.map->zoom = z;
            r.settle();
            bench::figure(z < 2 ? "map_scaled_copies_mib_zoom_1_35" : "map_scaled_copies_mib_zoom_6",
                          double(r.map->scaled_copy_bytes()) / (1024.0 * 1024.0));
        }
    }
}
BENCHMARK(BM_CacheBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AnimTick(benchmark::State& state) {
    Rig rig;
    rig.settle();
    auto& m = *rig.map;
    std::vector<double> us;
    for (auto _ : state) {
        rig.clock += 0.033;
        m._last_paint_ts = rig.clock;
        m.player_x += 0.2;  // walking: the stuck test sees progress
        // At 0.2 units a tick, 500 units take about 2,500 ticks, so the route is renewed during
        // the run. Without this the later ticks would have no route to follow and would measure
        // less work.
        if (m.waypoints().empty() || m.player_x > PX + 500) {
            state.PauseTiming();
            m.player_x = PX;
            std::vector<GroundPoint> route;
            for (int i = 1; i <= 30; ++i) route.emplace_back(PX + i * 20.0, PZ);
            m.set_waypoints(route);
            state.ResumeTiming();
        }
        const double w0 = wall_ms();
        m._on_anim_tick();
        us.push_back((wall_ms() - w0) * 1000.0);
    }
    // Of 5,000 ticks this takes index 4950, so 49 slower ones may lie above the target.
    bench::at_most("map_anim_tick_p99_us", pct(us, 0.99), 100.0);
}
BENCHMARK(BM_AnimTick)->Iterations(5000);

void BM_StuckRecoveryTick(benchmark::State& state) {
    Rig rig;
    rig.settle();
    auto& m = *rig.map;
    Frames f;
    for (auto _ : state) {
        state.PauseTiming();
        // The tick changes the route and the recovery state, so both are set up again each time.
        // The player is never moved, and the clock jumps two seconds, so the tick sees no
        // progress. The counters are written after the route, so they hold these values whatever
        // the setters do.
        m.set_waypoints({{PX + 300, PZ}});
        m.set_destination_point({PX + 300, PZ});
        m._stuck_ticks = 1;
        m._stuck_recovery_stage = 1;
        rig.clock += 2.0;
        m._last_paint_ts = rig.clock;  // a map being looked at: no release in this tick
        state.ResumeTiming();
        f.time([&] { m._on_anim_tick(); });  // a recovery: side step, the tail on the store's workers
    }
    report(state, "map_stuck_recovery_tick_longest_ms", f, 2.0, true);
}
BENCHMARK(BM_StuckRecoveryTick)->Iterations(300)->Unit(benchmark::kMillisecond);

// What each live layer of a still frame costs, drawn on an image of the
// widget's size (figures).
void BM_LayerCosts(benchmark::State& state) {
    Rig rig;
    // Needed before the loop: the "blit" layer dereferences the cached background, which exists
    // only once a frame has been built.
    rig.settle();
    auto& m = *rig.map;
    QImage img(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    std::map<std::string, std::vector<double>> t;
    for (auto _ : state) {
        QPainter p(&img);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        auto time = [&](const char* name, auto&& f) {
            const double w0 = wall_ms();
            f();
            t[name].push_back(wall_ms() - w0);
        };
        time("blit", [&] { p.drawPixmap(QPointF(0, 0), *m._bg_cache_pixmap); });
        time("landmarks", [&] { m._draw_map_landmarks_and_npcs(p, 1920, 1080, 960, 540); });
        time("training", [&] { m._draw_training_area(p, 960, 540); });
        time("route", [&] { m._draw_navigation_route(p, 960, 540); });
        time("entities", [&] { m._draw_entities(p, 1920, 1080, 960, 540); });
        time("marker", [&] { m._draw_player_marker(p, 960, 540); });
        time("hud", [&] { m._draw_hud_overlays(p, 1920, 1080, 960, 540); });
        time("party", [&] { m._draw_party_hud(p, 1920, 1080); });
        // The difference from "hud" is the party panel's share within the HUD pass, while "party"
        // times the panel by a direct call. The flag is restored because the next iteration's
        // "hud" needs it.
        time("hud_without_party", [&] {
            m.show_party_hud = false;
            m._draw_hud_overlays(p, 1920, 1080, 960, 540);
            m.show_party_hud = true;
        });
    }
    for (const auto& [name, v] : t) bench::figure("map_layer_" + name + "_median_ms", pct(v, 0.5));
}
BENCHMARK(BM_LayerCosts)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_JobCosts(benchmark::State& state) {
    assets();
    const QString tile = QStringLiteral("ui/maps/detail/168x97.webp");
    // The sixteen sectors, 160 to 163 by 92 to 95, all lie inside the block of tiles that
    // SceneAssets writes.
    std::vector<MacroSource> sixteen;
    for (int dx = 0; dx < 4; ++dx)
        for (int dz = 0; dz < 4; ++dz)
            sixteen.push_back({dx, dz, QStringLiteral("ui/maps/detail/%1x%2.webp").arg(160 + dx).arg(92 + dz)});
    const SectorDrawData few = boxes(168, 97, 50), many = boxes(168, 97, 2000);
    std::vector<double> decode, compose, obs_few, obs_many;
    for (auto _ : state) {
        double t = wall_ms();
        // The jobs are called directly on this thread, with no executor or gate in between.
        // DoNotOptimize keeps the compiler from dropping a result nobody reads.
        benchmark::DoNotOptimize(MapJobs::_job_decode_tile(tile));
        decode.push_back(wall_ms() - t);
        t = wall_ms();
        benchmark::DoNotOptimize(MapJobs::_job_compose_macro(sixteen));
        compose.push_back(wall_ms() - t);
        t = wall_ms();
        // 512 pixels cover a sector of 288 units, about 1.78 pixels per unit. The origin (135, 92)
        // has to match the one in boxes(), or the boxes would fall outside the image.
        benchmark::DoNotOptimize(MapJobs::rasterise_obstacles(few, 168, 97, 512, 288.0, 135, 92));
        obs_few.push_back(wall_ms() - t);
        t = wall_ms();
        benchmark::DoNotOptimize(MapJobs::rasterise_obstacles(many, 168, 97, 512, 288.0, 135, 92));
        obs_many.push_back(wall_ms() - t);
    }
    bench::figure("map_job_decode_tile_ms", pct(decode, 0.5));
    bench::figure("map_job_compose_macro_16_ms", pct(compose, 0.5));
    bench::figure("map_job_obstacles_50_boxes_ms", pct(obs_few, 0.5));
    bench::figure("map_job_obstacles_2000_boxes_ms", pct(obs_many, 0.5));
}
BENCHMARK(BM_JobCosts)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_ui_benchmarks(argc, argv); }
