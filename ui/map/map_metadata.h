#pragma once

// The tactical map's place data: the NPC pins, town labels and world
// labels of the map metadata file ("orig_map.json"), flattened once into
// lists, and the table of map icons looked up by file name. The loader
// works on a parsed JSON value, so its cases are tested without files.
// Interface thread (the icon table holds pixmaps).

#include <QHash>
#include <QPixmap>
#include <QString>
#include <boost/json/value.hpp>
#include <optional>
#include <vector>

#include "ui/map/map_records.h"

namespace orvex {

struct MapMetadata {
    std::vector<NpcPin> npcs;
    std::vector<TownLabel> town_labels;
    std::vector<WorldLabel> world_labels;
};

// What one load produced: the lists (those completed before an error keep
// their content, the others stay empty), the error's text (empty: none)
// and the number of entries left out for coordinates that are not finite.
struct MetadataLoad {
    MapMetadata data;
    QString error;
    int skipped_nonfinite = 0;
};

// The town label rules: plain substring tests, case respected.
bool town_label_is_gate(const QString& name);
bool town_label_is_shop(const QString& name);

// Flattens a parsed metadata document. A document that is absent or not
// an object gives empty lists and no error.
MetadataLoad flatten_map_metadata(const std::optional<boost::json::value>& doc);

// Reads `rel_path` from the asset store and flattens it; the error line
// ("[HARİTA] orig_map.json yükleme hatası: ...") and the count of entries
// left out go to standard output. Never throws.
MetadataLoad load_map_metadata(const QString& rel_path);

// The map icons: every decodable image of the icon folder, by file name.
class MapIconTable {
public:
    // Loads every entry of `rel_dir` (any extension); undecodable ones are
    // left out. Interface thread.
    void load(const QString& rel_dir);
    void insert(const QString& name, const QPixmap& pix) { icons_.insert(name, pix); }
    // The icon for a path or file name: only its last component (after "/"
    // or "\") selects an entry; none for an empty name or an unknown one.
    std::optional<QPixmap> get(const QString& res_path) const;
    int size() const { return int(icons_.size()); }

private:
    QHash<QString, QPixmap> icons_;
};

}  // namespace orvex
