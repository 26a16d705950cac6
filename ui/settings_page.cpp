/*
 * Builds the widget tree of the settings page and passes the user's actions on to the handlers.
 * The constructor stores the handlers, then makes the sub-tabs; their widgets are mostly created
 * without a parent and adopted by the layout or tab they are put in. A handler is looked up when
 * its control fires, and an unset one is skipped. Later changes come from outside, through
 * set_logs_visible, select_language and update_profile_card, and for the death log through its
 * view.
 */
#include "ui/settings_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include "core/i18n/i18n.h"
#include "core/settings/profile_actions.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

// An empty tip or sheet is left unset, so the button keeps the look it inherits. The dynamic
// "class" property lets a style sheet select these buttons together. The caller must put the
// button in a layout, which gives it its parent.
QPushButton* action_button(const QString& text, const QString& tip, const QString& sheet) {
    auto* b = new QPushButton(text);
    b->setProperty("class", QStringLiteral("action-btn"));
    if (!tip.isEmpty()) b->setToolTip(tip);
    if (!sheet.isEmpty()) b->setStyleSheet(sheet);
    return b;
}

// Calling an empty std::function throws std::bad_function_call, so a handler that was not supplied
// makes its button do nothing.
void call(const std::function<void()>& f) {
    if (f) f();
}

}  // namespace

SettingsPage::SettingsPage(SettingsPageHandlers handlers, const QStringList& pending_boot_logs, QWidget* parent)
    : QWidget(parent), handlers_(std::move(handlers)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    settings_subtabs = new QTabWidget;
    settings_subtabs->setStyleSheet(QStringLiteral(
        "QTabWidget::pane { background-color: #0F172A; border: 1px solid #1E293B; border-radius: 5px; } "
        "QTabBar::tab { background-color: #1E293B; color: #94A3B8; font-weight: bold; font-size: 11px; padding: 7px 16px; "
        "margin-right: 4px; border-top-left-radius: 5px; border-top-right-radius: 5px; } "
        "QTabBar::tab:selected { background-color: #0F172A; color: #38BDF8; border: 1px solid #1E293B; "
        "border-bottom: 2px solid #38BDF8; }"));
    settings_subtabs->addTab(build_general(), QStringLiteral("⚙️ Genel Ayarlar"));
    // The index addTab returns is kept for the lambda below (1 here: general is 0, the logs are
    // 2). A tab inserted before this one at a later time would make the captured number wrong.
    const int death_tab = settings_subtabs->addTab(build_death_log(), QStringLiteral("💀 Ölüm Kaydı"));
    settings_subtabs->addTab(build_logs(pending_boot_logs), QStringLiteral("📋 Loglar"));
    settings_subtabs->setCurrentIndex(0);
    layout->addWidget(settings_subtabs, 1);
    // The death log is read and drawn the first time its sub-tab is shown:
    // up to 500 records of every character of the folder, which a bot that
    // never shows them need not hold.
    connect(settings_subtabs, &QTabWidget::currentChanged, this, [this, death_tab](int index) {
        if (index != death_tab || death_log_loaded_) return;
        // Set before the call, so that a change of tab while the handler runs cannot start a
        // second load. It is not reset: later showings keep what the table holds.
        death_log_loaded_ = true;
        call(handlers_.load_death_logs);
    });
}

