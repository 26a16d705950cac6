#pragma once

// One program on a character's profile at a time: the lock file
// "profiles/<name>.lock" beside the profile, held from the world entry of
// that character until the program ends or enters another one. Two windows
// on one data folder play different characters (the manager's bots share
// the folder); a second one entering a character the first one plays would
// overwrite its settings, so it is told who holds the profile.
// Whether a profile is held is the kernel's word, never the file's: the
// holder keeps an exclusive OS lock on the open file for its whole life,
// and the kernel lets it go when the process ends, however it ends. A file
// left behind, or one naming a process id that was handed out again (to a
// thread of another bot, to another program), blocks nobody; its content
// (pid, program, host) only names the holder in the refusal. Interface
// thread.

#include <QString>
#include <memory>
#include <optional>

class QLockFile;

namespace orvex::settings {

class ProfileLock {
public:
    // Who holds a profile's lock.
    struct Holder {
        qint64 pid = 0;
        QString app;  // the holder's program name, as it wrote it
    };

    ProfileLock();
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    // Holds the lock of `char_name`'s profile (the one held so far goes,
    // unless it is the same and still the file on the disk). Nothing when
    // it is held now (or when no lock can be made here at all: the caller
    // goes on, as without a lock), else who holds it (pid 0 when its file
    // names nobody).
    std::optional<Holder> take(const QString& char_name);
    // Lets the lock go and removes its file (when it is still this lock's).
    void release();
    // The name whose lock is held; empty when none is.
    const QString& held() const { return held_; }

    static QString path_of(const QString& char_name);

private:
    bool still_on_disk() const;

    int fd_ = -1;                       // the held file (POSIX systems)
    std::unique_ptr<QLockFile> qlock_;  // the held lock elsewhere
    QString path_;
    QString held_;
};

}  // namespace orvex::settings
