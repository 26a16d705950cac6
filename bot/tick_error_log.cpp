#include "bot/tick_error_log.h"

#include <QDateTime>

#include "core/app_paths.h"
#include "core/atomic_file.h"
#include "core/log_file.h"
#include "core/text.h"

namespace orvex {

TickErrorLog::TickErrorLog(LineSink line, Clock clock, QString path)
    : line_(std::move(line)), clock_(std::move(clock)), path_(std::move(path)) {}

QString TickErrorLog::file_path() const {
    if (!path_.isEmpty()) return path_;
    // The data directory is made on first use; one that cannot be made
    // costs the entry.
    try {
        return get_user_data_path(QStringLiteral("bot_tick_error.log"));
    } catch (const std::exception&) {
        return {};
    }
}

bool TickErrorLog::report(QStringView step, const QString& kind, const SourceText& message) {
    const double now = clock_ ? clock_() : 0.0;
    // The message may carry server text: one plain line, never a format.
    // The file and the rate limit keep its Turkish form.
    const QString plain = text::plain_line(message.turkish());
    const QString key = step.toString() + QChar(u'\n') + plain;
    auto it = seen_.find(key);
    if (it != seen_.end() && now - it->last < REPEAT_INTERVAL_S) {
        ++it->left_out;
        return false;
    }
    const int left_out = it != seen_.end() ? it->left_out : 0;
    if (it == seen_.end()) {
        if (seen_.size() >= MAX_TRACKED) {
            for (auto s = seen_.begin(); s != seen_.end();)
                s = (now - s->last >= REPEAT_INTERVAL_S) ? seen_.erase(s) : std::next(s);
        }
        // Still full: the rate limit forgets the oldest kinds first.
        while (seen_.size() >= MAX_TRACKED) {
            auto oldest = seen_.begin();
            for (auto s = seen_.begin(); s != seen_.end(); ++s)
                if (s->last < oldest->last) oldest = s;
            seen_.erase(oldest);
        }
        it = seen_.insert(key, Seen{});
    }
    it->last = now;
    it->left_out = 0;

    if (line_) line_(SourceText(QStringLiteral("[-] Bot motoru tick hatası: {1}"), {message}));
    append_entry(step, kind, plain, left_out);
    return true;
}

void TickErrorLog::append_entry(QStringView step, const QString& kind, const QString& message, int left_out) {
    QString entry = QStringLiteral("[") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                    QStringLiteral("] ") + step.toString();
    if (left_out > 0)
        entry += QStringLiteral(" (son kayıttan beri ") + QString::number(left_out) +
                 QStringLiteral(" aynı hata yazılmadı)");
    entry += QChar(u'\n') + text::plain_line(kind) + QStringLiteral(": ") + message + QStringLiteral("\n\n");
    const QByteArray bytes = entry.toUtf8();

    const QString path = file_path();
    if (path.isEmpty()) return;
    // Other bot processes of this installation write the same file.
    FileLock lock(path, 250);
    if (!lock.locked()) return;
    log_file::append(path, bytes, MAX_FILE_BYTES);
}

}  // namespace orvex