QWidget* SettingsPage::build_general() {
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(10);

    auto* gb_conn = new QGroupBox(QStringLiteral("Bağlantı & Performans Ayarları"));
    auto* grid = new QGridLayout(gb_conn);
    grid->addWidget(new QLabel(QStringLiteral("🌐 Dil / Language:")), 0, 0);
    cmb_language = new QComboBox;
    // Each language keeps its own name in every interface language.
    cmb_language->setProperty(NO_I18N_PROP, true);
    // The native name is what the user sees; the code goes in as the item's data, which findData
    // searches and the handler below sends.
    for (const Language& l : LANGUAGES) cmb_language->addItem(l.native_name.toString(), l.code.toString());
    // findData gives -1 for a code that is not in the list; the combo then stays on its first
    // item.
    if (const int i = cmb_language->findData(get_language()); i >= 0) cmb_language->setCurrentIndex(i);
    // Connected only now: building the page neither applies nor saves.
    connect(cmb_language, &QComboBox::currentIndexChanged, this, [this](int) {
        if (handlers_.apply_language) handlers_.apply_language(cmb_language->currentData().toString());
    });
    grid->addWidget(cmb_language, 0, 1);
    v->addWidget(gb_conn);

    auto* gb_prof = new QGroupBox(QStringLiteral("📦 Karakter Yapılandırması (İçe / Dışa Aktar & Sil)"));
    auto* pv = new QVBoxLayout(gb_prof);
    pv->setContentsMargins(12, 12, 12, 12);
    pv->setSpacing(8);
    lbl_prof_status = new QLabel;
    // The card starts as "no profile" without touching last_card_key_, so the first
    // update_profile_card call writes the card even for an empty name.
    set_source_text(lbl_prof_status, settings::profile_card_source({}));
    // Character names come from the server or a file: never markup.
    lbl_prof_status->setTextFormat(Qt::PlainText);
    lbl_prof_status->setStyleSheet(settings::profile_card_style(false));
    pv->addWidget(lbl_prof_status);
    auto* lbl_prof_desc = new QLabel(QStringLiteral(
        "Dışa aktarılan JSON dosyası o karakterin tüm bot ayarlarını (beceriler, koruma, toplama, eğitim alanı, parti, simya, "
        "kervan vb.) içerir; başka bir karaktere içe aktararak ayarları kopyalayabilirsiniz."));
    lbl_prof_desc->setWordWrap(true);
    lbl_prof_desc->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px;"));
    pv->addWidget(lbl_prof_desc);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    btn_export = action_button(QStringLiteral("📤 Dışa Aktar (JSON)"),
                               QStringLiteral("Aktif karakterin tüm bot ayarlarını JSON dosyası olarak dışa aktar"),
                               QStringLiteral("background-color: #155E75; color: #F8FAFC; border: 1px solid #38BDF8; "
                                              "font-weight: 700; padding: 6px 14px;"));
    btn_import = action_button(QStringLiteral("📥 İçe Aktar (JSON)"),
                               QStringLiteral("Başka bir karakterden dışa aktarılan JSON ayar dosyasını bu karaktere uygula"),
                               QStringLiteral("background-color: #166534; color: #DCFCE7; border: 1px solid #22C55E; "
                                              "font-weight: 700; padding: 6px 14px;"));
    btn_delete = action_button(QStringLiteral("🗑️ Mevcut Yapılandırmayı Sil"),
                               QStringLiteral("Aktif karakterin kayıtlı yapılandırma profilini sil"),
                               QStringLiteral("background-color: #7F1D1D; color: #FECACA; border: 1px solid #EF4444; "
                                              "font-weight: 700; padding: 6px 14px;"));
    connect(btn_export, &QPushButton::clicked, this, [this] { call(handlers_.export_profile); });
    connect(btn_import, &QPushButton::clicked, this, [this] { call(handlers_.import_profile); });
    connect(btn_delete, &QPushButton::clicked, this, [this] { call(handlers_.delete_profile); });
    row->addWidget(btn_export);
    row->addWidget(btn_import);
    row->addWidget(btn_delete);
    row->addStretch();
    pv->addLayout(row);
    v->addWidget(gb_prof);
    v->addStretch();
    return tab;
}

