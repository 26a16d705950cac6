#pragma once

// The one way the program reads a file of its data folder (settings,
// profiles, telemetry, the death log, logs, caches, packs, a lock's holder):
// the path is opened without waiting (a FIFO never holds the reader, a
// terminal is never taken as the controlling one) and closed on exec, and
// only a regular file is read, to a bound; a FIFO, a socket, a device or a
// folder is never read, nor a file past its bound (a sparse file of
// gigabytes is refused before a byte of it is read). A symbolic link is
// not followed where the program made the file itself (LinkUse::Refused):
// a link standing there was put by someone else. Any thread.

#include <QByteArray>
#include <QString>

namespace orvex {

// The largest of the program's own files read whole (settings, profiles,
// the death log, caches; every character's settings of a folder together
// stay far below it): a larger one is never read.
inline constexpr qint64 DATA_FILE_MAX_BYTES = qint64(64) << 20;

enum class LinkUse {
    Refused,   // a link at the path is no file of ours: not read
    Followed,  // a file the program did not make (shipped, chosen by the user)
};

// What a read found.
enum class FileState {
    Read,        // a regular file within its bound
    Missing,     // nothing at the path
    NotRegular,  // a FIFO, a socket, a device, a folder, or a refused link
    TooLarge,    // a regular file past its bound
    Failed,      // the system refused (permission, an I/O error): `error` holds errno
};

// An open regular file to read (a descriptor of its own, closed with the
// object), or why none was opened.
class RegularFile {
public:
    // Opens `path`; `state()` is Read when it is a regular file of at most
    // `max_bytes` (then `size()` holds its size).
    RegularFile(const QString& path, qint64 max_bytes, LinkUse links = LinkUse::Refused);
    // The same, for a path already in the system's encoding (a reader of
    // many small files keeps it).
    RegularFile(const QByteArray& native_path, qint64 max_bytes, LinkUse links = LinkUse::Refused);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    FileState state() const { return state_; }
    bool is_open() const { return fd_ >= 0; }
    qint64 size() const { return size_; }
    int error() const { return error_; }
    // Reads from the current position up to `cap` bytes into `buf`, until
    // the file's end: the count read, -1 (errno in error()) on a failure.
    qint64 read_into(char* buf, qint64 cap);
    // The whole file (at most the bound given at the open: a file that grew
    // past it since becomes TooLarge); empty unless Read.
    QByteArray read_all();
    // Gives the descriptor to the caller (to hand to a QFile, say), which
    // then closes it.
    int take_descriptor();

    // The reason of a state that read nothing, in the system's words (as
    // the system's own reasons are quoted in the lines that say a file was
    // not read).
    static QString reason(FileState state, int error, qint64 max_bytes);
    QString reason() const { return reason(state_, error_, max_); }

private:
    int fd_ = -1;
    qint64 size_ = 0;
    qint64 max_ = 0;
    FileState state_ = FileState::Missing;
    int error_ = 0;
};

// A whole file as read.
struct FileRead {
    FileState state = FileState::Missing;
    QByteArray bytes;  // state Read
    QString reason;    // any other state, in the system's words
    bool read() const { return state == FileState::Read; }
};

// The whole regular file at `path` of at most `max_bytes`.
FileRead read_regular_file(const QString& path, qint64 max_bytes, LinkUse links = LinkUse::Refused);

// At most the first `max` bytes of the regular file at `path` (whatever its
// size), never through a link: a lock's holder, a record's head. Empty when
// it cannot be read.
QByteArray read_file_head(const QString& path, qint64 max);

}  // namespace orvex
