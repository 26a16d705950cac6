/*
 * Opens the asset pack, builds the game data store over it, and offers a separate check that
 * explains in one line why a path cannot be used.
 */
#include "tools/vavuvo_sim/sim_reference_data.h"

#include <QDir>
#include <QFileInfo>

#include "core/assets/asset_pack.h"
#include "core/game_data/game_data_manager.h"
#include "core/world/qjson.h"

namespace orvex::sim {

namespace {

// At most one of the pack's two paths is filled: a regular file goes in as the pack, anything
// else, even a path that does not exist, as the folder.
std::unique_ptr<AssetPack> open_store(const QString& assets) {
    if (assets.isEmpty()) return std::make_unique<AssetPack>(QString(), QString());
    const bool file = QFileInfo(assets).isFile();
    return std::make_unique<AssetPack>(file ? assets : QString(), file ? QString() : assets);
}

}  // namespace

// data_ is built from *pack_, which works because pack_ is declared first; for the same reason the
// pack is destroyed after the store that uses it.
SimReferenceData::SimReferenceData(const QString& assets)
    : pack_(open_store(assets)), data_(std::make_unique<GameDataManager>(*pack_)) {}

// Defined here because unique_ptr needs the complete types to delete them, and the header only
// declares them.
SimReferenceData::~SimReferenceData() = default;

QString SimReferenceData::unreadable(const QString& assets) {
    const QFileInfo info(assets);
    if (assets.isEmpty() || !info.exists()) return QStringLiteral("asset pack not found: %1").arg(assets);
    if (info.isDir()) {
        if (QFileInfo(QDir(assets).filePath(to_qstring(DATA_REL))).isDir()) return {};
        return QStringLiteral("no reference tables in the asset folder: %1").arg(assets);
    }
    // Opens the pack a second time, for this check alone; a folder is judged above just by whether
    // its table directory exists.
    const AssetPack pack(assets, QString());
    if (!pack.has_pack_file())
        return QStringLiteral("cannot read the asset pack (unreadable, damaged or not an asset pack): %1").arg(assets);
    if (!pack.is_packed()) return QStringLiteral("the asset pack holds nothing: %1").arg(assets);
    return {};
}

boost::json::object SimReferenceData::item_definition(const GameDataManager* data, const QString& id) {
    if (!data || id.isEmpty()) return {};
    const QByteArray key = id.toUtf8();
    return data->get_item(std::string_view(key.constData(), std::size_t(key.size()))).value_or(boost::json::object{});
}

}  // namespace orvex::sim