// Builds the sub-tab with an empty table and a summary of zeros; the records come later, through
// load_death_logs. The table and the summary label have to exist before the view at the end is
// made from them.
QWidget* SettingsPage::build_death_log() {
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    lbl_death_summary = new QLabel;
    lbl_death_summary->setTextFormat(Qt::PlainText);
    set_source_text(lbl_death_summary, DeathLogView::summary_text(0, 0, 0, 0));
    lbl_death_summary->setStyleSheet(QStringLiteral(
        "background-color: #111827; color: #F1F5F9; border: 1px solid #1E293B;border-radius: 5px; padding: 6px 12px; "
        "font-weight: 700; font-size: 11px;"));
    btn_dl_copy = action_button(QStringLiteral("📋 Kopyala"), QStringLiteral("Tüm ölüm kayıtlarını panoya kopyala"), {});
    btn_dl_clear = action_button(QStringLiteral("🗑️ Temizle"), QStringLiteral("Kayıtlı ölüm geçmişini temizle"),
                                 QStringLiteral("background-color: #7F1D1D; color: #FECACA; border-color: #B91C1C;"));
    connect(btn_dl_copy, &QPushButton::clicked, this, [this] { call(handlers_.copy_death_logs); });
    connect(btn_dl_clear, &QPushButton::clicked, this, [this] { call(handlers_.clear_death_logs); });
    top->addWidget(lbl_death_summary, 1);
    top->addWidget(btn_dl_copy);
    top->addWidget(btn_dl_clear);
    v->addLayout(top);

    auto* alert = new QHBoxLayout;
    alert->setSpacing(8);
    chk_death_sound = new QCheckBox(QStringLiteral("🔔 Karakter öldüğünde sesli uyarı ve bildirim çal"));
    chk_death_sound->setToolTip(QStringLiteral("Karakter öldüğünde sesli uyarı çalar ve Windows masaüstü bildirimi gönderir"));
    chk_death_sound->setStyleSheet(QStringLiteral("color: #FCA5A5; font-weight: 700; font-size: 11.5px;"));
    // Ticked by default. Nothing is connected to it here: the controller reads its state at the
    // moment a death is recorded, so a change counts from the next death on.
    chk_death_sound->setChecked(true);
    btn_dl_test = action_button(QStringLiteral("🔔 Test Et"), QStringLiteral("Ölüm sesli uyarısını ve masaüstü bildirimini şimdi test et"), {});
    btn_dl_test->setFixedHeight(24);
    // The controller's test handler does not look at the tick above, so the test also works with
    // the alert switched off.
    connect(btn_dl_test, &QPushButton::clicked, this, [this] { call(handlers_.test_death_alert); });
    alert->addWidget(chk_death_sound);
    alert->addStretch(1);
    alert->addWidget(btn_dl_test);
    v->addLayout(alert);

    tbl_death_logs = new QTableWidget(0, 7);
    DeathLogView::setup_table(tbl_death_logs);
    connect(tbl_death_logs, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        if (handlers_.death_log_double_click) handlers_.death_log_double_click(r, c);
    });
    v->addWidget(tbl_death_logs, 1);
    // The view works on widgets that belong to the page. As a member of the page it is destroyed
    // before the QWidget base deletes the child widgets, so it does not outlive them.
    death_view_ = std::make_unique<DeathLogView>(tbl_death_logs, lbl_death_summary);

    auto* hint = new QLabel(QStringLiteral(
        "İpucu: Bir ölüm kaydına çift tıklayarak harita kamerasını karakterin öldüğü noktaya odaklayabilirsiniz."));
    hint->setStyleSheet(QStringLiteral("color: #8491A7; font-size: 11px; font-style: italic;"));
    v->addWidget(hint);
    return tab;
}

