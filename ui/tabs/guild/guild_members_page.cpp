// The members sub-page: the members table, the selection kept by id
// across refills, and the member actions (rank steps, hand-over of the
// mastership, expulsion, permissions). The actions change nothing here:
// the table and the box follow the server's next guild state.

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/json/json_metatype.h"
#include "core/json/json_read.h"
#include "ui/tabs/guild/guild_records.h"
#include "ui/tabs/guild/guild_rules.h"
#include "ui/tabs/guild/guild_tab.h"
#include "ui/theme.h"
#include "ui/widgets/elided_cells.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/row_select.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

enum MemberColumn { ColStatus, ColName, ColLevel, ColRace, ColRank, ColPerms, MemberColumns };

QString idle_text() { return QStringLiteral("Yönetmek için listeden bir üye seçin."); }

QString race_text(const QString& race) {
    if (race.toLower().contains(QLatin1String("eu"))) return QStringLiteral("EU");
    return race.isEmpty() ? QStringLiteral("—") : QStringLiteral("CH");
}

// A member's name is the server's: one plain line of a name's bound; ours
// when it has none.
SourceText shown_name(const guild::GuildMember& m) {
    return m.name.isEmpty() ? SourceText(QStringLiteral("Bilinmeyen")) : as_given(text::shown_line(m.name));
}

// A rank the panel knows in the reader's words; another as the server
// wrote it (title-cased), one plain line of a name's bound.
SourceText shown_rank(const QString& rank) {
    const auto label = guild::RANK_LABELS_TR.find(rank);
    return label != guild::RANK_LABELS_TR.end() ? SourceText(label->second)
                                                : as_given(text::shown_line(guild::rank_title(rank)));
}

}  // namespace

