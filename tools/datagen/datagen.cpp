#include "tools/datagen/datagen.h"

#include <QDir>
#include <QFileInfo>

#include "core/assets/asset_pack_writer.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "tools/datagen/game_data_gen.h"
#include "tools/datagen/map_images.h"
#include "tools/datagen/zone_gen.h"

namespace orvex::datagen {

// Each part of the tree has its own writer; new parts (maps) go here and
// reuse the names the reference tables already use.
Summary write_asset_tree(const QString& root, const Options& opts) {
    Summary s;
    write_game_data(root, opts, s);
    write_zones(root, opts, s);
    write_map_images(root, s);
    return s;
}

void write_tree_file(const QString& root, const QString& rel, const QByteArray& data, Summary& summary) {
    const QString path = QDir(root).filePath(rel);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString err;
    if (!write_file_atomic(path, data, &err)) throw OrvexError("cannot write " + path.toStdString() + ": " + err.toStdString());
    ++summary.files;
}

std::int64_t pack_asset_tree(const QString& stage_root, const QString& pack_path) {
    return build_asset_pack(stage_root, pack_path).count;
}

}  // namespace orvex::datagen
