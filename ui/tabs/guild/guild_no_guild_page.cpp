// The no-guild page: the leave-penalty banner, the find-guild sub-page
// (directory and applying), the own applications and founding a guild.
// Server replies are shown as they come, never matched to requests; a
// handler acts on the record it remembered, and Enter in a text box does
// only what its button may do at that moment.

#include <QColor>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "core/theme/theme_colors.h"
#include "ui/row_cap.h"
#include "ui/tabs/guild/guild_records.h"
#include "ui/tabs/guild/guild_rules.h"
#include "ui/tabs/guild/guild_tab.h"
#include "ui/widgets/elided_cells.h"
#include "ui/widgets/eliding_label.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

const QString kPickPrompt = QStringLiteral("Başvurmak için listeden bir lonca seçin.");
const QString kHintRest = QStringLiteral("Lonca kurmak VavUVO'da şu an ücretsizdir. 3–16 harf/rakam kullanın.");
const char* const kHintQss = "font-size: 10px; background: transparent; color: %1; font-weight: %2;";

QPushButton* make_button(const QString& text, const char* name, const QString& qss, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    if (name) b->setObjectName(QString::fromLatin1(name));
    b->setStyleSheet(qss);
    return b;
}

QLabel* make_label(const QString& text, const char* name, const char* qss, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QString::fromLatin1(qss));
    return l;
}

QTableWidgetItem* plain_cell(const QString& text, bool centred = false) {
    return GuildTab::kept_cell(as_given(text), centred);
}

// A cell of the server's text (a name; a longer text at a text's bound):
// cut, its whole in the tip.
QTableWidgetItem* outside_cell(const QString& text, qsizetype cap = text::SHOWN_NAME_CHARS) {
    auto* it = new QTableWidgetItem;
    set_outside_text(it, text, cap);
    return it;
}

// The record of `held` whose index the first cell of `row` keeps; none
// when the cell is empty or names no held record.
std::optional<bj::object> row_record(const QTableWidget* t, int row, const bj::array& held) {
    const QTableWidgetItem* it = t->item(row, 0);
    if (!it) return std::nullopt;
    bool ok = false;
    const int at = it->data(Qt::UserRole).toInt(&ok);
    if (!ok || at < 0 || std::size_t(at) >= held.size() || !held[std::size_t(at)].is_object()) return std::nullopt;
    return held[std::size_t(at)].get_object();
}

// Page indexes and totals a reply states stay far inside int: the paging
// arithmetic (a page + 1, pages of a total) cannot overflow.
constexpr qint64 PAGE_FIGURE_BOUND = 1'000'000'000;

// The first selected row of `t`; -1 when none is.
int selected_row(const QTableWidget* t) {
    const QModelIndexList rows = t->selectionModel() ? t->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

}  // namespace

// ---- Layout --------------------------------------------------------------------------------

QTableWidget* GuildTab::make_record_table(QWidget* parent, const char* name, const QStringList& headers) {
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(headers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setAlternatingRowColors(true);
    t->verticalHeader()->setVisible(false);
    // The fixed words in the cells are written through `tr` by the page.
    t->setProperty(NO_I18N_CELLS_PROP, true);
    return t;
}

QWidget* GuildTab::_build_no_guild_page() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("no_guild_page"));
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(10);

    penalty_banner = new QFrame(page);
    penalty_banner->setObjectName(QStringLiteral("penalty_banner"));
    penalty_banner->setStyleSheet(
        QStringLiteral("QFrame { background-color: #2D1116; border: 1px solid #B91C1C; border-radius: 6px; }"));
    auto* banner_row = new QHBoxLayout(penalty_banner);
    banner_row->setContentsMargins(12, 8, 12, 8);
    lbl_penalty = make_label(QString(), "lbl_penalty",
                             "color: #FCA5A5; font-size: 11px; font-weight: 600; border: none; background: transparent;",
                             penalty_banner);
    banner_row->addWidget(lbl_penalty);
    penalty_banner->setVisible(false);
    lay->addWidget(penalty_banner);

    noguild_tabs = new QTabWidget(page);
    noguild_tabs->setObjectName(QStringLiteral("noguild_tabs"));
    noguild_tabs->addTab(_build_find_guild_subtab(), QStringLiteral("🔍 Lonca Bul"));
    noguild_tabs->addTab(_build_my_apps_subtab(), QStringLiteral("📨 Başvurularım (0)"));
    noguild_tabs->addTab(_build_create_guild_subtab(), QStringLiteral("🏰 Lonca Kur"));
    // Connected only now: adding the first tab selects it, which must not
    // ask for the directory while the panel is being built.
    connect(noguild_tabs, &QTabWidget::currentChanged, this, &GuildTab::_on_noguild_tab_changed);
    lay->addWidget(noguild_tabs, 1);
    return page;
}

