#pragma once

// Small zones for the navigation tests: files made with the data
// generator's writers, held in memory, loaded into a ZoneNavData.

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <string>

#include "core/nav/zone_nav_data.h"
#include "tools/datagen/nav_files.h"

namespace orvex::test {

struct ZoneFixture {
    MemoryZoneSource src;
    QString key = QStringLiteral("t");

    ZoneFixture& heights(const datagen::HeightGrid& g) { return file("heights.bin", datagen::heights_bin(g)); }
    ZoneFixture& move(const boost::json::array& water) { return file("move.json", datagen::move_json(water)); }
    ZoneFixture& water(const std::vector<datagen::WaterArea>& w) { return file("move.json", datagen::move_json(w)); }
    ZoneFixture& nav(const datagen::NavFile& f, const char* name = "nav_p8.bin") { return file(name, datagen::nav_bin(f)); }
    ZoneFixture& file(const char* name, const QByteArray& bytes) {
        src.put(key, QString::fromLatin1(name), bytes);
        return *this;
    }
    std::unique_ptr<ZoneNavData> load() const {
        return std::make_unique<ZoneNavData>(key, QStringLiteral("/nowhere/zones/") + key, src);
    }
    // Loads and returns what the load wrote to standard output.
    std::unique_ptr<ZoneNavData> load(std::string& out) const {
        testing::internal::CaptureStdout();
        auto z = load();
        out = testing::internal::GetCapturedStdout();
        return z;
    }
};

// A height grid of cols x rows cells with every sample at `h` metres.
inline datagen::HeightGrid flat_grid(std::int32_t ox, std::int32_t oz, std::uint32_t cell, std::uint32_t cols,
                                     std::uint32_t rows, double h = 0.0) {
    return datagen::make_height_grid(ox, oz, cell, cols, rows, [h](double, double) { return h; });
}

// A zone over [-64, 64) x [-64, 64) of flat ground at 0 with these records.
inline ZoneFixture flat_zone(const datagen::NavFile& f) {
    ZoneFixture z;
    z.heights(flat_grid(-64, -64, 4, 32, 32)).nav(f);
    return z;
}

}  // namespace orvex::test
