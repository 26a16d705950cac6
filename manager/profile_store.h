#pragma once

// The manager's profile list and its protected file "manager_profiles.dat":
// Base64 of the block `_dpapi_protect` makes of the UTF-8 JSON array of
// stored profiles. The list in memory is the working copy; the file is read
// once at start and rewritten whole, atomically, after every change. A file
// that cannot be read is set aside before the first save replaces it.
// Widget-free; interface thread.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "manager/bot_profile.h"
#include "manager/manager_texts.h"

namespace orvex {

class ProfileStore {
public:
    using StatusFn = std::function<void(const ManagerLine&)>;

    // `path` empty: get_user_data_path("manager_profiles.dat"), taken when
    // first needed. `status` receives the lines of a damaged file or a bad
    // profile and of the set-aside copy.
    explicit ProfileStore(QString path = {}, StatusFn status = {});

    QString path() const;

    // Replaces the list with the file's profiles; a missing file leaves the
    // list as it is. Never throws. When the load gave any profile a new
    // identity the list is saved once right away; the result of that save
    // is in last_load().
    void load();

    // Writes the whole list. False, with `error`, when protection, the
    // folder, the set-aside copy of a damaged file, the write or the rename
    // fails; the file then stays as it was and the list keeps its change.
    // Never throws.
    bool save(ManagerLine* error = nullptr);

    std::vector<BotProfile>& profiles() { return profiles_; }
    const std::vector<BotProfile>& profiles() const { return profiles_; }

    // The first profile with `uid`, or null.
    BotProfile* find(const QString& uid);
    const BotProfile* find(const QString& uid) const;

    // What the last load found.
    struct LoadReport {
        bool file_found = false;
        bool damaged = false;          // the whole file could not be read
        ManagerLine damage_reason;
        int skipped = 0;               // objects without a required text
        int uids_assigned = 0;         // missing, empty, unsafe or repeated uids
        bool saved_after_load = false; // the one save after assigned uids
        ManagerLine save_error;        // its failure, when it failed
    };
    const LoadReport& last_load() const { return report_; }

    // The file's exact bytes for `profiles` (protected, Base64, no line
    // break); throws OrvexError when protection fails.
    static QByteArray encode(const std::vector<BotProfile>& profiles);

    // The compact JSON text of the stored list: ", " and ": ", UTF-8 kept.
    static QByteArray stored_json(const std::vector<BotProfile>& profiles);

    // The profiles the file's bytes hold, without touching any file.
    struct Parsed {
        std::vector<BotProfile> profiles;
        bool damaged = false;  // the whole file cannot be read
        ManagerLine reason;
        std::vector<ManagerLine> lines;  // one per skipped profile
        int skipped = 0;
        int uids_assigned = 0;
    };
    static Parsed parse(const QByteArray& file_bytes);

private:
    void status(const ManagerLine& line) const;

    mutable QString path_;
    StatusFn status_;
    std::vector<BotProfile> profiles_;
    LoadReport report_;
    bool set_aside_pending_ = false;
};

}  // namespace orvex
