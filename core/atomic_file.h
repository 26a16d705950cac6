#pragma once

#include <QByteArray>
#include <QString>
#include <boost/json/value.hpp>
#include <memory>

class QLockFile;

namespace orvex {

// Writes `data` to a temporary file in the target's folder, flushes it to
// disk and renames it over `path`, so readers see either the old or the new
// file, never a part. Returns false (and fills `error`) on failure; the old
// file is then left as it was.
bool write_file_atomic(const QString& path, const QByteArray& data, QString* error = nullptr);

// The file layout of our JSON files: indent 2, non-ASCII kept, final newline.
bool write_json_atomic(const QString& path, const boost::json::value& v, QString* error = nullptr);

// Locked read-modify-write of a JSON object file shared by several
// processes (account_config.json): sets `members`, keeps every other member
// in its place, creates missing folders. A file that cannot be read as an
// object (damaged, another JSON kind) is left alone. True when written.
bool merge_json_members(const QString& path, const boost::json::object& members, QString* error = nullptr);

// A lock file beside a file that several processes rewrite
// (read-modify-write of account_config.json). Held for the object's life.
class FileLock {
public:
    // Waits up to `timeout_ms` for the lock; `locked()` tells whether it got it.
    explicit FileLock(const QString& target_path, int timeout_ms = 3000);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool locked() const { return locked_; }

private:
    std::unique_ptr<QLockFile> lock_;
    bool locked_ = false;
};

}  // namespace orvex
