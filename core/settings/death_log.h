#pragma once

// The death log "death_logs.json": one list of the deaths of every
// character played from this folder, oldest first, at most the newest 500.
// Several bot processes share the file: each save takes the file's lock,
// reads it again, adds this process's records that are not in it yet,
// keeps the newest 500, writes it atomically and takes the result as its
// list. Records whose write failed stay pending for the next save. Stored
// records are kept as they were read, never normalised.
// Beside it, "death_counts.json" keeps each character's count of deaths
// (an object of names to whole numbers), written under the same lock: the
// list forgets a character's oldest deaths once others' push them out, the
// count does not. A missing or damaged count file starts from the list's
// own counts. Clearing the log clears the counts too. Files gone from
// under a process (removed, the data folder deleted) take back what it
// held at its next save or write-back: the list where it holds one, every
// count it knows, so a death recorded meanwhile is counted on top of them.
// A process that reads the counts alone (`load_counts`) holds no list until
// something asks to show it (`load`): a save then merges into the file
// without keeping the merged list, and hands the memory the merge used back
// to the system (a full list parsed is over a megabyte).
// Interface thread only.

#include <QString>
#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include "core/settings/settings_files.h"

namespace orvex::settings {

class DeathLog {
public:
    static constexpr std::size_t CAP = 500;

    explicit DeathLog(LogSink log) : log_(std::move(log)) {}

    // "death_logs.json" in the data directory.
    static QString path();
    // "death_counts.json" beside it.
    static QString counts_path();

    // Reads the file: its newest 500 objects (other elements dropped); a
    // missing or damaged file gives an empty list (a damaged one is logged
    // and set aside at the next save).
    void load();
    // Reads the counts alone and lets the list go: "death_counts.json", or
    // the list's own counts when that file is missing or damaged.
    void load_counts();
    // Whether the list is held: from the start and after `load`, not after
    // `load_counts`.
    bool holds_list() const { return holds_list_; }
    // Appends one death and saves. False (nothing kept) when `record` is
    // not an object.
    bool record(const boost::json::value& record);
    // Merges the pending records into the file under its lock. False when
    // the file was not written (one line per path and run).
    bool save();
    // Writes an empty list under the lock and forgets the pending records.
    bool clear();
    // Writes back what this process holds once the files went from under it
    // (removed, with their folder too): the list when it holds one, every
    // count it knows, the pending records; merged under the lock with what
    // stands there by then (another process may have written its own back
    // first): records joined without repeats in the order of their times,
    // each character's count the larger. False when nothing was written.
    bool write_back();

    // The list as read or last written; empty while it is not held.
    const boost::json::array& records() const { return records_; }
    // The records of the list: their number once it is held, before that
    // the file's as last written here, or the counts' sum up to the cap.
    std::size_t total() const;
    // The deaths of one character: its count as last read or written, and
    // never fewer than its records in the list ("char_name" a text equal to
    // `char_name`; other characters of the folder share the file). An empty
    // name has none.
    std::size_t count_of(const QString& char_name) const;
    std::size_t pending() const { return pending_.size(); }

private:
    // merge_locked, then the freed heap goes back to the system when the
    // list is not held.
    bool write_locked(bool clearing);
    bool merge_locked(bool clearing);
    // One line per path and run; `outside` the system's words.
    void warn_write(const QString& path, const SourceText& error);
    void warn_write(const QString& path, const QString& outside);

    LogSink log_;
    OnceLog once_;
    boost::json::array records_;
    boost::json::array pending_;
    boost::json::object counts_;  // name -> deaths
    bool holds_list_ = true;
    bool writing_back_ = false;  // the merge joins what this process held
    std::size_t list_size_ = 0;  // the file's records while the list is not held
};

}  // namespace orvex::settings
