#include "ui/tabs/rankings/rankings_tab.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/row_cap.h"
#include "ui/widgets/elided_cells.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

// The details column's bound: a level, a race, a guild and a record.
constexpr int RANKINGS_DETAIL_CHARS = 40;

constexpr const char* PAGE_QSS =
    "QWidget { background: #070B14; color: #F1F5F9; }"
    "QLineEdit { background: #0B1222; color: #F8FAFC; border: 1px solid #243556; border-radius: 6px;"
    " padding: 5px 10px; font-size: 12px; }"
    "QLineEdit:focus { border-color: #F59E0B; }"
    "QTableWidget { background: #090F1D; alternate-background-color: #0D1629; gridline-color: #162238;"
    " border: 1px solid #1E293B; border-radius: 8px; color: #E2E8F0; font-size: 12px;"
    " selection-background-color: #1E3A5F; }"
    "QHeaderView::section { background: #0F172A; color: #FACC15; font-weight: bold; font-size: 11px;"
    " padding: 6px 8px; border: none; border-bottom: 1px solid #334155; }";
constexpr const char* REFRESH_QSS =
    "QPushButton { background: #1D4ED8; color: #FFFFFF; font-weight: bold; font-size: 12px;"
    " border: 1px solid #3B82F6; border-radius: 6px; padding: 6px 14px; }"
    "QPushButton:hover { background: #2563EB; }";
constexpr const char* MAIN_BTN_QSS =
    "QPushButton { background: #0E172A; color: #94A3B8; font-weight: bold; font-size: 12px;"
    " border: 1px solid #1E293B; border-radius: 6px; padding: 7px 14px; }"
    "QPushButton:hover { background: #16233E; color: #F8FAFC; }"
    "QPushButton:checked { background: #422006; color: #FACC15; border: 1px solid #F59E0B; }";
constexpr const char* JOB_BAR_QSS =
    "QFrame { background: #0B1222; border: 1px solid #1E293B; border-radius: 6px; }";
constexpr const char* JOB_BTN_QSS =
    "QPushButton { background: #0F172A; color: #CBD5E1; font-weight: bold; font-size: 11px;"
    " border: 1px solid #334155; border-radius: 5px; padding: 4px 12px; }"
    "QPushButton:checked { background: #1E3A8A; color: #93C5FD; border-color: #3B82F6; }";
constexpr const char* INFO_BAR_QSS =
    "QFrame { background: #0B1222; border: 1px solid #334155; border-radius: 6px; }";

}  // namespace

RankingsTab::RankingsTab(VavUvoWsClient* client, Hooks hooks, QWidget* parent)
    : QWidget(parent), ws(client), hooks_(std::move(hooks)) {
    _init_ui();
}

