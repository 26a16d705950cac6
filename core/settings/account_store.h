#pragma once

// Saving and loading the account file and the characters' profiles.
//
// `account_config.json` is shared by every bot process started from one
// folder and by the manager: each save is a read-modify-write under the
// file's FileLock, from the read to the rename, with the character's
// profile file written inside the same hold. The loaders take no lock (a
// rename is atomic). A damaged file is copied aside before it is replaced.
//
// A character's profile is written only by its owner (`profile_owner`, the
// character whose profile the tabs hold) or when the character has none
// yet, so a save made before a world entry never writes the previous
// character's settings over the named character's profile.
// Interface thread only.

#include <QString>
#include <boost/json/object.hpp>
#include <optional>

#include "core/settings/settings_files.h"
#include "core/i18n/source_text.h"
#include "core/settings/settings_registry.h"

namespace orvex::settings {

// What the window's login widgets hold; nullopt when the widget is absent.
struct LoginFields {
    std::optional<bool> remember;        // chk_remember
    std::optional<QString> username;     // txt_username
    std::optional<QString> password;     // txt_password
    std::optional<QString> auto_char;    // txt_auto_char
    std::optional<bool> auto_start_bot;  // chk_auto_start_bot
};

// Which login values the launch variables (the manager's or a script's
// ORVEX_AUTO_*) put on the login page. Those are the launcher's, not the
// user's: a save keeps what the account file has for them.
struct LaunchGiven {
    bool login = false;           // username or password: "username", "password_protected", "remember"
    bool auto_char = false;       // "auto_char"
    bool auto_start_bot = false;  // "auto_start_bot"
};

struct AccountSaveInput {
    LoginFields login;
    LaunchGiven from_launch;
    QString theme;           // empty: "dark"
    QString language;        // empty: "tr"
    QString live_char_name;  // the game client's character name, unchanged
};

// What the login page gets back; nullopt members leave their widget alone.
struct AccountRestore {
    bool light_theme = false;
    std::optional<bool> remember;
    std::optional<QString> username;
    std::optional<QString> password;
    std::optional<QString> auto_char;
    bool auto_start_bot = false;
};

inline const QString UNKNOWN_CHAR_NAME = QStringLiteral("Bilinmeyen");

// How much deeper the account file holds a character's sections than a
// profile record does: under "profiles", then under the character's name.
inline constexpr std::size_t PROFILE_ENTRY_NESTING = 2;

class AccountStore {
public:
    // Lines kept with their arguments, for the log console.
    using TextSink = std::function<void(const SourceText&)>;

    // `log` takes the lines as shown in Turkish (files, tests); `text_log`
    // keeps them with their arguments so the console shows them in any
    // language. The settings sections' own lines pass as they are.
    AccountStore(SettingsRegistry& registry, LogSink log);
    AccountStore(SettingsRegistry& registry, TextSink text_log);

    // Writes the account file (and the active character's profile when it
    // may). True only when the account file was written; every failure (a
    // tab's get_settings, the lock, a write) is one "[-] Ayarlar kaydedilirken
    // hata: <error>" line and nothing is written. Never throws.
    bool save_account(const AccountSaveInput& in);

    // The login options of the account file; nullopt when there is no file
    // or it is damaged (logged). The password never reaches a line.
    std::optional<AccountRestore> load_saved_account();
    // The start-up load: the last character's profile, else the top-level
    // sections. One failing section is logged and costs only itself.
    void load_saved_settings();
    // The world-entry load of `char_name`'s profile; never throws.
    void load_character_profile(const QString& char_name);

    // Removes the character's profile file and every `profiles` entry whose
    // key, trimmed, is `name` (under the lock). False with `error` on failure
    // (the program's own text, the system's words as given); what was done
    // before the failure stays done.
    bool delete_profile(const QString& name, SourceText* error);

    const QString& profile_owner() const { return profile_owner_; }
    void set_profile_owner(const QString& name) { profile_owner_ = name; }

    SettingsRegistry& registry() { return registry_; }
    const LogSink& log() const { return log_; }

private:
    void log_line(const SourceText& line) const;
    std::optional<boost::json::object> read_profile_file(const QString& name);
    void apply_sections(const boost::json::object& source, bool with_char);

    SettingsRegistry& registry_;
    TextSink text_log_;
    LogSink log_;  // text_log_ for the sections' lines
    OnceLog once_;
    QString profile_owner_;
};

}  // namespace orvex::settings
