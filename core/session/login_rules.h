#pragma once

// The decisions and texts of the game login: the failure text of a login
// without a token, the cut of error texts in log lines, the character box
// items and the automatic character choice after a login. Pure functions,
// any thread; the window applies their results on the interface thread.

#include <QString>
#include <QStringList>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <optional>
#include <vector>

#include "core/i18n/source_text.h"

namespace orvex::session {

// Server and error texts quoted in a log line are cut after this many
// characters (the classification of world-entry failures still reads the
// server's whole reply).
inline constexpr int MAX_LOGGED_ERROR_CHARS = 300;

// `text` as it may stand in a log line: secrets masked, control characters
// blanked, cut to MAX_LOGGED_ERROR_CHARS characters.
QString loggable_error(const QString& text);

// The failure text of a login result without a token: its "message" when
// that is not empty, else the whole result without "sessionToken" and
// "token", every other secret-named member masked at any depth; either way
// cut to MAX_LOGGED_ERROR_CHARS characters.
QString no_token_failure_text(const boost::json::object& login_result);

// Whether a login result counts as signed in, given the REST client's token.
bool login_succeeded(const QString& api_token, const boost::json::object& login_result);

// The character box: one item per record ("Ayla (Lv. 42 - Blader)"), or the
// hint item of an empty account (no record). `selected` is the last record
// whose name matches `select_name` (trimmed, any letter case), else 0.
struct CharacterComboItem {
    QString text;
    std::optional<boost::json::object> record;
};
struct CharacterCombo {
    std::vector<CharacterComboItem> items;
    int selected = 0;
};
QString character_combo_text(const boost::json::object& rec);
CharacterCombo character_combo(const boost::json::array& chars, const QString& select_name = {});

// What follows a successful login once the lists are stored.
struct AuthSuccessInput {
    boost::json::array characters;  // objects only
    bool auto_char_ticked = false;
    QString auto_char_text;         // text of the automatic-character field
    bool in_reconnect = false;
    QString last_entered_name;
};
struct AuthSuccessPlan {
    std::optional<int> enter_index;  // the record to enter automatically
    QList<SourceText> lines;         // log lines, in order
    bool open_dialog = false;        // open the character selection dialog
};
AuthSuccessPlan plan_auth_success(const AuthSuccessInput& in);

// Log texts of the login.
SourceText login_start_line(const QString& user);
SourceText login_lists_line(qsizetype characters, qsizetype channels);
// One line for a login whose character list held elements that are not
// records (empty when none).
SourceText skipped_records_line(int skipped);

}  // namespace orvex::session
