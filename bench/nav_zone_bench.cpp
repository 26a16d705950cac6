// The navigation zone of full-size "jangan" (orvex-datagen --full): a cold
// load from a pack (time, bytes held, resident growth, heap peak during the
// load, building against reading and unpacking the files) and the zone's
// queries on a fixed-seed mix of points in the city and in open country;
// then the load of each former finding of the navigation fuzz target
// (fuzz/regressions/nav, below ORVEX_SOURCE_DIR or the source tree this
// program was built from), damaged files that once held the loader.
// One core; release build. Prints one "target NAME: FIGURE (BOUND) met|missed"
// line per target.

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/bench_targets.h"
#include "bench/nav_bench_support.h"
#include "core/errors.h"
#include "core/assets/asset_pack.h"
#include "core/nav/zone_nav_data.h"
#include "fuzz/nav_harness.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/demo_places.h"
#include "tools/datagen/zone_gen.h"

// ---- Live heap bytes. Qt's byte arrays (the zone's file buffers) come
// from malloc, not operator new, so the count is kept one level down: the
// allocation functions of the C library are replaced (the global operator
// new and delete of the C++ library call them).
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {
std::atomic<std::int64_t> g_live{0};
std::atomic<std::int64_t> g_peak{0};

void* counted(void* p) {
    if (!p) return p;
    const auto n = std::int64_t(malloc_usable_size(p));
    const std::int64_t live = g_live.fetch_add(n, std::memory_order_relaxed) + n;
    std::int64_t peak = g_peak.load(std::memory_order_relaxed);
    while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
    return p;
}
void uncount(void* p) {
    if (p) g_live.fetch_sub(std::int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
}
}  // namespace

extern "C" {
void* malloc(std::size_t n) { return counted(__libc_malloc(n)); }
void* calloc(std::size_t n, std::size_t m) { return counted(__libc_calloc(n, m)); }
void* realloc(void* p, std::size_t n) {
    uncount(p);
    void* q = __libc_realloc(p, n);
    if (!q && p && n) return counted(p);  // the old block stays
    return counted(q);
}
void free(void* p) {
    uncount(p);
    __libc_free(p);
}
void* memalign(std::size_t a, std::size_t n) { return counted(__libc_memalign(a, n)); }
void* aligned_alloc(std::size_t a, std::size_t n) { return counted(__libc_memalign(a, n)); }
int posix_memalign(void** out, std::size_t a, std::size_t n) {
    void* p = counted(__libc_memalign(a, n));
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}

namespace {

using namespace orvex;
using namespace orvex::bench;

double resident_bytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0.0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0.0;
}

// The folder of the navigation fuzz target's former findings.
QString regressions_dir() {
    const QByteArray env = qgetenv("ORVEX_SOURCE_DIR");
    QStringList roots;
    if (!env.isEmpty()) roots << QString::fromLocal8Bit(env);
    // build/<flavour>/bench/ below the source root.
    roots << QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath() + QStringLiteral("/../../../..");
    roots << QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/..");
    for (const QString& r : roots) {
        const QString d = QDir::cleanPath(r + QStringLiteral("/fuzz/regressions/nav"));
        if (QFileInfo(d).isDir()) return d;
    }
    return {};
}

// The load of each former finding, median of five, in ms; the slowest is
// the figure.
void regression_loads() {
    const QString dir = regressions_dir();
    double slowest = 0.0;
    int inputs = 0;
    for (const QFileInfo& fi : QDir(dir).entryInfoList(QDir::Files, QDir::Name)) {
        QFile f(fi.filePath());
        if (fi.size() == 0 || !f.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = f.readAll();
        const fuzz::NavFiles files = fuzz::split_nav_input(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        const MemoryZoneSource src = fuzz::nav_source(files, QStringLiteral("fz"));
        std::vector<double> runs;
        bool refused = false;
        for (int i = 0; i < 5; ++i) {
            const auto t0 = Clock::now();
            try {
                const ZoneNavData z(QStringLiteral("fz"), QString(), src);
            } catch (const DataError&) {
                refused = true;
            }
            runs.push_back(ms_since(t0));
        }
        const double ms = median(runs);
        std::printf("regression input %s (%lld bytes): load %.3f ms%s\n", qPrintable(fi.fileName()),
                    static_cast<long long>(fi.size()), ms, refused ? ", refused" : "");
        slowest = std::max(slowest, ms);
        ++inputs;
    }
    if (inputs == 0)
        setup_failed("no former findings of the navigation fuzz target under " +
                     (dir.isEmpty() ? std::string("fuzz/regressions/nav (set ORVEX_SOURCE_DIR)") : dir.toStdString()));
    target("zone_load_regression_input_ms", slowest, 50.0, "ms", inputs > 0 && slowest <= 50.0);
}

}  // namespace

// Writes the full-size "jangan" into a pack (in a child process, so that
// the generator's memory does not hide the load's resident growth).
void make_pack(const QString& dir, const QString& pack_path) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) setup_failed("cannot start the process that writes the pack");
    if (pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) setup_failed("the pack of the generated zones was not written");
        return;
    }
    const QString stage = dir + QStringLiteral("/stage");
    const auto zones = datagen::full_zones();
    const datagen::ZoneFiles* jangan = nullptr;
    for (const auto& z : zones)
        if (z.key == QLatin1String("jangan")) jangan = &z;
    const QString zdir = stage + QStringLiteral("/data/vavuvo_extracted/assets/zones/jangan/");
    QDir().mkpath(zdir);
    const auto write = [](const QString& path, const QByteArray& b) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size()) _exit(1);
    };
    write(zdir + QStringLiteral("heights.bin"), *jangan->heights);
    write(zdir + QStringLiteral("move.json"), *jangan->move);
    write(zdir + jangan->nav_name, *jangan->nav);
    datagen::pack_asset_tree(stage, pack_path);
    std::printf("jangan: heights %.2f MB, navigation file %.2f MB, %d blockers kept, %d water areas\n",
                double(jangan->heights->size()) / 1e6, double(jangan->nav->size()) / 1e6, jangan->kept_blockers,
                jangan->water_rects);
    std::fflush(stdout);
    _exit(0);
}

