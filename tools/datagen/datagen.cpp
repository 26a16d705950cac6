#include "tools/datagen/datagen.h"

#include "core/assets/asset_pack_writer.h"
#include "tools/datagen/game_data_gen.h"
#include "tools/datagen/zone_gen.h"

namespace orvex::datagen {

// Each part of the tree has its own writer; new parts (maps) go here and
// reuse the names the reference tables already use.
Summary write_asset_tree(const QString& root, const Options& opts) {
    Summary s;
    write_game_data(root, opts, s);
    write_zones(root, opts, s);
    return s;
}

std::int64_t pack_asset_tree(const QString& stage_root, const QString& pack_path) {
    return build_asset_pack(stage_root, pack_path).count;
}

}  // namespace orvex::datagen
