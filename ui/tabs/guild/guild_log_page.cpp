// The in-guild page's log sub-page: the server's guild history one page at
// a time. A request changes nothing here; each reply that arrives is shown
// (requests and replies are not matched), and the panel keeps only the page
// last received.

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "ui/row_cap.h"
#include "ui/tabs/guild/guild_records.h"
#include "ui/tabs/guild/guild_tab.h"
#include "ui/widgets/elided_cells.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

QWidget* GuildTab::_build_log_subtab() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(8);

    tbl_log = new QTableWidget(0, 4, page);
    tbl_log->setObjectName(QStringLiteral("tbl_log"));
    // Actors, targets and free texts are the players' own; the fixed words
    // are written in the current language at each fill.
    tbl_log->setProperty(NO_I18N_CELLS_PROP, true);
    tbl_log->setHorizontalHeaderLabels({QStringLiteral("Tarih / Saat"), QStringLiteral("Oyuncu"),
                                        QStringLiteral("İşlem"), QStringLiteral("Detay")});
    tbl_log->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl_log->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl_log->setAlternatingRowColors(true);
    tbl_log->verticalHeader()->setVisible(false);
    QHeaderView* h = tbl_log->horizontalHeader();
    h->setSectionResizeMode(3, QHeaderView::Stretch);
    // The time, the actor and the action may each be the server's text as
    // given: each column keeps within a name column's bound.
    for (int c = 0; c < 3; ++c) fit_column_within(tbl_log, c);
    lay->addWidget(tbl_log, 1);
    lbl_log_cut = make_cut_label(page);
    lay->addWidget(lbl_log_cut);

    auto* paging = new QHBoxLayout();
    paging->setSpacing(8);
    btn_log_prev = new QPushButton(QStringLiteral("◀ Önceki"), page);
    btn_log_prev->setObjectName(QStringLiteral("btn_log_prev"));
    btn_log_prev->setStyleSheet(_btn_qss);
    paging->addWidget(btn_log_prev);
    lbl_log_page = new QLabel(page);
    set_source_text(lbl_log_page, guild::guild_log_page_label(0, 1, 0));
    lbl_log_page->setObjectName(QStringLiteral("lbl_log_page"));
    lbl_log_page->setStyleSheet(
        QStringLiteral("color: #94A3B8; font-size: 11px; font-weight: 600; background: transparent;"));
    paging->addWidget(lbl_log_page);
    btn_log_next = new QPushButton(QStringLiteral("Sonraki ▶"), page);
    btn_log_next->setObjectName(QStringLiteral("btn_log_next"));
    btn_log_next->setStyleSheet(_btn_qss);
    paging->addWidget(btn_log_next);
    paging->addStretch(1);
    btn_log_refresh = new QPushButton(QStringLiteral("🔄 Geçmişi Yenile"), page);
    btn_log_refresh->setObjectName(QStringLiteral("btn_log_refresh"));
    btn_log_refresh->setStyleSheet(_btn_qss);
    paging->addWidget(btn_log_refresh);
    lay->addLayout(paging);

    // The page each button asks for is computed at the click, from the
    // page last received.
    connect(btn_log_prev, &QPushButton::clicked, this, [this] { _load_log_page(std::max(0, _log_page - 1)); });
    connect(btn_log_next, &QPushButton::clicked, this, [this] { _load_log_page(_log_page + 1); });
    connect(btn_log_refresh, &QPushButton::clicked, this, [this] { _load_log_page(_log_page); });
    return page;
}

void GuildTab::_load_log_page(int page) {
    if (VavUvoWsClient* client = ws()) client->guild_query_log(std::max(0, page));
}

void GuildTab::update_guild_log(const bj::object& data) {
    RecordRows read = read_record_rows(data, "entries");
    note_rows_read(QStringLiteral("guild.log"), read);
    const bj::array& entries = read.kept;
    _log_cut = read.cut;
    const guild::GuildLogPageInfo info = guild::guild_log_page_info(data, entries.size() + std::size_t(read.cut));
    _log_page = info.page;
    _log_total = info.total;
    // The page size only grows: a fuller page tells the server's size. It
    // counts the rows held, so it stays within the cap.
    _log_page_size = std::max(_log_page_size, int(entries.size()));
    show_rows_cut(lbl_log_cut, _log_cut);

    const QSignalBlocker block(tbl_log);
    tbl_log->setRowCount(int(entries.size()));
    int r = 0;
    for (const bj::value& e : entries) {
        const guild::GuildLogRow row = guild::guild_log_row(e);
        const SourceText cells[] = {as_given(row.time), row.actor, row.action, row.details};
        const QVariant wholes[] = {row.time_whole, row.actor_whole, row.action_whole, QVariant()};
        for (int c = 0; c < 4; ++c) {
            QTableWidgetItem* cell = kept_cell(cells[c]);
            cell->setData(WHOLE_TEXT_ROLE, wholes[c]);
            tbl_log->setItem(r, c, cell);
        }
        ++r;
    }

    const int pages = int(guild::page_count(_log_total, _log_page_size, _log_page));
    set_source_text(lbl_log_page, guild::guild_log_page_label(_log_page, pages, _log_total));
    btn_log_prev->setEnabled(_log_page > 0);
    btn_log_next->setEnabled(_log_page + 1 < pages);
}

}  // namespace orvex
