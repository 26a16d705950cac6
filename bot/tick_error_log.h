#pragma once

// Where a failing engine step goes: one line on the engine's log (in the
// user's language) and one entry in `bot_tick_error.log` in the data
// directory (the message's Turkish form). A distinct error
// (step plus message) is written at most once a minute; the next entry for
// it says how many were left out. Beyond 1 MiB the file moves to
// `bot_tick_error.log.1`. Every bot process of an installation writes the
// same file, so each append and each rotation hold the file's FileLock. A
// file that cannot be written costs only the entry.
//
// Interface thread (the engine's); the file lock guards against the other
// processes only.

#include <QHash>
#include <QString>
#include <QStringView>
#include <functional>

#include "core/i18n/source_text.h"

namespace orvex {

class TickErrorLog {
public:
    using LineSink = std::function<void(const SourceText& line)>;
    using Clock = std::function<double()>;

    static constexpr qint64 MAX_FILE_BYTES = qint64(1) << 20;
    static constexpr double REPEAT_INTERVAL_S = 60.0;
    // Distinct errors remembered for the rate limit; beyond it the ones
    // that are past their interval are forgotten.
    static constexpr int MAX_TRACKED = 256;

    // `line`: receives "[-] Bot motoru tick hatası: <message>". `clock`:
    // the automation clock, for the rate limit only (the entry's date is
    // the real local time). `path` empty: `bot_tick_error.log` in the data
    // directory, found when an entry is written.
    TickErrorLog(LineSink line, Clock clock, QString path = {});

    // One failure of `step`. `kind` names the failure's type; `message` is
    // its text (error_text). Returns whether it was written (false while
    // the same error is held back).
    bool report(QStringView step, const QString& kind, const SourceText& message);

    // The file written to ("" when the data directory cannot be made).
    QString file_path() const;

private:
    struct Seen {
        double last = 0.0;
        int left_out = 0;
    };
    void append_entry(QStringView step, const QString& kind, const QString& message, int left_out);

    LineSink line_;
    Clock clock_;
    QString path_;
    QHash<QString, Seen> seen_;
};

}  // namespace orvex
