// The in-guild page's incoming applications sub-page: the recruit settings
// (applications open, the one-line introduction the directory shows), the
// pending applications with their answers. The guild state fills the list
// and decides who sees the page; answers change nothing here until the
// server's next guild state arrives.

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "ui/row_cap.h"
#include "ui/tabs/guild/guild_records.h"
#include "ui/tabs/guild/guild_rules.h"
#include "ui/tabs/guild/guild_tab.h"
#include "ui/widgets/elided_cells.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

QWidget* GuildTab::_build_incoming_apps_subtab() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(8);

    auto* box = new QGroupBox(QStringLiteral("📣 Alım Ayarları (Lonca Bul Ekranında Görünür)"), page);
    box->setStyleSheet(_green_card);
    auto* box_lay = new QVBoxLayout(box);
    box_lay->setContentsMargins(12, 14, 12, 10);
    box_lay->setSpacing(8);
    chk_apps_open = new QCheckBox(QStringLiteral("Başvurulara Açık (Accepting applications)"), box);
    chk_apps_open->setObjectName(QStringLiteral("chk_apps_open"));
    chk_apps_open->setStyleSheet(
        QStringLiteral("color: #E2E8F0; font-weight: 700; font-size: 11px; background: transparent;"));
    box_lay->addWidget(chk_apps_open);
    // The introduction's field and its button on a line of their own under
    // the box: its placeholder is a long sentence in some languages, and
    // beside the box it made the page wider than the window.
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    txt_guild_intro = new QLineEdit(box);
    txt_guild_intro->setObjectName(QStringLiteral("txt_guild_intro"));
    txt_guild_intro->setPlaceholderText(
        QStringLiteral("Lonca tanıtımı (tek satır — oyuncular 'Lonca Bul' ekranında görür)..."));
    txt_guild_intro->setMaxLength(120);
    row->addWidget(txt_guild_intro, 1);
    btn_save_recruit = new QPushButton(QStringLiteral("💾 Kaydet"), box);
    btn_save_recruit->setObjectName(QStringLiteral("btn_save_recruit"));
    btn_save_recruit->setStyleSheet(_green_btn_qss);
    row->addWidget(btn_save_recruit);
    box_lay->addLayout(row);
    lay->addWidget(box);

    tbl_inc_apps = new QTableWidget(0, 4, page);
    tbl_inc_apps->setObjectName(QStringLiteral("tbl_inc_apps"));
    // Names, classes and messages are the applicants' own texts.
    tbl_inc_apps->setProperty(NO_I18N_CELLS_PROP, true);
    tbl_inc_apps->setHorizontalHeaderLabels({QStringLiteral("Karakter"), QStringLiteral("Seviye"),
                                             QStringLiteral("Sınıf / Irk"), QStringLiteral("Başvuru Mesajı")});
    tbl_inc_apps->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl_inc_apps->setSelectionMode(QAbstractItemView::SingleSelection);
    tbl_inc_apps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl_inc_apps->setAlternatingRowColors(true);
    tbl_inc_apps->verticalHeader()->setVisible(false);
    QHeaderView* h = tbl_inc_apps->horizontalHeader();
    h->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(3, QHeaderView::Stretch);
    // The applicant's name and class are the server's: each column keeps
    // within a name column's bound.
    for (int c : {0, 2}) fit_column_within(tbl_inc_apps, c);
    lay->addWidget(tbl_inc_apps, 1);
    lbl_inc_apps_cut = make_cut_label(page);
    lay->addWidget(lbl_inc_apps_cut);

    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(8);
    lbl_inc_status = new QLabel(QStringLiteral("Henüz gelen başvuru yok."), page);
    lbl_inc_status->setObjectName(QStringLiteral("lbl_inc_status"));
    lbl_inc_status->setWordWrap(true);
    lbl_inc_status->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px; background: transparent;"));
    bottom->addWidget(lbl_inc_status, 1);
    btn_inc_accept = new QPushButton(QStringLiteral("✅ Kabul Et"), page);
    btn_inc_accept->setObjectName(QStringLiteral("btn_inc_accept"));
    btn_inc_accept->setStyleSheet(_green_btn_qss);
    btn_inc_accept->setEnabled(false);
    bottom->addWidget(btn_inc_accept);
    btn_inc_reject = new QPushButton(QStringLiteral("❌ Reddet"), page);
    btn_inc_reject->setObjectName(QStringLiteral("btn_inc_reject"));
    btn_inc_reject->setStyleSheet(_danger_btn_qss);
    btn_inc_reject->setEnabled(false);
    bottom->addWidget(btn_inc_reject);
    lay->addLayout(bottom);

    connect(btn_save_recruit, &QPushButton::clicked, this, &GuildTab::_on_save_recruit);
    connect(tbl_inc_apps, &QTableWidget::itemSelectionChanged, this, &GuildTab::_on_inc_app_selected);
    connect(btn_inc_accept, &QPushButton::clicked, this, [this] { _on_respond_inc_app(true); });
    connect(btn_inc_reject, &QPushButton::clicked, this, [this] { _on_respond_inc_app(false); });
    return page;
}

