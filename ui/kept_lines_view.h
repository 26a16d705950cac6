#pragma once

// A read-only log view of a page (event history, chat lines) whose lines
// are kept as LogLines, so that a language pass shows every kept line again
// in the new language, in one edit: the program's words follow the
// language while names and server texts (plain arguments) stay as given.
//
// The view owns nothing but its lines; it lives as a child of the text edit
// it fills and ends with it. Each line ends in a line break, as in the
// console. Interface thread only.

#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "core/client/log_line.h"
#include "ui/log_console.h"

class QPlainTextEdit;
class QTextEdit;

namespace orvex {

// On a QPlainTextEdit whose lines a view keeps, or a QTextEdit whose rich
// text its page builds from kept texts: the language pass sends it a
// LanguageChange when it meets it, so it is shown again.
inline constexpr const char* KEPT_LINES_PROP = "_orvex_kept_lines";

// Marks `edit` so and calls `build` on each such LanguageChange and on
// each switch of look (`build` fills the edit again in the current
// language, in the colours of the look in force). The hook lives as a
// child of the edit.
void build_again_on_language_pass(QTextEdit* edit, std::function<void()> build);

// The kept texts a rich text edit shows (a QVariantList of SourceText),
// which the checks read: every word of ours it shows is one of their
// renders, the rest their plain arguments.
inline constexpr const char* RICH_TEXTS_PROP = "_orvex_rich_texts";

// Shows `html` (built from the renders of `kept` in the current language,
// their plain arguments escaped) on `edit` and keeps `kept` there.
void show_kept_rich(QTextEdit* edit, const QString& html, const std::vector<SourceText>& kept);

class KeptLinesView : public QObject {
    Q_OBJECT

public:
    // Fills `edit` from now on, keeping its last `max_lines` lines (the
    // edit's block limit set to match).
    KeptLinesView(QPlainTextEdit* edit, int max_lines);

    // Keeps the line and appends what it shows in the current language.
    void append(const LogLine& line);
    // Empties the view and its kept lines.
    void clear();
    // Shows every kept line again in the current language.
    void show_again();

    const std::deque<LogLine>& lines() const { return lines_.lines(); }
    QPlainTextEdit* edit() const { return edit_; }

    // The view of `edit`, if it has one.
    static KeptLinesView* of(const QPlainTextEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* edit_;
    LogConsoleLines lines_;
};

}  // namespace orvex
