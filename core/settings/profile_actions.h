#pragma once

// What the profile card and the export, import and delete actions of the
// settings page do once the user has chosen: the active-character rule,
// the export file, the import checks and the delete. Each action returns
// the box to show and the line to log; the window only runs the dialogs.
// Interface thread only.

#include <QDateTime>
#include <QString>
#include <boost/json/object.hpp>
#include <functional>

#include "core/i18n/source_text.h"
#include "core/settings/account_store.h"
#include "core/settings/settings_files.h"
#include "core/world/bot_state.h"

namespace orvex::settings {

// The largest import file read; a larger one is refused before reading.
inline constexpr qint64 IMPORT_MAX_BYTES = 16 * 1024 * 1024;
// The deepest import record taken: once saved into the account file it
// must still be readable there.
inline constexpr std::size_t IMPORT_MAX_DEPTH = READ_MAX_DEPTH - PROFILE_ENTRY_NESTING;

// The active in-game character's name (trimmed), or the empty text: the
// name is set and not "Bilinmeyen", and the client is in the world (state)
// or the stats carry the character's ids.
QString active_char_name(const QString& stats_name, BotState state, qint64 entity_id, const QString& char_id);

// "<safe name or 'karakter'>_orvex_ayarlar.json".
QString export_file_name(const QString& name);

// The profile card's Turkish text and look for an active name or none.
SourceText profile_card_source(const QString& active_name);
QString profile_card_style(bool active);

struct ActionOutcome {
    enum class Box { information, warning, critical };
    Box box = Box::information;
    SourceText title;
    SourceText text;
    SourceText log_line;  // empty: nothing to log
};

class ProfileActions {
public:
    // `transfer`: copies the protection entry onto the game client.
    ProfileActions(AccountStore& store, std::function<void()> transfer, std::function<AccountSaveInput()> save_input);

    // The export file: every section that can be given, then "_meta".
    ActionOutcome export_profile(const QString& name, const QString& path,
                                 const QDateTime& now = QDateTime::currentDateTime());
    // Reads, checks and applies `path` to `name`, transfers the protection
    // settings and saves. Success only when the save wrote the file.
    ActionOutcome import_profile(const QString& name, const QString& path);
    ActionOutcome delete_profile(const QString& name);

    // The export record (tests compare it whole).
    boost::json::object export_record(const QString& name, const QDateTime& now) const;

private:
    AccountStore& store_;
    std::function<void()> transfer_;
    std::function<AccountSaveInput()> save_input_;
};

}  // namespace orvex::settings