void GuildTab::_populate_incoming_apps_table() {
    const std::size_t n = _incoming_apps.size();
    set_tab_source_text(inner_tabs, 2, guild::incoming_apps_tab_title(n));
    set_source_text(lbl_inc_status, guild::incoming_apps_status(n));
    show_rows_cut(lbl_inc_apps_cut, _incoming_apps_cut);

    {
        const QSignalBlocker block(tbl_inc_apps);
        tbl_inc_apps->setRowCount(int(n));
        int r = 0;
        for (const bj::value& v : _incoming_apps) {
            const int row = r++;
            const bj::object& app = v.get_object();  // records only, as read
            const guild::IncomingApplicationRow texts = guild::incoming_application_row(app);
            auto* name = kept_cell(texts.name);
            name->setData(Qt::UserRole, row);  // the index into the held list
            name->setData(WHOLE_TEXT_ROLE, texts.name_whole);
            tbl_inc_apps->setItem(row, 0, name);
            tbl_inc_apps->setItem(row, 1, kept_cell(as_given(texts.level), true));
            auto* origin = kept_cell(as_given(texts.origin));
            origin->setData(WHOLE_TEXT_ROLE, texts.origin_whole);
            tbl_inc_apps->setItem(row, 2, origin);
            auto* message = kept_cell(texts.message);
            message->setData(WHOLE_TEXT_ROLE, texts.message_whole);
            tbl_inc_apps->setItem(row, 3, message);
        }
    }
    _selected_inc_app.reset();
    _on_inc_app_selected();
}

void GuildTab::_on_inc_app_selected() {
    const QList<QTableWidgetSelectionRange> ranges = tbl_inc_apps->selectedRanges();
    _selected_inc_app.reset();
    // The row's first cell names its record in the held list (both are
    // rebuilt together).
    if (!ranges.isEmpty() && _has_perm(guild::PERM_INVITE)) {
        if (const QTableWidgetItem* first = tbl_inc_apps->item(ranges.front().topRow(), 0)) {
            bool ok = false;
            const int at = first->data(Qt::UserRole).toInt(&ok);
            if (ok && at >= 0 && std::size_t(at) < _incoming_apps.size())
                _selected_inc_app = _incoming_apps[std::size_t(at)].get_object();
        }
    }
    const bool on = _selected_inc_app.has_value();
    btn_inc_accept->setEnabled(on);
    btn_inc_reject->setEnabled(on);
}

void GuildTab::_on_respond_inc_app(bool accept) {
    if (!_selected_inc_app || _selected_inc_app->empty()) return;
    VavUvoWsClient* client = ws();
    if (!client) return;
    const bj::value* target = guild::incoming_application_target(*_selected_inc_app);
    if (!target) return;
    client->guild_apply_respond(*target, accept);
}

void GuildTab::_on_save_recruit() {
    VavUvoWsClient* client = ws();
    if (!client) return;
    client->guild_set_recruit(chk_apps_open->isChecked(), txt_guild_intro->text().trimmed());
}

}  // namespace orvex
