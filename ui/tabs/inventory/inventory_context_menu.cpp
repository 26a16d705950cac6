// The context menu of an occupied cell (use or wear, split, the two
// deposits and the sale for a bag item; take off for a worn one; withdraw
// for a stored one) and the two actions only the menu offers: the instant
// sale of a bag item, never of a sealed one, and the split of a stack.

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <array>

#include "core/client/item_records.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/game_data/game_data_manager.h"
#include "core/game_data/item_name_text.h"
#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "ui/message_box.h"
#include "ui/tabs/inventory/equip_rules.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/widgets/inventory/item_slot_rules.h"
#include "ui/widgets/inventory/quantity_dialogs.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

QString menu_item_id(const bj::object& it) {
    return QString::fromStdString(json::text_of(json::first_non_empty(it, {"itemId", "id"})));
}

// "qty", else "count", else "amount" (the first present decides), else 1;
// an empty value counts as 1.
qint64 menu_quantity(const bj::object& it) {
    const qint64 q = items::quantity(it, items::QTY_KEYS, 1);
    return q == 0 ? 1 : q;
}

std::optional<bj::object> definition(const QString& id) {
    return id.isEmpty() ? std::nullopt : GAME_DATA().get_item(id.toStdString());
}

QString display_name(const QString& id) {
    return QString::fromStdString(GAME_DATA().get_item_display_name(id.toStdString()));
}

// The name the sale and split dialogs show.
QString dialog_name(const QString& id, const bj::object& it) {
    QString name = display_name(id);
    if (name.isEmpty()) name = QString::fromStdString(json::text_of(json::first_non_empty(it, {"name"})));
    if (name.isEmpty()) name = id;
    if (name.isEmpty()) name = QStringLiteral("Eşya");
    return name;
}

}  // namespace

bool InventoryTab::is_sealed_for_sale(const bj::object& it) {
    const QString id = menu_item_id(it);
    if (VavUvoWsClient::is_seal_item(id, &it)) return true;
    const std::optional<bj::object> def = definition(QString::fromStdString(inventory::slot_item_id(it)));
    return inventory::seal_tier(it, def ? &*def : nullptr) != inventory::SealTier::None;
}

void InventoryTab::_on_slot_right_clicked(int slot_id, const QString& slot_type, const QPoint& global_pos) {
    const bj::object* found = item_at(slot_id, slot_type);
    if (!found || found->empty()) return;
    const bj::object item = *found;
    const QString id = menu_item_id(item);

    QMenu menu(this);
    // The item's name is outside text (our gift or event suffix aside); the
    // menu's lines are put in the language just before it opens.
    set_source_text(menu.addSection(QString()), item_name_text(display_name(id)));
    QAction* use = nullptr;
    QAction* split = nullptr;
    QAction* deposit = nullptr;
    QAction* guild_deposit = nullptr;
    QAction* sell = nullptr;
    QAction* unequip = nullptr;
    QAction* withdraw = nullptr;
    bool sealed = false;
    if (slot_type == QLatin1String("bag")) {
        const std::optional<bj::object> def = definition(id);
        const bool gear = inventory::is_gear(inventory::item_words(item, def ? &*def : nullptr));
        use = menu.addAction(gear ? QStringLiteral("Kuşan / Giy (Equip)") : QStringLiteral("Kullan (Use)"));
        if (menu_quantity(item) > 1) split = menu.addAction(QStringLiteral("✂️ Böl (Split)..."));
        deposit = menu.addAction(QStringLiteral("Depoya Gönder"));
        guild_deposit = menu.addAction(QStringLiteral("Guild Depoya Gönder"));
        menu.addSeparator();
        sealed = ws_ && is_sealed_for_sale(item);
        sell = menu.addAction(sealed ? QStringLiteral("🛡️ Seal Eşya (NPC'ye Satılamaz)")
                                     : QStringLiteral("💰 Sat (Sell)..."));
        sell->setEnabled(!sealed);
    } else if (slot_type == QLatin1String("equip")) {
        unequip = menu.addAction(QStringLiteral("Çantaya Çıkar (Unequip)"));
    } else {
        withdraw = menu.addAction(QStringLiteral("Çantaya Çek (Withdraw)"));
    }

    translate_new(&menu);
    QAction* chosen = menu.exec(global_pos);
    if (!chosen) return;
    if (chosen == unequip) {
        _on_slot_double_clicked(slot_id, QStringLiteral("equip"));
        return;
    }
    // The menu ran its own event loop: a sort or the server may have moved
    // the item meanwhile. Each action goes on with the piece the menu was
    // opened on, where it stands now, or not at all.
    if (chosen == split || chosen == sell) {
        if (chosen == split) _on_split_bag_item(slot_id, item);
        if (chosen == sell && !sealed) _on_sell_bag_item(slot_id, item);
        return;
    }
    const std::optional<int> at = slot_of_chosen(slot_id, slot_type, item, 1);
    if (!at) return;
    if (chosen == use) {
        _on_slot_double_clicked(*at, QStringLiteral("bag"));
    } else if (chosen == deposit) {
        _send_bag_item_to_storage(*at, false);
    } else if (chosen == guild_deposit) {
        _send_bag_item_to_storage(*at, true);
    } else if (chosen == withdraw) {
        _on_slot_double_clicked(*at, slot_type);
    }
}

