/*
 * Serves zone files by relative path, either from an asset store or from a map held in memory.
 * Paths built with zone_folder() work with both, so a reader need not know which source it was
 * given.
 */
#include "core/nav/zone_source.h"

#include "core/assets/asset_pack.h"
#include "core/json/json_read.h"

namespace orvex {

QString zone_folder(const QString& zone_key) { return QStringLiteral("data/vavuvo_extracted/assets/zones/") + zone_key; }

// A null pack_ selects ASSETS(). A given pack is only pointed to, so it must outlive this source.
std::optional<QByteArray> AssetZoneSource::read_bytes(const QString& rel_path) const {
    return (pack_ ? *pack_ : ASSETS()).read_bytes(rel_path);
}

std::optional<boost::json::value> AssetZoneSource::read_json(const QString& rel_path) const {
    return (pack_ ? *pack_ : ASSETS()).read_json(rel_path);
}

bool AssetZoneSource::exists(const QString& rel_path) const { return (pack_ ? *pack_ : ASSETS()).exists(rel_path); }

const ZoneFileSource& asset_zone_source() {
    static const AssetZoneSource source;
    return source;
}

// Replaces the bytes of an earlier put() under the same path. The map has no lock, so fill it
// before other threads read.
MemoryZoneSource& MemoryZoneSource::put(const QString& zone_key, const QString& name, const QByteArray& bytes) {
    files[zone_folder(zone_key) + QLatin1Char('/') + name] = bytes;
    return *this;
}

std::optional<QByteArray> MemoryZoneSource::read_bytes(const QString& rel_path) const {
    const auto it = files.find(rel_path);
    if (it == files.end()) return std::nullopt;
    return it->second;
}

std::optional<boost::json::value> MemoryZoneSource::read_json(const QString& rel_path) const {
    const auto bytes = read_bytes(rel_path);
    if (!bytes) return std::nullopt;
    return json::parse(std::string_view(bytes->constData(), std::size_t(bytes->size())));
}

bool MemoryZoneSource::exists(const QString& rel_path) const {
    if (files.count(rel_path)) return true;
    // Keys are sorted, so the first key not below "a/b/" lies in that folder if any does. The
    // added slash keeps "a/bc" from counting as inside "a/b".
    const QString folder = rel_path.endsWith(QLatin1Char('/')) ? rel_path : rel_path + QLatin1Char('/');
    const auto it = files.lower_bound(folder);
    return it != files.end() && it->first.startsWith(folder);
}

}  // namespace orvex
