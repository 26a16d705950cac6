#pragma once

// The live record a bot started by the manager keeps in one small JSON file
// (path in ORVEX_MANAGER_TELEMETRY_FILE); the manager reads it once a second
// for the profile's character card. The bot is the only writer, the manager
// the only reader, and both use this record and its exact byte layout.
//
// Thread: the writer is called from the interface thread's status tick only;
// it keeps its own rate-limit state and needs no lock.

#include <QByteArray>
#include <QString>
#include <functional>

#include "core/i18n/source_text.h"

namespace orvex {

struct ManagerTelemetry {
    QString name;
    QString portrait_icon;
    bool online = false;
    bool bot_running = false;
    QString activity;
    QString zone = QStringLiteral("—");
    qint64 level = 0;
    qint64 deaths = 0;
    qint64 gold = 0;
    qint64 silk = 0;
    qint64 gift_silk = 0;
    qint64 sp = 0;
    qint64 hp = 0;
    qint64 max_hp = 0;
    qint64 mp = 0;
    qint64 max_mp = 0;
    double exp_pct = 0.0;
    qint64 kills = 0;
    qint64 pid = 0;
    qint64 updated_at = 0;  // wall-clock seconds since the epoch
    // The character's figures (zone, level, deaths, gold, silk, gift silk,
    // SP, HP, MP, experience, kills) are known: false for a record written before
    // the character was in the world, which leaves them out, so a reader
    // shows them as unknown rather than as zeros (the manager keeps the
    // death count it last had).
    bool figures_known = true;
    // Why the bot ends before the world (the last record only): empty for
    // a run that entered it. "profile_held": another program holds the
    // character's profile, named by its program and process id.
    QString end_reason;
    QString held_by_app;
    qint64 held_by_pid = 0;
};

// The end reason of a bot whose character's profile another program holds.
inline constexpr const char* END_PROFILE_HELD = "profile_held";

// The file's bytes: one line, the 20 members in their fixed order (then
// "end_reason", "held_by_app" and "held_by_pid" when an end reason is set;
// without "zone", "level", "deaths", "gold", "silk", "gift_silk", "sp",
// "hp", "max_hp", "mp", "max_mp" and "exp_pct" while the figures are
// unknown),
// ", " and ": " separators, non-ASCII text written as UTF-8 (JSON escapes
// only for quotes, backslashes and control characters), no final line break.
QByteArray manager_telemetry_bytes(const ManagerTelemetry& rec);

// Experience of the level in percent, two decimals (a half goes to the even
// neighbour of the exact value): a requirement below 1 counts as 1.
double telemetry_exp_pct(qint64 exp, qint64 exp_to_next);

// The target path: ORVEX_MANAGER_TELEMETRY_FILE with blanks trimmed; empty
// when unset or blank (nothing is written then).
QString telemetry_path_from_env();

// Writes the record at most every 2.0 s of the automation clock (a wall-clock
// step never stops or floods the file), through write_file_atomic (a failed
// write keeps the previous file and leaves no temporary file). A failure is
// reported once per streak through `log`: at the first failure of the run or
// the first after a success.
class ManagerTelemetryWriter {
public:
    enum class Result { Disabled, NotDue, Written, Failed };

    using Builder = std::function<ManagerTelemetry()>;
    using LogFn = std::function<void(const SourceText&)>;

    static constexpr double MIN_INTERVAL_S = 2.0;

    // `path` empty: nothing happens and the limit is not armed. `build` may
    // throw; the attempt then fails like a failed write.
    Result write_if_due(const QString& path, double auto_now, const Builder& build, const LogFn& log);
    // The last record of the run, whatever the limit says: written once on
    // the way out, so the file never outlives its bot saying it is online.
    Result write_final(const QString& path, const Builder& build, const LogFn& log);

    // Automation-clock time of the last attempt; 0.0 before the first.
    double last_attempt() const { return last_attempt_; }

private:
    Result write(const QString& path, const Builder& build, const LogFn& log);

    double last_attempt_ = 0.0;
    bool attempted_ = false;
    bool failing_ = false;
};

}  // namespace orvex
