#include "core/platform/held_lock_file.h"

#include "core/platform/regular_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <utility>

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
// The path names exactly this open file (itself, not a link to it).
bool same_file(int fd, const QString& path) {
    struct stat open_one {};
    struct stat named {};
    return ::fstat(fd, &open_one) == 0 && open_one.st_nlink > 0 &&
           ::lstat(QFile::encodeName(path).constData(), &named) == 0 && open_one.st_dev == named.st_dev &&
           open_one.st_ino == named.st_ino;
}

HeldLockFile::Outcome failure(int err) {
    return err == EACCES || err == EPERM || err == EROFS ? HeldLockFile::Outcome::Refused
                                                         : HeldLockFile::Outcome::NotMade;
}

// Removes the name `native` of what is no lock file of ours: a link's
// name, never what it points at; a folder only while empty. Taken when
// the path is free now.
HeldLockFile::Outcome clear_path(const char* native) {
    struct stat st {};
    if (::lstat(native, &st) != 0) return errno == ENOENT ? HeldLockFile::Outcome::Taken : failure(errno);
    const bool folder = S_ISDIR(st.st_mode);
    if ((folder ? ::rmdir(native) : ::unlink(native)) == 0 || errno == ENOENT) return HeldLockFile::Outcome::Taken;
    if (folder && (errno == ENOTEMPTY || errno == EEXIST)) return HeldLockFile::Outcome::Blocked;
    return failure(errno);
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

HeldLockFile::Holder HeldLockFile::holder_of(const QString& path) { return holder_from(read_file_head(path, HOLDER_BYTES)); }

HeldLockFile::Holder HeldLockFile::holder_from(const QByteArray& head) {
    // Lines as QLockFile writes them: pid, program, host.
    const QList<QByteArray> lines = head.left(HOLDER_BYTES).split('\n');
    Holder h;
    bool ok = false;
    h.pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || h.pid <= 0 || lines.size() < 2) return {};
    h.app = QString::fromUtf8(lines.value(1)).trimmed();
    return h;
}

SourceText HeldLockFile::blocked_line(const QString& path) {
    return SourceText(QStringLiteral("{1}: kilit dosyasının yerinde bir klasör var; kilit alınamadı"), {plain(path)});
}

bool HeldLockFile::locked() const { return fd_ >= 0 || qlock_ != nullptr; }

bool HeldLockFile::still_on_disk() const {
#if defined(Q_OS_UNIX)
    return fd_ >= 0 && same_file(fd_, path_);
#else
    return qlock_ && QFile::exists(path_);
#endif
}

HeldLockFile::Outcome HeldLockFile::keep() {
    if (!locked()) return Outcome::NotMade;
    if (still_on_disk()) return Outcome::Taken;
    HeldLockFile fresh;
    const Outcome got = fresh.take(path_);
    if (got == Outcome::Taken) {
        // The old file no longer stands at the path: letting it go with
        // `fresh` removes nothing.
        std::swap(fd_, fresh.fd_);
        std::swap(qlock_, fresh.qlock_);
    } else if (got == Outcome::Held) {
        release();
    }
    return got;
}

HeldLockFile::Outcome HeldLockFile::take(const QString& path) {
    release();
#if defined(Q_OS_UNIX)
    const QByteArray native = QFile::encodeName(path);
    // Tried again, a few times, when the path changed under the try: a
    // taker that opened the file just before its holder removed it got the
    // lock of a file nobody else can find; a name removed here is made anew.
    bool made_anew = false;
    Outcome last = Outcome::Held;
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Only a regular file is opened: anything else at the path goes
        // first (a device is never opened, a FIFO never waited on).
        struct stat named {};
        if (::lstat(native.constData(), &named) == 0 && !S_ISREG(named.st_mode)) {
            const Outcome cleared = clear_path(native.constData());
            if (cleared != Outcome::Taken) return cleared;
            made_anew = true;
            continue;
        }
        const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (made_anew ? O_EXCL : 0);
        made_anew = false;
        const int fd = ::open(native.constData(), flags, 0666);
        if (fd < 0) {
            // Something else was put there since the look above.
            if (errno == EEXIST || errno == ELOOP || errno == EISDIR || errno == ENXIO || errno == EWOULDBLOCK) {
                last = Outcome::NotMade;
                continue;
            }
            return failure(errno);
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            last = Outcome::NotMade;
            continue;
        }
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
            last = Outcome::Held;
            continue;
        }
        // A hard link to another file of the user's: the name goes, that
        // file stays as it was, and the lock file is made anew.
        if (::fstat(fd, &opened) != 0 || opened.st_nlink != 1) {
            const bool gone = ::unlink(native.constData()) == 0;
            const int err = errno;
            ::close(fd);
            if (!gone && err != ENOENT) return failure(err);
            made_anew = true;
            last = Outcome::NotMade;
            continue;
        }
        write_holder(fd);
        fd_ = fd;
        path_ = path;
        return Outcome::Taken;
    }
    return last;  // changed under each try: another holder, or another hand, is busy on it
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
