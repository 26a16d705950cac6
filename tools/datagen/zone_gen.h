#pragma once

// The navigation zones of the demo data set: one folder per zone below
// data/vavuvo_extracted/assets/zones/, each with heights.bin, move.json and
// a navigation file made by the writers of nav_files.h. Demo mode writes
// small windows around the five towns (plus an instance zone without a
// navigation file); full mode writes "jangan" and "donwhang" over their
// whole sector ranges for the benchmarks. Deterministic.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "tools/datagen/datagen.h"
#include "tools/datagen/nav_files.h"

namespace orvex::datagen {

// The files of one zone, and what the loader will make of them.
struct ZoneFiles {
    QString key;
    std::optional<QByteArray> heights;
    std::optional<QByteArray> move;
    QString nav_name = QStringLiteral("nav_p8.bin");
    std::optional<QByteArray> nav;
    int kept_blockers = 0;  // records the loader keeps
    int water_rects = 0;
};

struct ZoneScale {
    double spacing = 6.0;    // height sample spacing of the demo windows
    int max_trees = 1 << 30; // trees outside the walls
};

// The demo zones in the order they are written.
std::vector<ZoneFiles> demo_zones(const ZoneScale& scale = {});
// "jangan" and "donwhang" at full size.
std::vector<ZoneFiles> full_zones();

// Writes the zones' folders below `root` and adds them to the summary.
void write_zones(const QString& root, const Options& opts, Summary& summary);

}  // namespace orvex::datagen