QWidget* GuildTab::_build_find_guild_subtab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("find_guild_page"));
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(8);

    auto* search_row = new QHBoxLayout();
    search_row->setSpacing(6);
    txt_dir_search = new QLineEdit(page);
    txt_dir_search->setObjectName(QStringLiteral("txt_dir_search"));
    txt_dir_search->setPlaceholderText(
        QStringLiteral("🔍 Lonca adı ara (boş bırakıp Ara'ya basarsanız tüm loncalar gelir)..."));
    search_row->addWidget(txt_dir_search, 1);
    auto* btn_search = make_button(QStringLiteral("🔍 Ara"), "btn_dir_search", _btn_qss, page);
    search_row->addWidget(btn_search);
    auto* btn_reload = make_button(QStringLiteral("🔄 Yenile"), "btn_dir_refresh", _btn_qss, page);
    search_row->addWidget(btn_reload);
    lay->addLayout(search_row);
    connect(txt_dir_search, &QLineEdit::returnPressed, this, [this] { _load_directory(0); });
    connect(btn_search, &QPushButton::clicked, this, [this] { _load_directory(0); });
    connect(btn_reload, &QPushButton::clicked, this, [this] { _load_directory(_dir_page); });

    tbl_directory = make_record_table(page, "tbl_directory",
                                      {QStringLiteral("Lonca Adı"), QStringLiteral("Sv"), QStringLiteral("Üye"),
                                       QStringLiteral("Lider"), QStringLiteral("Tanıtım"), QStringLiteral("Durum")});
    QHeaderView* hh = tbl_directory->horizontalHeader();
    for (int c : {1, 2, 5}) hh->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    hh->setSectionResizeMode(4, QHeaderView::Stretch);
    // The guild's and the leader's names are the server's: each column
    // keeps within a name column's bound, a longer name elided.
    for (int c : {0, 3}) fit_column_within(tbl_directory, c);
    connect(tbl_directory, &QTableWidget::itemSelectionChanged, this, &GuildTab::_on_dir_selected);
    lay->addWidget(tbl_directory, 1);
    lbl_dir_cut = make_cut_label(page);
    lay->addWidget(lbl_dir_cut);

    auto* card = new QFrame(page);
    card->setObjectName(QStringLiteral("apply_card"));
    card->setStyleSheet(
        QStringLiteral("QFrame { background-color: #0D1424; border: 1px solid #1E293B; border-radius: 6px; }"));
    auto* card_row = new QHBoxLayout(card);
    card_row->setContentsMargins(10, 8, 10, 8);
    card_row->setSpacing(8);
    // The selected guild's name is the server's: drawn elided where the
    // card is narrower, whole in the tip.
    lbl_dir_sel = new ElidingLabel(kPickPrompt, card);
    lbl_dir_sel->setObjectName(QStringLiteral("lbl_dir_sel"));
    lbl_dir_sel->setStyleSheet(
        QStringLiteral("color: #CBD5E1; font-size: 11px; font-weight: 700; background: transparent; border: none;"));
    lbl_dir_sel->setTextFormat(Qt::PlainText);
    card_row->addWidget(lbl_dir_sel);
    txt_apply_msg = new QLineEdit(card);
    txt_apply_msg->setObjectName(QStringLiteral("txt_apply_msg"));
    txt_apply_msg->setPlaceholderText(
        QStringLiteral("Başvuru mesajı (isteğe bağlı, ör. Aktif oyuncuyum, kervan/PT yaparım)..."));
    txt_apply_msg->setMaxLength(120);
    card_row->addWidget(txt_apply_msg, 1);
    btn_send_apply = make_button(QStringLiteral("📨 Başvur"), "btn_send_apply", _green_btn_qss, card);
    btn_send_apply->setEnabled(false);
    card_row->addWidget(btn_send_apply);
    lay->addWidget(card);
    // Enter sends only what the button would: the selection is weighed
    // again first (a penalty may have begun or ended since).
    connect(txt_apply_msg, &QLineEdit::returnPressed, this, [this] {
        _on_dir_selected();
        if (btn_send_apply->isEnabled()) _on_send_apply();
    });
    connect(btn_send_apply, &QPushButton::clicked, this, &GuildTab::_on_send_apply);

    auto* paging = new QHBoxLayout();
    paging->setSpacing(8);
    btn_dir_prev = make_button(QStringLiteral("◀ Önceki"), "btn_dir_prev", _btn_qss, page);
    btn_dir_prev->setEnabled(false);
    paging->addWidget(btn_dir_prev);
    lbl_dir_page = make_label(QStringLiteral("Lonca listesi yükleniyor..."), "lbl_dir_page",
                              "color: #94A3B8; font-size: 11px; background: transparent;", page);
    paging->addWidget(lbl_dir_page);
    btn_dir_next = make_button(QStringLiteral("Sonraki ▶"), "btn_dir_next", _btn_qss, page);
    btn_dir_next->setEnabled(false);
    paging->addWidget(btn_dir_next);
    paging->addStretch(1);
    lay->addLayout(paging);
    connect(btn_dir_prev, &QPushButton::clicked, this, [this] { _load_directory(std::max(0, _dir_page - 1)); });
    // No upper bound here: the button's enabled state keeps it on the pages.
    connect(btn_dir_next, &QPushButton::clicked, this, [this] { _load_directory(_dir_page + 1); });
    return page;
}

