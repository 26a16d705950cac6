#pragma once

// A name -> QPixmap cache for the interface thread. Every cache that holds
// pixmaps registers itself on its first insert so that all of them are
// emptied while the application object is being destroyed (pixmaps must not
// outlive it); a cache that outlives the application simply starts empty.

#include <QPixmap>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/game_data/data_text.h"

namespace orvex {

class PixmapCache {
public:
    PixmapCache() = default;
    ~PixmapCache();
    PixmapCache(const PixmapCache&) = delete;
    PixmapCache& operator=(const PixmapCache&) = delete;

    const QPixmap* find(std::string_view key) const;
    void insert(std::string key, QPixmap pm);
    std::size_t size() const { return map_.size(); }
    void clear() { map_.clear(); }

    // Empties every registered cache (run by the application's clean-up).
    static void clear_all();

private:
    std::unordered_map<std::string, QPixmap, gamedata::StringHash, std::equal_to<>> map_;
    bool registered_ = false;
};

}  // namespace orvex
