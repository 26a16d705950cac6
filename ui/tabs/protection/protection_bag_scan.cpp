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
    // Still no bag: the inventory page's, when it holds one.
    const ItemRecordMap* page_bag = nullptr;
    if ((!bag || json::is_empty(bag)) && hooks_.inventory_records)
        if (const InventoryRecordsView* page = hooks_.inventory_records(); page && !page->raw_bag_items().empty())
            page_bag = &page->raw_bag_items();
    const bool has_bag = bag && !json::is_empty(bag);
    if (!ws_ && !scanner_) scanner_ = std::make_unique<VavUvoWsClient>();
    const VavUvoWsClient& scanner = ws_ ? *ws_ : *scanner_;
    // Without a bag the client's own scan finds nothing either: the counts
    // are those of an empty bag.
    const protection::BagTally::Changes ch =
        page_bag ? tally_.take(*page_bag, scanner) : tally_.take(has_bag ? bag : nullptr, scanner);
    stacks_read_ += ch.read;
    if (ch.bad_counts > 0 && ws_)
        ws_->report_fault(QStringLiteral("bag.count"), QStringLiteral("Çantada sayısı okunamayan bir yığın atlandı."));

    // The client's look-ups read its own bag.
    bool client_changed = false;
    if (ws_) {
        const protection::BagTally::Changes cc = client_tally_.take(json::get(ws_->inventory, "bag"), *ws_);
        stacks_read_ += cc.read;
        client_changed = cc.any || !counts_shown_;
        if (client_changed) {
            client_res_scrolls_.reset();
            client_pet_cure_.reset();
            client_supply_.clear();
        }
    }
    const bool first = !std::exchange(counts_shown_, true);

    const bool pet_cure_fallback = ws_ && tally_.sums().n[protection::ConsumableSums::pet_cure] == 0;
    if (first || ch.sums || (pet_cure_fallback && client_changed)) {
        std::optional<std::int64_t> pet_cure_total;
        if (pet_cure_fallback) {
            if (!client_pet_cure_) client_pet_cure_ = ws_->find_abnormal_pill().total_qty;
            pet_cure_total = client_pet_cure_;
        }
        const protection::ConsumableCounts counts = protection::consumable_counts(tally_.sums(), pet_cure_total);
        for (std::size_t i = 0; i < counts.labels.size(); ++i) {
            const protection::CountLabel& l = counts.labels[i];
            // A count as shown (with its style, which follows it) is not
            // written again.
            if (!first && shown_counts_[i] == l.count) continue;
            shown_counts_[i] = l.count;
            put_label(QString::fromLatin1(l.label.data(), qsizetype(l.label.size())), protection::count_text(l.count),
                      QString::fromLatin1(protection::count_style_sheet(l.style)));
        }
        _last_supply_counts = counts.supply;
    }
    if (first && page_bag) {
        // The page's records are no bag record: every row from the tally.
        QSet<QString> every;
        for (auto it = _scroll_rows_by_cleaned.cbegin(); it != _scroll_rows_by_cleaned.cend(); ++it) every.insert(it.key());
        _refresh_scroll_counts(every, tally_);
    } else if (first) {
        _refresh_scroll_counts(has_bag ? bag : nullptr);
    } else if (!ch.scrolls.isEmpty())
        _refresh_scroll_counts(ch.scrolls, tally_);
    if (first || ch.res_scrolls || client_changed) show_res_scrolls(ws_ ? client_res_scrolls() : tally_.res_scrolls());
    // The plan reads the supply counts and, for its own rows, the client.
    if (first)
        _rebuild_town_loop_table();
    else if (ch.sums || client_changed)
        refresh_plan_counts();
}

void ProtectionTab::_refresh_res_scroll_count(const bj::value* bag) {
    show_res_scrolls(ws_ ? client_res_scrolls() : protection::res_scrolls_in_bag(bag));
}

std::int64_t ProtectionTab::client_res_scrolls() {
    if (!client_res_scrolls_) client_res_scrolls_ = std::int64_t(ws_->find_res_scroll_slot().second);
    return *client_res_scrolls_;
}

void ProtectionTab::show_res_scrolls(std::int64_t total) {
    put_label(QStringLiteral("lbl_res_scroll_bag"), protection::res_scroll_text(total),
              protection::res_scroll_style(total));
}

}  // namespace orvex
