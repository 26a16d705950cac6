#include "ui/log_console.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QDateTime>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>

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

QWidget* create_log_settings_page(OrvexMainWindow& w) {
    auto* page = new QWidget(&w);
    auto* lay = new QVBoxLayout(page);
    w.settings_subtabs = new QTabWidget(page);
    lay->addWidget(w.settings_subtabs);

    auto* logs = new QWidget;
    auto* ll = new QVBoxLayout(logs);
    auto* row = new QHBoxLayout;
    w.chk_show_logs = new QCheckBox(QStringLiteral("Logları Göster"), logs);
    w.btn_log_copy = new QPushButton(QStringLiteral("Tümünü Kopyala"), logs);
    w.btn_log_clear = new QPushButton(QStringLiteral("Temizle"), logs);
    row->addWidget(w.chk_show_logs);
    row->addStretch(1);
    row->addWidget(w.btn_log_copy);
    row->addWidget(w.btn_log_clear);
    ll->addLayout(row);
    w.lbl_logs_hidden = new QLabel(QStringLiteral("Loglar gizli; görmek için kutuyu işaretleyin."), logs);
    ll->addWidget(w.lbl_logs_hidden);
    auto* console = new QPlainTextEdit(logs);
    console->setReadOnly(true);
    console->setMaximumBlockCount(OrvexMainWindow::LOG_CONSOLE_MAX_BLOCKS);
    console->setProperty("_orvex_no_i18n", true);
    ll->addWidget(console, 1);
    w.settings_subtabs->addTab(logs, QStringLiteral("📋 Loglar"));

    console->hide();
    w.btn_log_copy->hide();
    w.btn_log_clear->hide();
    OrvexMainWindow* win = &w;
    QObject::connect(w.chk_show_logs, &QCheckBox::toggled, &w, [win](bool on) {
        win->log_console->setVisible(on);
        win->btn_log_copy->setVisible(on);
        win->btn_log_clear->setVisible(on);
        win->lbl_logs_hidden->setVisible(!on);
        if (on) win->log_console->moveCursor(QTextCursor::End);
    });
    QObject::connect(w.btn_log_copy, &QPushButton::clicked, &w, [win] { win->_copy_all_logs(); });
    QObject::connect(w.btn_log_clear, &QPushButton::clicked, &w, [win] { win->_clear_logs(); });

    w.log_console = console;
    if (w._pending_boot_logs && !w._pending_boot_logs->isEmpty()) {
        QTextCursor c = console->textCursor();
        c.movePosition(QTextCursor::End);
        c.insertText(w._pending_boot_logs->join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    w._pending_boot_logs = QStringList();
    return page;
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
