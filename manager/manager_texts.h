#pragma once

// The manager's interface texts in its five languages, and their lookup.
// The table is data (manager_texts.tsv, one row per key: key, tr, en, ar,
// vi, es), read once on first use. The manager's texts never pass through
// the bot program's phrase translation. Status lines are kept as a key with
// their values (ManagerLine), so the notifications dialog shows each in the
// language current when it opens. Widget-free; interface thread.

#include <QHash>
#include <QString>
#include <array>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "core/i18n/source_text.h"

namespace orvex {

// The table's languages, in table order; "tr" is the fallback.
inline constexpr std::array<const char*, 5> MANAGER_LANGS{{"tr", "en", "ar", "vi", "es"}};

struct ManagerTexts {
    // Keys in file order.
    std::vector<QString> keys;
    // Language code to (key to text).
    std::map<QString, std::map<QString, QString>> tables;
    // The same per language, in MANAGER_LANGS order, for the lookup (a card
    // refresh asks for some twenty texts per card).
    std::array<QHash<QString, QString>, MANAGER_LANGS.size()> by_lang;
};

// The one table, built on first use.
const ManagerTexts& MSTR();

// `lang` when the table has it (exact, case counts), else "tr".
QString manager_lang(const QString& lang);

// The lookup every `_s` shares: the text of `key` in `lang`'s table (the
// Turkish table for a code the table lacks); the key itself when missing.
// Placeholders stay unfilled.
QString manager_text(const QString& lang, const QString& key);

// Fills the named placeholders ("{n}", "{name}", "{v}", ...) of `text`,
// each value once, left to right; a value is never scanned again, so a name
// holding "{v}" stays as it is.
QString fill_placeholders(const QString& text, std::initializer_list<std::pair<const char*, QString>> values);

// The same with values kept at run time (a status line's).
QString fill_placeholders(const QString& text, const std::vector<std::pair<QString, QString>>& values);

// The same for a text of `lang`'s that the manager shows: right to left
// each value one left-to-right isolate, with the Latin word glued to it
// ("PID {pid}", "{sp} SP") and the text's own figures held as the bot's
// lines hold theirs (core/i18n/word_and_figure.h).
QString fill_placeholders_in(const QString& lang, const QString& text,
                             std::initializer_list<std::pair<const char*, QString>> values);

// The named placeholders of `text` in order of appearance ("n", "name", ...).
std::vector<QString> placeholders_of(const QString& text);

// `s` cut to `max` characters (the limit of labels showing names and
// server texts, of status lines and statistics rows).
inline constexpr int SHOWN_TEXT_MAX = 200;
QString cut_shown(const QString& s, int max = SHOWN_TEXT_MAX);

// One status line: the key of its text and the values of its places, each
// a name or figure shown as given (one line, cut to SHOWN_TEXT_MAX), or a
// line of its own shown in the same language (a reason inside a status
// line). A line with an empty key is a text from elsewhere: shown as given,
// or, when it holds the program's own SourceText (an error's text), in the
// same language through the program's tables.
struct ManagerLine {
    QString key;
    std::vector<std::pair<QString, QString>> values;
    std::vector<std::pair<QString, ManagerLine>> nested;
    SourceText source;

    ManagerLine() = default;
    explicit ManagerLine(QString text_key, std::initializer_list<std::pair<const char*, QString>> named_values = {});
    static ManagerLine as_given(const QString& text);
    // The program's own text (error_text of a caught error, say).
    static ManagerLine of(const SourceText& text);
    // Fills place `name` with `line`, rendered in the language of this one.
    ManagerLine& with(const char* name, ManagerLine line);
    bool is_empty() const {
        return key.isEmpty() && source.is_empty() && (values.empty() || values.front().second.isEmpty());
    }

    // The line in `lang` (the manager's table), one line and cut.
    QString text(const QString& lang) const;
    QString turkish() const { return text(QStringLiteral("tr")); }
    bool operator==(const ManagerLine&) const = default;
};

}  // namespace orvex
