#pragma once

// Where a zone's files come from, by relative path ("/" separators, as the
// asset store names them). The program reads the asset store (`ASSETS()`);
// tests and the fuzz target hand in files held in memory. Implementations
// are safe to call from any thread.

#include <QByteArray>
#include <QString>
#include <boost/json/value.hpp>
#include <map>
#include <optional>

namespace orvex {

class AssetPack;

class ZoneFileSource {
public:
    virtual ~ZoneFileSource() = default;
    // The whole file, or nullopt when there is none. A file that is there
    // but cannot be read throws (DataError).
    virtual std::optional<QByteArray> read_bytes(const QString& rel_path) const = 0;
    // The file parsed as JSON, or nullopt when there is none; malformed
    // JSON throws (ConversionError).
    virtual std::optional<boost::json::value> read_json(const QString& rel_path) const = 0;
    // Whether the path is a file or a folder that holds files.
    virtual bool exists(const QString& rel_path) const = 0;
};

// The zone folder of a key: "data/vavuvo_extracted/assets/zones/<key>".
QString zone_folder(const QString& zone_key);

// Reads through an asset store (by default the process-wide `ASSETS()`,
// looked up on every call, so a reloaded store is seen).
class AssetZoneSource final : public ZoneFileSource {
public:
    AssetZoneSource() = default;
    explicit AssetZoneSource(const AssetPack& pack) : pack_(&pack) {}
    std::optional<QByteArray> read_bytes(const QString& rel_path) const override;
    std::optional<boost::json::value> read_json(const QString& rel_path) const override;
    bool exists(const QString& rel_path) const override;

private:
    const AssetPack* pack_ = nullptr;
};

// The source over `ASSETS()`.
const ZoneFileSource& asset_zone_source();

// Files held in memory by exact relative path.
class MemoryZoneSource final : public ZoneFileSource {
public:
    std::map<QString, QByteArray> files;

    // Adds `name` inside the zone folder of `zone_key`.
    MemoryZoneSource& put(const QString& zone_key, const QString& name, const QByteArray& bytes);
    std::optional<QByteArray> read_bytes(const QString& rel_path) const override;
    std::optional<boost::json::value> read_json(const QString& rel_path) const override;
    bool exists(const QString& rel_path) const override;
};

}  // namespace orvex
