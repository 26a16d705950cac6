#include "core/log_file.h"

#include <QFile>

#include <algorithm>
#include <limits>

#include "core/atomic_file.h"
#include "core/platform/regular_file.h"

#include <cerrno>
#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvex::log_file {

namespace {

QByteArray older(const QString& path) { return QFile::encodeName(path + QStringLiteral(".1")); }

#if defined(Q_OS_UNIX)
bool write_whole(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

// Removes the name `native` of what is no log of ours (a folder only while
// empty). False, errno set, when it stays.
bool clear_name(const char* native) {
    struct stat named {};
    if (::lstat(native, &named) != 0) return errno == ENOENT;
    return (S_ISDIR(named.st_mode) ? ::rmdir(native) : ::unlink(native)) == 0 || errno == ENOENT;
}

// Up to `size` bytes of `fd` from `offset`; -1 on a failure.
qint64 read_at(int fd, char* buf, qint64 size, qint64 offset) {
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, buf + got, size_t(size - got), off_t(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += n;
    }
    return got;
}

// Empties the regular file `native` (never through a link, never waiting
// on what stands there). True when emptied.
bool start_again(const char* native) {
    const int fd = ::open(native, O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat opened {};
    const bool emptied = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::ftruncate(fd, 0) == 0;
    ::close(fd);
    return emptied;
}
#endif

}  // namespace

bool rotate_if_full(const QString& path, qint64 cap, qint64 incoming) {
#if defined(Q_OS_UNIX)
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_size == 0 || qint64(st.st_size) + incoming <= cap) return false;
    // A rename replaces whatever stands at the older name, a link included,
    // and follows none; a folder there goes first while empty.
    const QByteArray old = older(path);
    if (::rename(native.constData(), old.constData()) == 0) return true;
    if (clear_name(old.constData()) && ::rename(native.constData(), old.constData()) == 0) return true;
    // A folder holding something keeps the older name: the log starts
    // again where it is, so its cap holds all the same.
    return start_again(native.constData());
#else
    QFile f(path);
    if (!f.exists() || f.size() == 0 || f.size() + incoming <= cap) return false;
    QFile::remove(path + QStringLiteral(".1"));
    return f.rename(path + QStringLiteral(".1"));
#endif
}

int open_append(const QString& path, qint64 cap, qint64 incoming) {
#if defined(Q_OS_UNIX)
    rotate_if_full(path, cap, incoming);
    const QByteArray native = QFile::encodeName(path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Only a regular file is opened: a device is never opened, a FIFO
        // never waited on.
        struct stat named {};
        if (::lstat(native.constData(), &named) == 0 && !S_ISREG(named.st_mode)) {
            if (!clear_name(native.constData())) return -1;
            continue;
        }
        const int fd =
            ::open(native.constData(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
        if (fd < 0) {
            if (errno == ELOOP || errno == ENXIO || errno == EISDIR || errno == EWOULDBLOCK) continue;  // changed since
            return -1;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1) {
            ::fcntl(fd, F_SETFL, O_APPEND);  // blocking writes, as any log's
            return fd;
        }
        ::close(fd);
        // A hard link to another file: only the name goes.
        if (::unlink(native.constData()) != 0 && errno != ENOENT) return -1;
    }
    errno = EBUSY;
    return -1;
#else
    (void)path;
    (void)cap;
    (void)incoming;
    errno = ENOSYS;
    return -1;
#endif
}

bool append(const QString& path, const QByteArray& bytes, qint64 cap) {
#if defined(Q_OS_UNIX)
    const int fd = open_append(path, cap, bytes.size());
    if (fd < 0) return false;
    const bool ok = write_whole(fd, bytes.constData(), bytes.size());
    ::close(fd);
    return ok;
#else
    rotate_if_full(path, cap, bytes.size());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Append) && f.write(bytes) == bytes.size();
#endif
}

bool trim(int fd, const QString& path, qint64 cap) {
#if defined(Q_OS_UNIX)
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || qint64(st.st_size) <= cap) return false;
    QByteArray tail(cap, Qt::Uninitialized);
    qint64 got = 0;
    while (got < cap) {
        const ssize_t n = ::pread(fd, tail.data() + got, size_t(cap - got), off_t(st.st_size - cap + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    tail.truncate(got);
    // The older log is made anew, never written through a link.
    const QByteArray old = older(path);
    if (::unlink(old.constData()) == 0 || errno == ENOENT) {
        const int out = ::open(old.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (out >= 0) {
            write_whole(out, tail.constData(), tail.size());
            ::close(out);
        }
    }
    return ::ftruncate(fd, 0) == 0;
#else
    (void)fd;
    (void)path;
    (void)cap;
    return false;
#endif
}

}  // namespace orvex::log_file
