// The log console's entry: `_append_log`, copy, clear and the language
// switch. The console widget is the settings page's log sub-tab; the kept
// lines (`console_lines_`, bounded like the console) are shown when it is
// built. Interface thread only.

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QDateTime>
#include <QTime>
#include <algorithm>

#include "ui/log_console.h"
#include "ui/main_window.h"

namespace orvex {

void append_console_line(QPlainTextEdit& console, const QString& line) {
    QTextDocument* doc = console.document();
    QTextCursor c(doc);
    // A hidden console needs no scroll-bar ranges or repaints per line; it
    // takes them up again when shown (QPlainTextEdit adjusts its scroll
    // bars on show). The layout itself still follows every edit.
    QAbstractTextDocumentLayout* lay = console.isVisible() ? nullptr : doc->documentLayout();
    const bool was_blocked = lay && lay->blockSignals(true);
    // Make room first: the oldest lines go in an edit of their own at the
    // start, so the document's own cap (which moves a cursor and lays out
    // the new first line) has nothing left to do, and the change range of
    // each edit stays small instead of spanning the whole document.
    const int cap = console.maximumBlockCount();
    const int adds = int(line.count(QLatin1Char('\n'))) + 1;
    if (cap > 0 && doc->blockCount() + adds > cap) {
        const int drop = std::min(doc->blockCount() - 1, doc->blockCount() + adds - cap);
        c.beginEditBlock();
        c.setPosition(0);
        c.setPosition(doc->findBlockByNumber(drop).position(), QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.endEditBlock();
    }
    // Inside an edit block a cursor placed by position does not lay its
    // line out; movePosition(End) would shape it (costly with colour emoji)
    // on every line, even while the console is hidden.
    c.beginEditBlock();
    c.setPosition(doc->characterCount() - 1);
    c.insertText(line + QLatin1Char('\n'));
    c.endEditBlock();
    if (lay) lay->blockSignals(was_blocked);
    else console.setTextCursor(c);
}

namespace {

// "[HH:mm:ss] " of the local time, worked out once per second: the local
// time conversion costs more than the rest of a hidden console's append.
// Offsets change only on whole seconds, so the cached text is exact.
const QString& stamp_prefix() {
    static qint64 second = -1;
    static QString prefix;
    const qint64 now_s = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (now_s != second) {
        second = now_s;
        prefix = QLatin1Char('[') + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("] ");
    }
    return prefix;
}

}  // namespace

QString LogConsoleLines::keep(LogLine line) {
    QString shown = shown_log_line(line);
    lines_.push_back(std::move(line));
    while (int(lines_.size()) > max_lines_) lines_.pop_front();
    return shown;
}

QStringList LogConsoleLines::shown_lines() const {
    QStringList out;
    out.reserve(qsizetype(lines_.size()));
    for (const LogLine& l : lines_) out.append(shown_log_line(l));
    return out;
}

void LogConsoleLines::show_again(QPlainTextEdit& console) const {
    QString all;
    for (const LogLine& l : lines_) {
        all += shown_log_line(l);
        all += QLatin1Char('\n');
    }
    QTextDocument* doc = console.document();
    // As for an append: a hidden console lays out nothing until shown.
    QAbstractTextDocumentLayout* lay = console.isVisible() ? nullptr : doc->documentLayout();
    const bool was_blocked = lay && lay->blockSignals(true);
    QTextCursor c(doc);
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.insertText(all);
    c.endEditBlock();
    if (lay) lay->blockSignals(was_blocked);
    else console.setTextCursor(c);
}

void OrvexMainWindow::_append_log(const SourceText& text) {
    const QString shown = console_lines_.keep(LogLine{stamp_prefix(), text});
    if (log_console) append_console_line(*log_console, shown);
}

void OrvexMainWindow::_show_log_lines_again() {
    if (log_console) console_lines_.show_again(*log_console);
}

void OrvexMainWindow::_copy_all_logs() {
    if (!log_console) return;
    const QString all = log_console->toPlainText();
    if (all.isEmpty()) return;
    // What is shown, in the language it is shown in.
    QApplication::clipboard()->setText(all);
    _append_log(QStringLiteral("[+] Loglar panoya kopyalandı!"));
}

void OrvexMainWindow::_clear_logs() {
    console_lines_.clear();
    if (log_console) log_console->clear();
}

}  // namespace orvex
