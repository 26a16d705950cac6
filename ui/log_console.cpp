#include "ui/log_console.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTime>
#include <QVBoxLayout>

#include "ui/main_window.h"

namespace orvex {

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
