#pragma once

// The settings files' rules: where they live, the safe file name of a
// character's profile, strict reading that tells a missing file from a
// damaged one, setting a damaged file aside before it is replaced, and the
// protected form of the remembered password. Interface thread.

#include <QByteArray>
#include <QString>
#include <boost/json/kind.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <set>

#include "core/settings/settings_registry.h"

namespace orvex::settings {

// "account_config.json" in the data directory (the file is not created).
QString config_path();
// The "profiles" folder in the data directory, created when missing.
QString profiles_dir();
// profiles_dir() joined with safe_profile_name(char_name) + ".json".
QString char_profile_path(const QString& char_name);
// The same path, with nothing made.
QString char_profile_path_as_is(const QString& char_name);

// The letters and digits of any script, "_" and "-" of `name`, in order;
// everything else (blanks, dots, separators, symbols) is dropped, so no
// name leads outside its folder. `fallback` when nothing is left.
QString safe_file_stem(const QString& name, const QString& fallback);
inline QString safe_profile_name(const QString& name) { return safe_file_stem(name, QStringLiteral("default")); }

// A settings file as read: missing, readable as the expected top-level
// kind, or damaged (unreadable, not UTF-8 JSON, a byte-order mark, nested
// too deep, or another top-level kind).
struct JsonFileRead {
    enum class State { missing, ok, damaged };
    State state = State::missing;
    boost::json::value value;  // state ok
    QString error;             // state damaged
    bool ok() const { return state == State::ok; }
    bool damaged() const { return state == State::damaged; }
};

// The deepest nesting the settings readers take: a file whose lists and
// objects nest deeper (the file's own object counted) is damaged.
inline constexpr std::size_t READ_MAX_DEPTH = 32;

// Strict JSON parse of bytes: a byte-order mark, invalid UTF-8, malformed
// JSON and nesting deeper than READ_MAX_DEPTH give nullopt and the parser's
// message.
std::optional<boost::json::value> parse_strict(const QByteArray& bytes, QString* error);

// The nesting of `v`: 0 for a number, text, switch or null, one more than
// its deepest member for a list or an object. Recursive: for values a
// strict parse has bounded.
std::size_t nesting_depth(const boost::json::value& v);

// Reads `path`; logs "[!] Dosya okunamadı: <path> (<error>)" for a damaged
// file when `log` is given.
JsonFileRead read_json_file(const QString& path, boost::json::kind expected, const LogSink& log);

// Copies the bytes of the damaged file `path` beside it as
// "<name>.bad-<yyyyMMdd-HHmmss>" ("-2", "-3", ... after it when taken).
// The copy's path; nullopt when the copy could not be made (`tried` then
// holds the path it was to have). A site with its own texts (the manager)
// words its line itself.
std::optional<QString> copy_damaged_aside(const QString& path, QString* tried = nullptr);

// copy_damaged_aside with the program's line: logs "[!] Bozuk dosya
// yedeklendi: <copy path>". False when the copy could not be made, with
// `error` "<copy path>: yedek kopya oluşturulamadı" kept as a SourceText so
// the line that quotes it shows it in the user's language; the caller must
// then not replace the file.
bool set_aside_damaged(const QString& path, const LogSink& log, SourceText* error);

// Remembers which warnings were given, so a repeat is logged once per run.
class OnceLog {
public:
    // True the first time `key` is seen.
    bool first(const QString& key) { return seen_.insert(key).second; }

private:
    std::set<QString> seen_;
};

// The remembered password as stored in `password_protected`: Base64 of
// the protected UTF-8 bytes, the empty text for an empty password.
// nullopt when protection is not possible; never the password itself.
std::optional<QString> protect_password(const QString& password);
// Back from the stored form; the empty text for an empty value. nullopt
// for text that is not Base64, a block this user cannot unprotect, or a
// result that is not UTF-8.
std::optional<QString> unprotect_password(const QString& stored);

// A value's text for a text field: a text as it is, numbers and switches
// in their JSON form; nullopt for null, lists and objects.
std::optional<QString> text_form(const boost::json::value& v);
// A text member of a record (text form; `dflt` for absent or unconvertible).
QString text_member(const boost::json::object& o, std::string_view key, const QString& dflt = {});

}  // namespace orvex::settings
