#pragma once

// Navigation stores over in-memory zones for the store's tests: zone
// files made with the data generator's writers under any key, a store
// with unbounded search budgets, and standard output captured around
// what prints "[NAV_MESH]" lines.

#include <gtest/gtest.h>

#include <QString>
#include <memory>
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

// Runs `f` with standard output captured; returns what it printed.
template <class F>
std::string captured(F&& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

// A route as text, for messages.
inline std::string route_text(const NavRoute& r) {
    std::string s;
    for (const auto& [x, z] : r) s += "(" + std::to_string(x) + ", " + std::to_string(z) + ") ";
    return s;
}

}  // namespace orvex::test
