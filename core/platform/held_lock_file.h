#pragma once

// A lock file that is held exactly as long as its holder keeps it, at most
// for its process's life: the holder keeps an exclusive OS lock (flock) on
// the open file, and the kernel lets it go when the process ends, however
// it ends. Whether the lock is held is the kernel's word, never the file's:
// a file left behind, or one naming a process id that was handed out again
// (to a thread of another program of ours, to an unrelated program), blocks
// nobody; its content (pid, program, host) only names the holder for a
// refusal. The open file is not inherited by child processes. Used by the
// profile lock, the manager's one-per-folder lock and the update stage's
// lock. Any thread, one at a time per object.
//
// Only a regular file with a single name is ever written: the path is
// opened without following a link, and a link (symbolic or hard), a FIFO,
// a socket, a device or an empty folder standing there is removed (only
// its name: what a link points at stays as it was) and the file made
// anew; a folder that holds something is left alone and refuses the lock.
// A holder's name is read from at most the file's first HOLDER_BYTES.

#include <QString>
#include <memory>

#include "core/i18n/source_text.h"

class QLockFile;

namespace orvex {

class HeldLockFile {
public:
    // Who a lock file names.
    struct Holder {
        qint64 pid = 0;  // 0 when the file names nobody readable
        QString app;     // the holder's program name, as it wrote it
    };

    enum class Outcome {
        Taken,       // held now, the file names this process
        Held,        // a live process holds it
        NoLocks,     // the folder keeps no such locks: nothing can be held here
        Refused,     // the folder refuses the file (permission)
        NotMade,     // the file cannot be made for another reason
        Blocked,     // a folder holding something stands at the path: left alone
    };

    // The most of a lock file read for its holder's name.
    static constexpr qint64 HOLDER_BYTES = 512;

    HeldLockFile();
    ~HeldLockFile();
    HeldLockFile(const HeldLockFile&) = delete;
    HeldLockFile& operator=(const HeldLockFile&) = delete;

    // Holds the lock file `path` (the one held so far goes first). Does not
    // wait.
    Outcome take(const QString& path);
    // Lets the lock go and removes its file (only while it is still this
    // lock's: a folder made anew keeps its new file).
    void release();
    bool locked() const;
    // Held, and the file on the disk is still the one held.
    bool still_on_disk() const;
    // Keeps the lock while its holder runs: a lock file removed, or
    // replaced by another file, under its holder (a data folder emptied by
    // hand) keeps nobody off, so it is taken again at once at its path; the
    // old hold goes only once the new one is held. Costs a stat of the open
    // file and of the path while the file is still the one held. Taken:
    // held (still, or again); Held: another holder took the path meanwhile,
    // and the old hold, which kept nobody off, is let go; otherwise the
    // path cannot hold a lock now (its folder is gone, say) and the old
    // hold stays for the next try. NotMade when nothing is held.
    Outcome keep();
    // The held file's path; empty when none is held.
    const QString& path() const { return path_; }

    static Holder holder_of(const QString& path);
    // The holder a lock file's first bytes name (at most HOLDER_BYTES of
    // them are read): pid 0 when they name nobody.
    static Holder holder_from(const QByteArray& head);
    // The line of a lock refused for a folder standing at `path`.
    static SourceText blocked_line(const QString& path);

private:
    int fd_ = -1;                       // the held file (POSIX systems)
    std::unique_ptr<QLockFile> qlock_;  // the held lock elsewhere
    QString path_;
};

}  // namespace orvex
