// The equipment summary under the equipment columns, the character card's
// identity, aura tier and highest plus level, and the shield slot's
// passive state beside a weapon that allows no shield.

#include <QLabel>

#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "ui/tabs/inventory/equip_summary.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/widgets/inventory/hero_paperdoll_widget.h"
#include "ui/widgets/inventory/item_slot_widget.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

// Rebuilds the totals from nothing on each call, so it has to run after raw_equip_items_ has
// changed, as the double click handler does. The label is filled even without a character card,
// and without a client the card gets an empty name, level 0 and the default gender.
void InventoryTab::_refresh_equip_summary() {
    inventory::GearTotals totals;
    for (const auto& [slot, item] : raw_equip_items_) totals.add(GAME_DATA().compute_item_stats(bj::value(item)));
    set_source_text(lbl_eq_summary, inventory::summary_text(totals));

    if (paperdoll_) {
        QString name, race, portrait, style;
        // Stays in place when the client's stats carry an empty gender.
        QString gender = QStringLiteral("Erkek");
        int level = 0, ref_obj_id = 0;
        if (ws_) {
            const CharacterStats& st = ws_->stats;
            name = st.name;
            race = st.race;
            portrait = st.portrait_icon;
            style = st.style;
            if (!st.gender.isEmpty()) gender = st.gender;
            level = st.level;
            ref_obj_id = st.ref_obj_id;
        }
        const inventory::Aura aura = inventory::aura_of(raw_equip_items_);
        paperdoll_->update_character(name, level, race, gender, portrait, style, ref_obj_id,
                                     QLatin1String(aura.tier.data(), qsizetype(aura.tier.size())));
    }
    // Outside the card's branch, so the shield cell follows a weapon change even when there is no
    // card.
    _refresh_shield_slot_state();
}

void InventoryTab::_refresh_shield_slot_state() {
    const auto shield = equip_slots.find(7);
    if (shield == equip_slots.end()) return;
    // Cells 6 and 7 are the weapon and the shield of RIGHT_COLUMN. The weapon's record in the map
    // wins; a missing or empty record falls back to what the weapon cell itself shows.
    const bj::object* weapon = nullptr;
    if (const auto it = raw_equip_items_.find(6); it != raw_equip_items_.end() && !it->second.empty())
        weapon = &it->second;
    else if (const auto w = equip_slots.find(6); w != equip_slots.end())
        weapon = w->second->item_data();
    // With no weapon the lock has to be lifted here, or the one set for the previous weapon would
    // stay on the shield cell.
    if (!weapon || weapon->empty()) {
        shield->second->set_locked_passive(false);
        return;
    }
    const std::string id = QString::fromStdString(json::text_of(json::first_non_empty(
                                                      *weapon, {"itemId", "item_id", "id", "code", "key"})))
                               .trimmed()
                               .toLower()
                               .toStdString();
    // An id the game data does not know leaves def empty, and the rule then gets a null definition
    // and judges by the weapon's own record.
    const std::optional<bj::object> def = id.empty() ? std::nullopt : GAME_DATA().get_item(std::string_view(id));
    const std::optional<SourceText> reason =
        inventory::shield_block_reason(*weapon, def ? &*def : nullptr, SHIELD_COMPATIBLE_WEAPONS);
    if (reason)
        shield->second->set_locked_passive(true, *reason);
    else
        shield->second->set_locked_passive(false);
}

}  // namespace orvex
