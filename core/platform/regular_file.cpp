/*
 * Opens a path as a bounded regular file and reads it whole or only its beginning. The constructor
 * settles a state: only Read leaves a descriptor open, and the other states explain why there is
 * none. The reading methods share that descriptor and its file position, and may still change the
 * state to Failed or TooLarge, so the state is final only after the read. The two free functions
 * wrap an object for a single read and close it on return.
 */
#include "core/platform/regular_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace orvex {

RegularFile::RegularFile(const QString& path, qint64 max_bytes, LinkUse links)
    : RegularFile(QFile::encodeName(path), max_bytes, links) {}

RegularFile::RegularFile(const QByteArray& native_path, qint64 max_bytes, LinkUse links) : max_(max_bytes) {
#if defined(Q_OS_UNIX)
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == LinkUse::Refused ? O_NOFOLLOW : 0);
    int fd = -1;
    do {
        fd = ::open(native_path.constData(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Saved before another call can overwrite errno. ENOTDIR counts as Missing too: when a
        // parent in the path is a plain file, nothing can exist below it.
        error_ = errno;
        // A link at a path that follows none (ELOOP), a FIFO or socket
        // that cannot be opened (ENXIO).
        state_ = error_ == ENOENT || error_ == ENOTDIR ? FileState::Missing
                 : error_ == ELOOP || error_ == ENXIO || error_ == EWOULDBLOCK ? FileState::NotRegular
                                                                               : FileState::Failed;
        return;
    }
    // The open descriptor is examined, not the path, so the type and size belong to the very file
    // that will be read even if the name is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error_ = errno;
        state_ = FileState::Failed;
        ::close(fd);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        state_ = FileState::NotRegular;
        ::close(fd);
        return;
    }
    if (qint64(st.st_size) > max_bytes) {
        state_ = FileState::TooLarge;
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = qint64(st.st_size);
    state_ = FileState::Read;
#else
    (void)links;
    const QString path = QFile::decodeName(native_path);
    const QFileInfo info(path);
    // The state keeps its initial value, Missing.
    if (!info.exists()) return;
    if (!info.isFile()) {
        state_ = FileState::NotRegular;
        return;
    }
    if (info.size() > max_bytes) {
        state_ = FileState::TooLarge;
        return;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = EACCES;
        state_ = FileState::Failed;
        return;
    }
    // The QFile closes its own handle at the end of this scope; the duplicate stays open for this
    // object.
    fd_ = ::dup(f.handle());
    size_ = info.size();
    state_ = fd_ >= 0 ? FileState::Read : FileState::Failed;
#endif
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

// The destructor then has nothing to close, and a later read_into returns 0.
int RegularFile::take_descriptor() { return std::exchange(fd_, -1); }

// Short reads are continued, so a count below `cap` means the end of the file, or that no
// descriptor is held.
qint64 RegularFile::read_into(char* buf, qint64 cap) {
    qint64 got = 0;
    while (fd_ >= 0 && got < cap) {
        const auto n = ::read(fd_, buf + got, std::size_t(cap - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = errno;
            state_ = FileState::Failed;
            return -1;
        }
        if (n == 0) break;
        got += n;
    }
    return got;
}

QByteArray RegularFile::read_all() {
    if (state_ != FileState::Read) return {};
    // One byte past the size tells a file that grew since the look; one
    // that grew past the bound is refused as it would have been.
    QByteArray out(qsizetype(std::min(size_, max_) + 1), Qt::Uninitialized);
    qint64 len = read_into(out.data(), out.size());
    // An unchanged file leaves the extra byte unfilled and skips this loop. With a bound of 100
    // and a size of 10, a growing file fills 11, 22, 44, 88, then 101 bytes, which ends the loop
    // as TooLarge.
    while (len == out.size() && len <= max_) {
        out.resize(qsizetype(std::min<qint64>(qint64(out.size()) * 2, max_ + 1)));
        const qint64 more = read_into(out.data() + len, out.size() - len);
        if (more < 0) {
            len = -1;
            break;
        }
        len += more;
        if (more == 0) break;
    }
    if (len < 0) {
        state_ = FileState::Failed;
        return {};
    }
    if (len > max_) {
        state_ = FileState::TooLarge;
        return {};
    }
    out.truncate(qsizetype(len));
    return out;
}

QString RegularFile::reason(FileState state, int error, qint64 max_bytes) {
    switch (state) {
    case FileState::Read:
        return {};
    case FileState::Missing:
        return QString::fromLocal8Bit(std::strerror(ENOENT));
    case FileState::NotRegular:
        return QStringLiteral("not a regular file");
    case FileState::TooLarge:
        return QStringLiteral("larger than %1 bytes").arg(max_bytes);
    case FileState::Failed:
        break;
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

FileRead read_regular_file(const QString& path, qint64 max_bytes, LinkUse links) {
    RegularFile f(path, max_bytes, links);
    FileRead r;
    // Must run before the state is copied, since reading can change it.
    r.bytes = f.read_all();
    r.state = f.state();
    if (r.state != FileState::Read) r.reason = f.reason();
    return r;
}

QByteArray read_file_head(const QString& path, qint64 max) {
    // The largest bound lets a file of any size open; the buffer below limits what is read.
    RegularFile f(path, std::numeric_limits<qint64>::max());
    if (f.state() != FileState::Read) return {};
    QByteArray head(qsizetype(std::max<qint64>(max, 0)), Qt::Uninitialized);
    const qint64 got = f.read_into(head.data(), head.size());
    // A failed read gives -1, which becomes an empty result.
    head.truncate(qsizetype(std::max<qint64>(got, 0)));
    return head;
}

}  // namespace orvex
