#pragma once

// One program on a character's profile at a time: the lock file
// "profiles/<name>.lock" beside the profile, held from the world entry of
// that character until the program ends or enters another one (the other
// one's lock is held first, so a refused switch keeps the first). Two windows
// on one data folder play different characters (the manager's bots share
// the folder); a second one entering a character the first one plays would
// overwrite its settings, so it is told who holds the profile. Held for
// the holder's life by the kernel (`HeldLockFile`): a file left behind, or
// one naming a process id handed out again, blocks nobody. Interface
// thread.

#include <QString>
#include <memory>
#include <optional>

#include "core/platform/held_lock_file.h"

namespace orvex::settings {

class ProfileLock {
public:
    // Who holds a profile's lock.
    using Holder = HeldLockFile::Holder;

    ProfileLock();
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    // Holds the lock of `char_name`'s profile. The one held so far goes
    // once the new one is held, and stays when another program holds the
    // new one; the same one is kept (`HeldLockFile::keep`: taken again when
    // its file was removed or replaced). Nothing when it is held now (or
    // when no lock can be made here at all: the caller goes on, as without
    // a lock, and the one held so far goes), else who holds it (pid 0 when
    // its file names nobody).
    std::optional<Holder> take(const QString& char_name);
    // Lets the lock go and removes its file (when it is still this lock's).
    void release();
    // The name whose lock is held; empty when none is.
    const QString& held() const { return held_; }
    // Why the last take went on without a lock although nobody holds it,
    // for the window's log (a folder stands at the lock's path); empty
    // otherwise.
    const SourceText& unheld_why() const { return unheld_why_; }

    static QString path_of(const QString& char_name);

private:
    std::unique_ptr<HeldLockFile> lock_;
    QString held_;
    SourceText unheld_why_;
};

}  // namespace orvex::settings
