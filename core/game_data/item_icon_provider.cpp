/*
 * Turns an icon name into a scaled picture in two stages: a folder scan maps icon names to texture
 * paths, then the texture's bytes are decoded on request. Both getters go through path_of, which
 * runs the scan when the current pack differs from the one indexed. get_pixmap adds a pixmap cache
 * and a set of failed paths on top, while get_image decodes anew on each call.
 */
#include "core/game_data/item_icon_provider.h"

#include <exception>

#include "core/assets/asset_pack.h"
#include "core/game_data/data_text.h"
#include "core/world/qjson.h"

namespace orvex {

namespace {

std::string remove_all(std::string s, std::string_view what) {
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p)) s.erase(p, what.size());
    return s;
}

}  // namespace

ItemIconProvider::IndexedName ItemIconProvider::index_name(std::string_view name) {
    auto ends_with = [&](std::string_view suf) { return name.size() >= suf.size() && name.substr(name.size() - suf.size()) == suf; };
    if (!ends_with(".ctex")) return {};
    if (name.find(".etc2.") != std::string_view::npos || name.find(".s3tc.") != std::string_view::npos) return {};
    // The importer appends "-<hash>" to the source file name; names may
    // themselves contain "-", so the cut is at the last one.
    const auto dash = name.rfind('-');
    if (dash == std::string_view::npos) return {};
    std::string base(name.substr(0, dash));
    if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
    if (base.find("@4x") != std::string::npos) return {remove_all(std::move(base), "@4x"), 4};
    if (base.find("@2x") != std::string::npos) return {remove_all(std::move(base), "@2x"), 2};
    return {std::move(base), 0};
}

const AssetPack& ItemIconProvider::source() const { return fixed_pack_ ? *fixed_pack_ : ASSETS(); }

// Double-checked: the acquire load lets later calls skip the lock and still see the full map, and
// the second check stops a thread that waited for the lock from scanning again.
void ItemIconProvider::_ensure_scanned() const {
    const AssetPack* pack = &source();
    if (scanned_pack_.load(std::memory_order_acquire) == pack) return;
    std::lock_guard<std::mutex> lock(scan_mutex_);
    if (scanned_pack_.load(std::memory_order_relaxed) == pack) return;
    // Rebuilding invalidates the pointers path_of has handed out and the reference from ctex_map.
    ctex_map_.clear();
    const QString dir = to_qstring(IMPORTED_REL);
    std::unordered_map<std::string, int> rank;
    try {
        const QStringList names = pack->list_dir(dir);
        ctex_map_.reserve(static_cast<std::size_t>(names.size()));
        for (const QString& qn : names) {
            const QByteArray u = qn.toUtf8();
            IndexedName in = index_name(std::string_view(u.constData(), static_cast<std::size_t>(u.size())));
            // An empty key means the file was rejected or nothing was left before the dash.
            if (in.key.empty()) continue;
            const QString path = dir + QLatin1Char('/') + qn;
            auto it = ctex_map_.find(in.key);
            if (it == ctex_map_.end()) {
                ctex_map_.emplace(in.key, path);
                rank[in.key] = in.rank;
            } else if (in.rank == 4 || (in.rank == 2 && rank[in.key] != 4)) {
                // "@4x" beats everything, the last one listed winning;
                // "@2x" beats plain ones; among plain ones the first stays.
                it->second = path;
                // The rank must move with the path; otherwise an "@2x" file listed after an "@4x"
                // one would replace it.
                rank[in.key] = in.rank;
            }
        }
    } catch (const std::exception& e) {
        gamedata::print_line("[IconProvider] Tarama hatası: ", e.what());
    }
    // Told only once the table is complete (a failed scan counts as done).
    scanned_pack_.store(pack, std::memory_order_release);
}

const ItemIconProvider::CtexMap& ItemIconProvider::ctex_map() const {
    _ensure_scanned();
    return ctex_map_;
}

const QString* ItemIconProvider::path_of(std::string_view icon_name) const {
    _ensure_scanned();
    auto it = ctex_map_.find(icon_name);
    if (it == ctex_map_.end() || it->second.isEmpty()) return nullptr;
    return &it->second;
}

QImage ItemIconProvider::decode_scaled(const QString& path, int size) const {
    try {
        const std::optional<QByteArray> data = source().read_bytes(path);
        if (!data || data->isEmpty()) return {};
        // The picture starts at an offset that is searched for, so whatever precedes "RIFF" is
        // skipped; without the marker the result is a null image.
        const qsizetype at = data->indexOf(QByteArrayLiteral("RIFF"));
        if (at < 0) return {};
        QImage img;
        if (!img.loadFromData(QByteArrayView(*data).sliced(at), "WEBP") || img.isNull()) return {};
        // The longer side becomes size: a 64x32 picture at size 40 comes out as 40x20.
        return img.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } catch (const std::exception&) {
        return {};
    }
}

QPixmap ItemIconProvider::get_pixmap(std::string_view icon_name, int size) const {
    if (icon_name.empty()) return {};
    const QString* path = path_of(icon_name);
    // Must follow path_of, which may just have indexed another pack, and precede the cache lookup,
    // or pixmaps of the former pack would be served.
    if (const AssetPack* pack = scanned_pack_.load(std::memory_order_acquire); pack != cached_pack_) {
        pixmap_cache_.clear();
        failed_paths_.clear();
        cached_pack_ = pack;
    }
    std::string key(icon_name);
    key += '_';
    key += std::to_string(size);
    if (const QPixmap* hit = pixmap_cache_.find(key)) return *hit;
    // Failures are kept by path, not by name and size, so one failed decode also answers requests
    // for other sizes until the pack changes.
    if (!path || failed_paths_.count(*path)) return {};
    const QImage img = decode_scaled(*path, size);
    if (img.isNull()) {
        failed_paths_.insert(*path);
        return {};
    }
    QPixmap pm = QPixmap::fromImage(img);
    pixmap_cache_.insert(std::move(key), pm);
    return pm;
}

QImage ItemIconProvider::get_image(std::string_view icon_name, int size) const {
    if (icon_name.empty()) return {};
    const QString* path = path_of(icon_name);
    return path ? decode_scaled(*path, size) : QImage();
}

}  // namespace orvex
