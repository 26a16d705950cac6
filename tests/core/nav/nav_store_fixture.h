#pragma once

// Navigation stores over in-memory zones for the store's tests: zone
// files made with the data generator's writers under any key, a store
// with unbounded search budgets, and standard output captured around
// what prints "[NAV_MESH]" lines.

#include <gtest/gtest.h>

#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/nav/nav_mesh.h"
#include "tests/core/nav/nav_fixture.h"
#include "tools/datagen/nav_files.h"
#include "tools/datagen/zone_gen.h"

namespace orvex::test {

struct StoreFixture {
    MemoryZoneSource src;

    // The zone `key` with these files (any may be left out).
    StoreFixture& zone(const QString& key, const std::optional<datagen::HeightGrid>& heights,
                       const std::optional<datagen::NavFile>& nav = std::nullopt,
                       const std::vector<datagen::WaterArea>& water = {}) {
        if (heights) src.put(key, QStringLiteral("heights.bin"), datagen::heights_bin(*heights));
        if (nav) src.put(key, QStringLiteral("nav_p8.bin"), datagen::nav_bin(*nav));
        if (!water.empty()) src.put(key, QStringLiteral("move.json"), datagen::move_json(water));
        return *this;
    }
    // Flat ground at `h` over [x0, x0 + 4·n) x [z0, z0 + 4·n) with these records.
    StoreFixture& flat(const QString& key, int x0, int z0, int n, const datagen::NavFile& nav = {}, double h = 0.0) {
        return zone(key, flat_grid(x0, z0, 4, std::uint32_t(n), std::uint32_t(n), h), nav);
    }
    // The generator's zone files (demo or full size).
    StoreFixture& files(const datagen::ZoneFiles& z) {
        if (z.heights) src.put(z.key, QStringLiteral("heights.bin"), *z.heights);
        if (z.move) src.put(z.key, QStringLiteral("move.json"), *z.move);
        if (z.nav) src.put(z.key, z.nav_name, *z.nav);
        return *this;
    }
    StoreFixture& demo() {
        for (const auto& z : datagen::demo_zones()) files(z);
        return *this;
    }
    std::unique_ptr<ZuvNavMesh> store(NavTuning t = NavTuning::unbounded()) const {
        return std::make_unique<ZuvNavMesh>(src, std::move(t));
    }
};

// Counts what the store asks of its source.
class CountingSource final : public ZoneFileSource {
public:
    explicit CountingSource(const ZoneFileSource& inner) : inner_(inner) {}
    std::optional<QByteArray> read_bytes(const QString& p) const override {
        ++reads;
        return inner_.read_bytes(p);
    }
    std::optional<boost::json::value> read_json(const QString& p) const override {
        ++reads;
        return inner_.read_json(p);
    }
    bool exists(const QString& p) const override {
        ++exists_calls;
        return inner_.exists(p);
    }
    mutable std::atomic<int> reads{0};
    mutable std::atomic<int> exists_calls{0};

private:
    const ZoneFileSource& inner_;
};

// Holds every read of one zone's files until released.
class GatedSource final : public ZoneFileSource {
public:
    GatedSource(const ZoneFileSource& inner, QString gated_key) : inner_(inner), gate_(zone_folder(gated_key) + '/') {}
    std::optional<QByteArray> read_bytes(const QString& p) const override {
        wait(p);
        return inner_.read_bytes(p);
    }
    std::optional<boost::json::value> read_json(const QString& p) const override {
        wait(p);
        return inner_.read_json(p);
    }
    bool exists(const QString& p) const override { return inner_.exists(p); }

    // Blocks until a read of the gated zone has begun.
    void await_build() {
        std::unique_lock<std::mutex> lk(m_);
        cv_.wait(lk, [&] { return building_; });
    }
    void release() {
        std::lock_guard<std::mutex> lk(m_);
        open_ = true;
        cv_.notify_all();
    }
    bool released() const {
        std::lock_guard<std::mutex> lk(m_);
        return open_;
    }

private:
    void wait(const QString& p) const {
        if (!p.startsWith(gate_)) return;
        std::unique_lock<std::mutex> lk(m_);
        building_ = true;
        cv_.notify_all();
        cv_.wait(lk, [&] { return open_; });
    }
    const ZoneFileSource& inner_;
    QString gate_;
    mutable std::mutex m_;
    mutable std::condition_variable cv_;
    mutable bool building_ = false;
    mutable bool open_ = false;
};

// Runs `f` with standard output captured; returns what it printed.
template <class F>
std::string captured(F&& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

// A store together with the files it reads (it refers to them).
struct OwnedStore {
    std::unique_ptr<StoreFixture> files = std::make_unique<StoreFixture>();
    std::unique_ptr<ZuvNavMesh> store;
    ZuvNavMesh* operator->() const { return store.get(); }
};

// A store whose zones hold just these records (flat ground at 0 unless
// heights are given), the first of them current.
struct ZoneSpec {
    QString key;
    std::vector<datagen::BlockerRecord> blockers;
    std::vector<datagen::SurfaceMesh> surfaces = {};
    std::optional<datagen::HeightGrid> heights = std::nullopt;
};
inline OwnedStore store_of(const std::vector<ZoneSpec>& zones, NavTuning t = NavTuning::unbounded()) {
    OwnedStore s;
    for (const ZoneSpec& z : zones) {
        datagen::NavFile f;
        f.blockers = z.blockers;
        f.surfaces = z.surfaces;
        s.files->zone(z.key, z.heights, f);
    }
    s.store = s.files->store(std::move(t));
    if (!zones.empty()) captured([&] { s.store->load_zone(zones.front().key); });
    return s;
}
// "hotan", the zone of the origin, with these records.
inline OwnedStore hotan_store(std::vector<datagen::BlockerRecord> blockers, std::vector<datagen::SurfaceMesh> surfaces = {},
                              std::optional<datagen::HeightGrid> heights = std::nullopt,
                              NavTuning t = NavTuning::unbounded()) {
    return store_of({{QStringLiteral("hotan"), std::move(blockers), std::move(surfaces), std::move(heights)}}, std::move(t));
}

// A route as text, for messages.
inline std::string route_text(const NavRoute& r) {
    std::string s;
    for (const auto& [x, z] : r) {
        s += '(';
        s += std::to_string(x);
        s += ", ";
        s += std::to_string(z);
        s += ") ";
    }
    return s;
}

}  // namespace orvex::test