QWidget* GuildTab::_build_members_subtab() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(8);

    tbl_members = new QTableWidget(0, MemberColumns, page);
    tbl_members->setObjectName(QStringLiteral("tbl_members"));
    // The cells are written in the current language at each fill.
    tbl_members->setProperty(NO_I18N_CELLS_PROP, true);
    tbl_members->setHorizontalHeaderLabels({QStringLiteral("Durum"), QStringLiteral("Karakter"),
                                            QStringLiteral("Seviye"), QStringLiteral("Irk"), QStringLiteral("Rütbe"),
                                            QStringLiteral("Yetkiler")});
    tbl_members->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl_members->setSelectionMode(QAbstractItemView::SingleSelection);
    tbl_members->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl_members->setAlternatingRowColors(true);
    tbl_members->verticalHeader()->setVisible(false);
    QHeaderView* h = tbl_members->horizontalHeader();
    h->setSectionResizeMode(ColStatus, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(ColName, QHeaderView::Stretch);
    h->setSectionResizeMode(ColLevel, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(ColRace, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(ColPerms, QHeaderView::Stretch);
    // A rank the panel does not know is the server's text.
    fit_column_within(tbl_members, ColRank);
    // Sized by the rows in view: a big guild's list is not measured whole.
    h->setResizeContentsPrecision(0);
    connect(tbl_members, &QTableWidget::itemSelectionChanged, this, &GuildTab::_on_member_selected);
    lay->addWidget(tbl_members, 1);

    auto* box = new QGroupBox(QStringLiteral("Seçili Üye Yönetimi && Yetkiler"), page);
    box->setObjectName(QStringLiteral("gb_member_actions"));
    box->setStyleSheet(_purple_card);
    auto* box_lay = new QVBoxLayout(box);
    box_lay->setContentsMargins(12, 14, 12, 10);
    box_lay->setSpacing(8);

    auto* top = new QHBoxLayout();
    top->setSpacing(8);
    // The member's name as given, elided where the box is narrower.
    lbl_sel_member = new ElidingLabel(idle_text(), box);
    lbl_sel_member->setTextFormat(Qt::PlainText);
    lbl_sel_member->setObjectName(QStringLiteral("lbl_sel_member"));
    lbl_sel_member->setStyleSheet(
        QStringLiteral("color: #CBD5E1; font-size: 11px; font-weight: 700; background: transparent;"));
    top->addWidget(lbl_sel_member, 1);
    const auto button = [&](QPushButton*& b, const char* name, const QString& text, const QString& qss) {
        b = new QPushButton(text, box);
        b->setObjectName(QString::fromLatin1(name));
        b->setStyleSheet(qss);
        top->addWidget(b);
    };
    button(btn_promote, "btn_promote", QStringLiteral("⬆️ Terfi Et"), _btn_qss);
    connect(btn_promote, &QPushButton::clicked, this, [this] { _on_change_rank(+1); });
    button(btn_demote, "btn_demote", QStringLiteral("⬇️ Rütbe Düşür"), _btn_qss);
    connect(btn_demote, &QPushButton::clicked, this, [this] { _on_change_rank(-1); });
    button(btn_transfer, "btn_transfer", QStringLiteral("👑 Liderliği Devret"), _btn_qss);
    connect(btn_transfer, &QPushButton::clicked, this, &GuildTab::_on_transfer_master);
    button(btn_kick, "btn_kick", QStringLiteral("👢 At (Kick)"), _danger_btn_qss);
    connect(btn_kick, &QPushButton::clicked, this, &GuildTab::_on_kick_member);
    box_lay->addLayout(top);

    auto* perms = new QHBoxLayout();
    perms->setSpacing(12);
    _perm_checks.clear();
    for (const guild::PermDef& d : guild::PERM_DEFS) {
        auto* c = new QCheckBox(d.label.toString(), box);
        c->setObjectName(QStringLiteral("chk_perm_") + QString::number(d.bit));
        _perm_checks[d.bit] = c;
        perms->addWidget(c);
    }
    perms->addStretch(1);
    btn_save_perms = new QPushButton(QStringLiteral("💾 Yetkileri Kaydet"), box);
    btn_save_perms->setObjectName(QStringLiteral("btn_save_perms"));
    btn_save_perms->setStyleSheet(_green_btn_qss);
    connect(btn_save_perms, &QPushButton::clicked, this, &GuildTab::_on_save_perms);
    perms->addWidget(btn_save_perms);
    box_lay->addLayout(perms);

    lay->addWidget(box);
    _update_member_action_buttons();
    return page;
}

void GuildTab::_populate_members_table() {
    if (!tbl_members) return;
    const QString prev_sel_id =
        _selected_member ? guild::id_text(json::get(*_selected_member, "charId")) : QString();

    std::vector<guild::GuildMember> rows;
    rows.reserve(_members.size());
    for (const bj::value& v : _members) rows.push_back(guild::read_member(v.get_object()));
    const std::vector<std::size_t> order = guild::member_order(rows);

    const QColor online_status(adapt_hex(QStringLiteral("#4ADE80")));
    const QColor offline_status(adapt_hex(QStringLiteral("#8491A7")));
    const QColor online_name(adapt_hex(QStringLiteral("#F8FAFC")));
    const QColor offline_name(adapt_hex(QStringLiteral("#94A3B8")));
    const SourceText online_text(QStringLiteral("● Çevrimiçi"));
    const SourceText offline_text(QStringLiteral("● Çevrimdışı"));

    int restored_row = -1;
    {
        // No selection handler per row: the selection is settled once below.
        const QSignalBlocker block(tbl_members);
        tbl_members->setUpdatesEnabled(false);
        // Columns sized to their contents would be measured again over every
        // row at each cell written: sized once, after the fill.
        QHeaderView* header = tbl_members->horizontalHeader();
        for (int c : {ColStatus, ColLevel, ColRace}) header->setSectionResizeMode(c, QHeaderView::Interactive);
        tbl_members->setRowCount(int(order.size()));
        // Items are reused across fills: a big guild's state arrives often.
        const auto cell = [this](int r, int c) {
            QTableWidgetItem* it = tbl_members->item(r, c);
            if (!it) {
                it = new QTableWidgetItem();
                if (c == ColLevel || c == ColRace) it->setTextAlignment(Qt::AlignCenter);
                tbl_members->setItem(r, c, it);
            }
            return it;
        };
        for (int r = 0; r < int(order.size()); ++r) {
            const guild::GuildMember& m = rows[order[std::size_t(r)]];
            QTableWidgetItem* status = cell(r, ColStatus);
            set_source_text(status, m.online ? online_text : offline_text);
            status->setForeground(m.online ? online_status : offline_status);
            status->setData(Qt::UserRole, QVariant::fromValue(_members[order[std::size_t(r)]].get_object()));
            QTableWidgetItem* name = cell(r, ColName);
            set_source_text(name, shown_name(m));
            name->setData(WHOLE_TEXT_ROLE, whole_for_tip(m.name));
            name->setForeground(m.online ? online_name : offline_name);
            set_source_text(cell(r, ColLevel), as_given(QStringLiteral("Lv. ") + QString::number(m.level)));
            set_source_text(cell(r, ColRace), as_given(race_text(m.race)));
            QTableWidgetItem* rank = cell(r, ColRank);
            set_source_text(rank, shown_rank(m.rank));
            rank->setData(WHOLE_TEXT_ROLE, whole_for_tip(guild::rank_title(m.rank)));
            set_source_text(cell(r, ColPerms), guild::shown_perms_badges(m.perms, m.rank == QStringLiteral("master")));
            if (!prev_sel_id.isEmpty() && m.char_id_text == prev_sel_id) restored_row = r;
        }
        // A row left selected after its member went would point at another
        // member while the box is idle, and clicking it again would select
        // nothing: the table's selection follows `_selected_member`.
        if (restored_row < 0) tbl_members->clearSelection();
        for (int c : {ColStatus, ColLevel, ColRace}) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        tbl_members->setUpdatesEnabled(true);
    }
    if (restored_row >= 0) {
        select_row(tbl_members, restored_row);
        _selected_member = _members[order[std::size_t(restored_row)]].get_object();
    } else {
        _selected_member.reset();
    }
    _update_member_action_buttons();
}

void GuildTab::_on_member_selected() {
    const QModelIndexList rows = tbl_members->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        _selected_member.reset();
    } else {
        const QTableWidgetItem* it = tbl_members->item(rows.first().row(), ColStatus);
        const QVariant data = it ? it->data(Qt::UserRole) : QVariant();
        if (data.canConvert<bj::object>())
            _selected_member = data.value<bj::object>();
        else
            _selected_member.reset();
    }
    _update_member_action_buttons();
}

void GuildTab::_update_member_action_buttons() {
    if (!lbl_sel_member) return;
    if (!_selected_member || _selected_member->empty()) {
        set_source_text(lbl_sel_member, idle_text());
        for (QPushButton* b : {btn_promote, btn_demote, btn_transfer, btn_kick, btn_save_perms}) b->setEnabled(false);
        for (auto& [bit, box] : _perm_checks) {
            box->setChecked(false);
            box->setEnabled(false);
        }
        return;
    }
    const guild::GuildMember m = guild::read_member(*_selected_member);
    const auto label = guild::RANK_LABELS_TR.find(m.rank);
    set_source_text(lbl_sel_member,
                    SourceText(QStringLiteral("Seçili: {1}  •  {2}  •  Lv. {3}"),
                               {plain(text::shown_line(m.name)),
                                label != guild::RANK_LABELS_TR.end() ? SourceText(label->second)
                                                                     : as_given(text::shown_line(m.rank)),
                                plain(QString::number(m.level))}));
    guild::OwnStanding me;
    me.char_id = _my_char_id();
    me.name = _my_char_name();
    me.is_master = _is_master();
    me.perms = _my_perms;
    const guild::MemberActions a = guild::member_actions(m, me);
    btn_promote->setEnabled(a.promote);
    btn_demote->setEnabled(a.demote);
    btn_transfer->setEnabled(a.transfer);
    btn_kick->setEnabled(a.kick);
    btn_save_perms->setEnabled(a.save_perms);
    for (auto& [bit, box] : _perm_checks) {
        box->setChecked((a.ticked & bit) != 0);
        box->setEnabled(a.save_perms);
    }
}

// ---- Member actions ------------------------------------------------------------------------

void GuildTab::_on_change_rank(int delta) {
    if (!_selected_member || _selected_member->empty() || !ws_) return;
    const guild::GuildMember m = guild::read_member(*_selected_member);
    const QString rank = guild::stepped_rank(m.rank, delta);
    // A request never asks for "master": that goes only through the hand-over.
    if (rank.isEmpty()) return;
    ws_->guild_set_rank(m.char_id, rank);
}

void GuildTab::_on_transfer_master() {
    if (!_selected_member || _selected_member->empty() || !ws_) return;
    const guild::GuildMember m = guild::read_member(*_selected_member);
    if (!confirm(QStringLiteral("Liderliği Devret"),
                 SourceText(QStringLiteral("Lonca liderliğini '{1}' adlı üyeye devretmek istediğinize emin misiniz?"),
                            {shown_name(m)})))
        return;
    ws_->guild_transfer(m.char_id);
}

void GuildTab::_on_kick_member() {
    if (!_selected_member || _selected_member->empty() || !ws_) return;
    const guild::GuildMember m = guild::read_member(*_selected_member);
    if (!confirm(QStringLiteral("Üyeyi At"),
                 SourceText(QStringLiteral("'{1}' adlı üyeyi loncadan atmak istediğinize emin misiniz?"), {shown_name(m)})))
        return;
    ws_->guild_kick(m.char_id);
}

void GuildTab::_on_save_perms() {
    if (!_selected_member || _selected_member->empty() || !ws_) return;
    const guild::GuildMember m = guild::read_member(*_selected_member);
    qint64 ticked = 0;
    for (const guild::PermDef& d : guild::PERM_DEFS)
        if (auto it = _perm_checks.find(d.bit); it != _perm_checks.end() && it->second->isChecked()) ticked |= d.bit;
    ws_->guild_set_perms(m.char_id, guild::perms_to_save(m.perms, ticked));
}

}  // namespace orvex
