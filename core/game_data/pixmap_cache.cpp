#include "core/game_data/pixmap_cache.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

namespace orvex {

namespace {

// Interface thread only, like the caches themselves. Never destroyed: a
// cache inside a static store unregisters itself at exit, after other
// statics are gone.
std::vector<PixmapCache*>& registry() {
    static auto* caches = new std::vector<PixmapCache*>;
    return *caches;
}
bool g_post_routine_added = false;

void clear_on_app_exit() {
    PixmapCache::clear_all();
    g_post_routine_added = false;  // a later application registers anew
}

}  // namespace

PixmapCache::~PixmapCache() {
    if (!registered_) return;
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const QPixmap* PixmapCache::find(std::string_view key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
}

void PixmapCache::insert(std::string key, QPixmap pm) {
    if (!registered_) {
        registry().push_back(this);
        registered_ = true;
    }
    if (!g_post_routine_added && QCoreApplication::instance()) {
        qAddPostRoutine(&clear_on_app_exit);
        g_post_routine_added = true;
    }
    map_.insert_or_assign(std::move(key), std::move(pm));
}

void PixmapCache::clear_all() {
    for (auto* c : registry()) c->clear();
}

}  // namespace orvex
