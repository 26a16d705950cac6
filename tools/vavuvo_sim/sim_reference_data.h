#pragma once

// The simulator's reference data: the one asset pack (or loose tree) that
// SimConfig::assets names, and the game data store built over it (skills,
// ranges, timings, items, shops). Nothing of the simulator reads the
// process-wide asset or game data stores, so an in-process simulator serves
// what its own pack holds, never what its host process happens to hold. Built
// on the simulator's thread before it serves; read-only afterwards.

#include <QString>
#include <boost/json/object.hpp>
#include <memory>

namespace orvex {
class AssetPack;
class GameDataManager;
}  // namespace orvex

namespace orvex::sim {

class SimReferenceData {
public:
    // A pack file, or a loose tree when `assets` is a folder; empty: no
    // reference data at all (every table empty). A damaged table leaves
    // only itself empty, with one line on standard output.
    explicit SimReferenceData(const QString& assets);
    ~SimReferenceData();
    SimReferenceData(const SimReferenceData&) = delete;
    SimReferenceData& operator=(const SimReferenceData&) = delete;

    const AssetPack& pack() const { return *pack_; }
    const GameDataManager& data() const { return *data_; }

    // Empty when `assets` is a readable asset pack or a loose tree with
    // reference tables; otherwise one line that names it and says what is
    // wrong (missing, damaged or foreign, empty).
    static QString unreadable(const QString& assets);
    // The definition of item `id` in `data` (a copy); empty when there is
    // no store or no such item.
    static boost::json::object item_definition(const GameDataManager* data, const QString& id);

private:
    std::unique_ptr<AssetPack> pack_;
    std::unique_ptr<GameDataManager> data_;
};

}  // namespace orvex::sim
