#pragma once

// The generated data sets as the program reads them: written into a
// temporary user folder once per process and made the assets read from.

#include <QTemporaryDir>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/game_data/game_data_manager.h"
#include "tools/datagen/datagen.h"

namespace orvex::bench {

// Writes the data set (`full`: the full one) into `dir` and reads the
// assets from there.
inline void use_data_set(const QTemporaryDir& dir, bool full) {
    datagen::Options o;
    o.full = full;
    datagen::write_asset_tree(dir.path(), o);
    set_user_dir_override(dir.path());
    reload_assets();
}

// The full data set, the user folder left on it.
inline void full_data_set() {
    static QTemporaryDir dir;
    static bool done = false;
    if (done) return;
    use_data_set(dir, true);
    done = true;
}

// The demo data set (`full`: the full one), its game data read once as at
// the program's start; the user folder is given back after.
inline void loaded_data_set(bool full) {
    static QTemporaryDir dir;
    static bool done = false;
    if (done) return;
    use_data_set(dir, full);
    (void)GAME_DATA();
    set_user_dir_override({});
    done = true;
}

}  // namespace orvex::bench