void RankingsTab::_init_ui() {
    setStyleSheet(QLatin1String(PAGE_QSS));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(8);

    auto* header = new QHBoxLayout();
    auto* title = new QLabel(QStringLiteral("🏆 Sıralamalar (VavUVO Rankings)"), this);
    title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 800; color: #FACC15;"));
    header->addWidget(title);
    header->addStretch(1);
    txt_search = new QLineEdit(this);
    txt_search->setObjectName(QStringLiteral("txt_search"));
    txt_search->setPlaceholderText(QStringLiteral("🔍 Karakter veya lonca ara..."));
    txt_search->setFixedWidth(220);
    header->addWidget(txt_search);
    btn_refresh = new QPushButton(QStringLiteral("🔄 Yenile"), this);
    btn_refresh->setObjectName(QStringLiteral("btn_refresh"));
    btn_refresh->setCursor(Qt::PointingHandCursor);
    btn_refresh->setStyleSheet(QLatin1String(REFRESH_QSS));
    header->addWidget(btn_refresh);
    root->addLayout(header);

    auto* bar = new QHBoxLayout();
    bar->setSpacing(6);
    _main_group = new QButtonGroup(this);
    _main_group->setExclusive(true);
    // One checkable button of a bar, its click bound to its key.
    const auto add_button = [this](const rankings::Tab& t, const char* qss, const char* checked, QWidget* parent,
                                   QButtonGroup* group, QMap<QString, QPushButton*>& buttons, QHBoxLayout* row,
                                   void (RankingsTab::*select)(const QString&)) {
        auto* b = new QPushButton(QString::fromUtf8(t.label), parent);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QLatin1String(qss));
        const QString key = QLatin1String(t.key);
        if (key == QLatin1String(checked)) b->setChecked(true);
        connect(b, &QPushButton::clicked, this, [this, key, select] { (this->*select)(key); });
        group->addButton(b);
        buttons.insert(key, b);
        row->addWidget(b);
    };
    for (const rankings::Tab& t : rankings::MAIN_TABS)
        add_button(t, MAIN_BTN_QSS, "player", this, _main_group, _main_btns, bar, &RankingsTab::_select_main);
    bar->addStretch(1);
    root->addLayout(bar);

    job_bar_frame = new QFrame(this);
    job_bar_frame->setStyleSheet(QLatin1String(JOB_BAR_QSS));
    auto* jobs = new QHBoxLayout(job_bar_frame);
    jobs->setContentsMargins(8, 5, 8, 5);
    jobs->setSpacing(6);
    jobs->addWidget(new QLabel(QStringLiteral("Meslek:"), job_bar_frame));
    _job_group = new QButtonGroup(this);
    _job_group->setExclusive(true);
    for (const rankings::Tab& t : rankings::JOB_SUBTABS)
        add_button(t, JOB_BTN_QSS, "thief", job_bar_frame, _job_group, _job_btns, jobs, &RankingsTab::_select_job);
    jobs->addStretch(1);
    job_bar_frame->hide();
    root->addWidget(job_bar_frame);

    auto* info = new QFrame(this);
    info->setStyleSheet(QLatin1String(INFO_BAR_QSS));
    auto* il = new QHBoxLayout(info);
    il->setContentsMargins(10, 6, 10, 6);
    lbl_self_rank = new QLabel(QStringLiteral("⭐ Senin Sıran: —"), info);
    lbl_self_rank->setStyleSheet(QStringLiteral("color: #FACC15; font-weight: bold; font-size: 12px;"));
    il->addWidget(lbl_self_rank);
    il->addStretch(1);
    lbl_updated = new QLabel(QStringLiteral("Son güncelleme: —"), info);
    lbl_updated->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px;"));
    il->addWidget(lbl_updated);
    root->addWidget(info);

    table = new QTableWidget(0, 4, this);
    table->setObjectName(QStringLiteral("table"));
    table->setHorizontalHeaderLabels({QStringLiteral("Sıra"), QStringLiteral("Karakter / Lonca"),
                                      QStringLiteral("Detay"), QStringLiteral("Puan")});
    table->setAlternatingRowColors(true);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Names from the server: the cells are never translated.
    table->setProperty(NO_I18N_CELLS_PROP, true);
    QHeaderView* h = table->horizontalHeader();
    h->setSectionResizeMode(0, QHeaderView::Fixed);
    table->setColumnWidth(0, 74);
    h->setSectionResizeMode(1, QHeaderView::Stretch);
    // The details hold a server's guild name: the column fits them up to
    // its bound, a longer one elided with its tip.
    fit_column_within(table, 2, RANKINGS_DETAIL_CHARS);
    h->setSectionResizeMode(3, QHeaderView::Fixed);
    table->setColumnWidth(3, 150);
    root->addWidget(table, 1);
    lbl_cut = make_cut_label(this);
    root->addWidget(lbl_cut);

    lbl_empty = new QLabel(this);
    lbl_empty->setAlignment(Qt::AlignCenter);
    lbl_empty->setStyleSheet(QStringLiteral("color: #8491A7; font-size: 12px; padding: 6px;"));
    lbl_empty->hide();
    root->addWidget(lbl_empty);

    // Server names and figures reach these three.
    for (QLabel* l : {lbl_self_rank, lbl_updated, lbl_empty}) l->setTextFormat(Qt::PlainText);
    lbl_self_rank->setObjectName(QStringLiteral("lbl_self_rank"));
    lbl_updated->setObjectName(QStringLiteral("lbl_updated"));
    lbl_empty->setObjectName(QStringLiteral("lbl_empty"));
    job_bar_frame->setObjectName(QStringLiteral("job_bar_frame"));

    connect(txt_search, &QLineEdit::textChanged, this, [this] { _render_current(); });
    connect(btn_refresh, &QPushButton::clicked, this, [this] { refresh_current(); });
}

}  // namespace orvex
