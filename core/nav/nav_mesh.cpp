// The store's zones: the published snapshot, zone keys, the zone of a
// position or sector, and building, dropping and remembering zones.

#include "core/nav/nav_mesh.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <string>

#include "core/app_paths.h"
#include "core/game_data/data_text.h"
#include "core/i18n/source_text.h"
#include "core/nav/nav_view.h"
#include "core/text.h"

namespace orvex {

namespace {

// Zones live in snapshots that are replaced whole. A writer takes _zone_lock, copies the newest
// snapshot, changes the copy, rebuilds its derived fields with finish() where zones or keys
// changed, and publishes it; reading a published snapshot needs no such lock. A position becomes a
// slot number in pick(), and the slot says loaded, known to have no data, or not yet known, in
// which case ensure_key() builds the zone. A NavView stays on one snapshot and holds what it had
// built meanwhile.
constexpr std::string_view NOTICE = "[NAV_MESH] ";

// A count with its noun: the row for one ("1 su alanı", no place) when
// `n` is 1, else the row with the figure as its place: two rows, so each
// language says one and many its own way.
SourceText counted(std::int64_t n, const char* one, const char* many) {
    // Only exactly 1 takes the first row; 0 takes the other, as in "0 su alanı".
    if (n == 1) return SourceText(QString::fromUtf8(one));
    return SourceText(QString::fromUtf8(many), {plain(QString::number(n))});
}

// The line of a zone built, which a healthy start writes too, in the
// reader's language. The interface thread owns the current language and
// the text path's state, so the line is made there: a build on a worker
// (the store's pool, a path search) posts it to that thread.
void say_loaded(const QString& key, const ZoneNavData& zone) {
    const SourceText line(QStringLiteral("[NAV_MESH] '{1}' yüklendi: {2}, {3}."),
                          {plain(key), counted(zone.blocker_count, "1 aktif zemin engeli", "{1} aktif zemin engeli"),
                           counted(std::int64_t(zone._water_rects.size()), "1 su alanı", "{1} su alanı")});
    // Captures the line by value, since the queued call can run after `key` and `zone` are gone.
    const auto say = [line] { text::print_line(render(line).toStdString()); };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) say();
    else QMetaObject::invokeMethod(app, say, Qt::QueuedConnection);
}

// Rows with fewer than three words leave empty views, which the search must skip: every name
// contains the empty string.
struct Alias {
    std::array<std::string_view, 3> words;
    std::string_view key;
};
// Tested in this order; the first row with a word inside the name wins.
constexpr std::array<Alias, 12> ALIASES = {{
    {{"jangan"}, "jangan"},
    {{"donwhang", "dunhuang", "donhwang"}, "donwhang"},
    {{"hotan", "khotan"}, "hotan"},
    {{"samarkand"}, "samarkand"},
    {{"europe", "constantinople", "istanbul"}, "europe"},
    {{"zealot"}, "zealot_hideout"},
    {{"kalia"}, "kalia_hideout"},
    {{"colosseum", "survival"}, "survival_colosseum"},
    {{"battle_arena"}, "battle_arena_random"},
    {{"sook"}, "sook_ctf"},
    {{"ctf"}, "ctf"},
    {{"1v1"}, "arena_1v1"},
}};

// While one of these is current, positions near the origin belong to it.
constexpr std::array<std::string_view, 5> INSTANCE_ZONES = {"zealot_hideout", "kalia_hideout", "sook_ctf", "ctf",
                                                            "arena_1v1"};
// Half the edge of a square around the origin, tested on each axis by itself. It isn't a multiple
// of 288, so its border runs through the middle of sectors.
constexpr double INSTANCE_REACH = 1200.0;

QString latin(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }
bool same(QStringView a, std::string_view b) { return a == QLatin1String(b.data(), qsizetype(b.size())); }

std::string describe(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "unknown error";
    }
}

// A shallow copy: the zones themselves are shared, so the raw pointers in the copied slots stay
// good until the copy's zone list changes.
std::shared_ptr<NavSnapshot> copy_of(const NavSnapshot& s) { return std::make_shared<NavSnapshot>(s); }

