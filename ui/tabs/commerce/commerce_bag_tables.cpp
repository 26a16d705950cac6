// The three bag tables (market sale, stall, trade) and the balance line,
// rewritten only when the bag changed; the current row is kept by the piece
// it shows (items::same_piece, wherever a sort moved it) across a refresh,
// and the updates of one event-loop turn give one refresh. A piece that
// left the bag loses its row's choice at once, seen or not, so the next
// pick-up into its slot is never chosen in its place. Out of sight
// (ui/page_sight.h) an update only marks them stale and the next show
// refreshes them once: the automation reads the bag itself, never the
// tables. The trade partner list of nearby players.

#include <QComboBox>
#include <QLabel>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>
#include <limits>

#include "core/client/item_identity.h"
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

// The piece the table's current row was drawn from; none without a row.
std::optional<items::PieceRef> chosen_piece(const QTableWidget* t) {
    const QTableWidgetItem* c0 = t->currentRow() >= 0 ? t->item(t->currentRow(), 0) : nullptr;
    if (!c0) return std::nullopt;
    boost::system::error_code ec;
    bj::value rec = bj::parse(c0->data(Qt::UserRole).toString().toStdString(), ec);
    if (ec || !rec.is_object()) return std::nullopt;
    return items::PieceRef::of(int(c0->data(SLOT_ROLE).toLongLong()), rec.get_object());
}

}  // namespace

void CommerceTab::refresh_bag_tables() {
    follow_stall_list();
    // A chosen piece gone from the bag (sold whole, stored, used up) is no
    // longer chosen, also out of sight.
    if (ws_) {
        const items::SlotRecords now = items::slot_records(bag());
        for (QTableWidget* t : {tbl_mk_bag, tbl_stall_bag, tbl_tr_bag})
            if (const std::optional<items::PieceRef> piece = chosen_piece(t); piece && !items::find_piece(now, *piece))
                t->setCurrentItem(nullptr);
    }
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
    const items::SlotRecords records = items::slot_records(raw);
    for (QTableWidget* t : {tbl_mk_bag, tbl_stall_bag, tbl_tr_bag}) {
        // The row the user chose, by the piece it shows, wherever it is now.
        std::optional<int> kept;
        if (const std::optional<items::PieceRef> piece = chosen_piece(t)) kept = items::find_piece(records, *piece);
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
            if (kept && *kept == slot) keep_row = r;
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
    // The piece the row was drawn from, where it stands now.
    const std::optional<items::PieceRef> piece = chosen_piece(table);
    if (!piece) return std::nullopt;
    const items::SlotRecords records = items::slot_records(bag());
    const std::optional<int> at = items::find_piece(records, *piece);
    if (!at) return std::nullopt;
    const bj::object* now_there = items::record_at(records, *at);
    ChosenItem c;
    c.slot = *at;
    c.item_id = commerce::stall_item_id(*now_there);
    c.stack = commerce::bag_quantity(*now_there);
    c.record = *now_there;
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
