/*
 * Shows the client's block list as a table with one unblock button per row, and turns the page's
 * input into requests. Blocking, unblocking and refreshing only send something to the client; none
 * of them touches the table. The rows change when sync_from_ws finds that the client's list or its
 * cut count differs from the copies kept here, stores both and has _render rebuild the table. Each
 * name cell carries the full name as user data, which is what the row button sends back.
 */
#include "ui/tabs/friends/block_list_tab.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "core/world/qjson.h"
#include "ui/tabs/friends/social_rows.h"
#include "ui/tabs/friends/social_widgets.h"
#include "ui/row_cap.h"
#include "ui/widgets/elided_cells.h"
#include "ui/widgets/row_action_delegate.h"
#include "ui/window_translator.h"

namespace orvex {

BlockListTab::BlockListTab(VavUvoWsClient* client, QWidget* parent) : QWidget(parent), ws_(client) {
    setObjectName(QStringLiteral("block_tab"));
    _init_ui();
}

void BlockListTab::_init_ui() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(8);
    auto* info = new QLabel(
        QStringLiteral("🚫 Engellenen oyuncular hiçbir sohbet kanalında veya PM üzerinden size mesaj gönderemez."), this);
    info->setObjectName(QStringLiteral("lbl_info"));
    info->setStyleSheet(QStringLiteral("color:#94A3B8; font-size:11px; padding:2px 4px;"));
    root->addWidget(info);
    const social::ActionBar bar = social::make_action_bar(this, social::blocks_count_html(0),
                                                          QStringLiteral("Engellenecek karakter adını yazın..."));
    lbl_count = bar.count;
    edt_name = bar.name;
    auto* block =
        social::bar_button(bar.frame, QStringLiteral("🚫 Engelle"), "btn_block", "#991B1B", "#EF4444", "#B91C1C", 14);
    auto* refresh =
        social::bar_button(bar.frame, QStringLiteral("🔄 Yenile"), "btn_refresh", "#1D4ED8", "#3B82F6", "#2563EB", 12);
    bar.row->addWidget(block);
    bar.row->addWidget(refresh);
    root->addWidget(bar.frame);
    connect(edt_name, &QLineEdit::returnPressed, this, &BlockListTab::_action_block);
    connect(block, &QPushButton::clicked, this, &BlockListTab::_action_block);
    connect(refresh, &QPushButton::clicked, this, &BlockListTab::_action_refresh);

    table = social::make_table(this, {QStringLiteral("Engellenen Karakter Adı"), QStringLiteral("İşlem")}, "#FCA5A5");
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    table->setColumnWidth(1, 140);
    // Column 1 gets its buttons from this delegate. The look is registered under the key
    // "unblock", and _render passes the same key for each row, so the two strings must stay equal.
    auto* unblock = new RowActionDelegate(table, 1);
    unblock->add_look(QStringLiteral("unblock"),
                      QStringLiteral("QPushButton { background:#0D7068; border:1px solid #14B8A6; border-radius:4px;"
                                     " padding:3px 8px; font-size:11px; color:#FFFFFF; }"
                                     " QPushButton:hover { background:#0F766E; }"));
    // The name is read from the clicked row at the moment of the click, so the handler stays right
    // after a rebuild has put other names in the rows. A row without a name item does nothing.
    connect(unblock, &RowActionDelegate::triggered, this, [this](int row, int) {
        if (const QTableWidgetItem* name = table->item(row, 0)) _action_unblock(name->data(Qt::UserRole).toString());
    });
    root->addWidget(table, 1);
    lbl_cut = make_cut_label(this);
    root->addWidget(lbl_cut);
}

// False without a client too, so an action that has passed this check can use ws_ directly.
bool BlockListTab::connected() const { return ws_ && ws_->requests_reach_server(); }

void BlockListTab::sync_from_ws() {
    if (!ws_) return;
    // drawn_ lets the first sync through: an empty list with a cut count of 0 equals the members'
    // initial values and would otherwise never be drawn. The cut count is compared as well,
    // because it can change while the list stays the same.
    if (drawn_ && ws_->block_list == _blocks && ws_->blocks_cut == drawn_cut_) return;  // nothing changed
    drawn_cut_ = ws_->blocks_cut;
    _blocks = ws_->block_list;
    _render();
}

void BlockListTab::_render() {
    drawn_ = true;
    show_rows_cut(lbl_cut, drawn_cut_);
    const QStringList names = social::sorted_blocks(_blocks);
    set_source_text(lbl_count, social::blocks_count_html(int(names.size())));
    // Going from five names to three deletes rows 3 and 4 with their items; in the rows that stay,
    // setItem replaces and deletes the old item, as the table owns its items.
    table->setRowCount(int(names.size()));
    for (int i = 0; i < int(names.size()); ++i) {
        const QString name = names[i];
        auto* cell = new QTableWidgetItem();
        set_outside_text(cell, name);
        cell->setData(Qt::UserRole, name);  // the name itself: the cell may show it cut
        table->setItem(i, 0, cell);
        set_row_action(table, i, 1, SourceText("✔ Engeli Kaldır"), true, QStringLiteral("unblock"));
    }
}

void BlockListTab::_action_refresh() {
    if (connected()) ws_->request_block_list();
}

// Return in the name field and the block button both end here. A blank name or a missing
// connection returns before the clear, so the typed text stays for another try.
void BlockListTab::_action_block() {
    const QString name = edt_name->text().trimmed();
    if (name.isEmpty() || !connected()) return;
    ws_->block_player(to_json_string(name));
    edt_name->clear();
}

void BlockListTab::_action_unblock(const QString& name) {
    if (connected()) ws_->unblock_player(to_json_string(name));
}

}  // namespace orvex
