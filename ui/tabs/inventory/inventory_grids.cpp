// The inventory page's grids: growing and hiding cells to a capacity, the
// bag filter (category buttons and search box), the first free bag slot
// and the sort request.

#include <QGridLayout>
#include <QPushButton>
#include <optional>
#include <string>

#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "ui/tabs/inventory/bag_filter.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/widgets/inventory/item_slot_widget.h"

namespace orvex {

namespace bj = boost::json;

// Grows the list up to the target and never deletes a cell: surplus cells are only hidden. With 96
// cells a target of 48 hides cells 48 to 95, and a later target of 96 shows them again without
// building any.
void InventoryTab::_sync_slot_grid(std::vector<ItemSlotWidget*>& slot_list, QGridLayout* grid_layout,
                                   const QString& slot_type, int target_count, int cols) {
    // A zero or negative capacity still leaves one cell.
    const int target = std::max(1, target_count);
    // A grid still waiting for its page's first show gets no widgets now. The largest count asked
    // for is kept, so a smaller request that comes later cannot shrink what will be built.
    if (const auto pending = pending_cells_.find(grid_layout); pending != pending_cells_.end()) {
        pending->second = std::max(pending->second, target);
        return;
    }
    QWidget* box = grid_layout->parentWidget();
    while (int(slot_list.size()) < target) {
        const int i = int(slot_list.size());
        auto* s = new ItemSlotWidget(i, slot_type, {}, {}, 44, box);
        connect_slot(s);
        // Fills row by row: with 12 columns, cell 25 lands in row 2, column 1.
        grid_layout->addWidget(s, i / cols, i % cols);
        slot_list.push_back(s);
    }
    for (std::size_t i = 0; i < slot_list.size(); ++i) slot_list[i]->setVisible(int(i) < target);
}

void InventoryTab::_apply_filter() {
    // Every update of the bag runs the filter: without a query or a ruled
    // category each cell is admitted as it is.
    const bool all = inventory::filter_admits_all(search_query, active_category_filter);
    for (ItemSlotWidget* cell : bag_slots) {
        const bj::object* item = cell->item_data();
        // An empty cell is never dimmed, whatever the query, which also clears the dimming left by
        // an item that has gone.
        if (!item || all) {
            cell->set_dimmed(false);
            continue;
        }
        const std::string id = json::text_of(json::first_non_empty(*item, {"itemId", "id"}));
        const std::optional<bj::object> def =
            id.empty() ? std::nullopt : GAME_DATA().get_item(std::string_view(id));
        cell->set_dimmed(!inventory::bag_item_passes(*item, def ? &*def : nullptr, search_query,
                                                     active_category_filter));
    }
}

void InventoryTab::_on_cat_filter_clicked(const QString& cat_key) {
    active_category_filter = cat_key;
    // A click toggles a checkable button, so a second click on the active category would leave it
    // unpressed; setting the state of all of them presses it again. setChecked does not emit
    // clicked, so this does not call itself.
    for (const auto& [key, button] : cat_buttons) button->setChecked(key == cat_key);
    _apply_filter();
}

void InventoryTab::_on_search_changed(const QString& text) {
    search_query = inventory::search_query_of(text);
    _apply_filter();
}

// Works on the records and the capacity, not on the cells, so it also answers before the bag's
// grid is built. Callers take a negative result as a full bag.
int InventoryTab::_find_first_empty_bag_slot() const { return inventory::first_free_slot(raw_bag_items_, bag_capacity); }

void InventoryTab::_on_sort_inventory() {
    if (!ws_) return;
    if (!ws_->requests_reach_server()) {
        ws_->log(QStringLiteral("[-] Oyuna bağlı olmadan çanta sıralanamaz."));
        return;
    }
    ws_->sort_inventory();
    ws_->log(QStringLiteral("[*] Çanta otomatik istifleniyor ve sıralanıyor (inv.autostack)..."));
}

}  // namespace orvex
