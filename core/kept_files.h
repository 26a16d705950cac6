#pragma once

// The files a program also holds in memory (the manager's profiles, a
// window's settings and its character's profile, the death counts, a
// language the manager stored): when one goes from under the program,
// removed by hand or with its folder (a data folder deleted while the
// program runs, made again a moment later by another program taking its
// lock there), the program writes it back from what it holds. A look costs
// a stat of each file and of its folder. A file counts as gone only once
// it was seen on the disk: nothing is written for one the program never
// had there, and nothing again until it goes once more. A write-back that
// fails is tried again after a wait that doubles (1 s up to 60 s), never
// at every look. No widgets; the owner's thread only.

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace orvex {

class KeptFiles {
public:
    // The files of an entry as they stand now (a window's profile follows
    // its character), worked out without making anything.
    using Paths = std::function<QStringList()>;
    // Writes the entry's files back from memory; false when it could not
    // (the writer tells why in its own line).
    using WriteBack = std::function<bool()>;

    static constexpr double FIRST_RETRY_S = 1.0;
    static constexpr double LAST_RETRY_S = 60.0;

    // `name` names the entry in what a write-back reports.
    void keep(const QString& name, Paths paths, WriteBack write_back);

    // Looks at every entry's files: true when one of them went since the
    // last look (its entry is then due for a write-back) or an entry is
    // still due.
    bool look();
    // Writes back every due entry whose wait has passed, at monotonic time
    // `now_s`, and says what each did.
    struct Done {
        QString name;
        QStringList paths;  // the entry's files that went
        QStringList folders;  // their folders that went (removed, or made anew)
        bool written = false;
        double retry_in_s = 0;  // not written: the wait before the next try
    };
    std::vector<Done> write_back(double now_s);
    // What a round of write-backs did, for the line that tells it: the files
    // written and not (in the system's separators), the folders that went
    // of those written, the longest wait before a next try.
    struct Told {
        QStringList written, failed, folders;
        double retry_in_s = 0;
        bool empty() const { return written.isEmpty() && failed.isEmpty(); }
    };
    static Told told(const std::vector<Done>& done);
    // The disk as it stands now is what was seen (a file the program removed
    // on purpose is no loss).
    void take_as_seen();

private:
    // A file as a look found it.
    struct Seen {
        QString path;
        bool there = false;
        // Its folder (device, inode, birth time where known), while there.
        bool folder_there = false;
        quint64 folder_dev = 0;
        quint64 folder_ino = 0;
        std::pair<qint64, qint64> folder_born{0, 0};
    };
    struct Entry {
        QString name;
        Paths paths;
        WriteBack write_back;
        std::vector<Seen> seen;
        bool due = false;
        QStringList lost, lost_folders;
        double next_try_s = 0;
        double wait_s = FIRST_RETRY_S;
        bool retry_known = false;  // next_try_s is set
    };
    static Seen look_at(const QString& path);
    // Takes what the entry's files are now; with `report`, a file seen
    // there before and gone now (or its folder) makes the entry due.
    static void update(Entry& e, bool report);

    std::vector<Entry> entries_;
};

}  // namespace orvex
