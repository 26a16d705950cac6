// The log console's entry: `_append_log`, copy and clear. The console
// widget is the settings page's log sub-tab; lines logged before it exists
// wait in `_pending_boot_logs` (bounded like the console). Interface thread only.

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTime>

#include "ui/main_window.h"

namespace orvex {

void OrvexMainWindow::_append_log(const QString& text) {
    const QString line = QLatin1Char('[') + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) +
                         QStringLiteral("] ") + text;
    if (!log_console) {
        if (!_pending_boot_logs) _pending_boot_logs = QStringList();
        _pending_boot_logs->append(line);
        // Bounded like the console itself while no console exists.
        while (_pending_boot_logs->size() > LOG_CONSOLE_MAX_BLOCKS) _pending_boot_logs->removeFirst();
        return;
    }
    QTextCursor c = log_console->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(line + QLatin1Char('\n'));
    if (log_console->isVisible()) log_console->setTextCursor(c);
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