QWidget* GuildTab::_build_my_apps_subtab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("my_apps_page"));
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(8);

    auto* head = new QHBoxLayout();
    lbl_my_apps_info =
        make_label(QStringLiteral("0 / 5 açık başvuru • Her başvuru 48 saat sonra zaman aşımına uğrar."),
                   "lbl_my_apps_info", "color: #94A3B8; font-size: 11px; background: transparent;", page);
    head->addWidget(lbl_my_apps_info, 1);
    auto* btn_reload = make_button(QStringLiteral("🔄 Yenile"), "btn_my_apps_refresh", _btn_qss, page);
    connect(btn_reload, &QPushButton::clicked, this, &GuildTab::_on_refresh_my_apps);
    head->addWidget(btn_reload);
    lay->addLayout(head);

    tbl_my_apps = make_record_table(
        page, "tbl_my_apps",
        {QStringLiteral("Lonca Adı"), QStringLiteral("Gönderilen Mesaj"), QStringLiteral("Durum / Kalan Süre")});
    QHeaderView* hh = tbl_my_apps->horizontalHeader();
    fit_column_within(tbl_my_apps, 0);  // the server's guild names
    hh->setSectionResizeMode(1, QHeaderView::Stretch);
    hh->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    connect(tbl_my_apps, &QTableWidget::itemSelectionChanged, this, &GuildTab::_on_my_app_selected);
    lay->addWidget(tbl_my_apps, 1);
    lbl_my_apps_cut = make_cut_label(page);
    lay->addWidget(lbl_my_apps_cut);

    auto* foot = new QHBoxLayout();
    foot->addStretch(1);
    btn_withdraw_app = make_button(QStringLiteral("❌ Başvuruyu Geri Çek"), "btn_withdraw_app", _danger_btn_qss, page);
    btn_withdraw_app->setEnabled(false);
    connect(btn_withdraw_app, &QPushButton::clicked, this, &GuildTab::_on_withdraw_app);
    foot->addWidget(btn_withdraw_app);
    lay->addLayout(foot);
    return page;
}

