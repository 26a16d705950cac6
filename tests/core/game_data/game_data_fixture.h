#pragma once

// A generated asset tree as the programs' bundle directory, loose or packed,
// with a GameDataManager loaded from it and the lines loading printed.

#include <QDir>
#include <QTemporaryDir>
#include <boost/json.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "core/app_paths.h"
#include "core/assets/asset_pack.h"
#include "core/game_data/game_data_manager.h"
#include "tests/test_support.h"
#include "tools/datagen/datagen.h"

namespace orvex::test {

enum class AssetMode { Loose, Packed };

inline const char* mode_name(const testing::TestParamInfo<AssetMode>& i) {
    return i.param == AssetMode::Loose ? "Loose" : "Packed";
}

class GameDataTree {
public:
    explicit GameDataTree(bool generate = true, bool full = false) {
        if (generate) datagen::write_asset_tree(stage_.path(), {.full = full});
    }
    QString stage() const { return stage_.path(); }
    QString data_file(const QString& name) const {
        return QDir(stage_.path()).filePath(QStringLiteral("data/vavuvo_extracted/assets/data/") + name);
    }
    void write_data(const QString& name, const QByteArray& text) const { write_all(data_file(name), text); }
    void remove(const QString& rel) const { QFile::remove(QDir(stage_.path()).filePath(rel)); }

    // Makes the tree the bundle directory (loose) or packs it into the
    // bundle's data/assets.pack, then loads a store from it.
    std::unique_ptr<GameDataManager> load(AssetMode mode, std::string* out = nullptr) {
        if (mode == AssetMode::Loose) {
            set_user_dir_override(stage_.path());
        } else {
            const QString pack = QDir(bundle_.path()).filePath(QStringLiteral("data/assets.pack"));
            QDir().mkpath(QDir(bundle_.path()).filePath(QStringLiteral("data")));
            datagen::pack_asset_tree(stage_.path(), pack);
            set_user_dir_override(bundle_.path());
        }
        reload_assets();
        EXPECT_EQ(ASSETS().is_packed(), mode == AssetMode::Packed);
        testing::internal::CaptureStdout();
        auto gd = std::make_unique<GameDataManager>();
        const std::string printed = testing::internal::GetCapturedStdout();
        if (out) *out = printed;
        return gd;
    }
    // The program's own assets come back too: a pack stays readable after
    // its file is gone, and its map labels would send the town trips of
    // later tests to the generated shops.
    ~GameDataTree() {
        set_user_dir_override({});
        reload_assets();
    }

private:
    QTemporaryDir stage_;
    QTemporaryDir bundle_;
};

// A suite that shares one loose generated tree and one store among its tests.
class SharedGameData : public testing::Test {
protected:
    static void SetUpTestSuite() {
        tree_ = new GameDataTree;
        gd_ = tree_->load(AssetMode::Loose).release();
    }
    static void TearDownTestSuite() {
        delete gd_;
        delete tree_;
        gd_ = nullptr;
        tree_ = nullptr;
    }
    static const GameDataManager& gd() { return *gd_; }

private:
    static inline GameDataTree* tree_ = nullptr;
    static inline GameDataManager* gd_ = nullptr;
};

}  // namespace orvex::test
