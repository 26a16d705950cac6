#pragma once

// How one bot process is started: the bot program's path, the eight
// variables of the launch environment and the profile's log file name.
// Pure functions apart from the password's protection.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "manager/bot_profile.h"
#include "manager/manager_texts.h"

namespace orvex {

// get_user_dir() joined with "ORVEX" ("ORVEX.exe" on Windows).
QString default_bot_program_path();

// Why `path` cannot be started for the profile `name` (the manager's line
// for a missing or non-executable file); nothing when it can.
std::optional<ManagerLine> bot_program_problem(const QString& path, const QString& name = {});

// The variables a bot reads, set on top of a copy of the manager's
// environment. The password travels only as the Base64 text of its
// protected UTF-8 bytes.
struct BotLaunchEnv {
    QString lang;             // ORVEX_LANG
    QString auto_user;        // ORVEX_AUTO_USER
    QString auto_pass;        // ORVEX_AUTO_PASS (protected, Base64)
    QString auto_char;        // ORVEX_AUTO_CHAR
    QString auto_login;       // ORVEX_AUTO_LOGIN, "1" or "0"
    QString auto_start;       // ORVEX_AUTO_START, "1" or "0"
    QString start_minimized;  // ORVEX_START_MINIMIZED, "1" or "0"
    QString telemetry_file;   // ORVEX_MANAGER_TELEMETRY_FILE

    // Throws OrvexError when the password cannot be protected.
    static BotLaunchEnv make(const BotProfile& p, const QString& lang, const QString& telemetry_path);

    // The eight (name, value) pairs in the order above.
    std::vector<std::pair<QString, QString>> variables() const;

    // `base` with the eight variables inserted (an inherited one replaced).
    QProcessEnvironment applied_to(QProcessEnvironment base) const;
};

// The profile's log file stem: every code point of `name` that is neither a
// letter nor a number (full code points, so a surrogate pair is one) nor "_"
// nor "-" becomes one "_", then the first 80 code points are kept; an empty
// name gives the uid.
QString bot_log_safe_name(const BotProfile& p);
inline constexpr int BOT_LOG_NAME_MAX_CODE_POINTS = 80;

// bot_log_safe_name + ".log".
QString bot_log_file_name(const BotProfile& p);

}  // namespace orvex
