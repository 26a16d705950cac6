#pragma once

// The manager's side of the telemetry file: reads each bot's record with a
// change check (size, modification time in nanoseconds and file identity),
// so a file that has not changed is not opened again; the bot replaces the
// file by rename, so every write changes the identity. Polling only, from
// the interface thread: no file watcher. And the typed readers of a
// record's values, which never throw: a value of another kind is absent.

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <unordered_map>
#include <string_view>

namespace orvex {

// What identifies one state of a file on disk.
struct TelemetryStamp {
    qint64 size = -1;
    qint64 mtime_ns = 0;
    quint64 device = 0;
    quint64 file_id = 0;  // inode; file index on Windows
    bool operator==(const TelemetryStamp&) const = default;
};
// The stamp of the regular file at `path`; nothing when there is none (a
// missing file, a folder).
std::optional<TelemetryStamp> telemetry_stamp(const QString& path);
// The same for the file system's own form of the path (QFile::encodeName).
std::optional<TelemetryStamp> telemetry_stamp_native(const QByteArray& native_path);

class ManagerTelemetryReader {
public:
    // Told of a file left unread for its size (bytes, path): the owner
    // words the line in its own table.
    using StatusFn = std::function<void(qint64 bytes, const QString& path)>;

    // A larger file is an empty record.
    static constexpr qint64 MAX_BYTES = 64 * 1024;

    // The record of one file as last read.
    struct Record {
        boost::json::object values;  // empty: no usable record
        // Raised each time the stamp changed and the file was read again
        // (a missing file counts as a change too); 0 before any read.
        quint64 version = 0;
    };

    // `status` is told once per file per streak of over-size reads.
    explicit ManagerTelemetryReader(StatusFn status = {});

    // The file's current record; an unchanged stamp returns the record read
    // last without opening the file. Never throws.
    const Record& read(const QString& path);

    // Drops what is remembered of `path` (a reset statistics file): the
    // next read opens it again and raises its version, so a reader that
    // compares versions never takes the new record for the old one.
    void forget(const QString& path);

    // How many files were opened and parsed since construction.
    quint64 files_read() const { return files_read_; }

private:
    struct Entry {
        QByteArray native;  // the path as the file system takes it
        std::optional<TelemetryStamp> stamp;
        Record record;
        bool oversize_reported = false;
        bool forgotten = false;  // read again at the next call
    };
    StatusFn status_;
    // Hashed rather than ordered: the paths share a long folder prefix, so a
    // tree's comparisons cost more than the hash; the nodes stay put, so a
    // returned record lives until its path is forgotten.
    struct PathHash {
        std::size_t operator()(const QString& path) const noexcept { return qHash(path); }
    };
    std::unordered_map<QString, Entry, PathHash> entries_;
    quint64 files_read_ = 0;
};

// The record's bytes as a record: valid UTF-8 JSON whose top level is an
// object (anything else, or an empty object, gives an empty record).
boost::json::object parse_telemetry_record(std::string_view bytes);

// Typed readers of one key of a record.
namespace telemetry_value {
// A JSON string, else nothing.
std::optional<QString> text(const boost::json::object& rec, std::string_view key);
// The truth value (absent, null, false, 0, "", [] and {} are false).
bool truth(const boost::json::object& rec, std::string_view key);
// An integer in the signed 64-bit range, or a finite float within that range
// cut toward zero; else nothing.
std::optional<qint64> whole(const boost::json::object& rec, std::string_view key);
// An integer in decimal digits, or a float in its shortest round-trip form
// with at least one decimal (45.5, 100.0); else nothing.
std::optional<QString> plain_number(const boost::json::object& rec, std::string_view key);
// The writer's process id: a whole number.
inline std::optional<qint64> pid(const boost::json::object& rec) { return whole(rec, "pid"); }
}  // namespace telemetry_value

}  // namespace orvex