QWidget* GuildTab::_build_create_guild_subtab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("create_guild_page"));
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(10);

    auto* box = new QGroupBox(QStringLiteral("🏰 Yeni Lonca Kur"), page);
    box->setObjectName(QStringLiteral("create_guild_box"));
    box->setStyleSheet(_blue_card);
    auto* box_lay = new QVBoxLayout(box);
    box_lay->setContentsMargins(16, 16, 16, 16);
    box_lay->setSpacing(10);
    auto* intro = make_label(QStringLiteral("VavUVO'da kendi loncanızı ücretsiz olarak kurabilirsiniz. Kurulum sonrası "
                                            "lonca tanıtımınızı yazarak diğer oyuncuların 'Lonca Bul' ekranından "
                                            "başvurmasını sağlayabilirsiniz."),
                             nullptr, "color: #94A3B8; font-size: 11px; background: transparent;", box);
    intro->setWordWrap(true);
    box_lay->addWidget(intro);

    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    row->addWidget(make_label(QStringLiteral("Lonca Adı:"), nullptr,
                              "color: #CBD5E1; font-weight: 600; font-size: 11px; background: transparent;", box));
    txt_create_name = new QLineEdit(box);
    txt_create_name->setObjectName(QStringLiteral("txt_create_name"));
    txt_create_name->setPlaceholderText(QStringLiteral("3–16 karakter (harf ile başlamalı, ör. ShadowOrder)"));
    txt_create_name->setMaxLength(16);
    row->addWidget(txt_create_name, 1);
    btn_create_guild = make_button(QStringLiteral("🏰 Lonca Kur (Ücretsiz)"), "btn_create_guild", _green_btn_qss, box);
    row->addWidget(btn_create_guild);
    btn_refresh_noguild = make_button(QStringLiteral("🔄 Yenile"), "btn_refresh_noguild", _btn_qss, box);
    row->addWidget(btn_refresh_noguild);
    box_lay->addLayout(row);

    lbl_create_hint = make_label(kHintRest, "lbl_create_hint", "", box);
    lbl_create_hint->setStyleSheet(QString::fromLatin1(kHintQss).arg(QStringLiteral("#8491A7"), QStringLiteral("normal")));
    box_lay->addWidget(lbl_create_hint);
    lay->addWidget(box);
    lay->addStretch(1);

    connect(txt_create_name, &QLineEdit::textChanged, this, [this] { _on_create_name_changed(); });
    // Enter founds only while the button may: the timer's rule (penalty,
    // naming rule) is brought up to this moment first.
    connect(txt_create_name, &QLineEdit::returnPressed, this, [this] {
        _tick_timers();
        if (btn_create_guild->isEnabled()) _on_create_guild();
    });
    connect(btn_create_guild, &QPushButton::clicked, this, &GuildTab::_on_create_guild);
    connect(btn_refresh_noguild, &QPushButton::clicked, this, &GuildTab::_on_refresh_info);
    return page;
}

// ---- Directory and applying ------------------------------------------------------------------

void GuildTab::_load_directory(int page) {
    _dir_page = std::max(0, page);
    if (ws_) ws_->guild_query_directory(txt_dir_search->text().trimmed(), _dir_page);
}