// Ids start at 1, so the 0 of a fresh ReaderCopy matches no store. Unlike an address, an id isn't
// reused by a later store.
std::atomic<std::uint64_t> g_store_ids{0};

// Each thread's copy of the snapshot its last point query read.
struct ReaderCopy {
    std::uint64_t store = 0;
    std::uint64_t generation = 0;
    std::shared_ptr<const NavSnapshot> snap;
};
thread_local ReaderCopy t_reader;

}  // namespace

// ---- Tuning -------------------------------------------------------------------------------

NavTuning NavTuning::unbounded() {
    NavTuning t;
    t.find_path_budget_s = std::numeric_limits<double>::infinity();
    t.astar_budget_s = std::numeric_limits<double>::infinity();
    return t;
}

// The steady clock has an arbitrary start, so only differences between two readings mean anything.
double NavTuning::now() const {
    if (clock) return clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ---- Snapshot -------------------------------------------------------------------------------

void NavSnapshot::finish() {
    // Must run after each change to `current`, `zones` or `no_data` and before publishing;
    // otherwise a slot could still point to a zone the list has dropped. If the current zone is
    // also a region, both its slots get the same answer.
    current_bounds = nav::zone_bounds(current.toStdString());
    current_instance = std::any_of(INSTANCE_ZONES.begin(), INSTANCE_ZONES.end(),
                                   [&](std::string_view z) { return same(current, z); });
    slots[CURRENT] = slot_of(current);
    for (std::size_t i = 0; i < nav::REGION_KEYS.size(); ++i) slots[1 + i] = slot_of(latin(nav::REGION_KEYS[i]));
}

std::shared_ptr<const ZoneNavData> NavSnapshot::loaded(QStringView key) const {
    for (const Entry& e : zones)
        if (e.key == key) return e.zone;
    return nullptr;
}

bool NavSnapshot::known_none(QStringView key) const {
    return std::find(no_data.begin(), no_data.end(), key) != no_data.end();
}

// The default slot at the end means "not known yet" and leads the view to build the zone. The raw
// pointer lives only as long as a snapshot or another owner holds the zone.
NavSnapshot::Slot NavSnapshot::slot_of(QStringView key) const {
    if (key.isEmpty()) return {State::none, nullptr};
    for (const Entry& e : zones)
        if (e.key == key) return {State::loaded, e.zone.get()};
    if (known_none(key)) return {State::none, nullptr};
    return {};
}

QString NavSnapshot::key_of(int pick) const {
    return pick == CURRENT ? current : latin(nav::REGION_KEYS[std::size_t(pick - 1)]);
}

// The order decides: instance square, then the current zone's own sectors, then the region by x.
// With "ctf" current, (500, -300) is CURRENT; (1500, 0) is outside the square and, unless the
// bounds hold it, falls to region 2, pick 3, "hotan". nav_point_ok must come before sector_of,
// which needs finite input.
int NavSnapshot::pick(double x, double z) const {
    if (current_instance && std::abs(x) < INSTANCE_REACH && std::abs(z) < INSTANCE_REACH) return CURRENT;
    if (current_bounds && nav_point_ok(x, z)) {
        const nav::SectorKey sk = nav::sector_of(x, z);
        if (current_bounds->contains(sk.gx, sk.gz)) return CURRENT;
    }
    return 1 + nav::region_by_x(x);
}

// Outside the current bounds the sector's centre decides for all of it: column 135 is judged at x
// = 144. Converting to double first keeps the subtraction from overflowing an int.
QString NavSnapshot::zone_for_sector(int gx, int gz) const {
    if (current_bounds && current_bounds->contains(gx, gz)) return current;
    return key_of(pick((double(gx) - nav::SEC_X + 0.5) * nav::SECTOR_U, (double(gz) - nav::SEC_Z + 0.5) * nav::SECTOR_U));
}

// True only if pick() gives one answer for the whole sector, so the view may keep it. The slack
// errs towards false: the edge at -4320 rules out the columns on both sides, 119 and 120, which
// costs only repeated slow look-ups.
bool NavSnapshot::sector_uniform(nav::SectorKey sk) const {
    constexpr double SLACK = 1.0;
    const double x0 = double(sk.gx - nav::SEC_X) * nav::SECTOR_U, x1 = x0 + nav::SECTOR_U;
    const double z0 = double(sk.gz - nav::SEC_Z) * nav::SECTOR_U, z1 = z0 + nav::SECTOR_U;
    const auto crosses = [](double a, double b, double t) { return a - SLACK <= t && t <= b + SLACK; };
    if (current_instance) {
        const bool x_edge = crosses(x0, x1, -INSTANCE_REACH) || crosses(x0, x1, INSTANCE_REACH);
        const bool z_edge = crosses(z0, z1, -INSTANCE_REACH) || crosses(z0, z1, INSTANCE_REACH);
        const bool x_out = x1 + SLACK < -INSTANCE_REACH || x0 - SLACK > INSTANCE_REACH;
        const bool z_out = z1 + SLACK < -INSTANCE_REACH || z0 - SLACK > INSTANCE_REACH;
        // Clear of the square on one axis is enough for it not to matter. Otherwise a border
        // through the sector means two answers: column 139 spans 1152 to 1440 and holds 1200.
        if (!(x_out || z_out)) {
            if (x_edge || z_edge) return false;
            return true;  // wholly inside the square
        }
    }
    if (current_bounds && current_bounds->contains(sk.gx, sk.gz)) return true;
    for (const double t : nav::REGION_WEST_EDGES)
        if (crosses(x0, x1, t)) return false;
    return true;
}

// ---- View: zone look-up -----------------------------------------------------------------------

NavView::NavView(const ZuvNavMesh& mesh, std::shared_ptr<const NavSnapshot> snap, std::stop_token stop)
    : mesh_(mesh), snap_(std::move(snap)), slots_(snap_->slots), stop_(std::move(stop)) {}

// Finds the zone and, for a uniform sector, stores it with the box in which it holds. A null zone
// is stored too. In a mixed sector the earlier box stays, as it is still true of its own sector.
const ZoneNavData* NavView::zone_at_slow(double x, double z) {
    if (!nav_point_ok(x, z)) return nullptr;
    const ZoneNavData* zd = zone_of_pick(snap_->pick(x, z));
    const nav::SectorKey sk = nav::sector_of(x, z);
    if (snap_->sector_uniform(sk)) {
        // Shrinks the box a little, so points on a sector edge, where rounding could choose the
        // neighbour, are looked up afresh.
        constexpr double EDGE = 1e-6;
        const double x0 = double(sk.gx - nav::SEC_X) * nav::SECTOR_U, z0 = double(sk.gz - nav::SEC_Z) * nav::SECTOR_U;
        in_x0_ = x0 + EDGE;
        in_x1_ = x0 + nav::SECTOR_U - EDGE;
        in_z0_ = z0 + EDGE;
        in_z1_ = z0 + nav::SECTOR_U - EDGE;
        last_zone_ = zd;
    }
    return zd;
}

const ZoneNavData* NavView::zone_of_pick(int pick) {
    const NavSnapshot::Slot& s = slots_[std::size_t(pick)];
    if (s.state == NavSnapshot::State::loaded) return s.zone;
    if (s.state == NavSnapshot::State::none) return nullptr;
    return learn(snap_->key_of(pick));
}

// Looks in the snapshot's lists rather than the slots, so it also serves keys that no pick stands
// for.
const ZoneNavData* NavView::zone_named(const QString& key) {
    const NavSnapshot::Slot s = snap_->slot_of(key);
    if (s.state == NavSnapshot::State::loaded) return s.zone;
    if (s.state == NavSnapshot::State::none) return nullptr;
    return learn(key);
}

// The store publishes a built zone in a newer snapshot that this view doesn't see. learned_
// therefore owns the zone for the view's lifetime, even if the store drops it, and remembers a
// null result so it isn't asked for again.
const ZoneNavData* NavView::learn(const QString& key) {
    for (const auto& [k, z] : learned_)
        if (k == key) return z.get();
    std::shared_ptr<const ZoneNavData> z = mesh_.ensure_key(key);
    learned_.emplace_back(key, z);
    const NavSnapshot::Slot slot{z ? NavSnapshot::State::loaded : NavSnapshot::State::none, z.get()};
    // No early exit: the current zone and a region can share the key, and both slots need the
    // answer.
    for (int p = 0; p < NavSnapshot::PICKS; ++p)
        if (snap_->key_of(p) == key) slots_[std::size_t(p)] = slot;
    return z.get();
}

// ---- Store: zones -----------------------------------------------------------------------------

ZuvNavMesh::ZuvNavMesh(const ZoneFileSource& source, NavTuning tuning)
    : _zones_root(join_path(get_bundle_dir(), {QStringLiteral("data"), QStringLiteral("vavuvo_extracted"),
                                               QStringLiteral("assets"), QStringLiteral("zones")})),
      source_(source),
      id_(++g_store_ids) {
    auto s = std::make_shared<NavSnapshot>();
    s->tuning = std::make_shared<const NavTuning>(std::move(tuning));
    s->finish();
    snap_.store(std::move(s));
}

ZuvNavMesh::~ZuvNavMesh() {
    // Runs before any member is destroyed, so pool tasks end while the store is still whole. The
    // pool is null if it was never asked for.
    if (pool_) pool_->waitForDone();
}

std::shared_ptr<const NavSnapshot> ZuvNavMesh::snapshot() const { return snap_.load(std::memory_order_acquire); }

// The snapshot goes first, then the generation. In the other order a reader could file the old
// snapshot under the new generation and keep it until the next publish. Writers hold _zone_lock
// from copy to publish, or one would overwrite the other's change.
void ZuvNavMesh::publish(std::shared_ptr<const NavSnapshot> next) const {
    snap_.store(std::move(next), std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_release);
}

// Reads the generation before the snapshot, so a publish in between costs at most one extra
// reload. The reference holds only until this thread's next call, which may replace the copy.
const NavSnapshot& ZuvNavMesh::reader_snapshot() const {
    const std::uint64_t g = generation_.load(std::memory_order_acquire);
    ReaderCopy& c = t_reader;
    if (c.store != id_ || c.generation != g || !c.snap) {
        c.snap = snapshot();
        c.store = id_;
        c.generation = g;
    }
    return *c.snap;
}

NavView ZuvNavMesh::pin(std::stop_token stop) const { return NavView(*this, snapshot(), std::move(stop)); }

QString ZuvNavMesh::current_zone() const { return snapshot()->current; }

// " Khotan " becomes "khotan", which contains "hotan" and gives "hotan". "sook_ctf" contains two
// alias words, so the "sook" row must precede "ctf". An empty name gives an empty key.
QString ZuvNavMesh::normalize_zone_key(const QString& zone_name) const {
    const QString name = zone_name.toLower().trimmed();
    if (name.isEmpty()) return {};
    for (const Alias& a : ALIASES)
        for (const std::string_view w : a.words)
            if (!w.empty() && name.contains(QLatin1String(w.data(), qsizetype(w.size())))) return latin(a.key);
    // Only a name that is safe as a folder name is looked for as one.
    if (gamedata::is_safe_asset_key(name.toStdString()) && source_.exists(zone_folder(name))) return name;
    // A name that matches nothing still gives a zone, so callers can't tell it from a real request
    // for this one.
    return QStringLiteral("jangan");
}

QString ZuvNavMesh::zone_for_coords(double x, double z) const { return reader_snapshot().zone_for_coords(x, z); }

QString ZuvNavMesh::zone_for_sector(int gx, int gz) const { return snapshot()->zone_for_sector(gx, gz); }

std::shared_ptr<const ZoneNavData> ZuvNavMesh::ensure_zone(const QString& zone_key) const {
    return ensure_key(normalize_zone_key(zone_key));
}

std::shared_ptr<const ZoneNavData> ZuvNavMesh::ensure_key(const QString& key) const {
    if (key.isEmpty()) return nullptr;  // never the zones folder itself
    {
        // Answers without the lock when the result is known, so such calls don't wait for a build
        // in progress.
        const auto s = snapshot();
        if (auto z = s->loaded(key)) return z;
        if (s->known_none(key)) return nullptr;
    }
    // Recursive because load_zone() calls in here while holding it. It is kept through the build,
    // so two threads never build the same zone.
    std::lock_guard<std::recursive_mutex> lk(_zone_lock);
    auto s = snapshot();
    if (auto z = s->loaded(key)) return z;  // built by another thread meanwhile
    if (s->known_none(key)) return nullptr;
    // Copies the newest snapshot, not `s`: the clearing step below may have published since, and
    // `s` would bring the dropped zones back. The mark survives load_zone(); only clear() removes
    // it.
    const auto remember_none = [&] {
        auto next = copy_of(*snapshot());
        next->no_data.push_back(key);
        next->finish();
        publish(std::move(next));
    };
    if (!source_.exists(zone_folder(key))) {
        remember_none();
        return nullptr;
    }
    // With "jangan" current and "hotan" loaded, asking for "donwhang" drops "hotan", so the list
    // never exceeds two. Dropped zones stay in memory while a pinned view or another owner holds
    // them.
    if (s->zones.size() >= 2) {
        // Keep the current zone only; the others go before the new one is built.
        auto next = copy_of(*s);
        std::erase_if(next->zones, [&](const NavSnapshot::Entry& e) { return e.key != next->current && e.key != key; });
        next->finish();
        publish(std::move(next));
    }
    std::shared_ptr<const ZoneNavData> zone;
    try {
        zone = std::make_shared<const ZoneNavData>(key, join_path(_zones_root, {key}), source_);
    } catch (...) {
        text::print_line(NOTICE, "'" + key.toStdString() + "' yüklenemedi: " + describe(std::current_exception()));
        // A failed build is remembered like a missing folder, so it isn't tried again on each
        // query.
        remember_none();
        return nullptr;
    }
    auto next = copy_of(*snapshot());
    next->zones.push_back({key, zone});
    next->finish();
    publish(std::move(next));
    say_loaded(key, *zone);
    return zone;
}

// Publishes the new current key before building, so ensure_key() sees it as current when it drops
// zones. If the build fails this returns false, yet the key stays current. A zone already loaded
// is kept, not rebuilt.
bool ZuvNavMesh::load_zone(const QString& zone_name) {
    std::lock_guard<std::recursive_mutex> lk(_zone_lock);
    const QString key = normalize_zone_key(zone_name);
    auto next = copy_of(*snapshot());
    next->current = key;
    std::erase_if(next->zones, [&](const NavSnapshot::Entry& e) { return e.key != key; });
    next->finish();
    publish(std::move(next));
    return ensure_key(key) != nullptr;
}

// Starts from an empty snapshot, which also forgets the zones marked as having no data; only the
// tuning carries over.
void ZuvNavMesh::clear() {
    std::lock_guard<std::recursive_mutex> lk(_zone_lock);
    auto next = std::make_shared<NavSnapshot>();
    next->tuning = snapshot()->tuning;
    next->finish();
    publish(std::move(next));
}

// Makes a new tuning object, as pinned snapshots share the old one. finish() isn't needed because
// no zone or key changes.
void ZuvNavMesh::set_tuning(NavTuning tuning) {
    std::lock_guard<std::recursive_mutex> lk(_zone_lock);
    auto next = copy_of(*snapshot());
    next->tuning = std::make_shared<const NavTuning>(std::move(tuning));
    publish(std::move(next));
}

NavTuning ZuvNavMesh::tuning() const { return *snapshot()->tuning; }

// Created on first use; call_once lets concurrent first callers share one pool.
QThreadPool& ZuvNavMesh::pool() const {
    std::call_once(pool_once_, [this] {
        pool_ = std::make_unique<QThreadPool>();
        pool_->setMaxThreadCount(2);
    });
    return *pool_;
}

// Built on the first call, which the language makes thread-safe, and destroyed at program exit,
// where it waits for its pool.
ZuvNavMesh& NAV_MESH() {
    static ZuvNavMesh store;
    return store;
}

}  // namespace orvex