void InventoryTab::_on_sell_bag_item(int slot_id, const bj::object& it) {
    if (it.empty() || !ws_) return;
    const bj::object item = it;  // `it` may be a record the page replaces meanwhile
    const QString id = menu_item_id(item);
    if (is_sealed_for_sale(item)) {
        MsgBox::warning(this, QStringLiteral("Seal Koruma"),
                        QStringLiteral("SOS / SOM / SUN mühürlü eşyalar NPC'ye satılamaz!"));
        return;
    }
    const QString name = dialog_name(id, item);
    const std::optional<bj::object> def = definition(id);
    const qint64 max_qty = std::max<qint64>(1, menu_quantity(item));
    const bj::value* price_v = def ? json::first_non_empty(*def, {"sellPrice"}) : nullptr;
    if (!price_v) price_v = json::first_non_empty(item, {"sellPrice"});
    const qint64 unit_price = json::try_int(price_v).value_or(0);
    const qint64 plus = json::try_int(json::get(item, "plus")).value_or(0);

    SellConfirmDialog dlg(name, id, max_qty, unit_price, {}, this);
    if (dlg.exec() != QDialog::Accepted || dlg.sell_qty <= 0) return;
    const std::optional<int> at = slot_of_chosen(slot_id, QStringLiteral("bag"), item, dlg.sell_qty);
    if (!at) return;
    ws_->sell_inventory_item(*at, dlg.sell_qty, id, plus);
}

void InventoryTab::_on_split_bag_item(int slot_id, const bj::object& it) {
    if (it.empty() || !ws_) return;
    const bj::object item = it;
    const qint64 quantity = menu_quantity(item);
    if (quantity <= 1) return;
    if (_find_first_empty_bag_slot() < 0) {
        MsgBox::warning(this, QStringLiteral("Çanta Dolu"),
                        QStringLiteral("Eşyayı bölmek için çantada en az 1 boş bölme olmalıdır."));
        return;
    }
    const QString id = menu_item_id(item);
    SplitConfirmDialog dlg(dialog_name(id, item), id, bj::value(quantity), this);
    if (dlg.exec() != QDialog::Accepted || dlg.split_qty <= 0 || dlg.split_qty >= quantity) return;
    // The stack must still hold more than the pieces split off.
    const std::optional<int> at = slot_of_chosen(slot_id, QStringLiteral("bag"), item, qint64(dlg.split_qty) + 1);
    if (!at) return;
    ws_->split_inventory_item(*at, dlg.split_qty, id);
}

}  // namespace orvex