// Builds the console and the hint that stands in for it. Both have stretch 1 in the layout, and a
// hidden widget takes no room, so whichever is visible fills the space.
QWidget* SettingsPage::build_logs(const QStringList& pending_boot_logs) {
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(6);

    auto* tools = new QHBoxLayout;
    chk_show_logs = new QCheckBox(QStringLiteral("Logları görüntüle (Performans için kapalı önerilir)"));
    chk_show_logs->setToolTip(
        QStringLiteral("İşaretlendiğinde canlı sistem ve paket logları görüntülenir (varsayılan: kapalı)"));
    chk_show_logs->setStyleSheet(QStringLiteral("color: #CBD5E1; font-weight: 600; font-size: 11px;"));
    btn_log_copy = action_button(QStringLiteral("📋 Kopyala"), {}, {});
    btn_log_copy->setFixedHeight(22);
    btn_log_clear = action_button(QStringLiteral("Temizle"), {}, {});
    btn_log_clear->setFixedHeight(22);
    connect(btn_log_copy, &QPushButton::clicked, this, [this] { call(handlers_.copy_all_logs); });
    connect(btn_log_clear, &QPushButton::clicked, this, [this] { call(handlers_.clear_logs); });
    tools->addWidget(chk_show_logs);
    tools->addStretch();
    tools->addWidget(btn_log_copy);
    tools->addWidget(btn_log_clear);
    v->addLayout(tools);

    lbl_logs_hidden = new QLabel(
        QStringLiteral("Log görüntüleme kapalı (pasif). Logları görmek için 'Logları görüntüle' seçeneğini işaretleyin."));
    lbl_logs_hidden->setAlignment(Qt::AlignCenter);
    lbl_logs_hidden->setStyleSheet(QStringLiteral(
        "color: #8491A7; font-size: 11px; font-style: italic;background-color: #050811; border: 1px dashed #1E293B; "
        "border-radius: 4px; padding: 18px;"));
    v->addWidget(lbl_logs_hidden, 1);

    log_console = new QPlainTextEdit;
    log_console->setReadOnly(true);
    // Past this bound Qt drops blocks from the top, which also holds for the boot lines below:
    // 5000 of them with the closing newline make 5001 blocks, and the last 3999 lines plus the
    // empty block stay.
    log_console->setMaximumBlockCount(4000);
    log_console->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background-color: #050811; border: 1px solid #1E293B; border-radius: 4px; }"));
    v->addWidget(log_console, 1);

    connect(chk_show_logs, &QCheckBox::toggled, this, &SettingsPage::set_logs_visible);
    // The box starts unticked and toggled fires only on a change, so the first state is set by
    // hand. This has to follow the creation of the console, both buttons and the hint, which the
    // call uses without a null test.
    set_logs_visible(false);
    if (!pending_boot_logs.isEmpty()) {
        // A cursor of its own on the document writes the text in one edit and leaves the console's
        // visible cursor to itself; it works although the console is hidden and read-only.
        QTextCursor cur(log_console->document());
        cur.movePosition(QTextCursor::End);
        // The join puts newlines between the lines and the last one closes the final line: "a" and
        // "b" become "a\nb\n".
        cur.insertText(pending_boot_logs.join(u'\n') + u'\n');
    }
    return tab;
}

// Swaps the console and its buttons for the hint, or back. Hiding does not clear the text. The
// check box is not changed here, so a direct call leaves its tick as it was.
void SettingsPage::set_logs_visible(bool shown) {
    log_console->setVisible(shown);
    btn_log_copy->setVisible(shown);
    btn_log_clear->setVisible(shown);
    lbl_logs_hidden->setVisible(!shown);
    // Lines may have come in while the console was hidden; moving to the end shows the newest ones
    // first.
    if (shown) log_console->moveCursor(QTextCursor::End);
}

void SettingsPage::select_language(const QString& code) {
    // Blocks the combo's signals until the function returns. Without it, setting the index would
    // run apply_language again for a language that is merely being shown. An unknown code leaves
    // the selection as it is.
    const QSignalBlocker block(cmb_language);
    if (const int i = cmb_language->findData(code); i >= 0) cmb_language->setCurrentIndex(i);
}

void SettingsPage::update_profile_card(const QString& active_name) {
    std::pair<QString, QString> key{active_name, get_language()};
    // An empty optional equals no key, so the first call goes through. After that the same name in
    // the same language returns here, while the same name after a switch from "tr" to "en"
    // rewrites the card.
    if (last_card_key_ == key) return;
    last_card_key_ = key;
    set_source_text(lbl_prof_status, settings::profile_card_source(active_name));
    // The style depends on whether there is a name at all, not on which one.
    lbl_prof_status->setStyleSheet(settings::profile_card_style(!active_name.isEmpty()));
}

}  // namespace orvex
