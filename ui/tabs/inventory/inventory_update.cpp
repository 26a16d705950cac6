// InventoryTab::update_inventory: the update plan applied in the record's
// order (reset, capacities, equipment, bag, the flat list, storage, guild
// storage) to the page's records first; then each cell gets its final
// record once, and the gold and fill labels are written in the window's
// language. A value from the server that did not convert is reported once
// per run and costs only its own entry.

#include <QGridLayout>
#include <QLabel>
#include <QTimer>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/tabs/inventory/inventory_update_plan.h"
#include "ui/widgets/inventory/item_slot_widget.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;
using inventory::SlotChange;

namespace {

void file_changes(ItemRecordMap& records, const std::vector<SlotChange>& changes) {
    for (const SlotChange& c : changes) {
        if (c.item)
            records[c.slot] = *c.item;
        else
            records.erase(c.slot);
    }
}

void show_records(const std::vector<ItemSlotWidget*>& cells, const ItemRecordMap& records) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto it = records.find(int(i));
        cells[i]->set_item(it == records.end() ? nullptr : &it->second);
    }
}

// One template per caption: "<caption> <b>{1} Gold</b>".
SourceText gold_text(const char* caption, std::int64_t amount) {
    return SourceText(QString::fromUtf8(caption) + QStringLiteral(" <b style='color:#F59E0B;'>{1} Gold</b>"),
                      {plain(text::grouped(amount))});
}

// The gold of a storage not read yet.
SourceText unread_gold_text(const char* caption) {
    return SourceText(QString::fromUtf8(caption) + QStringLiteral(" <b style='color:#F59E0B;'>—</b>"));
}

SourceText fill_text(const char* caption, std::size_t used, int capacity) {
    return SourceText(QString::fromUtf8(caption) + QStringLiteral(" <b>{1} / {2}</b>"),
                      {plain(QString::number(used)), plain(QString::number(capacity))});
}

}  // namespace

void InventoryTab::forget_storage_gold() {
    storage_gold_reported_.reset();
    set_source_text(lbl_storage_gold, unread_gold_text("Depo Altını:"));
}

void InventoryTab::forget_guild_gold() { set_source_text(lbl_guild_gold, unread_gold_text("Guild Altını:")); }

void InventoryTab::on_world_entered() { forget_guild_gold(); }

void InventoryTab::start_for_another_character() {
    forget_storage_gold();
    forget_guild_gold();
}

void InventoryTab::update_inventory(const bj::object& data) {
    const inventory::InventoryUpdatePlan plan = inventory::plan_inventory_update(
        data, grid_cells(gl_bag), grid_cells(gl_storage), grid_cells(gl_guild));
    if (plan.nothing) return;
    // The server's word on the bag or the equipment: a move made on the
    // page needs no re-sync any more.
    if (plan.full || !plan.equip.empty() || !plan.bag.empty()) resync_timer_->stop();

    if (plan.full) {
        raw_equip_items_.clear();
        raw_bag_items_.clear();
    }
    if (plan.bag_capacity) {
        bag_capacity = *plan.bag_capacity;
        _sync_slot_grid(bag_slots, gl_bag, QStringLiteral("bag"), bag_capacity, 12);
    }
    if (plan.storage_capacity) {
        storage_capacity = *plan.storage_capacity;
        _sync_slot_grid(storage_slots, gl_storage, QStringLiteral("storage"), storage_capacity, 12);
    }
    if (plan.guild_capacity) {
        guild_capacity = *plan.guild_capacity;
        _sync_slot_grid(guild_slots, gl_guild, QStringLiteral("guild"), guild_capacity, 10);
    }
    file_changes(raw_equip_items_, plan.equip);
    file_changes(raw_bag_items_, plan.bag);
    if (plan.storage_full) raw_storage_items_.clear();
    file_changes(raw_storage_items_, plan.storage);
    if (plan.guild_full) raw_guild_items_.clear();
    file_changes(raw_guild_items_, plan.guild);

    for (const auto& [id, cell] : equip_slots) {
        const auto it = raw_equip_items_.find(id);
        cell->set_item(it == raw_equip_items_.end() ? nullptr : &it->second);
    }
    show_records(bag_slots, raw_bag_items_);
    show_records(storage_slots, raw_storage_items_);
    show_records(guild_slots, raw_guild_items_);

    if (plan.gold) set_source_text(lbl_bag_gold_, gold_text("Altın:", *plan.gold));
    if (plan.storage_gold) {
        storage_gold_reported_ = *plan.storage_gold;
        set_source_text(lbl_storage_gold, gold_text("Depo Altını:", *plan.storage_gold));
    }
    if (plan.guild_gold) set_source_text(lbl_guild_gold, gold_text("Guild Altını:", *plan.guild_gold));
    set_source_text(lbl_bag_count, fill_text("Dolu:", raw_bag_items_.size(), bag_capacity));
    set_source_text(lbl_storage_count, fill_text("Depo Dolu:", raw_storage_items_.size(), storage_capacity));
    set_source_text(lbl_guild_count, fill_text("Guild Depo Dolu:", raw_guild_items_.size(), guild_capacity));

    _refresh_equip_summary();
    _render_current_bag_page();
    _apply_filter();

    if (ws_) {
        for (std::string_view kind : plan.faults) {
            const QString key = QStringLiteral("inv.page.") + QLatin1String(kind.data(), qsizetype(kind.size()));
            ws_->report_fault(key, SourceText(QStringLiteral("Okunamayan sunucu değeri ({1})"), {plain(key)}));
        }
    }
}

}  // namespace orvex
