#pragma once

// The program's own append-only logs keep a cap: past it a log moves to
// "<name>.1" (the one there before goes) and starts again, so one log
// takes at most about twice its cap on the disk. A log is opened without
// following a link: a link, a FIFO or another odd file standing at its
// path loses its name first (what a link points at stays as it was) and
// the log is made anew; a folder there is left alone and the log is not
// written. POSIX systems; elsewhere the log is opened as a plain file.

#include <QByteArray>
#include <QString>

namespace orvex::log_file {

// The cap of crash.log, a bot's manager log and the tick error log.
constexpr qint64 DEFAULT_CAP = qint64(1) << 20;

// Moves the log at `path` to "<path>.1" when it holds `cap` bytes or more
// with `incoming` more; where a folder holding something keeps that name,
// the log starts again empty instead. True when it moved or started again.
bool rotate_if_full(const QString& path, qint64 cap, qint64 incoming = 0);

// Opens `path` to append (made when missing), moved first when full; the
// descriptor is closed on exec. -1 (errno set) when it cannot be opened.
int open_append(const QString& path, qint64 cap, qint64 incoming = 0);

// Appends `bytes` to the log at `path` within its cap. True when written.
bool append(const QString& path, const QByteArray& bytes, qint64 cap = DEFAULT_CAP);

// Keeps the open log `fd` at `path`, which another process appends to (a
// child's output), within its cap: past it, its last `cap` bytes go to
// "<path>.1" (from the first line that starts in them) and the file starts
// empty again; a writer that opened it to append goes on at its new end. What the writer wrote between the copy
// and the emptying is lost: for a writer that has ended, or one that does
// not keep its log itself (`rotate_own_output`). True when it was trimmed.
bool trim(int fd, const QString& path, qint64 cap);

// The open file `fd` is the one named `path` (itself, not a link to it).
bool names(int fd, const QString& path);

// The writer's side of a log it writes as its standard output (and error),
// called at a steady interval: past `cap` the log moves to "<path>.1" by
// its name and the output goes on into a new log, so every line lands
// whole in one of the two; at the next call the older one keeps its last
// `cap` bytes from the first line that starts in them. Only while the
// output is the file named `path`; an output whose file was removed (its
// folder deleted by hand) or left under the older name goes on into the
// log at `path`, made again with its folder. True when it moved.
bool rotate_own_output(const QString& path, qint64 cap);

}  // namespace orvex::log_file