void GuildTab::update_guild_directory(const bj::object& data) {
    guild::GuildDirectoryPage reply = guild::read_directory_page(data);
    note_rows_read(QStringLiteral("guild.directory"), reply.guilds);
    _dir_guilds = std::move(reply.guilds.kept);
    _dir_cut = reply.guilds.cut;
    if (reply.page) _dir_page = bounded_int(*reply.page, 0, int(PAGE_FIGURE_BOUND));
    _dir_total = bounded_int(reply.total, 0, int(PAGE_FIGURE_BOUND));
    if (reply.max_pending) _dir_max_pending = bounded_int(*reply.max_pending, INT_MIN, INT_MAX);
    // Grows to the fullest page seen; the rows held bound it to the cap.
    if (int(_dir_guilds.size()) > _dir_page_size) _dir_page_size = int(_dir_guilds.size());
    show_rows_cut(lbl_dir_cut, _dir_cut);

    {
        const QSignalBlocker block(tbl_directory);
        tbl_directory->setRowCount(int(_dir_guilds.size()));
        for (int row = 0; row < int(_dir_guilds.size()); ++row) {
            const bj::object& entry = _dir_guilds[std::size_t(row)].get_object();  // records only, as read
            const guild::GuildDirectoryRow r = guild::read_directory_row(entry);
            auto* name = outside_cell(r.name);
            name->setData(Qt::UserRole, row);  // the index into the held list, not a copy
            tbl_directory->setItem(row, 0, name);
            tbl_directory->setItem(row, 1, plain_cell(QStringLiteral("Lv. ") + QString::number(r.level), true));
            tbl_directory->setItem(
                row, 2, plain_cell(QString::number(r.member_count) + QLatin1Char('/') + QString::number(r.member_cap), true));
            tbl_directory->setItem(row, 3, outside_cell(r.master_name));
            tbl_directory->setItem(row, 4, outside_cell(r.intro, text::SHOWN_TEXT_CHARS));
            auto* status = kept_cell(SourceText(r.status), true);
            status->setData(Qt::UserRole, r.status_hex);
            status->setForeground(QColor(adapt_hex(r.status_hex)));
            tbl_directory->setItem(row, 5, status);
        }
    }

    // A row selected before the refill stays selected and now describes
    // the guild in it.
    _selected_dir_guild.reset();
    _on_dir_selected();

    const qint64 pages = guild::page_count(_dir_total, _dir_page_size, _dir_page);
    if (_dir_guilds.empty())
        set_source_text(lbl_dir_page, QStringLiteral("Lonca bulunamadı."));
    else
        set_source_text(lbl_dir_page, SourceText(QStringLiteral("Sayfa {1} / {2} ({3} lonca)"),
                                                 {plain(QString::number(qint64(_dir_page) + 1)), plain(QString::number(pages)),
                                                  plain(QString::number(_dir_total))}));
    btn_dir_prev->setEnabled(_dir_page > 0);
    btn_dir_next->setEnabled(qint64(_dir_page) + 1 < pages);
}

void GuildTab::_on_dir_selected() {
    const int row = selected_row(tbl_directory);
    if (row < 0) {
        _selected_dir_guild.reset();
        set_source_text(lbl_dir_sel, kPickPrompt);
        btn_send_apply->setEnabled(false);
        return;
    }
    _selected_dir_guild = row_record(tbl_directory, row, _dir_guilds);
    if (!_selected_dir_guild) {
        btn_send_apply->setEnabled(false);
        return;
    }
    const guild::GuildDirectoryChoice choice = guild::read_directory_choice(*_selected_dir_guild);
    const bool penalty = !guild::format_remaining_penalty(_penalty_until, wall_now()).is_empty();
    set_source_text(lbl_dir_sel, SourceText(QStringLiteral("Seçili: {1}"), {plain(text::shown_line(choice.name))}));
    btn_send_apply->setEnabled(choice.can_apply && !penalty);
}

void GuildTab::_on_send_apply() {
    if (!_selected_dir_guild || _selected_dir_guild->empty() || !ws_) return;
    const bj::value* id = guild::directory_guild_id(*_selected_dir_guild);
    if (!id) return;
    if (!ws_->guild_apply(*id, txt_apply_msg->text().trimmed())) {
        // Offline: the typed message stays for the next try.
        log_not_sent();
        return;
    }
    txt_apply_msg->clear();
    _load_directory(_dir_page);
    _on_refresh_my_apps();
}

void GuildTab::_recolour_directory_status() {
    for (int row = 0; row < tbl_directory->rowCount(); ++row)
        if (QTableWidgetItem* status = tbl_directory->item(row, 5))
            status->setForeground(QColor(adapt_hex(status->data(Qt::UserRole).toString())));
}

// ---- Own applications -------------------------------------------------------------------------

void GuildTab::_on_noguild_tab_changed(int index) {
    if (index == 0)
        _load_directory(_dir_page);
    else if (index == 1)
        _on_refresh_my_apps();
}

void GuildTab::_on_refresh_my_apps() {
    if (ws_) ws_->guild_query_apps();
}

