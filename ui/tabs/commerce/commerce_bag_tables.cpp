// The three bag tables (market sale, stall, trade) and the balance line,
// rewritten only when the bag changed; the current row is kept by bag slot
// and item id across a refresh, and the updates of one event-loop turn give
// one refresh. Out of sight (ui/page_sight.h) an update only marks them
// stale and the next show refreshes them once: the automation reads the bag
// itself, never the tables. The trade partner list of nearby players.

#include <QComboBox>
#include <QLabel>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/theme/theme_colors.h"
#include "ui/page_sight.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/tabs/commerce/commerce_widgets.h"
#include "ui/tabs/commerce/item_presentation.h"
#include "ui/tabs/commerce/stall_list.h"

namespace orvex {

namespace bj = boost::json;

namespace {

constexpr int SLOT_ROLE = Qt::UserRole + 2;
constexpr int ID_ROLE = Qt::UserRole + 3;

}  // namespace

void CommerceTab::refresh_bag_tables() {
    if (!in_sight(this)) {
        bag_tables_stale_ = true;
        return;
    }
    if (bag_refresh_queued_) return;
    bag_refresh_queued_ = true;
    QTimer::singleShot(0, this, [this] {
        bag_refresh_queued_ = false;
        refresh_bag_tables_now();
    });
}

void CommerceTab::refresh_bag_tables_now() {
    if (!ws_) return;
    if (!in_sight(this)) {
        bag_tables_stale_ = true;
        return;
    }
    bag_tables_stale_ = false;
    set_balance(ws_->stats.gold, ws_->stats.silk);
    const bj::value* raw = bag();
    std::string text = raw ? bj::serialize(*raw) : std::string();
    const bool changed = text != last_bag_text_;
    if (changed) {
        last_bag_text_ = std::move(text);
        ++bag_version_;
    }
    if (!changed && !force_bag_redraw_) return;
    force_bag_redraw_ = false;
    ++bag_refreshes_;
    const auto pairs = commerce::bag_pairs(raw);
    for (QTableWidget* t : {tbl_mk_bag, tbl_stall_bag, tbl_tr_bag}) {
        // The row the user chose, by slot and item id.
        std::optional<std::pair<qint64, QString>> kept;
        if (QTableWidgetItem* cur = t->currentRow() >= 0 ? t->item(t->currentRow(), 0) : nullptr)
            kept = std::make_pair(cur->data(SLOT_ROLE).toLongLong(), cur->data(ID_ROLE).toString());
        t->setUpdatesEnabled(false);
        t->setRowCount(0);
        int keep_row = -1;
        for (const auto& [slot, it] : pairs) {
            if (!commerce::listed_in_bag_tables(*it)) continue;
            const Shown s = _item_display_and_tip(bj::value(*it), false);
            const QString iid = commerce::stall_item_id(*it);
            const int r = t->rowCount();
            t->insertRow(r);
            QTableWidgetItem* c0 = commerce::keep_cell(t, r, 0, as_given(QString::number(slot)));
            c0->setTextAlignment(Qt::AlignCenter);
            c0->setData(Qt::UserRole, QString::fromStdString(bj::serialize(*it)));
            c0->setData(SLOT_ROLE, qlonglong(slot));
            c0->setData(ID_ROLE, iid);
            QTableWidgetItem* c1 = commerce::keep_cell(t, r, 1, as_given(s.name));
            set_source_text(c1, s.tip, TextRole::ToolTip);
            if (!s.icon.isNull()) c1->setIcon(s.icon);
            if (!commerce::extract_market_item_meta(*it, item_defs()).seal.isEmpty()) {
                c1->setForeground(adapt_qcolor("#FACC15"));
                QFont f = c1->font();
                f.setBold(true);
                c1->setFont(f);
            }
            commerce::keep_cell(t, r, 2, as_given(QString::number(commerce::bag_quantity(*it))))
                ->setTextAlignment(Qt::AlignCenter);
            if (t == tbl_mk_bag) {
                QTableWidgetItem* c3 = commerce::keep_cell(t, r, 3, SourceText("Satılabilir"));
                c3->setTextAlignment(Qt::AlignCenter);
                c3->setForeground(adapt_qcolor("#4ADE80"));
            }
            if (kept && kept->first == slot && kept->second == iid) keep_row = r;
        }
        if (keep_row >= 0)
            t->setCurrentCell(keep_row, 0);
        else
            t->setCurrentItem(nullptr);
        t->setUpdatesEnabled(true);
    }
}

void CommerceTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (bag_tables_stale_) refresh_bag_tables_now();
}

std::optional<CommerceTab::ChosenItem> CommerceTab::chosen_bag_item(QTableWidget* table) const {
    const int row = table->currentRow();
    if (row < 0) return std::nullopt;
    const QTableWidgetItem* c0 = table->item(row, 0);
    if (!c0) return std::nullopt;
    ChosenItem c;
    c.slot = c0->data(SLOT_ROLE).toLongLong();
    c.item_id = c0->data(ID_ROLE).toString();
    // The slot must still hold the item the row was drawn from.
    const bj::object* now_there = commerce::bag_entry(bag(), c.slot);
    if (!now_there || commerce::stall_item_id(*now_there) != c.item_id) return std::nullopt;
    c.stack = commerce::bag_quantity(*now_there);
    return c;
}

void CommerceTab::refresh_nearby_players() {
    cmb_trade_players->clear();
    if (!ws_) return;
    const qint64 me = ws_->stats.entity_id;
    std::vector<std::pair<qint64, QString>> players;
    for (const auto& [id, e] : ws_->entities) {
        if (id == me || e.entity_type.toLower() != QLatin1String("player")) continue;
        players.emplace_back(id, e.name);
    }
    for (const auto& [id, name] : players) {
        const QString nr = QString::number(id);
        add_source_item(cmb_trade_players,
                        name.isEmpty() ? SourceText(QStringLiteral("Oyuncu #{1} (#{2})"), {plain(nr), plain(nr)})
                                       : SourceText(QStringLiteral("{1} (#{2})"), {plain(text::shown_line(name)), plain(nr)}),
                        qlonglong(id));
    }
}

}  // namespace orvex
