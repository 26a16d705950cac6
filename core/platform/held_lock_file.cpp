#include "core/platform/held_lock_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvex {

namespace {

#if defined(Q_OS_UNIX)
bool same_file(int fd, const QString& path) {
    struct stat open_one {};
    struct stat named {};
    return ::fstat(fd, &open_one) == 0 && open_one.st_nlink > 0 &&
           ::stat(QFile::encodeName(path).constData(), &named) == 0 && open_one.st_dev == named.st_dev &&
           open_one.st_ino == named.st_ino;
}

// The holder's name in QLockFile's layout (pid, program, host), so that
// what an earlier version wrote and what this one writes read alike.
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

HeldLockFile::HeldLockFile() = default;
HeldLockFile::~HeldLockFile() { release(); }

HeldLockFile::Holder HeldLockFile::holder_of(const QString& path) {
    Holder h;
    QString host;
    if (!QLockFile(path).getLockInfo(&h.pid, &host, &h.app) || h.pid <= 0) h = {};
    return h;
}

bool HeldLockFile::locked() const { return fd_ >= 0 || qlock_ != nullptr; }

bool HeldLockFile::still_on_disk() const {
#if defined(Q_OS_UNIX)
    return fd_ >= 0 && same_file(fd_, path_);
#else
    return qlock_ && QFile::exists(path_);
#endif
}

HeldLockFile::Outcome HeldLockFile::take(const QString& path) {
    release();
#if defined(Q_OS_UNIX)
    const QByteArray native = QFile::encodeName(path);
    // A taker that opened the file just before its holder removed it gets
    // the lock of a file nobody else can find: it tries again, a few times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return errno == EACCES || errno == EPERM || errno == EROFS ? Outcome::Refused : Outcome::NotMade;
        int got = 0;
        do {
            got = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (got != 0 && errno == EINTR);
        if (got != 0) {
            const int err = errno;
            ::close(fd);
            return err == EWOULDBLOCK ? Outcome::Held : Outcome::NoLocks;
        }
        if (!same_file(fd, path)) {
            ::close(fd);
            continue;
        }
        write_holder(fd);
        fd_ = fd;
        path_ = path;
        return Outcome::Taken;
    }
    return Outcome::Held;  // taken and removed again each time: another holder is busy on it
#else
    // Here QLockFile's own lock is an open file nobody else may open: the
    // system closes it with the process.
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0) && lock->error() == QLockFile::LockFailedError &&
        !(lock->removeStaleLockFile() && lock->tryLock(0)))
        return Outcome::Held;
    if (!lock->isLocked())
        return lock->error() == QLockFile::PermissionError ? Outcome::Refused : Outcome::NotMade;
    qlock_ = std::move(lock);
    path_ = path;
    return Outcome::Taken;
#endif
}

void HeldLockFile::release() {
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
}

}  // namespace orvex
