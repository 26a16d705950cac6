#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <boost/json/value.hpp>
#include <memory>
#include <optional>

#include "core/i18n/source_text.h"

namespace orvex {

class HeldLockFile;

// Writes `data` to a temporary file in the target's folder, flushes it to
// disk and renames it over `path`, so readers see either the old or the new
// file, never a part. Returns false (and fills `error`) on failure; the old
// file is then left as it was.
bool write_file_atomic(const QString& path, const QByteArray& data, QString* error = nullptr);

// A save writes its temporary file beside its target as
// "<target>.orvex-save-XXXXXX" (six Latin letters of either case) and
// renames it over the target; one killed meanwhile leaves it there.
QString save_temporary_name(const QString& target);
// The target of a save's temporary file name (that form exactly), none for
// any other name: a user's "Ayla.json.MyCopy" or "Ayla.json.backup" is no
// save's.
std::optional<QStringView> save_target(QStringView name);

// Removes the saves' temporary files in `folder` whose target ends with one
// of `suffixes`: only regular files of this user with one name, never
// through a link, and only ones nobody wrote for LEFT_SAVE_AGE_S (a live
// save, in another process too, writes its own now). Returns how many went.
int remove_left_saves(const QString& folder, const QStringList& suffixes);
constexpr int LEFT_SAVE_AGE_S = 60;

// At a start: the saves left in the data folder (its own files, the
// profiles' and the manager's telemetry). Never throws.
void remove_left_saves_of_the_data_folder();

// The file layout of our JSON files: indent 2, non-ASCII kept, final newline.
bool write_json_atomic(const QString& path, const boost::json::value& v, QString* error = nullptr);

// Locked read-modify-write of a JSON object file shared by several
// processes (account_config.json): sets `members`, keeps every other member
// in its place, creates missing folders. A file that cannot be read as an
// object (damaged, another JSON kind) is left alone. True when written;
// else `error` says why (the system's words as given).
bool merge_json_members(const QString& path, const boost::json::object& members, SourceText* error = nullptr);

// A lock file beside a file that several processes rewrite
// (read-modify-write of account_config.json). Held for the object's life.
class FileLock {
public:
    // How long a holder keeps the lock. Either is held while the holder's
    // process keeps the kernel's lock on the open file (`HeldLockFile`),
    // between the threads of one process as between processes, so a file
    // left behind blocks nobody, whatever process id or host it names; on
    // a folder that keeps no such locks it counts as taken: nothing could
    // keep another holder off there. Only a regular file is opened: a FIFO,
    // a link or a sparse giant at the path goes, and a folder holding
    // something refuses the lock with its line.
    enum class Hold {
        // One read-modify-write (settings, logs): waiters take turns, so a
        // holder saving without pause cannot keep the lock over a wait.
        Short,
        // Minutes (the update stage).
        Long,
    };
    // The wait tries again at this steady interval, so a holder saving
    // without pause cannot keep the lock over the whole wait.
    static constexpr int RETRY_MS = 10;

    // Waits up to `timeout_ms` for the lock; `locked()` tells whether it got it.
    explicit FileLock(const QString& target_path, int timeout_ms = 3000, Hold hold = Hold::Short);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool locked() const { return locked_; }
    // Why the lock was not taken, for the line that quotes it ("<file>:
    // kilit zamanında alınamadı", or the folder's refusal naming the lock
    // file); empty when locked.
    const SourceText& error() const { return error_; }
    // Not taken because another holder kept it for the whole wait.
    bool busy() const { return busy_; }

private:
    std::unique_ptr<HeldLockFile> held_;
    bool locked_ = false;
    bool busy_ = false;
    SourceText error_;
};

}  // namespace orvex
