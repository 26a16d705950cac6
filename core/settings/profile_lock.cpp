#include "core/settings/profile_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>

#include "core/settings/settings_files.h"

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvex::settings {

namespace {

// Who a lock file names (QLockFile's layout: pid, program, host).
ProfileLock::Holder named_holder(const QString& path) {
    ProfileLock::Holder h;
    QString host;
    if (!QLockFile(path).getLockInfo(&h.pid, &host, &h.app) || h.pid <= 0) h = {};
    return h;
}

#if defined(Q_OS_UNIX)
bool same_file(int fd, const QString& path) {
    struct stat open_one {};
    struct stat named {};
    return ::fstat(fd, &open_one) == 0 && open_one.st_nlink > 0 &&
           ::stat(QFile::encodeName(path).constData(), &named) == 0 && open_one.st_dev == named.st_dev &&
           open_one.st_ino == named.st_ino;
}

void write_holder(int fd) {
    const QByteArray text = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                            QCoreApplication::applicationName().toUtf8() + '\n' +
                            QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(fd, 0) != 0) return;
    // The content only names the holder: a short write blocks nobody.
    [[maybe_unused]] const ssize_t n = ::pwrite(fd, text.constData(), size_t(text.size()), 0);
}
#endif

}  // namespace

ProfileLock::ProfileLock() = default;
ProfileLock::~ProfileLock() { release(); }

QString ProfileLock::path_of(const QString& char_name) {
    return QDir(profiles_dir()).filePath(safe_profile_name(char_name) + QStringLiteral(".lock"));
}

bool ProfileLock::still_on_disk() const {
#if defined(Q_OS_UNIX)
    return fd_ >= 0 && same_file(fd_, path_);
#else
    return qlock_ && QFile::exists(path_);
#endif
}

std::optional<ProfileLock::Holder> ProfileLock::take(const QString& char_name) {
    const QString name = char_name.trimmed();
    QString path;
    try {
        if (!name.isEmpty()) path = path_of(name);
    } catch (...) {
        path.clear();  // no data folder: nothing to share it with
    }
    if (!held_.isEmpty() && held_ == name && path == path_ && still_on_disk()) return std::nullopt;
    release();
    if (path.isEmpty()) return std::nullopt;
#if defined(Q_OS_UNIX)
    const QByteArray native = QFile::encodeName(path);
    // A taker that opened the file just before its holder removed it gets
    // the lock of a file nobody else can find: it tries again, a few times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return std::nullopt;  // the lock cannot be made here
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err != EWOULDBLOCK) return std::nullopt;  // a file system without locks
            return named_holder(path);
        }
        if (!same_file(fd, path)) {
            ::close(fd);
            continue;
        }
        write_holder(fd);
        fd_ = fd;
        path_ = path;
        held_ = name;
        return std::nullopt;
    }
    return std::nullopt;
#else
    // Here QLockFile's own lock is an open file nobody else may open: the
    // system closes it with the process.
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0) && lock->error() == QLockFile::LockFailedError &&
        !(lock->removeStaleLockFile() && lock->tryLock(0)))
        return named_holder(path);
    if (!lock->isLocked()) return std::nullopt;
    qlock_ = std::move(lock);
    path_ = path;
    held_ = name;
    return std::nullopt;
#endif
}

void ProfileLock::release() {
#if defined(Q_OS_UNIX)
    if (fd_ >= 0) {
        // Removed while still held, so nobody takes a file that then goes.
        if (same_file(fd_, path_)) ::unlink(QFile::encodeName(path_).constData());
        ::close(fd_);
        fd_ = -1;
    }
#endif
    qlock_.reset();
    path_.clear();
    held_.clear();
}

}  // namespace orvex::settings
