#include "core/settings/profile_lock.h"

#include <QDir>

#include "core/settings/settings_files.h"

namespace orvex::settings {

QString ProfileLock::path_of(const QString& char_name) {
    return QDir(profiles_dir()).filePath(safe_profile_name(char_name) + QStringLiteral(".lock"));
}

std::optional<ProfileLock::Holder> ProfileLock::take(const QString& char_name) {
    const QString name = char_name.trimmed();
    if (lock_ && held_ == name) return std::nullopt;
    release();
    if (name.isEmpty()) return std::nullopt;
    QString path;
    try {
        path = path_of(name);
    } catch (...) {
        return std::nullopt;  // no data folder: nothing to share it with
    }
    auto lock = std::make_unique<QLockFile>(path);
    // Held for the whole run: only a holder whose process is gone is stale,
    // never an old lock of a live one.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        lock_ = std::move(lock);
        held_ = name;
        return std::nullopt;
    }
    if (lock->error() != QLockFile::LockFailedError) return std::nullopt;
    Holder h;
    QString host;
    if (!lock->getLockInfo(&h.pid, &host, &h.app) || h.pid <= 0) {
        // A lock nobody can read (cut short by a crash, written by hand)
        // names no holder: it is taken over once, unless a live process
        // still holds the file itself.
        if (lock->removeStaleLockFile() && lock->tryLock(0)) {
            lock_ = std::move(lock);
            held_ = name;
            return std::nullopt;
        }
        h.pid = 0;
    }
    return h;
}

void ProfileLock::release() {
    lock_.reset();
    held_.clear();
}

}  // namespace orvex::settings
