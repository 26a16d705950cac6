#pragma once

// Catalogues for the pick-up filter's tests: one over a small item file
// written inline, one over the data generator's demo or full data set
// (read from the file, not from the process's game data).

#include <QTemporaryDir>
#include <boost/json.hpp>
#include <memory>
#include <string_view>

#include "core/json/json_read.h"
#include "tests/test_support.h"
#include "tools/datagen/datagen.h"
#include "ui/tabs/loot/loot_catalog.h"

namespace orvex::test {

inline std::shared_ptr<const LootCatalog> catalog_of(std::string_view file_json) {
    const boost::json::value v = json::parse(file_json);
    return LootCatalog::build(&v, nullptr);
}

// The item file of a generated data set.
inline boost::json::value generated_item_file(bool full) {
    QTemporaryDir dir;
    datagen::Options o;
    o.full = full;
    datagen::write_asset_tree(dir.path(), o);
    return json::parse(read_all(dir.filePath(QStringLiteral("data/vavuvo_extracted/assets/data/item_defs.json")))
                           .toStdString());
}

// Built once per process: the full set takes a moment.
inline std::shared_ptr<const LootCatalog> generated_catalog(bool full) {
    static std::shared_ptr<const LootCatalog> cached[2];
    auto& c = cached[full ? 1 : 0];
    if (!c) {
        const boost::json::value v = generated_item_file(full);
        c = LootCatalog::build(&v, nullptr);
    }
    return c;
}

}  // namespace orvex::test
