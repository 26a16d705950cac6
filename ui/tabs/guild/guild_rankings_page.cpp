// The in-guild page's ranking sub-page: the server's guild ranking list,
// searched by name as the user types, the first three places with medals
// and the own guild in sky blue. The handlers work on the lists of search
// boxes, status labels and tables, never on one widget, so every block of
// the lists is filled and filtered alike (the panel builds one).

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/theme/theme_colors.h"
#include "core/world/qjson.h"
#include "ui/row_cap.h"
#include "ui/tabs/guild/guild_records.h"
#include "ui/tabs/guild/guild_tab.h"
#include "ui/widgets/elided_cells.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

QWidget* GuildTab::_build_rankings_subtab() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(8);
    lay->addWidget(_build_rankings_panel());
    return page;
}

QWidget* GuildTab::_build_rankings_panel() {
    auto* block = new QWidget(this);
    auto* lay = new QVBoxLayout(block);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(6);

    auto* bar = new QHBoxLayout();
    bar->setSpacing(8);
    auto* txt_search = new QLineEdit(block);
    txt_search->setObjectName(QStringLiteral("txt_search"));
    txt_search->setPlaceholderText(QStringLiteral("🔍 Lonca ara..."));
    bar->addWidget(txt_search, 1);
    auto* lbl_st = new QLabel(QStringLiteral("Sunucudan lonca listesi bekleniyor..."), block);
    lbl_st->setObjectName(QStringLiteral("lbl_st"));
    lbl_st->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px; background: transparent;"));
    bar->addWidget(lbl_st);
    auto* btn_ref = new QPushButton(QStringLiteral("🔄 Listeyi Yenile"), block);
    btn_ref->setObjectName(QStringLiteral("btn_ref"));
    btn_ref->setStyleSheet(_btn_qss);
    bar->addWidget(btn_ref);
    lay->addLayout(bar);

    auto* tbl = new QTableWidget(0, 4, block);
    tbl->setObjectName(QStringLiteral("tbl"));
    // Guild names are the server's; "üye" is written in the current language.
    tbl->setProperty(NO_I18N_CELLS_PROP, true);
    tbl->setHorizontalHeaderLabels({QStringLiteral("Sıra"), QStringLiteral("Lonca Adı"),
                                    QStringLiteral("Seviye / Üye"), QStringLiteral("Puan / Rating")});
    tbl->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl->setAlternatingRowColors(true);
    tbl->verticalHeader()->setVisible(false);
    QHeaderView* h = tbl->horizontalHeader();
    h->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(1, QHeaderView::Stretch);
    h->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    // Fitting measures the rows in sight and 100 more from both ends (the
    // places and points that are widest), not every row of a long list:
    // a keystroke stays quick.
    h->setResizeContentsPrecision(100);
    lay->addWidget(tbl, 1);
    QLabel* lbl_cut = make_cut_label(block);
    lay->addWidget(lbl_cut);

    _ranking_cut_labels.push_back(lbl_cut);
    _ranking_search_edits.push_back(txt_search);
    _ranking_status_labels.push_back(lbl_st);
    _ranking_tables.push_back(tbl);

    // A box's change is copied into the other boxes (their signals blocked,
    // so the copy does not filter again), then every table is redrawn.
    connect(txt_search, &QLineEdit::textChanged, this, [this, txt_search](const QString& text) {
        for (QLineEdit* e : _ranking_search_edits) {
            if (e == txt_search || e->text() == text) continue;
            const QSignalBlocker block(e);
            e->setText(text);
        }
        _apply_rankings_filter(text);
    });
    connect(btn_ref, &QPushButton::clicked, this, &GuildTab::_on_refresh_rankings);
    return block;
}

void GuildTab::update_guild_rankings(const bj::object& data) {
    RecordRows read = guild::guild_ranking_entries(data);
    note_rows_read(QStringLiteral("rank.list"), read);
    _ranking_rows = std::move(read.kept);
    _ranking_cut = read.cut;
    const SourceText status = guild::guild_ranking_status(data, _ranking_rows.size() + std::size_t(_ranking_cut));
    for (QLabel* l : _ranking_status_labels) set_source_text(l, status);
    for (QLabel* l : _ranking_cut_labels) show_rows_cut(l, _ranking_cut);
    _apply_rankings_filter();
}

void GuildTab::_apply_rankings_filter(const QString&) {
    // The query is the text the boxes show (they are kept alike), also for
    // the redraw after a new list: the table always matches the search in
    // sight.
    const QString query =
        _ranking_search_edits.empty() ? QString() : _ranking_search_edits.front()->text().trimmed().toLower();
    QString own;
    if (_guild_data) own = guild::text_or(json::get(*_guild_data, "name")).trimmed().toLower();
    const std::vector<guild::GuildRankingRow> rows = guild::guild_ranking_rows(_ranking_rows, query, own);
    const QColor sky = adapt_qcolor("#38BDF8");
    const QColor amber = adapt_qcolor("#FBBF24");
    for (QTableWidget* t : _ranking_tables) {
        const QSignalBlocker block(t);
        t->setUpdatesEnabled(false);
        // A column fitted to its contents measures every row again at each
        // cell written: fixed while the rows are written, fitted once after.
        QHeaderView* h = t->horizontalHeader();
        for (int c : {0, 2, 3}) h->setSectionResizeMode(c, QHeaderView::Fixed);
        t->setRowCount(int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r) {
            const guild::GuildRankingRow& g = rows[std::size_t(r)];
            auto* place = kept_cell(as_given(g.place), true);
            t->setItem(r, 0, place);
            auto* name = new QTableWidgetItem;
            set_outside_text(name, g.name);
            if (g.own) name->setForeground(sky);
            t->setItem(r, 1, name);
            t->setItem(r, 2, kept_cell(g.level_members, true));
            auto* points = new QTableWidgetItem;
            set_outside_text(points, g.points);  // a value that is no number shows as the server wrote it
            points->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            points->setForeground(amber);
            t->setItem(r, 3, points);
        }
        for (int c : {0, 2, 3}) h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        t->setUpdatesEnabled(true);
    }
}

void GuildTab::_on_refresh_rankings() {
    if (VavUvoWsClient* client = ws()) client->guild_query_rankings();
}

}  // namespace orvex
