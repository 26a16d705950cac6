#include "core/log_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// The last `cap` bytes of the `size` bytes of `fd`, from the first line
// that starts in them (a line longer than all of them stays as it is), so
// the older log never starts inside a line. Empty when nothing was read.
QByteArray last_lines(int fd, qint64 size, qint64 cap) {
    const qint64 from = std::max<qint64>(0, size - cap);
    // One byte before them tells whether they begin a line.
    const qint64 before = from > 0 ? 1 : 0;
    QByteArray tail(cap + before, Qt::Uninitialized);
    const qint64 got = read_at(fd, tail.data(), size - from + before, from - before);
    if (got <= 0) return {};
    tail.truncate(qsizetype(got));
    if (!before) return tail;
    const qsizetype end = tail.indexOf('\n');
    return end < 0 || end == tail.size() - 1 ? tail.mid(1) : tail.mid(end + 1);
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

bool names(int fd, const QString& path) {
#if defined(Q_OS_UNIX)
    struct stat open_one {};
    struct stat named {};
    return fd >= 0 && ::fstat(fd, &open_one) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
           open_one.st_dev == named.st_dev && open_one.st_ino == named.st_ino;
#else
    (void)fd;
    (void)path;
    return false;
#endif
}

#if defined(Q_OS_UNIX)
namespace {

// Standard output (and errors, when they went to the same file `out`) goes
// on into the log at `path`, made with its folder when missing.
void output_into(const QString& path, const struct stat& out) {
    struct stat err {};
    const bool err_too = ::fstat(STDERR_FILENO, &err) == 0 && err.st_dev == out.st_dev && err.st_ino == out.st_ino;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = open_append(path, std::numeric_limits<qint64>::max());
    if (fd < 0) return;
    // From here on every write goes to the log at the path: each one lands
    // whole in one of the two files.
    ::dup2(fd, STDOUT_FILENO);
    if (err_too) ::dup2(fd, STDERR_FILENO);
    ::close(fd);
}

}  // namespace
#endif

bool rotate_own_output(const QString& path, qint64 cap) {
#if defined(Q_OS_UNIX)
    struct stat out {};
    if (::fstat(STDOUT_FILENO, &out) != 0 || !S_ISREG(out.st_mode)) return false;
    if (!names(STDOUT_FILENO, path)) {
        // The log was removed under the writer (its folder deleted by hand,
        // say), or a move left the output under the older name: it goes on
        // at the log's path. Any other file (an output the user chose) is
        // left as it is.
        if (out.st_nlink == 0 || names(STDOUT_FILENO, path + QStringLiteral(".1"))) output_into(path, out);
        return false;
    }
    // The older log moved there at an earlier check: nobody writes it any
    // more (a write under way at the move has long ended), so it keeps its
    // last `cap` bytes.
    const QString old_name = path + QStringLiteral(".1");
    RegularFile moved(old_name, std::numeric_limits<qint64>::max());
    if (moved.state() == FileState::Read && moved.size() > cap) {
        const qint64 size = moved.size();
        const int in = moved.take_descriptor();
        const QByteArray tail = last_lines(in, size, cap);
        ::close(in);
        if (!tail.isEmpty()) write_file_atomic(old_name, tail);
    }
    if (qint64(out.st_size) <= cap) return false;
    // The rename moves the file itself: what is written meanwhile goes on
    // into it under its older name (also when no new log can be opened).
    const QByteArray native = QFile::encodeName(path);
    const QByteArray old = older(path);
    if (::rename(native.constData(), old.constData()) != 0 &&
        !(clear_name(old.constData()) && ::rename(native.constData(), old.constData()) == 0))
        return false;
    output_into(path, out);
    return true;
#else
    (void)path;
    (void)cap;
    return false;
#endif
}

bool trim(int fd, const QString& path, qint64 cap) {
#if defined(Q_OS_UNIX)
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || qint64(st.st_size) <= cap) return false;
    const QByteArray tail = last_lines(fd, qint64(st.st_size), cap);
    // The older log is made anew, never written through a link.
    const QByteArray old = older(path);
    if (clear_name(old.constData())) {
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
