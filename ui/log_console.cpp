// The log console's entry: `_append_log`, copy and clear. The console
// widget is the settings page's log sub-tab; lines logged before it exists
// wait in `_pending_boot_logs` (bounded like the console). Interface thread only.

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

void OrvexMainWindow::_append_log(const QString& text) {
    const QString line = stamp_prefix() + text;
    if (!log_console) {
        if (!_pending_boot_logs) _pending_boot_logs = QStringList();
        _pending_boot_logs->append(line);
        // Bounded like the console itself while no console exists.
        while (_pending_boot_logs->size() > LOG_CONSOLE_MAX_BLOCKS) _pending_boot_logs->removeFirst();
        return;
    }
    append_console_line(*log_console, line);
}

void OrvexMainWindow::_copy_all_logs() {
    if (!log_console) return;
    const QString all = log_console->toPlainText();
    if (all.isEmpty()) return;
    QApplication::clipboard()->setText(all);
    _append_log(QStringLiteral("[+] Loglar panoya kopyalandı!"));
}

void OrvexMainWindow::_clear_logs() {
    if (log_console) log_console->clear();
}

}  // namespace orvex
