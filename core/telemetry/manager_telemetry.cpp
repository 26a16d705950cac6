/*
 * Builds the bot's status record as compact JSON and writes it to the path the manager gave. Timed
 * writes pass a rate limit first, while the final write skips it; both then share one routine that
 * builds the record, makes the folder and replaces the file. That routine turns exceptions from
 * these steps into a failed result and logs only the first failure of a streak.
 */
#include "core/telemetry/manager_telemetry.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <algorithm>
#include <boost/json.hpp>
#include <exception>
#include <string_view>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/file_errors.h"
#include "core/json/json_writer.h"
#include "core/outside_words.h"
#include "core/text.h"

namespace orvex {

namespace {

std::string utf8(const QString& s) { return s.toStdString(); }

}  // namespace

QByteArray manager_telemetry_bytes(const ManagerTelemetry& r) {
    boost::json::object o;
    o["name"] = utf8(r.name);
    o["portrait_icon"] = utf8(r.portrait_icon);
    o["online"] = r.online;
    o["bot_running"] = r.bot_running;
    o["activity"] = utf8(r.activity);
    // Unknown figures are left out: a reader, old or new, shows a missing
    // key as unknown.
    const auto figure = [&](std::string_view key, boost::json::value v) {
        if (r.figures_known) o[key] = std::move(v);
    };
    figure("zone", boost::json::value(utf8(r.zone)));
    figure("level", r.level);
    figure("deaths", r.deaths);
    figure("gold", r.gold);
    figure("silk", r.silk);
    figure("gift_silk", r.gift_silk);
    figure("sp", r.sp);
    figure("hp", r.hp);
    figure("max_hp", r.max_hp);
    figure("mp", r.mp);
    figure("max_mp", r.max_mp);
    figure("exp_pct", r.exp_pct);
    figure("kills", r.kills);
    o["pid"] = r.pid;
    o["updated_at"] = r.updated_at;
    if (!r.end_reason.isEmpty()) {
        o["end_reason"] = utf8(r.end_reason);
        o["held_by_app"] = utf8(r.held_by_app);
        o["held_by_pid"] = r.held_by_pid;
    }
    const std::string text = json::dump_compact_utf8(o);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

double telemetry_exp_pct(qint64 exp, qint64 exp_to_next) {
    // Dividing as doubles keeps the fraction: 1 of 3 gives 33.33. The floor of 1 prevents a
    // division by zero when no requirement is known.
    const double den = static_cast<double>(std::max<qint64>(1, exp_to_next));
    return text::round2(static_cast<double>(exp) / den * 100.0);
}

QString telemetry_path_from_env() { return qEnvironmentVariable("ORVEX_MANAGER_TELEMETRY_FILE").trimmed(); }

ManagerTelemetryWriter::Result ManagerTelemetryWriter::write_if_due(const QString& path, double auto_now,
                                                                    const Builder& build, const LogFn& log) {
    if (path.isEmpty()) return Result::Disabled;
    // `attempted_` lets the first call through even when the clock is still below 2.0, where
    // last_attempt_ at 0.0 would hold it back. After an attempt at 10.0, a call at 11.9 is not due
    // and one at 12.0 is.
    if (attempted_ && auto_now - last_attempt_ < MIN_INTERVAL_S) return Result::NotDue;
    // The limit is armed before the write, so a failing target is also retried at this pace and
    // not on each tick.
    attempted_ = true;
    last_attempt_ = auto_now;
    return write(path, build, log);
}

ManagerTelemetryWriter::Result ManagerTelemetryWriter::write_final(const QString& path, const Builder& build,
                                                                   const LogFn& log) {
    if (path.isEmpty()) return Result::Disabled;
    return write(path, build, log);
}

ManagerTelemetryWriter::Result ManagerTelemetryWriter::write(const QString& path, const Builder& build,
                                                             const LogFn& log) {
    // Why the write failed: our words, or the system's as given.
    SourceText error;
    bool ok = false;
    try {
        // The builder runs inside the try, so an exception from it becomes a Failed result and
        // does not reach the caller.
        const QByteArray bytes = manager_telemetry_bytes(build());
        // Made absolute so that a bare file name still has a parent folder to pass to mkpath,
        // which also succeeds when the folder already exists.
        const QString target = QFileInfo(path).absoluteFilePath();
        const QString dir = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(dir)) {
            error = mended(folder_not_made(dir));
        } else {
            QString why;
            ok = write_file_atomic(target, bytes, &why);
            if (!ok) error = as_given(text::plain_line(why));
        }
    } catch (const std::exception& e) {
        error = error_text(e);
    } catch (...) {
        error = SourceText(QStringLiteral("bilinmeyen hata"));
    }
    if (ok) {
        failing_ = false;
        return Result::Written;
    }
    // `failing_` is shared by timed and final writes: a final write that fails after a failed
    // timed one adds no second line. A success clears it, so the next failure is logged again.
    if (!failing_ && log) log(SourceText(QStringLiteral("[!] Yönetici durum dosyası yazılamadı: {1}"), {error}));
    failing_ = true;
    return Result::Failed;
}

}  // namespace orvex
