// The live consumable counts: the bag an inventory event (or the showing
// of the tab) stands for, its consumables by kind through the client's one
// scan, the count labels, the supply counts of the plan, the scroll counts
// and the resurrection-scroll label. Inventory events of one event-loop turn
// give one refresh.

#include <QLabel>
#include <QShowEvent>
#include <QTimer>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "ui/tabs/protection/consumable_counts.h"
#include "ui/tabs/protection/protection_tab.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The record's "bag" when it holds something, else its "items"; null when
// neither does.
const bj::value* bag_of(const bj::object& rec) {
    const bj::value* bag = rec.if_contains("bag");
    if (bag && !json::is_empty(bag)) return bag;
    const bj::value* items = rec.if_contains("items");
    if (items && !json::is_empty(items)) return items;
    return nullptr;
}

}  // namespace

void ProtectionTab::update_inventory(const bj::object& inventory) {
    pending_inventory_ = inventory;
    update_inventory();
}

void ProtectionTab::update_inventory() {
    if (counts_posted_) return;
    counts_posted_ = true;
    QTimer::singleShot(0, this, [this] {
        counts_posted_ = false;
        std::optional<bj::object> rec = std::exchange(pending_inventory_, std::nullopt);
        refresh_counts_now(rec ? &*rec : nullptr);
    });
}

void ProtectionTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    update_inventory();
}

PotionTable ProtectionTab::_extract_potions_from_bag(const bj::value& bag) const {
    if (ws_) return ws_->potions_of_bag(bag);
    // Without a client the classification still works: it needs no
    // connection, only a scan's cache.
    if (!scanner_) scanner_ = std::make_unique<VavUvoWsClient>();
    return scanner_->potions_of_bag(bag);
}

void ProtectionTab::refresh_counts_now(const bj::object* inventory) {
    ++count_refreshes_;
    const bj::value* bag = inventory ? bag_of(*inventory) : nullptr;
    if (!bag && ws_) {
        bag = bag_of(ws_->inventory);
        if (!bag) {
            // The client's own record, even when it holds an empty bag.
            bag = ws_->inventory.if_contains("bag");
            if (!bag || json::is_empty(bag)) bag = ws_->inventory.if_contains("items");
        }
    }
    if ((!bag || json::is_empty(bag)) && hooks_.raw_bag_items) {
        const bj::value* raw = hooks_.raw_bag_items();
        if (raw && !json::is_empty(raw)) bag = raw;
    }
    const bool has_bag = bag && !json::is_empty(bag);
    PotionTable groups;
    if (has_bag)
        groups = _extract_potions_from_bag(*bag);
    else if (ws_)
        groups = ws_->get_potions_in_bag();

    std::optional<std::int64_t> pet_cure_total;
    if (ws_) pet_cure_total = ws_->find_abnormal_pill().total_qty;
    const protection::ConsumableCounts counts = protection::consumable_counts(groups, pet_cure_total);
    for (const protection::CountLabel& l : counts.labels) {
        auto* label = qobject_cast<QLabel*>(named(QString::fromLatin1(l.label.data(), qsizetype(l.label.size()))));
        put_label(label, protection::count_text(l.count),
                  QString::fromLatin1(protection::count_style_sheet(l.style)));
    }
    _last_supply_counts = counts.supply;
    _refresh_scroll_counts(has_bag ? bag : nullptr);
    _refresh_res_scroll_count(has_bag ? bag : nullptr);
    _rebuild_town_loop_table();
}

void ProtectionTab::_refresh_res_scroll_count(const bj::value* bag) {
    if (!ui.lbl_res_scroll_bag) return;
    const std::int64_t total = ws_ ? std::int64_t(ws_->find_res_scroll_slot().second) : protection::res_scrolls_in_bag(bag);
    put_label(ui.lbl_res_scroll_bag, protection::res_scroll_text(total), protection::res_scroll_style(total));
}

}  // namespace orvex