int main() {
    QTemporaryDir dir;
    std::printf("generating the full-size zones...\n");
    const QString pack_path = dir.path() + QStringLiteral("/assets.pack");
    make_pack(dir.path(), pack_path);

    const AssetPack pack(pack_path, QString());
    const AssetZoneSource source(pack);
    const QString folder = zone_folder(QStringLiteral("jangan")) + QLatin1Char('/');

    // Cold load: the first construction from the pack.
    const double rss0 = resident_bytes();
    const std::int64_t live0 = g_live.load();
    g_peak.store(live0);
    auto t0 = Clock::now();
    std::unique_ptr<ZoneNavData> zone = std::make_unique<ZoneNavData>(QStringLiteral("jangan"), QString(), source);
    const double cold_ms = ms_since(t0);
    const double peak = double(g_peak.load() - live0);
    const double rss_growth = resident_bytes() - rss0;
    const double held = double(zone->memory_bytes());
    const double samples = double(zone->_h_raw.size());

    // Warm repeats of the load and of reading + unpacking the same files.
    std::vector<double> loads, reads;
    for (int i = 0; i < 7; ++i) {
        t0 = Clock::now();
        for (const char* name : {"heights.bin", "move.json", "nav_p8.bin"}) {
            const auto b = pack.read_bytes(folder + QLatin1String(name));
            if (!b) setup_failed(std::string("the pack holds no ") + name);
        }
        reads.push_back(ms_since(t0));
        t0 = Clock::now();
        const ZoneNavData again(QStringLiteral("jangan"), QString(), source);
        loads.push_back(ms_since(t0));
    }
    const double load_ms = median(loads), read_ms = median(reads), build_ms = load_ms - read_ms;
    std::printf("load: cold %.1f ms, median %.1f ms (read and unpack %.1f ms, build %.1f ms); held %.2f MB "
                "(height samples %.2f MB); resident +%.2f MB; peak +%.2f MB; %lld blockers, %zu cells, %zu "
                "surface cells, %zu deep water areas\n",
                cold_ms, load_ms, read_ms, build_ms, held / 1e6, samples / 1e6, rss_growth / 1e6, peak / 1e6,
                static_cast<long long>(zone->blocker_count), zone->_grid.size(), zone->_surf_grid.size(),
                zone->_deep_water_rects.size());
    target("zone_cold_load_ms", cold_ms, 150.0, "ms", cold_ms <= 150.0);
    target("zone_held_mb", held / 1e6, 16.0, "MB", held <= 16e6);
    target("zone_load_peak_over_held", peak / held, 2.0, "x", peak <= 2.0 * held);
    target("zone_build_over_read", build_ms / read_ms, 2.0, "x", build_ms <= 2.0 * read_ms);

    // Points: the city around the town and open country, fixed seed.
    Rng rng{20240601};
    std::vector<std::pair<double, double>> mix, outside_water, plain;
    const demo::Area& walls = demo::TOWNS[0].walls;
    const double wx0 = zone->_h_ox, wz0 = zone->_h_oz;
    const double wx1 = wx0 + zone->_h_cell * double(zone->_h_cols), wz1 = wz0 + zone->_h_cell * double(zone->_h_rows);
    for (int i = 0; i < 20000; ++i) {
        const bool city = i % 2 == 0;
        const double x = city ? walls.x0 - 600 + rng.next() * (walls.x1 - walls.x0 + 1200) : wx0 + rng.next() * (wx1 - wx0);
        const double z = city ? walls.z0 - 600 + rng.next() * (walls.z1 - walls.z0 + 1200) : wz0 + rng.next() * (wz1 - wz0);
        mix.emplace_back(x, z);
        bool in_water = false;
        for (const auto& w : zone->_deep_water_rects) in_water = in_water || (w.x0 <= x && x <= w.x1 && w.z0 <= z && z <= w.z1);
        if (!in_water) outside_water.emplace_back(x, z);
        const auto cell = nav::surf_key(nav::floor_index(x / 2.0), nav::floor_index(z / 2.0));
        if (!zone->_surf_grid.find(cell)) plain.emplace_back(x, z);
    }
    // Bridge gaps: cells without a surface between surface cells along x.
    std::vector<std::pair<double, double>> gaps;
    std::vector<double> gap_ref;
    zone->_surf_grid.for_each([&](std::int64_t key, double v) {
        const std::int64_t gx = std::int32_t(std::uint32_t(std::uint64_t(key) >> 32)), gz = std::int32_t(std::uint32_t(key));
        if (zone->_surf_grid.find(nav::surf_key(gx + 1, gz))) return;
        for (int d = 2; d <= 5; ++d)
            if (zone->_surf_grid.find(nav::surf_key(gx + d, gz))) {
                gaps.emplace_back((double(gx + 1) + 0.5) * 2.0, (double(gz) + 0.5) * 2.0);
                gap_ref.push_back(v);
                return;
            }
    });
    std::printf("points: %zu mixed, %zu outside deep water, %zu plain cells, %zu bridge-gap cells\n", mix.size(),
                outside_water.size(), plain.size(), gaps.size());
    const ZoneNavData& z = *zone;
    const double terrain_ns = per_call_ns(mix, [&](double x, double zz) { return z.terrain_at(x, zz); });
    const double floor_ns = per_call_ns(plain, [&](double x, double zz) { return z.sample_floor_y(x, zz); });
    std::size_t gi = 0;
    const double gap_ns = gaps.empty() ? 0.0 : per_call_ns(gaps, [&](double x, double zz) {
        const double r = gap_ref[gi++ % gap_ref.size()];
        return z.sample_floor_y(x, zz, r);
    });
    const double blocked_ns = per_call_ns(mix, [&](double x, double zz) { return double(z.is_blocked(x, zz)); });
    const double water_ns = per_call_ns(outside_water, [&](double x, double zz) { return double(z.is_deep_water(x, zz)); });
    if (std::getenv("NAV_BENCH_PARTS")) {
        const double g = per_call_ns(mix, [&](double x, double zz) { return double(z._grid.find(nav::cell_key_of(x, zz)).size()); });
        const double w = per_call_ns(mix, [&](double x, double zz) { return double(z.is_deep_water(x, zz)); });
        std::printf("parts: grid find %.1f ns, deep water (mix) %.1f ns\n", g, w);
    }
    target("terrain_at_ns", terrain_ns, 25.0, "ns", terrain_ns <= 25.0);
    target("sample_floor_y_plain_ns", floor_ns, 70.0, "ns", floor_ns <= 70.0);
    target("sample_floor_y_bridge_gap_ns", gap_ns, 400.0, "ns", !gaps.empty() && gap_ns <= 400.0);
    target("is_blocked_ns", blocked_ns, 40.0, "ns", blocked_ns <= 40.0);
    target("is_deep_water_outside_ns", water_ns, 10.0, "ns", water_ns <= 10.0);

    // The densest sector's records.
    std::int64_t dense = 0;
    std::size_t most = 0;
    z._sector_blockers.for_each([&](std::int64_t key, std::span<const std::uint32_t> l) {
        if (l.size() > most) {
            most = l.size();
            dense = key;
        }
    });
    std::vector<double> sector_us;
    for (int i = 0; i < 51; ++i) {
        t0 = Clock::now();
        const auto recs = z.get_sector_blockers(nav::unpack_sector(dense));
        sector_us.push_back(ms_since(t0) * 1e3);
        if (recs.size() != most) std::abort();
    }
    const double sector = median(sector_us);
    std::printf("densest sector: %zu blockers\n", most);
    target("get_sector_blockers_densest_us", sector, 50.0, "us", sector <= 50.0);

    // The fuzz target's former findings: each loads (or is refused) at once.
    std::fflush(stdout);
    regression_loads();
    return 0;
}
