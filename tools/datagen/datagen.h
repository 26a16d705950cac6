#pragma once

// The demo and fixture data set: a small but complete asset tree in the
// layout the programs read (below a bundle root: data/vavuvo_extracted/...,
// data/portraits/...), written deterministically, with its pictures made at
// run time, and the navigation zones of the five towns. The full-size
// variant adds thousands of items and skills, hundreds of icons and two
// zones of real size for benchmarks.

#include <QString>
#include <cstdint>
#include <vector>

namespace orvex::datagen {

struct Options {
    bool full = false;  // thousands of items and skills, hundreds of icons, full-size zones
};

// One navigation zone as written: the blockers the loader will keep and
// the water rectangles of its move.json.
struct ZoneSummary {
    QString key;
    int blockers = 0;
    int water_rects = 0;
};

struct Summary {
    int files = 0;
    int items = 0;   // item definitions written to item_defs.json
    int skills = 0;  // skill groups written to skill_groups.json
    int icons = 0;   // .ctex textures
    std::vector<ZoneSummary> zones;
};

// Writes one file of the tree (folders made as needed) and counts it.
// Throws OrvexError when it cannot.
void write_tree_file(const QString& root, const QString& rel, const QByteArray& data, Summary& summary);

// Writes the whole tree below `root` (created when missing). Throws
// OrvexError when a file cannot be written.
Summary write_asset_tree(const QString& root, const Options& opts = {});

// Packs the tree below `stage_root` into `pack_path` (normally
// <bundle>/data/assets.pack); returns the number of entries.
std::int64_t pack_asset_tree(const QString& stage_root, const QString& pack_path);

}  // namespace orvex::datagen
