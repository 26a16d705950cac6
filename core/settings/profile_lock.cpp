#include "core/settings/profile_lock.h"

#include <QDir>

#include "core/settings/settings_files.h"

namespace orvex::settings {

ProfileLock::ProfileLock() = default;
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
    if (!held_.isEmpty() && held_ == name && path == lock_.path() && lock_.still_on_disk()) return std::nullopt;
    release();
    unheld_why_ = SourceText();
    if (path.isEmpty()) return std::nullopt;
    switch (lock_.take(path)) {
    case HeldLockFile::Outcome::Taken:
        held_ = name;
        return std::nullopt;
    case HeldLockFile::Outcome::Held:
        return HeldLockFile::holder_of(path);
    case HeldLockFile::Outcome::Blocked:
        unheld_why_ = HeldLockFile::blocked_line(path);
        return std::nullopt;
    default:
        return std::nullopt;  // the lock cannot be made here: as without one
    }
}

void ProfileLock::release() {
    lock_.release();
    held_.clear();
}

}  // namespace orvex::settings