void GuildTab::update_my_applications(const bj::object& data) {
    guild::GuildOwnApplications reply = guild::read_own_applications(data);
    note_rows_read(QStringLiteral("guild.applications"), reply.mine);
    _my_apps = std::move(reply.mine.kept);
    _my_apps_cut = reply.mine.cut;
    show_rows_cut(lbl_my_apps_cut, _my_apps_cut);
    if (reply.max) _dir_max_pending = bounded_int(*reply.max, INT_MIN, INT_MAX);
    const int count = int(_my_apps.size());
    set_tab_source_text(noguild_tabs, 1, SourceText(QStringLiteral("📨 Başvurularım ({1})"), {plain(QString::number(count))}));
    set_source_text(lbl_my_apps_info,
                    SourceText(QStringLiteral("{1} / {2} açık başvuru • Her başvuru 48 saat sonra zaman aşımına uğrar."),
                               {plain(QString::number(count)), plain(QString::number(_dir_max_pending))}));

    const double now = wall_now();
    {
        const QSignalBlocker block(tbl_my_apps);
        tbl_my_apps->setRowCount(count);
        for (int row = 0; row < count; ++row) {
            const bj::object& entry = _my_apps[std::size_t(row)].get_object();  // records only, as read
            const guild::GuildOwnApplicationRow r = guild::read_own_application(entry, now);
            const SourceText waiting(QStringLiteral("Lider onayı bekleniyor"));
            const SourceText state =
                r.time_left.is_empty() ? waiting : SourceText(QStringLiteral("{1} • {2}"), {waiting, r.time_left});
            auto* name = outside_cell(r.guild_name);
            name->setData(Qt::UserRole, row);
            tbl_my_apps->setItem(row, 0, name);
            tbl_my_apps->setItem(row, 1, outside_cell(r.message, text::SHOWN_TEXT_CHARS));
            tbl_my_apps->setItem(row, 2, kept_cell(state));
        }
    }
    _selected_my_app.reset();
    btn_withdraw_app->setEnabled(false);
}

void GuildTab::_on_my_app_selected() {
    const int row = selected_row(tbl_my_apps);
    _selected_my_app = row < 0 ? std::nullopt : row_record(tbl_my_apps, row, _my_apps);
    btn_withdraw_app->setEnabled(_selected_my_app.has_value());
}

void GuildTab::_on_withdraw_app() {
    if (!_selected_my_app || _selected_my_app->empty() || !ws_) return;
    const bj::value* id = guild::own_application_guild_id(*_selected_my_app);
    if (!id) return;
    ws_->guild_apply_cancel(*id);
    _on_refresh_my_apps();
    // The directory's row shows the application gone.
    _load_directory(_dir_page);
}

// ---- Founding a guild ---------------------------------------------------------------------------

void GuildTab::_on_create_name_changed() {
    const QString name = txt_create_name->text().trimmed();
    if (name.isEmpty()) {
        set_source_text(lbl_create_hint, kHintRest);
        lbl_create_hint->setStyleSheet(QString::fromLatin1(kHintQss).arg(QStringLiteral("#8491A7"), QStringLiteral("normal")));
        return;
    }
    const auto [ok, message] = guild::validate_guild_name(name);
    if (ok) {
        set_source_text(lbl_create_hint, QStringLiteral("✅ Geçerli lonca adı."));
        lbl_create_hint->setStyleSheet(QString::fromLatin1(kHintQss).arg(QStringLiteral("#4ADE80"), QStringLiteral("600")));
    } else {
        set_source_text(lbl_create_hint, SourceText(QStringLiteral("⚠️ {1}"), {SourceText(message)}));
        lbl_create_hint->setStyleSheet(QString::fromLatin1(kHintQss).arg(QStringLiteral("#F87171"), QStringLiteral("600")));
    }
}

void GuildTab::_on_create_guild() {
    const QString name = txt_create_name->text().trimmed();
    const auto [ok, message] = guild::validate_guild_name(name);
    if (!ok) {
        warn(QStringLiteral("Geçersiz Lonca Adı"), message);
        return;
    }
    if (!ws_ || !ws_->is_running.load()) {
        warn(QStringLiteral("Bağlantı Yok"), QStringLiteral("Lonca kurmak için önce oyuna giriş yapmalısınız."));
        return;
    }
    if (!ws_->guild_create(name)) {
        // Running but the frame could not go out: the name stays.
        log_not_sent();
        return;
    }
    txt_create_name->clear();
}

}  // namespace orvex
