#pragma once

// Interface language and run-time translation.
//
// Every interface text is written in Turkish, the source language. `tr`
// turns one source text into the current language (or the one given)
// through the two tables of core/i18n_dict.h. The whole-window pass
// (ui/window_translator.h) and the message-box wrappers
// (ui/message_box.h) stand on top of it.
//
// All state here is process-wide and used from the interface thread only.
//
// Inside a QObject subclass an unqualified `tr(...)` means QObject::tr:
// write `orvex::tr(...)` there.

#include <QRegularExpression>
#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <optional>

namespace orvex {

// One entry of a language picker: the code and the language's own name.
struct Language {
    QStringView code;
    QStringView native_name;
};

// The languages the pickers offer, in the order they show them.
inline constexpr std::array<Language, 5> LANGUAGES{{
    {u"en", u"English"},
    {u"ar", u"العربية"},
    {u"tr", u"Türkçe"},
    {u"vi", u"Tiếng Việt"},
    {u"es", u"Español"},
}};

// The column a language reads in a dictionary record; -1 for Turkish (the
// key itself is the Turkish text) and for anything that is not a code.
int _LANG_IDX(QStringView code);

// The current language code: "en" until set_language_code is first called.
QString get_language();

// Normalises `lang` (an empty or null text counts as "en"; lower-cased and
// trimmed; anything but "tr", "en", "ar", "vi", "es" becomes "en"), makes it
// the current language and returns it.
QString set_language_code(const QString& lang = {});

// `text` in language `lang`, or in the current language when `lang` is
// empty. Turkish, an unknown code and a text no table knows give the text
// unchanged. Never escapes ampersands (see _escape_qt_amp).
QString tr(const QString& text, const QString& lang = {});

// Doubles every lone ampersand when the text holds " & ", so that Qt shows
// it instead of taking it for a mnemonic; any other text comes back as is.
QString _escape_qt_amp(const QString& text);

// Internals of tr, exposed for tests.
std::optional<QString> _lookup_exact(const QString& s, int idx);
// The phrase pass: the exact look-up of the whole text, else every phrase
// of the table found in it replaced, left to right, the longest phrase at
// each place (the table's first among equals), none touching a letter or
// digit (one opening with an apostrophe only at its end).
QString _replace_phrases(const QString& text, int idx);
std::size_t _tr_cache_size();
// Whether the phrase table's index has been built (on the first phrase pass).
bool _phrase_index_built();

// Message-box translation. Our message-box wrappers (ui/message_box.h)
// translate title and text through `tr` once this has run; the whole-window
// pass runs it, so in the bot program boxes are translated from the main
// window's first translation on. The manager never installs it.
void install_dynamic_i18n_hooks();
bool _msgbox_hooked();

// Set by the first whole-window pass that goes beyond its start checks.
bool _ever_applied();
void _set_ever_applied();

// Stored language choice in the settings file (account_config.json).
//
// The stored lower-case code when the file's "language" member is one of
// the five codes in any case (not trimmed); an empty text when the file is
// missing, unreadable, not a JSON object or holds no usable code.
QString load_saved_language(const QString& config_path);
// Makes the normalised `lang` current (set_language_code) and writes it as
// the file's "language" member, keeping every other member with its value
// and place. A missing file (and folder) is created. A file that exists but
// cannot be read, parsed or holds something other than an object is left
// untouched and the choice is not stored. True when the choice is in the
// file; never throws.
bool save_language_choice(const QString& config_path, const QString& lang);

// Tests only: back to the state at program start (language "en", empty
// cache, hooks not installed, no whole-window pass yet).
void _reset_i18n_for_tests();

}  // namespace orvex
