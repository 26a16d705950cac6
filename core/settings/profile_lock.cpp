#include "core/settings/profile_lock.h"

#include <QDir>

#include "core/settings/settings_files.h"

namespace orvex::settings {

ProfileLock::ProfileLock() : lock_(std::make_unique<HeldLockFile>()) {}
ProfileLock::~ProfileLock() { release(); }

QString ProfileLock::path_of(const QString& char_name) {
    return QDir(profiles_dir()).filePath(safe_profile_name(char_name) + QStringLiteral(".lock"));
}

std::optional<ProfileLock::Holder> ProfileLock::take(const QString& char_name) {
    const QString name = char_name.trimmed();
    QString path;
    try {
        if (!name.isEmpty()) path = path_of(name);
    } catch (...) {
        path.clear();  // no data folder: nothing to share it with
    }
    unheld_why_ = SourceText();
    if (!path.isEmpty() && lock_->locked() && path == lock_->path()) {
        // The same profile: kept while its file stands, taken again at once
        // when it was removed or replaced under this holder.
        switch (lock_->keep()) {
        case HeldLockFile::Outcome::Held:
            held_.clear();
            return HeldLockFile::holder_of(path);
        case HeldLockFile::Outcome::Blocked:
            unheld_why_ = HeldLockFile::blocked_line(path);
            break;
        default:
            break;
        }
        held_ = name;
        return std::nullopt;
    }
    if (path.isEmpty()) {
        release();
        return std::nullopt;
    }
    auto next = std::make_unique<HeldLockFile>();
    const HeldLockFile::Outcome got = next->take(path);
    // Another program's profile: the one held so far stays the window's.
    if (got == HeldLockFile::Outcome::Held) return HeldLockFile::holder_of(path);
    release();
    switch (got) {
    case HeldLockFile::Outcome::Taken:
        lock_ = std::move(next);
        held_ = name;
        return std::nullopt;
    case HeldLockFile::Outcome::Blocked:
        unheld_why_ = HeldLockFile::blocked_line(path);
        return std::nullopt;
    default:
        return std::nullopt;  // the lock cannot be made here: as without one
    }
}

void ProfileLock::release() {
    lock_->release();
    held_.clear();
}

}  // namespace orvex::settings
