// Menu bar, theme and language switching, the window title and the account
// save of the interface choices.

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "core/text.h"
#include "core/client/vavuvo_ws_client.h"
#include "ui/widgets/text_fit.h"
#include "core/i18n/i18n.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/theme.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

const QString BARE_TITLE = QStringLiteral("ORVEX v1.0 — Clientless [VavUVO]");

QString normalised_theme(const QString& mode) {
    return mode.compare(QStringLiteral("light"), Qt::CaseInsensitive) == 0 ? QStringLiteral("light")
                                                                            : QStringLiteral("dark");
}

}  // namespace

void OrvexMainWindow::_init_menu_bar() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("Dosya"));
    act_file_exit = new QAction(QStringLiteral("Çıkış"), this);
    act_file_exit->setShortcut(QKeySequence::Quit);
    connect(act_file_exit, &QAction::triggered, this, [this] { quit_asked(); });
    file->addAction(act_file_exit);

    QMenu* view = bar->addMenu(QStringLiteral("Görünüm"));
    _theme_action_group = new QActionGroup(this);
    _theme_action_group->setExclusive(true);
    act_theme_dark = new QAction(QStringLiteral("🌑 Koyu Arduvaz Tema (Dark Mode)"), this);
    act_theme_dark->setCheckable(true);
    act_theme_dark->setChecked(true);
    // `triggered` fires only for the user's activation, so checking an
    // action from code never re-enters the switch.
    connect(act_theme_dark, &QAction::triggered, this, [this] { _set_theme_dark(); });
    _theme_action_group->addAction(act_theme_dark);
    view->addAction(act_theme_dark);
    act_theme_light = new QAction(QStringLiteral("☀️ Açık Beyaz Tema (Light Mode)"), this);
    act_theme_light->setCheckable(true);
    connect(act_theme_light, &QAction::triggered, this, [this] { _set_theme_light(); });
    _theme_action_group->addAction(act_theme_light);
    view->addAction(act_theme_light);
    view->addSeparator();
    auto* about = new QAction(QStringLiteral("Hakkında (ORVEX)"), this);
    connect(about, &QAction::triggered, this, [this] {
        MsgBox::information(this, QStringLiteral("Hakkında"), QStringLiteral("ORVEX — Private VavUVO Clientless Engine"));
    });
    view->addAction(about);
}

void OrvexMainWindow::quit_asked() {
    if (closing_) return;
    if (is_bot_running &&
        MsgBox::question(this, QStringLiteral("Çıkış"),
                         QStringLiteral("Bot şu anda çalışıyor. Bot durdurulup ORVEX kapatılsın mı?")) != QMessageBox::Yes)
        return;
    close();
}

void OrvexMainWindow::_apply_theme_mode(const QString& mode, bool persist) {
    const QString m = normalised_theme(mode);
    _current_theme = m;
    if (act_theme_dark) act_theme_dark->setChecked(m == QStringLiteral("dark"));
    if (act_theme_light) act_theme_light->setChecked(m == QStringLiteral("light"));
    apply_app_theme(qobject_cast<QApplication*>(QCoreApplication::instance()), this, m);
    // Sheets polished again put their own minimum widths back, and each
    // look draws the sidebar's items in its own weight.
    fit_text_widths(this);
    fit_sidebar_width();
    if (persist) {
        try {
            _save_account();
        } catch (...) {
        }
    }
}

void OrvexMainWindow::_set_theme_dark() { _apply_theme_mode(QStringLiteral("dark"), true); }
void OrvexMainWindow::_set_theme_light() { _apply_theme_mode(QStringLiteral("light"), true); }

void OrvexMainWindow::_apply_language_mode(const QString& lang, bool persist) {
    const QString code = set_language_code(lang);
    _current_language = code;
    // The settings page's language box (or a stand-in a test sets) follows
    // without running its own handler.
    if (cmb_language) {
        const QSignalBlocker block(cmb_language);
        if (const int i = cmb_language->findData(code); i >= 0) cmb_language->setCurrentIndex(i);
    }
    apply_language(this, code);
    // Texts wider in the new language widen their combo boxes and edits.
    fit_text_widths(this);
    _show_log_lines_again();
    // The state and activity labels are built again from what they show,
    // not from their texts in the language before.
    render_state_labels();
    _last_act_key.reset();
    fit_sidebar_width();
    _tick_status_bar();
    _update_profile_card_status();
    if (persist) {
        try {
            _save_account();
        } catch (...) {
        }
    }
}

void OrvexMainWindow::fit_sidebar_width() {
    if (!nav_group || nav_group->buttons().isEmpty()) return;
    QScrollArea* scroll = nullptr;
    for (QWidget* w = nav_group->buttons().first(); w && !scroll; w = w->parentWidget())
        scroll = qobject_cast<QScrollArea*>(w);
    QWidget* side = scroll ? scroll->parentWidget() : nullptr;
    if (!side) return;
    // The widest item in this language, with room for the list's vertical
    // scroll bar, so no horizontal one covers the last item.
    int widest = 0;
    for (QAbstractButton* b : nav_group->buttons()) {
        b->ensurePolished();
        // The current page's item is drawn bold: each item gets room for that.
        QFont bold = b->font();
        bold.setBold(true);
        const int extra =
            std::max(0, QFontMetrics(bold).horizontalAdvance(b->text()) - b->fontMetrics().horizontalAdvance(b->text()));
        widest = std::max(widest, b->sizeHint().width() + extra);
    }
    for (QPushButton* b : {btn_bot_start, btn_bot_stop, btn_save_cfg}) {
        if (!b) continue;
        b->ensurePolished();
        // The controls sit in a box with 6 px on either side.
        widest = std::max(widest, b->sizeHint().width() + 12);
    }
    const int bar = scroll->verticalScrollBar()->sizeHint().width();
    const int width = std::clamp(widest + bar + 2 * scroll->frameWidth(), SIDEBAR_MIN_WIDTH, SIDEBAR_MAX_WIDTH);
    if (side->width() != width || side->minimumWidth() != width) side->setFixedWidth(width);
}

QString OrvexMainWindow::language() const { return _current_language.value_or(get_language()); }

void OrvexMainWindow::_update_auth_window_title() {
    QString name;
    if (ws) name = ws->stats.name.trimmed();
    // Before the world the launch character names the window, until an
    // account's list shows it is none of its characters.
    if (name.isEmpty() && !launch_char_absent_) name = qEnvironmentVariable("ORVEX_AUTO_CHAR").trimmed();
    // The server's name (or the environment's): one plain line, cut, so the
    // title, the task bar and the tray tip neither break nor turn.
    name = text::shown_line(name).trimmed();
    const QString title = name.isEmpty() ? BARE_TITLE : BARE_TITLE + QStringLiteral("  |  ") + name;
    if (windowTitle() == title) return;
    setWindowTitle(title);
    if (_main_tray_icon) _main_tray_icon->setToolTip(title);
}

}  // namespace orvex
