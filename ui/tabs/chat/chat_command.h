#pragma once

// The whisper shortcut of the chat line: "/w " or "/pm " (these lower-case
// letters and one blank), a name and a message. The line is split at the
// blank character only, at most twice: command, name, rest. Nothing typed
// is read as a pattern.

#include <QString>
#include <optional>

namespace orvex::chat {

struct WhisperCommand {
    QString target;  // trimmed, never empty
    QString text;    // the rest, trimmed at its ends
};

// The whisper a trimmed line asks for; none when it is no whisper command
// or lacks the name or the message (it then goes out literally).
inline std::optional<WhisperCommand> whisper_command(const QString& msg) {
    if (!msg.startsWith(QLatin1String("/w ")) && !msg.startsWith(QLatin1String("/pm "))) return std::nullopt;
    const qsizetype first = msg.indexOf(QLatin1Char(' '));
    const qsizetype second = msg.indexOf(QLatin1Char(' '), first + 1);
    if (second < 0) return std::nullopt;
    const QString name = msg.mid(first + 1, second - first - 1).trimmed();
    if (name.isEmpty()) return std::nullopt;
    return WhisperCommand{name, msg.mid(second + 1).trimmed()};
}

}  // namespace orvex::chat
