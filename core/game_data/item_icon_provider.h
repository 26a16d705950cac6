#pragma once

// Game icons by name, decoded from the game client's imported textures
// (".ctex" files that carry a WebP picture starting at the first "RIFF").
//
// The texture folder is indexed on the first request with a name (from any
// thread: the index is built under a lock and is read-only afterwards).
// get_pixmap serves the interface thread and caches every scaled pixmap by
// name and size; a texture that cannot be read or decoded is remembered and
// not read again. get_image is the uncached QImage form for worker threads.
// The index and both caches belong to the process's asset pack they were
// read from: once reload_assets (tests and tools) puts another pack in its
// place, the next request indexes that one and the caches start empty. Only
// a reload while workers read icons would race; the programs never reload.

#include <QImage>
#include <QPixmap>
#include <QString>
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/game_data/data_text.h"
#include "core/game_data/pixmap_cache.h"

namespace orvex {

class AssetPack;

inline constexpr std::string_view IMPORTED_REL = "data/vavuvo_extracted/assets/.godot/imported";

class ItemIconProvider {
public:
    ItemIconProvider() = default;
    ItemIconProvider(const ItemIconProvider&) = delete;
    ItemIconProvider& operator=(const ItemIconProvider&) = delete;

    // Interface thread. The icon scaled into a size x size square (aspect
    // ratio kept, smooth), or a null pixmap; never throws.
    QPixmap get_pixmap(std::string_view icon_name, int size = 40) const;
    // Any thread; not cached.
    QImage get_image(std::string_view icon_name, int size = 40) const;
    // Before the first request: icons come from `pack` (which must outlive
    // the provider) instead of the program's ASSETS().
    void use_pack(const AssetPack* pack) { fixed_pack_ = pack; }

    // Icon base name -> texture path ("IMPORTED_REL/<file>"); scans first.
    using CtexMap = std::unordered_map<std::string, QString, gamedata::StringHash, std::equal_to<>>;
    const CtexMap& ctex_map() const;
    bool is_scanned() const { return scanned_pack_.load(std::memory_order_acquire) != nullptr; }
    const PixmapCache& pixmap_cache() const { return pixmap_cache_; }
    // Interface thread: textures found unreadable so far.
    std::size_t failed_count() const { return failed_paths_.size(); }

    // Index rule for one file name of the folder: the icon name it stands
    // for and its rank (0 plain, 2 "@2x", 4 "@4x"), or an empty name when the
    // file is no icon texture.
    struct IndexedName {
        std::string key;
        int rank = 0;
    };
    static IndexedName index_name(std::string_view file_name);

private:
    void _ensure_scanned() const;
    const AssetPack& source() const;
    const QString* path_of(std::string_view icon_name) const;
    QImage decode_scaled(const QString& path, int size) const;

    // The pack the index was read from (null before the first scan). Old
    // packs stay alive, so a pointer is never reused for another pack.
    mutable std::atomic<const AssetPack*> scanned_pack_{nullptr};
    const AssetPack* fixed_pack_ = nullptr;
    mutable std::mutex scan_mutex_;
    mutable CtexMap ctex_map_;  // written under scan_mutex_ before scanned_pack_
    // Interface thread: the caches and the pack they were filled from.
    mutable const AssetPack* cached_pack_ = nullptr;
    mutable PixmapCache pixmap_cache_;
    mutable std::unordered_set<QString> failed_paths_;
};

}  // namespace orvex
