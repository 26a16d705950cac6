#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <boost/json/value.hpp>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/assets/asset_pack_index.h"

class QFile;

namespace orvex {

// Read access to the shipped read-only files by relative path ("/"
// separators), served from data/assets.pack when one is present and from
// loose files below the bundle directory otherwise. Safe from any thread,
// except load_pixmap (QPixmap is interface-thread only; workers use
// load_image).
//
// A missing file gives nullopt / an empty list / a null image, never an
// error; damaged packed data and text that is not JSON throw DataError /
// ConversionError to the caller. Nothing is logged.
//
// Packed mode (a usable pack with at least one entry): paths match through
// their normalised form (any letter case, backslashes, leading or doubled
// slashes) and loose files are never consulted. Loose mode: the path goes to
// the file system below the bundle directory as given; absolute paths,
// ".." components, NUL characters and anything that resolves outside the
// bundle directory are "not there".
class AssetPack {
public:
    // Finds data/assets.pack in the user dir, then in the bundle dir; loose
    // files come from the bundle dir.
    AssetPack();
    // Tests and tools: this pack file (empty: none) and this loose root.
    AssetPack(const QString& pack_path, const QString& loose_root);
    ~AssetPack();
    AssetPack(const AssetPack&) = delete;
    AssetPack& operator=(const AssetPack&) = delete;

    bool is_packed() const { return _fp != nullptr && !_toc.empty(); }

    bool exists(const QString& rel_path) const;
    // Names directly inside the directory, sorted by code point; files and
    // directories mixed.
    QStringList list_dir(const QString& rel_dir) const;
    std::optional<QByteArray> read_bytes(const QString& rel_path) const;
    // Undecodable bytes become U+FFFD; a byte-order mark stays.
    std::optional<QString> read_text(const QString& rel_path,
                                     const QString& encoding = QStringLiteral("utf-8")) const;
    // Throws ConversionError when the text is not JSON.
    std::optional<boost::json::value> read_json(const QString& rel_path) const;
    // Interface thread only; null when missing, empty or not an image.
    QPixmap load_pixmap(const QString& rel_path) const;
    // Any thread; null when missing, empty or not an image.
    QImage load_image(const QString& rel_path) const;

    // For tools: the pack that was read (empty when none), whether a pack file
    // was read at all (also when its table of contents is empty), and its
    // entries as the table of contents names them, in code-point order.
    struct EntryInfo {
        QString name;
        std::uint64_t offset = 0;
        std::uint64_t stored_size = 0;
        std::uint64_t plain_size = 0;
    };
    const QString& pack_path() const { return _pack_path; }
    bool has_pack_file() const { return _fp != nullptr; }
    std::vector<EntryInfo> entries() const;

private:
    static QString _find_pack_path();
    void _init_pack(const QString& path);
    // The canonical path of a loose file or directory inside the root, or
    // nothing when the path is refused or not there.
    std::optional<QString> _loose_path(const QString& rel_path) const;

    mutable std::mutex _lock;
    QByteArray _master_key;
    std::unique_ptr<QFile> _fp;
    std::uint64_t _file_size = 0;
    QString _pack_path;
    // Entries by normalised path and the directory index.
    PackIndex _toc;
    // Decompression uses one context per thread (see asset_pack_format).
    QString _root_fallback;
    QString _root_canonical;
};

// The process-wide instance, created on first use.
AssetPack& ASSETS();

// Tests and tools: rebuild the process-wide instance for the current user
// and bundle directories (after set_user_dir_override). Earlier instances
// stay alive, so references taken before stay valid.
void reload_assets();

}  // namespace orvex
