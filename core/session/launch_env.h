#pragma once

// The launch environment the manager hands a bot process: account, the
// password protected for the current user as Base64, the character, and
// the automatic login and start flags. Reading it is pure (the variable
// source is replaceable); the window applies the plan on the interface
// thread. The password is never logged.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace orvex::session {

// The automatic login runs this long after the settings are applied.
inline constexpr int AUTO_LOGIN_DELAY_MS = 600;

struct LaunchEnv {
    QString user;          // ORVEX_AUTO_USER, trimmed
    QString raw_password;  // ORVEX_AUTO_PASS, unchanged
    QString char_name;     // ORVEX_AUTO_CHAR, trimmed
    bool auto_start = false;  // ORVEX_AUTO_START exactly "1"
    bool auto_login = false;  // ORVEX_AUTO_LOGIN exactly "1"
};

// A variable's bytes, nothing when it is not set.
using EnvSource = std::function<std::optional<QByteArray>(const char* name)>;
// The process environment.
EnvSource process_environment();

// Values are read as UTF-8.
LaunchEnv read_launch_env(const EnvSource& env = process_environment());

// The password the raw ORVEX_AUTO_PASS text stands for: strict Base64 of a
// block this user can unprotect holding valid UTF-8; anything else (a plain
// password of an older manager, another user's block) is the raw text.
QString decode_launch_password(const QString& raw);

// What applying the environment does to the login page. Nothing is ever
// cleared: an empty or blank value counts as absent and leaves the field as
// it was.
struct LaunchPlan {
    std::optional<QString> username;
    std::optional<QString> password;
    std::optional<QString> auto_char;  // also ticks the automatic-character box
    bool tick_auto_start = false;
    bool schedule_login = false;       // AUTO_LOGIN_DELAY_MS later
    // The line to log when the login was asked for but lacks a name or a
    // password (a login then could only open the "fill the fields" box,
    // which nobody answers in a bot the manager started); else empty.
    QString note;
};
LaunchPlan plan_launch(const LaunchEnv& env);

// Strict Base64 (standard alphabet, padding required, no blanks); nothing
// for any other text.
std::optional<QByteArray> strict_base64(const QString& text);

}  // namespace orvex::session
