#pragma once

// One program on a character's profile at a time: the lock file
// "profiles/<name>.lock" beside the profile, held from the world entry of
// that character until the program ends or enters another one. Two windows
// on one data folder play different characters (the manager's bots share
// the folder); a second one entering a character the first one plays would
// overwrite its settings, so it is told who holds the profile.
// A holder that died leaves a lock the next taker takes over (its process
// is gone), and so does a lock file nobody can read. Interface thread.

#include <QLockFile>
#include <QString>
#include <memory>
#include <optional>

namespace orvex::settings {

class ProfileLock {
public:
    // Who holds a profile's lock.
    struct Holder {
        qint64 pid = 0;
        QString app;  // the holder's program name, as it wrote it
    };

    // Holds the lock of `char_name`'s profile (the one held so far goes,
    // unless it is the same). Nothing when it is held now, else who holds
    // it (pid 0 when the lock could not be made or read at all: then the
    // profile is not held and the caller goes on, as without a lock).
    std::optional<Holder> take(const QString& char_name);
    void release();
    // The name whose lock is held; empty when none is.
    const QString& held() const { return held_; }

    static QString path_of(const QString& char_name);

private:
    std::unique_ptr<QLockFile> lock_;
    QString held_;
};

}  // namespace orvex::settings
