#pragma once

// The full generated data set as the program reads it: written into a
// temporary user folder once per process and made the assets read from.

#include <QTemporaryDir>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "tools/datagen/datagen.h"

namespace orvex::bench {

inline void full_data_set() {
    static QTemporaryDir dir;
    static bool done = false;
    if (done) return;
    datagen::Options o;
    o.full = true;
    datagen::write_asset_tree(dir.path(), o);
    set_user_dir_override(dir.path());
    reload_assets();
    done = true;
}

}  // namespace orvex::bench
